// The Taobao/Tmall address rules as ordered tables: each rule is a pattern built from the
// configured hosts at the call (hosts.ini may change between runs) and the first rule that
// matches decides. Host texts go into the patterns as they are, so their dots match any
// character, as the rules were always written.
#include "sites/taobao/taobao_address.h"

#include "runtime/record/edits.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "foundation/settings/hosts.h"
#include "foundation/site.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"
#include "sites/list_kind.h"

#include <mutex>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// Each host text is lowered, ASCII letters only, as it is read, so every pattern holds lower-case
// hosts.
QString H(HostRole role) { return LowerAscii(HostOf(role)); }

// A domain role (kept without its ending) with either ending, or the main one only.
QString Either(HostRole role) {
  // With d the domain role, main ending m and second ending h, the result is "(dm|dh)". For
  // example, d "x", m ".a" and h ".b" give "(x.a|x.b)".
  const QString d = H(role);
  return QStringLiteral("(") + d + H(HostRole::TaobaoMainEnding) + u'|' + d +
         H(HostRole::TaobaoHkEnding) + u')';
}
QString Main(HostRole role) { return H(role) + H(HostRole::TaobaoMainEnding); }

// The address begins with the scheme and the host.
QString Exactly(const QString& host) { return QStringLiteral("^https?://") + host; }
// Where a host ends when nothing need follow it.
const QString kHostEnd = QStringLiteral("([/?#:]|$)");
// The host or one under it: what stands before it ends at a dot, so a host that only ends like
// it ("nottaobao.com") is another site's.
QString Under(const QString& host, const QString& scheme = QStringLiteral("https?")) {
  // The optional group takes any subdomain ending in a dot. Nothing closes the host here, so each
  // rule adds a path or kHostEnd after it. scheme lets IsTmallItemUrl ask for plain http only.
  return u'^' + scheme + QStringLiteral("://([^/]*\\.)?(") + host + u')';
}

// A comma-separated role as alternatives.
QString AnyOf(HostRole role) {
  // Empty pieces are dropped, so "a,,b" becomes "(a|b)".
  const QStringList hosts = H(role).split(u',', Qt::SkipEmptyParts);
  return QStringLiteral("(") + hosts.join(u'|') + u')';
}

// A host with the optional levels after its first word ("item(.daily)?(.lp)?.domain").
QString WithLevels(HostRole role, bool landing) {
  const QString host = H(role);
  // A host with no dot gets no levels and comes back as it is.
  const qsizetype dot = host.indexOf(u'.');
  if (dot < 0) return host;
  // The levels go right after the first word. With host "item.x.y", test level "t" and landing
  // level "l", a landing host gives "item(.t)?(.l)?.x.y". The dot before each level is left
  // unescaped, like the rest.
  QString levels = QStringLiteral("(.") + H(HostRole::TaobaoTestLevel) + QStringLiteral(")?");
  if (landing) levels += QStringLiteral("(.") + H(HostRole::TaobaoLandingLevel) + QStringLiteral(")?");
  return host.left(dot) + levels + host.mid(dot);
}

QString Overseas(bool eitherMarketplace) {
  // With one marketplace, the overseas host sits under the Taobao domain. With either marketplace
  // it may be Taobao or Tmall. Both cases use the main ending only, never the second one.
  const QString word = H(HostRole::TaobaoOverseasWord) + u'.';
  if (!eitherMarketplace) return word + Main(HostRole::TaobaoDomain);
  return word + QStringLiteral("(") + H(HostRole::TaobaoDomain) + u'|' + H(HostRole::TmallDomain) +
         u')' + H(HostRole::TaobaoMainEnding);
}

bool Matches(const QString& url, const QString& pattern) { return RegMatchesNoCase(url, pattern); }
// A word found anywhere in the address counts, whether in the host or in the path or query.
bool Contains(const QString& url, const QString& word) { return PosNoCase(word, url) > 0; }

