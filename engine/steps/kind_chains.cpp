// The package-kind chains and their SKU steps. The order of each chain matters where a step
// reads what an earlier one wrote: the price before the pictures, the pictures before the
// Paipai stock file, the SKU price after the item price.
#include "engine/steps/kind_chains.h"

#include "engine/steps/description.h"
#include "runtime/record/detail_var.h"
#include "runtime/record/edits.h"
#include "engine/steps/field_steps.h"
#include "runtime/record/image_naming.h"
#include "engine/steps/pictures.h"
#include "engine/package/package_writer.h"
#include "runtime/worker/my_thread.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/search.h"
#include "sites/alibaba/alibaba_offer.h"
#include "sites/taobao/taobao_sku.h"

#include <stdexcept>

namespace velmora {

namespace {

using Step = bool (*)(TDetailVar&);

template <std::size_t N>
bool RunChain(TDetailVar& record, const Step (&steps)[N]) {
  // The first step that returns false stops the chain, and the steps after it never run.
  for (Step step : steps)
    if (!step(record)) return false;
  return true;
}

const QString kCrlf = QStringLiteral("\r\n");

// Range 0 applies to every item, and range 1 only when the address contains an entry of the list.
// Any other range never applies.
bool EditApplies(int range, const QString& address, const QStringList& list) {
  return range == 0 || (range == 1 && TextContainsAnyOf(address, list));
}

JsonValue ParseStockJson(const QString& json) {
  JsonValue value;
  QString error;
  // A parse failure throws std::runtime_error with the parser's message, so the step raises
  // instead of returning false.
  if (!JsonValue::Parse(json, value, &error)) throw std::runtime_error(error.toStdString());
  return value;
}

// Rebuilds the stock array with edit applied to every element.
template <typename Edit>
void EditStockElements(QString& json, Edit edit) {
  const JsonValue array = ParseStockJson(json);
  JsonValue out = JsonValue::NewArray();
  for (int i = 0; i < array.Count(); ++i) {
    JsonValue element = array.At(i);
    // Elements that are not objects are copied through unchanged.
    if (element.IsObject()) edit(element);
    out.Append(element);
  }
  // The array is always rebuilt and written back, even when no element changed.
  json = out.ToText();
}

}  // namespace

bool RunPackageKindChain(TDetailVar& record) {
  switch (record.PackageKind()) {
    case PackageTaobaoV5:
    case PackageTaobaoV4: return SetFormatData_Tb(record);
    case PackagePaipai: return SetFormatData_Pp(record);
    case Package1688: return SetFormatData_Ali(record);
    default: return true;
  }
}

bool SetFormatData_Tb(TDetailVar& record) {
  // GetItemDesc runs before SkuStep because SkuStep fills the 【价格】 placeholder of the description.
  // SkuStep follows SetPrice and DownloadItemPictures.
  static constexpr Step kSteps[] = {
      SetStuffStatus, SetLocation,       SetItemType,      SetPrice,       SetQuantity,
      SetValidThru,   SetFreightPayer,   SetInvoiceWarranty, SetAutoRepost, SetApproveStatus,
      SetShowcase,    SetListTime,       GetItemDesc,      GetWapItemDesc, SetPostageId,
      SetDiscount,    DownloadItemPictures, SkuStep,       SetBarcode,     SetOuterId,
      SetSellPromise, SetSevenDayReturn, SetBuyArea,       SetStockType,   SetStockCountry,
  };
  return RunChain(record, kSteps);
}

// StockXmlStep_Pp runs after DownloadItemPictures because it writes sale_pictures into the stock
// file. SaveDescFile follows the pictures as well.
bool SetFormatData_Pp(TDetailVar& record) {
  // GetCategoryId runs a second time here; the field chain ran it already.
  static constexpr Step kSteps[] = {
      SetItemType,      GetCategoryId,     SetQuantity,     SetValidThru,       SetListTime,
      SetStuffStatus,   SetPrice,          SetLocation,     SetFreightPayer,    SetInvoiceWarranty,
      SetAutoRepost,    GetItemDesc,       DownloadItemPictures, SaveDescFile,  SetApproveStatus,
      SetSevenDayReturn, SetCompensation,  SetShowcase,     StockXmlStep_Pp,    SetOuterId,
  };
  return RunChain(record, kSteps);
}

bool SetFormatData_Ali(TDetailVar& record) {
  // SkuArrayStep_Ali fills skuArray and skuPics before the pictures, quantity and price steps.
  // SetSkuTradeFlag_Ali can raise a conversion error near the end of the chain.
  static constexpr Step kSteps[] = {
      SetValidThru,        GetItemDesc,         SkuArrayStep_Ali,     DownloadItemPictures,
      SetUnitWeight_Ali,   SetQuantity,         SetPrice,             SetOnlineTrade_Ali,
      SetMixFlag_Ali,      SetSkuOfferFlag_Ali, SetSkuTradeFlag_Ali,  SetPicAuthFlag_Ali,
      SetPriceAuthFlag_Ali,
  };
  return RunChain(record, kSteps);
}

void JoinPerSku(QString& text, int count, const QString& value) {
  text.clear();
  if (count < 1 || value.isEmpty()) return;
  QStringList parts;
  for (int i = 0; i < count; ++i) parts << value;
  text = parts.join(u';');
}

bool SkuStep(TDetailVar& record) {
  const SettingsState& s = record.Options();
  TMyThread& worker = record.OwnerWorker;
  // WorkText and sku_barcode are cleared on entry, so an item without sale properties keeps no
  // earlier values.
  record.WorkText.clear();
  record.sku_barcode.clear();
  if (s.UPDATAINFO.IsSalePros) {
    if (!record.skuProps.isEmpty()) {
      record.WorkText = record.skuProps;
      record.skuProps.clear();
    }
    if (!record.WorkText.isEmpty()) {
      record.WorkList = SkuLineList(record.WorkText);
      QStringList& list = record.WorkList;
      const auto& so = s.SaleOption;
      // Every editor passes over page-sized lists: each looks at the run as it goes.
      const StepCheck check(worker.Run().Control);
      // The editors run in a set order. Duplicates go first, then the colour and count limits,
      // sorting, quantities from SaleMap2 and the fixed quantity, and only then the price edits.
      DropDuplicateSkus(list, check);
      if (so.UDIsKeepColorSale) LimitSkuColours(list, record.cateProps, so.UDKeepColorSale, check);
      if (so.UDIsKeepSale) LimitSkuCount(list, so.UDKeepSale);
      OrderSkuLinesProps(list, check);
      SetSkuQuantitiesByMap(list, record.SaleMap2, check);
      SetSkuFixedQuantity(list, s, check);
      const int udPrice = s.USERDEFINE.UDPrice;
      // UDPrice 1 to 6 with a positive ratio applies operation 3 with PriceRatio to every SKU
      // price. The Paipai stock step uses the range 2 to 11 instead.
      if (udPrice >= 1 && udPrice <= 6 && record.PriceRatio > 0)
        EditSkuPrices(list, 3, 0, record.PriceRatio, check);
      const auto& sp = s.SALEPRICE;
      // The sale price edit needs three things: sale property pairs on the page, a nonzero
      // operation and a range that matches FirstItemUrl. SalePriceEdited records the outcome
      // either way.
      if (!SalePropPairsFromPage(record.PageText, record.WorkText).isEmpty() &&
          (sp.SalePriceOperate != 0 || sp.SalePriceOperate1 != 0) &&
          EditApplies(sp.SalePriceRange, worker.FirstItemUrl, s.SalePriceFilterList)) {
        record.SalePriceEdited = true;
        EditSkuPrices(list, sp.SalePriceOperate, sp.SalePriceOperate1,
                      float(sp.SalePrice.ToDouble()), check);
      } else {
        record.SalePriceEdited = false;
      }
      const auto& sn = s.SALENUMBER;
      if (sn.SaleNumberOperate != 0 &&
          EditApplies(sn.SaleNumberRange, worker.FirstItemUrl, s.SaleNumberFilterList))
        EditSkuQuantities(list, sn.SaleNumberOperate, sn.SaleNumberOperate1, sn.SaleNumber, check);
      if (so.DeleteSaleNumZero) DropZeroQuantitySkus(list, check);
      QString barcode;
      DefaultBarcode(so.SaleBarcode, barcode);
      // The barcode count follows the lines left after the deletions. Example: option 1 with three
      // lines gives three thirteen-zero codes joined by ";". Any other option leaves sku_barcode
      // empty.
      JoinPerSku(record.sku_barcode, int(list.size()), barcode);
      if (so.SelectSalePriceBySale > 0) SetAllSkuPrices(list, so.SelectSalePriceBySale == 2, check);
      // The lines are joined with CRLF and the CRLF is removed again, which concatenates them.
      // Then "-" and "/" are removed from the whole text.
      QString joined = list.join(kCrlf);
      list.clear();
      joined.remove(kCrlf);
      joined.remove(u'-');
      joined.remove(u'/');
      record.WorkText = StripSkuGroup35422004(joined);
    }
    record.skuProps = record.WorkText;
    record.WorkText.clear();
  }
  if (!record.skuProps.isEmpty()) {
    // "price:quantity" of every line.
    record.WorkList.clear();
    for (const SkuLineSpan& span : FindSkuLines(record.skuProps))
      record.WorkList << record.skuProps.mid(span.start, span.quantityEnd - span.start);
    // Text without a single SKU line (a property string) leaves the item price alone: the
    // extreme of no lines is 0, which is no price of the item.
    if (!record.WorkList.isEmpty()) {
      // The flag passed is whether SelectSalePriceByBaby is 1. record.Price is set from the lines,
      // and its text is copied into price.
      SetItemPriceFromSkus(record.WorkList, s.PriceOption.SelectSalePriceByBaby == 1, record.Price);
      record.price = record.Price.ToText();
    }
    record.WorkList.clear();
  }
  // The replacement also runs when there are no SKUs, and the placeholder then takes whatever
  // price already holds.
  record.description = FastReplace(record.description, QStringLiteral("【价格】"), record.price,
                                   false);
  return true;
}

void EditStockJson_Pp(QString& json, int operation, int rounding, bool truncate, float operand) {
  EditStockElements(json, [&](JsonValue& element) {
    Currency fen;
    // An element whose price cannot be read keeps it unchanged.
    if (!Currency::FromText(element.S(QStringLiteral("price")), fen)) return;
    const Currency edited =
        EditPriceValue(operation, rounding, truncate, operand, fen.DividedBy(100));
    // An edited price that no longer fits in fen is refused: the element keeps its price.
    const std::optional<Currency> back = edited.CheckedTimes(100);
    if (!back) return;
    element.Set(QStringLiteral("price"), JsonValue::FromText(back->ToText()));
  });
}

void EditStockNum_Pp(QString& json, int operation, int rounding, int operand) {
  EditStockElements(json, [&](JsonValue& element) {
    bool ok = false;
    const int num = element.S(QStringLiteral("num")).trimmed().toInt(&ok);
    // A num that is not a whole number after trimming is left untouched.
    if (!ok) return;
    element.Set(QStringLiteral("num"),
                JsonValue::FromText(QString::number(EditNumberValue(operation, rounding, num,
                                                                    operand))));
  });
}

void SetStockNum_Pp(QString& json, int value) {
  EditStockElements(json, [&](JsonValue& element) {
    element.Set(QStringLiteral("num"), JsonValue::FromText(QString::number(value)));
  });
}

QString MakeStockXml_Pp(const QString& stockJson, const QString& salePictures) {
  // The stock JSON has its quotes escaped for the attribute. salePictures is inserted without
  // escaping.
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + kCrlf +
         QStringLiteral("<Stock StockProp=\"\" StockJsonProp=\"") + EscapeHtmlQuotes(stockJson) +
         QStringLiteral("\" StockPicPath=\"") + salePictures + QStringLiteral("\"/>");
}

bool StockXmlStep_Pp(TDetailVar& record) {
  const SettingsState& s = record.Options();
  // Without sale properties or a stock JSON, no stock file is written and the step succeeds.
  if (!s.UPDATAINFO.IsSalePros || record.StockProp.isEmpty()) return true;
  TMyThread& worker = record.OwnerWorker;
  const int udPrice = s.USERDEFINE.UDPrice;
  // The price-ratio edit passes truncate true, while the user's sale price edit passes false.
  if (udPrice >= 2 && udPrice <= 11 && record.PriceRatio > 0)
    EditStockJson_Pp(record.StockProp, 3, 0, true, record.PriceRatio);

  const auto& sp = s.SALEPRICE;
  if ((sp.SalePriceOperate != 0 || sp.SalePriceOperate1 != 0) &&
      EditApplies(sp.SalePriceRange, worker.CurrentUrl, s.SalePriceFilterList)) {
    record.SalePriceEdited = true;
    EditStockJson_Pp(record.StockProp, sp.SalePriceOperate, sp.SalePriceOperate1, false,
                     float(sp.SalePrice.ToDouble()));
  } else {
    record.SalePriceEdited = false;
  }
  // The fixed num is set before the relative quantity edit, so that edit works on the fixed value.
  if (s.USERDEFINE.UDSaleNumberSel != 0) SetStockNum_Pp(record.StockProp, s.USERDEFINE.UDSaleNumber);
  const auto& sn = s.SALENUMBER;
  if (sn.SaleNumberOperate != 0 &&
      EditApplies(sn.SaleNumberRange, worker.FirstItemUrl, s.SaleNumberFilterList))
    EditStockNum_Pp(record.StockProp, sn.SaleNumberOperate, sn.SaleNumberOperate1, sn.SaleNumber);

  QString error;
  const QString name = SaveTextFileUnique(MakeStockXml_Pp(record.StockProp, record.sale_pictures),
                                          worker.ImageFolder, QStringLiteral(".xml"), true, error);
  // An empty name means the save failed. The error and the description address go into ErrorText,
  // and the chain stops.
  if (name.isEmpty()) {
    worker.ErrorText = QStringLiteral("下载库存属性失败: ") + error + kCrlf +
                       QStringLiteral(" 失败链接：") + record.DescUrl;
    return false;
  }
  // StockProp now holds the file path in place of the JSON, and the file is listed in the record's
  // Files.
  record.StockProp = worker.ImageFolder + u'/' + name;
  record.Files.Add(record.StockProp);
  return true;
}

bool SkuArrayStep_Ali(TDetailVar& record) {
  record.skuPics.clear();
  record.skuArray.clear();
  const SettingsState& s = record.Options();
  // On other sites, or without sale properties, both SKU fields stay cleared.
  if (SiteCode() != SiteAlibaba || !s.UPDATAINFO.IsSalePros) return true;
  record.skuArray = SkuArray_Ali(s, record.PageText, record.AliSkuData,
                                 record.OwnerWorker.FirstItemUrl);
  // SaleImageMode 1 skips the SKU pictures.
  if (s.SaleOption.SaleImageMode != 1) record.skuPics = SkuPics_Ali(record.PageText, record.AliSkuData);
  return true;
}

}  // namespace velmora
