// Whole Taobao/Tmall list runs into a real DB9.db, the pages served through the fixture server
// as the workers' proxy under the fixture host names: a shop front followed to its all-items
// list, the seller-nick list, a Tmall list that is the supermarket's, a JSON search paged by its
// page size, a later shop page that is no list, and a check-code page met by a page worker. The
// page numbers stand on each fixture page.
#include "list_fixture.h"

#include "tests/sites/taobao/taobao_fixture.h"

#include "sites/site_members.h"
#include "sites/taobao/taobao_address.h"
#include "sites/verify_pause.h"

namespace velmora {

namespace {

const QByteArray kHtml = "text/html; charset=utf-8";

// The page numbers of a fixture page: "<!--page C of L-->", else page 1 of 1.
void FixturePageNumbers(DownloadState& run, const QString& page, const QString&, const QString&,
                        QStringList&) {
  // Takes the digits between "page " and " of" in the fixture marker, and the digits before "-->";
  // for example "<!--page 2 of 5-->" gives current "2" and last "5", and a page without the marker
  // gives empty strings.
  const QString current = RegExtractFirst(page, QStringLiteral("<!--page (\\d+) of"), QStringLiteral("$1"));
  const QString last = RegExtractFirst(page, QStringLiteral("of (\\d+)-->"), QStringLiteral("$1"));
  // Both numbers are written under the run's worker lock, because page workers read them from
  // their own threads.
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  // A page without the marker counts as page 1 of 1, so the run reads it as a list with no further
  // pages.
  run.CurrentListPage = current.isEmpty() ? 1 : current.toInt();
  run.LastListPage = last.isEmpty() ? 1 : last.toInt();
}

// Builds a shop list page holding the page marker, one entry per id linking to item.tbfix.com with
// that id, and a next link only before the last page; for example ShopListPage(1, 2, {11, 12})
// holds items 11 and 12 and a next link with pageNo=2.
QByteArray ShopListPage(int page, int last, std::initializer_list<int> ids) {
  QString html = QStringLiteral("<html><!--page %1 of %2--><div class=\"page-info\"></div><ul class=\"shop-list\">").arg(page).arg(last);
  for (int id : ids) {
    html += QStringLiteral("<li class=\"item\"><a href=\"x\"><img></a><a href=\"http://item.tbfix.com/item.htm?id=%1\">宝贝%1</a>"
                           "<strong>%1.00</strong></li>").arg(id);
  }
  html += QStringLiteral("</ul><div class=\"pagination\">");
  // On the last page the pagination block gets no next link, which is what ends the paging.
  if (page < last)
    html += QStringLiteral("<a href=\"http://shop1.tbfix.com/search.htm?search=y&pageNo=%1\" class=\"next\">下一页</a>").arg(page + 1);
  html += QStringLiteral("</form></html>");
  return html.toUtf8();
}

// Runs whole list jobs for the Taobao site against a freshly started item database, with every
// worker request going through the fixture server as its proxy.
class TaobaoListRun : public ListRunTest {
 protected:
  void SetUp() override {
    ListRunTest::SetUp();
    // The site override comes before the database below is restarted, so that database is started
    // with the Taobao edition's column names.
    OverrideSiteCodeForTests(SiteTaobao);
    ASSERT_NO_FATAL_FAILURE(WriteFixtureHosts());
    // The item database with the Taobao edition's column names.
    db_.reset();
    // The base fixture's file is removed first, so the database starts empty instead of reopening
    // that file.
    QFile::remove(ItemDatabasePath());
    QString error;
    db_ = StartItemDatabase(ItemDatabasePath(), error);
    ASSERT_TRUE(db_) << error.toStdString();
    // The server takes proxy requests, so the workers' requests for the fixture host names reach
    // it.
    server_.AcceptProxy();
    // UseProxy 2 with the loopback address and the server's port routes the workers through the
    // fixture server; pages 1 to 100000 keep the page range from cutting a run short; ListError 1
    // asks for a retry of a failed list page.
    EditRunSettings([this](SettingsState& s) {
      s.ProxyOption.UseProxy = 2;
      s.ProxyOption.PServer = QStringLiteral("127.0.0.1");
      s.ProxyOption.PPort = QString::number(server_.Port());
      s.UPDATAINFO.StartPage = 1;
      s.UPDATAINFO.EndPage = 100000;
      s.UPDATAINFO.ListError = 1;
    });
    // The site's row, with the page numbers of the fixture pages.
    row_ = SiteMembersOf(SiteTaobao);
    // The site's own page-number reader is swapped for FixturePageNumbers, so page counts come
    // from the fixture markers.
    row_.GetTruePage = FixturePageNumbers;
    // row_ is a member, so the pointer handed to the override stays valid until TearDown clears
    // it.
    OverrideSiteMembersForTests(SiteTaobao, &row_);
  }
  void TearDown() override {
    OverrideSiteMembersForTests(SiteTaobao, nullptr);
    ListRunTest::TearDown();
    ClearSiteCodeOverride();
    // ListKind outlives a test, and two tests check its value, so it is set back to 0.
    ListKind = 0;
  }

