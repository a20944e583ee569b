// Whole 1688 list runs into a real DB9.db, the pages served through the fixture server as the
// workers' proxy under the fixture host names: a search with its asynchronous offer list read as
// three list pages per marketplace page, a search without one, the other search kinds, a shop
// followed to its offer list and a page that is no shop.
#include "list_fixture.h"

#include "tests/sites/alibaba/alibaba_fixture.h"

#include "sites/alibaba/alibaba_list.h"
#include "sites/site_members.h"

#include <QUrlQuery>

#include <tuple>

namespace velmora {

namespace {

const QByteArray kHtml = "text/html; charset=utf-8";
const QString kSearch = QStringLiteral("s.alifix.com");

class AliListRun : public ListRunTest {
 protected:
  void SetUp() override {
    ListRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseAliFixtureHosts(server_));
    // The item database with the 1688 edition's column names.
    db_.reset();
    QFile::remove(ItemDatabasePath());
    QString error;
    db_ = StartItemDatabase(ItemDatabasePath(), error);
    ASSERT_TRUE(db_) << error.toStdString();
    EditRunSettings([](SettingsState& s) {
      s.UPDATAINFO.StartPage = 1;
      s.UPDATAINFO.EndPage = 100000;
      s.UPDATAINFO.ListError = 1;
    });
    // The list members as built; the address members stand in for the offer readers to come.
    row_ = SiteMembersOf(SiteAlibaba);
    row_.IsItemUrl = IsItemUrl_Ali;
    row_.UrlKind = UrlKind_Ali;
    OverrideSiteMembersForTests(SiteAlibaba, &row_);
  }
  void TearDown() override {
    OverrideSiteMembersForTests(SiteAlibaba, nullptr);
    ListRunTest::TearDown();
    // The 1688 column names must not meet the next test's item database.
    db_.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
      QFile::remove(ItemDatabasePath() + QString::fromLatin1(suffix));
    ClearSiteCodeOverride();
    ListKind = 0;
  }

  void Serve(const QString& host, const QString& path, const QString& fixture) {
    server_.On(host, path, FixtureServer::Reply::Text(AliFixture(fixture), kHtml));
  }
  // Rows as (name, price, link), sorted by link.
  std::vector<std::tuple<QString, double, QString>> AliRows() {
    std::vector<std::tuple<QString, double, QString>> rows;
    for (const Row& row : Rows()) rows.emplace_back(row.name, row.price, row.link);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return std::get<2>(a) < std::get<2>(b); });
    return rows;
  }
  bool Logged(const QString& text) {
    for (const RecordingView::Line& line : gui_->log)
      if (line.lines.main.contains(text)) return true;
    return false;
  }
  static QString Offer(int id) { return QStringLiteral("http://detail.alifix.com/offer/%1.html").arg(id); }

  SiteMembers row_;
};

using RowList = std::vector<std::tuple<QString, double, QString>>;

// Marketplace page 2 of a search is list pages 4, 5 and 6: its three parts of 20 offers asked
// with start index 0, 20 and 40, the search page as referer; a throttled part is asked once
// more under the other callback name.
TEST_F(AliListRun, AsyncSearchReadsOneMarketplacePageAsThreeListPages) {
  Serve(kSearch, QStringLiteral("/selloffer/offer_search.htm"), QStringLiteral("search_async.html"));
  std::atomic<int> throttled{0};
  server_.On(kSearch, QStringLiteral("/async/offers.json"), [&](const FixtureServer::Request& request) {
    const QUrlQuery query(QUrl::fromEncoded(request.Target).query());
    const int start = query.queryItemValue(QStringLiteral("startIndex")).toInt();
    if (start == 20 && query.hasQueryItem(QStringLiteral("callback")) && throttled++ == 0)
      return FixtureServer::Reply::Text(AliFixture(QStringLiteral("throttled.txt")), "application/json");
    QByteArray part = AliFixture(QStringLiteral("async_part.txt"));
    part.replace("400", QByteArray::number(4 + start / 20) + "00");
    return FixtureServer::Reply::Text(part, "application/json; charset=utf-8");
  });
  const QString search = QStringLiteral("http://s.alifix.com/selloffer/offer_search.htm?keywords=cup&beginPage=2");
  ASSERT_NO_FATAL_FAILURE(RunList(search));
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_TRUE(FailedPages().isEmpty()) << FailedPages().join(u' ').toStdString();
  const RowList expected = {
      {QStringLiteral("杯子4001"), 9.9, Offer(4001)},  {QStringLiteral("杯子4002"), 19.9, Offer(4002)},
      {QStringLiteral("杯子5001"), 9.9, Offer(5001)},  {QStringLiteral("杯子5002"), 19.9, Offer(5002)},
      {QStringLiteral("杯子6001"), 9.9, Offer(6001)},  {QStringLiteral("杯子6002"), 19.9, Offer(6002)},
  };
  EXPECT_EQ(AliRows(), expected);

  QStringList starts;
  for (const FixtureServer::Request& request : server_.Requests(QStringLiteral("/async/offers.json"))) {
    const QUrlQuery query(QUrl::fromEncoded(request.Target).query());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("beginPage")), QStringLiteral("2"));
    EXPECT_EQ(QString::fromUtf8(request.Header("Referer")), search);
    starts << query.queryItemValue(QStringLiteral("startIndex")) +
                  (query.hasQueryItem(QStringLiteral("callback1")) ? QStringLiteral("+again") : QString());
  }
  starts.sort();
  EXPECT_EQ(starts, (QStringList{QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("20+again"),
                                 QStringLiteral("40")}));
  // The main list's entry was passed over.
  EXPECT_EQ(server_.Hits(kSearch, QStringLiteral("/async/mainlist.json")), 0);
}

