// JD list runs end to end: the fixture pages on JD's fixture hosts, read through the proxy by a
// real list run into the item table, with the prices of the price service.
#include "tests/engine/runs/list_fixture.h"
#include "tests/sites/jd/jd_fixture.h"

#include "sites/jd/jd_list.h"

#include <tuple>

namespace velmora {
namespace {

// The list-run fixture (real database, run controller, recording view) on the JD site.
class JdRunTest : public ListRunTest {
 protected:
  void SetUp() override {
    ListRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseJdFixtureHosts(server_));
  }
  void Serve(const QString& host, const QString& path, const QString& fixture,
             const QByteArray& type = "text/html") {
    server_.On(host, path, FixtureServer::Reply::Text(JdFixture(fixture), type));
  }
  // Rows as (name, price, link), in insertion order.
  std::vector<std::tuple<QString, double, QString>> JdRows() {
    std::vector<std::tuple<QString, double, QString>> rows;
    for (const Row& row : Rows()) rows.emplace_back(row.name, row.price, row.link);
    return rows;
  }
};

using RowList = std::vector<std::tuple<QString, double, QString>>;

const QString kList = QStringLiteral("list.jdfix.com");
const QString kPrices = QStringLiteral("p.pricefix.cn");

// A category list of two pages: the second written in GBK without a charset, its address taken
// from the first page's "下一页" link; the prices from the price answer.
TEST_F(JdRunTest, CategoryListReadsBothPagesWithTheirPrices) {
  server_.On(kList, QStringLiteral("/list.html"), [](const FixtureServer::Request& request) {
    const bool second = request.Target.contains("page=2");
    return FixtureServer::Reply::Text(
        JdFixture(second ? QStringLiteral("list_category_p2_gbk.html")
                         : QStringLiteral("list_category_p1.html")));
  });
  Serve(kPrices, QStringLiteral("/prices/mgets"), QStringLiteral("prices_array.json"),
        "application/json");
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://list.jdfix.com/list.html?cat=9&page=1")));
  RowList rows = JdRows();
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return std::get<2>(a) < std::get<2>(b);
  });
  const RowList expected = {
      {QStringLiteral("保温杯 500毫升"), 59.0, QStringLiteral("http://item.jdfix.com/1001.html")},
      {QStringLiteral("不锈钢水壶"), 128.5, QStringLiteral("http://item.jdfix.com/1002.html")},
      {QStringLiteral("陶瓷茶杯"), 18.8, QStringLiteral("http://item.jdfix.com/1003.html")},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(FailedPages().isEmpty());
  // One price answer per page, asked for the page's own ids.
  const QList<FixtureServer::Request> asked = server_.Requests(QStringLiteral("/prices/mgets"));
  ASSERT_EQ(asked.size(), 2);
  QStringList targets;
  for (const auto& r : asked) targets << QString::fromLatin1(r.Target);
  targets.sort();
  EXPECT_TRUE(targets[0].endsWith(QStringLiteral("skuids=J_1001,J_1002"))) << targets[0].toStdString();
  EXPECT_TRUE(targets[1].endsWith(QStringLiteral("skuids=J_1003"))) << targets[1].toStdString();
}

TEST_F(JdRunTest, APageWithoutIdsAsksNoPricesAndStoresZero) {
  Serve(kList, QStringLiteral("/list.html"), QStringLiteral("list_category_noids.html"));
  Serve(kPrices, QStringLiteral("/prices/mgets"), QStringLiteral("prices_array.json"));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://list.jdfix.com/list.html?cat=9&page=1")));
  const RowList expected = {
      {QStringLiteral("无编号商品"), 0.0, QStringLiteral("http://item.jdfix.com/1101.html")}};
  EXPECT_EQ(JdRows(), expected);
  EXPECT_EQ(server_.Hits(kPrices, QStringLiteral("/prices/mgets")), 0);
}

// A search is read again as "/s.php?" on page 1, and that page is what is parsed.
TEST_F(JdRunTest, SearchIsParsedFromItsPhpFormOnPageOne) {
  Serve(QStringLiteral("search.jdfix.com"), QStringLiteral("/Search"), QStringLiteral("list_search.html"));
  Serve(QStringLiteral("search.jdfix.com"), QStringLiteral("/s.php"), QStringLiteral("list_search_php.html"));
  // Each list gets the prices of its own ids only: the parsed page must come with its own.
  server_.On(kPrices, QStringLiteral("/prices/mgets"), [](const FixtureServer::Request& request) {
    return FixtureServer::Reply::Text(
        request.Target.contains("J_2001") ? R"([{"id":"J_2001","p":"9.90"},{"id":"J_2002","p":"19.90"}])"
                                          : R"([{"id":"J_2901","p":"1.00"}])",
        "application/json");
  });
  ASSERT_NO_FATAL_FAILURE(
      RunList(QStringLiteral("http://search.jdfix.com/Search?keyword=cup&enc=utf-8&page=3")));
  const RowList expected = {
      {QStringLiteral("玻璃杯"), 9.9, QStringLiteral("http://item.jdfix.com/2001.html")},
      {QStringLiteral("马克杯"), 19.9, QStringLiteral("http://item.jdfix.com/2002.html")},
  };
  EXPECT_EQ(JdRows(), expected);
  const QList<FixtureServer::Request> php = server_.Requests(QStringLiteral("/s.php"));
  ASSERT_EQ(php.size(), 1);
  EXPECT_EQ(php[0].Target,
            QByteArray("http://search.jdfix.com/s.php?keyword=%E6%9D%AF&enc=utf-8&page=1"));
}

// A shop front goes to its advance search built from the script's three numbers.
TEST_F(JdRunTest, ShopFrontIsRedirectedToTheAdvanceSearch) {
  Serve(QStringLiteral("mall.jdfix.com"), QStringLiteral("/index-77.html"), QStringLiteral("shop_front.html"));
  Serve(QStringLiteral("mall.jdfix.com"), QStringLiteral("/advance_search-11-22-33-0-0-0-1-1-24.html"),
        QStringLiteral("shop_advance_search.html"));
  Serve(kPrices, QStringLiteral("/prices/mgets"), QStringLiteral("prices_array.json"));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://mall.jdfix.com/index-77.html")));
  const RowList expected = {
      {QStringLiteral("店铺保温杯"), 35.0, QStringLiteral("http://item.jdfix.com/3001.html")},
      {QStringLiteral("店铺茶壶"), 45.0, QStringLiteral("http://item.jdfix.com/3002.html")},
  };
  EXPECT_EQ(JdRows(), expected);
  EXPECT_EQ(gui_->CountState(-2), 1);
}

// Only the address's own page: the shop front is parsed as it is, prices from the page.
TEST_F(JdRunTest, ShopFrontInCurrentPageOnlyMode) {
  Serve(QStringLiteral("mall.jdfix.com"), QStringLiteral("/index-77.html"), QStringLiteral("shop_front.html"));
  EditRunSettings([](SettingsState& s) { s.BEFOREINFO.DownLoadMode = true; });
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://mall.jdfix.com/index-77.html")));
  const RowList expected = {
      {QStringLiteral("店铺推荐杯"), 66.0, QStringLiteral("http://item.jdfix.com/3101.html")},
      {QStringLiteral("店铺推荐壶"), 88.0, QStringLiteral("http://item.jdfix.com/3102.html")},
  };
  EXPECT_EQ(JdRows(), expected);
  EXPECT_EQ(server_.Hits(QStringLiteral("mall.jdfix.com"),
                         QStringLiteral("/advance_search-11-22-33-0-0-0-1-1-24.html")),
            0);
}

}  // namespace
}  // namespace velmora