// The item-page rules, in their order.
std::vector<QString> ItemRules() {
  // The list is rebuilt from the current hosts at every call. Any one match makes an item page, so
  // the order does not change the answer.
  return {
      Under(WithLevels(HostRole::TaobaoItem, true) + u'|' + WithLevels(HostRole::TaobaoPackageHost, true)) +
          QStringLiteral("/.+"),
      Under(Main(HostRole::TaobaoDomain)) + QStringLiteral("/item.htm\\?.+"),
      Under(Either(HostRole::TmallItemHost)) + QStringLiteral("/.+"),
      Under(Either(HostRole::TmallDetailHost)) + QStringLiteral("/.+"),
      Under(Either(HostRole::PharmacyDetailHost)) + QStringLiteral("/.+"),
      Exactly(Overseas(true)) + QStringLiteral("/item/\\d+.htm"),
      Exactly(QStringLiteral("(") + H(HostRole::TaobaoGroupBuyDetailPrefix) + QStringLiteral(")?") +
              H(HostRole::TaobaoGroupBuyHost)) +
          QStringLiteral("/(tg/)?home.htm(l)?\\?.+"),
      Exactly(H(HostRole::TaobaoPhoneContractHost)) + QStringLiteral("/detail.htm(l)?\\?.+"),
      Exactly(H(HostRole::TmallProductUnitHost)) + QStringLiteral("/.+"),
      Exactly(H(HostRole::TaobaoTradeHost)) +
          QStringLiteral("/trade/detail/(trade_snap|tradeSnap).htm.+"),
      Exactly(H(HostRole::TaobaoTradeArchiveHost)) +
          QStringLiteral("/trade/detail/(trade_snap|tradeSnap).htm.+"),
      Exactly(Either(HostRole::TmallElectronicsHost)) + QStringLiteral("/spu-\\d+.+"),
      Exactly(Either(HostRole::TmallSupermarketHost)) + QStringLiteral("/detail/view_detail.htm\\?.+"),
      Exactly(H(HostRole::TaobaoAdClickHost)) + QStringLiteral("/cc_im\\?.+"),
      Exactly(H(HostRole::TaobaoShortClickHost)) + QStringLiteral("/t(_8)?\\?.+"),
      Exactly(H(HostRole::TaobaoHotSaleHost)) + QStringLiteral("/eauction.+"),
      Exactly(H(HostRole::TaobaoAuctionDetailHost)) + QStringLiteral("/iauction.+"),
      Exactly(H(HostRole::TaobaoForwardingHost)) + QStringLiteral("/.+"),
      Exactly(H(HostRole::TaobaoSecondHandHost)) + QStringLiteral("/item.htm.+"),
  };
}

// Rule 6: a search host; which search it is comes from words in the address.
std::uint8_t SearchKind(const QString& url) {
  // This word is tested first, so such an address on a search host is unrecognised even if it also
  // names the affiliate host.
  if (Contains(url, QStringLiteral("product/list.html"))) return kKindUnrecognised;
  if (Contains(url, H(HostRole::TaobaoAffiliateSearchHost))) return kTbKindAffiliateSearch;
  // A legacy search host with "market" anywhere in the address is the legacy market search;
  // without it, the legacy search.
  if (Contains(url, H(HostRole::TaobaoLegacySearchHost)))
    return Contains(url, QStringLiteral("market")) ? kTbKindLegacyMarketSearch : kTbKindLegacySearch;
  // Any other address on the search hosts is the plain search.
  return kTbKindSearch;
}

// Rule 16: the category list host; the form of the list comes from the address.
std::uint8_t CategoryListKind(const QString& url, const QString& host) {
  // The tests run in order and the first hit wins: an address with both "lstyle=imgw" and
  // "fmarket=1" is a picture list.
  if (Contains(url, QStringLiteral("lstyle=imgw")) ||
      Contains(url, H(HostRole::TaobaoWeddingHost) + QStringLiteral("/go/chn")))
    return kTbKindPictureList;
  if (Contains(url, QStringLiteral("lstyle=sport"))) return kTbKindSportList;
  if (Contains(url, QStringLiteral("fmarket=1"))) return kTbKindShopRecommend;
  // host is the rule's listHost, already anchored at the scheme. The searchAuction path is tested
  // before the broader rule, because "/market/5/searchAuction.htm" would also match "/market/.*".
  if (Matches(url, host + QStringLiteral("/market/\\d+/searchAuction.htm.*"))) return kTbKindMarketAuction;
  if (Matches(url, host + QStringLiteral("/(group|itemlist|market)/.*"))) return kTbKindJsonCategoryList;
  // Everything else on the list host is the plain category list.
  return kTbKindCategoryList;
}

// The first rule whose pattern matches decides. When refine is set it replaces the fixed kind with
// its own answer, and host is handed to it.
struct KindRule {
  using Refine = std::uint8_t (*)(const QString& url, const QString& host);
  // refine and host have defaults, so most rows give only a pattern and a kind.
  KindRule(QString p, std::uint8_t k, Refine r = nullptr, QString h = {})
      : pattern(std::move(p)), kind(k), refine(r), host(std::move(h)) {}
  QString pattern;
  std::uint8_t kind;
  Refine refine;
  QString host;  // what refine looks for after the scheme
};

