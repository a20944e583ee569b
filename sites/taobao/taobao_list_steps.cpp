// Taobao/Tmall list steps. The first-page thread reads the first page, follows a shop address
// to its list and writes the page-N template before the page threads start; the page threads
// then only read further pages.
#include "sites/taobao/taobao_list_steps.h"

#include "sites/list_kind.h"
#include "sites/taobao/taobao_address.h"
#include "sites/taobao/taobao_list_page.h"
#include "sites/taobao/taobao_login.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "runtime/record/url_edits.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/core/site_code.h"
#include "foundation/desc_rules.h"
#include "foundation/settings/hosts.h"
#include "foundation/site.h"
#include "foundation/text/html.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <mutex>

namespace velmora {

namespace {

// Separator of the line lists that RegExtractLines returns; they are split on it, and error texts
// use it to start a new line.
const QString kCrlf = QStringLiteral("\r\n");

// Returns the single match of pattern in source, rendered by templ; by default that is the first
// group.
QString Re(const QString& source, const QString& pattern, const QString& templ = QStringLiteral("$1")) {
  return RegExtract(source, pattern, templ);
}
QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement) {
  return Regex(pattern).Replace(text, replacement, true);
}
bool Matches(const QString& text, const QString& pattern) { return Regex(pattern).Matches(text); }
// Presence tests on page text ignore ASCII case.
bool Has(const QString& text, QStringView marker) { return PosNoCase(marker.toString(), text) > 0; }

// Builds a plain http address from the host that the settings give for role.
QString Http(HostRole role) { return QStringLiteral("http://") + HostOf(role); }
// Host of role followed by the main domain ending, without a scheme.
QString Main(HostRole role) { return HostOf(role) + HostOf(HostRole::TaobaoMainEnding); }

// Treats shop kinds as one range, so the kind constants from kTbKindShopCategory to
// kTbKindTmallShop must stay next to each other.
bool IsShopKind(int kind) { return kind >= kTbKindShopCategory && kind <= kTbKindTmallShop; }
// The kinds whose answer sets cookies the next request must not send back.
bool DropsCookie(int kind) {
  switch (kind) {
    case kTbKindShop: case kTbKindJsonCategoryList: case kTbKindTmallSearch:
    case kTbKindTmallSupermarket: case kTbKindElectronicsList: case kTbKindElectronicsSearch:
      return true;
    default:
      return false;
  }
}
// Any one of the four markers counts as a page that shows items. Shop pages without them get
// redirected, and further shop pages without them fail.
bool ShowsItemList(const QString& page) {
  return Has(page, u"shop-list entry-content") ||
         Has(page, u"\"page-info\"") ||
         Has(page, u"\"ui-page-s-len\"") ||
         Has(page, u"\"search-result\"");
}

// A page containing this text fails the check even when the fetch itself succeeded, and its error
// reason then says that the page does not exist.
const QString kNotFound = QStringLiteral("您访问的页面不存在");

// Cuts everything from the first "#" to the end; for example "a?x=1#p" becomes "a?x=1".
void DropFragment(QString& url) { url = ReplaceAll(url, QStringLiteral("#.*"), QString()); }

void FixListAddress(QString& url) {
  url = CompleteScheme(url);
  // A first page's "#!" carries the query a script would have read: it takes the query's place.
  if (url.contains(QLatin1String("#!"))) url = ReplaceAll(url, QStringLiteral(R"~(\?.*?#!)~"), QStringLiteral("?"));
  DropFragment(url);
  switch (int(ListKind)) {
    // The charset pair is added only when there is none yet and q is empty or decodes as UTF-8.
    // "json=on" is added once.
    case kTbKindJsonCategoryList: {
      const QString q = Re(url, QStringLiteral("(&|/?)q=(.*?)($|&)"), QStringLiteral("$2"));
      const QString sep = url.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?");
      if (!url.contains(QLatin1String("_input_charset")) && (q.isEmpty() || UrlDecodesAsUtf8(q)))
        url += sep + QStringLiteral("_input_charset=utf-8");
      if (!url.contains(QLatin1String("json=on")))
        url += (url.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?")) + QStringLiteral("json=on");
      break;
    }
    case kTbKindOverseasSearch:
      // Asks for the JSON answer of the same search in place of its HTML page.
      url.replace(QLatin1String("search/search.htm"), QLatin1String("search/json.htm"));
      break;
    case kTbKindFashionMarket:
    case kTbKindSleepwearMarket: {
      const qsizetype query = url.indexOf(u'?');
      url = Http(HostRole::TaobaoPictureSearchHost) +
            (ListKind == kTbKindFashionMarket ? QStringLiteral("/getProducts.html") : QStringLiteral("/pajamasChannel.html")) +
            (query >= 0 ? url.mid(query) : QString());
      break;
    }
    case kTbKindSearch:
      NormalizeQueryParam_Tb(url);
      break;
    default: break;
  }
}

// After a fetch: the checks in order; true when the page is good.
bool CheckedPage(TMyThread& worker, QString& page, bool ok, const QString& httpError, bool firstPage,
                 bool nextPage) {
  // The kind is read once, so cookie dropping follows the kind the fetch was made for, even if the
  // first page switches ListKind below.
  const int kind = ListKind;
  // Good path: the fetch succeeded, the page is not empty and it lacks the not-found text. The
  // checks run in order and the first one that trips ends it.
  if (ok && !page.isEmpty() && !page.contains(kNotFound)) {
    bool good = true;
    // A login redirect is tested before anything else and makes the page count as failed.
    if (CheckLoginRedirect_Tb(worker, page, firstPage)) {
      good = false;
    } else {
      if (DropsCookie(kind)) worker.Http().SetCookie({});
      // Further overseas-brand pages are entity-decoded before the access check sees them.
      if (nextPage && kind == kTbKindOverseasBrand) page = DecodeHtmlEntities(page);
      QString error;
      // Further pages use the worker-aware access check; the first page uses the text-only one.
      // Either way a refusal leaves its message in ErrorText.
      const bool open = nextPage ? CheckAccessLimited(worker, page, error) : CheckAccessLimitedText(page, error);
      if (!open) {
        worker.ErrorText = error;
        good = false;
      } else if (CheckSecurityQuery_Tb(worker, page, firstPage)) {
        good = false;
      } else if (firstPage && ListKind == kTbKindJsonCategoryList && Has(page, u"<html>")) {
        // Only the first page decides the list's layout; the page workers share the kind, so a
        // stray HTML page of one of them must not switch the others.
        ListKind = kTbKindCategoryList;
      }
    }
    // LastRedirect follows CurrentUrl on every outcome, good or not.
    worker.LastRedirect = worker.CurrentUrl;
    // A page that fails its checks is returned empty, so callers never parse it.
    if (!good) page.clear();
    return good;
  }
  // Even a failed fetch is checked for a login redirect; that case keeps whatever ErrorText the
  // login check left and adds no failure message.
  if (CheckLoginRedirect_Tb(worker, page, firstPage)) {
    worker.LastRedirect = worker.CurrentUrl;
    page.clear();
    return false;
  }
  if (DropsCookie(kind)) worker.Http().SetCookie({});
  // The reason is chosen in this order: the not-found text wins, then an empty page with no HTTP
  // error gets the blank-page reason, else the HTTP error is used.
  QString reason = httpError;
  if (page.contains(kNotFound)) reason = QStringLiteral("页面不存在");
  else if (page.isEmpty() && httpError.isEmpty()) reason = QStringLiteral("网页内容空白");
  page.clear();
  worker.LastRedirect = worker.CurrentUrl;
  // The message is the list-read failure, the reason, a CRLF, then the address that failed.
  worker.ErrorText = QStringLiteral("读取宝贝列表失败: ") + reason + kCrlf + QStringLiteral("本页链接：") +
                     worker.CurrentUrl;
  return false;
}

// Logs the step if asked, adjusts the address, sets the default cookie, fetches, and then runs
// CheckedPage. A fetch without nextPage is treated as the first page.
bool Fetch(TMyThread& worker, QString& page, bool log, bool nextPage) {
  if (log) ReportState(worker, nextPage ? StateCode::ReadingListPage : StateCode::ReadingPageLinks);
  // A further page's address is the pager's own: only its fragment goes.
  if (nextPage) DropFragment(worker.CurrentUrl);
  else FixListAddress(worker.CurrentUrl);
  SetDefaultCookie_Tb(worker);
  // Set before the fetch, so LastRedirect already holds the address being read.
  worker.LastRedirect = worker.CurrentUrl;
  page.clear();
  QString error;
  // Fills page and error. The result, page and error all go to CheckedPage, which decides the
  // final outcome.
  const bool ok = HttpGetWideText(worker.Http(), worker.CurrentUrl, page, error);
  return CheckedPage(worker, page, ok, error, !nextPage, nextPage);
}

using Reader = bool (*)(TMyThread&, QString&, bool);

// The shop's own search answer in place of its page; CurrentUrl is kept whatever happens.
bool ShopSearch(TMyThread& worker, QString& page, Reader read) {
  // Kept so that CurrentUrl can be restored after the search address is read, whether the read
  // succeeds or not.
  const QString saved = worker.CurrentUrl;
  // The search path comes from the value of the J_ShopAsynSearchURL input on the shop page.
  const QString path = RegExtractFirst(page, QStringLiteral(R"~(id="J_ShopAsynSearchURL".*?value="(.*?)")~"),
                                       QStringLiteral("$1"));
  const qsizetype scheme = saved.indexOf(QLatin1String("//"));
  const qsizetype slash = scheme < 0 ? -1 : saved.indexOf(u'/', scheme + 2);
  const QString base = slash < 0 ? saved : saved.left(slash);
  // The path is joined to the base, normalized and percent-encoded before the read.
  worker.CurrentUrl = PercentEncode(NormalizeItemUrl(base + path));
  // The read runs unlogged; the reader is either the first-page or the next-page fetch, so its
  // checks match the caller's.
  const bool ok = read(worker, page, false);
  worker.CurrentUrl = saved;
  // Every backslash is stripped from a successful answer before it is parsed.
  if (ok) page.remove(u'\\');
  return ok;
}

bool HasShopSearch(const QString& page) { return Has(page, u"id=\"J_ShopAsynSearchURL\""); }

// Reads CurrentUrl again as a first page, so FixListAddress also runs on the new address.
bool ReadAgain(TMyThread& worker, QString& page) { return Fetch(worker, page, false, false); }

// Offset per page from the template's s value on the page it was read from; a page without
// a number keeps the step as it was.
void OffsetStep(DownloadState& run, const QString& number, int currentListPage) {
  // For example s=88 read on list page 2 gives a step of 44. The division is integer, so s=100 on
  // page 3 gives 33.
  bool ok = false;
  const int value = number.toInt(&ok);
  if (!ok || currentListPage < 1) return;
  // Page threads read PageItemStep, so it is written only under WorkerLock.
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  run.PageItemStep = value / currentListPage;
}

void SetStep(DownloadState& run, int step) {
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  run.PageItemStep = step;
}

// Returns the pager markup that the kind's layout uses; the default takes everything from
// "pagination" up to the form end.
QString Pager(const QString& page, int kind) {
  switch (kind) {
    case kTbKindTmallSearch: return Re(page, QStringLiteral(R"~("ui-page"(.*?)</div>)~"));
    case kTbKindTmallSupermarket: case kTbKindLegacySearch: case kTbKindCategoryList:
    case kTbKindElectronicsList: case kTbKindElectronicsSearch: case kTbKindLegacyMarketSearch:
    case kTbKindHotSale:
      return Re(page, QStringLiteral("page-bottom(.*?)</div>"));
    case kTbKindSearch:
      if (Has(page, u"<div class=\"pagination-page\">"))
        return BlockAfterAnchor(page, QStringLiteral("<div class=\"pagination-page\">"), QStringLiteral("<div"),
                                QStringLiteral("</div>"), 2, true);
      // Group 2 is the pager because group 1 only holds the optional "tb-".
      return Re(page, QStringLiteral(R"~(<div class="(tb-)?pagination"(.*?)</div>)~"), QStringLiteral("$2"));
    case kTbKindFashionMarket: case kTbKindSleepwearMarket:
      return Re(page, QStringLiteral(R"~(<div class="pagelink">(.*?)</div>)~"));
    case kTbKindAffiliateSearch: {
      const QString pager = Re(page, QStringLiteral(R"~(<div class="tb-pagination">(.*?)</div>)~"));
      // The affiliate layout has two pager forms; the list-item form is tried only when the div
      // form is missing.
      return pager.isEmpty() ? Re(page, QStringLiteral(R"~(<li class="pagination">(.*?)</div>)~")) : pager;
    }
    case kTbKindPetMarket: case kTbKindDigitalMarket: case kTbKindShopRecommend:
      return Re(page, QStringLiteral(R"~(class="pagination"(.*?)</div>)~"));
    case kTbKindLandingSearch: return Re(page, QStringLiteral(R"~("list-bottom ks-clear"(.*?)</div>)~"));
    case kTbKindPictureList: return Re(page, QStringLiteral(R"~(id="pagination"(.*?)</div>)~"));
    case kTbKindPhoneContract: return Re(page, QStringLiteral(R"~(id="page2"(.*?)</div>)~"));
    case kTbKindBargain: return Re(page, QStringLiteral(R"~(<div class="paginator">(.*?)</div>)~"));
    default: return Re(page, QStringLiteral(R"~("pagination"(.*?)</form>)~"));
  }
}

// With two or more anchors only the last one is tested; otherwise the whole pager is. An empty
// result means that part showed no next link.
QString NextLinkOfPager(const QString& pager) {
  QString text = pager;
  const QStringList anchors =
      RegExtractLines(pager, QStringLiteral(R"~((<a\s.*?>.*?</a>))~"), QStringLiteral("$1")).split(kCrlf, Qt::SkipEmptyParts);
  if (anchors.size() > 1) text = anchors.last();
  const bool next = Has(text, u"J_SearchAsync next") || Has(text, u"page-next") ||
                    Has(text, u"class=\"next\"") || text.contains(QStringLiteral("title=\"下一页\"")) ||
                    text.contains(QStringLiteral(">下一页<"));
  if (!next) return {};
  const QString link = Re(text, QStringLiteral(R"~(href="(.*?)")~"));
  // The double-quoted href is tried first, then the single-quoted one.
  return link.isEmpty() ? Re(text, QStringLiteral(R"~(href='(.*?)')~")) : link;
}

}  // namespace

// Removes an empty q and writes the value of a non-empty q in its encoded form. For example
// "s.htm?q=&x=1" becomes "s.htm?x=1", and "a?x=1&q=&y=2" becomes "a?x=1&y=2".
void NormalizeQueryParam_Tb(QString& url) {
  url = ReplaceAll(url, QStringLiteral(R"~(\?q=(&|#|$))~"), QStringLiteral("?"));
  url = ReplaceAll(url, QStringLiteral(R"~(&q=(&|#|$))~"), QStringLiteral("$1"));
  // The value runs up to the next "&", "#" or the end.
  const QString q = Re(url, QStringLiteral(R"~((\?|&)q=(.*?)(&|#|$))~"), QStringLiteral("$2"));
  const QString encoded = PercentEncodeIfMbcs(q);
  // The value goes in as it stands: a "$" or backslash in it is no template text.
  QString escaped = encoded;
  escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'$', QLatin1String("\\$"));
  // The parameter's own delimiter ($1) and terminator ($3) are kept around the new value.
  url = ReplaceAll(url, QStringLiteral(R"~(((\?|&)q=).*?(&|#|$))~"), QStringLiteral("$1") + escaped + QStringLiteral("$3"));
  url.remove(QLatin1String("&data-key=s"));
}

