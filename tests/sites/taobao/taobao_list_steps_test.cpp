// The Taobao list steps with one worker that is never started: the search address's q parameter,
// the page-N template with its offset step from the pager of a page, and the list reader and
// the shop search step against the fixture server as the worker's proxy.
#include "taobao_fixture.h"

#include "tests/sites/amazon/amazon_fixture.h"

#include "sites/taobao/taobao_list_page.h"
#include "sites/taobao/taobao_list_steps.h"
#include "tests/support/fixture_server.h"

namespace velmora {

namespace {

// Each case runs NormalizeQueryParam_Tb in place on a copy of the address. An empty q is dropped
// together with its separator, and each data-key=s pair is dropped. Raw Chinese text in q becomes
// percent-encoded UTF-8, and a plain query is left unchanged.
TEST_F(TaobaoTest, SearchQueryParameterNormalised) {
  struct Case {
    const char* url;
    const char* normalised;
  } cases[] = {
      {"http://s.tbfix.com/search?q=&s=0", "http://s.tbfix.com/search?s=0"},
      {"http://s.tbfix.com/search?a=1&q=&s=0", "http://s.tbfix.com/search?a=1&s=0"},
      {"http://s.tbfix.com/search?q=%E6%9D%AF&data-key=s&x=1&data-key=s",
       "http://s.tbfix.com/search?q=%E6%9D%AF&x=1"},
      {"http://s.tbfix.com/search?q=杯子&s=44", "http://s.tbfix.com/search?q=%E6%9D%AF%E5%AD%90&s=44"},
      {"http://s.tbfix.com/search?q=cup", "http://s.tbfix.com/search?q=cup"},
  };
  for (const Case& c : cases) {
    // fromUtf8 makes sure the raw Chinese text of the fourth case reaches the function as Unicode
    // and not as Latin-1 bytes.
    QString url = QString::fromUtf8(c.url);
    NormalizeQueryParam_Tb(url);
    // The input address goes into the failure message, so a failing case names the row it came
    // from.
    EXPECT_EQ(url, QString::fromUtf8(c.normalised)) << c.url;
  }
}

// Drives GetOtherPageLinks_Tb for one worker that is never started, then reads back what the step
// wrote into the run state it shares with other workers.
class TaobaoPagingTest : public TaobaoTest {
 protected:
  // Settings are published snapshots. Copy the current one, change the current-page-only flag and
  // the start page, then publish the copy. A test that turns the flag on must turn it off again,
  // because later tests read the same settings.
  static void SetCurrentPageOnly(bool on) {
    SettingsState state = *Settings().Snapshot();
    state.BEFOREINFO.DownLoadMode = on;
    state.UPDATAINFO.StartPage = 1;
    Settings().Publish(state);
  }
  void SetUp() override {
    TaobaoTest::SetUp();
    // Every paging test starts with further pages enabled unless it turns the flag on itself.
    SetCurrentPageOnly(false);
  }
  // The paging step on page, the run on pages 1 to 5 with the address's page as given.
  bool Links(OneWorker& one, int kind, const QString& url, const QString& page, int currentListPage) {
    // ListKind is a global that the step reads, so it is set before each call and a later call
    // with another kind overrides it.
    ListKind = std::uint8_t(kind);
    {
      // The run fields are shared between workers and are written under WorkerLock, the same lock
      // Template and Step read under.
      std::lock_guard<std::mutex> guard(one.run->WorkerLock);
      one.run->RunStartPage = 1;
      one.run->RunEndPage = 5;
      one.run->CurrentListPage = currentListPage;
      // 7 is a marker: a row that expects 7 shows that the step derived no offset and left the
      // value alone.
      one.run->PageItemStep = 7;
    }
    // The pager's relative links are resolved against the worker's current address, so it is set
    // before the step runs.
    one.worker->CurrentUrl = url;
    // The list the step fills is not checked by these tests.
    QStringList work;
    return GetOtherPageLinks_Tb(*one.worker, page, work);
  }
  static QString Template(OneWorker& one) {
    std::lock_guard<std::mutex> guard(one.run->WorkerLock);
    return one.run->PageUrlTemplate;
  }
  static int Step(OneWorker& one) {
    std::lock_guard<std::mutex> guard(one.run->WorkerLock);
    return one.run->PageItemStep;
  }
};

// A kind 10 list address. Its page number comes from CurrentListPage, not from the address.
const QString kListUrl = QStringLiteral("http://list.tbfix.com/x.htm?q=a");
// A pager with links to offsets 0 and 44 and a marked next link at offset 88.
const QString kPager = QStringLiteral(
    R"(<div class="page-bottom"><a href="/x.htm?q=a&s=0">1</a><a href="/x.htm?q=a&s=44">2</a>)"
    R"(<a class="page-next" href="/x.htm?q=a&s=88">next</a></div>)");

// With CurrentListPage 2, the next link's s=88 gives a step of 88 / 2 = 44. The template is that
// link resolved against the list host.
TEST_F(TaobaoPagingTest, OffsetStepFromTheNextLinkOverTheAddressPage) {
  OneWorker one;
  ASSERT_TRUE(Links(one, 10, kListUrl, kPager, 2)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(Step(one), 44);
  EXPECT_EQ(Template(one), QStringLiteral("http://list.tbfix.com/x.htm?q=a&s=88"));
}

// At CurrentListPage 0 no step is derived, so the marker 7 stays. This holds for the s= form and
// for kind 29's path form, while the template is still taken from the next link.
TEST_F(TaobaoPagingTest, PageWithoutNumberKeepsTheStep) {
  OneWorker one;
  ASSERT_TRUE(Links(one, 10, kListUrl, kPager, 0));
  EXPECT_EQ(Step(one), 7);
  // In TemplateAndStepByKind the same kind 29 href at page 2 gives 40 / 2 = 20.
  ASSERT_TRUE(Links(one, 29, QStringLiteral("http://3c.tmfix.com/l/ab1-1.htm"),
                    QStringLiteral(R"(<div class="page-bottom"><a class="page-next" href="/l/ab40-2.htm">n</a></div>)"), 0));
  EXPECT_EQ(Step(one), 7);
  EXPECT_EQ(Template(one), QStringLiteral("http://3c.tmfix.com/l/ab40-2.htm"));
}

// When the pager holds several anchors, only the last one is taken as the next link. A page-next
// mark on an earlier anchor does not count, so the step fails with the next-link error text.
TEST_F(TaobaoPagingTest, OnlyTheLastOfSeveralAnchorsIsTheNextLink) {
  OneWorker one;
  const QString firstMarked = QStringLiteral(
      R"(<div class="page-bottom"><a class="page-next" href="/x.htm?s=44">n</a><a href="/x.htm?s=88">3</a></div>)");
  EXPECT_FALSE(Links(one, 10, kListUrl, firstMarked, 1));
  EXPECT_EQ(one.worker->ErrorText, QStringLiteral("读取下一页链接失败"));
  // A single anchor: the marker may stand anywhere in the pager.
  const QString single = QStringLiteral(
      R"(<div class="page-bottom"><span title="下一页"></span><a href="/x.htm?s=44">2</a></div>)");
  // At CurrentListPage 1 the single anchor's s=44 gives a step of 44 / 1 = 44.
  ASSERT_TRUE(Links(one, 10, kListUrl, single, 1));
  EXPECT_EQ(Template(one), QStringLiteral("http://list.tbfix.com/x.htm?s=44"));
  EXPECT_EQ(Step(one), 44);
}

// Every pager and completion row but kind 18's on page 2 of a run: the template written and the
// offset per page, which starts at 7 so a row that sets none is seen to keep it.
TEST_F(TaobaoPagingTest, TemplateAndStepByKind) {
  // One row per pager or completion form: kind, list address, page text, expected PageUrlTemplate
  // and expected PageItemStep.
  struct Case {
    int kind;
    const char* url;
    // In kind 8's first row, &amp; in the href is decoded and the next anchor outside the inner
    // block is ignored. Kind 14's rows keep the list's own host and path and take only the page or
    // pageNO parameter, whatever the case of the linked host and path.
    const char* page;
    // Kind 5's row expects search.htm replaced by tycategory.htm. Rows with an empty page still
    // expect a template, built from the address with s=0 or page=0 appended.
    const char* templ;
    // 7 means the row left the marker alone. Rows such as kinds 17, 20, 22, 23 and 9 expect values
    // that do not come from the href.
    int step;
  } cases[] = {
      {25, "http://list.tmfix.com/search_product.htm?q=a",
       R"(<div class="ui-page"><a href="?q=a&s=0">1</a><a class="ui-page-next" href="?q=a&s=120">下一页</a></div>)",
       "http://list.tmfix.com/search_product.htm?q=a&s=120", 60},
      {26, "http://list.tmfix.com/search_product.htm?q=a",
       R"(<div class="page-bottom"><a class="page-next" href="?q=a&s=60">n</a></div>)",
       "http://list.tmfix.com/search_product.htm?q=a&s=60", 30},
      {7, "http://search1.tbfix.com/x?q=a", R"(<div class="page-bottom"><a class="page-next" href="/search?q=a&s=80">n</a></div>)",
       "http://search1.tbfix.com/search?q=a&s=80", 40},
      {36, "http://list.tbfix.com/y.htm?q=a", R"(<div class="page-bottom"><a title="下一页" href="/y.htm?q=a&s=96">n</a></div>)",
       "http://list.tbfix.com/y.htm?q=a&s=96", 48},
      {37, "http://x.tmfix.com/p/list.htm", R"(<div class="page-bottom"><a class="next" href="p/list.htm?s=40">n</a></div>)",
       "http://x.tmfix.com/p/list.htm?s=40", 7},
      {8, "http://s.tbfix.com/search?q=a",
       R"(<p>list</p><div class="pagination-page"><div class="in"><a href="/search?q=a&amp;s=44">2</a>)"
       R"(<a class="next" href="/search?q=a&amp;s=88">下一页</a></div><a class="next" href="/outside">x</a></div>)",
       "http://s.tbfix.com/search?q=a&s=88", 44},
      {8, "http://s.tbfix.com/search?q=a", R"(<div class="tb-pagination"><a class="page-next" href="/search?q=a&s=132">n</a></div>)",
       "http://s.tbfix.com/search?q=a&s=132", 66},
      {29, "http://3c.tmfix.com/l/ab1-1.htm", R"(<div class="page-bottom"><a class="page-next" href="/l/ab40-2.htm">n</a></div>)",
       "http://3c.tmfix.com/l/ab40-2.htm", 20},
      {30, "http://3c.tmfix.com/s/123---x-1.htm",
       R"(<div class="page-bottom"><a class="page-next" href="/s/123---x-80-2.htm">n</a></div>)",
       "http://3c.tmfix.com/s/123---x-80-2.htm", 40},
      {13, "http://tu.tbfix.com/getProducts.html?x=1",
       R"(<div class="pagelink"><a class="page-next" href="/getProducts.html?page=2">n</a></div>)",
       "http://tu.tbfix.com/getProducts.html?page=2", 7},
      {14, "http://tu.tbfix.com/pajamasChannel.html?x=1",
       R"(<div class="pagelink"><a class="page-next" href="http://neiyi.tbfix.com?page=2">n</a></div>)",
       "http://tu.tbfix.com/pajamasChannel.html?page=2", 7},
      {14, "http://tu.tbfix.com/pajamasChannel.html?x=1",
       R"(<div class="pagelink"><a class="page-next" href="http://neiyi.tbfix.com/market/neiyi/shuiyi.php?pageNO=2">n</a></div>)",
       "http://tu.tbfix.com/pajamasChannel.html?pageNO=2", 7},
      {14, "http://tu.tbfix.com/pajamasChannel.html?x=1",
       R"(<div class="pagelink"><a class="page-next" href="http://NEIYI.tbfix.com/Market/Neiyi/Shuiyi.php?pageNO=3">n</a></div>)",
       "http://tu.tbfix.com/pajamasChannel.html?pageNO=3", 7},
      {35, "http://s8.tbfix.com/search?q=a", R"(<div class="tb-pagination"><a class="page-next" href="/search?s=80">n</a></div>)",
       "http://s8.tbfix.com/search?s=80", 40},
      {35, "http://s8.tbfix.com/search?q=a", R"(<li class="pagination"><a class="page-next" href="/search?s=100">n</a></div>)",
       "http://s8.tbfix.com/search?s=100", 50},
      {17, "http://list.tbfix.com/a.htm", R"(<div class="pagination"><a class="page-next" href="/a.htm?p=2">n</a></div>)",
       "http://list.tbfix.com/a.htm?p=2", 20},
      {19, "http://list.tbfix.com/a.htm", R"(<div class="pagination"><a class="page-next" href="/a.htm?p=2">n</a></div>)",
       "http://list.tbfix.com/a.htm?p=2", 7},
      {20, "http://list.tbfix.com/a.htm", R"(<div id="pagination"><a class="page-next" href="/a.htm?p=2">n</a></div>)",
       "http://list.tbfix.com/a.htm?p=2", 20},
      {23, "http://list.tbfix.com/a.htm", R"(<div class="pagination"><a class="page-next" href="/a.htm?p=2">n</a></div>)",
       "http://list.tbfix.com/a.htm?p=2", 99},
      {24, "http://wt.tbfix.com/a/list.html?p=1", R"(<div id="page2"><a class="page-next" href="?p=2">n</a></div>)",
       "http://wt.tbfix.com/a/list.html?p=2", 7},
      {32, "http://www.lpfix.com/search.htm?q=a",
       R"(<div class="list-bottom ks-clear"><a class="page-next" href="?q=a&s=60">n</a></div>)",
       "http://www.lpfix.com/search.htm?q=a&s=60", 30},
      {38, "http://list.tbfix.com/a.htm", R"(<div class="paginator"><a class="page-next" href="http://list.tbfix.com/a.htm?p=2">n</a></div>)",
       "http://list.tbfix.com/a.htm?p=2", 7},
      {5, "http://shop1.tbfix.com/search.htm?search=y",
       R"(<div class="pagination"><a class="J_SearchAsync next" href="http://shop1.tbfix.com/search.htm?search=y&pageNo=2">n</a></form>)",
       "http://shop1.tbfix.com/tycategory.htm?search=y&pageNo=2", 7},
      {22, "http://list.tbfix.com/a.htm?q=a", "", "http://list.tbfix.com/a.htm?q=a&s=0", 40},
      {9, "http://s.tbfix.com/search/json.htm?q=a", "", "http://s.tbfix.com/search/json.htm?q=a&s=0", 80},
      {11, "http://list.tbfix.com/itemlist/default.htm?nick=a&s=60", R"({"pageSize":"60"})",
       "http://list.tbfix.com/itemlist/default.htm?nick=a&s=60", 60},
      {21, "http://hunqing.tbfix.com/ajax/get_search_list.do?k=a&page=1", "",
       "http://hunqing.tbfix.com/ajax/get_search_list.do?k=a&page=1&s=0", 7},
      {12, "http://list.tbfix.com/a.htm?q=a", "", "http://list.tbfix.com/a.htm?q=a&page=0", 7},
      {15, "http://love.tbfix.com/guang/async_search.htm?q=a&page=3", "",
       "http://love.tbfix.com/guang/async_search.htm?q=a&page=3", 7},
      {16, "http://dianping.tbfix.com/list.htm",
       R"(<ul><li class="next"><a href="/json/good_list.htm?page=2">n</a></li></ul>)",
       "http://dianping.tbfix.com/json/good_list.htm?page=2", 7},
      {8, "http://s.tbfix.com/search?q=a", R"({"totalPage":9,"PageSize":48})", "http://s.tbfix.com/search?q=a&s=0", 48},
  };
  // Every row runs at CurrentListPage 2, so where the step follows the href it is half the offset.
  // Kind 25's s=120 gives 60, kind 30's -80-2 path gives 40, and kind 35's s=100 gives 50.
  for (const Case& c : cases) {
    // A fresh worker and run per row, so no template or step carries over from the row before.
    OneWorker one;
    // The label holds both kind and page text because several rows share a kind.
    const QString label = QString::number(c.kind) + u' ' + QString::fromUtf8(c.page);
    ASSERT_TRUE(Links(one, c.kind, QString::fromUtf8(c.url), QString::fromUtf8(c.page), 2))
        << label.toStdString() << ": " << one.worker->ErrorText.toStdString();
    EXPECT_EQ(Template(one), QString::fromUtf8(c.templ)) << label.toStdString();
    EXPECT_EQ(Step(one), c.step) << label.toStdString();
  }
}

// Here "pageSize" is a quoted string. The step fails with the conversion error naming an empty
// value and keeps the marker 7. The last kind 8 row above, with a numeric "PageSize":48, gives 48.
TEST_F(TaobaoPagingTest, JsonSearchWithoutANumericPageSizeFailsWithTheConversionError) {
  OneWorker one;
  EXPECT_FALSE(Links(one, 8, QStringLiteral("http://s.tbfix.com/search?q=a"),
                     QStringLiteral(R"({"totalPage":9,"pageSize":"48"})"), 2));
  EXPECT_EQ(one.worker->ErrorText, QStringLiteral("'' is not a valid integer value"));
  EXPECT_EQ(Step(one), 7);
}

// The search page whose pager script carries the page address: the address on the search
// host, the step from the script's size and not from the s value.
TEST_F(TaobaoPagingTest, GoToUrlPagerGivesTheSearchAddressAndItsSize) {
  struct Case {
    const char* script;
    const char* templ;
    int step;
  } cases[] = {
      {"new Pager({goToUrl: '/search?q=a&s=88', size:48, total:960})", "http://s.tbfix.com/search?q=a&s=88", 48},
      {"new Pager({goToUrl: '/search?q=b&s=88', total:960})", "http://s.tbfix.com/search?q=b&s=88", 7},
  };
  // The goToUrl path is resolved on the search host. The step is 48 from size, not 88 / 2 = 44
  // from s, and without a size the marker 7 stays.
  for (const Case& c : cases) {
    OneWorker one;
    // The script is wrapped in a tb-pagination block, the pager form kind 8 also reads in the
    // table above.
    const QString page = QStringLiteral(R"(<div class="tb-pagination"><script>)") + QString::fromUtf8(c.script) +
                         QStringLiteral("</script></div>");
    ASSERT_TRUE(Links(one, 8, QStringLiteral("http://s.tbfix.com/search?q=a"), page, 2)) << c.script;
    EXPECT_EQ(Template(one), QString::fromUtf8(c.templ)) << c.script;
    EXPECT_EQ(Step(one), c.step) << c.script;
  }
}

// With only the current page wanted, the step succeeds even on an empty page and writes no
// template.
TEST_F(TaobaoPagingTest, CurrentPageOnlySetsNoTemplate) {
  SetCurrentPageOnly(true);
  OneWorker one;
  EXPECT_TRUE(Links(one, 10, kListUrl, QString(), 1));
  EXPECT_EQ(Template(one), QString());
  // Turned off again because the published settings outlive this test.
  SetCurrentPageOnly(false);
}

// The fetching steps with the fixture server as the worker's proxy.
class TaobaoFetchTest : public TaobaoPagingTest {
 protected:
  // The fixture server answers for every host as the workers' proxy, so the list hosts below
  // resolve to canned answers.
  void SetUp() override {
    TaobaoPagingTest::SetUp();
    server_.AcceptProxy();
    SettingsState state = *Settings().Snapshot();
    state.ProxyOption.UseProxy = 2;
    state.ProxyOption.PServer = QStringLiteral("127.0.0.1");
    state.ProxyOption.PPort = QString::number(server_.Port());
    Settings().Publish(state);
  }
  // Proxy use is switched off before the base teardown, since later tests read the same published
  // settings.
  void TearDown() override {
    SettingsState state = *Settings().Snapshot();
    state.ProxyOption.UseProxy = 0;
    Settings().Publish(state);
    TaobaoPagingTest::TearDown();
  }
  // A member, so the server lives exactly as long as each test and its handlers can refer to test
  // locals.
  FixtureServer server_;
};

// Three failures of FetchListPage_Tb: an empty body, a page with the not-found text, and a path
// the server has no handler for, answered with 404.
TEST_F(TaobaoFetchTest, FailureReasonsWithTheAddress) {
  server_.On(QStringLiteral("list.tbfix.com"), QStringLiteral("/empty"), FixtureServer::Reply::Text(QByteArray()));
  server_.On(QStringLiteral("list.tbfix.com"), QStringLiteral("/gone"),
             FixtureServer::Reply::Text(QStringLiteral("<html>您访问的页面不存在</html>").toUtf8(), "text/html; charset=utf-8"));
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"/empty", "网页内容空白"},
      {"/gone", "页面不存在"},
      {"/missing", "Not Found ErrorCode:404"},
  };
  for (const Case& c : cases) {
    ListKind = 10;
    OneWorker one;
    // The address is https with a #top fragment. The expected message names it as http without the
    // fragment.
    one.worker->CurrentUrl = QStringLiteral("https://list.tbfix.com") + QString::fromUtf8(c.path) + QStringLiteral("#top");
    // Pre-filled so the test can see the reader clear the page when it fails.
    QString page = QStringLiteral("stale");
    EXPECT_FALSE(FetchListPage_Tb(*one.worker, page, true)) << c.path;
    EXPECT_EQ(page, QString()) << c.path;
    EXPECT_EQ(one.worker->ErrorText, QStringLiteral("读取宝贝列表失败: ") + QString::fromUtf8(c.reason) +
                                         QStringLiteral("\r\n本页链接：http://list.tbfix.com") + QString::fromUtf8(c.path))
        << c.path;
    // After the failure the last redirect is left equal to the worker's current address.
    EXPECT_EQ(one.worker->LastRedirect, one.worker->CurrentUrl) << c.path;
  }
}

// A first page's "#!" part stands for its query; a further page's address is the pager's own and
// loses its fragment alone, so a "#!" in it leaves the query before it standing.
TEST_F(TaobaoFetchTest, FragmentOfTheFirstAndOfAFurtherPage) {
  // Targets are gathered under a lock because the handler runs on the server's thread while the
  // test reads them after the call.
  QList<QByteArray> targets;
  std::mutex lock;
  server_.On(QStringLiteral("list.tbfix.com"), QStringLiteral("/list"), [&](const FixtureServer::Request& r) {
    std::lock_guard<std::mutex> guard(lock);
    targets << r.Target;
    return FixtureServer::Reply::Text("<html>list</html>", "text/html");
  });
  const struct {
    const char* why;
    bool further;
    const char* in;
    const char* out;
  } cases[] = {
      {"first page, #! takes the query's place", false, "http://list.tbfix.com/list?cat=1&s=40#!sort=price",
       "http://list.tbfix.com/list?sort=price"},
      {"further page, #! is a fragment like any", true, "http://list.tbfix.com/list?cat=1&s=40#!sort=price",
       "http://list.tbfix.com/list?cat=1&s=40"},
      {"further page, plain fragment", true, "http://list.tbfix.com/list?cat=1&s=80#top",
       "http://list.tbfix.com/list?cat=1&s=80"},
  };
  // SCOPED_TRACE adds the row's reason to every failure inside the loop body.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ListKind = 10;
    targets.clear();
    OneWorker one;
    one.worker->CurrentUrl = QString::fromUtf8(c.in);
    QString page;
    // A further page goes through FetchNextListPage_Tb; the first page goes through
    // FetchListPage_Tb.
    ASSERT_TRUE(c.further ? FetchNextListPage_Tb(*one.worker, page, false)
                          : FetchListPage_Tb(*one.worker, page, false))
        << one.worker->ErrorText.toStdString();
    // The worker's address is rewritten to the one fetched. Exactly one request goes out, so the
    // address with the fragment is never requested.
    EXPECT_EQ(one.worker->CurrentUrl.toStdString(), std::string(c.out));
    EXPECT_EQ(targets, QList<QByteArray>{QByteArray(c.out)});
  }
}

