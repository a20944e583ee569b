// The Taobao list steps with one worker that is never started: the search address's q parameter,
// the page-N template with its offset step from the pager of a page, and the list reader and
// the shop search step against the fixture server as the worker's proxy.
#include "taobao_fixture.h"

#include "tests/sites/amazon/amazon_fixture.h"

#include "sites/taobao/taobao_list_steps.h"
#include "tests/support/fixture_server.h"

namespace velmora {

namespace {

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
    QString url = QString::fromUtf8(c.url);
    NormalizeQueryParam_Tb(url);
    EXPECT_EQ(url, QString::fromUtf8(c.normalised)) << c.url;
  }
}

class TaobaoPagingTest : public TaobaoTest {
 protected:
  static void SetCurrentPageOnly(bool on) {
    SettingsState state = *Settings().Snapshot();
    state.BEFOREINFO.DownLoadMode = on;
    state.UPDATAINFO.StartPage = 1;
    Settings().Publish(state);
  }
  void SetUp() override {
    TaobaoTest::SetUp();
    SetCurrentPageOnly(false);
  }
  // The paging step on page, the run on pages 1 to 5 with the address's page as given.
  bool Links(OneWorker& one, int kind, const QString& url, const QString& page, int currentListPage) {
    ListKind = std::uint8_t(kind);
    {
      std::lock_guard<std::mutex> guard(one.run->WorkerLock);
      one.run->RunStartPage = 1;
      one.run->RunEndPage = 5;
      one.run->CurrentListPage = currentListPage;
      one.run->PageItemStep = 7;
    }
    one.worker->CurrentUrl = url;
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

const QString kListUrl = QStringLiteral("http://list.tbfix.com/x.htm?q=a");
const QString kPager = QStringLiteral(
    R"(<div class="page-bottom"><a href="/x.htm?q=a&s=0">1</a><a href="/x.htm?q=a&s=44">2</a>)"
    R"(<a class="page-next" href="/x.htm?q=a&s=88">next</a></div>)");

TEST_F(TaobaoPagingTest, OffsetStepFromTheNextLinkOverTheAddressPage) {
  OneWorker one;
  ASSERT_TRUE(Links(one, 10, kListUrl, kPager, 2)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(Step(one), 44);
  EXPECT_EQ(Template(one), QStringLiteral("http://list.tbfix.com/x.htm?q=a&s=88"));
}

TEST_F(TaobaoPagingTest, PageWithoutNumberKeepsTheStep) {
  OneWorker one;
  ASSERT_TRUE(Links(one, 10, kListUrl, kPager, 0));
  EXPECT_EQ(Step(one), 7);
  ASSERT_TRUE(Links(one, 29, QStringLiteral("http://3c.tmfix.com/l/ab1-1.htm"),
                    QStringLiteral(R"(<div class="page-bottom"><a class="page-next" href="/l/ab40-2.htm">n</a></div>)"), 0));
  EXPECT_EQ(Step(one), 7);
  EXPECT_EQ(Template(one), QStringLiteral("http://3c.tmfix.com/l/ab40-2.htm"));
}

TEST_F(TaobaoPagingTest, OnlyTheLastOfSeveralAnchorsIsTheNextLink) {
  OneWorker one;
  const QString firstMarked = QStringLiteral(
      R"(<div class="page-bottom"><a class="page-next" href="/x.htm?s=44">n</a><a href="/x.htm?s=88">3</a></div>)");
  EXPECT_FALSE(Links(one, 10, kListUrl, firstMarked, 1));
  EXPECT_EQ(one.worker->ErrorText, QStringLiteral("读取下一页链接失败"));
  // A single anchor: the marker may stand anywhere in the pager.
  const QString single = QStringLiteral(
      R"(<div class="page-bottom"><span title="下一页"></span><a href="/x.htm?s=44">2</a></div>)");
  ASSERT_TRUE(Links(one, 10, kListUrl, single, 1));
  EXPECT_EQ(Template(one), QStringLiteral("http://list.tbfix.com/x.htm?s=44"));
  EXPECT_EQ(Step(one), 44);
}

TEST_F(TaobaoPagingTest, CurrentPageOnlySetsNoTemplate) {
  SetCurrentPageOnly(true);
  OneWorker one;
  EXPECT_TRUE(Links(one, 10, kListUrl, QString(), 1));
  EXPECT_EQ(Template(one), QString());
  SetCurrentPageOnly(false);
}

class TaobaoFetchTest : public TaobaoTest {
 protected:
  void SetUp() override {
    TaobaoTest::SetUp();
    server_.AcceptProxy();
    SettingsState state = *Settings().Snapshot();
    state.ProxyOption.UseProxy = 2;
    state.ProxyOption.PServer = QStringLiteral("127.0.0.1");
    state.ProxyOption.PPort = QString::number(server_.Port());
    Settings().Publish(state);
  }
  void TearDown() override {
    SettingsState state = *Settings().Snapshot();
    state.ProxyOption.UseProxy = 0;
    Settings().Publish(state);
    TaobaoTest::TearDown();
  }
  FixtureServer server_;
};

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
    one.worker->CurrentUrl = QStringLiteral("https://list.tbfix.com") + QString::fromUtf8(c.path) + QStringLiteral("#top");
    QString page = QStringLiteral("stale");
    EXPECT_FALSE(FetchListPage_Tb(*one.worker, page, true)) << c.path;
    EXPECT_EQ(page, QString()) << c.path;
    EXPECT_EQ(one.worker->ErrorText, QStringLiteral("读取宝贝列表失败: ") + QString::fromUtf8(c.reason) +
                                         QStringLiteral("\r\n本页链接：http://list.tbfix.com") + QString::fromUtf8(c.path))
        << c.path;
    EXPECT_EQ(one.worker->LastRedirect, one.worker->CurrentUrl) << c.path;
  }
}

TEST_F(TaobaoFetchTest, SellerListAddsItsParametersOnceAndBecomesHtmlListOnAPage) {
  QList<QByteArray> targets;
  std::mutex lock;
  server_.On(QStringLiteral("list.tbfix.com"), QStringLiteral("/itemlist/default.htm"), [&](const FixtureServer::Request& r) {
    std::lock_guard<std::mutex> guard(lock);
    targets << r.Target;
    return targets.size() == 1 ? FixtureServer::Reply::Text("{\"items\":[]}", "application/json")
                               : FixtureServer::Reply::Text("<html><body>list</body></html>");
  });
  OneWorker one;
  ListKind = 11;
  one.worker->CurrentUrl = QStringLiteral("http://list.tbfix.com/itemlist/default.htm?nick=abc");
  QString page;
  ASSERT_TRUE(FetchListPage_Tb(*one.worker, page, false)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(int(ListKind), 11);
  ASSERT_TRUE(FetchListPage_Tb(*one.worker, page, false));
  EXPECT_EQ(int(ListKind), 10);
  EXPECT_EQ(targets, (QList<QByteArray>{
                         "http://list.tbfix.com/itemlist/default.htm?nick=abc&_input_charset=utf-8&json=on",
                         "http://list.tbfix.com/itemlist/default.htm?nick=abc&_input_charset=utf-8&json=on"}));
}

TEST_F(TaobaoFetchTest, ShopSearchAnswerReplacesThePageAndKeepsTheAddress) {
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/search.htm"),
             FixtureServer::Reply::Text(QStringLiteral("<input id=\"J_ShopAsynSearchURL\" type=\"hidden\" "
                                                       "value=\"/i/asynSearch.htm?q=杯&amp;s=1\">").toUtf8(),
                                        "text/html; charset=utf-8"));
  QByteArray target;
  server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/i/asynSearch.htm"), [&](const FixtureServer::Request& r) {
    target = r.Target;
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
  EXPECT_EQ(one.worker->CurrentUrl, url);
  EXPECT_EQ(target, QByteArray("http://shop1.tbfix.com/i/asynSearch.htm?q=%B1%AD&s=1"));
}

}  // namespace

}  // namespace velmora