bool FetchListPage_Tb(TMyThread& worker, QString& page, bool log) { return Fetch(worker, page, log, false); }
bool FetchNextListPage_Tb(TMyThread& worker, QString& page, bool log) { return Fetch(worker, page, log, true); }

// Reads the first page, then for some kinds swaps it for the answer the page points to. On success
// CurrentUrl is the address the page was really read from.
bool ReadFirstListPage_Tb(TMyThread& worker, QStringList&, QString& page, QString&) {
  if (!FetchListPage_Tb(worker, page, true)) return false;
  // A Tmall search page whose title contains the supermarket word switches the shared kind to the
  // supermarket layout.
  if (ListKind == kTbKindTmallSearch &&
      RegExtractFirst(page, QStringLiteral("<title>(.*?)</title>"), QStringLiteral("$1")).contains(QStringLiteral("超市")))
    ListKind = kTbKindTmallSupermarket;
  // The kind is read after that switch, so the later branches see the supermarket kind.
  const int kind = ListKind;
  // The search parameters become name=value lines; lines containing "conditionParams=" or "sp="
  // are left out. For example keyword:"x", page:"1" with market_id=5 gives
  // ".../async_search.htm?market_id=5&keyword=x&page=1".
  if (kind == kTbKindLoveTag) {
    const QString params = Re(page, QStringLiteral(R"~(搜索参数(.*?page:"\d+"))~"));
    const QString lines = RegExtractLines(params, QStringLiteral(R"~((\S+):\s*"(.*?)")~"), QStringLiteral("$1=$2"));
    QString url = Http(HostRole::TaobaoLoveHost) + QStringLiteral("/guang/async_search.htm?") +
                  Re(worker.CurrentUrl, QStringLiteral(R"~((market_id=\d+))~"));
    for (const QString& line : lines.split(kCrlf, Qt::SkipEmptyParts))
      if (!line.contains(QLatin1String("conditionParams=")) && !line.contains(QLatin1String("sp=")))
        url += u'&' + line;
    worker.CurrentUrl = url;
    return ReadAgain(worker, page);
  }
  if (kind == kTbKindReviewList) {
    // The review list is read from the JSON path found in the page, on the review host.
    worker.CurrentUrl = Http(HostRole::TaobaoReviewHost) +
                        RegExtractFirst(page, QStringLiteral(R"~((/json/good_list\.htm[^"]*))~"), QStringLiteral("$1"));
    return ReadAgain(worker, page);
  }
  if (kind == kTbKindWedding) {
    // The keyword is the text of the first link on the page that points to this address without
    // its query.
    const QString base = worker.CurrentUrl.section(u'?', 0, 0);
    QString escapedBase = base;
    // Escapes the regex metacharacters so that the address is matched literally.
    for (const QChar c : QStringLiteral("\\^$.|?*+()[]{}")) escapedBase.replace(c, QStringLiteral("\\") + c);
    const QString keyword = UrlEncode(
        RegExtractFirst(page, escapedBase + QStringLiteral(".*?>(.*?)<"), QStringLiteral("$1")), true);
    // The page number of the address is kept; without one the search starts at page=1.
    const QString pageParam = RegExtractFirst(worker.CurrentUrl, QStringLiteral(R"~((page=\d+))~"), QStringLiteral("$1"));
    worker.CurrentUrl = Http(HostRole::TaobaoWeddingSearchHost) + QStringLiteral("/ajax/get_search_list.do?k=") +
                        keyword + QStringLiteral("&pSize=40&isMerge=true&tracelog=hunqing&") +
                        (pageParam.isEmpty() ? QStringLiteral("page=1") : pageParam);
    return ReadAgain(worker, page);
  }
  // Shop pages that carry an async search address are replaced by the answer to that search.
  if (IsShopKind(kind) && HasShopSearch(page)) return ShopSearch(worker, page, FetchListPage_Tb);
  return true;
}

