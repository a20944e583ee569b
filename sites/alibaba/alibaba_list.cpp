// 1688 list pages: address kinds, the shop's offer list, the asynchronous offer list of search
// pages, the paging link, page N and the layouts of every list kind. The first-page thread
// writes the run's asynchronous-list data before the page threads start; they only read it.
#include "sites/alibaba/alibaba_list.h"

#include "sites/alibaba/alibaba_login.h"
#include "sites/list_kind.h"
#include "sites/page_numbers.h"
#include "sites/paging_link.h"
#include "sites/shop_redirect.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "runtime/record/edits.h"
#include "runtime/record/url_edits.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "foundation/desc_rules.h"
#include "foundation/settings/hosts.h"
#include "foundation/text/html.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <mutex>

namespace velmora {

namespace {

// Separates the lines built by Extract. GetShopOfferListUrl_Ali also splits its entries on it.
const QString kCrlf = QStringLiteral("\r\n");
// Only this exact answer counts as the wait request, and only for the search kind.
const QString kThrottled = QStringLiteral("{\"status\":1111,\"wait\":5}");

// The host of a role, escaped so it can sit inside a pattern.
QString H(HostRole role) { return EscapeRegex(HostOf(role)); }
bool Matches(const QString& url, const QString& pattern) { return RegMatchesNoCase(url, pattern); }
bool Contains(const QString& text, const QString& word) { return PosNoCase(word, text) > 0; }
bool Has(const QString& text, const QString& pattern) { return Regex(pattern).Matches(text); }

// With the default "$1", First returns the first capture group of the first match, built by
// RegExtractFirst.
QString First(const QString& text, const QString& pattern, const QString& templ = QStringLiteral("$1")) {
  return RegExtractFirst(text, pattern, templ);
}
QString Joined(const QString& text, const QString& pattern, const QString& templ = QStringLiteral("$1")) {
  return RegExtract(text, pattern, templ);
}

// The search and purchasing kinds share the asynchronous list, JSON unescaping of later pages, and
// beginPage paging.
bool IsSearchKind(int kind) { return kind == kAliKindSearch || kind == kAliKindPurchasing; }

// Row 0 is also the fallback name in PageKindName_Ali. The item page, shop offer list and shop
// kinds share one name.
constexpr KindNameRow kKindNames[] = {
    {kKindItemPage, u"阿里巴巴店铺地址"},
    {kAliKindShopOfferList, u"阿里巴巴店铺地址"},
    {kAliKindSearch, u"阿里巴巴搜索结果"},
    {kAliKindPurchasing, u"阿里巴巴采购商城搜索结果"},
    {kAliKindSourcing, u"阿里巴巴淘货源搜索结果"},
    {kAliKindIndustryBelt, u"阿里巴巴产业带搜索结果"},
    {kAliKindSample, u"阿里巴巴样品中心搜索结果"},
    {kAliKindFactory, u"阿里巴巴淘工厂搜索结果"},
    {kAliKindShop, u"阿里巴巴店铺地址"},
    {kAliKindCategory, u"阿里巴巴分类列表"},
};

// ---- the extractors: one line per block, its price and its link part ----

// href and title of the first link of T, as "href=\"..\" title=\"..\"".
QString LinkOfFirstAnchor(const QString& text) {
  // The anchor's inner text becomes the title. For example, <a href="/x" class="t">Name</a> gives
  // href="/x" title="Name".
  const QString anchor = First(text, QStringLiteral("(<a.*?>.*?</a>)"));
  return Joined(anchor, QStringLiteral(R"~(href="(.*?)".*?>(.*?)</a>)~"),
                QStringLiteral(R"~(href="$1" title="$2")~"));
}

// With an h2 heading, its first anchor gives href and the anchor text. Otherwise the first
// anchor's href and title attributes are joined with a space.
QString OfferBlockLink(const QString& block) {
  const QString heading = Joined(block, QStringLiteral("<h2.*?>(.*?)</h2>"));
  if (!heading.isEmpty()) return LinkOfFirstAnchor(heading);
  const QString anchor = First(block, QStringLiteral("(<a.*?>.*?</a>)"));
  return Joined(anchor, QStringLiteral(R"~(href="(.*?)")~"), QStringLiteral(R"~(href="$1")~")) + u' ' +
         Joined(anchor, QStringLiteral(R"~(title="(.*?)")~"), QStringLiteral(R"~(title="$1")~"));
}
// Four price layouts are tried in order. The third one returns "$2" because group 1 only matches
// the case of "Num".
QString OfferBlockPrice(const QString& block) {
  if (Contains(block, QStringLiteral(R"~(class="su-price")~")))
    return First(block, QStringLiteral(R"~(class="su-price">(.*?)<)~"));
  if (Has(block, QStringLiteral(R"~(class="sm-offerimg-rmb)~")))
    return First(block, QStringLiteral(R"~(class="sm-offerimg-rmb.*?</strong>(.*?)<)~"));
  if (Has(block, QStringLiteral(R"~(class="sm-offer-price(N|n)um)~")))
    return First(block, QStringLiteral(R"~(class="sm-offer-price(N|n)um.*?</i>(.*?)</span>)~"),
                 QStringLiteral("$2"));
  // The last resort is group 2: the text after the price-icon class up to its closing span.
  return First(block, QStringLiteral(R"~(class="sw-ui-font-price(I|i)con">(.*?)(</span>)+)~"),
               QStringLiteral("$2"));
}

QString TitleDivLink(const QString& block) {
  return LinkOfFirstAnchor(Joined(block, QStringLiteral(R"~(<div class="title">(.*?)</div>)~")));
}
// The \s* around the group trims the whitespace inside the "price fd-left" element.
QString TitleDivPrice(const QString& block) {
  if (Contains(block, QStringLiteral(R"~(class="price fd-left")~")))
    return Joined(block, QStringLiteral(R"~(class="price fd-left">\s*(.*?)\s*<)~"));
  return First(block, QStringLiteral(R"~(class="sw-ui-font-priceIcon">(.*?)(</span>)+)~"));
}

// Both attributes come from the block's first opening tag. The title template supplies its own
// leading space.
QString GOfferLink(const QString& block) {
  const QString anchor = First(block, QStringLiteral("(<a.*?>)"));
  return Joined(anchor, QStringLiteral(R"~(href="(.*?)")~"), QStringLiteral(R"~(href="$1")~")) +
         Joined(anchor, QStringLiteral(R"~(title="(.*?)")~"), QStringLiteral(R"~( title="$1")~"));
}
// "$1$2" joins the text inside the strong tag with the text after it, so <strong>12</strong>.50<
// gives "12.50".
QString GOfferPrice(const QString& block) {
  return Joined(block, QStringLiteral(R"~(class="g-offer-price-b">(.*?)</strong>(.*?)<)~"),
                QStringLiteral("$1$2"));
}

QString LinksOf(const QString& text) {
  return Joined(text, QStringLiteral(R"~(href="(.*?)".*?>(.*?)</a>)~"),
                QStringLiteral(R"~(href="$1" title="$2")~"));
}
QString DescriptionLink(const QString& block) {
  return LinksOf(Joined(block, QStringLiteral(R"~(class="description">(.*?)</div>)~")));
}
QString DescriptionPrice(const QString& block) {
  return First(block, QStringLiteral(R"~(class="price"><em>(.*?)<)~"));
}

QString H3Link(const QString& block) { return LinksOf(Joined(block, QStringLiteral("<h3>(.*?)</h3>"))); }
QString H3Price(const QString& block) {
  return Joined(block, QStringLiteral(R"~(class="cny".*?</i>(.*?)<)~"));
}

// The title comes from the h2 inside the anchor, within the "name" div.
QString NameDivLink(const QString& block) {
  return Joined(Joined(block, QStringLiteral(R"~(<div class="name">(.*?)</div>)~")),
                QStringLiteral(R"~(href="(.*?)".*?<h2>(.*?)</h2>)~"),
                QStringLiteral(R"~(href="$1" title="$2")~"));
}
// The fd-cny layout is checked first; otherwise the price follows the highlighted yuan sign.
QString NameDivPrice(const QString& block) {
  if (Contains(block, QStringLiteral(R"~(class="fd-cny")~")))
    return Joined(block, QStringLiteral(R"~(class="fd-cny".*?</span>(.*?)<)~"));
  return Joined(block, QStringLiteral(R"~(class="price fd-clr".*?class="highlight"><em>￥</em>(.*?)<)~"));
}

// The matching is case-insensitive, because kFactoryOffers hands over lower-cased blocks.
QString FactoryLink(const QString& block) {
  return RegExtractNoCase(block,
                          QStringLiteral(R"~(class="sm-taoFactoryOffer-title".*?href="(.*?)".*?title="(.*?)")~"),
                          QStringLiteral(R"~(href="$1" title="$2")~"));
}
QString FactoryPrice(const QString& block) {
  return Joined(block, QStringLiteral(R"~(class="su-price".*?>(.*?)<)~"));
}

// The pattern needs href before title in the first opening tag; otherwise the result is empty.
QString EmLink(const QString& block) {
  const QString anchor = First(block, QStringLiteral("(<a.*?>)"));
  return Joined(anchor, QStringLiteral(R"~(href="(.*?)".*?title="(.*?)")~"),
                QStringLiteral(R"~(href="$1" title="$2")~"));
}

// One pair of extractors per layout: link gives the href/title part and price gives the price text
// of one block.
struct Extractor {
  QString (*link)(const QString& block);
  QString (*price)(const QString& block);
  // The price as the page shows it: no first-number-of-range reading.
  bool rawPrice = false;
  // Blocks are found in the lower-cased source (their lines are lower case).
  bool lowerSource = false;
};

constexpr Extractor kOfferBlocks{OfferBlockLink, OfferBlockPrice};
constexpr Extractor kTitleDivOffers{TitleDivLink, TitleDivPrice};
constexpr Extractor kGOffers{GOfferLink, GOfferPrice};
constexpr Extractor kDescriptionOffers{DescriptionLink, DescriptionPrice};
constexpr Extractor kH3Offers{H3Link, H3Price};
constexpr Extractor kNameDivOffers{NameDivLink, NameDivPrice};
// Only this layout lower-cases both the page and the block pattern before matching.
constexpr Extractor kFactoryOffers{FactoryLink, FactoryPrice, false, true};
// One line per block with its first em as the price: a line per em would glue the block's
// addresses and prices into one row when the list run joins repeated attributes.
constexpr Extractor kEmPriceOffers{EmLink, [](const QString& block) {
                                     return First(block, QStringLiteral("<em>(.*?)</em>"));
                                   },
                                   true};

// Each block is capture group 1 of a block-pattern match. Its line is price="..." followed by the
// link part, with CR and LF removed so that one block gives one line. An empty source gives no
// lines.
QString Extract(const Extractor& extractor, const QString& source, const QString& blockPattern) {
  QString lines;
  if (source.isEmpty()) return lines;
  const QString text = extractor.lowerSource ? LowerAscii(source) : source;
  const Regex blocks(extractor.lowerSource ? LowerPatternAscii(blockPattern) : blockPattern);
  blocks.ForEach(text, [&](const RegexMatch& match) {
    const QString block = match.Text(text, 1);
    QString price = extractor.price(block);
    // With rawPrice, blocks without an em are dropped and the price is kept as found. Otherwise
    // the price is reduced by FirstNumberOfRange.
    if (extractor.rawPrice) {
      // A block without an em is no offer.
      if (!Has(block, QStringLiteral("<em>(.*?)</em>"))) return true;
    } else {
      price = FirstNumberOfRange(price);
    }
    QString line = QStringLiteral("price=\"") + price + QStringLiteral("\" ") + extractor.link(block);
    line.remove(u'\r');
    line.remove(u'\n');
    lines += line + kCrlf;
    return true;
  });
  return lines;
}

QString BlockOf(const QString& page, const QString& anchor, const QString& open, const QString& close) {
  return BlockAfterAnchor(page, anchor, open, close, 1, false);
}

// The asynchronous search list: the first marker found picks the layout.
struct AsyncLayout {
  const char16_t* marker;
  const Extractor* extractor;
  const char16_t* blockPattern;
};
// Order matters: the first row whose marker the page contains, case-insensitively, chooses both
// the extractor and the block pattern.
const AsyncLayout kAsyncLayouts[] = {
    {uR"~(class="sm-offerShopwindow-price")~", &kOfferBlocks, uR"~(class="sm-offerShopwindow-price"(.*?</h2>))~"},
    {uR"~(class="sm-offer-main")~", &kOfferBlocks, uR"~(class="sm-offer-main"(.*?)class="sm-offer-infoMask")~"},
    {uR"~(class="sm-offerimg-title")~", &kOfferBlocks, uR"~(class="sm-offerimg-title"(.*?)class="sm-offerimg-des")~"},
    {uR"~(class="price fd-left")~", &kTitleDivOffers, uR"~((class="price fd-left".*?<div class="title">.*?</div>))~"},
    {uR"~(sw-block-price")~", &kOfferBlocks, uR"~((<h2.*?>.*?sw-block-price">.*?</li>))~"},
    {uR"~(class="sm-offershopwindows)~", &kOfferBlocks, uR"~(class="sm-offershopwindow-price"(.*?</h2>))~"},
};

// The shop-list layouts of the other kinds: the first marker found picks the source.
struct ShopLayout {
  const char16_t* marker;  // null: the last resort
  const char16_t* sourcePattern;
  const char16_t* blockPattern;
};
// The last row has no marker, so a page that matches none of the markers above is read through it.
const ShopLayout kShopLayouts[] = {
    {u"textBox textTitle", uR"~(textBox textTitle">(.*?)</div>)~", uR"~(class="title">(.*?</em>))~"},
    {uR"~(class="textBd")~", uR"~(<div class="textBd">(.*?)</div>)~", uR"~(class="title">(.*?</em>))~"},
    {uR"~(class="offer-list-row")~", uR"~(class="offer-list-row"(.*?)</ul>)~", uR"~(class="price">(.*?</a>))~"},
    {nullptr, uR"~(class="part-offer-list-main-catalogs"(.*?)</ul>)~", uR"~(class="title">(.*?</em>))~"},
};

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Returns a copy of the paging template taken under WorkerLock, because the run's fields are
// shared by the worker threads.
QString Template(DownloadState& run) {
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  return run.PageUrlTemplate;
}

// The const_cast exists only so the lock can be taken on a run passed as const; the flag is only
// read.
bool AsyncMode(const DownloadState& run) {
  std::lock_guard<std::mutex> guard(const_cast<DownloadState&>(run).WorkerLock);
  return run.AsyncListMode;
}

// The read shared by every list fetch. mode 1 first page, 2 asynchronous part, 0 a further page.
bool Fetch(TMyThread& worker, QString& page, int mode) {
  DownloadState& run = worker.Run();
  // Modes 1 and 2 both count as the first page for CheckVerifyPage_Ali.
  const bool firstPage = mode != 0;
  page.clear();
  if (mode == 1) ReportState(worker, StateCode::ReadingPageLinks);
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    // Asynchronous list reads send the referer that GetShopOfferListUrl_Ali stored.
    if (run.AsyncListMode) worker.Http().SetReference(run.AsyncListReferer);
  }
  QString error;
  // On a verify page the page is cleared and ErrorText is left to the verify check. Any other
  // failure sets ErrorText to the reason plus the page address.
  const auto failed = [&](const QString& reason) {
    if (CheckVerifyPage_Ali(worker, page, firstPage)) {
      page.clear();
      return false;
    }
    page.clear();
    worker.ErrorText = QStringLiteral("读取产品列表失败: ") + reason + kCrlf +
                       QStringLiteral("本页链接：") + worker.CurrentUrl;
    return false;
  };
  // An empty page counts as a failure even when the read succeeded, and then the reason may be
  // empty.
  if (!HttpGetWideText(worker.Http(), worker.CurrentUrl, page, error) || page.isEmpty())
    return failed(error);
  if (ListKind == kAliKindSearch && Contains(page, kThrottled)) {
    // The marketplace asks to wait: the list is asked once more under another callback name.
    const QString again = FastReplace(worker.CurrentUrl, QStringLiteral("callback="),
                                      QStringLiteral("callback1="), true);
    if (!HttpGetWideText(worker.Http(), again, page, error) || page.isEmpty()) return failed(error);
  }
  // Successful pages are checked for a verify page too, and such a page is cleared and reported as
  // a failure.
  if (CheckVerifyPage_Ali(worker, page, firstPage)) {
    page.clear();
    return false;
  }
  return true;
}

}  // namespace

// An address is an item page in any of five forms: the click host on either domain (optionally
// with p4p), an /offer/ or /detail/ number, offerdetail_ pages, buyer offerdetail, or
// offer_detail.htm.
bool IsItemUrl_Ali(const QString& url) {
  if (!IsWebAddress(url)) return false;
  const QString click = H(HostRole::AlibabaClickWord) + QStringLiteral("\\.(p4p\\.)?(") +
                        H(HostRole::AlibabaDomain) + u'|' + H(HostRole::AlibabaOtherDomain) + u')';
  return Matches(url, QStringLiteral("^https?://") + click) ||
         Matches(url, QStringLiteral(R"~(^https?://.*?/(offer|detail)/\d+)~")) ||
         Matches(url, QStringLiteral(R"~(^https?://.*?/page/offerdetail_\d+)~")) ||
         Matches(url, QStringLiteral(R"~(^https?://.*?/buyer/offerdetail/\d+)~")) ||
         Contains(url, QStringLiteral("offer_detail.htm"));
}

// Order matters: the item test comes first, then the shop offer list path, then the hosts. Any
// other web address counts as a shop.
std::uint8_t UrlKind_Ali(const QString& url) {
  if (!IsWebAddress(url)) return kKindUnrecognised;
  if (IsItemUrl_Ali(url)) return kKindItemPage;
  if (Contains(url, QStringLiteral("/page/offerlist"))) return kAliKindShopOfferList;
  const QString http = QStringLiteral("^https?://");
  const QString searchHosts =
      http + u'(' + H(HostRole::AlibabaSearch) + u'|' + H(HostRole::AlibabaLegacySearch) + u')';
  // The "." after the path needs at least one more character, so a bare ".../selloffer/" is not a
  // search page.
  if (Matches(url, searchHosts + QStringLiteral("/selloffer/."))) return kAliKindSearch;
  if (Matches(url, searchHosts + QStringLiteral("/caigou/."))) return kAliKindPurchasing;
  if (Matches(url, http + H(HostRole::AlibabaSourcing) + QStringLiteral("/search/.")))
    return kAliKindSourcing;
  if (Matches(url, http + QStringLiteral("([^/]*\\.)?") + H(HostRole::AlibabaIndustryBelt) + u'.'))
    return kAliKindIndustryBelt;
  if (Matches(url, http + u'(' + H(HostRole::AlibabaSample1) + u'|' + H(HostRole::AlibabaSample2) +
                       QStringLiteral(")/sample/.")))
    return kAliKindSample;
  if (Matches(url, http + H(HostRole::AlibabaSearch) + QStringLiteral("/combine/.")))
    return kAliKindFactory;
  return kAliKindShop;
}

// Reads the global ListKind; a kind missing from the table gets row 0's name.
void PageKindName_Ali(QString& name) { name = ListKindNameIn(kKindNames, ListKind, kKindNames[0].name); }

// For example, "...&beginPage=3&x=1" gives "3", and an address without the key gives "1".
QString BeginPage_Ali(const QString& url) {
  const QString value = First(url, QStringLiteral("beginPage=([^&#]*)"));
  return value.isEmpty() ? QStringLiteral("1") : value;
}

// Entries come from the delay-load ids, or from offer triggers when there are none. The first
// entry whose containerId is absent or lacks "mainlist" is chosen.
bool GetShopOfferListUrl_Ali(DownloadState& run, const QString& page, QStringList& workList,
                             QString& url, bool keep) {
  QString entries = RegExtractLines(page, QStringLiteral(R"~(id=\s*"s(w|m)_delayload_url"(.*?)})~"),
                                    QStringLiteral("$2"));
  if (entries.isEmpty())
    entries = RegExtractLines(page, QStringLiteral(R"~(class="sm-offer-trigger"(.*?)})~"),
                              QStringLiteral("$1"));
  workList = entries.split(kCrlf, Qt::SkipEmptyParts);
  if (workList.isEmpty()) return false;
  const QString* entry = nullptr;
  for (const QString& line : workList) {
    const QString container = Joined(line, QStringLiteral(R"~("containerId":\s*"(.*?)")~"));
    if (container.isEmpty() || !Contains(container, QStringLiteral("mainlist"))) {
      entry = &line;
      break;
    }
  }
  if (!entry) return false;
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  // Only the first caller sets AsyncListUrl, and later calls keep it.
  if (run.AsyncListUrl.isEmpty())
    run.AsyncListUrl = DecodeHtmlEntities(Joined(*entry, QStringLiteral(R"~("url":\s*"(.*?)")~")));
  // Unless keep is set, the original address becomes the referer and url is switched to the
  // asynchronous list address.
  if (!keep) {
    run.AsyncListReferer = url;
    url = run.AsyncListUrl;
  }
  return true;
}

// url is a reference to CurrentUrl, so these edits change the worker's address. For example,
// "?a=1&startIndex=40" with beginPage "2" becomes "?a=1&startIndex=0&beginPage=2" followed by the
// callback parameter.
bool PrepareAsyncListUrl_Ali(TMyThread& worker, QString& page, const QString& beginPage) {
  QString& url = worker.CurrentUrl;
  if (url.isEmpty()) {
    page.clear();
    worker.ErrorText = QStringLiteral("跳转到“阿里巴巴搜索结果”页面失败，请重试！");
    return false;
  }
  url = Regex(QStringLiteral(R"~(startIndex=\d+)~")).Replace(url, QStringLiteral("startIndex=0"));
  if (!Has(url, QStringLiteral(R"~(beginPage=\d+)~"))) url += QStringLiteral("&beginPage=") + beginPage;
  url += QStringLiteral("&callback=velmora");
  return true;
}

// The offer-list link comes from the offerlist navigation entry, or else from the in-site search
// form's action. EndShopRedirect_Ali then acts on that address, with the message for an address
// that leads nowhere.
bool ShopToOfferList_Ali(TMyThread& worker, QString& page, QStringList& workList) {
  ReportState(worker, StateCode::ToShopRedirect);
  worker.CurrentUrl = Joined(page, QStringLiteral(R"~(data-page-name="offerlist".*?href="(.*?)")~"));
  if (worker.CurrentUrl.isEmpty())
    worker.CurrentUrl = Joined(page, QStringLiteral(R"~(class="part-searchInSite".*?action="(.*?)")~"));
  return EndShopRedirect(
      worker, page, workList,
      QStringLiteral("将“店铺地址”跳转到“供应产品”页面失败，可能当前地址的页面没有“供应产品”的链接，"
                     "请手动打开“供应产品”的页面，输入地址再下载！"));
}

bool FetchListPage_Ali(TMyThread& worker, QString& page, int mode) { return Fetch(worker, page, mode); }

bool ReadFirstListPage_Ali(TMyThread& worker, QStringList&, QString& page, QString&) {
  return Fetch(worker, page, 1);
}

// For the search kinds, later pages are JSON text and are unescaped before parsing.
bool ReadNextListPage_Ali(TMyThread& worker, QStringList&, QString& page, QString&, bool&) {
  ReportState(worker, StateCode::ReadingListPage);
  if (!Fetch(worker, page, 0)) return false;
  if (IsSearchKind(ListKind)) UnescapeListJson_Ali(page);
  return true;
}

// The shop kind needs the mobile-shop winport marker; with CurrentPageOnly the first page stands
// as it is. Non-search kinds pass through unchanged.
bool RedirectToList_Ali(TMyThread& worker, QStringList& workList, QString& page, QString&,
                        QString& redirectText, std::optional<QString>& parseText) {
  DownloadState& run = worker.Run();
  const std::uint8_t kind = ListKind;
  if (kind == kAliKindShop) {
    const QString marker = QStringLiteral("//") + HostOf(HostRole::AlibabaMobileShop) + QStringLiteral("/winport/");
    if (!Contains(page, marker)) {
      worker.ErrorText = QStringLiteral("温馨提示：请输入正确的阿里巴巴地址再重新下载！");
      return false;
    }
    if (run.Settings().CurrentPageOnly) return true;
    return ShopToOfferList_Ali(worker, page, workList) && Fetch(worker, page, 1);
  }
  if (!IsSearchKind(kind)) return true;
  // redirectText carries the page number into PrepareAsyncListUrl_Ali and ListPageNumbers_Ali.
  redirectText = BeginPage_Ali(worker.CurrentUrl);
  const bool async = GetShopOfferListUrl_Ali(run, page, workList, worker.CurrentUrl, false);
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.AsyncListMode = async;
  }
  if (!async) return true;
  QString part;
  if (!PrepareAsyncListUrl_Ali(worker, page, redirectText) || !Fetch(worker, part, 2)) return false;
  UnescapeListJson_Ali(part);
  // Handing over the asynchronous part as parseText makes the list parse from it instead of from
  // page.
  parseText = part;
  return true;
}

// The literal "\r" and "\n" pairs go before every other backslash; removing the backslashes first
// would leave stray r and n letters in the text.
void UnescapeListJson_Ali(QString& text) {
  text.remove(QStringLiteral("\\r"));
  text.remove(QStringLiteral("\\n"));
  text.remove(u'\\');
  text.remove(QStringLiteral("&#13;"));
  text.remove(QStringLiteral("&#10;"));
}

bool GetOtherPageLinks_Ali(TMyThread& worker, const QString& firstPage, QStringList& workList) {
  // When only the first page is wanted, no template is stored.
  if (!OtherPagesWanted(worker)) return true;
  const bool async = AsyncMode(worker.Run());
  QString templ;
  switch (std::uint8_t(ListKind)) {
    case kAliKindSearch:
      // In asynchronous mode CurrentUrl is already the prepared asynchronous list address, so it
      // serves as the template.
      templ = async ? worker.CurrentUrl : Joined(firstPage, QStringLiteral("'mainListPageTwoUrl':'(.*?)'"));
      break;
    case kAliKindPurchasing:
      templ = worker.CurrentUrl;
      // "&beginPage=1" is added so that PageUrl_Ali finds a number to replace.
      if (!async && !Has(templ, QStringLiteral(R"~(beginPage=\d+)~"))) templ += QStringLiteral("&beginPage=1");
      break;
    case kAliKindSourcing:
      templ = Joined(Joined(firstPage, QStringLiteral(R"~(class="next"><a(.*?)>)~")),
                     QStringLiteral(R"~(href="(.*?)")~"));
      break;
    case kAliKindIndustryBelt:
      templ = Joined(Joined(firstPage, QStringLiteral(R"~(class="next"(.*?)>)~")),
                     QStringLiteral(R"~(href="(.*?)")~"));
      break;
    case kAliKindSample:
      templ = Joined(Joined(firstPage, QStringLiteral(R"~(class="next"(.*?)>)~")),
                     QStringLiteral(R"~(href=[",'](.*?)[",'])~"));
      break;
    case kAliKindFactory:
      templ = TagAroundAnchor(firstPage, QStringLiteral(R"~(class="page-next")~"),
                              QStringLiteral("href=\""), QStringLiteral("\""), 1, false);
      break;
    default:
      // The shop kinds use the danaiPageCurrent pager when present; otherwise the "current" link,
      // matched with two spaces before href.
      if (firstPage.contains(QLatin1String("danaiPageCurrent")))
        templ = Joined(Joined(firstPage, QStringLiteral("(danaiPageCurrent.*?)</div>")),
                       QStringLiteral(R"~(danaiPageCurrent.*?href="(.*?)")~"));
      else
        templ = Joined(firstPage, QStringLiteral(R"~(class="current"  href="(.*?)")~"));
      break;
  }
  // The work list is emptied before the template is stored.
  workList.clear();
  // The keyword's blanks as "+" first: the stored address is normalised after.
  PlusSpacesInKeyword(templ);
  return StorePagingTemplate(worker, templ);
}

// In asynchronous mode page 1 gives beginPage 1 and startIndex 0, page 2 gives 1 and 20, page 3
// gives 1 and 40, and page 4 gives beginPage 2 and startIndex 0.
void PageUrl_Ali(DownloadState& run, int page, QString& url) {
  const QString templ = Template(run);
  const auto replace = [](const QString& text, const QString& pattern, const QString& value) {
    return Regex(pattern).Replace(text, value);
  };
  const std::uint8_t kind = ListKind;
  if (IsSearchKind(kind)) {
    if (AsyncMode(run)) {
      // One marketplace page holds three list pages of 20 offers.
      url = replace(templ, QStringLiteral(R"~(beginPage=\d+)~"),
                    QStringLiteral("beginPage=") + QString::number((page + 2) / 3));
      url = replace(url, QStringLiteral(R"~(startIndex=\d+)~"),
                    QStringLiteral("startIndex=") + QString::number((page + 2) % 3 * 20));
    } else {
      url = replace(templ, QStringLiteral(R"~(beginPage=\d+)~"), QStringLiteral("beginPage=") + QString::number(page));
    }
    return;
  }
  switch (kind) {
    case kAliKindSourcing:
    case kAliKindIndustryBelt:
    case kAliKindSample:
      url = replace(templ, QStringLiteral(R"~(page=(\d+))~"), QStringLiteral("page=") + QString::number(page));
      return;
    case kAliKindFactory:
      url = replace(templ, QStringLiteral(R"~(beginPage=(\d+))~"), QStringLiteral("beginPage=") + QString::number(page));
      return;
    default:
      url = replace(templ, QStringLiteral(R"~(pageNum=(\d+))~"), QStringLiteral("pageNum=") + QString::number(page));
      return;
  }
}

// Chooses the list block and the extractor by kind. The search and purchasing kinds parse the
// asynchronous part differently from the first page.
QString ParseListText_Ali(const QString& page, std::uint8_t kind, bool asyncListMode) {
  switch (kind) {
    case kAliKindSearch: {
      if (asyncListMode) {
        for (const AsyncLayout& layout : kAsyncLayouts)
          if (Contains(page, S(layout.marker))) return Extract(*layout.extractor, page, S(layout.blockPattern));
        // An asynchronous search page that matches no layout gives no lines.
        return {};
      }
      const QString list = BlockOf(page, QStringLiteral(R"~(<ul id="sw_maindata_asyncload")~"),
                                   QStringLiteral("<ul"), QStringLiteral("</ul>"));
      // The shop-window layout is tested first; otherwise the sw-block-price blocks are read.
      if (Contains(list, QStringLiteral(R"~(class="sm-offerShopwindows)~")))
        return Extract(kOfferBlocks, list, QStringLiteral(R"~(class="sm-offerShopwindow-price"(.*?</h2>))~"));
      return Extract(kOfferBlocks, list, QStringLiteral(R"~((<h2.*?>.*?sw-block-price">.*?</li>))~"));
    }
    case kAliKindSourcing:
      return Extract(kDescriptionOffers,
                     BlockOf(page, QStringLiteral(R"~(region-offerlist">)~"), QStringLiteral("<div"), QStringLiteral("</div>")),
                     QStringLiteral(R"~(data-id="\d+"(.*?)</li>)~"));
    case kAliKindPurchasing:
      // The asynchronous purchasing part is read whole, without cutting out a list block.
      if (asyncListMode) return Extract(kGOffers, page, QStringLiteral(R"~(class="sm-offerItem"(.*?</li>))~"));
      return Extract(kGOffers,
                     BlockOf(page, QStringLiteral(R"~(<div class="g-list-offers)~"), QStringLiteral("<div"), QStringLiteral("</div>")),
                     QStringLiteral(R"~(class="g-offer-item"(.*?)class="g-offer-buy-con")~"));
    case kAliKindIndustryBelt:
      return Extract(kH3Offers,
                     BlockOf(page, QStringLiteral(R"~(id="mod-offers")~"), QStringLiteral("<ul"), QStringLiteral("</ul>")),
                     QStringLiteral(R"~(class="item"(.*?)</li>)~"));
    case kAliKindSample: {
      // The plain class is preferred; otherwise the variant with fd-clr is used.
      const QString anchor = Contains(page, QStringLiteral(R"~(class="sw-mod-searchlist")~"))
                                 ? QStringLiteral(R"~(class="sw-mod-searchlist")~")
                                 : QStringLiteral(R"~(class="sw-mod-searchlist fd-clr")~");
      return Extract(kNameDivOffers, BlockOf(page, anchor, QStringLiteral("<ul"), QStringLiteral("</ul>")),
                     QStringLiteral(R"~(class="list"(.*?)</li>)~"));
    }
    case kAliKindFactory:
      return Extract(kFactoryOffers,
                     BlockOf(page, QStringLiteral(R"~(id="sw_mod_mainblock")~"), QStringLiteral("<div"), QStringLiteral("</div>")),
                     QStringLiteral(R"~(class="sm-taoFactoryOffer"(.*?)</li>)~"));
    default:
      // The first shop layout whose marker the page contains gives the list source, which is then
      // read block by block with the em price.
      for (const ShopLayout& layout : kShopLayouts) {
        if (layout.marker && !Contains(page, S(layout.marker))) continue;
        return Extract(kEmPriceOffers, Joined(page, S(layout.sourcePattern)), S(layout.blockPattern));
      }
      return {};
  }
}

// The unused parameters keep the shared list-page signature. The asynchronous flag is read under
// the lock.
void ParseListPage_Ali(const DownloadState& run, const QString& page, const QString&, const QString&,
                       QStringList&, QString& listLineText) {
  listLineText = ParseListText_Ali(page, ListKind, AsyncMode(run));
}

// The real page count comes from GetTruePage_Ali, which is passed the run's asynchronous flag.
void ListPageNumbers_Ali(DownloadState& run, const QString& page, const QString&,
                         const QString& redirectText, QStringList& workList) {
  GetTruePage_Ali(run, page, redirectText, AsyncMode(run), workList);
}

}  // namespace velmora
