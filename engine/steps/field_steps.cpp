// The item field steps. Values come from the current site's members through the dispatcher,
// options from the record's settings snapshot; the filters reject through RejectItem.
#include "engine/steps/field_steps.h"

#include "runtime/record/detail_var.h"
#include "runtime/record/edits.h"
#include "engine/steps/filters.h"
#include "engine/steps/item_text.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/state_codes.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/format.h"
#include "foundation/text/search.h"
#include "sites/item_dispatch.h"

#include <stdexcept>

namespace velmora {

namespace {

// Gives the column text "1" for true and "0" for false.
QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// 1 gives "0", 2 gives "1", anything else the page flag.
QString ChoiceOrFlag(int option, bool pageFlag) {
  // Used by the discount, seven-day return and compensation columns. For example, option 0 with
  // the page flag set gives "1".
  if (option == 1) return QStringLiteral("0");
  if (option == 2) return QStringLiteral("1");
  return Flag(pageFlag);
}

// An edit limited to items whose first address contains a line of list (range 1), or to every
// item (range 0).
bool EditApplies(int range, const QString& firstItemUrl, const QStringList& list) {
  // Any range other than 0 or 1 gives false, so the edit is skipped.
  return range == 0 || (range == 1 && TextContainsAnyOf(firstItemUrl, list));
}

// The whole number of a text, as the validity and Boolean markers need it; a conversion error
// ends the attempt.
[[noreturn]] void ConversionError(const QString& text, const char* kind) {
  // Throws, for example, "'abc' is not a valid boolean value". The caller turns this into the
  // item's failure.
  throw std::runtime_error(QStringLiteral("'%1' is not a valid %2 value")
                               .arg(text, QString::fromUtf8(kind))
                               .toStdString());
}

// Trims the text and accepts true or false in any case, otherwise a whole number. " 0 " gives
// false, "2" gives true, and "yes" or empty text throws.
bool TextToBoolean(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  if (!ok) ConversionError(text, "boolean");
  return n != 0;
}

bool OnAlibaba() { return SiteCode() == SiteAlibaba; }

}  // namespace

// ---- the shared field chain ----

bool GetBabyFields(TDetailVar& record) {
  using Step = bool (*)(TDetailVar&);
  // Steps run in order and the first false stops the chain. Id and seller nick come before
  // FilterShopNick, the sold count before its filter, and fees before the fee filters, since each
  // filter reads what the step before it set.
  static constexpr Step kSteps[] = {
      [](TDetailVar& r) { return CallItemMember(&SiteMembers::GetItemId, r); },
      [](TDetailVar& r) { return CallItemMember(&SiteMembers::GetSellerNick, r); },
      FilterShopNick,
      GetSkuLinesStep,
      GetSubtitleStep,
      GetBabyTitle,
      GetCategoryId,
      UpdateProps,
      SetModifiedTime,
      GetSoldCount,
      FilterSoldCount,
      SetShippingFees,
      FilterFreeShipping,
      FilterExpressFee,
      FilterEmsFee,
  };
  for (Step step : kSteps)
    if (!step(record)) return false;
  return true;
}

bool GetSkuLinesStep(TDetailVar& record) {
  // Sale properties are fetched only when IsSalePros is on.
  if (!record.Options().UPDATAINFO.IsSalePros) return true;
  return CallItemMember(&SiteMembers::GetSkuLines, record);
}

bool GetSubtitleStep(TDetailVar& record) {
  // The site is asked for a subtitle only when UDSubTitle is 0.
  if (record.Options().USERDEFINE.UDSubTitle != 0) return true;
  return CallItemMember(&SiteMembers::GetSubtitle, record);
}

bool GetBabyTitle(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  if (!CallItemMember(&SiteMembers::GetBabyTitle, record)) return false;
  // The keyword filter sees the title before cleaning and shuffling.
  if (!FilterTitleKeywords(record)) return false;
  if (!worker.RowItemName.isEmpty()) {
    const SettingsState& s = record.Options();
    const auto& t = s.TITLEORDEROPTION;
    QString result;
    // The cleaned title is shuffled and cut by the title-order options into result, which then
    // replaces RowItemName.
    ShuffleTitle(CleanTitle(s, worker.RowItemName, false), t.TitleOutOrder, t.TitleCutDown,
                 result, t.TitleCutDownNum22, t.TitleCutDownNum21, t.TitleCutDownSel2 == 1,
                 t.TitleCutDownNum12, t.TitleCutDownNum11, t.TitleCutDownSel1 == 1,
                 t.TitleOutOrderLevel);
    worker.RowItemName = result;
  }
  // The first time a name is known, the downloading state is reported once and the flag is cleared
  // so it is not reported again.
  if (record.NameUnknown) {
    ReportState(worker, StateCode::DownloadingItem);
    record.NameUnknown = false;
  }
  return true;
}

bool GetCategoryId(TDetailVar& record) {
  // UserCategory 1 clears the category and never asks the site.
  if (record.Options().USERDEFINE.UserCategory == 1) {
    record.OwnerWorker.CategoryId.clear();
    return true;
  }
  return CallItemMember(&SiteMembers::GetCategoryId, record);
}

bool SetModifiedTime(TDetailVar& record) {
  record.modified = DateTimeText(record.ListTime);
  return true;
}

bool GetSoldCount(TDetailVar& record) {
  if (!NeedSellOutCount(record.Options())) return true;
  return CallItemMember(&SiteMembers::GetSoldCount, record);
}

bool SetShippingFees(TDetailVar& record) { return SetFreeShipping(record); }

// ---- codes ----

void ConditionCode(const QString& text, int kind, QString& code) {
  // Rows are package kinds 0 to 2; columns are new, used, idle and anything else. For example,
  // kind 1 with used text picks column 1 and gives "1".
  static const char* const kCodes[3][4] = {
      {"1", "3", "2", "1"}, {"0", "1", "2", "0"}, {"1", "2", "3", "1"}};
  // A kind outside 0 to 2 leaves code unchanged.
  if (kind < 0 || kind > 2) return;
  int column = 3;
  if (text == QStringLiteral("全新")) column = 0;
  else if (text == QStringLiteral("二手")) column = 1;
  else if (text == QStringLiteral("闲置")) column = 2;
  code = QString::fromLatin1(kCodes[kind][column]);
}

void DefaultBarcode(int option, QString& text) {
  // Option 1 gives thirteen zeros; every other option gives empty text.
  text = option == 1 ? QStringLiteral("0000000000000") : QString();
}

// ---- column steps ----

bool SetStuffStatus(TDetailVar& record) {
  const int kind = record.PackageKind();
  // UDNewOld 1 or 2 fixes the condition without asking the site. Otherwise the site's text is
  // used, and empty text counts as new.
  switch (record.Options().USERDEFINE.UDNewOld) {
    case 1: ConditionCode(QStringLiteral("全新"), kind, record.stuff_status); return true;
    case 2: ConditionCode(QStringLiteral("二手"), kind, record.stuff_status); return true;
    default: break;
  }
  if (!CallItemMember(&SiteMembers::GetStuffStatus, record)) return false;
  ConditionCode(record.WorkText.isEmpty() ? QStringLiteral("全新") : record.WorkText, kind,
                record.stuff_status);
  record.WorkText.clear();
  return true;
}

bool SetLocation(TDetailVar& record) {
  const auto& u = record.Options().USERDEFINE;
  // The user's province and city apply only when both are set. Otherwise existing values that are
  // both present are kept, then the site is asked, and a missing half resets both to 北京.
  if (!u.UDProvince.isEmpty() && !u.UDCity.isEmpty()) {
    record.location_state = u.UDProvince;
    record.location_city = u.UDCity;
    return true;
  }
  if (!record.location_state.isEmpty() && !record.location_city.isEmpty()) return true;
  if (!CallItemMember(&SiteMembers::GetLocation, record)) return false;
  SplitProvinceCity(record.WorkText, record.location_state, record.location_city);
  record.WorkText.clear();
  if (record.location_state.isEmpty() || record.location_city.isEmpty()) {
    record.location_state = QStringLiteral("北京");
    record.location_city = QStringLiteral("北京");
  }
  return true;
}

bool SetItemType(TDetailVar& record) {
  const int kind = record.PackageKind();
  // Package kind 3 has no item type.
  if (kind == 3) {
    record.item_type.clear();
    return true;
  }
  bool auction = false;
  // Only on Taobao: the page is an auction when it contains the auction module address.
  if (SiteCode() == SiteTaobao)
    auction = PosNoCase(HostOf(HostRole::TaobaoAuction) +
                            QStringLiteral("/module/get_auction_basic.htm"),
                        record.PageText) > 0;
  // Kind 0 codes auction as "2" and fixed price as "1"; other kinds use "a" and "b".
  if (kind == 0)
    record.item_type = auction ? QStringLiteral("2") : QStringLiteral("1");
  else
    record.item_type = auction ? QStringLiteral("a") : QStringLiteral("b");
  return true;
}

bool SetQuantity(TDetailVar& record) {
  const SettingsState& s = record.Options();
  const bool fixed = s.USERDEFINE.UDBabyNumberSel == 1;
  QString text;
  if (fixed) {
    text = QString::number(s.USERDEFINE.UDBabyNumber);
  } else {
    if (!CallItemMember(&SiteMembers::GetQuantity, record)) return false;
    text = record.WorkText;
  }
  // Empty text becomes 100; non-numeric text becomes 0.
  if (text.isEmpty()) text = QStringLiteral("100");
  bool ok = false;
  record.Quantity = text.toInt(&ok);
  if (!ok) record.Quantity = 0;

  const auto& f = s.FilterINFO;
  // Only a quantity taken from the page is filtered. It is scaled by Currency::kScale so it is
  // compared in the same units RangeFilterMatch gets for prices. Select 2 removes the item; other
  // positive values only reject it.
  if (!fixed && f.NumberFilterSelect > 0 &&
      RangeFilterMatch(f.Number_op1, f.Number_op2, f.Number_join,
                       qint64(record.Quantity) * Currency::kScale, qint64(f.Number_num1) * Currency::kScale,
                       qint64(f.Number_num2) * Currency::kScale)) {
    const bool remove = f.NumberFilterSelect == 2;
    const QString subject =
        ItemWord() + QStringLiteral("库存数量：") + QString::number(record.Quantity);
    return RejectItem(record, RangeFilterMessage(subject, remove), kReasonStock, remove);
  }
  const auto& n = s.NUMBER;
  // The edit runs after the filter, so the filter sees the source quantity.
  if (n.NumberOperate != 0 &&
      EditApplies(n.NumberRange, record.OwnerWorker.FirstItemUrl, s.NumberFilterList))
    record.Quantity =
        EditNumberValue(n.NumberOperate, n.NumberOperate1, record.Quantity, n.NormalNumber);
  record.num = QString::number(record.Quantity);
  record.WorkText.clear();
  return true;
}

bool SetValidThru(TDetailVar& record) {
  const int option = record.Options().USERDEFINE.UDValiDate;
  // Kind 3 maps options 1 to 4 to 10, 20, 30 and 90 days, and anything else to 180.
  if (record.PackageKind() == 3) {
    switch (option) {
      case 1: record.valid_thru = QStringLiteral("10"); break;
      case 2: record.valid_thru = QStringLiteral("20"); break;
      case 3: record.valid_thru = QStringLiteral("30"); break;
      case 4: record.valid_thru = QStringLiteral("90"); break;
      default: record.valid_thru = QStringLiteral("180"); break;
    }
    return true;
  }
  if (option == 1) {
    record.valid_thru = QStringLiteral("7");
  } else if (option == 2) {
    record.valid_thru = QStringLiteral("14");
  } else {
    // For other options the existing text must be an integer, or the attempt ends; any value other
    // than 7 or 14, such as 15, becomes 7.
    bool ok = false;
    const int days = record.valid_thru.trimmed().toInt(&ok);
    if (!ok) ConversionError(record.valid_thru, "integer");
    if (days != 7 && days != 14) record.valid_thru = QStringLiteral("7");
  }
  return true;
}

bool SetFreightPayer(TDetailVar& record) {
  const auto& u = record.Options().USERDEFINE;
  // Kind 1 swaps the payer codes: seller "2" and buyer "1", against "1" and "2" elsewhere.
  const bool kindOne = record.PackageKind() == 1;
  const QString seller = kindOne ? QStringLiteral("2") : QStringLiteral("1");
  const QString buyer = kindOne ? QStringLiteral("1") : QStringLiteral("2");
  auto sellerPays = [&] {
    record.freight_payer = seller;
    record.post_fee = record.express_fee = record.ems_fee = QStringLiteral("0");
  };
  // ShipCost 0 makes the seller pay only when free shipping was found, 1 always, and 2 or 3 charge
  // the user's fees to the buyer. Other values leave the columns as they are.
  switch (u.ShipCost) {
    case 0:
      if (record.FreeShipping) sellerPays();
      break;
    case 1: sellerPays(); break;
    case 2:
    case 3:
      record.post_fee = u.PostalCost.ToText();
      record.express_fee = u.ExpressCost.ToText();
      record.ems_fee = u.EMSCost.ToText();
      record.freight_payer = buyer;
      break;
    default: break;
  }
  return true;
}

bool SetInvoiceWarranty(TDetailVar& record) {
  const auto& u = record.Options().USERDEFINE;
  // The page is searched only for a column that no option fixes and no flag has already set.
  const bool invoiceFromPage = u.UDinvoice != 1 && u.UDinvoice != 2 && !record.InvoiceFlag;
  const bool warrantyFromPage = u.UDguarantee != 1 && u.UDguarantee != 2 && !record.WarrantyFlag;
  // The two words share their first character: one vectorised pass over the whole page finds
  // both, where a search per word read the page twice.
  bool invoiceOnPage = false;
  bool warrantyOnPage = false;
  if (invoiceFromPage || warrantyFromPage) {
    const QStringView page(record.PageText);
    // Each '有' is followed by a check of the next two characters. The loop stops once every needed
    // word is found, so a page holding 有发票 sets invoiceOnPage.
    for (qsizetype at = FindUnit(page, u'有', 0); at >= 0; at = FindUnit(page, u'有', at + 1)) {
      const QStringView next = page.mid(at + 1, 2);
      invoiceOnPage = invoiceOnPage || next == u"发票";
      warrantyOnPage = warrantyOnPage || next == u"保修";
      if ((invoiceOnPage || !invoiceFromPage) && (warrantyOnPage || !warrantyFromPage)) break;
    }
  }
  // Option 2 gives "1" and option 1 gives "0"; otherwise the flag or the page decides.
  if (u.UDinvoice == 1 || u.UDinvoice == 2)
    record.has_invoice = Flag(u.UDinvoice == 2);
  else
    record.has_invoice = Flag(record.InvoiceFlag || invoiceOnPage);
  if (u.UDguarantee == 1 || u.UDguarantee == 2)
    record.has_warranty = Flag(u.UDguarantee == 2);
  else
    record.has_warranty = Flag(record.WarrantyFlag || warrantyOnPage);
  return true;
}

bool SetAutoRepost(TDetailVar& record) {
  // Kind 0 leaves the column blank; other kinds give "1" unless UDAutoCreate is 1.
  if (record.PackageKind() == 0)
    record.auto_repost.clear();
  else
    record.auto_repost = Flag(record.Options().USERDEFINE.UDAutoCreate != 1);
  return true;
}

bool SetApproveStatus(TDetailVar& record) {
  const int kind = record.PackageKind();
  // Kinds outside 0 to 2 leave approve_status unchanged.
  if (kind < 0 || kind > 2) return true;
  // Per kind: options 1, 2, 3, then the page's state taken down, and on sale.
  static const char* const kCodes[3][5] = {{"1", "2", "2", "2", "1"},
                                           {"0", "-1010", "-2", "-2", "0"},
                                           {"1", "3", "2", "2", "1"}};
  const int option = record.Options().USERDEFINE.UDapprovestatus;
  int column;
  if (option >= 1 && option <= 3)
    column = option - 1;
  else
    column = IsItemTakenDown(record.PageText) ? 3 : 4;
  record.approve_status = QString::fromLatin1(kCodes[kind][column]);
  return true;
}

bool SetListTime(TDetailVar& record) {
  const auto& u = record.Options().USERDEFINE;
  const QString when = DateText(u.approvestatus_Date) + u' ' + TimeText(u.approvestatus_Time);
  // Kind 0 always uses the set time. Kind 1 uses it only for option 2, otherwise a fixed 1980
  // time. Kind 2 uses it or leaves the column empty.
  switch (record.PackageKind()) {
    case 0: record.list_time = when; break;
    case 1:
      record.list_time = u.UDapprovestatus == 2 ? when : QStringLiteral("1980-01-01 00:00:00");
      break;
    case 2: record.list_time = u.UDapprovestatus == 2 ? when : QString(); break;
    default: break;
  }
  return true;
}

bool SetPostageId(TDetailVar& record) {
  const int kind = record.PackageKind();
  // The settings' postage id fills only an empty or "0" value, and only for kinds 0 and 1.
  if ((kind == 0 || kind == 1) &&
      (record.postage_id.isEmpty() || record.postage_id == QStringLiteral("0")))
    record.postage_id = record.Options().USERDEFINE.UDPostage_id1;
  return true;
}

bool SetDiscount(TDetailVar& record) {
  record.has_discount = ChoiceOrFlag(record.Options().USERDEFINE.UDdiscount, record.DiscountFlag);
  return true;
}

bool SetBarcode(TDetailVar& record) {
  DefaultBarcode(record.Options().USERDEFINE.UDBarcode, record.barcode);
  return true;
}

bool SetOuterId(TDetailVar& record) {
  const int option = record.Options().USERDEFINE.UDOuterid;
  // On Paipai, option 1 skips the page lookup; an empty or missing merchant code gives "0".
  if (SiteCode() == SitePaipai) {
    QString code;
    if (option != 1)
      code = RegExtract(record.PageText, QStringLiteral("商家编码.*?<span>(.*?)</span>"),
                        QStringLiteral("$1"))
                 .trimmed();
    record.outer_id = code.isEmpty() ? QStringLiteral("0") : code;
    return true;
  }
  switch (option) {
    // "空白不下载": no code, as the option says, on every site (the Paipai branch above gives
    // its "0" too). Writing the item id here would leave the dialog no way to a blank code and
    // put the source item's id where the user asked for none.
    case 1: record.outer_id.clear(); break;
    case 2:
      // With no model value, outer_id keeps whatever it held before.
      if (const std::optional<QString> model = ModelValue(record)) record.outer_id = *model;
      break;
    case 3: record.outer_id.clear(); break;  // the seller user id: no step fills it
    default: break;
  }
  return true;
}

bool SetSellPromise(TDetailVar& record) {
  record.sell_promise = Flag(record.Options().USERDEFINE.UDSellPromise == 2);
  return true;
}

bool SetSevenDayReturn(TDetailVar& record) {
  record.newprepay = ChoiceOrFlag(record.Options().USERDEFINE.UDSevenDays, record.SevenDayFlag);
  return true;
}

bool SetCompensation(TDetailVar& record) {
  record.fake_compensation =
      ChoiceOrFlag(record.Options().USERDEFINE.UDOneThree, record.CompensationFlag);
  return true;
}

bool SetShowcase(TDetailVar& record) {
  record.has_showcase = Flag(record.Options().USERDEFINE.UDshopwindow == 2);
  return true;
}

bool SetBuyArea(TDetailVar& record) {
  record.buyareatype = Flag(record.Options().USERDEFINE.UDBuyArea == 2);
  return true;
}

bool SetStockType(TDetailVar& record) {
  const int choice = record.Options().StockChoices.StockType;
  // Only stock type 1 or 2 is written as a number; any other choice gives "-1".
  record.global_stock_type =
      choice == 1 || choice == 2 ? QString::number(choice) : QStringLiteral("-1");
  return true;
}

bool SetStockCountry(TDetailVar& record) {
  const int choice = record.Options().StockChoices.StockCountry;
  // Country choice 0 leaves the column empty.
  record.global_stock_country = choice == 0 ? QString() : OriginCountryName(choice);
  return true;
}

// ---- price ----

namespace {

void ClearPriceWork(TDetailVar& record) {
  // Resets the price values and work texts so figures from an earlier item cannot carry over.
  record.Price = record.ListPrice = record.SecondPrice = Currency();
  record.PriceRatio = 0;
  record.WorkText.clear();
  record.WorkText2.clear();
  record.WorkText3.clear();
}

void ComputeSalePrice(TDetailVar& record) {
  // Without price text nothing is computed, and all prices stay zero.
  if (record.WorkText.isEmpty()) return;
  const SettingsState& s = record.Options();
  if (NeedPromoPrice(s))
    CallSalePriceMembers(record);
  else
    record.WorkText2.clear();
  // A range keeps its lower bound, so "12.5 - 20" becomes "12.5".
  if (record.WorkText2.contains(u'-'))
    record.WorkText2 = RegExtract(record.WorkText2, QStringLiteral(R"((\d+(.\d+)?) - \d+(.\d+)?)"),
                                  QStringLiteral("$1"));
  if (record.WorkText2.isEmpty()) {
    record.Price = Currency::FromTextDef(record.WorkText);
    if (!OnAlibaba()) record.SecondPrice = record.Price;
  } else if (UsePromoPrice(s)) {
    record.ListPrice = Currency::FromTextDef(record.WorkText);
    record.SecondPrice = record.ListPrice;
    record.Price = Currency::FromTextDef(record.WorkText2);
    // Without a list price there is no ratio to scale the SKU prices by.
    record.PriceRatio =
        record.ListPrice.IsZero() ? 0.0f
                                  : float(record.Price.ToDouble() / record.ListPrice.ToDouble());
    record.WorkText = record.WorkText2;
  } else if (BabyPriceColumnOn(s)) {
    record.SaleMap.Clear();
    record.Price = Currency::FromTextDef(record.WorkText);
    record.SecondPrice = Currency::FromTextDef(record.WorkText2);
  }
}

}  // namespace

bool SetPrice(TDetailVar& record) {
  ClearPriceWork(record);
  if (!CallItemMember(&SiteMembers::GetPrice, record)) return false;
  ComputeSalePrice(record);

  const SettingsState& s = record.Options();
  const auto& f = s.FilterINFO;
  // The filter tests the price after promotion handling, comparing raw Currency units.
  if (f.PriceFilterSelect > 0 && RangeFilterMatch(f.Price_op1, f.Price_op2, f.Price_join,
                                                  record.Price.Raw(), f.Price_num1.Raw(), f.Price_num2.Raw())) {
    const bool remove = f.PriceFilterSelect == 2;
    const QString subject = ItemWord() + QStringLiteral("价格：") + record.Price.ToText();
    return RejectItem(record, RangeFilterMessage(subject, remove), kReasonPrice, remove);
  }

  if (record.WorkText.isEmpty()) {
    record.price.clear();
  } else {
    const auto& p = s.PRICE;
    // The edit applies only to a positive price with some operation set and a matching range;
    // WorkText is then rewritten from the edited price.
    if (record.Price.Raw() > 0 && (p.PriceOperate != 0 || p.PriceOperate1 != 0) &&
        EditApplies(p.PriceRange, record.OwnerWorker.FirstItemUrl, s.PriceFilterList)) {
      record.Price = EditPriceValue(p.PriceOperate, p.PriceOperate1, false,
                                    float(p.NormalPrice.ToDouble()),
                                    record.Price);
      record.WorkText = record.Price.ToText();
    }
    record.price = OnAlibaba() ? RegExtract(record.WorkText, QStringLiteral(R"((\d+(\.\d+)?))"),
                                            QStringLiteral("$1"))
                               : record.WorkText;
    // Package kind 3 fills the price token in the description at this step.
    if (record.PackageKind() == 3)
      record.description =
          FastReplace(record.description, QStringLiteral("【价格】"), record.price, false);
  }
  record.WorkText.clear();
  return true;
}

// ---- 1688 markers ----

bool SetUnitWeight_Ali(TDetailVar& record) {
  if (!OnAlibaba()) return true;
  const QString weight =
      RegExtractFirst(record.PageText, QStringLiteral(R"~("unitWeight":"(\d+)")~"), QStringLiteral("$1"));
  // The digits of unitWeight on the page; with no match the weight defaults to "1".
  record.productUnitWeight = weight.isEmpty() ? QStringLiteral("1") : weight;
  return true;
}

bool SetOnlineTrade_Ali(TDetailVar& record) {
  if (OnAlibaba())
    record.isSupportOnlineTrade =
        Flag(!record.PageText.contains(QStringLiteral("'sourceType':'freeselloffer'")));
  return true;
}

bool SetMixFlag_Ali(TDetailVar& record) {
  if (OnAlibaba())
    record.isSupportMix = Flag(record.PageText.contains(QStringLiteral(R"("isMix":"true")")));
  return true;
}

bool SetSkuOfferFlag_Ali(TDetailVar& record) {
  if (OnAlibaba())
    record.isSkuOffer = Flag(record.PageText.contains(QStringLiteral("'isSKUOffer':'true'")));
  return true;
}

bool SetSkuTradeFlag_Ali(TDetailVar& record) {
  if (!OnAlibaba()) return true;
  // Both markers go through TextToBoolean, so a value that is neither true, false nor an integer
  // ends the attempt. The flag is "1" only for a SKU offer without range pricing.
  const bool skuOffer = TextToBoolean(
      RegExtract(record.PageText, QStringLiteral("'isSKUOffer':'(.*?)'"), QStringLiteral("$1")));
  const bool rangePrice = TextToBoolean(RegExtract(
      record.PageText, QStringLiteral("'isRangePriceSku':'(.*?)'"), QStringLiteral("$1")));
  record.isSkuTradeSupported = Flag(skuOffer && !rangePrice);
  return true;
}

bool SetPicAuthFlag_Ali(TDetailVar& record) {
  if (OnAlibaba())
    record.isPicAuthOffer = Flag(record.PageText.contains(QStringLiteral("产品图片需供应商授权")));
  return true;
}

bool SetPriceAuthFlag_Ali(TDetailVar& record) {
  if (OnAlibaba())
    record.isPriceAuthOffer = Flag(record.PageText.contains(QStringLiteral("产品价格需供应商授权")));
  return true;
}

}  // namespace velmora
