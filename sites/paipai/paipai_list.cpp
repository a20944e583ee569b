// Paipai list pages: the channel JSON, the sale channel with fen prices, the CPS and online-shop
// lists cut between their pagers, the search list between its comment markers, and the shop
// layout; page N by offset or page number; the shop redirect and the paging link.
#include "sites/paipai/paipai_list.h"

#include "sites/list_kind.h"
#include "sites/paging_link.h"
#include "sites/paipai/paipai_address.h"
#include "sites/shop_list.h"
#include "sites/shop_redirect.h"

#include "runtime/http/http_request.h"
#include "runtime/record/url_edits.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "foundation/desc_rules.h"
#include "foundation/settings/hosts.h"
#include "foundation/text/currency.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"

#include <initializer_list>
#include <mutex>

namespace velmora {

namespace {

const QString kCrlf = QStringLiteral("\r\n");

QString First(const QString& text, const QString& pattern, const QString& templ = QStringLiteral("$1")) {
  return RegExtractFirst(text, pattern, templ);
}
QString Joined(const QString& text, const QString& pattern, const QString& templ = QStringLiteral("$1")) {
  return RegExtract(text, pattern, templ);
}

// The same over a pattern compiled once: the item parsers run them once per item of a page.
QString FirstOf(const Regex& regex, const QString& text, const QString& templ) {
  RegexMatch match;
  if (text.isEmpty() || !regex.Find(text, 0, match)) return {};
  return RenderRegexTemplate(templ, text, match);
}
QString AllOf(const Regex& regex, const QString& text, const QString& templ) {
  QString out;
  if (text.isEmpty()) return out;
  regex.ForEach(text, [&](const RegexMatch& match) {
    AppendRegexTemplate(out, templ, text, match);
    return true;
  });
  return out;
}

// The blocks that "start(.*?)marks..." finds, without the engine: from each start, the first of
// every mark in turn, the block running to the end of the last one (with the start when
// withStart is set); the next block is searched after it. A start without all its marks after it
// ends the walk, as no later start could have them either.
template <typename LineOf>
QString LinesOfMarkedBlocks(const QString& text, const QString& start, std::initializer_list<QString> marks,
                            bool withStart, LineOf line) {
  QString lines;
  lines.reserve(text.size() / 2);
  qsizetype from = 0;
  while (true) {
    const qsizetype open = FindMarker(text, start, from);
    if (open < 0) break;
    qsizetype end = open + start.size();
    for (const QString& mark : marks) {
      const qsizetype at = FindMarker(text, mark, end);
      if (at < 0) return lines;
      end = at + mark.size();
    }
    const qsizetype first = withStart ? open : open + start.size();
    const qsizetype last = withStart ? end : end - (marks.end() - 1)->size();
    lines += line(text.mid(first, last - first));
    lines += kCrlf;
    from = end;
  }
  return lines;
}

// The last link of the block's first h3 heading as href and title.
QString HeadingLink(const QString& block, const Regex& heading) {
  static const Regex links(QStringLiteral("(<a.*?>.*?</a>)"));
  static const Regex hrefTitle(QStringLiteral(R"~(href="(.+?)".*?>(.*?)\s*</a>)~"));
  const QString text = FirstOf(heading, block, QStringLiteral("$1"));
  QString link;
  if (!text.isEmpty()) {
    links.ForEach(text, [&](const RegexMatch& match) {
      link = match.Text(text, 1);
      return true;
    });
  }
  return AllOf(hrefTitle, link, QStringLiteral(R"~(href="$1" title="$2")~"));
}

// The items of the CPS and online-shop lists stand between the top pager's last link and the
// bottom pager's first one.
QString BetweenPagers(const QString& page) { return Joined(page, QStringLiteral("下一页(.*?)上一页")); }

bool IsOffsetKind(int kind) {
  return kind == kPpKindSearch || kind == kPpKindCategory || kind == kPpKindCps ||
         kind == kPpKindOnlineSearch;
}

bool ReadListPage(TMyThread& worker, QString& page) {
  QString error;
  if (HttpGetWideText(worker.Http(), worker.CurrentUrl, page, error) && !page.isEmpty()) return true;
  page.clear();
  worker.ErrorText = QStringLiteral("读取商品列表失败: ") + error + kCrlf + QStringLiteral("本页链接：") +
                     worker.CurrentUrl;
  return false;
}

// The items per page that a paging address of kind names, or nothing when it names none.
std::optional<int> ItemsPerPageOf(const QString& address, int kind) {
  QString pattern = QStringLiteral(R"~(s-.*?-.*?-\d+-(\d+))~");
  if (kind == kPpKindOnlineSearch) pattern = QStringLiteral(R"~(x-.*?--\d+-(\d+))~");
  if (kind == kPpKindCps) pattern = QStringLiteral(R"~([s,l]-.*?-.*?-\d+-(\d+))~");
  bool ok = false;
  const int n = First(address, pattern).toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

QString ParseChannelList_Pp(const QString& page) {
  QString lines = RegExtractLines(page, QStringLiteral(R"~(title"?:"(.*?)".*?link"?:"(.*?)".*?price"?:"(.*?)")~"),
                                  QStringLiteral(R"~(price="$3" href="$2" title="$1")~"));
  if (!lines.isEmpty()) lines += kCrlf;
  return lines;
}

QString ParseSaleChannelList_Pp(const QString& page) {
  static const Regex price(QStringLiteral(R"~("cmdtyPrice" : "(.*?)")~"));
  static const Regex hrefTitle(QStringLiteral(R"~("adTitle" : "(.*?) ".*?"cmdtyUrl" : "(.*?)")~"));
  // Every "\"cmdtyId\"(.*?)}" block.
  return LinesOfMarkedBlocks(page, QStringLiteral("\"cmdtyId\""), {QStringLiteral("}")}, false, [](const QString& block) {
    return QStringLiteral("price=\"") + CentsToPriceText(AllOf(price, block, QStringLiteral("$1"))) +
           QStringLiteral("\" ") + AllOf(hrefTitle, block, QStringLiteral(R"~(href="$2" title="$1")~"));
  });
}

QString ParseCpsList_Pp(const QString& page) {
  static const Regex price(QStringLiteral(R"~(class="pp_price">&yen;(.*?)<)~"));
  static const Regex heading(QStringLiteral("(<h3>.*?</h3>)"));
  // Every "(<h3>.*?class=\"pp_price\".*?</em>)" block.
  return LinesOfMarkedBlocks(BetweenPagers(page), QStringLiteral("<h3>"),
                             {QStringLiteral("class=\"pp_price\""), QStringLiteral("</em>")}, true,
                             [](const QString& block) {
                               return AllOf(price, block, QStringLiteral("price=\"$1\" ")) +
                                      HeadingLink(block, heading);
                             });
}

QString ParseSearchList_Pp(const QString& page) {
  static const Regex price(QStringLiteral(R"~(class="price">&yen;\s*(.*?)<)~"));
  static const Regex hrefTitle(QStringLiteral(R"~(href="(.*?)".*?alt="(.*?)")~"));
  const QString list = Joined(page, QStringLiteral("S 商品列表(.*?)E 商品列表"));
  // Every "(<div class=\"props\">.*?END)" block, END the third column when the list has one.
  const QString c3 = QStringLiteral(R"~(<div class="c3">)~");
  const QString end = list.contains(c3) ? c3 : QStringLiteral(R"~(<p class="fn_wrap">)~");
  return LinesOfMarkedBlocks(list, QStringLiteral(R"~(<div class="props">)~"), {end}, true, [](const QString& block) {
    return AllOf(price, block, QStringLiteral("price=\"$1\" ")) +
           FirstOf(hrefTitle, block, QStringLiteral(R"~(href="$1" title="$2")~"));
  });
}

QString ParseOnlineShopList_Pp(const QString& page) {
  static const Regex price(QStringLiteral(R"~(class="price">&yen;(.*?)<)~"));
  static const Regex heading(QStringLiteral("(<h3.*?</h3>)"));
  const QString list = BetweenPagers(page);
  static const QString start = QStringLiteral(R"~(<li class="hproduct")~");
  QString lines;
  lines.reserve(list.size() / 2);
  qsizetype from = 0;
  while (true) {
    const qsizetype open = FindMarker(list, start, from);
    if (open < 0) break;
    const qsizetype end = BalancedBlockEnd(list, QStringLiteral("<li"), QStringLiteral("</li>"), open + 1);
    if (end == 0) break;
    const QString block = list.mid(open, end - open);
    const QString link = HeadingLink(block, heading);
    if (link.isEmpty()) break;
    lines += AllOf(price, block, QStringLiteral("price=\"$1\" "));
    lines += link;
    lines += kCrlf;
    from = end;
  }
  return lines;
}

QString ParseShopList_Pp(const QString& page, int kind, bool currentPageOnly) {
  QString items;
  if (currentPageOnly)
    items = page;
  else if (kind == kPpKindShopList)
    items = Joined(page, QStringLiteral("pfhlkd_glist pic_(.*?)</ul>"));
  else if (kind == kPpKindShopPaged)
    items = Joined(page, QStringLiteral(R"~(panel\d+box(.*?)</ul>)~"));
  else
    return {};
  return ParseShopHeadingList(items);
}

void ParseListPage_Pp(const ListPageRequest& request, QStringList&, QString& listLineText) {
  const QString& page = request.Page;
  const int kind = ListKind;
  if (IsChannelKind_Pp(kind)) {
    listLineText = ParseChannelList_Pp(page);
    return;
  }
  switch (kind) {
    case kPpKindSaleChannel: listLineText = ParseSaleChannelList_Pp(page); return;
    case kPpKindCps: listLineText = ParseCpsList_Pp(page); return;
    case kPpKindSearch:
    case kPpKindCategory: listLineText = ParseSearchList_Pp(page); return;
    case kPpKindOnlineSearch: listLineText = ParseOnlineShopList_Pp(page); return;
    default:
      listLineText = ParseShopList_Pp(page, kind, request.CurrentPageOnly);
      return;
  }
}

void PageUrl_Pp(DownloadState& run, int page, QString& url) {
  QString templ;
  int step = 0;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    templ = run.PageUrlTemplate;
    step = run.PageItemStep;
  }
  const QString n = QString::number(page);
  const QString offset = QString::number((page - 1) * step + 1);
  const auto replace = [](const QString& text, const char16_t* pattern, const QString& by) {
    return Regex(QString::fromUtf16(pattern)).Replace(text, by);
  };
  const int kind = ListKind;
  if (IsChannelKind_Pp(kind)) {
    url = replace(templ, u"PageNum=\\d+", QStringLiteral("PageNum=") + n);
    return;
  }
  // "${1}": the page number that follows must not be read as part of the group's number.
  switch (kind) {
    case kPpKindSearch:
    case kPpKindCategory:
    case kPpKindCps:
      url = replace(templ, uR"~(([s,l]-.*?-.*?-(,false)?)\d+)~", QStringLiteral("${1}") + offset);
      return;
    case kPpKindOnlineSearch:
      url = replace(templ, uR"~((x-.*?-.*?-(,false)?)\d+)~", QStringLiteral("${1}") + offset);
      return;
    case kPpKindShopList:
      url = replace(templ, uR"~((-[\dabcdef]{10,64}-0-\d(\d,false)?-)\d+)~", QStringLiteral("${1}") + n);
      return;
    case kPpKindShopPaged:
      url = replace(templ, uR"~(([\dabcdef]{10,64}-,false)\d+)~", QStringLiteral("${1}") + n);
      return;
    case kPpKindSaleChannel:
      url = replace(replace(templ, u"pageno=\\d+", QStringLiteral("pageno=") + n), u"offset=\\d+",
                    QStringLiteral("offset=") + QString::number((page - 1) * step));
      return;
    default:
      url.clear();
      return;
  }
}

bool FetchListPage_Pp(TMyThread& worker, QString& page, int mode) {
  ReportState(worker, mode == 1 ? StateCode::ReadingPageLinks : StateCode::ReadingListPage);
  if (ListKind == kPpKindSearch) {
    // Only the host moves: the scheme, secure or not, and the rest of the address stay.
    const Regex plain(QStringLiteral("^(https?://)") + EscapeRegex(HostOf(HostRole::PaipaiSearchHost)) +
                          QStringLiteral("(?=[/:?#]|$)"),
                      true);
    RegexMatch m;
    if (plain.Find(worker.CurrentUrl, 0, m))
      worker.CurrentUrl = m.Text(worker.CurrentUrl, 1) + HostOf(HostRole::PaipaiNumberedSearchHost) +
                          worker.CurrentUrl.mid(m.End());
  }
  return ReadListPage(worker, page);
}

bool FetchNextListPage_Pp(TMyThread& worker, QString& page) {
  worker.ErrorText.clear();
  ReportState(worker, StateCode::ReadingListPage);
  return ReadListPage(worker, page);
}

bool ReadFirstListPage_Pp(TMyThread& worker, QStringList&, QString& page, QString&) {
  return FetchListPage_Pp(worker, page, 1);
}

bool ReadNextListPage_Pp(TMyThread& worker, QStringList&, QString& page, QString&, bool&) {
  const int kind = ListKind;
  if (kind == kPpKindSaleChannel || IsChannelKind_Pp(kind)) return FetchNextListPage_Pp(worker, page);
  return FetchListPage_Pp(worker, page, 2);
}

bool RedirectToList_Pp(TMyThread& worker, QStringList& workList, QString& page, QString&, QString&,
                       std::optional<QString>&) {
  if (worker.Run().Settings().CurrentPageOnly || ListKind != kPpKindShop) return true;
  return ShopToList_Pp(worker, page, workList) && FetchListPage_Pp(worker, page, 1);
}

bool ShopToList_Pp(TMyThread& worker, QString& page, QStringList& workList) {
  ReportState(worker, StateCode::ToShopRedirect);
  const QString old = worker.CurrentUrl;
  worker.CurrentUrl.clear();
  // The shop's "all items" link, its "all" anchor, a link to its list of every item, or that
  // list built from the shop number.
  QString url = First(page, QStringLiteral(R"~(title="查看全部商品" href="(.*?)")~"));
  if (url.isEmpty()) {
    // The class must stand in the anchor tag itself: a list item or block of that class names
    // no address, and the anchor before it is some other link.
    const QString tag = First(page, QStringLiteral(R"~((<a\s[^>]*?class="all"[^>]*>))~"));
    url = First(tag, QStringLiteral(R"~(href="(.*?)")~"));
  }
  if (url.isEmpty()) {
    const QStringList links = RegExtractJoinCrlf(page, QStringLiteral(R"~(href="(.*?)")~"), QStringLiteral("$1"))
                                  .split(kCrlf, Qt::SkipEmptyParts);
    for (const QString& link : links) {
      if (!link.contains(QStringLiteral("0-0000000000-0"))) continue;
      url = Regex(QStringLiteral(R"~((\d+-\d+-\d+\/,false).*?\/index)~")).Replace(link, QStringLiteral("${1}index"));
      break;
    }
  }
  if (url.isEmpty())
    url = Joined(old, QStringLiteral(R"~((.*?.com/\d+))~")) +
          QStringLiteral("/0-0000000000-0-1-1-0-3-0-0-0/index.shtml");
  worker.CurrentUrl = NormalizeItemUrl(url);
  ListKind = UrlKind_Pp(worker.CurrentUrl);
  return EndShopRedirect(worker, page, workList);
}

bool GetOtherPageLinks_Pp(TMyThread& worker, const QString& firstPage, QStringList&) {
  if (!OtherPagesWanted(worker)) return true;
  QString templ;
  std::optional<int> itemStep;
  if (!IsOffsetKind(ListKind)) {
    templ = worker.CurrentUrl;
  } else {
    // The pager is shown above and below the list; the one below is the paging block.
    const QString block =
        firstPage.contains(QStringLiteral("page-navigation"))
            ? RegExtractSecond(firstPage, QStringLiteral("page-navigation(.*?)</div>"), QStringLiteral("$1"))
            : Joined(firstPage, QStringLiteral(R"~(id="btmPager"(.*?)</div>)~"));
    const QStringList links = RegExtractLines(block, QStringLiteral("(<a.*?>.*?</a>)"), QStringLiteral("$1"))
                                  .split(kCrlf, Qt::SkipEmptyParts);
    for (const QString& link : links) {
      if (!link.contains(QStringLiteral("下一页"))) continue;
      templ = NormalizeItemUrl(First(link, QStringLiteral(R"~(href="(.*?)")~")));
      ListKind = UrlKind_Pp(templ);
      itemStep = ItemsPerPageOf(templ, ListKind);
      break;
    }
  }
  if (!StorePagingTemplate(worker, templ)) return false;
  if (itemStep) {
    DownloadState& run = worker.Run();
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.PageItemStep = *itemStep;
  }
  return true;
}

}  // namespace velmora
