// Amazon list pages: address kinds, search-results items as ListLines, page numbers and page N,
// the paging link, the reading of list pages and the shop-to-seller-search redirect.
#include "sites/amazon/amazon_list.h"
#include "sites/shop_redirect.h"

#include "sites/list_kind.h"

#include "runtime/http/http_request.h"
#include "runtime/record/url_edits.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/settings/hosts.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <QUrl>

#include <mutex>

namespace velmora {

namespace {

const QString kCrlf = QStringLiteral("\r\n");

// The marketplace host as the patterns take it: its dots are left unescaped.
QString Host() { return HostOf(HostRole::AmazonMarketplace); }

// The scheme of the address being read, so that an https list stays on https.
QString SchemeOf(const QString& url) {
  return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ? QStringLiteral("https://")
                                                                         : QStringLiteral("http://");
}

QString First(const QString& source, const QString& pattern, const QString& templ) {
  return RegExtractFirst(source, pattern, templ);
}
QString Joined(const QString& source, const QString& pattern, const QString& templ,
               bool stripCrlf = false) {
  return stripCrlf ? RegExtractStripped(source, pattern, templ) : RegExtract(source, pattern, templ);
}

// The value of a digits text; fallback when empty or not a number.
int NumberOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

constexpr KindNameRow kKindNames[] = {
    {kAmaKindSearch, u"亚马逊搜索结果"},
    {kAmaKindShop, u"店铺首页地址"},
};
constexpr const char16_t* kOtherKindName = u"店铺地址";

// Price of one result block: the first rule whose presence text the block holds gives the
// pattern. The yen sign stays outside the group, so the price is the number after it.
struct PriceRule {
  const char16_t* presence;  // nullptr: the rule when none of the others applies
  const char16_t* pattern;
};
constexpr PriceRule kPriceRules[] = {
    {u"class=\"bld lrg red\">", uR"~(class="bld lrg red">\s*￥(.*?)\s*(-|<))~"},
    {u"class=\"a-color-price\"", uR"~(class="a-color-price">\s*￥(.*?)\s*(-|<))~"},
    {u"class=\"tw-price\"", uR"~(class="tw-price".*?￥(.*?)\s*(-|<))~"},
    {nullptr, uR"~(a-text-bold">\s*￥(.*?)\s*(-|<))~"},
};

QString PricePart(const QString& block) {
  for (const PriceRule& rule : kPriceRules) {
    if (rule.presence && PosNoCase(QString::fromUtf16(rule.presence), block) == 0) continue;
    QString part = First(block, QString::fromUtf16(rule.pattern), QStringLiteral("price=\"$1\" "));
    part.remove(u',');
    return part;
  }
  return {};
}

// A link of a results page made absolute: one that starts with "/" lacks the scheme, or the
// scheme and the host, and takes them from the address of the page it was found on.
QString AbsoluteLink(const QString& link, const QString& pageUrl) {
  if (!link.startsWith(u'/')) return link;
  const QUrl base(pageUrl);
  if (base.scheme().isEmpty() || base.host().isEmpty()) return link;
  if (link.startsWith(QLatin1String("//"))) return base.scheme() + u':' + link;
  return base.scheme() + QStringLiteral("://") + base.authority() + link;
}

// Every href of an anchor or heading as ListLine attributes, line breaks removed.
QString HrefAttributes(const QString& text, const QString& pageUrl) {
  QString attributes;
  if (text.isEmpty()) return attributes;
  static const Regex href(QStringLiteral(R"~(href="(.*?)")~"));
  href.ForEach(text, [&](const RegexMatch& match) {
    attributes += QStringLiteral("href=\"") +
                  AbsoluteLink(RemoveLineBreaks(match.Text(text, 1)), pageUrl) + u'"';
    return true;
  });
  return attributes;
}

// The item's address and name as ListLine attributes, from the result's anchor or, on the
// older layout, from its heading.
QString LinkPart(const QString& block, const QString& pageUrl) {
  const QString titleAttr = QStringLiteral(R"~(title="$1")~");
  const QString anchor = First(
      block, QStringLiteral(R"~(class="a-link-normal s-access-detail-page  a-text-normal"(.*?)>)~"),
      QStringLiteral("$1"));
  if (!anchor.isEmpty()) {
    return HrefAttributes(anchor, pageUrl) + u' ' +
           Joined(anchor, QStringLiteral(R"~(title="(.*?)")~"), titleAttr, true);
  }
  const QString heading = First(block, QStringLiteral("<h3(.*?)</h3>"), QStringLiteral("$1"));
  return HrefAttributes(heading, pageUrl) + u' ' +
         Joined(heading, QStringLiteral(R"~(class="lrg">(.*?)<)~"), titleAttr, true);
}

// The value of the first query parameter named seller or me (names compared exactly, as the
// page writes them); another parameter never adds to it.
QString SellerParameter(const QString& url) {
  const qsizetype query = url.indexOf(u'?');
  if (query < 0) return {};
  QStringView rest = QStringView(url).mid(query + 1);
  const qsizetype fragment = rest.indexOf(u'#');
  if (fragment >= 0) rest = rest.left(fragment);
  for (QStringView parameter : rest.split(u'&')) {
    const qsizetype equals = parameter.indexOf(u'=');
    if (equals < 0) continue;
    const QStringView name = parameter.left(equals);
    const QStringView value = parameter.mid(equals + 1);
    if ((name == u"seller" || name == u"me") && !value.isEmpty()) return value.toString();
  }
  return {};
}

}  // namespace

bool IsItemUrl_Ama(const QString& url) {
  if (!IsWebAddress(url)) return false;
  return RegMatchesNoCase(url, QStringLiteral("/B00[^/]*?/ref=")) ||
         RegMatchesNoCase(url, QStringLiteral(R"~(\d+\w*?/ref=)~"));
}

std::uint8_t UrlKind_Ama(const QString& url) {
  if (!IsWebAddress(url)) return kKindUnrecognised;
  if (IsItemUrl_Ama(url)) return kKindItemPage;
  if (RegMatchesNoCase(url, QStringLiteral("/s(earch)?/ref=.+")) ||
      RegMatchesNoCase(url, QStringLiteral("/b/ref=.+")))
    return kAmaKindSearch;
  const QString host = Host();
  if (RegMatchesNoCase(url, QStringLiteral("^https?://") + host + QStringLiteral("/shops/.+")) ||
      RegMatchesNoCase(url, QStringLiteral("^https?://") + host + QStringLiteral("/gp/.+")))
    return kAmaKindShop;
  return kKindUnrecognised;
}

void ListKindName_Ama(QString& name) { name = ListKindNameIn(kKindNames, ListKind, kOtherKindName); }

void ParseListPage_Ama(const QString& page, const QString& pageUrl, const QString&, QStringList&,
                       QString& listLineText) {
  listLineText.clear();
  if (ListKind != kAmaKindSearch) return;
  // Results after this marker are loaded by the page's script, not part of this page. The text
  // before each exact marker is kept, found by a plain search rather than a lazy pattern that
  // walks the page once per character.
  static const QString marker = QStringLiteral(R"~(id="results-atf-next")~");
  QString source = page;
  if (PosNoCase(marker, page) > 0) {
    source.clear();
    qsizetype from = 0;
    for (qsizetype at = page.indexOf(marker); at >= 0; at = page.indexOf(marker, from)) {
      source += QStringView(page).mid(from, at - from);
      from = at + marker.size();
    }
  }
  const QString block =
      QStringLiteral(R"~((id="result_\d+".*?</li>(\s*<li class="(newp|med)">.*?</li>)?))~");
  ParseResults_Ama(source, pageUrl, block, QStringLiteral("$1"), listLineText);
}

void ParseResults_Ama(const QString& source, const QString& pageUrl, const QString& blockPattern,
                      const QString& blockTemplate, QString& listLineText) {
  listLineText.clear();
  if (source.isEmpty()) return;
  const Regex blocks(blockPattern);
  blocks.ForEach(source, [&](const RegexMatch& match) {
    const QString block = RenderRegexTemplate(blockTemplate, source, match);
    listLineText += PricePart(block) + LinkPart(block, pageUrl) + kCrlf;
    return true;
  });
}

void PageUrl_Ama(DownloadState& run, int page, QString& url) {
  if (ListKind != kAmaKindSearch) return;
  QString templ;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    templ = run.PageUrlTemplate;
  }
  static const Regex pageParam(QStringLiteral(R"~(page=\d+)~"));
  url = pageParam.Replace(templ, QStringLiteral("page=") + QString::number(page), false);
}