  std::vector<QString> Links() {
    std::vector<QString> links;
    for (const Row& row : Rows()) links.push_back(row.link);
    // Sorted, so the comparison does not depend on which worker wrote a row first.
    std::sort(links.begin(), links.end());
    return links;
  }
  static std::vector<QString> ItemLinks(std::initializer_list<int> ids) {
    std::vector<QString> links;
    for (int id : ids) links.push_back(QStringLiteral("http://item.tbfix.com/item.htm?id=%1").arg(id));
    std::sort(links.begin(), links.end());
    return links;
  }
  // True when the main text of any logged line contains the given text.
  bool Logged(const QString& text) {
    for (const RecordingView::Line& line : gui_->log)
      if (line.lines.main.contains(text)) return true;
    return false;
  }

  // The check-code page the paused run asks the window to show; empty before the pause.
  QString VerifyFormUrl() {
    // The paused worker writes VerifyFormUrl under the same lock.
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    return run_->VerifyFormUrl;
  }

  SiteMembers row_;
};

TEST_F(TaobaoListRun, ShopFrontFollowedThroughItsCategoryLinkThenPaged) {
  // The front page holds only an "all" link inside the J_Cats block, which the run follows to the
  // list.
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/"),
             FixtureServer::Reply::Text("<html><div class=\"J_Cats\"><h4><a href=\"http://shop1.tbfix.com/search.htm?search=y\">"
                                        "all</a></h4></div></html>", kHtml));
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/search.htm"),
             FixtureServer::Reply::Text(ShopListPage(1, 2, {11, 12}), kHtml));
  // Page 2 of a shop's list is read from its category page.
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/tycategory.htm"),
             FixtureServer::Reply::Text(ShopListPage(2, 2, {21, 22}), kHtml));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://shop1.tbfix.com/")));
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(Links(), ItemLinks({11, 12, 21, 22}));
  EXPECT_TRUE(FailedPages().isEmpty());
  // Page 2 is fetched from tycategory.htm, and only once, although page 1's next link points at
  // search.htm.
  EXPECT_EQ(server_.Hits(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/tycategory.htm")), 1);
  // The run's page template is the tycategory address carrying pageNo=2 from page 1's next link.
  EXPECT_EQ(run_->PageUrlTemplate, QStringLiteral("http://shop1.tbfix.com/tycategory.htm?search=y&pageNo=2"));
}

TEST_F(TaobaoListRun, LaterShopPageThatIsNoListIsTriedOnceAndFiled) {
  std::atomic<int> secondPageReads{0};
  // Only targets with pageNo=2 are counted; any other target gets page 1 of 2.
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/search.htm"), [&](const FixtureServer::Request& request) {
    if (!request.Target.contains("pageNo=2")) return FixtureServer::Reply::Text(ShopListPage(1, 2, {11, 12}), kHtml);
    ++secondPageReads;
    // Page 2 comes back with neither items nor a page marker.
    return FixtureServer::Reply::Text("<html>welcome</html>", kHtml);
  });
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://shop1.tbfix.com/search.htm?search=y")));
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(Links(), ItemLinks({11, 12}));
  EXPECT_EQ(secondPageReads, 1);  // ListError asks for a retry; this page gets none
  // The page-2 address is the only failed page.
  EXPECT_EQ(FailedPages(), QStringList{QStringLiteral("http://shop1.tbfix.com/search.htm?search=y&pageNo=2")});
  EXPECT_TRUE(Logged(QStringLiteral("该页面自动跳转到其它页面，读取宝贝列表数量为0")));
}

