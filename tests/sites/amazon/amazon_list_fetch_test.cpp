// The worker side of an Amazon list download against pages served on 127.0.0.1: reading list
// pages, turning a shop address into the search-by-seller list, and preparing page N.
#include "amazon_fixture.h"

#include "foundation/text/search.h"
#include "sites/amazon/amazon_list.h"
#include "sites/site_dispatch.h"
#include "tests/support/fixture_server.h"

namespace velmora {

namespace {

// Tests of the worker-side Amazon list steps against a local fixture server. ReadFirstListPage and
// ReadNextListPage fetch a list page into page. RedirectToList turns a shop address into the
// seller's search list. GetOtherPageLinks stores a page address template in the run, and PageUrl
// fills in page N. Each test builds a OneWorker, sets the worker's CurrentUrl and the global
// ListKind, and calls the members in the order a list run uses them. It then checks the page text,
// ErrorText and the sequence of values one.States() records.
const QByteArray kUtf8Html = "text/html; charset=utf-8";

// Requests to /s/ref=sr_pg_2 get the classic results page and other /s/ref= requests get the atf
// page, as the tests below read them; /empty answers with an empty body.
class AmazonListFetch : public AmazonTest {
 protected:
  void SetUp() override {
    AmazonTest::SetUp();
    // The marketplace host is the fixture server's address, so every address the list members
    // build from the host reaches 127.0.0.1.
    host_ = QStringLiteral("127.0.0.1:%1").arg(server_.Port());
    // SetUp stops here if the host could not be set, rather than serving pages to a marketplace
    // that is not pointed at the server.
    ASSERT_NO_FATAL_FAILURE(SetMarketplaceHost(host_));
    server_.On(QStringLiteral("/s/ref="),
               FixtureServer::Reply::Text(AmazonFixtureBytes(QStringLiteral("results_atf.html")), kUtf8Html));
    server_.On(QStringLiteral("/s/ref=sr_pg_2"),
               FixtureServer::Reply::Text(AmazonFixtureBytes(QStringLiteral("results_classic.html")), kUtf8Html));
    server_.On(QStringLiteral("/empty"), FixtureServer::Reply::Text(QByteArray()));
  }
  QString Url(const QString& pathAndQuery) const { return QStringLiteral("http://") + host_ + pathAndQuery; }

  FixtureServer server_;
  QString host_;
};

// page starts as "stale" so the check proves the read replaces it. The first read records state 3
// and the next read records 1.
TEST_F(AmazonListFetch, ReadsTheFirstAndTheNextPage) {
  OneWorker one;
  TMyThread& w = *one.worker;
  w.CurrentUrl = Url(QStringLiteral("/s/ref=?keywords=kettle"));
  QStringList work;
  QString page = QStringLiteral("stale"), prices;
  ASSERT_TRUE(ReadFirstListPage(w, work, page, prices)) << w.ErrorText.toStdString();
  EXPECT_EQ(page, AmazonFixture(QStringLiteral("results_atf.html")));
  w.CurrentUrl = Url(QStringLiteral("/s/ref=sr_pg_2?page=2"));
  ASSERT_TRUE(ReadNextListPage(w, work, page, prices)) << w.ErrorText.toStdString();
  EXPECT_EQ(page, AmazonFixture(QStringLiteral("results_classic.html")));
  EXPECT_EQ(one.States(), (std::vector<int>{3, 1}));
}

// An unregistered path (answered as a 404) and an empty body both fail the same way. page is
// cleared, and the error text starts with the fixed prefix and ends with CRLF, "本页链接：" and the
// address that was read.
TEST_F(AmazonListFetch, AFailedOrEmptyPageFailsWithTheAddress) {
  for (const char* path : {"/missing", "/empty"}) {
    OneWorker one;
    TMyThread& w = *one.worker;
    w.CurrentUrl = Url(QString::fromUtf8(path));
    QStringList work;
    QString page = QStringLiteral("stale"), prices;
    EXPECT_FALSE(ReadFirstListPage(w, work, page, prices)) << path;
    EXPECT_EQ(page, QString()) << path;
    EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("读取商品列表失败: "))) << path;
    EXPECT_TRUE(w.ErrorText.endsWith(QStringLiteral("\r\n本页链接：") + w.CurrentUrl)) << path;
  }
  OneWorker one;
  one.worker->CurrentUrl = Url(QStringLiteral("/missing"));
  QString page;
  // The lower-level fetch reports the reply's reason and code, "Not Found ErrorCode:404", between
  // the prefix and the address.
  EXPECT_FALSE(FetchListPage_Ama(*one.worker, page, 2));
  EXPECT_EQ(one.worker->ErrorText,
            QStringLiteral("读取商品列表失败: Not Found ErrorCode:404\r\n本页链接：") + one.worker->CurrentUrl);
}

