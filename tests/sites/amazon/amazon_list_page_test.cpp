// Amazon search-results pages: the items as ListLines (and that they survive the list run's
// reading), the page numbers, and the address of page N.
#include "amazon_fixture.h"

#include "foundation/text/search.h"
#include "foundation/text/string_list.h"
#include "sites/amazon/amazon_list.h"
#include "sites/site_dispatch.h"

namespace velmora {

namespace {

// Tests of Amazon search-results parsing. ParseListPage writes one CRLF-ended line per item, with
// price, href and title attributes, and only when ListKind is 3. SetListText and RegExtract read
// those lines back. GetTruePage sets the run's current and last page numbers, and PageUrl writes
// page N from the run's template. Lines builds the expected CRLF-joined text. Parse starts its
// output as "stale", so an expected empty result proves the output was overwritten.
QString Lines(std::initializer_list<const char*> lines) {
  QString text;
  for (const char* line : lines) text += QString::fromUtf8(line) + QStringLiteral("\r\n");
  return text;
}

QString Parse(const QString& page) {
  QString out = QStringLiteral("stale");
  QStringList work;
  ParseListPage(page, {}, {}, work, out);
  return out;
}

// The atf page yields only the results before its marker. The third item has no price, so its line
// has no price attribute.
TEST_F(AmazonTest, ResultsBeforeTheMarkerOnly) {
  ListKind = 3;
  EXPECT_EQ(Parse(AmazonFixture(QStringLiteral("results_atf.html"))),
            Lines({
                R"(price="1234.00" href="http://www.amazon.cn/dp/B00KETTLE1/ref=sr_1_1?ie=UTF8&amp;qid=1" title="Acme 电热水壶 1.7L")",
                R"(price="12.00" href="http://www.amazon.cn/dp/B00MUG0002/ref=sr_1_2" title="Acme 保温杯")",
                R"(href="http://www.amazon.cn/dp/B00NOPRICE/ref=sr_1_3" title="Acme 茶壶")",
            }));
}

// The classic page puts titles in headings. A title such as 7" keeps its inner quote, and each
// price form on the page becomes a plain number.
TEST_F(AmazonTest, ClassicResultsWithHeadingsAndEveryPriceRule) {
  ListKind = 3;
  EXPECT_EQ(Parse(AmazonFixture(QStringLiteral("results_classic.html"))),
            Lines({
                R"(price="35.00" href="http://www.amazon.cn/dp/B00CASE001/ref=sr_1_1" title="7" 平板电脑保护套")",
                R"(price="9.90" href="http://www.amazon.cn/dp/B00CABLE02/ref=sr_1_2" title="USB 数据线")",
                R"(price="2468.50" href="http://www.amazon.cn/dp/B00PLUG003/ref=sr_1_3" title="转换插头")",
            }));
}

TEST_F(AmazonTest, ParsedLinesSurviveTheListReading) {
  ListKind = 3;
  QStringList lines;
  SetListText(lines, Parse(AmazonFixture(QStringLiteral("results_classic.html"))) +
                         Parse(AmazonFixture(QStringLiteral("results_atf.html"))));
  // Three lines from the classic page followed by three from the atf page, in that order.
  ASSERT_EQ(lines.size(), 6);
  struct Read {
    const char* href;
    const char* price;
    const char* title;
  } expected[] = {
      {"http://www.amazon.cn/dp/B00CASE001/ref=sr_1_1", "35.00", "7\" 平板电脑保护套"},
      {"http://www.amazon.cn/dp/B00CABLE02/ref=sr_1_2", "9.90", "USB 数据线"},
      {"http://www.amazon.cn/dp/B00PLUG003/ref=sr_1_3", "2468.50", "转换插头"},
      {"http://www.amazon.cn/dp/B00KETTLE1/ref=sr_1_1?ie=UTF8&amp;qid=1", "1234.00", "Acme 电热水壶 1.7L"},
      {"http://www.amazon.cn/dp/B00MUG0002/ref=sr_1_2", "12.00", "Acme 保温杯"},
      {"http://www.amazon.cn/dp/B00NOPRICE/ref=sr_1_3", "", "Acme 茶壶"},
  };
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    // The lazy href pattern stops at the first closing quote.
    const QString href = RegExtract(line, QStringLiteral(R"~(href="(.+?)")~"), QStringLiteral("$1"));
    EXPECT_EQ(href, QString::fromUtf8(expected[i].href)) << i;
    EXPECT_TRUE(IsItemUrl(href)) << i;
    EXPECT_EQ(RegExtract(line, QStringLiteral(R"~(price="(.+?)")~"), QStringLiteral("$1")),
              QString::fromUtf8(expected[i].price)) << i;
    // Title is last on the line, so a greedy match keeps inner quotes: 7" 平板电脑保护套 survives whole.
    EXPECT_EQ(RegExtract(line, QStringLiteral(R"~(title="(.+)")~"), QStringLiteral("$1")),
              QString::fromUtf8(expected[i].title)) << i;
  }
}

// Kinds 0, 27 and 28 give nothing even for a real results page. Under kind 3, a page without
// results and an empty page also give nothing.
TEST_F(AmazonTest, OnlySearchResultsAreParsed) {
  const QString page = AmazonFixture(QStringLiteral("results_atf.html"));
  for (int kind : {0, 27, 28}) {
    ListKind = std::uint8_t(kind);
    EXPECT_EQ(Parse(page), QString()) << kind;
  }
  ListKind = 3;
  EXPECT_EQ(Parse(QStringLiteral("<html>no results</html>")), QString());
  EXPECT_EQ(Parse(QString()), QString());
}

// Each <p> block is one result under the given pattern. The second block shows a heading title
// read from its span, and a bold "￥7.5" becoming price="7.5".
TEST_F(AmazonTest, ResultBlocksThroughTheirOwnPattern) {
  QString out = QStringLiteral("stale");
  ParseResults_Ama(QStringLiteral(R"~(<p><a class="a-link-normal s-access-detail-page  a-text-normal" href="/dp/B001/ref=a" title="one"></p>)~"
                                  R"~(<p><h3><a href="/dp/B002/ref=b"><span class="lrg">two</span></a></h3> <b class="a-text-bold">￥7.5</b></p>)~"),
                   {}, QStringLiteral("<p>(.*?)</p>"), QStringLiteral("$1"), out);
  EXPECT_EQ(out, Lines({R"(href="/dp/B001/ref=a" title="one")",
                        R"(price="7.5" href="/dp/B002/ref=b" title="two")"}));
}

// A link without host is taken relative to the address the page was read from.
TEST_F(AmazonTest, ResultLinksWithoutHost) {
  // A site-relative href takes scheme and host from the page address. A scheme-relative href takes
  // only the scheme, and an absolute href is kept as it is.
  struct Case {
    const char* name;
    const char* href;
    const char* pageUrl;
    const char* link;
  } cases[] = {
      {"site-relative", "/dp/B00REL0001/ref=sr_1_1", "http://127.0.0.1:8080/s/ref=sr_pg_2?page=2",
       "http://127.0.0.1:8080/dp/B00REL0001/ref=sr_1_1"},
      {"without scheme", "//www.amazon.cn/dp/B00REL0002/ref=sr_1_2", "https://www.amazon.cn/s/ref=x",
       "https://www.amazon.cn/dp/B00REL0002/ref=sr_1_2"},
      {"absolute", "http://www.amazon.cn/dp/B00ABS0003/ref=sr_1_3", "http://127.0.0.1:8080/s/ref=x",
       "http://www.amazon.cn/dp/B00ABS0003/ref=sr_1_3"},
  };
  ListKind = 3;
  for (const Case& c : cases) {
    const QString page = QStringLiteral(
        R"~(<li id="result_0"><a class="a-link-normal s-access-detail-page  a-text-normal" title="t" href="%1"></a></li>)~")
                             .arg(QString::fromUtf8(c.href));
    QString out;
    QStringList work;
    ParseListPage(page, QString::fromUtf8(c.pageUrl), {}, work, out);
    EXPECT_EQ(out, QStringLiteral(R"~(href="%1" title="t")~").arg(QString::fromUtf8(c.link)) +
                       QStringLiteral("\r\n"))
        << c.name;
  }
}

// The classic page gives current page 3 and last page 2. Of two page links, the higher number wins
// regardless of case. A non-numeric last page, no pager or an empty page give last page 1. A pager
// repeated above and below the results gives the same numbers as one pager.
TEST_F(AmazonTest, PageNumbers) {
  struct Case {
    const char* name;
    QString page;
    int current, last;
  } cases[] = {
      {"results page", AmazonFixture(QStringLiteral("results_atf.html")), 1, 12},
      {"no last page, a page=2 link", AmazonFixture(QStringLiteral("results_classic.html")), 3, 2},
      {"page=3 wins over page=2", QStringLiteral(R"~(<a href="?page=2"></a><a href="?PAGE=3"></a>)~"), 1, 3},
      {"no page numbers", QStringLiteral("<div>one page only</div>"), 1, 1},
      {"last page not a number", QStringLiteral(R"~(<span class="pagnCur">4</span><span class="pagnDisabled">…</span>)~"), 4, 1},
      {"empty page", QString(), 1, 1},
      {"pager above and below the results",
       QStringLiteral(R"~(<span class="pagnCur">2</span><span class="pagnDisabled">12</span><ul></ul>)~"
                      R"~(<span class="pagnCur">2</span><span class="pagnDisabled">12</span>)~"), 2, 12},
  };
  for (const Case& c : cases) {
    OneWorker one;
    ListKind = 3;
    QStringList work;
    GetTruePage(*one.run, c.page, QStringLiteral("http://www.amazon.cn/s/ref=x"), {}, work);
    EXPECT_EQ(one.run->CurrentListPage, c.current) << c.name;
    EXPECT_EQ(one.run->LastListPage, c.last) << c.name;
  }
  // Other kinds keep the page numbers.
  OneWorker one;
  one.run->CurrentListPage = 7;
  one.run->LastListPage = 9;
  ListKind = 0;
  QStringList work;
  GetTruePage(*one.run, AmazonFixture(QStringLiteral("results_atf.html")), {}, {}, work);
  EXPECT_EQ(one.run->CurrentListPage, 7);
  EXPECT_EQ(one.run->LastListPage, 9);
}

// Under kind 3, page=2 in the template becomes the page asked for, and a template without a page
// parameter is returned as is. Kinds 0 and 28 leave the output untouched.
TEST_F(AmazonTest, AddressOfPageN) {
  struct Case {
    int kind;
    const char* templ;
    int page;
    const char* url;
  } cases[] = {
      {3, "http://www.amazon.cn/s/ref=sr_pg_2?rh=n%3A1&page=2&ie=UTF8", 5,
       "http://www.amazon.cn/s/ref=sr_pg_2?rh=n%3A1&page=5&ie=UTF8"},
      {3, "http://www.amazon.cn/s/ref=?me=A1SELLER", 4, "http://www.amazon.cn/s/ref=?me=A1SELLER"},
      {0, "http://www.amazon.cn/s/ref=sr_pg_2?page=2", 5, "untouched"},
      {28, "http://www.amazon.cn/s/ref=sr_pg_2?page=2", 5, "untouched"},
  };
  for (const Case& c : cases) {
    OneWorker one;
    one.run->PageUrlTemplate = QString::fromUtf8(c.templ);
    ListKind = std::uint8_t(c.kind);
    QString url = QStringLiteral("untouched");
    PageUrl(*one.run, c.page, url);
    EXPECT_EQ(url, QString::fromUtf8(c.url)) << c.templ;
  }
}

}  // namespace

}  // namespace velmora
