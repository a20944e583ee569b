// Paipai's worker-side list steps against fixture pages on the fixture hosts: reading a page (the
// search host move in either scheme, the failure text), the shop redirect with its fallbacks, and the paging link
// with the items per page it names.
#include "tests/sites/paipai/paipai_fixture.h"

#include "sites/paipai/paipai_list.h"
#include "sites/site_dispatch.h"

namespace velmora {
namespace {

// Fixture for Paipai's list steps. ListKind is assigned bare, with no owning object, so it
// outlives a single test; TearDown puts it back to 0 so no test starts with the kind an earlier
// one left behind.
class PaipaiListStepsTest : public PaipaiTest {
 protected:
  void TearDown() override {
    ListKind = 0;
    PaipaiTest::TearDown();
  }
  // A run whose range has pages after the first.
  static void SetRange(DownloadState& run, int start, int end) {
    // The range fields are written under the run's WorkerLock, the same lock Paging takes to read
    // them back.
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.RunStartPage = start;
    run.RunEndPage = end;
    // The current list page starts at the range's first page, as a fresh run would.
    run.CurrentListPage = start;
  }
  // Returns the page address template and the items-per-page step as a pair, both read under one
  // lock so they come from the same moment.
  static std::pair<QString, int> Paging(DownloadState& run) {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    return {run.PageUrlTemplate, run.PageItemStep};
  }
};

TEST_F(PaipaiListStepsTest, ReadingAPage) {
  // Only the numbered search host serves the search fixture, and the sale channel page answers
  // with a broken response, so the second read below must fail.
  Serve(QStringLiteral("sse1.ppfix.com"), QStringLiteral("/s-kw-0-1-40.html"), QStringLiteral("list_search.html"));
  server_.On(QStringLiteral("tejia.ppfix.com"), QStringLiteral("/portal/exp_portal_main.shtml"), Broken());
  OneWorker one;
  TMyThread& w = *one.worker;
  QStringList work;
  QString page, prices;
  // A search on the plain host is read from the first numbered one.
  ListKind = 3;
  w.CurrentUrl = QStringLiteral("http://sse.ppfix.com/s-kw-0-1-40.html");
  // ReadFirstListPage moves the plain search host to the numbered one before fetching. The
  // fixture's text arrives from sse1, and the zero hit count on sse below shows the plain host was
  // never asked.
  ASSERT_TRUE(ReadFirstListPage(w, work, page, prices)) << w.ErrorText.toStdString();
  EXPECT_EQ(w.CurrentUrl, QStringLiteral("http://sse1.ppfix.com/s-kw-0-1-40.html"));
  EXPECT_TRUE(page.contains(QStringLiteral("羊毛围巾")));
  EXPECT_EQ(server_.Hits(QStringLiteral("sse.ppfix.com"), QStringLiteral("/s-kw-0-1-40.html")), 0);
  // A further page of the sale channel: the old message goes, the failure names the page.
  ListKind = 43;
  // The error text is preset so the checks below show it is replaced, not appended to.
  w.ErrorText = QStringLiteral("old");
  w.CurrentUrl = QStringLiteral("http://tejia.ppfix.com/portal/exp_portal_main.shtml?pageno=2");
  // retry starts true and the failed read leaves it true.
  bool retry = true;
  EXPECT_FALSE(ReadNextListPage(w, work, page, prices, retry));
  EXPECT_TRUE(retry);
  EXPECT_TRUE(page.isEmpty());
  EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("读取商品列表失败: "))) << w.ErrorText.toStdString();
  // The failure text is the fixed prefix and the read error, then CRLF, the page-link label and
  // the address that failed.
  EXPECT_TRUE(w.ErrorText.endsWith(QStringLiteral("\r\n本页链接：") + w.CurrentUrl));
  // Two state reports, 3 then 1, are recorded for the whole test.
  EXPECT_EQ(one.States(), (std::vector<int>{3, 1}));
}

