// JD list pages: address kinds, the layouts of category, search and shop lists with the prices
// the price service gives for their SKU ids, page N, the paging link, and the reading of list
// pages with the shop-to-advance-search and search-to-"s.php" redirects.
#include "sites/jd/jd_list.h"
#include "sites/block_end.h"
#include "sites/paging_link.h"
#include "sites/shop_list.h"
#include "sites/shop_redirect.h"

#include "sites/json_lookup.h"
#include "sites/list_kind.h"

#include "runtime/http/http_request.h"
#include "runtime/record/url_edits.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/settings/hosts.h"
#include "foundation/text/json.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <QHash>

#include <functional>
#include <mutex>
#include <utility>

namespace velmora {

namespace {

const QString kCrlf = QStringLiteral("\r\n");

QString H(HostRole role) { return HostOf(role); }
QString Http(HostRole role) { return QStringLiteral("http://") + H(role); }

bool Matches(const QString& url, const QString& pattern) { return RegMatchesNoCase(url, pattern); }

QString First(const QString& text, const QString& pattern, const QString& templ = QStringLiteral("$1")) {
  return RegExtractFirst(text, pattern, templ);
}
QString Joined(const QString& text, const QString& pattern, const QString& templ = QStringLiteral("$1")) {
  return RegExtract(text, pattern, templ);
}

// ListKindName_Jd looks the current ListKind up in these rows; a kind missing from them, such as
// the item page or an unrecognised address, gets kOtherKindName.
constexpr KindNameRow kKindNames[] = {
    {kJdKindShop, u"店铺首页地址"},
    {kJdKindShopCategory, u"店铺分类列表"},
    {kJdKindShopSearch, u"店铺搜索结果"},
    {kJdKindCategory, u"京东分类列表"},
    {kJdKindSearch, u"京东搜索结果"},
};
constexpr const char16_t* kOtherKindName = u"店铺地址";

// The SKU ids of the page as the price service's skuids list.
QString SkuIdsOfPage(std::uint8_t kind, const QString& page) {
  // Each layout names its ids in its own way: category pages in the data-sku of their item divs,
  // search pages in "J_" strong classes, shop lists in jdprice attributes. Any other kind gives an
  // empty list, and FetchListPage_Jd then makes no price request.
  switch (kind) {
    case kJdKindCategory:
      return SkuIdsOfItems_Jd(page);
    case kJdKindSearch:
      return RegExtractJoinCrlf(page, QStringLiteral(R"~(<strong class="J_(\d+)")~"),
                                QStringLiteral("$1"));
    case kJdKindShopCategory:
    case kJdKindShopSearch:
      return RegExtractJoinCrlf(page, QStringLiteral(R"~(jdprice='(\d+)')~"), QStringLiteral("$1"));
    default:
      return {};
  }
}

// The data-sku of the "j-sku-item" div tag of a block, or of the page at from.
QString SkuOfItemTag(const QString& text, qsizetype from, qsizetype& tagEnd) {
  static const QString anchor = QStringLiteral("j-sku-item");
  // tagEnd is the caller's signal: SkuIdsOfItems_Jd stops when it is not positive and otherwise
  // resumes just past it, so each tag is read once.
  const QString tag = TagAroundAnchorEnd(text, anchor, QStringLiteral("<div"), QStringLiteral(">"),
                                         from, true, tagEnd);
  return First(tag, QStringLiteral(R"~(data-sku="(\d+)")~"));
}

// The "p" of the answer's element "J_" + id; "0" unless the answer is an array holding it.
QString PriceOf(const JsonValue& answer, const QString& skuId) {
  if (!answer.IsArray()) return QStringLiteral("0");
  JsonValue item;
  // Element ids are trimmed and compared without ASCII case, so an answer id of " j_100 " still
  // serves sku 100.
  if (!FindJsonArrayItem(answer, QStringLiteral("id"), QStringLiteral("J_") + skuId, item))
    return QStringLiteral("0");
  return item.Member(QStringLiteral("p")).AsText();
}

// The prices of a page's answer by lowered id: the first element naming an id gives its price,
// as the answer's search by id finds it. The answer is read once, when the first item asks for
// its price: a page without items, or of a kind without prices, never reads it.
class PriceTable {
 public:
  // json_ keeps a reference to priceJson, so the table must not outlive that string;
  // ParseListPage_Jd builds it from the request and drops it on return.
  explicit PriceTable(const QString& priceJson) : json_(priceJson) {}