TEST_F(AmazonListFetch, ShopAddressBecomesTheSellersSearchList) {
  // The last address carries me=A1SELLER, then seller=B2OTHER, then a fragment me=C3. It still
  // leads to A1SELLER, so only the first seller/me value is used.
  const QString shops[] = {
      Url(QStringLiteral("/shops/A1SELLER")),
      Url(QStringLiteral("/gp/aag/main?ie=UTF8&me=A1SELLER&node=658390051")),
      Url(QStringLiteral("/gp/aag/main?seller=A1SELLER")),
      // Only the parameter named seller or me, once: no other parameter adds to the id.
      Url(QStringLiteral("/gp/aag/main?seller=A1SELLER&frame=x")),
      Url(QStringLiteral("/gp/aag/main?name=shop&seller=A1SELLER")),
      Url(QStringLiteral("/gp/aag/main?theme=dark&me=A1SELLER&seller=B2OTHER#me=C3")),
  };
  // Every shop form is kind 0. RedirectToList builds /s/ref=?me=<id> and reads that page into
  // page. It sets ListKind to 3 and empties work, and records states -1, -2, 3.
  for (const QString& shop : shops) {
    OneWorker one;
    TMyThread& w = *one.worker;
    w.CurrentUrl = shop;
    ListKind = UrlKind(shop);
    ASSERT_EQ(ListKind, 0) << shop.toStdString();
    QStringList work{QStringLiteral("scratch")};
    QString page = QStringLiteral("shop page"), redirect;
    ASSERT_TRUE(RedirectToList(w, work, page, redirect)) << w.ErrorText.toStdString();
    EXPECT_EQ(w.CurrentUrl, Url(QStringLiteral("/s/ref=?me=A1SELLER"))) << shop.toStdString();
    EXPECT_EQ(ListKind, 3);
    EXPECT_EQ(page, AmazonFixture(QStringLiteral("results_atf.html")));
    EXPECT_TRUE(work.isEmpty());
    EXPECT_EQ(one.States(), (std::vector<int>{-1, -2, 3}));
    // The server saw the query exactly as built, with nothing appended.
    EXPECT_EQ(server_.LastRequest(QStringLiteral("/s/ref=")).Target, QByteArray("/s/ref=?me=A1SELLER"));
  }
}

// With no seller id in the address, no search request is made. CurrentUrl, page and work are
// cleared, ListKind stays 0, and the error asks for the "所有商品" page to be opened by hand.
TEST_F(AmazonListFetch, ShopAddressWithoutSellerFails) {
  OneWorker one;
  TMyThread& w = *one.worker;
  w.CurrentUrl = Url(QStringLiteral("/gp/help/customer/display.html"));
  ListKind = 0;
  QStringList work{QStringLiteral("scratch")};
  QString page = QStringLiteral("shop page"), redirect;
  EXPECT_FALSE(RedirectToList(w, work, page, redirect));
  EXPECT_EQ(w.ErrorText,
            QStringLiteral("将“店铺地址”跳转到“所有商品”页面失败，可能当前地址的页面没有“所有商品”的链接，请手动打开“所有商品”的页面，输入地址再下载。"));
  EXPECT_EQ(w.CurrentUrl, QString());
  EXPECT_EQ(ListKind, 0);
  EXPECT_EQ(page, QString());
  EXPECT_TRUE(work.isEmpty());
  EXPECT_EQ(server_.Hits(QStringLiteral("/s/ref=")), 0);
}