// Without an asynchronous list the search page's own list is stored; a range is its low end.
TEST_F(AliListRun, SearchWithoutAsyncListStoresThePageAndTheRangesLowEnd) {
  Serve(kSearch, QStringLiteral("/selloffer/offer_search.htm"), QStringLiteral("search_page.html"));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://s.alifix.com/selloffer/offer_search.htm?keywords=cup")));
  const RowList expected = {
      {QStringLiteral("保温杯 大号"), 12.0, Offer(801)},
      {QStringLiteral("玻璃杯"), 35000.0, Offer(802)},
  };
  EXPECT_EQ(AliRows(), expected);
}

TEST_F(AliListRun, EverySearchKindFillsTheItemTable) {
  const struct {
    const char* host;
    const char* path;
    const char* fixture;
    std::vector<int> offers;
  } cases[] = {
      {"s.alifix.com", "/caigou/offer_search.htm", "purchasing.html", {7201, 7202}},
      {"huo.alifix.com", "/search/list.htm", "sourcing.html", {7101, 7102}},
      {"yiwu.cy.alifix.com", "/list.htm", "industry.html", {7301, 7302}},
      {"yp.alifix.com", "/sample/list.htm", "sample.html", {7401, 7402}},
      {"s.alifix.com", "/combine/list.htm", "factory.html", {7501, 7502}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    QString error;
    ASSERT_TRUE(DeleteAllRows(*db_, error)) << error.toStdString();
    Serve(QString::fromLatin1(c.host), QString::fromLatin1(c.path), QString::fromLatin1(c.fixture));
    ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://%1%2?k=1").arg(QString::fromLatin1(c.host), QString::fromLatin1(c.path))));
    std::vector<QString> links;
    for (const auto& row : AliRows()) links.push_back(std::get<2>(row));
    std::vector<QString> expected;
    for (int id : c.offers) expected.push_back(Offer(id));
    EXPECT_EQ(links, expected);
    EXPECT_TRUE(FailedPages().isEmpty());
  }
}

// A shop page goes to its offer list; the list's two-price offer is one row.
TEST_F(AliListRun, ShopFollowedToItsOfferList) {
  Serve(QStringLiteral("shop1.alifix.com"), QStringLiteral("/"), QStringLiteral("shop_page.html"));
  Serve(QStringLiteral("shop1.alifix.com"), QStringLiteral("/page/offerlist.htm"), QStringLiteral("shop_offerlist.html"));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://shop1.alifix.com/")));
  const RowList expected = {
      {QStringLiteral("店铺水杯"), 15.0, Offer(5001)},
      {QStringLiteral("店铺碗"), 6.6, Offer(5002)},
  };
  EXPECT_EQ(AliRows(), expected);
  EXPECT_EQ(gui_->CountState(-2), 1);
  EXPECT_EQ(gui_->addresses, QStringList{QStringLiteral("http://shop1.alifix.com/page/offerlist.htm?pageNum=1")});
}

TEST_F(AliListRun, PageThatIsNoShopFailsWithTheAddressHint) {
  Serve(QStringLiteral("shop2.alifix.com"), QStringLiteral("/"), QStringLiteral("shop_nomarker.html"));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://shop2.alifix.com/")));
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(FailedPages().size(), 1);
  EXPECT_TRUE(Logged(QStringLiteral("温馨提示：请输入正确的阿里巴巴地址再重新下载！")));
}

TEST_F(AliListRun, ShopWithoutOfferListLinkFails) {
  server_.On(QStringLiteral("shop3.alifix.com"), QStringLiteral("/"),
             FixtureServer::Reply::Text("<html><a href=\"//m.alifix.com/winport/3.html\">m</a></html>", kHtml));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://shop3.alifix.com/")));
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(Logged(QStringLiteral("将“店铺地址”跳转到“供应产品”页面失败")));
}

// A read sent to the login page fails every attempt with the login text; the prompt is used up
// by the first (the window's answer re-arms it).
TEST_F(AliListRun, LoginRedirectFailsThePageAndAsksTheWindowOnce) {
  server_.On(kSearch, QStringLiteral("/selloffer/offer_search.htm"), [](const FixtureServer::Request&) {
    return FixtureServer::Reply::Redirect(QStringLiteral("http://login.alifix.com/member/signin.htm?from=list"));
  });
  server_.On(QStringLiteral("login.alifix.com"), QStringLiteral("/member/signin.htm"),
             FixtureServer::Reply::Text("<html>sign in</html>", kHtml));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://s.alifix.com/selloffer/offer_search.htm?keywords=cup")));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(FailedPages().size(), 1);
  EXPECT_EQ(server_.Hits(kSearch, QStringLiteral("/selloffer/offer_search.htm")), 2);  // ListError 1: one retry
  EXPECT_TRUE(Logged(QStringLiteral("下载过程自动跳转到阿里巴巴登陆页面，请开启“登陆模式”，登陆成功请点击“继续下载产品”...")));
  std::lock_guard<std::mutex> guard(run_->WorkerLock);
  EXPECT_FALSE(run_->LoginPromptArmed);
}

}  // namespace
}  // namespace velmora
