// 1688 offer pages. The prices come in several places (the detail data's tiers, the price
// table's rows, a single price, the reference price) and the retail price sits apart for the
// extra price column; the SKU array is rebuilt from the page's skuMap against the feature map
// of the category-property step, in the page's own member order.
#include "sites/alibaba/alibaba_offer.h"

#include "sites/item_dispatch.h"
#include "sites/json_lookup.h"

#include "runtime/http/http_request.h"
#include "runtime/record/detail_var.h"
#include "runtime/record/edits.h"
#include "runtime/record/image_list.h"
#include "runtime/worker/my_thread.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

#include <algorithm>

namespace velmora {

namespace {

// Separates the failure reason from the failing address in the description error text.
const QString kCrlf = QStringLiteral("\r\n");
constexpr int kNoPriceChoice = 2;  // UDPrice "无"
// The stock given to each SKU combination that CompleteSkuArray_Ali adds, before the sale-number
// edits apply to it.
constexpr int kSkuFillAmount = 9999;

QString First(const QString& text, const QString& pattern) {
  return RegExtractFirst(text, pattern, QStringLiteral("$1"));
}
QString Joined(const QString& text, const QString& pattern) {
  return RegExtract(text, pattern, QStringLiteral("$1"));
}
// Presence tests ignore ASCII case, as 1688's matching rule says.
bool Contains(const QString& text, const QString& word) { return PosNoCase(word, text) > 0; }

// Range 0 edits every item and range 1 only items whose address contains some entry of the filter
// list. Any other range edits none.
bool EditApplies(int range, const QString& itemUrl, const QStringList& list) {
  return range == 0 || (range == 1 && TextContainsAnyOf(itemUrl, list));
}

// ModifySalePriceSelect: 0 the wholesale prices, 1 the retail prices, anything else both.
bool SkuEditTouches(const SettingsState& s, bool retail) {
  const int choice = s.SaleOption.ModifySalePriceSelect;
  if (choice == 0) return !retail;
  if (choice == 1) return retail;
  return true;
}

// The price comes back unchanged when the chosen price kind excludes it, when both operations are
// 0, or when the range rule skips this item. Otherwise EditPriceValue applies the SalePrice amount
// to it.
QString EditSkuPriceValue(const SettingsState& s, const QString& price, const QString& itemUrl,
                          bool retail) {
  const auto& sp = s.SALEPRICE;
  if (!SkuEditTouches(s, retail) || (sp.SalePriceOperate == 0 && sp.SalePriceOperate1 == 0) ||
      !EditApplies(sp.SalePriceRange, itemUrl, s.SalePriceFilterList))
    return price;
  return EditPriceValue(sp.SalePriceOperate, sp.SalePriceOperate1, false,
                        float(sp.SalePrice.ToDouble()), Currency::FromTextDef(price))
      .ToText();
}

// Tiers win in this order: the priceRange tiers of iDetailData, then the price-table row rebuilt
// as tiers. Either returns its extreme as is. Only the single "price", the region price or the
// reference price passes through PriceFromRange_Ali. Because RefPrice_Ali never returns empty, the
// last branch always yields a number.
QString WholesalePrice(const SettingsState& s, const QString& page) {
  const QString block = Joined(page, QStringLiteral(R"~(iDetailData\s*=\s*\{(.*?)\};)~"));
  QString price;
  if (Contains(block, QStringLiteral("\"priceRange\"")))
    price = PriceRangeExtreme_Ali(s, First(block, QStringLiteral(R"~("priceRange":(.*?]]))~")));
  if (price.isEmpty())
    price = PriceRangeExtreme_Ali(
        s, PriceTableJson_Ali(First(page, QStringLiteral(R"~(<tr class="price">(.*?)</tr>)~"))));
  if (!price.isEmpty()) return price;
  price = First(block, QStringLiteral(R"~("price":"(.*?)")~"));
  if (price.isEmpty())
    price = Contains(page, QStringLiteral("class=\"region-detail-price\""))
                ? RegionDetailPrice_Ali(page, false)
                : RefPrice_Ali(page);
  return PriceFromRange_Ali(s, price);
}

// True means the answer is usable. Only an answer that declares charset=utf-8 and carries the
// rate-limit text is reported as an IP limit and turned into a failure.
bool CheckTooFrequent(TMyThread& worker, const QString& answer) {
  if (!Contains(answer, QStringLiteral("charset=utf-8")) ||
      !Contains(answer, QStringLiteral("您的访问过于频繁")))
    return true;
  ReportIpLimit(worker.Run(), worker.ErrorText);
  return false;
}


// The specAttributes of value names: each name under the first unused feature id listing it.
JsonValue SpecAttributes(const JsonValue& map, const QStringList& names) {
  JsonValue attributes = JsonValue::NewObject();
  QStringList used;
  for (const QString& name : names) {
    const QString id = FeatureIdOfValue_Ali(map, name, used);
    if (id == QStringLiteral("-1")) continue;
    attributes.Set(id, JsonValue::FromText(name));
    used.append(id);
  }
  return attributes;
}

// Per skuProps element the names of its values, then the map's further texts of its feature.
std::vector<QStringList> SkuValueLists(const JsonValue& map, const QString& page) {
  std::vector<QStringList> lists;
  const JsonValue props = JsonValue::Parse(SkuModel_Ali(page));
  QStringList used;
  for (int i = 0; i < props.Count(); ++i) {
    const JsonValue prop = props.At(i);
    const JsonValue values = prop.Member(QStringLiteral("value"));
    if (!values.IsArray()) break;
    QStringList list;
    for (int v = 0; v < values.Count(); ++v) list.append(values.At(v).S(QStringLiteral("name")));
    const QString propName = prop.S(QStringLiteral("prop"));
    const QString id = FeatureIdOfValue_Ali(map, propName, used);
    used.append(id);
    const JsonValue texts = map.Member(id);
    for (int t = 0; t < texts.Count(); ++t) {
      const QString text = texts.At(t).AsText();
      if (text != propName && !ListHasTextNoCase(text, list)) list.append(text);
    }
    lists.push_back(list);
  }
  return lists;
}

// The product of the list sizes; -1 above the limit (no overflow on the way).
long long SkuComboCount(const std::vector<QStringList>& lists) {
  if (lists.empty()) return 0;
  long long n = 1;
  for (const QStringList& list : lists) {
    if (list.isEmpty()) return 0;
    if (n > kMaxSkuCombinations / list.size()) return -1;
    n *= list.size();
  }
  return n;
}

// One name per list, the index read with the last list as the fastest digit.
QStringList SkuComboAt(const std::vector<QStringList>& lists, long long index) {
  QStringList combo;
  for (qsizetype i = qsizetype(lists.size()) - 1; i >= 0; --i) {
    const QStringList& list = lists[size_t(i)];
    combo.prepend(list[qsizetype(index % list.size())]);
    index /= list.size();
  }
  return combo;
}

// A combination counts as present when a single existing specAttributes text contains every name
// wrapped in double quotes. The test is on text, not parsed JSON.
bool SkuComboPresent(const QStringList& existing, const QStringList& combo) {
  for (const QString& text : existing) {
    bool all = true;
    for (const QString& name : combo)
      if (!text.contains(u'"' + name + u'"')) {
        all = false;
        break;
      }
    if (all) return true;
  }
  return false;
}

}  // namespace

bool DownloadDetailPage_Ali(TDetailVar& record) { return FetchItemPage(record); }

// An empty offer id is what marks the page as missing, and it fails the record.
bool GetItemId_Ali(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  worker.ItemId = First(record.PageText, QStringLiteral(R"~('offerid':'(\d+)')~"));
  if (!worker.ItemId.isEmpty()) return true;
  worker.ErrorText = QStringLiteral(
      "很抱歉，当前下载的产品不存在，可能下载速度太快无法打开、已下架或者被转移！");
  return false;
}

// Always succeeds; the nick is left empty when the page has no data-alitalk id.
bool GetSellerNick_Ali(TDetailVar& record) {
  record.OwnerWorker.SellerNick =
      First(record.PageText, QStringLiteral(R"~(data-alitalk.*?id":\s*"(.*?)")~"));
  return true;
}

bool GetCategoryId_Ali(TDetailVar& record) {
  record.OwnerWorker.CategoryId = Joined(record.PageText, QStringLiteral(R"~('catid':'(\d+)')~"));
  return true;
}

bool GetBabyTitle_Ali(TDetailVar& record) {
  record.OwnerWorker.RowItemName = First(record.PageText, QStringLiteral("<h1.*?>(.*?)</h1>"));
  return true;
}

// canBookCount comes first; the "max" value is used only when canBookCount is absent.
QString BookableAmount_Ali(const QString& page) {
  const QString amount = First(page, QStringLiteral(R"~("canBookCount":"(\d+)")~"));
  return amount.isEmpty() ? First(page, QStringLiteral(R"~("max":"(\d+)")~")) : amount;
}

bool GetQuantity_Ali(TDetailVar& record) {
  // An amount already held in AliAmount wins over the page's own figures.
  record.WorkText = record.AliAmount.isEmpty() ? BookableAmount_Ali(record.PageText) : record.AliAmount;
  return true;
}

bool GetSoldCount_Ali(TDetailVar& record) {
  record.WorkText = First(record.PageText, QStringLiteral(R"~("saleCount":"(\d+)")~"));
  // toInt gives 0 when the figure is missing or not a number.
  record.SoldCount = record.WorkText.toInt();
  return true;
}

// The raw HTML form is tried first, then the entity-escaped form of the same tag. Each result
// loses every "市" and its outer spaces.
bool GetLocation_Ali(TDetailVar& record) {
  const auto place = [&](const QString& pattern) {
    return First(record.PageText, pattern).remove(QStringLiteral("市")).trimmed();
  };
  record.WorkText = place(QStringLiteral(R"~(delivery-addr">(.*?)<)~"));
  if (record.WorkText.isEmpty())
    record.WorkText = place(QStringLiteral("delivery-addr&quot;&gt;(.*?)&lt;"));
  return true;
}

QString RefPrice_Ali(const QString& page) {
  const QString price = First(page, QStringLiteral("'refPrice':'(.*?)'"));
  // "100" stands in when the page has no refPrice, so callers always get a number.
  return price.isEmpty() ? QStringLiteral("100") : price;
}

// When SelectSalePriceByBaby is not 0 and the text holds a range, the range's second number is
// taken; otherwise the first number. For example, "12.5-15" gives "15" with the option set and
// "12.5" with it at 0.
QString PriceFromRange_Ali(const SettingsState& options, const QString& text) {
  if (text.isEmpty()) return text;
  // The "." of these patterns is the decimal point: "12-15" is a range of two numbers.
  const QString number = QStringLiteral(R"~((\d+(\.\d+)?))~");
  if (options.PriceOption.SelectSalePriceByBaby != 0 &&
      Regex(QStringLiteral(R"~(\d+(\.\d+)?-\d+(\.\d+)?)~")).Matches(text))
    return RegExtractSecond(text, number, QStringLiteral("$1"));
  return RegExtractFirst(text, number, QStringLiteral("$1"));
}

// The tiers are [begin, price] pairs. Option 1 picks the highest price and anything else the
// lowest. Zero prices are skipped only until the first nonzero price, and elements that are not
// arrays of two or more are ignored. For example, [[1,"12"],[10,"10"]] gives "10", or "12" under
// option 1. No usable tier gives an empty text.
QString PriceRangeExtreme_Ali(const SettingsState& options, const QString& tiers) {
  const JsonValue array = JsonValue::Parse(tiers);
  const bool highest = options.PriceOption.SelectSalePriceByBaby == 1;
  bool started = false;
  Currency best;
  for (int i = 0; i < array.Count(); ++i) {
    const JsonValue tier = array.At(i);
    if (tier.Count() < 2 || !tier.IsArray()) continue;
    const Currency price = Currency::FromTextDef(tier.At(1).AsText());
    if (!started) {
      if (price.IsZero()) continue;
      best = price;
      started = true;
    } else if (highest ? price > best : price < best) {
      best = price;
    }
  }
  return started ? best.ToText() : QString();
}

// Each data-range attribute becomes one [begin,price] pair, with the values inserted unquoted. For
// example, begin 1 and price 12.5 give [[1,12.5]]. A row without data-range gives an empty text,
// not "[]".
QString PriceTableJson_Ali(const QString& row) {
  QString pairs;
  Regex(QStringLiteral("data-range='(.*?)'")).ForEach(row, [&](const RegexMatch& match) {
    const QString entry = match.Text(row, 1);
    if (!pairs.isEmpty()) pairs += u',';
    pairs += u'[' + First(entry, QStringLiteral(R"~("begin":"(.*?)")~")) + u',' +
             First(entry, QStringLiteral(R"~("price":"(.*?)")~")) + u']';
    return true;
  });
  return pairs.isEmpty() ? pairs : u'[' + pairs + u']';
}

// oldPrice picks the o-price spans; otherwise the plain price spans of the block after the
// region-detail-price anchor are read.
QString RegionDetailPrice_Ali(const QString& page, bool oldPrice) {
  const QString block = BlockAfterAnchor(page, QStringLiteral("class=\"region-detail-price\""),
                                         QStringLiteral(" <div "), QStringLiteral("</div>"), 1, false);
  return Joined(block, oldPrice ? QStringLiteral(R"~(class="o-price">(.*?)<)~")
                                : QStringLiteral(R"~(class="price">(.*?)<)~"));
}

// A retail price is looked for only when the fixed-price option is on. It comes from retailPrice,
// then the suggested-retail text, then the reference price. Under choice 1 it moves to SecondPrice
// and WorkText is emptied, so the wholesale lookup below always runs.
bool GetPrice_Ali(TDetailVar& record) {
  const SettingsState& s = record.Options();
  const int choice = s.USERDEFINE.UDPrice;
  if (choice >= kNoPriceChoice) return true;
  const QString& page = record.PageText;
  if (NeedFixedPriceOn1688(s)) {
    QString retail = First(page, QStringLiteral(R"~("retailPrice":"(.*?)")~"));
    if (retail.isEmpty()) retail = First(page, QStringLiteral("建议零售价.*?&yen;(.*?)<"));
    if (retail.isEmpty()) retail = RefPrice_Ali(page);
    record.WorkText = PriceFromRange_Ali(s, retail);
    // Not the item's price: only wanted for the extra price column.
    if (choice != 0) {
      record.SecondPrice = Currency::FromTextDef(record.WorkText);
      record.WorkText.clear();
    }
  }
  // A retail price kept in WorkText is final unless the item-price column is on. Past this line,
  // the promo option makes the wholesale price the item's price. Otherwise wholesale goes to
  // SecondPrice and the retail text, possibly empty, stays the item's price.
  if (!record.WorkText.isEmpty() && !BabyPriceColumnOn(s)) return true;
  const QString retail = record.WorkText;
  const QString wholesale = WholesalePrice(s, page);
  if (PromoPriceOn1688(s)) {
    record.WorkText = wholesale;
  } else {
    record.SecondPrice = Currency::FromTextDef(wholesale);
    record.WorkText = retail;
  }
  return true;
}

void GetMainImages_Ali(TMyThread&, const SettingsState& options, QStringList& list,
                       const QString& page) {
  // The main images are the "original" addresses of the tab triggers, then trimmed by the download
  // image mode.
  SetListText(list, RegExtractLines(page, QStringLiteral(R"~(class="tab-trigger.*?"original":"(.*?)")~"),
                                    QStringLiteral("$1")));
  TrimImageListByType(list, options.UPDATAINFO.DownLoadImageMode);
}

// column keeps the raw text whatever happens. The list holds the first string member of each
// picture, and it stops at the first member whose value is not an array.
void GetSaleImages_Ali(QStringList& list, const QString& skuPics, QString& column) {
  column = skuPics;
  list.clear();
  // Only an object has members: a text that cannot open one is not parsed at all (a page of a
  // MiB would be copied thrice on its way to the parser's first error).
  const qsizetype first = std::find_if(skuPics.begin(), skuPics.end(), [](QChar c) { return !c.isSpace(); }) -
                          skuPics.begin();
  // An empty or all-blank text leaves the list empty.
  if (first >= skuPics.size()) return;
  const bool comment = skuPics[first] == u'/' && first + 1 < skuPics.size() &&
                       (skuPics[first + 1] == u'/' || skuPics[first + 1] == u'*');
  if (skuPics[first] != u'{' && !comment) return;
  const JsonValue pics = JsonValue::Parse(skuPics);
  for (int m = 0; m < pics.Count() && pics.IsObject(); ++m) {
    const JsonValue pictures = pics.ValueAt(m);
    if (!pictures.IsArray()) break;
    for (int i = 0; i < pictures.Count(); ++i) {
      const QString url = FirstJsonStringMember(pictures.At(i));
      if (!url.isEmpty()) list.append(url);
    }
  }
}

// The description address is taken from data-tfs-url. Failing that, it is built from the offer id:
// the lazy-load container's data-url, or the bargain data address with orderHistoryList turned
// into OfferDesc. Either one gets "?offerId=…&callback=rnd" appended. Without an offer id, or when
// neither source exists, the address stays empty.
bool GetItemDesc_Ali(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  const QString& page = record.PageText;
  record.DescUrl = Joined(page, QStringLiteral(R"~(data-tfs-url="(.*?)")~"));
  if (record.DescUrl.isEmpty()) {
    QString offerId = First(page, QStringLiteral("'offerid':'(.*?)'"));
    if (offerId.isEmpty()) offerId = First(page, QStringLiteral(R"~(offerId=(\d+))~"));
    const QString query = QStringLiteral("?offerId=") + offerId + QStringLiteral("&callback=rnd");
    if (offerId.isEmpty()) {
    } else if (Contains(page, QStringLiteral("desc-lazyload-container"))) {
      record.DescUrl =
          Joined(page, QStringLiteral(R"~(id="desc-lazyload-container" data-url="(.*?)")~")) + query;
    } else if (Contains(page, QStringLiteral("\"bargaindataurl\""))) {
      record.DescUrl = FastReplace(Joined(page, QStringLiteral(R"~("bargaindataurl":"(.*?)")~")),
                                   QStringLiteral("orderHistoryList"), QStringLiteral("OfferDesc"),
                                   false) +
                       query;
    }
  }
  QString error;
  // With no address the inline description is used, and the loading placeholder when that is empty
  // too; this counts as success.
  if (record.DescUrl.isEmpty()) {
    record.WorkText = Joined(page, QStringLiteral(R"~(id="de-description-detail".*?>(.*?)</div>)~"));
    if (record.WorkText.isEmpty()) record.WorkText = QStringLiteral("加载中...");
    return true;
  }
  // An empty answer counts as a failed download. A non-empty one can still fail as a rate limit in
  // CheckTooFrequent.
  if (HttpGetWideText(worker.Http(), record.DescUrl, record.WorkText, error) &&
      !record.WorkText.isEmpty())
    return CheckTooFrequent(worker, record.WorkText);
  // On failure WorkList is emptied and DescUrl cleared, and ErrorText names the failing address.
  record.WorkList.clear();
  worker.ErrorText = QStringLiteral("下载") + ItemWord() + QStringLiteral("描述失败: ") + error +
                     kCrlf + QStringLiteral(" 失败链接：") + record.DescUrl;
  record.DescUrl.clear();
  return false;
}

void UnwrapDesc_Ali(TDetailVar& record) {
  QString& text = record.WorkText;
  if (Contains(text, QStringLiteral("var desc='"))) {
    // The "var desc='" opening and the "';" closing with an optional CR and LF at the very end,
    // cut in place: two replaces would copy a description of a MiB twice.
    static const QString opening = QStringLiteral("var desc='");
    // For example, "var desc='<p>x</p>';\r\n" becomes "<p>x</p>". A text without the closing "';"
    // keeps its tail after the prefix is cut.
    if (text.startsWith(opening)) text.remove(0, opening.size());
    qsizetype end = text.size();
    if (end > 0 && text[end - 1] == u'\n') --end;
    if (end > 0 && text[end - 1] == u'\r') --end;
    if (end >= 2 && text[end - 2] == u'\'' && text[end - 1] == u';') text.truncate(end - 2);
  } else if (Contains(text, QStringLiteral("var offer_details="))) {
    text = Joined(text, QStringLiteral(R"~(\{"content":"(.*?)"\})~"));
  } else {
    text = Joined(text, QStringLiteral(R"~(offerDesc":"(.*?)","success)~"));
  }
}

// A range price such as "12-15" is edited from its first number, so the result is the single
// edited "12". When the price kind is excluded, the range is returned untouched.
QString EditSkuPrice_Ali(const SettingsState& options, const QString& price,
                         const QString& itemUrl, bool retail) {
  if (!price.contains(u'-')) return EditSkuPriceValue(options, price, itemUrl, retail);
  if (!SkuEditTouches(options, retail)) return price;
  return EditSkuPriceValue(
      options, First(price, QStringLiteral(R"~((\d+(\.\d+)?)-\d+(\.\d+)?)~")), itemUrl, retail);
}

// A fixed UDSaleNumber replaces the amount first, and the sale-number operation then applies to
// that value when its range rule admits the item.
int EditSkuAmount_Ali(const SettingsState& s, int amount, const QString& itemUrl) {
  if (s.USERDEFINE.UDSaleNumberSel != 0) amount = s.USERDEFINE.UDSaleNumber;
  const auto& sn = s.SALENUMBER;
  if (sn.SaleNumberOperate != 0 && EditApplies(sn.SaleNumberRange, itemUrl, s.SaleNumberFilterList))
    amount = EditNumberValue(sn.SaleNumberOperate, sn.SaleNumberOperate1, amount, sn.SaleNumber);
  return amount;
}

QString SkuModel_Ali(const QString& page) {
  // The lazy match ends at the first "]}]", the close of the last property's value array.
  return Joined(page, QStringLiteral(R"~("skuProps":(.*?\]\}\]))~"));
}

// The value text must match exactly, while the used ids are compared ignoring case. The first
// unused id that lists the text wins, and "-1" means none does.
QString FeatureIdOfValue_Ali(const JsonValue& map, const QString& text, const QStringList& used) {
  for (int m = 0; m < map.Count() && map.IsObject(); ++m) {
    const QString id = map.NameAt(m);
    if (ListHasTextNoCase(id, used)) continue;
    const JsonValue texts = map.ValueAt(m);
    for (int i = 0; i < texts.Count() && texts.IsArray(); ++i)
      if (texts.At(i).AsText() == text) return id;
  }
  return QStringLiteral("-1");
}

// The array is left alone when it already has one element per combination. Otherwise every
// combination not found in it is appended with only specAttributes and amountOnSale, with no price
// members.
void CompleteSkuArray_Ali(const SettingsState& options, JsonValue& array, const JsonValue& map,
                          const QString& page, const QString& itemUrl) {
  const std::vector<QStringList> lists = SkuValueLists(map, page);
  // Dozens of values on a few properties would make millions of elements, each compared with
  // every existing one: such an array stays as the page gave it.
  const long long n = SkuComboCount(lists);
  if (n <= 0 || array.Count() == n) return;
  QStringList existing;
  for (int i = 0; i < array.Count(); ++i)
    existing.append(array.At(i).Member(QStringLiteral("specAttributes")).AsText());
  // All added elements share one amount, computed once from kSkuFillAmount.
  const int amount = EditSkuAmount_Ali(options, kSkuFillAmount, itemUrl);
  for (long long index = 0; index < n; ++index) {
    const QStringList combo = SkuComboAt(lists, index);
    if (SkuComboPresent(existing, combo)) continue;
    JsonValue element = JsonValue::NewObject();
    element.Set(QStringLiteral("specAttributes"), SpecAttributes(map, combo));
    element.Set(QStringLiteral("amountOnSale"), JsonValue::FromInteger(amount));
    array.Append(element);
  }
}

QString SkuArray_Ali(const SettingsState& options, const QString& page, const QString& skuData,
                     const QString& itemUrl) {
  // The features map comes from skuData, and the page's skuMap is entity-decoded before parsing.
  // If either fails to parse, the result is an empty text.
  const JsonValue map = JsonValue::Parse(skuData);
  const JsonValue skuMap = JsonValue::Parse(
      DecodeHtmlEntities(Joined(page, QStringLiteral(R"~("skuMap":(.*?\}\}))~"))));
  if (map.IsNone() || skuMap.IsNone()) return QString();
  JsonValue array = JsonValue::NewArray();
  // Each skuMap name lists the values joined by '>'; for example, "red>M" yields the two
  // attributes. The loop stops at the first member that is not an object.
  for (int m = 0; m < skuMap.Count() && skuMap.IsObject(); ++m) {
    const JsonValue sku = skuMap.ValueAt(m);
    if (!sku.IsObject()) break;
    JsonValue element = JsonValue::NewObject();
    element.Set(QStringLiteral("specAttributes"), SpecAttributes(map, skuMap.NameAt(m).split(u'>')));
    for (const bool retail : {false, true}) {
      const QString key = retail ? QStringLiteral("retailPrice") : QStringLiteral("price");
      const JsonValue price = sku.Member(key);
      // price and retailPrice are written only when present, with a trailing dot removed before
      // the edit. Each is edited as its own price kind.
      if (!price.IsNone())
        element.Set(key, JsonValue::FromText(EditSkuPrice_Ali(
                             options, RemoveTrailingDot(price.AsText()), itemUrl, retail)));
    }
    element.Set(QStringLiteral("amountOnSale"),
                JsonValue::FromInteger(EditSkuAmount_Ali(
                    options, int(sku.I(QStringLiteral("canBookCount"))), itemUrl)));
    array.Append(element);
  }
  CompleteSkuArray_Ali(options, array, map, page, itemUrl);
  return JsonToText(array);
}

// Each property's feature id gets the {name: imageUrl} objects of the values that have an image.
// Any property without a value array makes the whole result empty.
QString SkuPics_Ali(const QString& page, const QString& skuData) {
  const JsonValue props = JsonValue::Parse(SkuModel_Ali(page));
  if (!props.IsArray() || skuData.isEmpty()) return QString();
  const JsonValue map = JsonValue::Parse(skuData);
  JsonValue result = JsonValue::NewObject();
  QStringList used;
  QString lastId;
  for (int i = 0; i < props.Count(); ++i) {
    const JsonValue prop = props.At(i);
    const QString id = FeatureIdOfValue_Ali(map, prop.S(QStringLiteral("prop")), used);
    used.append(id);
    const JsonValue values = prop.Member(QStringLiteral("value"));
    if (!values.IsArray()) return QString();
    JsonValue pictures = JsonValue::NewArray();
    for (int v = 0; v < values.Count(); ++v) {
      const QString url = values.At(v).S(QStringLiteral("imageUrl"));
      if (url.isEmpty()) continue;
      JsonValue picture = JsonValue::NewObject();
      picture.Set(values.At(v).S(QStringLiteral("name")), JsonValue::FromText(url));
      pictures.Append(picture);
    }
    result.Set(id, pictures);
    lastId = id;
  }
  // Only the last property's entry is dropped when it holds no pictures; empty entries of earlier
  // properties stay.
  if (!lastId.isEmpty() && result.Member(lastId).Count() == 0) result.Remove(lastId);
  return JsonToText(result);
}

}  // namespace velmora
