// Paipai item pages carry their fields as script members and their prices in labelled blocks;
// the properties, the stock list and the item's terms come from the item interface, whose
// reply wraps the item in a "getItemSuccess" call.
#include "sites/paipai/paipai_item.h"

#include "sites/item_dispatch.h"
#include "sites/json_lookup.h"

#include "runtime/http/http_request.h"
#include "runtime/record/detail_var.h"
#include "runtime/record/image_list.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/state_codes.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/currency.h"
#include "foundation/text/format.h"
#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

#include <QDateTime>

#include <stdexcept>

namespace velmora {

namespace {

const QString kCrlf = QStringLiteral("\r\n");
constexpr int kMarketPriceChoice = 1;  // UDPrice "市场价"
constexpr int kNoPriceChoice = 12;     // UDPrice "无"

// Both helpers render the pattern's first group through "$1"; First reads only the first match,
// Joined passes the text to RegExtract.
QString First(const QString& text, const QString& pattern) {
  return RegExtractFirst(text, pattern, QStringLiteral("$1"));
}
QString Joined(const QString& text, const QString& pattern) {
  return RegExtract(text, pattern, QStringLiteral("$1"));
}

// A sale-price member runs while no earlier one found a price and a promotion price is wanted,
// or when the price choice is one of its own.
bool SalePriceWanted(const TDetailVar& record, int firstChoice, int lastChoice) {
  // Example: a member with choices 5..7 runs whenever UDPrice is 6, even if WorkText2 already
  // holds a price; otherwise it needs WorkText2 empty and WantPromoPrice true.
  const SettingsState& s = record.Options();
  const int choice = s.USERDEFINE.UDPrice;
  return (record.WorkText2.isEmpty() && WantPromoPrice(s, false)) ||
         (choice >= firstChoice && choice <= lastChoice);
}

// The VIP prices of a block, one per line in WorkList; level n (from 1) goes to WorkText2 while
// it is empty and its choice (firstChoice + n - 1) is the one asked, or whenever a promotion
// price is wanted.
bool VipPrices(TDetailVar& record, const QString& blockPattern, int firstChoice, int levels) {
  // A skipped member still returns true, so doing no work never counts as a failure of the step.
  if (!SalePriceWanted(record, firstChoice, firstChoice + levels - 1)) return true;
  const QString block = Joined(record.PageText, blockPattern);
  if (block.isEmpty()) return true;
  SetListText(record.WorkList, RegExtractJoinCrlf(block, QStringLiteral("&yen;(.*?)<"), QStringLiteral("$1")));
  const SettingsState& s = record.Options();
  // Trace with firstChoice 5, UDPrice 6, WorkText2 empty and no promotion price: level 1 is not
  // asked, level 2 takes WorkList[1], and level 3 is then blocked because WorkText2 is filled.
  // With a promotion price wanted, every level present overwrites WorkText2, so the last listed
  // level wins.
  for (int level = 1; level <= levels; ++level) {
    const bool asked = record.WorkText2.isEmpty() && s.USERDEFINE.UDPrice == firstChoice + level - 1;
    if ((asked || WantPromoPrice(s, false)) && record.WorkList.size() >= level)
      record.WorkText2 = record.WorkList[level - 1];
  }
  // WorkList is shared scratch on the record; clearing it keeps these prices out of any later
  // member.
  record.WorkList.clear();
  return true;
}

// The exception is caught only in CallItemGetApi_Pp, which turns its UTF-8 text back into the
// worker's ErrorText.
[[noreturn]] void Fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// An empty or partly numeric text fails too: "12a" throws "'12a' is not a valid integer value" and
// ends the whole interface read.
qint64 WholeNumber(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok) Fail(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

// The stock elements that name a SKU and its properties, copied member by member in the order
// the stock file expects.
QString StockJson(const JsonValue& item, const SettingsState& s) {
  // Elements lacking skuId or attr are dropped, as are those with num "0" when DeleteSaleNumZero
  // is set. With no element kept the result is empty, and ReadItemApi then leaves the record's
  // StockProp unchanged.
  const JsonValue list = item.Member(QStringLiteral("stockJsonList"));
  JsonValue stock = JsonValue::NewArray();
  for (int i = 0; i < list.Count(); ++i) {
    const JsonValue element = list.At(i);
    if (element.S(QStringLiteral("skuId")).isEmpty() || element.S(QStringLiteral("attr")).isEmpty())
      continue;
    if (s.SaleOption.DeleteSaleNumZero && element.S(QStringLiteral("num")) == QStringLiteral("0")) continue;
    JsonValue copy = JsonValue::NewObject();
    CopyJsonMember(copy, element, QStringLiteral("saleAttr"));
    // A nonzero SaleOuterID blanks every stockId rather than copying the interface's value.
    if (s.SaleOption.SaleOuterID != 0)
      copy.Set(QStringLiteral("stockId"), JsonValue::FromText(QString()));
    else
      CopyJsonMember(copy, element, QStringLiteral("stockId"));
    // The copy order is saleAttr, stockId, price, num, desc, attr, then the fixed specAttr "0",
    // then skuId.
    for (const char* name : {"price", "num", "desc", "attr"})
      CopyJsonMember(copy, element, QString::fromLatin1(name));
    copy.Set(QStringLiteral("specAttr"), JsonValue::FromText(QStringLiteral("0")));
    CopyJsonMember(copy, element, QStringLiteral("skuId"));
    stock.Append(copy);
  }
  return stock.Count() > 0 ? stock.ToText() : QString();
}

QString ReadItemApi(TDetailVar& record, const QString& itemId) {
  TMyThread& worker = record.OwnerWorker;
  const SettingsState& s = record.Options();
  QString reply, error;
  const QString url = QStringLiteral("http://") + HostOf(HostRole::PaipaiItemApiHost) +
                      QStringLiteral("/item/getItem.xhtml?itemCode=") + itemId;
  // An empty reply fails like a failed request; the transport error text is appended only when
  // there is one.
  if (!HttpGetText(worker.Http(), url, reply, error) || reply.isEmpty())
    Fail(error.isEmpty() ? QStringLiteral("调用接口返回结果失败") : QStringLiteral("调用接口返回结果失败，") + error);
  // The reply wraps the item in a call, so only the brace block after "getItemSuccess" is parsed
  // as JSON.
  const JsonValue item = JsonValue::Parse(
      BlockAfterAnchor(reply, QStringLiteral("getItemSuccess"), QStringLiteral("{"), QStringLiteral("}"), 1, true));
  worker.ApiErrorCode = std::int32_t(item.I(QStringLiteral("errorCode")));
  // On an interface error code the message is kept and an empty property text returned, before any
  // record field is touched, so the record keeps its earlier values.
  if (worker.ApiErrorCode != 0) {
    worker.ApiMessage = item.S(QStringLiteral("errorMessage"));
    return {};
  }
  QString props;
  // With AttrVersion 1, attr "a" and customAttr "b" give "a^b", and an empty customAttr gives just
  // "a". Any other version takes the "version=1,..." parts of attr2, each cut before its "]]".
  if (s.PROPSOPT.AttrVersion == 1) {
    props = item.S(QStringLiteral("attr"));
    const QString custom = item.S(QStringLiteral("customAttr"));
    if (!custom.isEmpty()) props += u'^' + custom;
  } else {
    props = Joined(item.S(QStringLiteral("attr2")), QStringLiteral("(version=1,.*?)]]"));
  }
  // classId fills the category only when the page gave none and no user category is set, so a
  // commodityClassId read from the page is kept.
  if (worker.CategoryId.isEmpty() && s.USERDEFINE.UserCategory == 0)
    worker.CategoryId = item.S(QStringLiteral("classId"));
  record.seller_cids = item.S(QStringLiteral("categoryId"));
  const QString stock = StockJson(item, s);
  if (!stock.isEmpty()) record.StockProp = stock;
  // An unparseable or missing lastToSaleTime falls back to the current time.
  record.ListTime = ParseDateTimeDef(item.S(QStringLiteral("lastToSaleTime")), QDateTime::currentDateTime());
  // sellerPayFreight must be a whole number or the read fails; it is printed again from the
  // number, so "007" becomes "7".
  record.postage_id = QString::number(WholeNumber(item.S(QStringLiteral("sellerPayFreight"))));
  record.post_fee = CentsToPriceText(item.S(QStringLiteral("mailPrice")));
  record.express_fee = CentsToPriceText(item.S(QStringLiteral("expressPrice")));
  record.ems_fee = CentsToPriceText(item.S(QStringLiteral("emsPrice")));
  record.valid_thru = item.S(QStringLiteral("validDuration"));
  // Only the exact text "1" counts as set; a missing member or "0" gives false.
  const auto flag = [&item](const char* name) { return item.S(QString::fromLatin1(name)) == QStringLiteral("1"); };
  record.InvoiceFlag = flag("invoiceItem");
  record.WarrantyFlag = flag("guaranteeRepair");
  record.SevenDayFlag = flag("guarantee7Days");
  record.CompensationFlag = flag("guaranteeCompensation");
  record.ShowcaseFlag = flag("windowItem");
  return props;
}

}  // namespace

bool DownloadDetailPage_Pp(TDetailVar& record) { return FetchItemPage(record); }

bool GetItemId_Pp(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  // Without a commodityId the member's result is whatever FailMissingItem returns for the worker.
  worker.ItemId = First(record.PageText, QStringLiteral(R"~(commodityId:"(.*?)")~"));
  return !worker.ItemId.isEmpty() || FailMissingItem(worker);
}

bool GetSellerNick_Pp(TDetailVar& record) {
  // Only a digits-only qqUin value is taken; anything else leaves SellerNick empty.
  record.OwnerWorker.SellerNick = First(record.PageText, QStringLiteral(R"~(qqUin:"(\d+)",)~"));
  return true;
}

bool GetBabyTitle_Pp(TDetailVar& record) {
  record.OwnerWorker.RowItemName =
      TrimText(Joined(record.PageText, QStringLiteral(R"~(name="sTitle" value="(.*?)")~")));
  return true;
}

bool GetCategoryId_Pp(TDetailVar& record) {
  record.OwnerWorker.CategoryId = Joined(record.PageText, QStringLiteral(R"~(commodityClassId:"(\d+)")~"));
  return true;
}

bool GetStuffStatus_Pp(TDetailVar& record) {
  // WorkText is scratch shared by these members; each one overwrites it with its own field.
  record.WorkText = TrimText(Joined(record.PageText, QStringLiteral("新旧程度</span>(.*?)</li>")));
  return true;
}

bool GetQuantity_Pp(TDetailVar& record) {
  record.WorkText = Joined(record.PageText, QStringLiteral(R"~(commodityCount:"(.*?)")~"));
  return true;
}

bool GetPrice_Pp(TDetailVar& record) {
  const int choice = record.Options().USERDEFINE.UDPrice;
  // A choice of 12 or more leaves WorkText as it was. Choice 1 tries the price after "市场价", and an
  // empty result there falls back to commodityPrice.
  if (choice >= kNoPriceChoice) return true;
  if (choice == kMarketPriceChoice) record.WorkText = First(record.PageText, QStringLiteral("市场价.*?<em>(.*?)<"));
  if (record.WorkText.isEmpty())
    record.WorkText = Joined(record.PageText, QStringLiteral(R"~(commodityPrice:"(.*?)")~"));
  return true;
}

bool GetLocation_Pp(TDetailVar& record) {
  record.WorkText = First(record.PageText, QStringLiteral("所在地</span>(.*?)</li>"));
  // The "----" placeholder, even with spaces around it, means no location and is cleared.
  if (record.WorkText.trimmed() == QStringLiteral("----")) record.WorkText.clear();
  return true;
}

bool GetSoldCount_Pp(TDetailVar& record) {
  // A missing PayedNum gives an empty string, which toInt turns into 0.
  record.SoldCount = First(record.PageText, QStringLiteral(R"~(PayedNum:"(\d+)")~")).toInt();
  return true;
}

bool GetLimitPromPrice_Pp(TDetailVar& record) {
  if (!SalePriceWanted(record, 3, 3)) return true;
  record.WorkText3 = Joined(record.PageText, QStringLiteral(R"~(id="promotePrice"(.*?)</li>)~"));
  // The limit price is taken only when the promotePrice block carries the ico-limit class, matched
  // without regard to ASCII case.
  if (PosNoCase(QStringLiteral(R"~(class="ico-limit")~"), record.WorkText3) > 0)
    record.WorkText2 = Joined(record.WorkText3, QStringLiteral(R"~(defaultVal="(.*?)")~"));
  return true;
}

bool GetPromotePrice_Pp(TDetailVar& record) {
  if (!SalePriceWanted(record, 4, 4)) return true;
  record.WorkText3 = Joined(record.PageText, QStringLiteral(R"~(id="promotePrice"(.*?)</li>)~"));
  // Any non-empty promotePrice block counts here, whether or not it is marked as limited.
  if (!record.WorkText3.isEmpty())
    record.WorkText2 = Joined(record.WorkText3, QStringLiteral(R"~(defaultVal="(.*?)")~"));
  return true;
}

bool GetBuyerVipPrice_Pp(TDetailVar& record) {
  // Buyer VIP levels use price choices 5 to 7, and shop VIP levels use choices 8 to 11, just below
  // kNoPriceChoice.
  return VipPrices(record, QStringLiteral(R"~(class="price_buyervip"(.*?)</div>)~"), 5, 3);
}

bool GetShopVipPrice_Pp(TDetailVar& record) {
  return VipPrices(record, QStringLiteral(R"~(class="price_shopvip"(.*?)</div>)~"), 8, 4);
}

bool GetItemDesc_Pp(TDetailVar& record) {
  const QString customCode = QStringLiteral("<!-- begin:自定义代码 -->(.*?)<!-- end:自定义代码 -->");
  if (record.Options().DescOption.DescDefineModule) {
    // The shop's own modules: everything after the summary block, up to the other-information
    // module.
    const QString area = Joined(record.PageText, QStringLiteral(R"~((id="fosummary".*?modTitle="商品其他信息"))~"));
    if (!area.isEmpty()) {
      // The capture begins at id="fosummary", so "<div " rebuilds its opening tag.
      // BalancedBlockEnd then finds where the summary div closes, and everything after it is taken
      // as the shop's modules.
      const QString wrapped = QStringLiteral("<div ") + area + u'>';
      const qsizetype end = BalancedBlockEnd(wrapped, QStringLiteral("<div"), QStringLiteral("</div>"), 1);
      if (end > 0) {
        record.WorkText = wrapped.mid(end);
        PromoteLazySrc(record.WorkText, QStringLiteral("init_src"));
        return true;
      }
    }
  }
  // Used when the module option is off, or when the summary area or its end is not found.
  record.WorkText = Joined(record.PageText, customCode);
  return true;
}

void GetMainImages_Pp(TMyThread&, const SettingsState& options, QStringList& list, const QString& page) {
  // Only the first inner list of picList is read; each quoted string in it becomes one address
  // line.
  const QString pictures = Joined(page, QStringLiteral(R"~(picList:\[\[(.*?)\])~"));
  SetListText(list, RegExtractJoinCrlf(pictures, QStringLiteral(R"~("(.*?)")~"), QStringLiteral("$1")));
  TrimImageListByType(list, options.UPDATAINFO.DownLoadImageMode);
}

void GetSaleImages_Pp(QStringList& list, const QString& page, QString& entries) {
  list.clear();
  entries.clear();
  // Both outputs were cleared first, so a page without a buyArea returns empty ones.
  const qsizetype area = FindMarker(page, QStringLiteral(R"~(<div id="buyArea">)~"), 0);
  if (area < 0) return;
  const QString buyArea = ExtractBalancedBlock(page, QStringLiteral("<div"), QStringLiteral("</div>"), area + 1);
  const QString choices = First(buyArea, QStringLiteral("<ul>(.*?)</ul>"));
  QStringList parts;
  Regex(QStringLiteral("<li(.*?)</li>")).ForEach(choices, [&](const RegexMatch& match) {
    const QString item = match.Text(choices, 1);
    // Only choices carrying an info-img count. One with attrName "Color", attrValue "Red" and
    // info-img "a.jpg" gives the entry "Color:Red|a.jpg", and entries are joined with ';'.
    if (!item.contains(QStringLiteral("info-img"))) return true;
    parts << First(item, QStringLiteral(R"~(attrName="(.*?)")~")) + u':' +
                 First(item, QStringLiteral(R"~(attrValue="(.*?)")~")) + u'|' +
                 First(item, QStringLiteral(R"~(info-img="(.*?)")~"));
    return true;
  });
  entries = parts.join(u';');
  SetListText(list, RegExtractJoinCrlf(choices, QStringLiteral(R"~( info-img="(.*?)")~"), QStringLiteral("$1")));
}

bool UpdateProps_Pp(TDetailVar& record) {
  ClearPropWork(record);
  const auto& u = record.Options().UPDATAINFO;
  // The property work is cleared even when the interface is off, or when neither properties nor
  // sale properties are wanted.
  if (!u.IsTbInterface || !(u.Isproperty || u.IsSalePros)) return true;
  TMyThread& worker = record.OwnerWorker;
  ReportState(worker, StateCode::UpdatingProps);
  record.cateProps = CallItemGetApi_Pp(record, worker.ItemId);
  // Only a caught failure sets ErrorText and makes the step fail; an interface error code just
  // reports a state and the step still succeeds.
  if (!worker.ErrorText.isEmpty()) {
    record.cateProps.clear();
    return false;
  }
  if (worker.ApiErrorCode != 0)
    ReportState(worker, u.IsPropsFile ? StateCode::ApiFailedPropsFromFile : StateCode::ApiFailedNoProps);
  if (!record.cateProps.isEmpty()) ReportState(worker, StateCode::PropsUpdated);
  return true;
}

QString CallItemGetApi_Pp(TDetailVar& record, const QString& itemId) {
  TMyThread& worker = record.OwnerWorker;
  // Resetting these fields keeps a previous item's failure from being read as this item's by
  // UpdateProps_Pp.
  worker.ErrorText.clear();
  worker.ApiMessage.clear();
  worker.ApiErrorCode = 0;
  try {
    return ReadItemApi(record, itemId);
  } catch (const std::exception& e) {
    worker.ErrorText = QStringLiteral("更新商品属性失败: ") + QString::fromUtf8(e.what());
    return {};
  }
}

}  // namespace velmora