  QString PricePart(const QString& skuId) {
    if (!read_) Read();
    // A missing id reads as "0". Example: sku 100 looks up "j_100"; with the answer
    // [{"id":"J_100","p":"5.00"}] the part is price="5.00" and a space, ready for the link
    // attributes the line adds after it.
    return QStringLiteral("price=\"") + table_.value(LowerAscii(QStringLiteral("J_") + skuId), QStringLiteral("0")) +
           QStringLiteral("\" ");
  }

 private:
  void Read() {
    // Marked as read before parsing, so an answer that is not an array is tried once and leaves
    // every price at "0".
    read_ = true;
    const JsonValue answer = JsonValue::Parse(json_);
    if (!answer.IsArray()) return;
    for (int i = 0; i < answer.Count(); ++i) {
      const JsonValue item = answer.At(i);
      if (!item.IsObject()) continue;
      const QString id = LowerAscii(item.Member(QStringLiteral("id")).AsText().trimmed());
      // Ids are trimmed and lowered like the keys PricePart asks for, and only the first element
      // of an id is kept: the same element PriceOf's first-match search would return.
      if (!table_.contains(id)) table_.insert(id, item.Member(QStringLiteral("p")).AsText());
    }
  }

  const QString& json_;
  bool read_ = false;
  QHash<QString, QString> table_;
};

void ParseBlocks(const QString& page, const QString& blockPattern, std::initializer_list<QStringView> ends,
                 const std::function<QString(const QString&)>& line, QString& listLineText) {
  // Only the text up to the last of the end markers is searched; when that cut is empty the page
  // adds no lines.
  const QString text = UpToLastBlockEnd(page, ends);
  if (text.isEmpty()) return;
  const Regex blocks(blockPattern);
  blocks.ForEach(text, [&](const RegexMatch& match) {
    // Each match's first group becomes one line of the list text, ended by CRLF, in page order.
    listLineText += line(match.Text(text, 1)) + kCrlf;
    return true;
  });
}

}  // namespace

bool IsItemUrl_Jd(const QString& url) {
  if (!IsWebAddress(url)) return false;
  // Item-host addresses count with any path; the two ad hosts count only with their /dsp/nc or
  // /dsp/nl paths.
  return Matches(url, QStringLiteral("^https?://") + H(HostRole::JdItem) + u'/') ||
         Matches(url, QStringLiteral("^https?://") + H(HostRole::JdShortAdHost) + QStringLiteral("/dsp/nc.+")) ||
         Matches(url, QStringLiteral("^https?://") + H(HostRole::JdLongAdHost) + QStringLiteral("/dsp/nl.+"));
}

std::uint8_t UrlKind_Jd(const QString& url) {
  if (!IsWebAddress(url)) return kKindUnrecognised;
  // Item pages are tested first, so an item address is never taken for a list kind.
  if (IsItemUrl_Jd(url)) return kKindItemPage;
  const QString http = QStringLiteral("^https?://");
  // The domain or a host under it: a host that only ends like the domain is another site's.
  const QString domain = QStringLiteral("([^/]*\\.)?") + H(HostRole::JdDomain);
  // A shop front is the shop host's index-N.html page or a bare root of the domain or a subdomain,
  // with an optional slash; a path under a subdomain, such as /view_search-..., falls to the later
  // tests.
  if (Matches(url, http + H(HostRole::JdShopHost) + QStringLiteral("/index-\\d+.html/?$")) ||
      Matches(url, http + domain + QStringLiteral("/?$")))
    return kJdKindShop;
  if (Matches(url, http + domain + QStringLiteral("/view_search-.+"))) return kJdKindShopCategory;
  if (Matches(url, http + H(HostRole::JdShopHost) + QStringLiteral("/advance_search-.+")))
    return kJdKindShopSearch;
  if (Matches(url, http + H(HostRole::JdListHost) + QStringLiteral("/.+"))) return kJdKindCategory;
  if (Matches(url, http + H(HostRole::JdSearchHost) + QStringLiteral("/Search.+")) ||
      Matches(url, http + H(HostRole::JdFrontHost) + QStringLiteral("/pinpai/.+")))
    return kJdKindSearch;
  if (Matches(url, QStringLiteral(".*?/.jd/..*"))) return kJdKindShopCategory;
  return kKindUnrecognised;
}

void ListKindName_Jd(QString& name) { name = ListKindNameIn(kKindNames, ListKind, kOtherKindName); }

QString SkuIdsOfItems_Jd(const QString& page) {
  QStringList ids;
  qsizetype from = 1;
  while (true) {
    qsizetype tagEnd = 0;
    const QString id = SkuOfItemTag(page, from, tagEnd);
    if (tagEnd <= 0) break;
    if (!id.isEmpty()) ids << id;
    from = tagEnd + 1;
  }
  return ids.join(kCrlf);
}

void UnescapeLiterals(QString& text) {
  // Each escape goes in its own pass, in this order: a removal may join a backslash and a letter
  // into an escape that a later pass takes ("\\rn" loses "\r", then the "\n" it leaves).
  const auto dropEscape = [&text](char16_t lower) {
    // Both cases of the letter go: 'r' gives 'R', so \r and \R are each dropped with their
    // backslash.
    const auto upper = static_cast<char16_t>(lower - u'a' + u'A');
    QChar* const d = text.data();
    const qsizetype size = text.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
      // A backslash at the very end sees '\0' and is kept here, for the final backslash pass to
      // remove.
      const char16_t next = i + 1 < size ? d[i + 1].unicode() : u'\0';
      if (d[i] == u'\\' && (next == lower || next == upper)) {
        ++i;
        continue;
      }
      d[n++] = d[i];
    }
    text.truncate(n);
  };
  for (const char16_t letter : {u'r', u'n', u't'}) dropEscape(letter);
  // Every backslash left over goes too, so \" becomes a bare quote.
  text.remove(u'\\');
  // The entities hold no letters: an exact replace is the case-blind one.
  text.remove(QStringLiteral("&#13;"));
  text.remove(QStringLiteral("&#10;"));
}