// The kind rules after the item-page rule, in their order.
std::vector<KindRule> KindRules() {
  // The list host is built once and used twice: as the start of its rule's pattern and as the host
  // handed to CategoryListKind.
  const QString listHost = Exactly(WithLevels(HostRole::TaobaoListHost, false));
  // Order decides. The category and search paths of a shop domain come before the bare shop rules
  // at the end, which take the same hosts only once nothing else has matched. The search rule's
  // fixed kind is never returned, since its refine answers instead.
  return {
      {Under(Either(HostRole::TaobaoDomain)) + QStringLiteral("/category(-\\d+)*"), kTbKindShopCategory},
      {Under(Either(HostRole::TmallDomain)) + QStringLiteral("/category(-\\d+)*"), kTbKindTmallShopCategory},
      {Under(Either(HostRole::TaobaoDomain)) + QStringLiteral("/search.htm.+"), kTbKindShopSearch},
      {Under(Either(HostRole::TmallDomain)) + QStringLiteral("/search.htm.+"), kTbKindTmallShopSearch},
      {Exactly(AnyOf(HostRole::TaobaoSearchHosts)) + QStringLiteral("/.+"), kTbKindSearch,
       [](const QString& url, const QString&) { return SearchKind(url); }},
      {Exactly(Overseas(false)) + QStringLiteral("/search/search.htm.+"), kTbKindOverseasSearch},
      {Exactly(H(HostRole::TaobaoHotSaleHost)) + QStringLiteral("/search.+"), kTbKindHotSale},
      {Exactly(Either(HostRole::TmallListHost)) + QStringLiteral(".+|") +
           Exactly(Either(HostRole::TaobaoMallListHost)) + QStringLiteral(".+"),
       kTbKindTmallSearch},
      {Exactly(Either(HostRole::TmallSupermarketHost)) +
           QStringLiteral("(/)+list(/)+search_product.htm.+"),
       kTbKindTmallSupermarket},
      {Exactly(Either(HostRole::TmallElectronicsHost)) + QStringLiteral("/l/.+"), kTbKindElectronicsList},
      {Exactly(Either(HostRole::TmallElectronicsHost)) + QStringLiteral("(/s/.+|/spu_search.htm.+)"),
       kTbKindElectronicsSearch},
      {Exactly(H(HostRole::TaobaoLandingListHost)) + QStringLiteral("/search.htm\\?.+"), kTbKindLandingSearch},
      {Exactly(H(HostRole::TaobaoElectronicsDetailHost)) + QStringLiteral("/detail.htm.+"), kTbKindDigitalMarket},
      {Exactly(H(HostRole::TaobaoMobileDetailHost)) + QStringLiteral("/detail.htm.+"), kTbKindDigitalMarket},
      {listHost + QStringLiteral("/.*"), kTbKindCategoryList, CategoryListKind, listHost},
      {Exactly(H(HostRole::TaobaoWeddingHost)) + QStringLiteral("/go/chn.+"), kTbKindWedding},
      {Exactly(AnyOf(HostRole::TaobaoPetHosts)) + QStringLiteral("/detail.htm.+"), kTbKindPetMarket},
      {Exactly(H(HostRole::TaobaoBrandHost)) + QStringLiteral("/brand_detail.htm.+"), kTbKindOverseasBrand},
      {Exactly(H(HostRole::TaobaoReviewHost)) + QStringLiteral("/detail.htm.+"), kTbKindReviewList},
      {Exactly(H(HostRole::TaobaoHomeHost)) + QStringLiteral("/market/fashion/nvzhuangtuijian-v2.php.*"),
       kTbKindFashionMarket},
      {Exactly(H(HostRole::TaobaoUnderwearHost)) + QStringLiteral("/market/neiyi/shuiyi.php.*"), kTbKindSleepwearMarket},
      {Exactly(H(HostRole::TaobaoLoveHost)) + QStringLiteral("/guang/tag_\\d+.htm.*"), kTbKindLoveTag},
      {Exactly(H(HostRole::TaobaoPhoneContractHost)) +
           QStringLiteral("/(phoneItemList|phone_item_list).html*"),
       kTbKindPhoneContract},
      {Exactly(H(HostRole::TaobaoBargainHost)) + QStringLiteral("/(tejia_list|tomorrow_item_list).htm.*"),
       kTbKindBargain},
      {Exactly(H(HostRole::TaobaoHomeHost)) + QStringLiteral("(/go)?/market.+"), kKindTaobaoMarket},
      {Exactly(H(HostRole::TaobaoProductUnitHost)) + QStringLiteral("/spu.+"), kKindTaobaoMarket},
      {Under(Either(HostRole::TmallDomain) + u'|' + Either(HostRole::PharmacyDomain)) + kHostEnd,
       kTbKindTmallShop},
      {Under(Main(HostRole::TaobaoDomain)) + kHostEnd + u'|' + Exactly(H(HostRole::TaobaoStoreHost)) +
           QStringLiteral("/shop/view_shop.+"),
       kTbKindShop},
  };
}