void GetTruePage_Ama(DownloadState& run, const QString& page, const QString&, const QString&,
                     QStringList&) {
  if (ListKind != kAmaKindSearch) return;
  // A page may show its pager twice (above and below the results): the first one counts.
  const int current = NumberOr(
      First(page, QStringLiteral(R"~(class="pagnCur">(\d+)<)~"), QStringLiteral("$1")), 1);
  int last = 1;
  if (PosNoCase(QStringLiteral(R"~(class="pagnDisabled")~"), page) > 0) {
    last = NumberOr(
        First(page, QStringLiteral(R"~(class="pagnDisabled">(\d+)<)~"), QStringLiteral("$1")), 1);
  } else if (PosNoCase(QStringLiteral("page=3"), page) > 0) {
    last = 3;
  } else if (PosNoCase(QStringLiteral("page=2"), page) > 0) {
    last = 2;
  }
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  run.CurrentListPage = current;
  run.LastListPage = last;
}

bool FetchListPage_Ama(TMyThread& worker, QString& page, int mode) {
  page.clear();
  ReportState(worker, mode == 1 ? StateCode::ReadingPageLinks : StateCode::ReadingListPage);
  QString error;
  if (HttpGetWideText(worker.Http(), worker.CurrentUrl, page, error) && !page.isEmpty())
    return true;
  page.clear();
  worker.ErrorText = QStringLiteral("读取商品列表失败: ") + error + kCrlf +
                     QStringLiteral("本页链接：") + worker.CurrentUrl;
  return false;
}