QString PriceFromJson_Jd(const QString& priceJson, const QString& skuId) {
  return PriceOf(JsonValue::Parse(priceJson), skuId);
}

void ParseListPage_Jd(const ListPageRequest& request, QStringList&, QString& listLineText) {
  listLineText.clear();
  const QString& page = request.Page;
  PriceTable prices(request.Prices);
  const std::uint8_t kind = ListKind;
  switch (kind) {
    case kJdKindShopCategory:
    case kJdKindShopSearch: {
      QString text = page;
      // Shop-category pages are unescaped before parsing, as FetchListPage_Jd does before
      // collecting their ids, so blocks and ids come from the same text.
      if (kind == kJdKindShopCategory) UnescapeLiterals(text);
      // A shop block runs from jGoodsInfo to jExtra or extra; its line is the price part for its
      // jdprice id, then href and title from its first link, e.g. price="5.00" href="..."
      // title="...".
      ParseBlocks(text, QStringLiteral(R"~(class="jGoodsInfo"(.*?)class="(jE|e)xtra")~"),
                  {u"class=\"jExtra\"", u"class=\"extra\""}, [&](const QString& block) {
                    return prices.PricePart(First(block, QStringLiteral(R"~(jdprice='(\d+)')~"))) +
                           First(block, QStringLiteral(R"~(<a.*?href="(.*?)".*?>(.*?)</a>)~"),
                                 QStringLiteral(R"~(href="$1" title="$2")~"));
                  },
                  listLineText);
      return;
    }
    case kJdKindSearch:
      ParseBlocks(page, QStringLiteral(R"~(class="p-img"(.*?)class="(extra|p-commit)")~"),
                  {u"class=\"extra\"", u"class=\"p-commit\""},
                  [&](const QString& block) {
                    const QString name = First(block, QStringLiteral(R"~(class="p-name"(.*?)</div>)~"));
                    const QString priceArea = First(block, QStringLiteral(R"~(class="p-price"(.*?)</div>)~"));
                    // The id is taken only from the J_ class inside the p-price area; href and
                    // title come from the p-name area's link.
                    return prices.PricePart(First(priceArea, QStringLiteral(R"~(class="J_(\d+)")~"))) +
                           RegExtractStripped(name, QStringLiteral(R"~(href="(.*?)".*?>(.*?)</a>)~"),
                                              QStringLiteral(R"~(href="$1" title="$2")~"));
                  },
                  listLineText);
      return;
    case kJdKindCategory:
      ParseBlocks(page, QStringLiteral(R"~(class\s*="gl-item"(.*?)class="(extra|p-commit)")~"),
                  {u"class=\"extra\"", u"class=\"p-commit\""},
                  [&](const QString& block) {
                    const QString name = First(block, QStringLiteral(R"~(class="p-name"(.*?)</div>)~"));
                    qsizetype tagEnd = 0;
                    // Category blocks carry their id in the item div's data-sku, searched from the
                    // block's start; the title comes from the name's <em> text, not from a link
                    // attribute.
                    return prices.PricePart(SkuOfItemTag(block, 1, tagEnd)) +
                           Joined(name, QStringLiteral(R"~(href=["|'](.*?)["|'])~"),
                                  QStringLiteral("href=\"$1\" ")) +
                           Joined(name, QStringLiteral("<em>(.*?)</em>"), QStringLiteral("title=\"$1\""));
                  },
                  listLineText);
      return;
    default:
      break;
  }
  // Other kinds are read only as the address's own page: items under their headings, the
  // price from the page.
  if (!request.CurrentPageOnly) return;
  listLineText = ParseShopHeadingList(page);
}

