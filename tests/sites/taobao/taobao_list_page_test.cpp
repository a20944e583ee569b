// Taobao/Tmall list pages: one fixture page per layout member, each with two items (a price
// range, a title holding double quotes, an item without price, relative and absolute links),
// read through the list dispatcher; page N addresses; sale-property pictures.
#include "taobao_fixture.h"
#include "tests/sites/amazon/amazon_fixture.h"

#include "sites/site_dispatch.h"
#include "sites/taobao/taobao_address.h"
#include "sites/taobao/taobao_list_page.h"

namespace velmora {

namespace {

QString ListFixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("taobao/list/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll());
}

QString Lines(std::initializer_list<const char*> lines) {
  QString text;
  for (const char* line : lines) text += QString::fromUtf8(line) + QStringLiteral("\r\n");
  return text;
}

TEST_F(TaobaoTest, EveryLayoutGivesItsListLines) {
  struct Case {
    const char* file;
    int kind;
    bool currentPageOnly;
    QString lines;
  } cases[] = {
      {"m01.html", 25, false, Lines({
           R"(price="15.00" href="http://detail.tmfix.com/item.htm?id=101" title="保温杯 &quot;大号&quot;")",
           R"(href="https://detail.tmfix.com/item.htm?id=102" title="茶壶")",
       })},
      // the lower-case list anchor, the product class with a further class word and the
      // lower-case class words; a path link takes the list host
      {"m01_lower.html", 25, false, Lines({
           R"(price="9.90" href="http://list.tmfix.com/item.htm?id=201" title="毛巾")",
           R"(price="7.50" href="http://detail.tmfix.com/item.htm?id=202" title="浴巾")",
       })},
      {"m02.html", 26, false, Lines({
           R"(price="23.50" href="//chaoshi.tmfix.com/item.htm?id=301" title="牛奶 "整箱"")",
           R"(price="12.00" href="/item.htm?id=302" title="面包")",
       })},
      // a block with a single anchor has no title part
      {"m03.html", 32, false, Lines({
           R"(price="59.00" href="http://item.tbfix.com/item.htm?id=401" title="连衣裙 夏季")",
           R"(href="/item.htm?id=402")",
       })},
      {"m04.html", 10, false, Lines({
           R"(price="39.00" href="http://item.tbfix.com/item.htm?id=501" title="T恤 "纯棉"")",
           R"(href="/item.htm?id=502" title="短裤")",
       })},
      {"m05.html", 16, false, Lines({
           R"(price="19.90" href="/item.htm?id=601" title="帽子")",
           R"(href="http://item.tbfix.com/item.htm?id=602" title="围巾 "羊毛"")",
       })},
      // an escaped quote ends the lazy title
      {"m06.json", 11, false, Lines({
           R"(price="9.90" href="http://item.tbfix.com/item.htm?id=701" title="手机壳 \")",
           R"(href="/item.htm?id=702" title="贴膜")",
       })},
      {"m07.json", 12, false, Lines({
           R"(price="128.00" href="http://item.tbfix.com/item.htm?id=801" title="鞋子")",
           R"(href="/item.htm?id=802" title="袜子")",
       })},
      {"m08.json", 9, false, Lines({
           R"(price="45.00" href="http://item.tbfix.com/item.htm?id=901" title="台灯")",
           R"(href="/item.htm?id=902" title="灯泡")",
       })},
      {"m09.html", 20, false, Lines({
           R"(price="88.00" href="http://item.tbfix.com/item.htm?id=1001" title="书包 &quot;双肩&quot;")",
           R"(href="/item.htm?id=1002" title="笔袋")",
       })},
      {"m10.json", 21, false, Lines({
           R"(price="66.5" href="http://item.tbfix.com/item.htm?id=1101" title="雨伞")",
           R"(href="http://item.tbfix.com/item.htm?id=1102" title="雨衣")",
       })},
      {"m11.html", 22, false, Lines({
           R"(price="12.80" href="http://item.tbfix.com/item.htm?id=1201" title="水杯")",
           R"(href="/item.htm?id=1202" title="杯垫")",
       })},
      {"m12.html", 23, false, Lines({
           R"(price="35.00" href="/item.htm?id=1301" title="坚果")",
           R"(href="http://item.tbfix.com/item.htm?id=1302" title="果干")",
       })},
      // a path takes the phone-contract host, an absolute link stays
      {"m13.html", 24, false, Lines({
           R"(price="1999.00" href="http://wt.tbfix.com/contract/item.htm?id=1401" title="合约机")",
           R"(href="http://wt.tbfix.com/item.htm?id=1402" title="号卡")",
       })},
      {"m14.html", 38, false, Lines({
           "price=\"25.00\" href=\"/item.htm?id=1501\" title=\"睡衣\n 套装\"",
           R"(href="http://item.tbfix.com/item.htm?id=1502" title="睡裤")",
       })},
      {"m15.html", 35, false, Lines({
           R"(price="199.00" href="/item.htm?id=1601" title="键盘")",
           R"(price="59.00" href="http://item.tbfix.com/item.htm?id=1602" title="鼠标 "无线"")",
       })},
      {"m16.html", 35, false, Lines({
           R"(price="299.00" href="/item.htm?id=1701" title="耳机")",
           R"(price="99.00" href="http://item.tbfix.com/item.htm?id=1702" title="音箱")",
       })},
      {"m17.html", 8, false, Lines({
           R"(price="18.00" href="//item.tbfix.com/item.htm?id=1801" title="水杯 \")",
           R"( href="http://item.tbfix.com/item.htm?id=1802" title="杯子")",
       })},
      // "col price" after the first heading: the heading-led block
      {"m18.html", 8, false, Lines({
           R"(price="38.50" href="http://item.tbfix.com/item.htm?id=1901" title="台灯")",
           R"(price="12" href="" title="无链接")",
       })},
      // "col price" before the first heading: the price-led block
      {"m18_colfirst.html", 8, false, Lines({
           R"(price="45.00" href="/item.htm?id=1911" title="风扇")",
           R"(href="http://item.tbfix.com/item.htm?id=1912" title="空调")",
       })},
      {"m19.html", 8, false, Lines({
           R"(price="66.00" href="/item.htm?id=2001" title="花瓶")",
           R"(href="http://item.tbfix.com/item.htm?id=2002" title="花盆")",
       })},
      {"m20.html", 8, false, Lines({
           R"(price="15.50" href="/item.htm?id=2101" title="拖鞋")",
           R"(price="88" href="http://item.tbfix.com/item.htm?id=2102" title="凉鞋")",
       })},
      // price-led: two prices give two lines, a block without a price an empty line
      {"m21.html", 13, false, Lines({
           R"(price="10.00" href="/p.html?id=2201" title="围裙 "厨房"")",
           R"(price="12.00" href="/p.html?id=2201" title="围裙 "厨房"")",
           R"()",
       })},
      {"m22.html", 14, false, Lines({
           R"(price="9.00" href="/item.htm?id=2301" title="睡衣")",
           R"()",
       })},
      {"m23.json", 15, false, Lines({
           R"(price="29.00"  href="http://item.tbfix.com/item.htm?id=2401" title="玩具车")",
           R"(price=""  href="/item.htm?id=2402" title="积木")",
       })},
      {"m24.html", 17, false, Lines({
           R"(price="99.00" href="/item.htm?id=2501" title="项链")",
           R"()",
       })},
      {"m25.html", 18, false, Lines({
           R"(price="1200.00" href="/item.htm?id=2601" title="沙发")",
           R"()",
       })},
      {"m26.html", 18, false, Lines({
           R"(price="899.00" href="/item.htm?id=2701" title="床垫")",
           R"()",
       })},
      {"m27.html", 7, false, Lines({
           R"(price="150.00" href="/item.htm?id=2801" title="背包")",
           R"(price="" href="http://item.tbfix.com/item.htm?id=2802" title="腰包")",
       })},
      // a price range keeps its lower bound
      {"m28.html", 29, false, Lines({
           R"(price="15.00" href="http://3c.tmfix.com/item.htm?id=2901" title="电视")",
           R"(price="" href="http://item.tmfix.com/item.htm?id=2902" title="冰箱 "双门"")",
       })},
      // current page only: the whole page; the item with one anchor has no link
      {"m29.html", 1, true, Lines({
           R"(price="48.00" href="/item.htm?id=3001" title="钱包")",
           R"(price="" )",
       })},
      // only the first shop list after the page info
      {"m30.html", 1, false, Lines({
           R"(price="8.00" href="/item.htm?id=3101" title="钥匙扣")",
           R"(price="12.00" href="y" title="z")",
       })},
      // nothing after the last confirm button
      {"m31.html", 1, false, Lines({
           R"(price="168.00" href="/item.htm?id=3201" title="毛衣 "开衫"")",
           R"(price="可议" href="http://item.tbfix.com/item.htm?id=3202" title="外套")",
       })},
  };
  for (const Case& c : cases) {
    ListKind = std::uint8_t(c.kind);
    QString out = QStringLiteral("stale");
    QStringList work;
    ParseListPage({.Page = ListFixture(QString::fromUtf8(c.file)), .CurrentPageOnly = c.currentPageOnly},
                  work, out);
    EXPECT_EQ(out, c.lines) << c.file;
  }
}

// The confirm button ends a shop list in whatever letter case the page writes it: the items after
// the last one are the shop's recommendations, never part of the list.
TEST_F(TaobaoTest, ShopListEndsAtTheConfirmButtonInAnyCase) {
  const QString page = ListFixture(QStringLiteral("m31.html"));
  const QString expected = ParseListPageText_Tb(page, false);
  ASSERT_FALSE(expected.contains(QStringLiteral("3299")));
  ListKind = kTbKindShopCategory;
  for (const char* button : {R"(<BUTTON TYPE="submit">确定</BUTTON>)", R"(<Button type="Submit">确定</button>)"}) {
    QString upper = page;
    upper.replace(QStringLiteral("<button type=\"submit\">确定</button>"), QString::fromUtf8(button));
    ASSERT_NE(upper, page);
    EXPECT_EQ(ParseListPageText_Tb(upper, false), expected) << button;
    EXPECT_TRUE(ParseListPageText_Tb(upper, true).contains(QStringLiteral("3299"))) << button;
  }
}

// The shop layout follows the page mode the run took at its start, whatever the settings say by
// the time a page is parsed.
TEST_F(TaobaoTest, ShopLayoutFollowsTheRunsPageMode) {
  const QString page = ListFixture(QStringLiteral("m29.html"));
  ASSERT_NE(ParseListPageText_Tb(page, true), ParseListPageText_Tb(page, false));
  ListKind = kTbKindShopCategory;
  for (const bool pageOnly : {true, false})
    EXPECT_EQ(ParsedInRunPageMode(pageOnly, page), ParseListPageText_Tb(page, pageOnly)) << pageOnly;
}

TEST_F(TaobaoTest, PageAddressesByKind) {
  struct Case {
    int kind;
    const char* templ;
    int page;
    int step;
    const char* url;
  } cases[] = {
      {10, "http://list.tbfix.com/x?q=a&s=44", 3, 44, "http://list.tbfix.com/x?q=a&s=88"},
      {8, "http://s.tbfix.com/search?q=a&s=0", 1, 44, "http://s.tbfix.com/search?q=a&s=0"},
      {22, "http://a.com/l?s=1&s=40&yp4p_page=1", 3, 40, "http://a.com/l?s=1&s=80&yp4p_page=3"},
      {37, "http://a.com/l?&yp4p_page=1", 4, 0, "http://a.com/l?&yp4p_page=4"},
      {16, "http://a.com/l?x=1&p=1", 2, 0, "http://a.com/l?x=1&p=2"},
      {12, "http://a.com/l?page=1", 12, 0, "http://a.com/l?page=12"},
      {13, "http://a.com/l?pageNO=1&pageno=1", 2, 0, "http://a.com/l?pageNO=2&pageno=1"},
      {24, "http://a.com/l.html?current=1", 7, 0, "http://a.com/l.html?current=7"},
      // the group is followed by the page's digits, whatever their count
      {29, "http://3c.tmfix.com/l/abc12-1.htm", 12, 0, "http://3c.tmfix.com/l/abc12-12.htm"},
      {30, "http://3c.tmfix.com/s/123---x-40-1.htm", 5, 0, "http://3c.tmfix.com/s/123---x-40-5.htm"},
      {30, "http://3c.tmfix.com/s/ab12-1.htm", 10, 0, "http://3c.tmfix.com/s/ab12-10.htm"},
      // shops: pagenum in any letter case, else pageno
      {1, "http://shop1.tbfix.com/search.htm?pagenum=2", 5, 0, "http://shop1.tbfix.com/search.htm?pageNum=5"},
      {5, "http://shop1.tbfix.com/search.htm?pageno=2", 5, 0, "http://shop1.tbfix.com/search.htm?pageNo=5"},
      // a template without the kind's parameter stays as it is
      {10, "http://list.tbfix.com/x?q=a", 3, 44, "http://list.tbfix.com/x?q=a"},
      {29, "http://3c.tmfix.com/other.htm", 3, 0, "http://3c.tmfix.com/other.htm"},
      {2, "http://shop1.tbfix.com/", 3, 0, "http://shop1.tbfix.com/"},
  };
  for (const Case& c : cases) {
    ListKind = std::uint8_t(c.kind);
    EXPECT_EQ(PageUrlFor_Tb(QString::fromUtf8(c.templ), c.page, c.step), QString::fromUtf8(c.url))
        << c.kind << " " << c.templ;
  }
}

TEST_F(TaobaoTest, SalePicturesFromBackgroundsAndImages) {
  const QString source = QStringLiteral(
      R"~(<li data-value="1627207:28320" style="background:url(//img.imgcdnfix.com/a.jpg)"></li>)~"
      R"~(<li data-pv="1627207:28321"><img src="//img.imgcdnfix.com/b.jpg"></li>)~"
      R"~(<li data-value="20509:28315">S</li>)~");
  const QString pattern = QStringLiteral("<li(.*?)</li>"), templ = QStringLiteral("$1");
  EXPECT_EQ(SaleImagesFromPage(source, pattern, templ, 0),
            QStringLiteral("//img.imgcdnfix.com/a.jpg:2:0:1627207:28320|;"
                           "//img.imgcdnfix.com/b.jpg:2:0:1627207:28321|;"));
  EXPECT_EQ(SaleImagesFromPage(source, pattern, templ, 1),
            QStringLiteral("//img.imgcdnfix.com/a.jpg:1:0:1627207:28320|;"
                           "//img.imgcdnfix.com/b.jpg:1:0:1627207:28321|;"));
  EXPECT_EQ(SaleImagesFromPage(QString(), pattern, templ, 0), QString());
}

}  // namespace

}  // namespace velmora