TEST_F(TaobaoListRun, AllItemsPageWithoutListOrNickFailsWithTheNickMessage) {
  // The front holds no J_Cats link, and the tycategory page below holds neither a list nor a
  // seller nick.
  server_.On(QStringLiteral("shop2.tmfix.com"), QStringLiteral("/"), FixtureServer::Reply::Text("<html>front</html>", kHtml));
  server_.On(QStringLiteral("shop2.tmfix.com"), QStringLiteral("/tycategory.htm"),
             FixtureServer::Reply::Text("<html>no list</html>", kHtml));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://shop2.tmfix.com/")));
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(FailedPages().size(), 1);
  EXPECT_TRUE(Logged(QStringLiteral("”页面跳转到“淘宝分类列表地址”失败")));
}

TEST_F(TaobaoListRun, SellerNickLeadsToTheJsonListWithItsParametersOnce) {
  // The handler may run apart from the test thread, so the targets it records are guarded by a
  // lock.
  QList<QByteArray> targets;
  std::mutex targetsLock;
  server_.On(QStringLiteral("shop3.tbfix.com"), QStringLiteral("/"),
             FixtureServer::Reply::Text("<html><div class=\"J_Cats\"><h4><a href=\"http://shop3.tbfix.com/search.htm?search=y\">"
                                        "all</a></h4></div></html>", kHtml));
  // The search page holds no list, only a user_nick inside a script, which the run takes as the
  // seller nick.
  server_.On(QStringLiteral("shop3.tbfix.com"), QStringLiteral("/search.htm"),
             FixtureServer::Reply::Text("<html><script>var a = {\"user_nick\" : \"seller3\"};</script></html>", kHtml));
  server_.On(QStringLiteral("list.tbfix.com"), QStringLiteral("/itemlist/default.htm"),
             [&](const FixtureServer::Request& request) {
               {
                 std::lock_guard<std::mutex> guard(targetsLock);
                 targets << request.Target;
               }
               return FixtureServer::Reply::Text(
                   R"({"items":[{"tip":"A","currentPrice":"1.00","commendHref":"http://item.tbfix.com/item.htm?id=31","icon":1},)"
                   R"({"tip":"B","currentPrice":"2.00","commendHref":"http://item.tbfix.com/item.htm?id=32","icon":1}]})",
                   "application/json");
             });
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://shop3.tbfix.com/")));
  EXPECT_EQ(EndMessages(), 1);
  // The nick's JSON list sets ListKind to 11.
  EXPECT_EQ(int(ListKind), 11);
  EXPECT_EQ(Links(), ItemLinks({31, 32}));
  // Exactly one request: the JSON list is read once and not paged.
  ASSERT_EQ(targets.size(), 1);
  // The request carries the nick from the script, the utf-8 charset and json=on.
  EXPECT_EQ(QString::fromUtf8(targets[0]),
            QStringLiteral("http://list.tbfix.com/itemlist/default.htm?_input_charset=utf-8&nick=seller3&json=on"));
}

TEST_F(TaobaoListRun, TmallListOfTheSupermarketIsReadAsOne) {
  // The page's title names the supermarket; the second product has no price block, yet its link is
  // still read.
  server_.On(QStringLiteral("list.tmfix.com"), QStringLiteral("/search_product.htm"),
             FixtureServer::Reply::Text(
                 "<html><title>天猫超市</title><ul id=\"J_ProductList\">"
                 "<li class=\"product\"><span class=\"ui-price\"><strong>3.50</strong></span><h3><a href=\"http://item.tbfix.com/item.htm?id=41\">奶</a></h3></li>"
                 "<li class=\"product\"><h3><a href=\"http://item.tbfix.com/item.htm?id=42\">糖</a></h3></li>"
                 "</ul><div class=\"list-bottom\"></div></html>",
                 kHtml));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://list.tmfix.com/search_product.htm?cat=1")));
  EXPECT_EQ(EndMessages(), 1);
  // The supermarket list sets ListKind to 26.
  EXPECT_EQ(int(ListKind), 26);
  EXPECT_EQ(Links(), ItemLinks({41, 42}));
}