bool ReadFirstListPage_Ama(TMyThread& worker, QStringList&, QString& page, QString&) {
  return FetchListPage_Ama(worker, page, 1);
}

bool ReadNextListPage_Ama(TMyThread& worker, QStringList&, QString& page, QString&, bool&) {
  return FetchListPage_Ama(worker, page, 2);
}

bool RedirectToList_Ama(TMyThread& worker, QStringList& workList, QString& page, QString&,
                        QString&, std::optional<QString>&) {
  if (ListKind != kAmaKindShop || worker.Run().Settings().CurrentPageOnly) return true;
  return ShopToSellerSearch_Ama(worker, page, workList) && FetchListPage_Ama(worker, page, 1);
}

bool ShopToSellerSearch_Ama(TMyThread& worker, QString& page, QStringList& workList) {
  ReportState(worker, StateCode::ToShopRedirect);
  const QString oldUrl = worker.CurrentUrl;
  worker.CurrentUrl.clear();
  const QString host = Host();
  QString sellerId =
      Joined(oldUrl, host + QStringLiteral("/shops/([^/]*?)$"), QStringLiteral("$1"));
  if (sellerId.isEmpty()) sellerId = SellerParameter(oldUrl);
  if (!sellerId.isEmpty()) {
    worker.CurrentUrl = NormalizeItemUrl(SchemeOf(oldUrl) + host +
                                         QStringLiteral("/s/ref=?me=") + sellerId);
    ListKind = UrlKind_Ama(worker.CurrentUrl);
  }
  return EndShopRedirect(worker, page, workList);
}

bool GetOtherPageLinks_Ama(TMyThread& worker, const QString& firstPage, QStringList& workList) {
  DownloadState& run = worker.Run();
  const RunSettings& settings = run.Settings();
  if (settings.CurrentPageOnly) return true;
  int runStart, runEnd, currentPage;
  QString templ;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    runStart = run.RunStartPage;
    runEnd = run.RunEndPage;
    currentPage = run.CurrentListPage;
    templ = run.PageUrlTemplate;
  }
  // Only the page already read is wanted: no other page is read.
  if (!(runStart < runEnd ||
        (currentPage < settings.StartPage && runEnd == runStart)))
    return true;
  if (ListKind == kAmaKindSearch) {
    templ = worker.CurrentUrl;
    const QString pager =
        First(firstPage, QStringLiteral(R"~(class="pagnLink"(.*?)</span>)~"), QStringLiteral("$1"));
    if (!pager.isEmpty()) {
      const QString path = Joined(pager, QStringLiteral(R"~(href="(.*?)")~"), QStringLiteral("$1"));
      if (!path.isEmpty()) templ = SchemeOf(worker.CurrentUrl) + Host() + path;
    }
  }
  workList.clear();
  if (templ.isEmpty()) {
    worker.ErrorText = QStringLiteral("读取下一页链接失败");
    return false;
  }
  templ = NormalizeItemUrl(templ);
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  run.PageUrlTemplate = templ;
  return true;
}

}  // namespace velmora