// A search address on the plain search host is read from the first numbered one whatever its
// scheme: the host alone moves. An address on another host stays as it is.
TEST_F(PaipaiListStepsTest, SearchHostMovesWhateverTheScheme) {
  // Worked cases: an upper-case scheme and host keep the scheme as written while the host becomes
  // the lower-case "sse1". A port survives. A host that only begins like the search host
  // (".community") is left alone, and so is one with a letter where the dot should be, so the dot
  // is matched literally here.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"https://sse.ppfix.com/s-kw-0-1-40.html", "https://sse1.ppfix.com/s-kw-0-1-40.html"},
      {"HTTPS://SSE.ppfix.com/s-kw-0-1-40.html", "HTTPS://sse1.ppfix.com/s-kw-0-1-40.html"},
      {"http://sse.ppfix.com:80/s-kw-0-1-40.html", "http://sse1.ppfix.com:80/s-kw-0-1-40.html"},
      {"https://sse.ppfix.community/s-kw-0-1-40.html", "https://sse.ppfix.community/s-kw-0-1-40.html"},
      {"https://ssexppfix.com/s-kw-0-1-40.html", "https://ssexppfix.com/s-kw-0-1-40.html"},
  };
  for (const auto& c : cases) {
    OneWorker one;
    TMyThread& w = *one.worker;
    ListKind = 3;
    w.CurrentUrl = QString::fromUtf8(c.in);
    QString page;
    FetchListPage_Pp(w, page, 1);  // nothing serves these: only the address is looked at
    EXPECT_EQ(w.CurrentUrl.toStdString(), std::string(c.out)) << c.in;
  }
}

// Seven shop-front pages, each lacking the earlier choices, show the order in which ShopToList_Pp
// picks the list address; every case ends on a list kind of 41.
TEST_F(PaipaiListStepsTest, ShopRedirectFallsBackInItsOrder) {
  const QString shop = QStringLiteral("http://shop.ppfix.com/12345");
  const QString allItems = QStringLiteral("http://shop.ppfix.com/12345/0-0000000000-0-1-1-0-3-0-0-0/index.shtml");
  const struct {
    const char* why;
    QString page;
    QString address;
    int kind;
  } cases[] = {
      {"the all-items link", QStringLiteral("<a title=\"查看全部商品\" href=\"") + allItems + QStringLiteral("\">全部</a>"),
       allItems, 41},
      {"the anchor marked all",
       QStringLiteral("<a href=\"http://shop.ppfix.com/12345/x.html\">x</a><a href=\"http://shop1.ppfix.com/2-9.shtml\" "
                      "class=\"all\">所有</a>"),
       QStringLiteral("http://shop1.ppfix.com/2-9.shtml"), 41},
      // The class on a block that is no anchor names nothing, nor does the anchor before it.
      {"a division marked all before the anchor",
       QStringLiteral("<a href=\"http://shop.ppfix.com/12345/home.html\">首页</a><div class=\"all\">全部分类</div>"
                      "<a class=\"all\" href=\"http://shop1.ppfix.com/2-9.shtml\">所有商品</a>"),
       QStringLiteral("http://shop1.ppfix.com/2-9.shtml"), 41},
      {"a list item marked all around the anchor",
       QStringLiteral("<a href=\"http://shop.ppfix.com/12345/home.html\">首页</a><ul><li class=\"all\">"
                      "<a class=\"all\" href=\"http://shop1.ppfix.com/2-9.shtml\">所有商品</a></li></ul>"),
       QStringLiteral("http://shop1.ppfix.com/2-9.shtml"), 41},
      {"a link to the list of every item",
       QStringLiteral("<a href=\"http://shop.ppfix.com/12345/intro.html\">介绍</a><a href=\"http://shop.ppfix.com/"
                      "12345/0-0000000000-0-2-1-0-3-0-0-0/index.shtml\">列表</a>"),
       QStringLiteral("http://shop.ppfix.com/12345/0-0000000000-0-2-1-0-3-0-0-0/index.shtml"), 41},
      {"that link cut before its index",
       QStringLiteral("<a href=\"http://shop1.ppfix.com/0-0000000000-0/,false/list/index.shtml\">列表</a>"),
       QStringLiteral("http://shop1.ppfix.com/0-0000000000-0/,falseindex.shtml"), 41},
      {"the list built from the shop number", QStringLiteral("<html>店铺首页</html>"), allItems, 41},
  };
  for (const auto& c : cases) {
    OneWorker one;
    TMyThread& w = *one.worker;
    ListKind = 0;
    w.CurrentUrl = shop;
    QString page = c.page;
    // The work list is prefilled so the check below shows the redirect clears it.
    QStringList work{QStringLiteral("scratch")};
    ASSERT_TRUE(ShopToList_Pp(w, page, work)) << c.why;
    EXPECT_EQ(w.CurrentUrl, c.address) << c.why;
    EXPECT_EQ(int(ListKind), c.kind) << c.why;
    // After a redirect both the page text and the work list are emptied.
    EXPECT_TRUE(page.isEmpty() && work.isEmpty()) << c.why;
    // Each redirect records the two states -1 and -2, in that order.
    EXPECT_EQ(one.States(), (std::vector<int>{-1, -2})) << c.why;
  }
}

