// Paipai list runs end to end: fixture pages on Paipai's fixture hosts, read through the proxy
// by a real list run into the item table.
#include "tests/engine/runs/list_fixture.h"
#include "tests/sites/paipai/paipai_fixture.h"

#include <tuple>

namespace velmora {
namespace {

using RowList = std::vector<std::tuple<QString, double, QString>>;

// Adds to the list-run fixture the routing of Paipai's fixture hosts to the local server. It also
// gives helpers to serve a fixture file, read stored rows in a fixed order, find a logged line by
// its state and read one query value of a request.
class PaipaiRunTest : public ListRunTest {
 protected:
  void SetUp() override {
    // The base setup runs first so server_ exists before the Paipai hosts are pointed at it. A
    // failed routing ends SetUp through the fatal assertion.
    ListRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UsePaipaiFixtureHosts(server_));
  }
  void Serve(const QString& host, const QString& path, const QString& fixture) {
    // Every file served this way is sent as UTF-8 HTML, whatever its content.
    server_.On(host, path, FixtureServer::Reply::Text(PaipaiFixture(fixture), "text/html; charset=utf-8"));
  }
  // Rows as (name, price, link), ordered by link.
  RowList SortedRows() {
    RowList rows;
    for (const Row& row : Rows()) rows.emplace_back(row.name, row.price, row.link);
    // Workers store rows in no fixed order. Sorting by link, the third element, keeps the
    // comparison independent of worker timing.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return std::get<2>(a) < std::get<2>(b); });
    return rows;
  }
  QString MainLogOf(int state) const {
    // Returns the first logged line with that state, or an empty string when none was logged.
    for (const auto& line : gui_->log)
      if (line.state == state) return line.lines.main;
    return {};
  }
  static QString Query(const FixtureServer::Request& request, const char* key) {
    // The target is decoded as an encoded URL. A key that is absent from its query yields an empty
    // string.
    return QUrlQuery(QUrl::fromEncoded(request.Target).query()).queryItemValue(QString::fromLatin1(key));
  }
};

// A search on the plain search host, read from the first numbered one; its later pages by item
// offset with the 40 items a page that the paging link names.
TEST_F(PaipaiRunTest, SearchPagedByItemOffset) {
  const QByteArray first = PaipaiFixture(QStringLiteral("list_search.html"));
  // Each page is the first page with "P100" rewritten, so the pages give distinct links. For
  // example, "P200" yields items P2001 and P2002.
  const auto page = [first](const char* ids) {
    QByteArray body = first;
    body.replace("P100", ids);
    return FixtureServer::Reply::Text(body, "text/html; charset=utf-8");
  };
  const QString host = QStringLiteral("sse1.ppfix.com");
  // The offsets 1, 41 and 81 are pages one to three at 40 items each: offset = (page − 1) × 40 +
  // 1.
  server_.On(host, QStringLiteral("/s-kw-0-1-40.html"), page("P100"));
  server_.On(host, QStringLiteral("/s-kw-0-41-40.html"), page("P200"));
  server_.On(host, QStringLiteral("/s-kw-0-81-40.html"), page("P300"));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://sse.ppfix.com/s-kw-0-1-40.html")));
  RowList expected;
  for (const char* id : {"P100", "P200", "P300"}) {
    const QString base = QStringLiteral("http://auction1.ppfix.com/") + QString::fromLatin1(id);
    expected.emplace_back(QStringLiteral("羊毛围巾"), 59.0, base + u'1');
    expected.emplace_back(QStringLiteral("真丝方巾"), 128.5, base + u'2');
  }
  EXPECT_EQ(SortedRows(), expected);
  EXPECT_TRUE(FailedPages().isEmpty());
  for (const char* path : {"/s-kw-0-1-40.html", "/s-kw-0-41-40.html", "/s-kw-0-81-40.html"})
    EXPECT_EQ(server_.Hits(host, QString::fromLatin1(path)), 1) << path;
  // The address given on the plain host must never be fetched itself; all three pages come from
  // sse1.
  EXPECT_EQ(server_.Hits(QStringLiteral("sse.ppfix.com"), QStringLiteral("/s-kw-0-1-40.html")), 0);
}

// The sale channel reads on until a page lists nothing; that page ends the range.
TEST_F(PaipaiRunTest, SaleChannelEndsAtItsEmptyPage) {
  const QByteArray first = PaipaiFixture(QStringLiteral("sale_channel.json"));
  std::atomic<int> lastPageAsked{0};
  server_.On(QStringLiteral("tejia.ppfix.com"), QStringLiteral("/portal/exp_portal_main.shtml"),
             [&, first](const FixtureServer::Request& request) {
               // Page 2 at offset 2 returns the same items renamed to S910x. Page 2 at any other
               // offset, and every page from 3 on, returns an empty data list, which ends the
               // range.
               const int page = Query(request, "pageno").toInt();
               lastPageAsked = std::max(lastPageAsked.load(), page);
               QByteArray body = first;
               if (page == 2 && Query(request, "offset") == QStringLiteral("2")) body.replace("S900", "S910");
               if (page >= 3 || (page == 2 && Query(request, "offset") != QStringLiteral("2")))
                 body = R"({"retCode":0,"data":[]})";
               return FixtureServer::Reply::Text(body, "application/json; charset=utf-8");
             });
  ASSERT_NO_FATAL_FAILURE(
      RunList(QStringLiteral("http://tejia.ppfix.com/portal/exp_portal_main.shtml?pageno=1&count=2&offset=0")));
  const RowList expected = {
      {QStringLiteral("秒杀 保温杯"), 19.9, QStringLiteral("http://auction1.ppfix.com/S9001")},
      {QStringLiteral("限量 茶具套装"), 0.0, QStringLiteral("http://auction1.ppfix.com/S9002")},
      {QStringLiteral("秒杀 保温杯"), 19.9, QStringLiteral("http://auction1.ppfix.com/S9101")},
      {QStringLiteral("限量 茶具套装"), 0.0, QStringLiteral("http://auction1.ppfix.com/S9102")},
  };
  EXPECT_EQ(SortedRows(), expected);
  // Page 3 is asked for and found empty. That is what makes the run log, once under state 45, that
  // the page total was corrected to 2.
  EXPECT_EQ(lastPageAsked.load(), 3);
  EXPECT_EQ(gui_->CountState(45), 1);
  EXPECT_TRUE(MainLogOf(45).contains(QStringLiteral("总页码数修正为 2 页！"))) << MainLogOf(45).toStdString();
  EXPECT_TRUE(FailedPages().isEmpty());
}

// A channel search: the even kind, its pages by page number and the list's total.
TEST_F(PaipaiRunTest, ChannelSearchByPageNumber) {
  const QByteArray first = PaipaiFixture(QStringLiteral("channel.json"));
  server_.On(QStringLiteral("nvzhuang.ppfix.com"), QStringLiteral("/search_list.shtml"),
             [first](const FixtureServer::Request& request) {
               // Only PageNum=1 returns the fixture. Every other page returns one item with a
               // totalNum of 3. With PageSize 2 that total means two pages (3 / 2 rounded up),
               // hence exactly two hits.
               if (Query(request, "PageNum") == QStringLiteral("1"))
                 return FixtureServer::Reply::Text(first, "application/json; charset=utf-8");
               return FixtureServer::Reply::Text(
                   R"({"totalNum":"3","list":[{"title":"长款风衣","link":"http://auction1.ppfix.com/N6003","price":"299.00"}]})",
                   "application/json; charset=utf-8");
             });
  ASSERT_NO_FATAL_FAILURE(RunList(
      QStringLiteral("http://nvzhuang.ppfix.com/search_list.shtml?keyword=dress&PageNum=1&PageSize=2")));
  const RowList expected = {
      {QStringLiteral("碎花连衣裙"), 88.0, QStringLiteral("http://auction1.ppfix.com/N6001")},
      {QStringLiteral("针织开衫"), 120.0, QStringLiteral("http://auction1.ppfix.com/N6002")},
      {QStringLiteral("长款风衣"), 299.0, QStringLiteral("http://auction1.ppfix.com/N6003")},
  };
  EXPECT_EQ(SortedRows(), expected);
  EXPECT_EQ(server_.Hits(QStringLiteral("nvzhuang.ppfix.com"), QStringLiteral("/search_list.shtml")), 2);
}

// A shop front goes to its list of all items, which is what is read.
TEST_F(PaipaiRunTest, ShopFrontIsRedirectedToItsList) {
  // Both the shop front and its item-list path are served. The expected rows are G8001 and G8002
  // from the list page, and one line logged with state -2.
  Serve(QStringLiteral("shop.ppfix.com"), QStringLiteral("/12345"), QStringLiteral("shop_front.html"));
  Serve(QStringLiteral("shop.ppfix.com"), QStringLiteral("/12345/0-0000000000-0-1-1-0-3-0-0-0/index.shtml"),
        QStringLiteral("shop_list.html"));
  ASSERT_NO_FATAL_FAILURE(RunList(QStringLiteral("http://shop.ppfix.com/12345")));
  const RowList expected = {
      {QStringLiteral("店铺围巾 羊绒"), 79.0, QStringLiteral("http://auction1.ppfix.com/G8001")},
      {QStringLiteral("店铺帽子"), 45.0, QStringLiteral("http://auction1.ppfix.com/G8002")},
  };
  EXPECT_EQ(SortedRows(), expected);
  EXPECT_EQ(gui_->CountState(-2), 1);
  EXPECT_TRUE(FailedPages().isEmpty());
}

}  // namespace
}  // namespace velmora
