// JD's list-side text rules: address kinds, page N, the price answer, the escaped shop list.
#include "tests/sites/jd/jd_fixture.h"

#include "sites/jd/jd_list.h"
#include "sites/list_kind.h"
#include "sites/site_dispatch.h"
#include "foundation/text/codec.h"

namespace velmora {
namespace {

class JdPageTest : public JdTest {};

TEST_F(JdPageTest, AddressKinds) {
  const struct {
    const char* url;
    int kind;
  } cases[] = {
      {"http://item.jdfix.com/1001.html", kKindItemPage},
      {"http://c.jdfix.com/dsp/nc?ext=1", kKindItemPage},
      {"http://ccc.jdfix.com/dsp/nl?x=2", kKindItemPage},
      {"https://item.jdfix.com/1001.html", kKindItemPage},
      {"HTTPS://mall.jdfix.com/index-77.html", kJdKindShop},
      {"ftp://item.jdfix.com/1001.html", kKindUnrecognised},
      {"http://mall.jdfix.com/index-77.html", kJdKindShop},
      {"http://shop9.jdfix.com/", kJdKindShop},
      {"http://shop9.jdfix.com/view_search-1-2.html", kJdKindShopCategory},
      {"http://mall.jdfix.com/advance_search-1-2-3-0-0-0-1-1-24.html", kJdKindShopSearch},
      {"http://list.jdfix.com/list.html?cat=9", kJdKindCategory},
      {"http://search.jdfix.com/Search?keyword=a", kJdKindSearch},
      {"http://www.jdfix.com/pinpai/12.html", kJdKindSearch},
      {"http://jdfix.com", kJdKindShop},
      {"http://a.b.jdfix.com/view_search-1-2.html", kJdKindShopCategory},
      // hosts that only end like the domain are another site's
      {"http://www.notjdfix.com/", kKindUnrecognised},
      {"http://notjdfix.com", kKindUnrecognised},
      {"http://www.notjdfix.com/view_search-1-2.html", kKindUnrecognised},
      {"http://other.example/a/ajd/b", kJdKindShopCategory},
      {"http://other.example/a", kKindUnrecognised},
  };
  // Each failure message carries the address, so a failing row can be found in the table.
  for (const auto& c : cases) EXPECT_EQ(UrlKind_Jd(QString::fromLatin1(c.url)), c.kind) << c.url;
}

// Each row gives a list kind, the run's stored page address and the expected address for page 3.
// Kinds 45, 10 and 3 change the number after "pageNo=" or "page=". Kind 46 changes the
// next-to-last number of the dashed name, so "1-1-24" becomes "1-3-24". Kind 0 has no page rule.
TEST_F(JdPageTest, PageAddressByKind) {
  OneWorker one;
  // PageUrl_Jd builds the page address from run.PageUrlTemplate, so each row sets the template on
  // this run.
  DownloadState& run = *one.run;
  const struct {
    int kind;
    const char* templ;
    const char* page3;
  } cases[] = {
      {45, "http://s.jdfix.com/view_search-1.html?pageNo=1&pageSize=20", "http://s.jdfix.com/view_search-1.html?pageNo=3&pageSize=20"},
      {46, "http://mall.jdfix.com/advance_search-1-2-3-0-0-0-1-1-24.html", "http://mall.jdfix.com/advance_search-1-2-3-0-0-0-1-3-24.html"},
      {10, "http://list.jdfix.com/list.html?cat=9&page=2", "http://list.jdfix.com/list.html?cat=9&page=3"},
      {3, "http://search.jdfix.com/s.php?keyword=a&page=1", "http://search.jdfix.com/s.php?keyword=a&page=3"},
      {0, "http://mall.jdfix.com/index-77.html", "kept"},
  };
  for (const auto& c : cases) {
    // ListKind is global state that PageUrl_Jd reads. Each row sets it, and it stays set after the
    // test.
    ListKind = std::uint8_t(c.kind);
    run.PageUrlTemplate = QString::fromLatin1(c.templ);
    // The output starts as "kept", so the kind 0 row proves PageUrl_Jd leaves the address
    // untouched when it has no rule for the kind.
    QString url = QStringLiteral("kept");
    PageUrl_Jd(run, 3, url);
    EXPECT_EQ(url, QString::fromLatin1(c.page3)) << c.kind;
  }
}

// The price answer is "0" for every miss: an id absent from the array, the object-shaped fixture
// even for an id it holds, and text that is not JSON. It is never an empty string.
TEST_F(JdPageTest, PriceAnswer) {
  const QString array = QString::fromUtf8(JdFixture(QStringLiteral("prices_array.json")));
  EXPECT_EQ(PriceFromJson_Jd(array, QStringLiteral("1002")), QStringLiteral("128.50"));
  EXPECT_EQ(PriceFromJson_Jd(array, QStringLiteral("9999")), QStringLiteral("0"));
  const QString object = QString::fromUtf8(JdFixture(QStringLiteral("prices_object.json")));
  EXPECT_EQ(PriceFromJson_Jd(object, QStringLiteral("1001")), QStringLiteral("0"));
  EXPECT_EQ(PriceFromJson_Jd(QStringLiteral("not json"), QStringLiteral("1001")), QStringLiteral("0"));
}

TEST_F(JdPageTest, SkuIdsOfTheItemTags) {
  const QString page = QString::fromUtf8(JdFixture(QStringLiteral("list_category_p1.html")));
  // Several item ids come back joined by "\r\n". A page with no item tags gives a null QString,
  // not "0".
  EXPECT_EQ(SkuIdsOfItems_Jd(page), QStringLiteral("1001\r\n1002"));
  EXPECT_EQ(SkuIdsOfItems_Jd(QStringLiteral("<div class=\"x\">no items</div>")), QString());
}

// Kind 45 holds its list in a script string: unescaped first, then parsed.
TEST_F(JdPageTest, ShopCategoryListIsUnescapedFirst) {
  // The raw string holds the backslash escapes and line-break entities literally. UnescapeLiterals
  // drops "\r", "\n", "\t" and "&#13;&#10;", and turns "\"" into a plain quote, so
  // "a\r\nb\tc\"d&#13;&#10;e" becomes "abc"de".
  QString text = QStringLiteral(R"~(a\r\nb\tc\"d&#13;&#10;e)~");
  UnescapeLiterals(text);
  EXPECT_EQ(text, QStringLiteral("abc\"de"));

  // ParseListPage_Jd picks its layout from the global ListKind, so the kind is set before the
  // call.
  ListKind = kJdKindShopCategory;
  QStringList work;
  QString lines;
  // The price answer keys the item as "J_4501". Its "12.00" must reach the line whose address ends
  // in 4501.html, which shows prices are matched to items through that id.
  ParseListPage_Jd({.Page = QString::fromUtf8(JdFixture(QStringLiteral("list_shop_category.html"))),
                    .Prices = QStringLiteral(R"~([{"id":"J_4501","p":"12.00"}])~")},
                   work, lines);
  // Each parsed item becomes one line of price, href and title, ending in "\r\n".
  EXPECT_EQ(lines, QStringLiteral("price=\"12.00\" href=\"http://item.jdfix.com/4501.html\" title=\"分类杯\"\r\n"));
}

// The escapes go in their order (the two-character "\r", then "\n", then "\t", then every
// backslash, then the line-break entities), so a removal can join characters into an escape that
// a later removal takes.
TEST_F(JdPageTest, ShopListEscapesGoInTheirOrder) {
  // Each row carries its reason, which is printed when the row fails.
  const struct {
    const char* why;
    const char* in;
    const char* out;
  } cases[] = {
      {"plain escapes", R"(a\r\nb\tc)", "abc"},
      {"upper-case escapes", R"(a\R\N\Tb)", "ab"},
      {"lone backslashes", R"(a\b\\c)", "abc"},
      {"entities, also when split by a backslash", "a&#13;&#10;b&#1\\3;c", "abc"},
      // "\\rn": removing "\r" leaves "\n", which the next removal takes.
      {"escaped backslash before r, then n", R"(x\\rny)", "xy"},
      {"escaped backslash before r, then t", R"(x\\rty)", "xy"},
      {"escaped backslash before n, then t", R"(x\\nty)", "xy"},
      {"escaped backslash before t, then r: r went first", R"(x\\try)", "xry"},
      {"backslash at the end", "ab\\", "ab"},
  };
  // Traced through the order in the comment above: "x\\rty" loses "\r" and becomes "x\ty", then
  // loses "\t" and becomes "xy". The upper-case row shows the escapes are matched in any case. The
  // entity row turns "&#1\3;" into "&#13;" by dropping the backslash, and only then is the entity
  // removed.
  for (const auto& c : cases) {
    QString text = QString::fromUtf8(c.in);
    UnescapeLiterals(text);
    // The comparison is done as std::string so a failure prints both texts readably.
    EXPECT_EQ(text.toStdString(), std::string(c.out)) << c.why;
  }
}

// A list page is read as UTF-8 when its content type or a meta tag names UTF-8, in any spelling
// a server or page writes it, else as GBK; the title comes through whole either way.
TEST_F(JdPageTest, ListPageReadInTheEncodingItNames) {
  // The UTF-8 cases use the full title. The GBK cases use gbkTitle, which is the same text without
  // its last two characters.
  const QString title = QStringLiteral("京东商品标题 乗俓亄倇亇倉 ™ 😀");
  const QString gbkTitle = QStringLiteral("京东商品标题 乗俓亄倇亇倉");
  // Builds a minimal page from a head snippet and a title. The title is encoded as UTF-8 or
  // through TextToGbk, and the rest of the page is ASCII.
  const auto page = [](const char* head, const QString& text, bool utf8) {
    return QByteArray("<html><head>") + head + "<title>" +
           (utf8 ? text.toUtf8() : TextToGbk(text)) + "</title></head></html>";
  };
  // Each row gives the Content-Type header the server sends, the body, and the title that must
  // come through whole after decoding.
  const struct {
    const char* name;
    QByteArray type;
    QByteArray body;
    QString title;
  } cases[] = {
      {"meta charset", "text/html", page(R"(<meta charset="utf-8">)", title, true), title},
      {"meta charset, upper case, closed", "text/html", page(R"(<meta charset="UTF-8"/>)", title, true), title},
      {"meta charset, single quotes and blanks", "text/html", page("<META CHARSET = 'Utf-8' >", title, true), title},
      {"meta charset unquoted", "text/html", page("<meta charset=utf-8>", title, true), title},
      {"meta http-equiv", "text/html",
       page(R"(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)", title, true), title},
      {"meta http-equiv, upper case", "text/html",
       page(R"(<META HTTP-EQUIV="content-type" CONTENT="text/html;charset=UTF-8" />)", title, true), title},
      {"content type only", "text/html; charset=utf-8", page("", title, true), title},
      {"content type only, upper case, no blank", "text/html;Charset=UTF-8", page("", title, true), title},
      {"content type and meta", "text/html; charset=utf-8", page(R"(<meta charset="utf-8">)", title, true), title},
      {"GBK without any charset", "text/html", page("", gbkTitle, false), gbkTitle},
      {"GBK named by type and meta", "text/html; charset=gbk",
       page(R"(<meta http-equiv="Content-Type" content="text/html; charset=gbk">)", gbkTitle, false), gbkTitle},
      {"GBK with a utf-8 word outside any meta tag", "text/html",
       page("<script>var charset='utf-8';</script>", gbkTitle, false), gbkTitle},
  };
  // Each row gets its own path, so the routes it registers on server_ do not overlap.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QStringLiteral("/charset%1.html").arg(++n);
    // The fixture server answers this host and path with the row's body, sent under the row's
    // content type.
    server_.On(QStringLiteral("list.jdfix.com"), path, FixtureServer::Reply::Text(c.body, c.type));
    OneWorker one;
    TMyThread& w = *one.worker;
    // FetchListPage_Jd takes its address from w.CurrentUrl, so the worker is pointed at the route
    // just registered.
    w.CurrentUrl = QStringLiteral("http://list.jdfix.com") + path;
    ListKind = kJdKindShop;
    QString text, prices;
    // ASSERT stops the row when the fetch fails, printing the worker's ErrorText instead of a
    // confusing title mismatch.
    ASSERT_TRUE(FetchListPage_Jd(w, text, prices, 0)) << w.ErrorText.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<title>") + c.title + QStringLiteral("</title>")))
        << text.toStdString();
  }
}

// The shop layout follows the page mode the run took at its start, whatever the settings say
// by the time a page is parsed.
TEST_F(JdPageTest, ShopLayoutFollowsTheRunsPageMode) {
  // ParsedInRunPageMode parses the same shop front page with the run's page mode on or off.
  const QString page = QString::fromUtf8(JdFixture(QStringLiteral("shop_front.html")));
  ListKind = kJdKindShop;
  // With the mode on, the page gives two item links. With it off, it gives nothing at all.
  EXPECT_EQ(ParsedInRunPageMode(true, page).count(QStringLiteral("href=\"http://item.jdfix.com/")), 2);
  EXPECT_EQ(ParsedInRunPageMode(false, page), QString());
}

// A shop script without exactly three numbers names no advance search.
TEST_F(JdPageTest, ShopScriptWithTwoOrFourNumbersFails) {
  // The exact error text the worker must carry when the shop address cannot be turned into an
  // advance search.
  const QString failure = QStringLiteral(
      "将“店铺地址”跳转到“所有商品”页面失败，可能当前地址的页面没有“所有商品”的链接，"
      "请手动打开“所有商品”的页面，输入地址再下载。");
  // The two scripts give two numbers and four numbers after the path. Both fall outside the rule
  // of exactly three.
  for (const char* script :
       {"<script>$('.button01').click(function(){a='/x-' + 1 + '-' + 2;});</script>",
        "<script>$('.button01').click(function(){a='/x-' + 1 + 2 + 3 + 4;});</script>"}) {
    OneWorker one;
    TMyThread& w = *one.worker;
    w.CurrentUrl = QStringLiteral("http://mall.jdfix.com/index-77.html");
    QString page = QString::fromLatin1(script);
    QStringList work{QStringLiteral("x")};
    // A failed conversion returns false, sets ErrorText, and empties both the worker's address and
    // the page text.
    EXPECT_FALSE(ShopToAdvanceSearch_Jd(w, page, work)) << script;
    EXPECT_EQ(w.ErrorText, failure);
    EXPECT_TRUE(w.CurrentUrl.isEmpty());
    EXPECT_TRUE(page.isEmpty());
  }
}

}  // namespace
}  // namespace velmora
