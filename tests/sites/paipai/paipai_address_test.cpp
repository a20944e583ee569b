// Paipai addresses: the kind of every address form in the order the rules are tried, the names
// of the kinds, the numbered host families and the own-image-host test, on the fixture hosts.
#include "tests/sites/paipai/paipai_fixture.h"

#include "sites/paipai/paipai_address.h"
#include "sites/site_dispatch.h"

namespace velmora {
namespace {

class PaipaiAddressTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(UsePaipaiHosts()); }
  void TearDown() override { ClearSiteCodeOverride(); }
};

TEST_F(PaipaiAddressTest, EveryAddressFormHasItsKind) {
  const struct {
    const char* url;
    int kind;
  } cases[] = {
      // item pages: any auction host of the family, the second domain's item host, click paths
      {"http://auction1.ppfix.com/A1B2C3", 27},
      {"http://AUCTION7.ppfix.com/A1B2C3", 27},
      {"http://item.wgfix.com/W5001", 27},
      {"http://te.ppfix.com/tws/cpsreport/CpsClick?u=1", 27},
      {"http://cps.ppfix.com/exp_click.fcg?x", 27},
      {"http://te.ppfix.com/tws/other", 41},  // not a click path: the site word makes it a shop list
      // shops: the front by number, its lists; the numbered shop hosts
      {"http://shop.ppfix.com/12345", 0},
      {"http://shop.ppfix.com/12345/", 0},
      {"http://shop1.ppfix.com/12345", 0},
      {"http://shop.ppfix.com/12345/0-0000000000-0-1-1-0-3-0-0-0/index.shtml", 41},
      {"http://shop2.ppfix.com/1-abc", 41},
      // lists and searches
      {"http://list1.ppfix.com/l-cup-0-1-30.html", 10},
      {"http://list9.ppfix.com/any", 10},
      {"http://sse.ppfix.com/s-kw-0-1-40.html", 3},
      {"http://sse3.ppfix.com/s-kw-0-1-40.html", 3},
      {"http://search.wgfix.com/x-bag--1-24.html", 46},
      {"http://tejia.ppfix.com/portal/exp_portal_main.shtml?pageno=1", 43},
      {"http://tejia.ppfix.com/portal/other.shtml", 41},
      {"http://etg.ppfix.com/cps/l-pot-0-1-10.html", 44},
      // channels: odd without "keyword", even with it (in any letter case)
      {"http://nvzhuang.ppfix.com/search_list.shtml?PageNum=1", 47},
      {"http://nvzhuang.ppfix.com/search_list2.shtml?KeyWord=a&PageNum=1", 48},
      {"http://nanzhuang.ppfix.com/search_list.shtml", 49},
      {"http://jewelry.ppfix.com/search_list.shtml?keyword=x", 68},
      {"http://book.ppfix.com/search_list.shtml", 69},
      {"http://book.ppfix.com/search2.shtml?keyword=y", 70},
      {"http://bags.ppfix.com/search.shtml", 41},  // only the book channel lists under search.shtml
      // anything else
      {"http://www.example.com/12345", 28},
      {"", 28},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlKind(QString::fromLatin1(c.url)), c.kind) << c.url;
  EXPECT_TRUE(IsItemUrl(QStringLiteral("http://auction2.ppfix.com/X")));
  EXPECT_TRUE(IsItemUrl(QStringLiteral("https://auction2.ppfix.com/X")));
  EXPECT_FALSE(IsItemUrl(QStringLiteral("http://shop.ppfix.com/12345")));
}

TEST_F(PaipaiAddressTest, KindNames) {
  const struct {
    int kind;
    const char16_t* name;
  } cases[] = {
      {0, u"店铺地址"},        {41, u"店铺分类(搜索)结果"}, {42, u"店铺分类(搜索)结果"},
      {10, u"拍拍分类列表"},   {3, u"拍拍搜索结果"},        {46, u"QQ网购搜索结果"},
      {45, u"QQ网购分类列表"}, {43, u"拍拍特卖频道搜索"},  {44, u"拍拍特卖频道搜索"},
      {47, u"女装分类列表"},   {48, u"女装搜索结果"},        {53, u"运动分类结果"},
      {57, u"家居频道分类列表"}, {62, u"母婴搜索结果"},    {69, u"图书分类结果"},
      {70, u"图书搜索结果"},   {28, u"店铺地址"},
  };
  for (const auto& c : cases) {
    ListKind = std::uint8_t(c.kind);
    QString name;
    ListKindName(name);
    EXPECT_EQ(name, QString::fromUtf16(c.name)) << c.kind;
  }
  ListKind = 0;
}

TEST_F(PaipaiAddressTest, NumberedHostFamilyStandsForAnyDigit) {
  EXPECT_EQ(NumberedHostPattern(QStringLiteral("list1.ppfix.com")), QStringLiteral("list\\d.ppfix.com"));
  EXPECT_EQ(NumberedHostPattern(QStringLiteral("sse12.pp1.com")), QStringLiteral("sse\\d.pp1.com"));
  EXPECT_EQ(NumberedHostPattern(QStringLiteral("shop.ppfix.com")), QStringLiteral("shop.ppfix.com"));
}

TEST_F(PaipaiAddressTest, OwnImageHostsCarryTheSiteWord) {
  const struct {
    const char* url;
    bool own;
  } cases[] = {
      {"http://img1.ppfix.com/a.jpg", true},
      {"http://IMG.PPFIX.com/b.jpg", true},
      {"http://img.example.com/c.jpg", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const QString url = QString::fromLatin1(c.url);
    EXPECT_EQ(IsOwnImageHost(url, true), c.own) << c.url;
    EXPECT_EQ(IsOwnImageHost(url, false), !c.own) << c.url;
  }
}

}  // namespace
}  // namespace velmora