// RedirectToList returns true and leaves everything as it was in two cases: when the list is
// already search results (kind 3), and when DownLoadMode selects current-page-only.
TEST_F(AmazonListFetch, NoRedirectForListsOrInCurrentPageOnlyMode) {
  struct Case {
    const char* name;
    int kind;
    bool currentPageOnly;
  } cases[] = {{"search results", 3, false}, {"shop, current page only", 0, true}};
  for (const Case& c : cases) {
    // Settings are edited before OneWorker is built, so the run takes them. Compare
    // MembersReadTheRunsSettings, where edits made afterwards are ignored.
    EditSettings([&](SettingsState& s) { s.BEFOREINFO.DownLoadMode = c.currentPageOnly; });
    OneWorker one;
    TMyThread& w = *one.worker;
    w.CurrentUrl = Url(QStringLiteral("/shops/A1SELLER"));
    ListKind = std::uint8_t(c.kind);
    QStringList work{QStringLiteral("scratch")};
    QString page = QStringLiteral("first page"), redirect;
    EXPECT_TRUE(RedirectToList(w, work, page, redirect)) << c.name;
    EXPECT_EQ(w.CurrentUrl, Url(QStringLiteral("/shops/A1SELLER"))) << c.name;
    EXPECT_EQ(page, QStringLiteral("first page")) << c.name;
    EXPECT_EQ(work.size(), 1) << c.name;
    // Nothing is written to the GUI log when no redirect happens.
    EXPECT_TRUE(one.gui->log.empty()) << c.name;
  }
  // The shop page read in current-page-only mode gives no items.
  QString lines;
  QStringList work;
  // ListKind is still 0 from the last case, and ParseListPage yields lines only for kind 3. So
  // even a results page gives no items here.
  ParseListPage(AmazonFixture(QStringLiteral("results_atf.html")), {}, {}, work, lines);
  EXPECT_EQ(lines, QString());
}

// Options saved after the run started do not reach its list members: they read the run's.
TEST_F(AmazonListFetch, MembersReadTheRunsSettings) {
  OneWorker one;  // not current-page-only, start page 1
  TMyThread& w = *one.worker;
  // These edits come after the run was built: current-page-only and start page 9 are ignored. The
  // redirect below still happens.
  EditSettings([](SettingsState& s) {
    s.BEFOREINFO.DownLoadMode = true;
    s.UPDATAINFO.StartPage = 9;
  });
  w.CurrentUrl = Url(QStringLiteral("/shops/A1SELLER"));
  ListKind = 0;
  QStringList work;
  QString page, redirect;
  ASSERT_TRUE(RedirectToList(w, work, page, redirect)) << w.ErrorText.toStdString();
  EXPECT_EQ(w.CurrentUrl, Url(QStringLiteral("/s/ref=?me=A1SELLER")));

  one.run->RunStartPage = 1;
  one.run->RunEndPage = 2;
  // page holds the atf results page read by the redirect, and its paging link gives the template.
  // The run's range of 1–2 makes the template needed.
  ASSERT_TRUE(GetOtherPageLinks(w, page, work));
  EXPECT_EQ(one.run->PageUrlTemplate,
            Url(QStringLiteral("/s/ref=sr_pg_2?rh=n%3A658390051&page=2&ie=UTF8")));
}

// The atf page's paging link becomes the template, and work is emptied. PageUrl swaps page=2 for
// the page asked for, e.g. 7 gives page=7.
TEST_F(AmazonListFetch, PagingLinkOfTheFirstResultsPage) {
  OneWorker one;
  TMyThread& w = *one.worker;
  one.run->RunStartPage = 1;
  one.run->RunEndPage = 12;
  ListKind = 3;
  w.CurrentUrl = Url(QStringLiteral("/s/ref=nb_sb_noss?keywords=kettle"));
  QStringList work{QStringLiteral("scratch")};
  ASSERT_TRUE(GetOtherPageLinks(w, AmazonFixture(QStringLiteral("results_atf.html")), work));
  EXPECT_TRUE(work.isEmpty());
  EXPECT_EQ(one.run->PageUrlTemplate,
            Url(QStringLiteral("/s/ref=sr_pg_2?rh=n%3A658390051&page=2&ie=UTF8")));
  QString url;
  PageUrl(*one.run, 7, url);
  EXPECT_EQ(url, Url(QStringLiteral("/s/ref=sr_pg_2?rh=n%3A658390051&page=7&ie=UTF8")));
}

// results_classic.html gives no link that GetOtherPageLinks takes as the paging link. The template
// is then the list address itself, and PageUrl returns that address for any page.
TEST_F(AmazonListFetch, WithoutPagingLinkEveryPageIsTheListAddress) {
  OneWorker one;
  TMyThread& w = *one.worker;
  one.run->RunStartPage = 1;
  one.run->RunEndPage = 3;
  ListKind = 3;
  w.CurrentUrl = Url(QStringLiteral("/s/ref=?me=A1SELLER"));
  QStringList work;
  ASSERT_TRUE(GetOtherPageLinks(w, AmazonFixture(QStringLiteral("results_classic.html")), work));
  EXPECT_EQ(one.run->PageUrlTemplate, w.CurrentUrl);
  QString url;
  PageUrl(*one.run, 2, url);
  EXPECT_EQ(url, w.CurrentUrl);
}