// Finds the shop's all-items address. The tries run in order until one yields an address: first
// category link, the cat-all link, view_shop shop id, any Taobao path, Tmall view-shop page, any
// Tmall path, then a bare shop host.
bool ShopAllItemsUrl_Tb(TMyThread& worker, QString& page, QStringList& workList) {
  ReportState(worker, StateCode::ToShopRedirect);
  const QString old = worker.CurrentUrl;
  // Cleared at the start, so a failure leaves CurrentUrl empty.
  worker.CurrentUrl.clear();
  QString url;
  // Only the first J_Cats heading is used.
  const QString cats = RegExtractJoinCrlf(page, QStringLiteral("J_Cats.*?<h4>(.*?)</h4>"), QStringLiteral("$1"));
  const QString firstCats = cats.section(kCrlf, 0, 0);
  if (!firstCats.isEmpty()) {
    url = Re(firstCats, QStringLiteral(R"~(href="(.*?)")~"));
    if (url.isEmpty()) {
      url = Re(firstCats, QStringLiteral("href='(.*?)'"));
      // A single-quoted href gets a slash put before its query.
      if (!url.isEmpty()) SlashBeforeQuery(url);
    }
  }
  if (url.isEmpty()) url = RegExtractFirst(page, QStringLiteral(R"~(<div class="cat-all".*?href="(.*?)")~"), QStringLiteral("$1"));
  const QString tbDomain = HostOf(HostRole::TaobaoDomain) + HostOf(HostRole::TaobaoMainEnding);
  // Builds a group of the two Tmall domain endings. Taking mid(1) drops its "(", so below it joins
  // the Taobao domain inside one group.
  const QString tmDomains = QStringLiteral("(") + HostOf(HostRole::TmallDomain) + HostOf(HostRole::TaobaoMainEnding) + u'|' +
                            HostOf(HostRole::TmallDomain) + HostOf(HostRole::TaobaoHkEnding) + u')';
  const QString plainHost = QStringLiteral("^https?://[^/]*?");
  if (url.isEmpty() && Matches(old, QStringLiteral("^https?://") + HostOf(HostRole::TaobaoStoreHost) + QStringLiteral("/shop/view_shop"))) {
    const QString shopId = RegExtractFirst(page, QStringLiteral(R"~(shopId=(\d+))~"), QStringLiteral("$1"));
    if (!shopId.isEmpty())
      url = QStringLiteral("http://shop") + shopId + u'.' + tbDomain + QStringLiteral("/tycategory.htm?search=y");
  }
  const QString schemeHost = RegExtractFirst(old, QStringLiteral("^(https?://[^/]+)"), QStringLiteral("$1"));
  if (url.isEmpty() && Matches(old, plainHost + tbDomain + QStringLiteral("/.+")))
    url = schemeHost + QStringLiteral("/tycategory.htm?search=y");
  if (url.isEmpty() && Matches(old, plainHost + tmDomains + QStringLiteral(R"~(/shop/view(_)?[sS]hop\.htm)~")))
    url = RegExtractFirst(old, QStringLiteral(R"~(^(.*?/shop/view(_)?[sS]hop\.htm))~"), QStringLiteral("$1")) +
          QStringLiteral("?search=y");
  if (url.isEmpty() && Matches(old, plainHost + tmDomains + QStringLiteral("/.+")))
    url = schemeHost + QStringLiteral("/tycategory.htm?search=y");
  // A bare shop host, with or without the trailing slash, gets "/tycategory.htm?search=y"
  // appended.
  if (url.isEmpty() && Matches(old, plainHost + QStringLiteral("(") + tbDomain + u'|' + tmDomains.mid(1) + QStringLiteral("/?$")))
    url = old + (old.endsWith(u'/') ? QString() : QStringLiteral("/")) + QStringLiteral("tycategory.htm?search=y");
  if (!url.isEmpty() && Matches(url, QStringLiteral("(") + tbDomain + u'|' + tmDomains.mid(1) + QStringLiteral(R"~(\?search)~")))
    url = ReplaceAll(url, QStringLiteral("(") + tbDomain + u'|' + tmDomains.mid(1) + QStringLiteral(R"~(\?search)~"),
                     QStringLiteral("$1/tycategory.htm?search"));
  // The page and the work list are emptied whether or not an address was found.
  page.clear();
  workList.clear();
  if (url.isEmpty()) {
    worker.ErrorText = QStringLiteral(
        "将“店铺地址”跳转到“所有宝贝”页面失败，可能当前地址的页面没有“所有宝贝”的链接，"
        "请手动打开“所有宝贝”的页面，输入地址再下载。");
    return false;
  }
  worker.CurrentUrl = url;
  // The new address is passed on through SyncSetAddress before the redirect is reported.
  SyncSetAddress(worker);
  ReportState(worker, StateCode::ShopRedirected);
  return true;
}