// Several kinds share one name. A kind not listed takes the default name given in KindName_Tb.
constexpr KindNameRow kKindNames[] = {
    {kTbKindShopCategory, u"普通店铺分类地址"},
    {kTbKindTmallShopCategory, u"天猫店铺分类地址"},
    {kTbKindShopSearch, u"普通店铺搜索地址"},
    {kTbKindTmallShopSearch, u"天猫店铺搜索地址"},
    {kTbKindTmallShop, u"天猫店铺地址"},
    {kTbKindLegacySearch, u"淘宝搜索结果"},
    {kTbKindSearch, u"淘宝搜索结果"},
    {kTbKindOverseasSearch, u"淘宝全球版搜索结果"},
    {kTbKindCategoryList, u"淘宝分类列表"},
    {kTbKindJsonCategoryList, u"淘宝分类列表"},
    {kTbKindMarketAuction, u"淘宝分类列表"},
    {kTbKindFashionMarket, u"淘宝分类列表"},
    {kTbKindSleepwearMarket, u"淘宝分类列表"},
    {kTbKindLoveTag, u"淘宝分类列表"},
    {kTbKindReviewList, u"淘宝分类列表"},
    {kTbKindPetMarket, u"淘宝分类列表(猫狗市场)"},
    {kTbKindOverseasBrand, u"淘宝分类列表(全球购在售宝贝)"},
    {kTbKindDigitalMarket, u"淘宝数码市场分类搜索结果"},
    {kTbKindPictureList, u"淘宝分类列表(评论模式)"},
    {kTbKindWedding, u"淘宝分类列表(评论模式)"},
    {kTbKindSportList, u"淘宝分类列表(评论模式)"},
    {kTbKindShopRecommend, u"淘宝分类列表(店铺推荐模式)"},
    {kTbKindPhoneContract, u"淘宝网厅市场分类搜索结果"},
    {kTbKindTmallSearch, u"天猫分类搜索"},
    {kTbKindTmallSupermarket, u"天猫超市分类搜索"},
    {kTbKindElectronicsList, u"淘宝3C电器城分类列表"},
    {kTbKindElectronicsSearch, u"淘宝3C电器城搜索结果"},
    {kTbKindLandingSearch, u"淘宝无名良品商城分类搜索结果"},
    {kTbKindAffiliateSearch, u"淘宝客推广链接搜索结果"},
    {kTbKindLegacyMarketSearch, u"淘宝搜索结果"},
    {kTbKindHotSale, u"淘宝热卖分类搜索结果"},
    {kTbKindBargain, u"淘宝天天特价分类结果"},
};

// kRestricted is the text looked for on a page; kRestrictedMessage is what CheckAccessLimitedText
// puts into error when it is found.
const QString kRestricted = QStringLiteral("您的访问受到限制");
const QString kRestrictedMessage =
    QStringLiteral("访问的页面不存在，可能淘宝限制了IP访问量，请更换IP继续下载或者隔一段时间再试！");

bool IsHex(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Every "%" must be followed by two hexadecimal digits.
bool ValidEscapes(const QString& s) {
  // "%4" fails, because with i at 0, i + 2 is 2, which is not below the size 2. "%41" passes, and
  // i then skips the two digits. A string without any "%" passes.
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) != u'%') continue;
    if (i + 2 >= s.size() || !IsHex(s.at(i + 1)) || !IsHex(s.at(i + 2))) return false;
    i += 2;
  }
  return true;
}

}  // namespace

bool IsItemUrl_Tb(const QString& url) {
  // Non-web addresses are turned down before any rule is built.
  if (!IsWebAddress(url)) return false;
  for (const QString& rule : ItemRules())
    if (Matches(url, rule)) return true;
  return false;
}

std::uint8_t UrlKind_Tb(const QString& url) {
  if (!IsWebAddress(url)) return kKindUnrecognised;
  // The item test comes first, so an item address gets kKindItemPage even where a list rule would
  // also match it.
  if (IsItemUrl_Tb(url)) return kKindItemPage;
  for (const KindRule& rule : KindRules()) {
    if (!Matches(url, rule.pattern)) continue;
    // The first matching rule returns and later rules are never tried. A refine gets the address
    // and the rule's host.
    return rule.refine ? rule.refine(url, rule.host) : rule.kind;
  }
  return kKindUnrecognised;
}

