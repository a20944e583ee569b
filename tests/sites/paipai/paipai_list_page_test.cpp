// Paipai list layouts on fixture pages written from the site's markers, and the address of
// page N by kind from the run's template and item step.
#include "tests/sites/paipai/paipai_fixture.h"

#include "sites/paipai/paipai_address.h"
#include "sites/paipai/paipai_list.h"
#include "sites/site_dispatch.h"

namespace velmora {
namespace {

class PaipaiListPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UsePaipaiHosts());
    SettingsState state;
    Settings().Publish(state);
  }
  void TearDown() override {
    ListKind = 0;
    ClearSiteCodeOverride();
  }
  static QString Parse(int kind, const QString& page, bool currentPageOnly = false) {
    ListKind = std::uint8_t(kind);
    QStringList work;
    QString lines;
    ParseListPage({.Page = page, .CurrentPageOnly = currentPageOnly}, work, lines);
    return lines;
  }
};

QString Lines(std::initializer_list<const char16_t*> lines) {
  QString text;
  for (const char16_t* line : lines) text += QString::fromUtf16(line) + QStringLiteral("\r\n");
  return text;
}

TEST_F(PaipaiListPageTest, EachLayoutGivesItsItems) {
  const struct {
    int kind;
    const char* fixture;
    QString expected;
  } cases[] = {
      // the search list between its markers, blocks ending at "c3"
      {3, "list_search.html",
       Lines({uR"(price="59.00" href="http://auction1.ppfix.com/P1001" title="羊毛围巾")",
              uR"(price="128.50" href="http://auction1.ppfix.com/P1002" title="真丝方巾")"})},
      // the category list without "c3": blocks ending at the favourites line
      {10, "list_category.html",
       Lines({uR"(price="18.80" href="http://auction2.ppfix.com/C2001" title="陶瓷茶杯")",
              uR"(price="36.00" href="http://auction2.ppfix.com/C2002" title="玻璃水壶")"})},
      // fen prices as amounts; a price that is no number is 0
      {43, "sale_channel.json",
       Lines({uR"(price="19.9" href="http://auction1.ppfix.com/S9001" title="秒杀 保温杯")",
              uR"(price="0" href="http://auction1.ppfix.com/S9002" title="限量 茶具套装")"})},
      // the last link of each heading, between the pagers
      {44, "cps.html",
       Lines({uR"(price="149.00" href="http://auction1.ppfix.com/K3001" title="不锈钢锅")",
              uR"(price="45.50" href="http://auction1.ppfix.com/K3002" title="砂锅")"})},
      // nested lists inside an item; the walk ends at the first item without a link
      {46, "online_shop.html",
       Lines({uR"(price="199.00" href="http://item.wgfix.com/W5001" title="双肩包")",
              uR"(price="399.00" href="http://item.wgfix.com/W5002" title="旅行箱")"})},
      {47, "channel.json",
       Lines({uR"(price="88.00" href="http://auction1.ppfix.com/N6001" title="碎花连衣裙")",
              uR"(price="120.00" href="http://auction1.ppfix.com/N6002" title="针织开衫")"})},
      {70, "channel.json",
       Lines({uR"(price="88.00" href="http://auction1.ppfix.com/N6001" title="碎花连衣裙")",
              uR"(price="120.00" href="http://auction1.ppfix.com/N6002" title="针织开衫")"})},
      // the shop list's item area only
      {41, "shop_list.html",
       Lines({uR"(price="79.00" href="http://auction1.ppfix.com/G8001" title="店铺围巾 羊绒")",
              uR"(price="45.00" href="http://auction1.ppfix.com/G8002" title="店铺帽子")"})},
      // a shop front is no list of its own
      {0, "shop_front.html", QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parse(c.kind, PaipaiFixtureText(QString::fromLatin1(c.fixture))), c.expected) << c.fixture;
}

TEST_F(PaipaiListPageTest, ShopLayoutsByAreaAndInCurrentPageOnlyMode) {
  const QString paged =
      QStringLiteral("<div class=\"panel2box\"><ul><h4 class=\"t\"><a href=\"http://auction1.ppfix.com/Q1\">翻页商品</a>"
                     "</h4><p><span data-filter=\"price\">9.50</span></p></ul></div>");
  EXPECT_EQ(Parse(42, paged),
            Lines({uR"(price="9.50" href="http://auction1.ppfix.com/Q1" title="翻页商品")"}));
  EXPECT_EQ(Parse(41, paged), QString());
  // The whole page: the shop front's recommendations, and the shop list's item outside its area.
  EXPECT_EQ(Parse(0, PaipaiFixtureText(QStringLiteral("shop_front.html")), true),
            Lines({uR"(price="66.00" href="http://auction1.ppfix.com/R7001" title="店主推荐围巾")",
                   uR"(price="39.00" href="http://auction1.ppfix.com/R7002" title="店主推荐手套")"}));
  EXPECT_EQ(Parse(41, PaipaiFixtureText(QStringLiteral("shop_list.html")), true).count(QStringLiteral("\r\n")), 3);
}

// The shop layout follows the page mode the run took at its start, whatever the settings say
// by the time a page is parsed.
TEST_F(PaipaiListPageTest, ShopLayoutFollowsTheRunsPageMode) {
  const QString page = PaipaiFixtureText(QStringLiteral("shop_front.html"));
  ListKind = kPpKindShop;
  EXPECT_EQ(ParsedInRunPageMode(true, page).count(QStringLiteral("\r\n")), 2);
  EXPECT_EQ(ParsedInRunPageMode(false, page), QString());
}

TEST_F(PaipaiListPageTest, PageAddressByKind) {
  OneWorker one;
  DownloadState& run = *one.run;
  const struct {
    int kind;
    const char* templ;
    int step;
    int page;
    const char* expected;
  } cases[] = {
      {3, "http://sse1.ppfix.com/s-kw-0-1-40.html", 40, 3, "http://sse1.ppfix.com/s-kw-0-81-40.html"},
      {3, "http://sse1.ppfix.com/s-kw-0-1-40.html", 40, 1, "http://sse1.ppfix.com/s-kw-0-1-40.html"},
      {10, "http://list1.ppfix.com/l-cup-0-31-30.html", 30, 2, "http://list1.ppfix.com/l-cup-0-31-30.html"},
      {44, "http://etg.ppfix.com/cps/l-pot-0-11-10.html", 10, 4, "http://etg.ppfix.com/cps/l-pot-0-31-10.html"},
      {46, "http://search.wgfix.com/x-bag-0--25-24.html", 24, 3, "http://search.wgfix.com/x-bag-0--49-24.html"},
      {41, "http://shop.ppfix.com/1/-0123456789ab-0-3-7.html", 0, 5, "http://shop.ppfix.com/1/-0123456789ab-0-3-5.html"},
      {42, "http://shop.ppfix.com/1/0123456789ab-,false2", 0, 6, "http://shop.ppfix.com/1/0123456789ab-,false6"},
      {47, "http://nvzhuang.ppfix.com/search_list.shtml?PageNum=1&PageSize=2", 2, 9,
       "http://nvzhuang.ppfix.com/search_list.shtml?PageNum=9&PageSize=2"},
      {43, "http://tejia.ppfix.com/portal/exp_portal_main.shtml?pageno=1&count=3&offset=0", 3, 3,
       "http://tejia.ppfix.com/portal/exp_portal_main.shtml?pageno=3&count=3&offset=6"},
      // a kind that has no pages gives no address
      {0, "http://shop.ppfix.com/12345", 20, 2, ""},
  };
  for (const auto& c : cases) {
    ListKind = std::uint8_t(c.kind);
    {
      std::lock_guard<std::mutex> guard(run.WorkerLock);
      run.PageUrlTemplate = QString::fromLatin1(c.templ);
      run.PageItemStep = c.step;
      // The page workers' count bookkeeping never moves the offsets.
      run.ItemsPerPage = 7;
    }
    QString url = QStringLiteral("before");
    PageUrl(run, c.page, url);
    EXPECT_EQ(url, QString::fromLatin1(c.expected)) << c.kind << " page " << c.page;
  }
}

}  // namespace
}  // namespace velmora