// Turns the seller nick found in the page into a JSON category-list address and switches the
// shared kind to that layout. Without a nick it fails with instructions in ErrorText.
bool ShopNickToListUrl_Tb(TMyThread& worker, QString& page) {
  ReportState(worker, StateCode::ToCategoryRedirect);
  worker.CurrentUrl.clear();
  const QString nick = RegExtractFirst(page, QStringLiteral(R"~("user_nick"\s*:\s*"(.*?)")~"), QStringLiteral("$1"));
  const QString listUrl = Http(HostRole::TaobaoListHost) + QStringLiteral("/itemlist/default.htm?_input_charset=utf-8&nick=");
  page.clear();
  if (nick.isEmpty()) {
    const QString word = ItemWord();
    worker.ErrorText = QStringLiteral("将“所有") + word +
                       QStringLiteral("”页面跳转到“淘宝分类列表地址”失败，请在浏览器打开“所有") + word +
                       QStringLiteral("(店铺地址)”的页面，点右键—>源代码—>搜索“user_nick”，") +
                       QStringLiteral("把后面的id复制出来，替换到(") + listUrl + QStringLiteral("XXXX") +
                       QStringLiteral(")这个链接的nick里面，把这个链接放在浏览器打开，搜索出来的结果就是这个卖家发布的所有") +
                       word + QStringLiteral("，请将链接输入软件里面重新下载即可。");
    return false;
  }
  worker.CurrentUrl = listUrl + nick;
  ListKind = kTbKindJsonCategoryList;
  SyncSetAddress(worker);
  ReportState(worker, StateCode::CategoryRedirected);
  return true;
}