// A shop front with kind 0 is redirected and its list page fetched. An address already of list
// kind 41, or any address in current-page-only mode, is left untouched.
TEST_F(PaipaiListStepsTest, RedirectOnlyFromAShopFrontAndNotInCurrentPageOnlyMode) {
  Serve(QStringLiteral("shop.ppfix.com"), QStringLiteral("/12345/0-0000000000-0-1-1-0-3-0-0-0/index.shtml"),
        QStringLiteral("shop_list.html"));
  {
    OneWorker one;
    TMyThread& w = *one.worker;
    ListKind = 0;
    w.CurrentUrl = QStringLiteral("http://shop.ppfix.com/12345");
    QStringList work;
    QString page = PaipaiFixtureText(QStringLiteral("shop_front.html")), prices, redirect;
    std::optional<QString> parseText;
    // RedirectToList fetches the list page in place of the shop front, so the page text becomes
    // the list fixture. parseText stays unset.
    ASSERT_TRUE(RedirectToList(w, work, page, prices, redirect, parseText)) << w.ErrorText.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("pfhlkd_glist")));
    EXPECT_EQ(int(ListKind), 41);
    EXPECT_FALSE(parseText.has_value());
  }
  // DownLoadMode set to true is the current-page-only mode of the test name. In that mode even
  // kind 0 is not redirected, so the page keeps its text and no state is recorded.
  for (const bool pageOnly : {false, true}) {
    EditSettings([&](SettingsState& s) { s.BEFOREINFO.DownLoadMode = pageOnly; });
    OneWorker one;
    TMyThread& w = *one.worker;
    ListKind = pageOnly ? 0 : 41;
    w.CurrentUrl = QStringLiteral("http://shop.ppfix.com/12345");
    QStringList work;
    QString page = QStringLiteral("unchanged"), prices, redirect;
    std::optional<QString> parseText;
    ASSERT_TRUE(RedirectToList(w, work, page, prices, redirect, parseText));
    EXPECT_EQ(page, QStringLiteral("unchanged"));
    EXPECT_TRUE(one.States().empty());
  }
  // The list page is requested once in all, by the first block only, so neither skipped case
  // fetched anything.
  EXPECT_EQ(server_.Hits(QStringLiteral("shop.ppfix.com"),
                         QStringLiteral("/12345/0-0000000000-0-1-1-0-3-0-0-0/index.shtml")),
            1);
}

