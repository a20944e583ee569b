// Taobao/Tmall item pages. The pages come in many generations of layout, so every field is a
// list of patterns tried in order; the services beside the page (recommendation, auction, shop
// VIP, description, custom areas) are fetched only when the page itself does not say enough.
#include "sites/taobao/taobao_item.h"

#include "sites/taobao/taobao_address.h"
#include "sites/taobao/taobao_list_page.h"
#include "sites/taobao/taobao_login.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "runtime/record/desc_text.h"
#include "runtime/record/detail_var.h"
#include "runtime/record/image_list.h"
#include "runtime/record/url_edits.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "foundation/desc_rules.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/text/hash_map.h"
#include "foundation/text/html.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

#include <mutex>

namespace velmora {

namespace {

const QString kCrlf = QStringLiteral("\r\n");
const QString k1 = QStringLiteral("$1");
constexpr int kNoPrice = 7;  // UDPrice "无"

// All and First differ only in calling RegExtract or RegExtractFirst. Both fill templ, which
// defaults to group 1.
QString All(const QString& text, const QString& pattern, const QString& templ = k1) {
  return RegExtract(text, pattern, templ);
}
QString First(const QString& text, const QString& pattern, const QString& templ = k1) {
  return RegExtractFirst(text, pattern, templ);
}
// The page lowered once for the rules that ignore case; their results are lower-case too.
QString FirstLower(const QString& lowered, const QString& pattern, const QString& templ = k1) {
  // The pattern is lowered with LowerPatternAscii so that its literal parts match the lowered
  // page. For example, "J_StrPrice" then finds "j_strprice".
  return RegExtractFirst(lowered, LowerPatternAscii(pattern), templ);
}
QString AllLower(const QString& lowered, const QString& pattern, const QString& templ = k1) {
  return RegExtract(lowered, LowerPatternAscii(pattern), templ);
}
QString Lines(const QString& text, const QString& pattern, const QString& templ = k1) {
  return RegExtractLines(text, pattern, templ);
}

// Only the scheme and "//" are prepended; the host is used as given.
QString Http(const QString& host) { return QStringLiteral("http://") + host; }

// The failure text of a fetch: the HTTP layer's reason, or the bare text without one.
QString FetchFailed(const QString& error) {
  return error.isEmpty() ? QStringLiteral("下载失败！") : QStringLiteral("下载失败！原因：") + error;
}

// A fetch that gives text; an empty answer fails like a failed one.
bool FetchText(TMyThread& worker, const QString& url, QString& text, QString& error) {
  error.clear();
  if (HttpGetWideText(worker.Http(), url, text, error) && !text.isEmpty()) return true;
  text.clear();
  return false;
}

// Six strings are tried: the Taobao, Tmall and pharmacy domains, each with the main and the HK
// ending. A positive PosNoCase result on any of them counts as on the marketplace.
bool OnMarketplaceDomain(const QString& address) {
  const QString endings[] = {HostOf(HostRole::TaobaoMainEnding), HostOf(HostRole::TaobaoHkEnding)};
  for (const HostRole role : {HostRole::TaobaoDomain, HostRole::TmallDomain, HostRole::PharmacyDomain})
    for (const QString& ending : endings)
      if (PosNoCase(HostOf(role) + ending, address) > 0) return true;
  return false;
}

// kBackground only detects a background or background-image url. kBackgroundUrl captures the
// address without its quotes in group 2, since group 1 is the optional "-image".
const QString kBackground = QStringLiteral(R"~(background(-image)?:\s*url)~");
const QString kBackgroundUrl = QStringLiteral(R"~(background(-image)?:\s*url\(['"]?(.*?)['"]?\))~");

// Each sale-price step runs when the user picked its own UDPrice number (3 SKU map, 4 VIP, 5 shop
// VIP, 6 subtitle), or as a fallback while no sale price is found yet and the settings want a
// promotion price.
bool SalePriceWanted(const TDetailVar& record, int choice, bool promoFlag) {
  const SettingsState& s = record.Options();
  return (record.WorkText2.isEmpty() && WantPromoPrice(s, promoFlag)) ||
         s.USERDEFINE.UDPrice == choice;
}

// A custom-area failure also clears the three area texts. DescUrl holds a placeholder only for the
// message and is cleared afterwards, so the next attempt looks the address up again.
void DescFailure(TDetailVar& record, const QString& what, const QString& error, bool customArea) {
  TMyThread& worker = record.OwnerWorker;
  record.WorkText.clear();
  record.WorkList.clear();
  if (customArea) {
    record.WorkText2.clear();
    record.WorkText3.clear();
    record.WorkText4.clear();
  }
  if (record.DescUrl.isEmpty()) record.DescUrl = QStringLiteral("未找到");
  worker.ErrorText = QStringLiteral("下载") + ItemWord() + what + error + kCrlf +
                     QStringLiteral(" 失败链接：") + record.DescUrl;
  record.DescUrl.clear();
}

// An address without scheme gets http: "//host/..." and "host/..." alike.
QString WithHttp(const QString& address) {
  if (address.startsWith(QLatin1String("//"))) return QStringLiteral("http:") + address;
  if (address.contains(QLatin1String("://"))) return address;
  return Http(address);
}

}  // namespace

bool DownloadDetailPage_Tb(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  // A forwarding page is followed once per attempt: a page that forwards again, or to itself,
  // would otherwise never end the attempt.
  for (int forwards = 0;; ++forwards) {
    // LastRedirect is set to the requested address before the fetch and tested against the
    // marketplace domains after it; each exit from that test resets it to CurrentUrl.
    worker.CurrentUrl = CompleteScheme(worker.CurrentUrl);
    worker.LastRedirect = worker.CurrentUrl;
    // The same fixed cookie is set before every fetch, including the one that follows a forward.
    worker.Http().SetCookie(QByteArrayLiteral("z=8;_ju_mfaym_=8;wcwqvq1=4"));
    QString error;
    {
      // The referer is the item address itself and applies only inside this block.
      RefererScope referer(worker.Http(), worker.CurrentUrl);
      // TmallItemUrlForSite adds the Tmall item parameter for Tmall pages; other addresses are
      // fetched unchanged.
      if (!HttpGetWideText(worker.Http(), TmallItemUrlForSite(worker.CurrentUrl), record.PageText,
                           error)) {
        worker.ErrorText = FetchFailed(error);
        return false;
      }
    }
    if (!OnMarketplaceDomain(worker.LastRedirect)) {
      worker.ErrorText =
          QStringLiteral("下载失败！原因：访问网页时自动跳转到非淘宝(天猫)的网址（") +
          worker.LastRedirect + QStringLiteral("）");
      worker.LastRedirect = worker.CurrentUrl;
      return false;
    }
    worker.LastRedirect = worker.CurrentUrl;
    if (record.PageText.isEmpty()) {
      worker.ErrorText = QStringLiteral("下载失败！原因：访问的网页内容为空，无法提取") + ItemWord() +
                         QStringLiteral("信息！");
      return false;
    }
    // A page counts as forwarding when its script sets window.location.href to item.htm on the New
    // York item host, with or without a scheme.
    const QString host = HostOf(HostRole::TaobaoNewYorkItemHost);
    const QString forward = QStringLiteral("window.location.href='(https?:)?//") + EscapeRegex(host) +
                            QStringLiteral("/item\\.htm");
    if (!Regex(forward).Matches(record.PageText)) return true;
    if (forwards > 0) {
      worker.ErrorText = FetchFailed(QString());
      return false;
    }
    worker.CurrentUrl = Http(host) + QStringLiteral("/item.htm?") +
                        All(worker.CurrentUrl, QStringLiteral(R"~((id=\d+))~"));
  }
}

// The page is lowered so that "itemId" also matches "itemid"; the digits sit in group 2. A
// snapshot page with class="snap" still counts as found even when no id is extracted.
bool ItemId_Tb(const QString& page, QString& id) {
  id = FirstLower(LowerAscii(page), QStringLiteral(R"~(itemId([",'])?\s*:\s*[",']?(\d+))~"),
                  QStringLiteral("$2"));
  if (id.isEmpty()) id = First(page, QStringLiteral(R"~(item.htm\?id=(\d+))~"));
  return !id.isEmpty() || page.contains(QLatin1String("class=\"snap\""));
}

bool GetItemId_Tb(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  if (ItemId_Tb(record.PageText, worker.ItemId)) return true;
  worker.ErrorText =
      QStringLiteral("很抱歉，当前下载的宝贝不存在，可能下载速度太快无法打开、已下架或者被转移！");
  return false;
}

QString ItemCategoryIdFromPage(const QString& page) {
  // The patterns run from the most specific to the least: the URL-encoded "item%5f", "item_", a
  // bare "category=", then a data-catid attribute.
  for (const char* pattern : {R"~(category=item%5f(\d+))~", R"~(category=item_(\d+))~",
                              R"~(category=(\d+))~", R"~(data-catid="(\d+)")~"}) {
    const QString id = First(page, QString::fromLatin1(pattern));
    if (!id.isEmpty()) return id;
  }
  return {};
}

bool GetCategoryId_Tb(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  worker.CategoryId = ItemCategoryIdFromPage(record.PageText);
  if (!worker.CategoryId.isEmpty()) return true;
  ReportState(worker, StateCode::DownloadingCategory);
  QString error;
  // The recommendation service is asked only when the page names no category.
  if (!FetchText(worker,
                 Http(HostOf(HostRole::TaobaoRecommendHost)) +
                     QStringLiteral("/recommend?appid=147&itemid=") + worker.ItemId,
                 record.WorkText4, error)) {
    worker.ErrorText = QStringLiteral("下载宝贝类目失败！原因：") + error;
    return false;
  }
  // A literal "null" answer starts a login and fails the step. An answer without "categoryId"
  // still returns true, but with an empty CategoryId.
  if (record.WorkText4 == QLatin1String("null")) {
    RequestLogin(worker, false);
    return false;
  }
  worker.CategoryId = First(record.WorkText4, QStringLiteral(R"~("categoryId":(\d+),)~"));
  ReportState(worker, StateCode::CategoryDone);
  return true;
}

bool GetStuffStatus_Tb(TDetailVar& record) {
  const QString& page = record.PageText;
  // Three layouts are tried in order. The step returns true even when none matches and WorkText
  // stays empty.
  record.WorkText = All(page, QStringLiteral("宝贝类型：</span><em>(.*?)</em>"));
  if (record.WorkText.isEmpty())
    record.WorkText = All(page, QStringLiteral(R"~((宝贝|商品)类型.*?>\s*(\W*?)\s*<)~"), QStringLiteral("$2"));
  if (record.WorkText.isEmpty())
    record.WorkText = All(page, QStringLiteral(R"~(class="tb-stuff-status">\s*(\W*?)\s*<)~"));
  return true;
}

bool GetQuantity_Tb(TDetailVar& record) {
  const QString& page = record.PageText;
  // Double-quoted JSON is tried first, then single-quoted, then the stock span's text with case
  // ignored.
  record.WorkText = All(page, QStringLiteral(R"~("quantity":(\d+))~"));
  if (record.WorkText.isEmpty()) record.WorkText = All(page, QStringLiteral(R"~('quantity':(\d+))~"));
  if (record.WorkText.isEmpty())
    record.WorkText = RegExtractNoCase(page, QStringLiteral("J_SpanStock.*?>(.+?)<"), k1);
  return true;
}

bool GetSellerNick_Tb(TDetailVar& record) {
  const QString& page = record.PageText;
  QString& nick = record.OwnerWorker.SellerNick;
  // Four layouts are tried in order. The last one looks for "n" only inside the "seller":{...}
  // object.
  nick = All(page, QStringLiteral(R"~(seller_nickname" value="(.*?)")~"));
  if (nick.isEmpty()) nick = All(page, QStringLiteral(R"~((seller)?[N,n]ick:"(.*?)")~"), QStringLiteral("$2"));
  // The nick after a 32-character token ends at the first quote, "<" or line break, not at the
  // end of the page.
  if (nick.isEmpty())
    nick = First(page, QStringLiteral(R"~(_([^_]{32})_([^"'<\r\n]*))~"), QStringLiteral("$2"));
  if (nick.isEmpty())
    nick = All(All(page, QStringLiteral(R"~("seller":{(.*?)})~")), QStringLiteral(R"~("n":"(.*?)")~"));
  // The result lives in SellerNick, so WorkText is cleared and no earlier text is left for the
  // next step.
  record.WorkText.clear();
  return true;
}

bool GetLocation_Tb(TDetailVar& record) {
  record.WorkText = All(record.PageText, QStringLiteral("所在地区.*?>(.*?)<"));
  return true;
}

bool GetBabyTitle_Tb(TDetailVar& record) {
  const QString& page = record.PageText;
  // Title layouts are tried from the bid form's hidden field onward. The result goes to
  // RowItemName, and an empty title still returns true.
  QString title = All(All(page, QStringLiteral(R"~(<form id="J_FrmBid".*?>(.*?)</form>)~")),
                      QStringLiteral(R"~(name="title" value="(.*?)")~"));
  if (title.isEmpty())
    title = First(All(page, QStringLiteral(R"~(id="J_itemViewed"(.*?)>)~")),
                  QStringLiteral(R"~("title":"(.*?)")~"));
  if (title.isEmpty()) {
    const QString head = First(page, QStringLiteral(R"~(class="tb-detail-hd">(.*?)</div>)~"));
    title = All(head, QStringLiteral("<h3.*?>(.*?)</h3>"));
    // A linked title keeps only the link text.
    if (title.contains(QLatin1String("</a>"))) title = All(title, QStringLiteral("<a.*?>(.*?)</a>"));
  }
  if (title.isEmpty())
    title = All(First(page, QStringLiteral(R"~(class="tb-main-title">(.*?)</h3>)~")),
                QStringLiteral(R"~(class="t-title">(.*?)</span>)~"));
  if (title.isEmpty()) title = First(page, QStringLiteral("J_HotelTitle.*?>(.*?)</h3>"));
  if (title.isEmpty()) title = First(page, QStringLiteral(R"~(<div class="hd">.*?<h1>(.*?)</h1>)~"));
  if (title.isEmpty()) title = First(page, QStringLiteral(R"~(data-title="(.*?)")~"));
  record.OwnerWorker.RowItemName = title;
  return true;
}

QString Subtitle_Tb(const QString& page) {
  // The subtitle paragraph is used first; otherwise the first paragraph in the detail header. A
  // found text has its entities decoded and is trimmed.
  QString text = All(page, QStringLiteral(R"~(<p class="tb-subtitle">(.*?)</p>)~"));
  if (text.isEmpty()) {
    const QString head = All(page, QStringLiteral(R"~(class="tb-detail-hd">(.*?)</div>)~"));
    if (!head.isEmpty()) text = All(head, QStringLiteral("<p>(.*?)</p>"));
  }
  return text.isEmpty() ? text : DecodeHtmlEntities(text).trimmed();
}

bool GetSubtitle_Tb(TDetailVar& record) {
  record.subtitle = Subtitle_Tb(record.PageText);
  return true;
}

QString PriceOfText_Tb(const QString& text) {
  // The "." is the decimal point; a range, with or without blanks around its hyphen, gives its
  // low number.
  return All(text, QStringLiteral(R"~((\d+(\.\d+)?)(\s*-\s*\d+(\.\d+)?)?)~"));
}

bool GetPrice_Tb(TDetailVar& record) {
  const SettingsState& s = record.Options();
  QString& price = record.WorkText;
  price.clear();
  // Every UDPrice from kNoPrice upward means no price is wanted: the step succeeds with WorkText
  // empty.
  if (s.USERDEFINE.UDPrice >= kNoPrice) return true;
  TMyThread& worker = record.OwnerWorker;
  const QString& page = record.PageText;
  // The pattern lists run against the lowered page, so any text they return is lower-case too.
  const QString lowered = LowerAscii(page);
  static const char* const kJoined[] = {
      R"~("defaultItemPrice":"(.+?)")~", R"~('defaultItemPrice':'(.+?)')~",
      R"~("J_StrPrice".*?class="tb-rmb-num">(.+?)<)~", R"~(name="current_price"\s*value="(.*?)")~"};
  static const char* const kFirst[] = {R"~("tb-price".*?>(.+?)<)~", R"~(id="J_StrPrice".*?>(.+?)<)~",
                                       R"~(class="J_basePrice">(.+?)<)~"};
  for (const char* pattern : kJoined) {
    if (!price.isEmpty()) break;
    price = AllLower(lowered, QString::fromLatin1(pattern));
  }
  for (const char* pattern : kFirst) {
    if (!price.isEmpty()) break;
    price = FirstLower(lowered, QString::fromLatin1(pattern));
  }
  if (price.isEmpty()) {
    // avgPrice is in cents. For example, "1999" sets ListPrice to 19.99, while "0" is ignored and
    // the later rules are tried.
    const QString cents = AllLower(lowered, QStringLiteral(R"~("avgPrice":(\d+),)~"));
    if (!cents.isEmpty() && cents != QLatin1String("0")) {
      record.ListPrice = Currency::FromTextDef(cents).DividedBy(100);
      price = record.ListPrice.ToText();
    }
  }
  // The last page rule reads the em after a "一口价" or "价格" label; the label has an ideographic
  // space between its characters.
  if (price.isEmpty())
    price = AllLower(lowered, QStringLiteral("(一口价|价\u3000格).*?<em>(.*?)</em>"), QStringLiteral("$2"));
  if (price.isEmpty()) {
    // Only when the page gives no price is the auction module's address fetched; a failed fetch
    // fails the whole step.
    const QString auction =
        All(page, QStringLiteral("(") + EscapeRegex(HostOf(HostRole::TaobaoAuction)) +
                      QStringLiteral("/module/get_auction_basic.htm.*?)\""));
    if (!auction.isEmpty()) {
      ReportState(worker, StateCode::DownloadingAuctionPrice);
      QString error;
      if (!HttpGetWideText(worker.Http(), WithHttp(auction), price, error)) {
        price.clear();
        worker.ErrorText = QStringLiteral("下载拍卖价格失败！原因：") + error;
        return false;
      }
      // The answer's quotes are escaped, hence the backslash before each quote. A missing
      // increment is stored as "0".
      const QString answer = LowerAscii(price);
      record.auction_increment = FirstLower(answer, QStringLiteral(R"~(J_AddPrice\\">(.*?)元)~"));
      if (record.auction_increment.isEmpty()) record.auction_increment = QStringLiteral("0");
      price = FirstLower(answer, QStringLiteral(R"~(J_InitPrice\\">(.*?)元)~"));
      ReportState(worker, StateCode::AuctionPriceDone);
    }
  }
  // For example, "12.50 - 15.00" becomes "12.50"; text without digits gives an empty price.
  price = PriceOfText_Tb(price);
  return true;
}

bool GetLimitPromPrice_Tb(TDetailVar& record) {
  const SettingsState& s = record.Options();
  // This runs only for UDPrice 2 or when the settings want a promotion price.
  if (s.USERDEFINE.UDPrice != 2 && !WantPromoPrice(s, false)) return true;
  const QString lowered = LowerAscii(record.PageText);
  const QString info = AllLower(lowered, QStringLiteral("valLimitPromInfo: {(.*?)}"));
  const QString discount = FirstLower(info, QStringLiteral(R"~(discount.*?(\d+))~"));
  // No discount in the promotion info means no sale price; the base price in WorkText stays as it
  // is.
  if (discount.isEmpty()) {
    record.WorkText2.clear();
    return true;
  }
  record.Price = Currency::FromTextDef(record.WorkText);
  // The discount is a per-mille rate; half a cent rounds up. A rate or a product beyond the
  // money range is a bad price: no sale price is taken from it.
  bool ok = false;
  const qint64 perMille = discount.toLongLong(&ok);
  // For example, a price of 100.00 has Raw 1000000; at discount 880 the product is 880000000, and
  // (880000000+50000)/100000 gives 8800 cents, which is 88.00.
  const __int128 scaled = __int128(record.Price.Raw()) * perMille;  // price x 10^4 x rate x 10^3
  const std::optional<Currency> listPrice = Currency::CheckedCents((scaled + 50000) / 100000);
  if (!ok || !listPrice) {
    record.WorkText2.clear();
    return true;
  }
  record.ListPrice = *listPrice;
  record.WorkText2 = record.ListPrice.ToText();
  return true;
}

// A zero lowest stands for none yet, so an empty map, or one whose values are all zero, gives an
// empty string.
QString LowestMapPrice(const THashMap& map) {
  Currency lowest;
  for (int i = 0; i < map.Count(); ++i) {
    const Currency value = Currency::FromTextDef(map.GetValue(i).trimmed());
    if (lowest.IsZero() || value < lowest) lowest = value;
  }
  return lowest.IsZero() ? QString() : lowest.ToText();
}

bool GetSkuMapPrice_Tb(TDetailVar& record) {
  if (SalePriceWanted(record, 3, false)) record.WorkText2 = LowestMapPrice(record.SaleMap);
  return true;
}

bool GetVipPrice_Tb(TDetailVar& record) {
  if (SalePriceWanted(record, 4, false))
    record.WorkText2 = RegExtractNoCase(record.PageText,
                                        QStringLiteral(R"~(valVipPrices:{"V1会员价": "(.*?)")~"), k1);
  return true;
}

bool GetShopVipPrice_Tb(TDetailVar& record) {
  if (!SalePriceWanted(record, 5, false)) return true;
  // The shop VIP address is read from the page with either case of V and U. A page without it
  // keeps the step a success with no sale price.
  QString address = First(record.PageText, QStringLiteral(R"~(shop[V,v]ip[U,u]rl:\s?"(.*?)")~"));
  if (address.isEmpty()) return true;
  TMyThread& worker = record.OwnerWorker;
  ReportState(worker, StateCode::DownloadingShopVipPrice);
  // The address comes from script text with escaped slashes, so every backslash is removed before
  // the fetch.
  address.remove(u'\\');
  QString error;
  if (!FetchText(worker, WithHttp(address), record.WorkText4, error)) {
    worker.ErrorText = QStringLiteral("下载店铺Vip价格失败！原因：") + error;
    return false;
  }
  record.WorkText2 = All(record.WorkText4, QStringLiteral(R"~("普通会员","price":"(.*?)")~"));
  ReportState(worker, StateCode::ShopVipPriceDone);
  return true;
}

bool GetSubtitlePrice_Tb(TDetailVar& record) {
  if (SalePriceWanted(record, 6, true))
    record.WorkText2 = All(Subtitle_Tb(record.PageText), QStringLiteral(R"~((\d+(.\d+)?)元)~"));
  return true;
}

// The worker argument is unused. The J_thumpic layout reads src attributes from its list, and mode
// 3 keeps only the selected li.
void GetMainImages_Tb(TMyThread&, const SettingsState& options, QStringList& list,
                      const QString& page) {
  const int mode = options.UPDATAINFO.DownLoadImageMode;
  if (page.contains(QLatin1String("id=\"J_thumpic\""))) {
    QString block = All(page, QStringLiteral("<ul.*?J_thumpic.*?>(.*?)</ul>"));
    if (block.isEmpty()) return;
    if (mode == 3) block = All(block, QStringLiteral(R"~(<li.*?class="sel".*?>(.*?)</li>)~"));
    SetListText(list, Lines(block, QStringLiteral(R"~(src="(.*?)")~")));
    TrimImageListByType(list, mode);
    return;
  }
  QString block = All(page, QStringLiteral(R"~(id="J_UlThumb".*?>(.*?)</ul>)~"));
  if (block.isEmpty()) block = All(page, QStringLiteral(R"~(id="J_ThumbNav".*?>(.*?)</ul>)~"));
  // The large booth image is looked up only when a branch needs it.
  auto booth = [&page] { return All(page, QStringLiteral(R"~(id="J_ImgBooth".*?src="(.*?)")~")); };
  QString text;
  // In the lazy-load layout, the booth image comes first, then the thumbnails' lazy-load
  // addresses. The other layouts fall back to the booth image only when no thumbnail address is
  // found.
  if (block.contains(QLatin1String("data-ks-lazyload"))) {
    text = booth() + kCrlf + Lines(block, QStringLiteral(R"~(data-ks-lazyload="(.*?)")~"));
  } else if (RegMatchesNoCase(block, kBackground)) {
    text = Lines(block, kBackgroundUrl, QStringLiteral("$2"));
    if (text.isEmpty()) text = booth();
  } else {
    text = Lines(block, QStringLiteral(R"~(src="(.*?)")~"));
    if (text.isEmpty()) text = booth();
  }
  SetListText(list, text);
  TrimImageListByType(list, mode);
}

void SaleImages_Tb(QStringList& list, const QString& page, QString& entries, int packageKind) {
  QString block;
  // The colour block is found by a data-property naming 颜色 within ten characters, or by the
  // tb-cleafix list under a 颜色 heading; the key-item block is the last resort.
  if (page.contains(QLatin1String("data-property")))
    block = All(page, QStringLiteral(R"~(data-property=".{0,10}?颜色(.*?)</ul>)~"));
  else if (page.contains(QLatin1String("class=\"tb-cleafix\"")))
    block = All(page, QStringLiteral(R"~(<dt>颜色.*?class="tb-cleafix"(.*?)</ul>)~"));
  if (block.isEmpty()) block = All(page, QStringLiteral(R"~(key-item\s*img(.*?)</ul>)~"));
  if (RegMatchesNoCase(block, kBackground))
    SetListText(list, Lines(block, kBackgroundUrl, QStringLiteral("$2")));
  else if (block.contains(QLatin1String("src=\"")))
    SetListText(list, Lines(block, QStringLiteral(R"~(src="(.*?)")~")));
  else
    list.clear();
  // Entries are built from each li of the block, whichever layout gave it.
  entries = SaleImagesFromPage(block, QStringLiteral("<li(.*?)</li>"), k1, packageKind);
}

void GetSaleImages_Tb(QStringList& list, const QString& page, QString& entries) {
  // The package kind of the item under way, as every other step of the item reads it.
  SaleImages_Tb(list, page, entries, WorkerOptions()->OtherINFO.SaveDataType);
}

QString DescUrl_Tb(const QString& page) {
  QStringList hosts;
  for (const QString& host : HostOf(HostRole::TaobaoDescHosts).split(u',', Qt::SkipEmptyParts)) {
    // "dsc.host" also stands for its numbered forms "dsc1.host", "dsc2.host"...
    const QString h = host.trimmed();
    const qsizetype dot = h.indexOf(u'.');
    // For example, "desc.x.com" becomes the regex desc\d*\.x\.com and so also matches
    // "desc2.x.com". A host without a dot is escaped as it is.
    hosts << (dot < 0 ? EscapeRegex(h)
                      : EscapeRegex(h.left(dot)) + QStringLiteral("\\d*") + EscapeRegex(h.mid(dot)));
  }
  QString url;
  if (!hosts.isEmpty())
    url = First(page, QStringLiteral("((http:)?//(") + hosts.join(u'|') + QStringLiteral(")[^',\"]*)"));
  if (url.isEmpty()) url = All(page, QStringLiteral(R"~("apiItemDesc":"(.*?)")~"));
  if (url.isEmpty()) url = All(page, QStringLiteral(R"~(apiItemDesc:"(.*?)")~"));
  if (url.isEmpty()) url = All(page, QStringLiteral(R"~("descPath":"(.*?)")~"));
  // Backslashes from JSON-escaped slashes are removed before a protocol-relative address gets
  // "http:".
  url.remove(u'\\');
  if (url.startsWith(QLatin1String("//"))) url = QStringLiteral("http:") + url;
  return url;
}

void ShopCustomContent_Tb(const QString& answer, QString& top, QString& bottom) {
  // Each value ends at a quote that is followed by ,\" or }, and the placeholder label is removed
  // from both.
  top = All(answer, QStringLiteral(R"~("topRight":"(.*?)"(,"|\}))~"));
  bottom = All(answer, QStringLiteral(R"~("bottomRight":"(.*?)"(,"|\}))~"));
  top.remove(QStringLiteral("自定义内容区"));
  bottom.remove(QStringLiteral("自定义内容区"));
}

bool GetItemDesc_Tb(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  {
    // The run's verified description address is reused only when its key is this item's id; both
    // fields are read under WorkerLock.
    DownloadState& run = worker.Run();
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    if (!run.VerifiedDescKey.isEmpty() && run.VerifiedDescKey == worker.ItemId)
      record.DescUrl = run.VerifiedDesc;
  }
  if (record.DescUrl.isEmpty()) record.DescUrl = DescUrl_Tb(record.PageText);
  QString error;
  // With no description address, the inline description block is used, or a loading placeholder
  // when there is none.
  if (record.DescUrl.isEmpty()) {
    record.WorkText = All(record.PageText, QStringLiteral(R"~(J_DivItemDesc">(.*?)</div>)~"));
    if (record.WorkText.isEmpty()) record.WorkText = QStringLiteral("读取中...");
  } else if (!FetchText(worker, record.DescUrl, record.WorkText, error)) {
    DescFailure(record, QStringLiteral("描述失败: "), error, false);
    return false;
  }
  // Custom areas are fetched only when DescDefineModule is on. Their address replaces DescUrl, so
  // after success DescUrl holds the area address.
  if (!record.Options().DescOption.DescDefineModule) return true;
  record.DescUrl = All(record.PageText,
                       QStringLiteral("(((https?:)?//)?") + EscapeRegex(HostOf(HostRole::TaobaoCustomAreaHost)) +
                           QStringLiteral(".*?)('|\")"));
  if (record.DescUrl.isEmpty()) return true;
  record.DescUrl = WithHttp(record.DescUrl);
  ReportState(worker, StateCode::DownloadingCustomAreas);
  if (!FetchText(worker, record.DescUrl, record.WorkText2, error)) {
    DescFailure(record, QStringLiteral("描述自定义内容区失败: "), error, true);
    return false;
  }
  // The top and bottom areas go to WorkText3 and WorkText4; the raw answer in WorkText2 is cleared
  // once they are split out.
  ShopCustomContent_Tb(record.WorkText2, record.WorkText3, record.WorkText4);
  record.WorkText2.clear();
  UnescapeDescText(record.WorkText3, false);
  UnescapeDescText(record.WorkText4, false);
  ReportState(worker, StateCode::CustomAreasDone);
  return true;
}

void UnwrapDesc_Tb(TDetailVar& record) {
  // Both anchors must match: the leading "var desc='" is removed, and so is the closing "';" with
  // an optional CR and LF.
  record.WorkText = Regex(QStringLiteral("^var desc='")).Replace(record.WorkText, QString(), false);
  record.WorkText = Regex(QStringLiteral("';(\\r)?(\\n)?$")).Replace(record.WorkText, QString(), false);
}

void AddCustomAreas_Tb(TDetailVar& record) {
  // The description ends up between the top and bottom areas, and all three work texts are cleared
  // so none carries over.
  record.WorkText = record.WorkText3 + record.WorkText + record.WorkText4;
  record.WorkText2.clear();
  record.WorkText3.clear();
  record.WorkText4.clear();
}

}  // namespace velmora
