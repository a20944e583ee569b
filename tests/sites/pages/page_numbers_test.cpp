// The page numbers of the list sites' first pages: one table of (site, kind, page snippet,
// address, redirect text, numbers before) and the numbers after, and the run-facing members.
#include "sites/page_numbers.h"

#include "runtime/worker/run_state.h"
#include "foundation/settings/hosts.h"
#include "sites/list_kind.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace velmora {
namespace {

// Chooses which of the four site functions ApplyCase calls.
enum class Site { Taobao, Paipai, Alibaba, Jd };

// One row of the table. before holds the numbers passed in, and after holds the expected numbers.
// Rows whose before is not kStart show which fields a rule keeps when it finds nothing.
struct Case {
  const char* name;
  Site site;
  int kind;
  const char16_t* page;
  const char16_t* address;
  const char16_t* redirect;
  bool async;
  ListPageNumbers before;
  ListPageNumbers after;
};

// Numbers as a run starts: page 1 of 1, no page size.
constexpr ListPageNumbers kStart{1, 1, 0};

// A Taobao list address on the configured list host, whose page numbers count from zero.
QString Market() {
  return QStringLiteral("https://") + HostOf(HostRole::TaobaoListHost) +
         QStringLiteral("/market/default.htm?cat=1");
}

// Builds the source in ListPageSource's field order (kind, page, address, redirect, async) and
// runs the site's function on n in place.
void ApplyCase(const Case& c, const QString& address, ListPageNumbers& n) {
  ListPageSource s{c.kind, QString::fromUtf16(c.page), address, QString::fromUtf16(c.redirect),
                   c.async};
  switch (c.site) {
    case Site::Taobao: TaobaoPageNumbers(s, n); break;
    case Site::Paipai: PaipaiPageNumbers(s, n); break;
    case Site::Alibaba: AlibabaPageNumbers(s, n); break;
    case Site::Jd: JdPageNumbers(s, n); break;
  }
}

// Worked rows. "tb8 step C" has count 130, s=88 and size 44: current is 88/44+1 = 3 and last is
// 130 over 44 rounded up = 3, with step 44. "tb15" is 4000/20+1 = 201, with no cap. "jd45" is 101
// over 50 rounded up = 3. "pp41 size 0" keeps the item count 45 as the last page. "ali8 three
// parts no count" turns 4 pages into 12 parts, and redirect page 2 into part 4. "jd10 without
// pager" zeroes all three numbers.
const Case kCases[] = {
    // ---- Taobao/Tmall ----
    {"tb25 pair", Site::Taobao, 25, uR"~(<b class="ui-page-s-len">3/17</b>)~", u"", u"", false, kStart, {3, 17, 0}},
    {"tb25 pager twice", Site::Taobao, 25,
     uR"~(<b class="ui-page-s-len">3/17</b>..<b class="ui-page-s-len">3/17</b>)~", u"", u"", false, kStart, {3, 17, 0}},
    {"tb25 two pairs in one text", Site::Taobao, 25, uR"~(<b class="ui-page-s-len">3/17 4/17</b>)~", u"", u"", false,
     {5, 9, 0}, {5, 9, 0}},
    {"tb31 page-skip", Site::Taobao, 31, uR"~(<i class="page-skip">2/8</i>)~", u"", u"", false, kStart, {2, 8, 0}},
    {"tb10 jump box", Site::Taobao, 10, u"跳到第<input value=\"4\">页 共12页", u"https://x/list", u"", false, kStart, {4, 12, 0}},
    {"tb10 pager twice", Site::Taobao, 10,
     u"到第<input value=\"3\">共17页 到第<input value=\"3\">共17页", u"https://x/list", u"", false, kStart, {3, 17, 0}},
    {"tb11 json", Site::Taobao, 11, uR"~("currentPage":"2","totalPage":"30")~", u"", u"", false, kStart, {2, 30, 0}},
    {"tb12 page size as last", Site::Taobao, 12, uR"~("currentPage":"2","pageSize":"44")~", u"", u"", false, kStart, {2, 44, 0}},
    {"tb13 capped at 100", Site::Taobao, 13,
     u"class=\"nowpage\"><span>2</span> \"结果 <em class=\"c_2\">4000<", u"", u"", false, kStart, {2, 100, 0}},
    {"tb13 95 results", Site::Taobao, 13,
     u"class=\"nowpage\"><span>1</span> \"结果 <em class=\"c_2\">95<", u"", u"", false, kStart, {1, 3, 0}},
    {"tb14 no page links", Site::Taobao, 14, u"<div>nothing</div>", u"", u"", false, {4, 9, 0}, {1, 1, 0}},
    {"tb14 last link below current", Site::Taobao, 14,
     uR"~(class="nowpage"><span>6</span> <a title="2"> <a title="5">)~", u"", u"", false, kStart, {6, 6, 0}},
    {"tb14 last link", Site::Taobao, 14,
     uR"~(class="nowpage"><span>2</span> <a title="3"> <a title="9">)~", u"", u"", false, kStart, {2, 9, 0}},
    {"tb15 items by 20, no cap", Site::Taobao, 15, uR"~("currentPage":3,"totalItemNum":4000)~", u"", u"", false, kStart, {3, 201, 0}},
    {"tb16", Site::Taobao, 16, uR"~(class="num current" data-page="5" id="totalPage" value="9")~", u"", u"", false, kStart, {5, 9, 0}},
    {"tb18", Site::Taobao, 18, u"class=\"dpl-paginator-curr\">7</span> 共20页", u"", u"", false, kStart, {7, 20, 0}},
    {"tb19", Site::Taobao, 19, uR"~(data-current-page-no="2" data-max-page="6")~", u"", u"", false, kStart, {2, 6, 0}},
    {"tb20 capped", Site::Taobao, 20, u"<span class=\"current\">1< 分类下共有 宝贝9999", u"", u"", false, kStart, {1, 100, 0}},
    {"tb21 current from the address", Site::Taobao, 21, uR"~(page=9 "totalPage":14,)~", u"https://x/s?page=4", u"",
     false, kStart, {4, 14, 0}},
    {"tb22", Site::Taobao, 22, uR"~(到第<input value="2" data-max="11">)~", u"", u"", false, kStart, {2, 11, 0}},
    {"tb23", Site::Taobao, 23, u"到第<input value=\"6\"> 共8页", u"", u"", false, kStart, {6, 8, 0}},
    {"tb8 totalPage strict", Site::Taobao, 8, uR"~("CURRENTPAGE":2,"totalpage":12)~", u"", u"", false, kStart, {2, 12, 0}},
    {"tb8 step A", Site::Taobao, 8, u"class=\"page-cur\">3< 共.. class=\"b\">15<", u"", u"", false, kStart, {3, 15, 0}},
    {"tb26 step A pages", Site::Taobao, 26, u"class=\"page-cur\">3< 共15页", u"", u"", false, kStart, {3, 15, 0}},
    {"tb35 step B", Site::Taobao, 35, uR"~(<span class="page-info">4/9</span>)~", u"", u"", false, kStart, {4, 9, 0}},
    {"tb8 step C", Site::Taobao, 8,
     uR"~(<div class="tb-pagination" count:'130' goToUrl: 'x?q=a&s=88' size:44,</div>)~", u"", u"", false, kStart, {3, 3, 44}},
    {"tb8 step C without size", Site::Taobao, 8,
     uR"~(<div class="tb-pagination" count:'130' goToUrl: 'x?q=a&s=88'</div>)~", u"", u"", false, {2, 1, 0}, {2, 130, 0}},
    {"tb37", Site::Taobao, 37, uR"~(class="page-cur">4<)~", u"", u"", false, kStart, {4, 100, 0}},
    {"tb37 without pager", Site::Taobao, 37, u"<p></p>", u"", u"", false, {2, 5, 0}, {2, 5, 0}},
    {"tb24", Site::Taobao, 24, uR"~(class="current" x>2< id="total-pages">7<)~", u"", u"", false, kStart, {2, 7, 0}},
    {"tb38 last link", Site::Taobao, 38,
     uR"~("page-cur">2< <div class="paginator"><a>1</a><a>2</a><a>9</a></div>)~", u"", u"", false, kStart, {2, 9, 0}},
    {"tb other page-info", Site::Taobao, 7, uR"~(page-info">2/5<)~", u"", u"", false, kStart, {2, 5, 0}},
    {"tb other ui-page", Site::Taobao, 7, uR"~(ui-page-s-len">6/7<)~", u"", u"", false, kStart, {6, 7, 0}},
    {"tb other nothing gives nothing", Site::Taobao, 7, u"<p></p>", u"", u"", false, {3, 4, 0}, {3, 4, 0}},
    // ---- Paipai ----
    {"pp47 offsets", Site::Paipai, 47, uR"~("totalNum":"101")~", u"https://x/s?PageNum=2&PageSize=40", u"", false, kStart, {2, 3, 40}},
    {"pp70 no size", Site::Paipai, 70, uR"~("totalNum":"101")~", u"https://x/s?PageNum=1", u"", false, kStart, {1, 101, 0}},
    {"pp43 high bound", Site::Paipai, 43, u"", u"https://x/s?pageno=2&count=40", u"", false, kStart, {2, 251, 40}},
    {"pp43 no size keeps the last page", Site::Paipai, 43, u"", u"https://x/s?pageno=2", u"", false, {1, 5, 0}, {2, 5, 0}},
    {"pp3 top pager", Site::Paipai, 3, uR"~(<div id="topPager"><span class="a">2/6</span>)~", u"", u"", false, kStart, {2, 6, 0}},
    {"pp10 page navigation", Site::Paipai, 10, uR"~(<div class="page-navigation"><span>3/9</span>)~", u"", u"", false, kStart, {3, 9, 0}},
    {"pp46 no navigation", Site::Paipai, 46, uR"~(<div class="page-navigation"><span>3/9</span>)~", u"", u"", false, kStart, {1, 1, 0}},
    {"pp41 45 items by 20", Site::Paipai, 41, uR"~(<i pfhlkd_toolbar page="1" totalsize="45" pagesize="20">)~", u"", u"",
     false, kStart, {1, 3, 20}},
    {"pp41 size 0", Site::Paipai, 41, uR"~(<i pfhlkd_toolbar page="1" totalsize="45" pagesize="0">)~", u"", u"",
     false, kStart, {1, 45, 0}},
    {"pp42", Site::Paipai, 42, uR"~(<i pfhlkd_toolbar currentPageId:"2" itemCount:"61" pageSize:"30">)~", u"", u"",
     false, kStart, {2, 3, 30}},
    {"pp other", Site::Paipai, 5, uR"~(page-info">2/5<)~", u"", u"", false, {1, 1, 7}, {1, 1, 7}},
    // ---- 1688 ----
    {"ali8 three parts page 2", Site::Alibaba, 8,
     uR"~(data-total-page="10" <span class="sm-navigatebar-count">130<)~", u"", u"2", true, kStart, {4, 7, 0}},
    {"ali8 three parts by pages", Site::Alibaba, 72, uR"~(data-max="2" 共找到<em>900<)~", u"", u"1", true, kStart, {1, 6, 0}},
    {"ali8 three parts no count", Site::Alibaba, 8, uR"~(data-total-page="4")~", u"", u"1", true, kStart, {1, 12, 0}},
    {"ali8 single", Site::Alibaba, 8, uR"~(data-totalpage="14")~", u"", u"3", false, kStart, {3, 14, 0}},
    {"ali8 redirect not a number", Site::Alibaba, 8, u"", u"", u"x", false, {5, 5, 0}, {1, 1, 0}},
    {"ali71", Site::Alibaba, 71, u"class=\"num selected\"><a href=\"#\">3< <span>共9页", u"", u"", false, kStart, {3, 9, 0}},
    {"ali73 block", Site::Alibaba, 73,
     uR"~(class="current">8< <div id="mod-pagination"><div class="inner"><div><a class="current">2</a></div> data-max="5"</div></div> data-max="9")~", u"", u"",
     false, kStart, {2, 5, 0}},
    {"ali74 block", Site::Alibaba, 74, uR"~(<ul data-sp="paging-a"><li class="current"><a>3</a></li> data-max="4"</ul>)~", u"", u"",
     false, kStart, {3, 4, 0}},
    {"ali75 block", Site::Alibaba, 75, uR"~(<div id="sw_mod_pagination"><div class="inner"><b class="page-cur">2</b> data-max="6"</div></div>)~", u"", u"",
     false, kStart, {2, 6, 0}},
    {"ali other danai", Site::Alibaba, 5, u"<i class=\"danaiPageCurrent\"><b>4< 条<span class=\"orange\">9<", u"", u"", false, kStart, {4, 9, 0}},
    {"ali other", Site::Alibaba, 5, uR"~(class="current">2< "page-count">8<)~", u"", u"", false, kStart, {2, 8, 0}},
    {"ali other nothing gives 1", Site::Alibaba, 5, u"", u"", u"", false, {3, 9, 0}, {1, 1, 0}},
    // ---- JD ----
    {"jd45", Site::Jd, 45, u"共101条记录", u"https://x/s?pageNo=2&pageSize=50", u"", false, kStart, {2, 3, 50}},
    {"jd46 3-60.html", Site::Jd, 46, u"共130条记录", u"https://x/list/3-60.html", u"", false, kStart, {3, 3, 60}},
    {"jd3", Site::Jd, 3, u"<input class=\"jumpto\" value=\"2\"> 共4页", u"", u"", false, kStart, {2, 4, 0}},
    {"jd10 top pager", Site::Jd, 10, uR"~(<span id="J_topPage"><b>2</b><em>/</em><i>7</i></span>)~", u"", u"", false, kStart, {2, 7, 0}},
    {"jd10 without pager gives 0", Site::Jd, 10, u"<p></p>", u"", u"", false, {4, 4, 0}, {0, 0, 0}},
    {"jd other", Site::Jd, 0, u"共4页", u"", u"", false, {2, 3, 0}, {2, 3, 0}},
};

TEST(PageNumbers, EveryRuleOfTheTable) {
  // Each row starts from its own before numbers, and all three fields are checked.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ListPageNumbers n = c.before;
    ApplyCase(c, QString::fromUtf16(c.address), n);
    EXPECT_EQ(n.current, c.after.current);
    EXPECT_EQ(n.last, c.after.last);
    EXPECT_EQ(n.itemStep, c.after.itemStep);
  }
}