// Worked example: from "s-kw-0-1-40.html" the template becomes "s-kw-0-41-40.html", the start item
// 1 moved on by the step 40, which is the address's last number. Likewise 1 becomes 31 with step
// 30, 1 becomes 25 with step 24, and 1 becomes 11 with step 10. Kinds 48 and 41 keep their own
// address as the template and the preset step of 5.
TEST_F(PaipaiListStepsTest, PagingLinkAndItemsPerPage) {
  const struct {
    int kind;
    const char* fixture;
    const char* address;
    const char* templ;
    int step;
    int kindAfter;
  } cases[] = {
      // the pager below the list (the second), not the one above it
      {3, "list_search.html", "http://sse1.ppfix.com/s-kw-0-1-40.html", "http://sse1.ppfix.com/s-kw-0-41-40.html",
       40, 3},
      {10, "list_category.html", "http://list1.ppfix.com/s-cup-0-1-30.html",
       "http://list1.ppfix.com/s-cup-0-31-30.html", 30, 10},
      {46, "online_shop.html", "http://search.wgfix.com/x-bag--1-24.html", "http://search.wgfix.com/x-bag--25-24.html",
       24, 46},
      {44, "cps.html", "http://etg.ppfix.com/cps/l-pot-0-1-10.html", "http://etg.ppfix.com/cps/l-pot-0-11-10.html",
       10, 44},
      // the other kinds page their own address; their step is the page numbers' (kept here)
      {48, "channel.json", "http://nvzhuang.ppfix.com/search_list.shtml?keyword=a&PageNum=1&PageSize=2",
       "http://nvzhuang.ppfix.com/search_list.shtml?keyword=a&PageNum=1&PageSize=2", 5, 48},
      {41, "shop_list.html", "http://shop.ppfix.com/12345/0-0000000000-0-1-1-0-3-0-0-0/index.shtml",
       "http://shop.ppfix.com/12345/0-0000000000-0-1-1-0-3-0-0-0/index.shtml", 5, 41},
  };
  for (const auto& c : cases) {
    OneWorker one;
    TMyThread& w = *one.worker;
    // A range of pages 1 to 3 makes a paging link necessary. The step is preset to 5 so the cases
    // show which kinds overwrite it.
    SetRange(*one.run, 1, 3);
    one.run->PageItemStep = 5;
    ListKind = std::uint8_t(c.kind);
    w.CurrentUrl = QString::fromLatin1(c.address);
    QStringList work;
    ASSERT_TRUE(GetOtherPageLinks(w, PaipaiFixtureText(QString::fromLatin1(c.fixture)), work))
        << c.fixture << ": " << w.ErrorText.toStdString();
    // The template and step are read back under the run's lock, as workers share them.
    const auto [templ, step] = Paging(*one.run);
    EXPECT_EQ(templ, QString::fromLatin1(c.templ)) << c.fixture;
    EXPECT_EQ(step, c.step) << c.fixture;
    EXPECT_EQ(int(ListKind), c.kindAfter) << c.fixture;
  }
}

TEST_F(PaipaiListStepsTest, PagingLinkMissingOrNotNeeded) {
  // A pager block with a page count but no link to follow.
  const QString noLink = QStringLiteral("<div class=\"page-navigation\"><span>1/3</span></div>");
  {
    OneWorker one;
    SetRange(*one.run, 1, 3);
    ListKind = 3;
    QStringList work;
    // With pages still to fetch and no link found, the step fails with the fixed next-page-link
    // message.
    EXPECT_FALSE(GetOtherPageLinks(*one.worker, noLink, work));
    EXPECT_EQ(one.worker->ErrorText, QStringLiteral("读取下一页链接失败"));
  }
  {
    // One page in range: no link is needed.
    OneWorker one;
    // A range of one page, 2 to 2, needs no further link: success with the template left empty.
    SetRange(*one.run, 2, 2);
    ListKind = 3;
    QStringList work;
    EXPECT_TRUE(GetOtherPageLinks(*one.worker, noLink, work));
    EXPECT_TRUE(Paging(*one.run).first.isEmpty());
  }
  {
    // Current-page-only mode also succeeds without a link and sets no template.
    EditSettings([](SettingsState& s) { s.BEFOREINFO.DownLoadMode = true; });
    OneWorker one;
    SetRange(*one.run, 1, 3);
    ListKind = 3;
    QStringList work;
    EXPECT_TRUE(GetOtherPageLinks(*one.worker, noLink, work));
    EXPECT_TRUE(Paging(*one.run).first.isEmpty());
  }
}

}  // namespace
}  // namespace velmora