// A template is stored only when the run reads a page other than the current one. Range 3–3 with
// current page 1 needs it; range 1–1 with current page 4 does not, nor does current-page-only
// mode.
TEST_F(AmazonListFetch, PagingLinkOnlyWhenAnotherPageIsRead) {
  struct Case {
    const char* name;
    bool currentPageOnly;
    int runStart, runEnd, currentPage, startPage;
    bool needed;
  } cases[] = {
      {"current page only", true, 1, 5, 1, 1, false},
      {"one page, the one read", false, 1, 1, 1, 1, false},
      {"one page after the one read", false, 3, 3, 1, 3, true},
      {"one page before the one read", false, 1, 1, 4, 1, false},
      {"a range", false, 2, 4, 1, 2, true},
  };
  for (const Case& c : cases) {
    EditSettings([&](SettingsState& s) {
      s.BEFOREINFO.DownLoadMode = c.currentPageOnly;
      s.UPDATAINFO.StartPage = c.startPage;
    });
    OneWorker one;
    TMyThread& w = *one.worker;
    one.run->RunStartPage = c.runStart;
    one.run->RunEndPage = c.runEnd;
    one.run->CurrentListPage = c.currentPage;
    ListKind = 3;
    w.CurrentUrl = Url(QStringLiteral("/s/ref=x?page=1"));
    QStringList work;
    // With an empty page the template can only fall back to the list address, so its being set or
    // empty shows only whether it was needed.
    EXPECT_TRUE(GetOtherPageLinks(w, QString(), work)) << c.name;
    EXPECT_EQ(one.run->PageUrlTemplate.isEmpty(), !c.needed) << c.name;
  }
}

// For kind 0 with a page range, GetOtherPageLinks fails with "读取下一页链接失败", empties work and stores
// no template.
TEST_F(AmazonListFetch, NoPageTemplateForAListThatIsNotSearchResults) {
  OneWorker one;
  TMyThread& w = *one.worker;
  one.run->RunStartPage = 1;
  one.run->RunEndPage = 2;
  ListKind = 0;
  w.CurrentUrl = Url(QStringLiteral("/shops/A1SELLER"));
  QStringList work{QStringLiteral("scratch")};
  EXPECT_FALSE(GetOtherPageLinks(w, AmazonFixture(QStringLiteral("results_atf.html")), work));
  EXPECT_EQ(w.ErrorText, QStringLiteral("读取下一页链接失败"));
  EXPECT_TRUE(work.isEmpty());
  EXPECT_EQ(one.run->PageUrlTemplate, QString());
}

// The order the list run calls the members in, from a shop address to page 2.
TEST_F(AmazonListFetch, ShopAddressToItemsOfPageTwo) {
  OneWorker one;
  TMyThread& w = *one.worker;
  w.CurrentUrl = Url(QStringLiteral("/shops/A1SELLER"));
  // The shop front has no results; the first read still succeeds and records state 3 before the
  // redirect's -1, -2, 3.
  server_.On(QStringLiteral("/shops/A1SELLER"), FixtureServer::Reply::Text("<html>shop front</html>"));
  ListKind = UrlKind(w.CurrentUrl);
  QStringList work;
  QString page, prices, redirect, lines;
  ASSERT_TRUE(ReadFirstListPage(w, work, page, prices));
  ASSERT_TRUE(RedirectToList(w, work, page, redirect));
  // GetTruePage reads current page 1 and last page 12 from the atf results page the redirect
  // fetched.
  GetTruePage(*one.run, page, w.CurrentUrl, redirect, work);
  EXPECT_EQ(one.run->CurrentListPage, 1);
  EXPECT_EQ(one.run->LastListPage, 12);
  one.run->RunEndPage = 2;
  ASSERT_TRUE(GetOtherPageLinks(w, page, work));
  // Three items, each line ending in CRLF.
  ParseListPage(page, w.CurrentUrl, prices, work, lines);
  EXPECT_EQ(CountOccurrences(lines, QStringLiteral("\r\n")), 3);

  QString next;
  // Page 2's address comes from the template. Its path is /s/ref=sr_pg_2, so the server answers
  // with the classic page that holds B00PLUG003.
  PageUrl(*one.run, 2, next);
  w.CurrentUrl = next;
  ASSERT_TRUE(ReadNextListPage(w, work, page, prices));
  // lines is replaced, not appended to, so it again counts three items.
  ParseListPage(page, w.CurrentUrl, prices, work, lines);
  EXPECT_EQ(CountOccurrences(lines, QStringLiteral("\r\n")), 3);
  EXPECT_TRUE(lines.contains(QStringLiteral("B00PLUG003")));
  EXPECT_EQ(one.States(), (std::vector<int>{3, -1, -2, 3, 1}));
}

}  // namespace

}  // namespace velmora