// On the market address, the box's page 4 becomes current page 3, because that host counts from
// zero. The 12 pages are unchanged.
TEST(PageNumbers, TaobaoMarketStartCountsFromZero) {
  ListPageNumbers n = kStart;
  TaobaoPageNumbers({10, u"到第<input value=\"4\">页 共12页"_qs, Market(), {}, false}, n);
  EXPECT_EQ(n.current, 3);
  EXPECT_EQ(n.last, 12);
}

// A non-numeric totalPage for kind 8 throws std::runtime_error. The message quotes an empty text,
// not the "x" on the page.
TEST(PageNumbers, TaobaoKindEightWithoutANumberIsAConversionError) {
  ListPageNumbers n = kStart;
  try {
    TaobaoPageNumbers({8, uR"~("totalPage":"x","currentPage":3)~"_qs, {}, {}, false}, n);
    FAIL() << "no conversion error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
}

// NumberOfText skips leading blanks, takes a sign and then digits up to the first other character.
// It gives 0 when there are no digits and stops at INT_MAX on overflow.
TEST(PageNumbers, NumberOfTakesTheLeadingDigits) {
  const struct {
    const char* text;
    int number;
  } cases[] = {{"12", 12}, {"  7x", 7}, {"-3", -3}, {"+4", 4}, {"", 0}, {"x1", 0}, {"99999999999", INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(NumberOfText(QString::fromLatin1(c.text)), c.number) << c.text;
}

// The member reads ListKind and the run's numbers, writes all three back and clears the list;
// a conversion error leaves the run as it was.
TEST(PageNumbers, MembersWorkOnTheRun) {
  // A run with default settings and procedures, whose numbers the members read and write.
  const auto state = DownloadState::Create(RunSettings{}, WorkerProcedures{}, {});
  DownloadState& run = *state;
  QStringList work{QStringLiteral("scratch")};
  ListKind = 46;
  // Kind 46 takes page 2 and step 60 from "2-60.html". Last is 130 over 60 rounded up = 3. The
  // work list is cleared.
  GetTruePage_Jd(run, u"共130条记录"_qs, u"https://x/list/2-60.html"_qs, {}, work);
  EXPECT_EQ(run.CurrentListPage, 2);
  EXPECT_EQ(run.LastListPage, 3);
  EXPECT_EQ(run.PageItemStep, 60);
  EXPECT_TRUE(work.isEmpty());

  ListKind = 8;
  // Kind 8 without a currentPage throws, and the run keeps page 2 of 3 from the call before.
  EXPECT_THROW(GetTruePage_Tb(run, uR"~("totalPage":12)~"_qs, {}, {}, work), std::runtime_error);
  EXPECT_EQ(run.CurrentListPage, 2);
  EXPECT_EQ(run.LastListPage, 3);

  ListKind = 43;
  // Kind 43 with count=40 gives the same high bound, 251, as the table.
  GetTruePage_Pp(run, {}, u"https://x/s?pageno=1&count=40"_qs, {}, work);
  EXPECT_EQ(run.LastListPage, 251);
  ListKind = 8;
  // With async on, redirect page 2 becomes part 4 and 3 pages become 9 parts. This is the same
  // three-to-a-page count as the table's no-count row.
  GetTruePage_Ali(run, uR"~(data-total-page="3")~"_qs, u"2"_qs, true, work);
  EXPECT_EQ(run.CurrentListPage, 4);
  EXPECT_EQ(run.LastListPage, 9);
  // Resets the global ListKind so later tests do not start with kind 8.
  ListKind = 0;
}

}  // namespace
}  // namespace velmora