void PageUrl_Jd(DownloadState& run, int page, QString& url) {
  const char16_t* pattern = nullptr;
  QString replacement;
  // Each kind keeps its page number in its own part of the address; kinds not listed leave url as
  // it was.
  switch (std::uint8_t(ListKind)) {
    case kJdKindShopCategory:
      pattern = uR"~(pageNo=\d+)~";
      replacement = QStringLiteral("pageNo=") + QString::number(page);
      break;
    case kJdKindShopSearch:
      // Shop search pages are numbered by the digits before the last "-N.html": a template ending
      // in -1-1-24.html, with page 3, ends in -1-3-24.html.
      pattern = uR"~(\d+(-\d+.html))~";
      replacement = QString::number(page) + QStringLiteral("$1");
      break;
    case kJdKindSearch:
    case kJdKindCategory:
      pattern = uR"~(page=\d+)~";
      replacement = QStringLiteral("page=") + QString::number(page);
      break;
    default:
      return;
  }
  QString templ;
  {
    // The template is shared through the run, so it is copied under the worker lock and the
    // replacement works on the copy.
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    templ = run.PageUrlTemplate;
  }
  url = Regex(QString::fromUtf16(pattern)).Replace(templ, replacement);
}

bool FetchListPage_Jd(TMyThread& worker, QString& page, QString& prices, int mode) {
  page.clear();
  prices.clear();
  if (mode == 1) ReportState(worker, StateCode::ReadingPageLinks);
  if (mode == 2) ReportState(worker, StateCode::ReadingListPage);
  HttpBody body;
  QString error;
  // An empty body fails like a failed request; ErrorText then names the page address.
  if (!HttpGetRaw(worker.Http(), worker.CurrentUrl, body, error) || body.Bytes.isEmpty()) {
    worker.ErrorText = QStringLiteral("读取商品列表失败: ") + error + kCrlf +
                       QStringLiteral("本页链接：") + worker.CurrentUrl;
    return false;
  }
  // A page names its charset in the content type or in a meta tag, which the server may omit.
  if (MetaNamesUtf8(body.Bytes)) body.Utf8 = true;
  page = body.Text();
  const std::uint8_t kind = ListKind;
  QString source = page;
  // Only the copy used for the ids is unescaped; page is returned as read, and ParseListPage_Jd
  // unescapes it again.
  if (kind == kJdKindShopCategory) UnescapeLiterals(source);
  const QString ids = SkuIdsOfPage(kind, source);
  // A page without ids succeeds with empty prices and no price request.
  if (ids.isEmpty()) return true;
  // Ids "1" and "2" on separate lines give skuids=J_1,J_2.
  const QString priceUrl = Http(HostRole::JdPriceService) + QStringLiteral("/prices/mgets?skuids=J_") +
                           ids.split(kCrlf).join(QStringLiteral(",J_"));
  if (!HttpGetText(worker.Http(), priceUrl, prices, error) || prices.isEmpty()) {
    prices.clear();
    worker.ErrorText = QStringLiteral("读取商品价格信息失败: ") + error + kCrlf +
                       QStringLiteral("本页链接：") + priceUrl;
    return false;
  }
  return true;
}