TEST_F(TaobaoListRun, JsonSearchPagedByItsPageSize) {
  QList<QByteArray> targets;
  std::mutex targetsLock;
  server_.On(QStringLiteral("s.tbfix.com"), QStringLiteral("/search"), [&](const FixtureServer::Request& request) {
    {
      std::lock_guard<std::mutex> guard(targetsLock);
      targets << request.Target;
    }
    // The second page is told apart by "&s=2" in its target; it serves ids 53 and 54, the first
    // page 51 and 52.
    const bool second = request.Target.contains("&s=2");
    const int a = second ? 53 : 51;
    // The pager's pageSize of 2 becomes the run's item step, so page 2 is asked with s=2.
    const QString body =
        QStringLiteral("<!--page %1 of 2--><script>g = {\"itemlist\":{\"auctions\":["
                       "{\"reserve_price\":\"1\",\"raw_title\":\"a\",\"view_price\":\"1.00\",\"detail_url\":\"http://item.tbfix.com/item.htm?id=%2\",\"view_fee\":\"0\"},"
                       "{\"reserve_price\":\"1\",\"raw_title\":\"b\",\"view_price\":\"2.00\",\"detail_url\":\"http://item.tbfix.com/item.htm?id=%3\",\"view_fee\":\"0\"}]},"
                       "\"pager\":{\"totalPage\":2,\"pageSize\":2}};</script>")
            .arg(second ? 2 : 1)
            .arg(a)
            .arg(a + 1);
    return FixtureServer::Reply::Text(body.toUtf8(), kHtml);
  });
  // The start address carries an empty q, which the run drops; the targets hold only q2=x.
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://s.tbfix.com/search?q=&q2=x")));
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(Links(), ItemLinks({51, 52, 53, 54}));
  EXPECT_EQ(run_->PageItemStep, 2);
  // Pages may be fetched by several workers in any order, so the targets are sorted before the
  // comparison.
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (QList<QByteArray>{"http://s.tbfix.com/search?q2=x", "http://s.tbfix.com/search?q2=x&s=2"}));
}

TEST_F(TaobaoListRun, CheckCodeOnAPageWorkerPausesUntilTheWindowDeliversThePage) {
  // Page 1 comes as usual; page 2 redirects to the check-code page on sec.tbfix.com.
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/search.htm"), [](const FixtureServer::Request& request) {
    if (!request.Target.contains("pageNo=2")) return FixtureServer::Reply::Text(ShopListPage(1, 2, {11, 12}), kHtml);
    return FixtureServer::Reply::Redirect(QStringLiteral("http://sec.tbfix.com/checkcodev3.php?http_referer=x"));
  });
  server_.On(QStringLiteral("sec.tbfix.com"), QStringLiteral("/checkcodev3.php"),
             FixtureServer::Reply::Text("<html>check code</html>", kHtml));
  // With ForbidCheckCode off, meeting the check code pauses the run for the window.
  EditRunSettings([](SettingsState& s) { s.UPDATAINFO.ForbidCheckCode = false; });
  // StartRun returns without waiting for the end, so the test serves the event loop itself below.
  ASSERT_NO_FATAL_FAILURE(StartRun(QStringLiteral("http://shop1.tbfix.com/search.htm?search=y")));
  // Waits up to 20 seconds for the paused worker to publish the check-code address.
  ASSERT_TRUE(ServeUntil([&] { return !VerifyFormUrl().isEmpty(); }, 20s));
  // The published address leaves out the redirect's query string.
  EXPECT_EQ(VerifyFormUrl(), QStringLiteral("http://sec.tbfix.com/checkcodev3.php"));
  // The run holds while the window shows the check-code page.
  EXPECT_EQ(counter_.counts[worker_message::ListFinished], 0);
  {
    // Plays the window's part: under the worker lock it hands over page 2's content as the
    // verified page and asks for no reload, so the worker reads this text instead of fetching page
    // 2 again.
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    run_->VerifiedPage = QString::fromUtf8(ShopListPage(2, 2, {21, 22}));
    run_->VerifyNeedsReload = false;
  }
  // Releases the paused worker; this must come after the page is set, or the worker would resume
  // without it.
  SetUserActionDone(*run_);
  ASSERT_NO_FATAL_FAILURE(ServeUntilEnded());
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(Links(), ItemLinks({11, 12, 21, 22}));
  // No failed pages: the delivered page counts as read.
  EXPECT_TRUE(FailedPages().isEmpty());
}

}  // namespace

}  // namespace velmora