// In full-list mode a shop page without items is redirected to its all-items page, read again and,
// where it offers one, replaced by its async search. Lower kinds without items go through the nick
// address.
bool RedirectToList_Tb(TMyThread& worker, QStringList& workList, QString& page, QString&,
                       QString&, std::optional<QString>&) {
  const bool pageOnly = worker.Run().Settings().CurrentPageOnly;
  if ((ListKind == kTbKindShop || ListKind == kTbKindTmallShop) && !pageOnly && !ShowsItemList(page)) {
    if (!ShopAllItemsUrl_Tb(worker, page, workList) || !FetchListPage_Tb(worker, page, true)) return false;
    if (IsShopKind(ListKind) && HasShopSearch(page) && !ShopSearch(worker, page, FetchListPage_Tb)) return false;
  }
  const int kind = ListKind;
  // The test relies on the kind order: kind 0 and every kind from kTbKindLegacySearch on never
  // take the nick redirect.
  if (kind == 0 || kind >= kTbKindLegacySearch || ShowsItemList(page)) return true;
  return ShopNickToListUrl_Tb(worker, page) && FetchListPage_Tb(worker, page, true);
}

// Derives PageUrlTemplate and PageItemStep from the first page for the page threads. Returns true
// with nothing written in page-only mode or when no further page is needed.
bool GetOtherPageLinks_Tb(TMyThread& worker, const QString& firstPage, QStringList& workList) {
  DownloadState& run = worker.Run();
  const RunSettings& settings = run.Settings();
  if (settings.CurrentPageOnly) return true;
  int runStart, runEnd, currentListPage;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    runStart = run.RunStartPage;
    runEnd = run.RunEndPage;
    currentListPage = run.CurrentListPage;
  }
  // For example, with start and end both 1 and list page 1 at StartPage 1, nothing is needed. With
  // start and end both 3, list page 1 and StartPage 3, the template is still built.
  if (runEnd <= runStart && (currentListPage >= settings.StartPage || runStart != runEnd)) return true;
  const int kind = ListKind;
  const QString url = worker.CurrentUrl;
  const QString prefix = Re(url, QStringLiteral(R"~((.*?\.com))~"));
  QString page = firstPage;
  QString templ, pager;
  bool complete = true;  // false: straight to the common tail
  // Returns the address unchanged when test matches it, else with add appended.
  auto withParam = [&](const QString& test, const QString& add) {
    return Matches(url, test) ? url : url + add;
  };
  if (kind == kTbKindOverseasBrand) {
    templ = prefix + Re(page, QStringLiteral(R"~(paginator-next.*?data-url="(.*?)")~"));
    if (url.contains(QLatin1String("list=1"))) {
      templ += Re(url, QStringLiteral(R"~((\?.+))~"));
    } else {
      QString status = Re(page, QStringLiteral("GmallAjaxPageStatus = {(.*?)}"));
      // Quotes the page number so the pair scan sees every value. For example {"page":2,"q":"x"}
      // gives the parts page, 2, q, x, which become "?page=2&q=x".
      status = ReplaceAll(status, QStringLiteral(R"~("page":(\d+),)~"), QStringLiteral("\"page\":\"$1\","));
      const QStringList parts = RegExtractLines(status, QStringLiteral(R"~("(.*?)")~"), QStringLiteral("$1")).split(kCrlf);
      for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        templ += (i == 0 ? QStringLiteral("?") : QStringLiteral("&")) + parts[i] + u'=' + parts[i + 1];
      templ = PercentEncodeIfMbcs(templ + QStringLiteral("&_input_charset=utf-8"));
    }
    // The template's page is set to the worker's page, and that page is fetched to replace the
    // first-page text.
    templ = ReplaceAll(templ, QStringLiteral(R"~(page=(\d+))~"), QStringLiteral("page=") + QString::number(worker.CurrentPage));
    worker.CurrentUrl = templ;
    if (!FetchListPage_Tb(worker, page, false)) return false;
    page = DecodeHtmlEntities(page);
  } else if (kind == kTbKindSportList) {
    SetStep(run, 40);
    // For example page 3 gets "&s=80", because the step is fixed at 40.
    templ = Matches(url, QStringLiteral(R"~(&s=\d+)~")) ? url : url + QStringLiteral("&s=") + QString::number(40 * (worker.CurrentPage - 1));
  } else if (kind == kTbKindJsonCategoryList || kind == kTbKindWedding || kind == kTbKindOverseasSearch) {
    templ = withParam(QStringLiteral(R"~(&s=\d+)~"), QStringLiteral("&s=0"));
    if (kind == kTbKindOverseasSearch) SetStep(run, 80);
  } else if (kind == kTbKindMarketAuction || kind == kTbKindLoveTag) {
    templ = withParam(QStringLiteral(R"~(&page=\d+)~"), QStringLiteral("&page=0"));
  } else if (kind == kTbKindReviewList) {
    templ = Http(HostRole::TaobaoReviewHost) + Re(page, QStringLiteral(R"~(<li class="next">.*?href="(.*?)")~"));
  } else if (kind == kTbKindSearch && Matches(page, QStringLiteral("totalPage"))) {
    // The page size is read from the lowercased page. A value that is not a number ends the run
    // with an error.
    const QString size = RegExtractFirst(LowerAscii(page), QStringLiteral(R"~("pagesize":(\d+))~"), QStringLiteral("$1"));
    bool ok = false;
    const int step = size.toInt(&ok);
    if (!ok) {
      worker.ErrorText = QStringLiteral("'") + size + QStringLiteral("' is not a valid integer value");
      return false;
    }
    SetStep(run, step);
    // Data-value fragments are removed, and this template goes straight to the common tail.
    templ = ReplaceAll(withParam(QStringLiteral(R"~(&s=\d+)~"), QStringLiteral("&s=0")), QStringLiteral(R"~(data-value=\d+)~"), QString());
    complete = false;
  } else if (kind == kTbKindSearch && Matches(page, QStringLiteral("goToUrl"))) {
    pager = Re(page, QStringLiteral(R"~(class="tb-pagination(.*?)</div>)~"));
    templ = Http(HostRole::TaobaoSearch) +
            RegExtractFirst(pager, QStringLiteral(R"~(go(t|T)o(u|U)rl:\s*'(.*?)')~"), QStringLiteral("$3"));
    bool ok = false;
    // The step is updated only when the pager shows a numeric size.
    const int size = Re(pager, QStringLiteral(R"~(size:(\d+),)~")).toInt(&ok);
    if (ok) SetStep(run, size);
    complete = false;
  } else {
    pager = Pager(page, kind);
    templ = NextLinkOfPager(pager);
  }
  if (templ.isEmpty()) {
    pager.clear();
    worker.ErrorText = QStringLiteral("读取下一页链接失败");
    return false;
  }
  // Takes the s value of the template, including the "&amp;s=" form; for example "?s=44" seen on
  // list page 1 sets the step to 44.
  const auto offsetStep = [&] {
    OffsetStep(run, Re(templ, QStringLiteral(R"~([\?&](amp;)?s=(\d+))~"), QStringLiteral("$2")), currentListPage);
  };
  // Templates marked incomplete skip the per-kind completion; kinds without a case go to the
  // common tail as well.
  bool common = !complete;
  if (complete) {
    switch (kind) {
      // Pager links of these layouts are relative, so the address prefix is put in front.
      case kTbKindCategoryList: case kTbKindLegacyMarketSearch: offsetStep(); templ = prefix + templ; break;
      case kTbKindFashionMarket: templ = Http(HostRole::TaobaoPictureSearchHost) + templ; break;
      case kTbKindSleepwearMarket: {
        // The market page's address, or its bare host, becomes the channel's list address.
        const Regex market(EscapeRegex(Http(HostRole::TaobaoUnderwearHost)) +
                               QStringLiteral(R"~((/market/neiyi/shuiyi\.php)?)~"),
                           true);
        templ = market.Replace(templ, Http(HostRole::TaobaoPictureSearchHost) + QStringLiteral("/pajamasChannel.html"), false);
        break;
      }
      case kTbKindPetMarket: case kTbKindPictureList: SetStep(run, 20); templ = prefix + templ; break;
      case kTbKindShopRecommend: SetStep(run, 99); templ = prefix + templ; break;
      case kTbKindElectronicsList: case kTbKindElectronicsSearch: {
        // Prefers the number after "s/<digits>---...-"; otherwise takes the first digits after the
        // [l,s] slash pattern.
        const QString number = Matches(templ, QStringLiteral(R"~(s/\d+---[^-]*?-)~"))
                                   ? Re(templ, QStringLiteral(R"~(s/\d+---[^-]*?-(\d+))~"))
                                   : Re(templ, QStringLiteral(R"~([l,s]/\D*?(\d+))~"));
        OffsetStep(run, number, currentListPage);
        templ = QStringLiteral("http://") + Main(HostRole::TmallElectronicsHost) + templ;
        break;
      }
      case kTbKindSearch: {
        offsetStep();
        QString host;
        SearchHostUrl(host);
        // The search host comes from SearchHostUrl, and the pager link is appended to it.
        templ = host + templ;
        break;
      }
      case kTbKindLegacySearch: offsetStep(); templ = Http(HostRole::TaobaoLegacySearchHost) + templ; break;
      case kTbKindAffiliateSearch: offsetStep(); templ = Http(HostRole::TaobaoAffiliateSearchHost) + templ; break;
      case kTbKindLandingSearch: offsetStep(); templ = Http(HostRole::TaobaoLandingListHost) + QStringLiteral("/search.htm") + templ; break;
      // The address up to its "?" is joined to the pager's query.
      case kTbKindTmallSearch: case kTbKindTmallSupermarket: offsetStep(); templ = Re(url, QStringLiteral(R"~((.*?)\?)~")) + templ; break;
      case kTbKindDigitalMarket: templ = prefix + templ; break;
      case kTbKindHotSale: templ = Re(url, QStringLiteral(R"~((.*?\.com/))~")) + templ; break;
      case kTbKindPhoneContract: templ = Re(url, QStringLiteral(R"~((.*?\.html))~")) + templ; break;
      // The template is already the full address; only the step comes from the page's pageSize.
      case kTbKindJsonCategoryList: {
        bool ok = false;
        const int size = Re(page, QStringLiteral(R"~("pageSize":"(\d+)")~")).toInt(&ok);
        if (ok) SetStep(run, size);
        break;
      }
      default: common = true; break;
    }
  }
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    // Stored under the lock, because page threads read the template.
    run.PageUrlTemplate = templ;
  }
  if (common) {
    // Shop kinds have their template turned into a category address before the keyword spaces are
    // handled.
    if (kind == kTbKindShop || kind == kTbKindTmallShop) ShopUrlToCategoryUrl(run);
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    PlusSpacesInKeyword(run.PageUrlTemplate);
  }
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  // Every path ends here with the template normalized under the lock and the work list emptied.
  run.PageUrlTemplate = NormalizeItemUrl(run.PageUrlTemplate);
  workList.clear();
  return true;
}

// Reads a further page. Only shop kinds need more: an async search answer takes the page's place,
// and the result must still show items.
bool ReadNextListPage_Tb(TMyThread& worker, QStringList&, QString& page, QString&, bool& retry) {
  if (!FetchNextListPage_Tb(worker, page, true)) return false;
  const int kind = ListKind;
  if (!IsShopKind(kind)) return true;
  if (HasShopSearch(page) && !ShopSearch(worker, page, FetchNextListPage_Tb)) return false;
  if (ShowsItemList(page)) return true;
  page.clear();
  worker.ErrorText = QStringLiteral(
      "该页面自动跳转到其它页面，读取宝贝列表数量为0，请查找到“该店铺首页的地址”再输入软件里面下载！");
  // A shop page that landed somewhere without items fails with retry cleared, so the same address
  // is not read again.
  retry = false;
  return false;
}

}  // namespace velmora