bool ReadFirstListPage_Jd(TMyThread& worker, QStringList&, QString& page, QString& prices) {
  return FetchListPage_Jd(worker, page, prices, 1);
}

bool ReadNextListPage_Jd(TMyThread& worker, QStringList&, QString& page, QString& prices, bool&) {
  return FetchListPage_Jd(worker, page, prices, 2);
}

bool RedirectToList_Jd(TMyThread& worker, QStringList& workList, QString& page, QString& prices,
                       QString&, std::optional<QString>& parseText) {
  const std::uint8_t kind = ListKind;
  if (kind == kJdKindShop) {
    // In current-page-only mode the shop front is parsed as read, through its heading list.
    if (worker.Run().Settings().CurrentPageOnly) return true;
    // Otherwise the front's script gives the advance-search address, which is read again along
    // with its own prices.
    return ShopToAdvanceSearch_Jd(worker, page, workList) &&
           FetchListPage_Jd(worker, page, prices, 1);
  }
  if (kind != kJdKindSearch) return true;
  bool changed = false;
  // On success SearchToPhpSearch_Jd rewrites CurrentUrl; changed says whether a pager link
  // supplied the new query.
  if (!SearchToPhpSearch_Jd(worker, page, changed)) return false;
  if (!changed) {
    // Without a pager link the first read is parsed as it is.
    parseText = page;
    return true;
  }
  QString second, secondPrices;
  // Mode 0 reports no state; the re-read replaces only the parse text and prices, and page keeps
  // the first read.
  if (!FetchListPage_Jd(worker, second, secondPrices, 0)) return false;
  parseText = second;
  prices = secondPrices;
  return true;
}