// A kind missing from the table gets the default name passed as the third argument.
QString KindName_Tb(int kind) { return ListKindNameIn(kKindNames, kind, u"普通店铺地址"); }

// This names the global ListKind as it stands at the call.
void PageKindName_Tb(QString& name) { name = KindName_Tb(ListKind); }

QString TmallItemUrl(const QString& url) {
  // The marker joins with "&" when a query is present, else it starts one: "…/x?id=1" gives
  // "…/x?id=1&tbpm=3", and "…/x" gives "…/x?tbpm=3". An address that already has it gets it again.
  return url + (url.contains(u'?') ? QStringLiteral("&tbpm=3") : QStringLiteral("?tbpm=3"));
}

// Plain HTTP only: the item download has made every address plain HTTP before it asks.
bool IsTmallItemUrl(const QString& url) {
  const QString tail = QStringLiteral("/.+");
  const QString http = QStringLiteral("http");
  // Because the scheme here is "http", an https address does not count as a Tmall item address for
  // this test.
  return Matches(url, Under(Either(HostRole::TmallItemHost), http) + tail) ||
         Matches(url, Under(Either(HostRole::TmallDetailHost), http) + tail);
}

QString TmallItemUrlForSite(const QString& url) {
  // Addresses of other sites, and non-Tmall ones, come back unchanged.
  if (SiteCode() != SiteTaobao || !IsTmallItemUrl(url)) return url;
  return TmallItemUrl(url);
}

bool IsOwnImageHost_Tb(const QString& url, bool ownHost) {
  bool found = false;
  // Once found is true, || skips the remaining Contains calls. An empty role finds nothing, so
  // every image counts as foreign.
  for (const QString& word : H(HostRole::TaobaoImageHostWords).split(u',', Qt::SkipEmptyParts))
    found = found || Contains(url, word);
  // ownHost true asks whether the image is on an own host; false asks whether it is foreign.
  return ownHost ? found : !found;
}

bool CheckAccessLimitedText(const QString& page, QString& error) {
  // true means the page is not restricted, and error is left as it was.
  if (!page.contains(kRestricted)) return true;
  error = kRestrictedMessage;
  return false;
}

bool CheckAccessLimited(TMyThread& worker, const QString& page, QString& error) {
  if (!page.contains(kRestricted)) return true;
  // Unlike the text form, this does not write kRestrictedMessage; error goes to ReportIpLimit
  // together with the worker's run.
  ReportIpLimit(worker.Run(), error);
  return false;
}

QString UrlPath(const QString& url) {
  const QString paths =
      RegExtract(url, QStringLiteral(".(com|cn)(/.*?)(&|\\?|$)"), QStringLiteral("$2"));
  // Doubled slashes are collapsed until none is left: "/x//y" gives "/x/y", and "///" gives "/".
  return ReplaceUntilGone(paths, QStringLiteral("//"), QStringLiteral("/"));
}

bool UrlFromReturnParam(const QString& url, bool refererForm, QString& result, QString& error) {
  // The parameter runs to the end of the address, so any parameters after it become part of its
  // value.
  const QString param = RegExtract(
      url, refererForm ? QStringLiteral("http_referer=(.*?)$") : QStringLiteral("smReturn=(.*?)$"),
      QStringLiteral("$1"));
  // result is cleared first, so a failure also leaves it empty. A missing parameter counts as
  // success with an empty result.
  result.clear();
  if (param.isEmpty()) return true;
  // Escapes are checked before decoding, so "%zz" fails with the hex-digit error instead of
  // reaching UrlDecode.
  if (!ValidEscapes(param)) {
    error = QStringLiteral("Invalid hex digit in URL");
    return false;
  }
  // The decoded address is cut down to its path with UrlPath.
  result = UrlPath(UrlDecode(param));
  return true;
}

void ShopUrlToCategoryUrl(DownloadState& run) {
  // WorkerLock is held over both replacements, so no other holder of the lock sees the template
  // between them.
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  // The shop-search form and the view-shop form both become the tycategory page, and both
  // replacements run whichever form is present.
  run.PageUrlTemplate = FastReplace(run.PageUrlTemplate, QStringLiteral("/search.htm"),
                                    QStringLiteral("/tycategory.htm"), false);
  run.PageUrlTemplate = FastReplace(run.PageUrlTemplate, QStringLiteral("/shop/view_shop.htm"),
                                    QStringLiteral("/tycategory.htm"), false);
}

}  // namespace velmora