TEST_F(TaobaoFetchTest, SellerListAddsItsParametersOnceAndBecomesHtmlListOnAPage) {
  QList<QByteArray> targets;
  std::mutex lock;
  server_.On(QStringLiteral("list.tbfix.com"), QStringLiteral("/itemlist/default.htm"), [&](const FixtureServer::Request& r) {
    std::lock_guard<std::mutex> guard(lock);
    targets << r.Target;
    // The first request gets a JSON answer, every later one an HTML page.
    return targets.size() == 1 ? FixtureServer::Reply::Text("{\"items\":[]}", "application/json")
                               : FixtureServer::Reply::Text("<html><body>list</body></html>");
  });
  OneWorker one;
  ListKind = 11;
  one.worker->CurrentUrl = QStringLiteral("http://list.tbfix.com/itemlist/default.htm?nick=abc");
  QString page;
  // The first fetch appends _input_charset=utf-8 and json=on to the nick query, and the JSON
  // answer leaves ListKind at 11.
  ASSERT_TRUE(FetchListPage_Tb(*one.worker, page, false)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(int(ListKind), 11);
  // The second fetch starts from the rewritten address. The HTML answer switches the global kind
  // to 10.
  ASSERT_TRUE(FetchListPage_Tb(*one.worker, page, false));
  EXPECT_EQ(int(ListKind), 10);
  // Both targets are identical, so the second fetch did not append the parameters a second time.
  EXPECT_EQ(targets, (QList<QByteArray>{
                         "http://list.tbfix.com/itemlist/default.htm?nick=abc&_input_charset=utf-8&json=on",
                         "http://list.tbfix.com/itemlist/default.htm?nick=abc&_input_charset=utf-8&json=on"}));
}

// The page workers share the list's kind: one of them meeting an HTML answer (a stray page of a
// JSON seller list) leaves the kind alone, so the others still read their JSON pages as items.
TEST_F(TaobaoFetchTest, PageWorkerMeetingAnHtmlPageKeepsTheSellerListKind) {
  // Any target containing s=40 gets an HTML page; every other target gets the m06.json fixture.
  const QByteArray json = ReadBytes(TestFixturePath(QStringLiteral("taobao/list/m06.json")));
  server_.On(QStringLiteral("list.tbfix.com"), QStringLiteral("/itemlist/default.htm"), [&](const FixtureServer::Request& r) {
    return r.Target.contains("s=40") ? FixtureServer::Reply::Text("<html><body>busy</body></html>")
                                     : FixtureServer::Reply::Text(json, "application/json; charset=utf-8");
  });
  ListKind = 11;
  // The expected items are parsed while ListKind is 11, before either worker reads, so they are
  // the JSON reading of the fixture.
  const QString expected = ParseListPageText_Tb(QString::fromUtf8(json), false);
  ASSERT_FALSE(expected.isEmpty());
  OneWorker html, later;
  QStringList work;
  QString page, unused;
  bool retry = true;
  html.worker->CurrentUrl = QStringLiteral("http://list.tbfix.com/itemlist/default.htm?nick=abc&json=on&s=40");
  // The HTML answer still counts as a read. The shared kind stays 11, unlike the first-page fetch
  // in the test above, which switched it to 10.
  ASSERT_TRUE(ReadNextListPage_Tb(*html.worker, work, page, unused, retry)) << html.worker->ErrorText.toStdString();
  EXPECT_EQ(int(ListKind), 11);
  later.worker->CurrentUrl = QStringLiteral("http://list.tbfix.com/itemlist/default.htm?nick=abc&json=on&s=80");
  ASSERT_TRUE(ReadNextListPage_Tb(*later.worker, work, page, unused, retry));
  // The second worker's JSON page parses to the same items, which it could not do if the kind had
  // been switched away from 11.
  EXPECT_EQ(ParseListPageText_Tb(page, false).toStdString(), expected.toStdString());
}

// Kind 18 reads its next page at once from the template it makes: from the page's status object,
// or from the address's own query on a "list=1" address.
TEST_F(TaobaoFetchTest, TmallAjaxListTemplateIsReadAtOnce) {
  QList<QByteArray> targets;
  std::mutex lock;
  server_.On(QStringLiteral("list.tmfix.com"), QStringLiteral("/ajax/list.htm"), [&](const FixtureServer::Request& r) {
    std::lock_guard<std::mutex> guard(lock);
    targets << r.Target;
    return FixtureServer::Reply::Text("<p>&lt;list&gt;</p>", "text/html; charset=utf-8");
  });
  // The next link carries data-url. The script carries GmallAjaxPageStatus with q, page and sort,
  // where q is raw Chinese text.
  const QString page = QStringLiteral(
      R"(<a class="ui-page-next paginator-next" data-url="/ajax/list.htm">下一页</a>)"
      R"(<script>GmallAjaxPageStatus = {"q":"杯子","page":1,"sort":"s"};</script>)");
  // From a search_product address the query is rebuilt from the status object, with q
  // percent-encoded and _input_charset=utf-8 appended. From a list=1 address the address's own
  // query is kept and only page changes.
  struct Case {
    const char* url;
    const char* templ;
  } cases[] = {
      {"http://list.tmfix.com/search_product.htm?q=x&page=1",
       "http://list.tmfix.com/ajax/list.htm?q=%E6%9D%AF%E5%AD%90&page=3&sort=s&_input_charset=utf-8"},
      {"http://list.tmfix.com/m.htm?list=1&page=1&cat=2", "http://list.tmfix.com/ajax/list.htm?list=1&page=3&cat=2"},
  };
  for (const Case& c : cases) {
    OneWorker one;
    // The page in both templates is 3, taken from the worker's CurrentPage, not from the status
    // object's page 1 or the address's page=1.
    one.worker->CurrentPage = 3;
    ASSERT_TRUE(Links(one, 18, QString::fromUtf8(c.url), page, 1)) << c.url << ": " << one.worker->ErrorText.toStdString();
    EXPECT_EQ(Template(one), QString::fromUtf8(c.templ)) << c.url;
    // The worker's address becomes the template, and the template is fetched at once, as the last
    // server target shows.
    EXPECT_EQ(one.worker->CurrentUrl, QString::fromUtf8(c.templ)) << c.url;
    ASSERT_FALSE(targets.isEmpty());
    // takeLast removes the checked target, so the next row compares only its own request.
    EXPECT_EQ(targets.takeLast(), QByteArray(c.templ)) << c.url;
  }
  OneWorker one;
  // The same page with data-url pointing at a path the server does not serve, so the immediate
  // read fails and the step fails with the list-reading prefix.
  const QString missing = QString(page).replace(QLatin1String("/ajax/list.htm"), QLatin1String("/ajax/gone.htm"));
  EXPECT_FALSE(Links(one, 18, QStringLiteral("http://list.tmfix.com/search_product.htm?q=x"), missing, 1));
  EXPECT_TRUE(one.worker->ErrorText.startsWith(QStringLiteral("读取宝贝列表失败: "))) << one.worker->ErrorText.toStdString();
}

// Kinds 15, 16 and 21 show a shell page; the list comes from a second address the first page
// names, read at once in its place.
TEST_F(TaobaoFetchTest, FirstPageOfServiceListsIsReadAgainFromItsListAddress) {
  // The last request seen by the list handler, written on the server thread under the lock.
  QByteArray target;
  std::mutex lock;
  // One handler serves all three list endpoints. It answers LIST so the test can tell the reread
  // page from the shell page.
  const auto listAnswer = [&](const FixtureServer::Request& r) {
    std::lock_guard<std::mutex> guard(lock);
    target = r.Target;
    return FixtureServer::Reply::Text("LIST", "text/html; charset=utf-8");
  };
  // Kind 15's shell: the expected reread keeps the address's own query and adds cat and page from
  // this script, while sp and conditionParams stay out.
  server_.On(QStringLiteral("love.tbfix.com"), QStringLiteral("/guang/search.htm"),
             FixtureServer::Reply::Text(QStringLiteral("<script>// 搜索参数\nvar p = {\n  q: \"cup\",\n  sp: \"1\",\n"
                                                       "  conditionParams: \"c\",\n  cat: \"50\",\n  page:\"2\"\n};"
                                                       "</script>").toUtf8(), "text/html; charset=utf-8"));
  server_.On(QStringLiteral("love.tbfix.com"), QStringLiteral("/guang/async_search.htm"), listAnswer);
  // Kind 16's shell names the list address in a data-src attribute, which is requested as written
  // against the same host.
  server_.On(QStringLiteral("dianping.tbfix.com"), QStringLiteral("/list.htm"),
             FixtureServer::Reply::Text(R"(<div data-src="/json/good_list.htm?cat=3&page=1">x</div>)", "text/html"));
  server_.On(QStringLiteral("dianping.tbfix.com"), QStringLiteral("/json/good_list.htm"), listAnswer);
  // Kind 21's shell holds two links. Both kind 21 rows expect the same k, and only page differs: 3
  // taken from the address, or 1 when the address has none.
  server_.On(QStringLiteral("wedding.tbfix.com"), QStringLiteral("/search.htm"),
             FixtureServer::Reply::Text(QStringLiteral(R"(<a href="http://wedding.tbfix.com/other.htm">x</a>)"
                                                       R"(<a href="http://wedding.tbfix.com/search.htm?q=1">婚纱 摄影</a>)")
                                            .toUtf8(),
                                        "text/html; charset=utf-8"));
  server_.On(QStringLiteral("hunqing.tbfix.com"), QStringLiteral("/ajax/get_search_list.do"), listAnswer);
  struct Case {
    int kind;
    const char* url;
    const char* reread;
  } cases[] = {
      {15, "http://love.tbfix.com/guang/search.htm?market_id=12&q=cup",
       "http://love.tbfix.com/guang/async_search.htm?market_id=12&q=cup&cat=50&page=2"},
      {16, "http://dianping.tbfix.com/list.htm?x=1", "http://dianping.tbfix.com/json/good_list.htm?cat=3&page=1"},
      {21, "http://wedding.tbfix.com/search.htm?q=1&page=3",
       "http://hunqing.tbfix.com/ajax/get_search_list.do?k=%5A5A%7EB1+%6444%5F71&pSize=40&isMerge=true&tracelog=hunqing&page=3"},
      {21, "http://wedding.tbfix.com/search.htm?q=1",
       "http://hunqing.tbfix.com/ajax/get_search_list.do?k=%5A5A%7EB1+%6444%5F71&pSize=40&isMerge=true&tracelog=hunqing&page=1"},
  };
  for (const Case& c : cases) {
    ListKind = std::uint8_t(c.kind);
    OneWorker one;
    one.worker->CurrentUrl = QString::fromUtf8(c.url);
    QStringList work;
    QString page, prices;
    target.clear();
    // ReadFirstListPage_Tb returns the reread page, requests the expected address, and leaves
    // CurrentUrl on that address.
    ASSERT_TRUE(ReadFirstListPage_Tb(*one.worker, work, page, prices)) << c.url << ": " << one.worker->ErrorText.toStdString();
    EXPECT_EQ(page, QStringLiteral("LIST")) << c.url;
    EXPECT_EQ(target, QByteArray(c.reread)) << c.url;
    EXPECT_EQ(one.worker->CurrentUrl, QString::fromUtf8(c.reread)) << c.url;
  }
}

TEST_F(TaobaoFetchTest, ShopSearchAnswerReplacesThePageAndKeepsTheAddress) {
  // Kind 3's shop page carries its asynchronous search address in a hidden input, with & written
  // as &amp;.
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/search.htm"),
             FixtureServer::Reply::Text(QStringLiteral("<input id=\"J_ShopAsynSearchURL\" type=\"hidden\" "
                                                       "value=\"/i/asynSearch.htm?q=杯&amp;s=1\">").toUtf8(),
                                        "text/html; charset=utf-8"));
  QByteArray target;
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/i/asynSearch.htm"), [&](const FixtureServer::Request& r) {
    target = r.Target;
    // The raw string keeps a backslash before each quote; the expected page has them removed.
    return FixtureServer::Reply::Text(R"(<div class=\"shop-list\">list</div>)");
  });
  OneWorker one;
  ListKind = 3;
  const QString url = QStringLiteral("http://shop1.tbfix.com/search.htm?search=y");
  one.worker->CurrentUrl = url;
  QStringList work;
  QString page, prices;
  ASSERT_TRUE(ReadFirstListPage_Tb(*one.worker, work, page, prices)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(page, QStringLiteral(R"(<div class="shop-list">list</div>)"));
  // Unlike the service lists, the worker's address stays the shop search address.
  EXPECT_EQ(one.worker->CurrentUrl, url);
  // The request has &amp; turned into &, and 杯 is sent as the two bytes %B1%AD, not the three
  // UTF-8 bytes %E6%9D%AF seen in the first test.
  EXPECT_EQ(target, QByteArray("http://shop1.tbfix.com/i/asynSearch.htm?q=%B1%AD&s=1"));
}

}  // namespace

}  // namespace velmora