bool ShopToAdvanceSearch_Jd(TMyThread& worker, QString& page, QStringList& workList) {
  ReportState(worker, StateCode::ToShopRedirect);
  // Cleared first, so unless the script holds exactly three "+ N" numbers no new address is set
  // here.
  worker.CurrentUrl.clear();
  const QString script = First(page, QStringLiteral(R"~('\.button01'(.*?)\})~"));
  const QStringList numbers =
      RegExtractJoinCrlf(script, QStringLiteral(R"~(\+\s*(\d+))~"), QStringLiteral("$1"))
          .split(kCrlf, Qt::SkipEmptyParts);
  if (numbers.size() == 3) {
    // Numbers 11, 22 and 33 give /advance_search-11-22-33-0-0-0-1-1-24.html on the shop host.
    worker.CurrentUrl = NormalizeItemUrl(Http(HostRole::JdShopHost) +
                                         QStringLiteral("/advance_search-") + numbers.join(u'-') +
                                         QStringLiteral("-0-0-0-1-1-24.html"));
    // The kind is taken again from the new address, so paging and parsing follow the
    // advance-search layout.
    ListKind = UrlKind_Jd(worker.CurrentUrl);
  }
  return EndShopRedirect(worker, page, workList);
}

bool SearchToPhpSearch_Jd(TMyThread& worker, QString& page, bool& changed) {
  changed = false;
  if (worker.CurrentUrl.isEmpty()) {
    page.clear();
    worker.ErrorText = QStringLiteral("跳转到“京东搜索结果”页面失败，请重试！");
    return false;
  }
  // By default /search? becomes /s.php? in the current address; a pager link overrides this below.
  QString url = FastReplace(worker.CurrentUrl, QStringLiteral("/search?"), QStringLiteral("/s.php?"), false);
  const QString pager = First(page, QStringLiteral(R"~(id="top_pagi"(.*?)</div>)~"));
  const QString link = First(pager, QStringLiteral(R"~(href="(.*?)")~"));
  if (!link.isEmpty()) {
    const QString front = H(HostRole::JdFrontHost);
    const qsizetype query = link.indexOf(u'?');
    const QString rest = query < 0 ? QString() : link.mid(query + 1);
    // Brand pages keep the front host and pass the number from the link's pinpai/N.html as
    // brand_id, with the link's query after it; other searches use the search host's /s.php with
    // that query.
    if (PosNoCase(front + QStringLiteral("/pinpai"), worker.CurrentUrl) > 0)
      url = QStringLiteral("http://") + front + QStringLiteral("/pinpai/s.php?&brand_id=") +
            First(link, QStringLiteral(R"~(pinpai/(\d+).html)~")) + rest;
    else
      url = Http(HostRole::JdSearchHost) + QStringLiteral("/s.php?") + rest;
    changed = true;
  }
  // Either way the address is set back to page 1.
  worker.CurrentUrl = Regex(QStringLiteral(R"~(page=\d+)~")).Replace(url, QStringLiteral("page=1"), false);
  return true;
}

bool GetOtherPageLinks_Jd(TMyThread& worker, const QString& firstPage, QStringList& workList) {
  if (!OtherPagesWanted(worker)) return true;
  QString templ;
  if (ListKind == kJdKindCategory) {
    const QString pager = First(firstPage, QStringLiteral(R"~(id="J_bottomPage"(.*?)</div>)~"));
    workList = RegExtractLines(pager, QStringLiteral("(<a.*?>.*?</a>)"), QStringLiteral("$1"))
                   .split(kCrlf, Qt::SkipEmptyParts);
    // The pager's links are searched from the last, so the last link whose text holds the
    // next-page label wins.
    for (qsizetype i = workList.size() - 1; i >= 0; --i) {
      if (!workList[i].contains(QStringLiteral("下一页"))) continue;
      templ = First(workList[i], QStringLiteral(R"~(href="(.*?)")~"));
      // A relative link gets the list host in front, and the kind is then taken from that full
      // address.
      if (!templ.isEmpty() && !Matches(templ, QStringLiteral("^http")))
        templ = Http(HostRole::JdListHost) + templ;
      templ = NormalizeItemUrl(templ);
      ListKind = UrlKind_Jd(templ);
      break;
    }
    workList.clear();
  } else {
    // Other kinds use the current address as the template into which PageUrl_Jd writes page
    // numbers.
    templ = worker.CurrentUrl;
  }
  return StorePagingTemplate(worker, templ);
}

}  // namespace velmora
