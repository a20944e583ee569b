// Taobao/Tmall item members against item pages written from the page markers, and the
// recommendation, auction, shop-VIP, description and custom-area answers on the fixture hosts
// through the fixture server as the worker's proxy: what each member reads from each page
// form, every failure text for its case, and the forwarding page.
#include "taobao_fixture.h"

#include "tests/sites/amazon/amazon_fixture.h"

#include "foundation/text/hash_map.h"
#include "sites/taobao/taobao_item.h"
#include "tests/support/fixture_server.h"

#include <map>

namespace velmora {
namespace {

// Reads one item fixture as raw bytes. A file that fails to open is reported as a non-fatal
// expectation carrying its name, so the test goes on and fails later on the content.
QByteArray ItemFixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("taobao/item/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}
// Decodes the fixture as UTF-8, because the pages hold Chinese text that is compared against UTF-8
// literals.
QString ItemPage(const char* name) { return QString::fromUtf8(ItemFixture(QString::fromLatin1(name))); }

// Builds a text reply with a chosen HTTP status. The body defaults to a non-empty word, so a 500
// or 404 case differs from the empty-body cases by its status alone.
FixtureServer::Reply Status(int status, QByteArray body = "broken") {
  FixtureServer::Reply reply = FixtureServer::Reply::Text(std::move(body));
  reply.Status = status;
  return reply;
}

// Every request the worker makes goes to the fixture server acting as its proxy, and each fixture
// host gets a default answer. A test replaces an answer by registering the same host and path
// again, as the later registrations in this file do.
class TaobaoItemTest : public TaobaoTest {
 protected:
  void SetUp() override {
    TaobaoTest::SetUp();
    // The server must take proxy requests before the settings send the worker to it. Requests
    // therefore arrive with absolute targets, as the recommendation target checked later shows.
    server_.AcceptProxy();
    SettingsState state;
    state.ProxyOption.UseProxy = 2;
    state.ProxyOption.PServer = QStringLiteral("127.0.0.1");
    // The proxy port is the fixture server's own port on the loopback address.
    state.ProxyOption.PPort = QString::number(server_.Port());
    // With the custom-module option on, the description member also fetches the custom-area
    // answer. Tests that want the plain description switch it off on their own record.
    state.DescOption.DescDefineModule = true;
    // The published state is what the worker reads. TearDown publishes a default state so the
    // proxy and description options do not reach later tests.
    Settings().Publish(state);
    Serve("item.tbfix.com", "/item.htm", "classic.html");
    Serve("vip.tbfix.com", "/shop/vip.htm", "shopvip.json");
    Serve("dsc2.tbcdnfix.com", "/i7/520/001/desc.js", "desc.js");
    Serve("hdc1.alicdnfix.com", "/asyn.htm", "custom.json");
    Serve("auction1.tbfix.com", "/module/get_auction_basic.htm", "auction_answer.txt");
    Serve("tui.tbfix.com", "/recommend", "recommend.json");
  }
  void TearDown() override {
    Settings().Publish(SettingsState());
    TaobaoTest::TearDown();
  }
  // Registers a fixture's bytes as UTF-8 HTML for one host and path.
  void Serve(const char* host, const char* path, const char* fixture) {
    server_.On(QString::fromLatin1(host), QString::fromLatin1(path),
               FixtureServer::Reply::Text(ItemFixture(QString::fromLatin1(fixture)),
                                          "text/html; charset=utf-8"));
  }
  FixtureServer server_;
};

// Every field member over each page form, with the edge cases the forms were written for.
TEST_F(TaobaoItemTest, FieldsOfEachPageForm) {
  // Expected results for one fixture page. An empty string means the member still succeeds but
  // leaves that field empty.
  struct Case {
    const char* fixture;
    bool idFound;
    const char* id;
    const char* category;
    const char* condition;
    const char* quantity;
    const char* nick;
    const char* location;
    const char* title;
    const char* subtitle;
    const char* price;  // UDPrice 0
  } cases[] = {
      {"classic.html", true, "520001", "50000436", "全新", "321", "棉品小铺", "浙江 杭州",
       "纯棉T恤 男款 夏季", "夏季新款 & 包邮", "99.00"},
      // two category links: the first; a price range gives its low number
      {"mall.html", true, "630002", "123", "二手", "57", "天猫旗舰店", "广东 广州", "真皮 双肩包 男",
       "商务 通勤 直降20元", "128.00"},
      // the auction price comes from the auction answer, its thousands comma dropped
      {"auction.html", true, "740003", "50013", "", "", "", "", "老式 机械 手表", "", "1580"},
      // an order snapshot carries no id and still passes; its category comes from the
      // recommendation service
      {"snapshot.html", true, "", "50012027", "", "", "", "", "快照里的宝贝", "", "15.80"},
  };
  // A fresh worker and record per page, so an id or category read from one page cannot satisfy the
  // next page's checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    OneWorker one(kItemTask);
    TMyThread& w = *one.worker;
    ItemRecord holder(w);
    TDetailVar& r = holder.record;
    // Price choice 0 makes the price member leave just the base price, which is what the price
    // column holds.
    holder.options->USERDEFINE.UDPrice = 0;
    r.PageText = ItemPage(c.fixture);
    // The snapshot row shows that success and an empty id can go together.
    EXPECT_EQ(GetItemId_Tb(r), c.idFound);
    EXPECT_EQ(w.ItemId, QString::fromUtf8(c.id));
    // For the snapshot the category comes through the proxy from the recommendation host, so a
    // failure prints the worker's error text.
    EXPECT_TRUE(GetCategoryId_Tb(r)) << w.ErrorText.toStdString();
    EXPECT_EQ(w.CategoryId, QString::fromUtf8(c.category));
    EXPECT_TRUE(GetStuffStatus_Tb(r));
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.condition));
    EXPECT_TRUE(GetQuantity_Tb(r));
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.quantity));
    // Preset so the next check shows the seller member empties the work text even though the nick
    // itself goes to the worker.
    r.WorkText = QStringLiteral("left over");
    EXPECT_TRUE(GetSellerNick_Tb(r));
    EXPECT_EQ(w.SellerNick, QString::fromUtf8(c.nick));
    EXPECT_TRUE(r.WorkText.isEmpty());
    EXPECT_TRUE(GetLocation_Tb(r));
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.location));
    EXPECT_TRUE(GetBabyTitle_Tb(r));
    EXPECT_EQ(w.RowItemName, QString::fromUtf8(c.title));
    EXPECT_TRUE(GetSubtitle_Tb(r));
    EXPECT_EQ(r.subtitle, QString::fromUtf8(c.subtitle));
    EXPECT_TRUE(GetPrice_Tb(r)) << w.ErrorText.toStdString();
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.price));
  }
}

// The later forms of a field, each on a page snippet of its own.
TEST_F(TaobaoItemTest, EachRuleOfTheTitleSellerAndPriceLists) {
  using Member = bool (*)(TDetailVar&);
  // The member pointer also chooses where the result is read back: the worker's title or nick, or
  // the record's work text.
  struct Case {
    const char* name;
    Member member;
    const char* page;
    const char* value;
  } cases[] = {
      {"title: header without links", GetBabyTitle_Tb,
       R"(<div class="tb-detail-hd"><h3 class="x">  双肩包</h3></div>)", "  双肩包"},
      {"title: main-title span", GetBabyTitle_Tb,
       R"(<h3 class="tb-main-title"><span class="t-title">登山包</span></h3>)", "登山包"},
      {"title: hotel", GetBabyTitle_Tb, R"(<h3 id="J_HotelTitle" class="t">湖景房</h3>)", "湖景房"},
      {"title: data-title", GetBabyTitle_Tb, R"(<a data-title="保温杯">)", "保温杯"},
      {"seller: nick key", GetSellerNick_Tb, R"(sellerNick:"杯具店",x)", "杯具店"},
      {"seller: lower-case nick", GetSellerNick_Tb, R"({nick:"小店"})", "小店"},
      // the value after a 32-character token ends before the quote, not at the end of the page
      {"seller: after a token", GetSellerNick_Tb,
       "x_0123456789abcdefghij0123456789ab_店主\"; var more = 'page';\n<div>", "店主"},
      {"price: default item price", GetPrice_Tb, R"("defaultItemPrice":"45.00")", "45.00"},
      {"price: apostrophes", GetPrice_Tb, R"('defaultItemPrice':'46.50 - 60.00')", "46.50"},
      {"price: J_StrPrice", GetPrice_Tb, R"(<em id="J_StrPrice" class="p">47</em>)", "47"},
      {"price: base price", GetPrice_Tb, R"(<span class="J_basePrice">48.80</span>)", "48.80"},
      {"price: average in cents", GetPrice_Tb, R"({"avgPrice":4990,"x":1})", "49.9"},
      {"price: average 0 is none", GetPrice_Tb, R"({"avgPrice":0,} <li>一口价<em>51</em></li>)", "51"},
      {"price: ideographic space", GetPrice_Tb, "<dt>价\u3000格</dt><dd><em>52.00</em></dd>", "52.00"},
  };
  // One worker serves all rules, so the title and nick are cleared per case and a value left by an
  // earlier rule cannot pass a later one.
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRecord holder(w);
    TDetailVar& r = holder.record;
    w.RowItemName.clear();
    w.SellerNick.clear();
    r.PageText = QString::fromUtf8(c.page);
    // A member that fails stops the loop, since its output would be meaningless.
    ASSERT_TRUE(c.member(r));
    const QString got = c.member == GetBabyTitle_Tb    ? w.RowItemName
                        : c.member == GetSellerNick_Tb ? w.SellerNick
                                                       : r.WorkText;
    EXPECT_EQ(got, QString::fromUtf8(c.value));
  }
}

// The auction page gets its price from the auction answer and the snapshot gets its category from
// the recommendation answer. A page that carries the value asks no service.
TEST_F(TaobaoItemTest, ServicesAskedOnlyWhenThePageSaysTooLittle) {
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  ItemRecord holder(w);
  TDetailVar& r = holder.record;
  r.PageText = ItemPage("auction.html");
  ASSERT_TRUE(GetItemId_Tb(r));
  ASSERT_TRUE(GetPrice_Tb(r));
  // Besides the price, the auction answer also yields the bid increment.
  EXPECT_EQ(r.auction_increment, QStringLiteral("50"));
  r.PageText = ItemPage("snapshot.html");
  // Set by hand because the snapshot carries no id. The recommendation request sends it as the
  // itemid parameter.
  w.ItemId = QStringLiteral("740003");
  ASSERT_TRUE(GetCategoryId_Tb(r));
  EXPECT_EQ(server_.Requests(QStringLiteral("/recommend"))[0].Target,
            QByteArray("http://tui.tbfix.com/recommend?appid=147&itemid=740003"));
  // The worker's states must be exactly these four numbers, in this order, for the two service
  // fetches.
  EXPECT_EQ(one.States(), (std::vector<int>{76, 77, 150, 151}));
  // The page's own category asks nothing.
  r.PageText = ItemPage("classic.html");
  ASSERT_TRUE(GetCategoryId_Tb(r));
  // Still one hit: the classic page's own category did not send a second recommendation request.
  EXPECT_EQ(server_.Hits(QStringLiteral("tui.tbfix.com"), QStringLiteral("/recommend")), 1);
  // An answer without a category succeeds with none.
  Serve("tui.tbfix.com", "/recommend", "recommend_empty.json");
  r.PageText = ItemPage("snapshot.html");
  ASSERT_TRUE(GetCategoryId_Tb(r));
  // The classic page had just set the category, so an empty result here shows the member
  // overwrites it rather than keeping the old one.
  EXPECT_TRUE(w.CategoryId.isEmpty());
}

// The sale price that the five members leave, in their order, for each price choice.
TEST_F(TaobaoItemTest, SalePriceForEveryPriceChoice) {
  // The price choice and the extra-column flag go into the record's options. The base price is
  // expected in the work text and the sale price in the second work text.
  struct Case {
    const char* fixture;
    int udPrice;
    bool extraColumn;
    const char* price;
    const char* sale;
  } cases[] = {
      {"classic.html", 0, false, "99.00", ""},
      // the limited-time discount is found: 99.00 x 850 / 1000; the later members keep it
      {"classic.html", 1, false, "99.00", "84.15"},
      {"classic.html", 2, false, "99.00", "84.15"},
      {"classic.html", 3, false, "99.00", ""},
      {"classic.html", 4, false, "99.00", "75.00"},
      {"classic.html", 5, false, "99.00", "88.00"},
      {"classic.html", 6, false, "99.00", ""},
      {"classic.html", 7, false, "", ""},
      {"mall.html", 1, false, "128.00", ""},
      {"mall.html", 6, false, "128.00", "20"},
      // the extra price column asks for a sale price whatever the choice
      {"mall.html", 0, true, "128.00", "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " UDPrice " + std::to_string(c.udPrice));
    OneWorker one(kItemTask);
    ItemRecord holder(*one.worker);
    TDetailVar& r = holder.record;
    // Options are set on the record itself; nothing is published.
    holder.options->USERDEFINE.UDPrice = c.udPrice;
    holder.options->AddDEFINE.BabyPrice_Add = c.extraColumn ? 1 : 0;
    r.PageText = ItemPage(c.fixture);
    ASSERT_TRUE(GetPrice_Tb(r));
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.price));
    // The five members run in a fixed order and each must succeed. Only the second work text left
    // after the last one is compared, so a later member may keep or replace an earlier member's
    // sale price. The mall page's 20 under choice 6 is the number in its subtitle.
    for (auto member : {GetLimitPromPrice_Tb, GetSkuMapPrice_Tb, GetVipPrice_Tb, GetShopVipPrice_Tb,
                        GetSubtitlePrice_Tb})
      EXPECT_TRUE(member(r)) << one.worker->ErrorText.toStdString();
    EXPECT_EQ(r.WorkText2, QString::fromUtf8(c.sale));
  }
}

// The discount times a price read from the page: a product or a rate past the money range is no
// sale price, never a wrapped one.
TEST_F(TaobaoItemTest, LimitedDiscountPastTheMoneyRangeGivesNoSalePrice) {
  // Worked example for the first row: 922337203685477 × 999 / 1000 = 921414866481791.523, rounded
  // to cents 921414866481791.52. With 1001 the product passes the range and no sale price is
  // given. The negative price with 1001 gets none either.
  struct Case {
    const char* price;
    const char* discount;
    const char* sale;
  } cases[] = {
      {"922337203685477", "999", "921414866481791.52"},  // rounded to cents, within the range
      {"922337203685477", "1001", ""},
      {"922337203685477", "99999999999999999999", ""},  // the rate itself is past 64 bits
      {"-922337203685477", "1001", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " x " + c.discount);
    OneWorker one(kItemTask);
    ItemRecord holder(*one.worker);
    TDetailVar& r = holder.record;
    holder.options->USERDEFINE.UDPrice = 2;
    // The page holds only the discount block. The work text stands in the place where the price
    // member leaves the base price, and choice 2 is one that asks for the limited discount.
    r.PageText = QStringLiteral("valLimitPromInfo: {\"discount\":\"") + QString::fromUtf8(c.discount) +
                 QStringLiteral("\"}");
    r.WorkText = QString::fromUtf8(c.price);
    // Preset so an empty expectation shows the member clears an earlier sale price rather than
    // leaving it.
    r.WorkText2 = QStringLiteral("stale");
    ASSERT_TRUE(GetLimitPromPrice_Tb(r));
    EXPECT_EQ(r.WorkText2, QString::fromUtf8(c.sale));
  }
}

// Lowest price of a map of values. An empty map gives a null string and a non-numeric value is
// skipped. Compared as text, "12.5" would be lowest; the result 9.9 shows a numeric comparison and
// a reformatted number.
TEST(TaobaoItemText, LowestMapPriceAndPriceRanges) {
  THashMap map(false);
  EXPECT_EQ(LowestMapPrice(map), QString());
  map.Add(QStringLiteral("a"), QStringLiteral("x"));
  map.Add(QStringLiteral("b"), QStringLiteral("12.5"));
  map.Add(QStringLiteral("c"), QStringLiteral("9.90"));
  map.Add(QStringLiteral("d"), QStringLiteral("30"));
  EXPECT_EQ(LowestMapPrice(map), QStringLiteral("9.9"));
  // A price text gives its lower bound of a range, drops a currency sign and a thousands comma,
  // and empty stays empty.
  struct Case {
    const char* text;
    const char* price;
  } cases[] = {{"128.00 - 256.00", "128.00"}, {"128-256", "128"}, {"¥ 15.80", "15.80"},
               {"1,580", "1580"}, {"", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(PriceOfText_Tb(QString::fromUtf8(c.text)), QString::fromUtf8(c.price)) << c.text;
}

// Each case sets the download mode and expects exactly the pictures listed. The list starts empty,
// so the result is only what the member added.
TEST_F(TaobaoItemTest, PicturesOfEachThumbnailForm) {
  struct Case {
    const char* fixture;
    int mode;
    std::vector<const char*> main;
  } cases[] = {
      // lazy-loaded thumbnails follow the booth picture
      {"classic.html", 0,
       {"http://img.imgcdnfix.com/bao/main_1.jpg_400x400.jpg",
        "http://img.imgcdnfix.com/bao/thumb_2.jpg_60x60.jpg",
        "http://img.imgcdnfix.com/bao/thumb_3.jpg_60x60.jpg"}},
      // the second picture only
      {"classic.html", 4, {"http://img.imgcdnfix.com/bao/thumb_2.jpg_60x60.jpg"}},
      {"mall.html", 0,
       {"//img.tbcdnfix.com/bag_1.jpg_60x60q90.jpg", "//img.tbcdnfix.com/bag_2.jpg_60x60q90.jpg"}},
      // one picture: the selected thumbnail
      {"mall.html", 3, {"//img.tbcdnfix.com/bag_2.jpg_60x60q90.jpg"}},
      // plain thumbnails, and the booth picture when the list has none
      {"plain.html", 0, {"http://i/t1.jpg", "http://i/t2.jpg"}},
      {"booth.html", 0, {"http://i/booth.jpg"}},
      // background forms
      {"auction.html", 0, {"http://img.grpcdnfix.com/watch_1.jpg", "http://img.grpcdnfix.com/watch_2.jpg"}},
  };
  // These two names are inline snippets, not files, and they are looked up before any fixture is
  // read.
  const std::map<std::string, QString> snippets = {
      {"plain.html", QStringLiteral(R"(<ul id="J_ThumbNav"><li><img src="http://i/t1.jpg"></li>)"
                                    R"(<li><img src="http://i/t2.jpg"></li></ul>)")},
      {"booth.html", QStringLiteral(R"(<img id="J_ImgBooth" alt="" src="http://i/booth.jpg">)"
                                    R"(<ul id="J_UlThumb"><li>none</li></ul>)")},
  };
  OneWorker one(kItemTask);
  for (const Case& c : cases) {
    // The options go straight to the member, not through the published settings.
    SettingsState options;
    options.UPDATAINFO.DownLoadImageMode = c.mode;
    QStringList list;
    const auto snippet = snippets.find(c.fixture);
    GetMainImages_Tb(*one.worker, options, list,
                     snippet != snippets.end() ? snippet->second : ItemPage(c.fixture));
    QStringList expected;
    for (const char* url : c.main) expected << QString::fromLatin1(url);
    EXPECT_EQ(list, expected) << c.fixture << " mode " << c.mode;
  }
  // A J_thumpic page whose list cannot be read leaves the list as it was.
  QStringList kept{QStringLiteral("before")};
  SettingsState options;
  GetMainImages_Tb(*one.worker, options, kept, QStringLiteral(R"(<div id="J_thumpic"></div>)"));
  EXPECT_EQ(kept, QStringList{QStringLiteral("before")});
}

// Each colour picture gives an entry of address, a digit, 0, and the property pair, ended by "|;".
// The digit is 2 for kind 0 and 1 for kinds 1 and 3.
TEST_F(TaobaoItemTest, ColourPicturesAndTheirEntries) {
  const QString red = QStringLiteral("http://img.imgcdnfix.com/bao/red.jpg_30x30.jpg");
  const QString black = QStringLiteral("http://img.imgcdnfix.com/bao/black.jpg_30x30.jpg");
  for (int kind : {0, 1, 3}) {
    QStringList list;
    QString entries;
    SaleImages_Tb(list, ItemPage("classic.html"), entries, kind);
    EXPECT_EQ(list, (QStringList{red, black}));
    const QString digit = kind == 0 ? QStringLiteral("2") : QStringLiteral("1");
    EXPECT_EQ(entries, red + u':' + digit + QStringLiteral(":0:1627207:28320|;") + black + u':' +
                           digit + QStringLiteral(":0:1627207:28341|;"))
        << kind;
  }
  // The cleafix form under a colour heading reads the pair from data-pv.
  const QString cleafix = QStringLiteral(
      R"(<dl><dt>颜色</dt><dd><ul class="tb-cleafix"><li data-pv="1627207:7"><img src="http://i/c.jpg"></li></ul>)");
  QStringList list;
  QString entries;
  SaleImages_Tb(list, cleafix, entries, 0);
  EXPECT_EQ(list, QStringList{QStringLiteral("http://i/c.jpg")});
  EXPECT_EQ(entries, QStringLiteral("http://i/c.jpg:2:0:1627207:7|;"));
  // The list and entries still hold the cleafix result here. The empty outcome shows the member
  // clears both before reading a page without colour pictures.
  SaleImages_Tb(list, ItemPage("snapshot.html"), entries, 0);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_TRUE(entries.isEmpty());
}

// Downloads the classic page through the proxy, reads its id, then fetches the description and the
// custom-area answer. The custom-area address ends up in the record's description address.
TEST_F(TaobaoItemTest, DescriptionWithCustomAreas) {
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  ItemRecord holder(w);
  TDetailVar& r = holder.record;
  w.CurrentUrl = QStringLiteral("http://item.tbfix.com/item.htm?id=520001");
  ASSERT_TRUE(DownloadDetailPage_Tb(r)) << w.ErrorText.toStdString();
  ASSERT_TRUE(GetItemId_Tb(r));
  ASSERT_TRUE(GetItemDesc_Tb(r)) << w.ErrorText.toStdString();
  EXPECT_EQ(r.DescUrl, QStringLiteral("http://hdc1.alicdnfix.com/asyn.htm?userId=77&pageId=88"));
  // The custom-area answer fills the top area into the third work text and the bottom area into
  // the fourth.
  EXPECT_EQ(r.WorkText3, QStringLiteral("<div>顶部公告</div>"));
  EXPECT_EQ(r.WorkText4, QStringLiteral("<div>售后说明</div>"));
  EXPECT_TRUE(r.WorkText2.isEmpty());
  // After unwrapping, the join puts the top area, the description and the bottom area together in
  // the work text and clears both area texts.
  UnwrapDesc_Tb(r);
  AddCustomAreas_Tb(r);
  EXPECT_EQ(r.WorkText, QStringLiteral("<div>顶部公告</div><p>纯棉舒适</p>"
                                       "<img src=\"http://img.imgcdnfix.com/desc_1.jpg\"><div>售后说明</div>"));
  EXPECT_TRUE(r.WorkText3.isEmpty() && r.WorkText4.isEmpty());
  // Only these two states are recorded for the page and description fetches.
  EXPECT_EQ(one.States(), (std::vector<int>{80, 81}));
  // The Referer is set for the page and gone afterwards.
  EXPECT_EQ(server_.LastRequest(QStringLiteral("/item.htm")).Header("Referer"),
            QByteArray("http://item.tbfix.com/item.htm?id=520001"));
  EXPECT_EQ(server_.LastRequest(QStringLiteral("/item.htm")).Header("Cookie"),
            QByteArray("z=8;_ju_mfaym_=8;wcwqvq1=4"));
  EXPECT_FALSE(server_.LastRequest(QStringLiteral("/i7/520/001/desc.js")).HasHeader("Referer"));
}

// Description address forms: a protocol-relative address gets "http:", escaped slashes are
// unescaped, the apiItemDesc key works with or without quotes, descPath is read too, and a page
// with none gives an empty string.
TEST_F(TaobaoItemTest, DescriptionAddressesAndInlineForms) {
  struct Case {
    const char* page;
    const char* url;
  } cases[] = {
      {R"(x "//desc.alicdnfix.com/i1/d.htm?a=1",y)", "http://desc.alicdnfix.com/i1/d.htm?a=1"},
      {R"(x 'http://dsc12.tbcdnfix.com/x.js' y)", "http://dsc12.tbcdnfix.com/x.js"},
      {R"({"apiItemDesc":"\/\/desc.elsewhere\/d"})", "http://desc.elsewhere/d"},
      {R"(apiItemDesc:"http://a/b")", "http://a/b"},
      {R"("descPath":"//p/q")", "http://p/q"},
      {"nothing", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DescUrl_Tb(QString::fromUtf8(c.page)), QString::fromUtf8(c.url)) << c.page;

  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  {
    ItemRecord holder(w);
    // With the custom module off, the mall page's inline description block becomes the work text.
    holder.options->DescOption.DescDefineModule = false;
    holder.record.PageText = ItemPage("mall.html");
    ASSERT_TRUE(GetItemDesc_Tb(holder.record));
    EXPECT_EQ(holder.record.WorkText,
              QStringLiteral("真皮双肩包 <img src=\"http://img.tbcdnfix.com/bag_desc.jpg\">"));
  }
  {
    // Neither an address nor the inline block.
    ItemRecord holder(w);
    // Still a success, with a loading placeholder as the description.
    holder.record.PageText = ItemPage("snapshot.html");
    ASSERT_TRUE(GetItemDesc_Tb(holder.record));
    EXPECT_EQ(holder.record.WorkText, QStringLiteral("读取中..."));
  }
  {
    // The description address the user's verification delivered for this item wins.
    {
      // The run's verified address is shared with the worker, so it is written under the run's
      // lock. Its key matches the item id set below.
      std::lock_guard<std::mutex> guard(one.run->WorkerLock);
      one.run->VerifiedDesc = QStringLiteral("http://dsc2.tbcdnfix.com/i7/520/001/desc.js");
      one.run->VerifiedDescKey = QStringLiteral("630002");
    }
    ItemRecord holder(w);
    holder.options->DescOption.DescDefineModule = false;
    w.ItemId = QStringLiteral("630002");
    holder.record.PageText = ItemPage("mall.html");
    ASSERT_TRUE(GetItemDesc_Tb(holder.record));
    // The work text starts like the description file itself, not like the mall page's inline
    // block, so the verified address was used.
    EXPECT_TRUE(holder.record.WorkText.startsWith(QStringLiteral("var desc='")));
  }
}

// The forwarding page is followed once to its target. The target's address keeps only the id and
// uses http even when the start was https.
TEST_F(TaobaoItemTest, ForwardingPageIsFollowedOnce) {
  server_.On(QStringLiteral("item.tbfix.com"), QStringLiteral("/fwd.htm"),
             FixtureServer::Reply::Text(ItemFixture(QStringLiteral("forward.html"))));
  server_.On(QStringLiteral("ny.tbfix.com"), QStringLiteral("/item.htm"),
             FixtureServer::Reply::Text(ItemFixture(QStringLiteral("mall.html"))));
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  {
    ItemRecord holder(w);
    w.CurrentUrl = QStringLiteral("https://item.tbfix.com/fwd.htm?spm=1&id=630002");
    ASSERT_TRUE(DownloadDetailPage_Tb(holder.record)) << w.ErrorText.toStdString();
    EXPECT_EQ(w.CurrentUrl, QStringLiteral("http://ny.tbfix.com/item.htm?id=630002"));
    EXPECT_TRUE(holder.record.PageText.contains(QStringLiteral("630002")));
  }
  {
    // A page that forwards again ends the attempt.
    server_.On(QStringLiteral("ny.tbfix.com"), QStringLiteral("/item.htm"),
               FixtureServer::Reply::Text(ItemFixture(QStringLiteral("forward.html"))));
    ItemRecord holder(w);
    w.CurrentUrl = QStringLiteral("http://item.tbfix.com/fwd.htm?id=630002");
    EXPECT_FALSE(DownloadDetailPage_Tb(holder.record));
    EXPECT_EQ(w.ErrorText, QStringLiteral("下载失败！"));
    // Two hits in all, one per block. The second forwarding page was fetched but its own forward
    // was not followed.
    EXPECT_EQ(server_.Hits(QStringLiteral("ny.tbfix.com"), QStringLiteral("/item.htm")), 2);
  }
}

// A Tmall-host item request gets "tbpm=3" appended to its query.
TEST_F(TaobaoItemTest, TmallItemsAreReadWithTheirParameter) {
  server_.On(QStringLiteral("detail.tmfix.com"), QStringLiteral("/item.htm"),
             FixtureServer::Reply::Text(ItemFixture(QStringLiteral("mall.html"))));
  OneWorker one(kItemTask);
  ItemRecord holder(*one.worker);
  one.worker->CurrentUrl = QStringLiteral("http://detail.tmfix.com/item.htm?id=630002");
  ASSERT_TRUE(DownloadDetailPage_Tb(holder.record)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(server_.LastRequest(QStringLiteral("/item.htm")).Target,
            QByteArray("http://detail.tmfix.com/item.htm?id=630002&tbpm=3"));
}

// Each failure text of the item members for its case.
TEST_F(TaobaoItemTest, FailureTexts) {
  // The item word is part of several expected failure texts.
  const QString item = ItemWord();
  // Routes for each download failure: a 500 answer, an empty body, a redirect off the site's
  // domains, and a page without an item.
  server_.On(QStringLiteral("item.tbfix.com"), QStringLiteral("/broken.htm"), Status(500));
  server_.On(QStringLiteral("item.tbfix.com"), QStringLiteral("/empty.htm"), FixtureServer::Reply::Text(""));
  server_.On(QStringLiteral("item.tbfix.com"), QStringLiteral("/away.htm"),
             FixtureServer::Reply::Redirect(QStringLiteral("http://www.elsewhere.com/x")));
  server_.On(QStringLiteral("www.elsewhere.com"), QStringLiteral("/x"), FixtureServer::Reply::Text("x"));
  server_.On(QStringLiteral("item.tbfix.com"), QStringLiteral("/gone.htm"),
             FixtureServer::Reply::Text("<html>没有了</html>"));
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  struct Case {
    const char* name;
    std::function<bool(TDetailVar&)> run;
    std::function<void()> check;
  };
  // Builders for the cases. The checks capture the worker by reference and the text by value, so
  // each closure holds its own expected text.
  auto starts = [&](const QString& prefix) {
    return [&w, prefix] { EXPECT_TRUE(w.ErrorText.startsWith(prefix)) << w.ErrorText.toStdString(); };
  };
  auto is = [&](const QString& text) { return [&w, text] { EXPECT_EQ(w.ErrorText, text); }; };
  // Sets the worker's current address on the item host and downloads that page.
  auto page = [&](const char* path) {
    return [&w, path](TDetailVar& r) {
      w.CurrentUrl = QStringLiteral("http://item.tbfix.com") + QString::fromLatin1(path);
      return DownloadDetailPage_Tb(r);
    };
  };
  // Puts the given text on the record as its page and calls the member.
  auto withPage = [](const QString& text, bool (*member)(TDetailVar&)) {
    return [text, member](TDetailVar& r) {
      r.PageText = text;
      return member(r);
    };
  };
  Case cases[] = {
      {"fetch failed", page("/broken.htm"), starts(QStringLiteral("下载失败！原因："))},
      {"redirected off the domains", page("/away.htm"),
       [&] {
         EXPECT_EQ(w.ErrorText,
                   QStringLiteral("下载失败！原因：访问网页时自动跳转到非淘宝(天猫)的网址（http://www.elsewhere.com/x）"));
         EXPECT_EQ(w.LastRedirect, QStringLiteral("http://item.tbfix.com/away.htm"));
       }},
      {"empty page", page("/empty.htm"),
       is(QStringLiteral("下载失败！原因：访问的网页内容为空，无法提取") + item + QStringLiteral("信息！"))},
      {"no item id", withPage(QStringLiteral("<html>没有了</html>"), GetItemId_Tb),
       is(QStringLiteral("很抱歉，当前下载的宝贝不存在，可能下载速度太快无法打开、已下架或者被转移！"))},
      {"recommendation failed",
       [&](TDetailVar& r) {
         server_.On(QStringLiteral("tui.tbfix.com"), QStringLiteral("/recommend"), Status(500));
         return withPage(QStringLiteral("none"), GetCategoryId_Tb)(r);
       },
       starts(QStringLiteral("下载宝贝类目失败！原因："))},
      {"recommendation null",
       [&](TDetailVar& r) {
         server_.On(QStringLiteral("tui.tbfix.com"), QStringLiteral("/recommend"),
                    FixtureServer::Reply::Text(ItemFixture(QStringLiteral("recommend_null.txt"))));
         return withPage(QStringLiteral("none"), GetCategoryId_Tb)(r);
       },
       is(QStringLiteral("下载过程自动跳转到淘宝登陆页面，请开启“登陆模式”，登陆成功请点击“继续下载宝贝”..."))},
      {"auction price failed",
       [&](TDetailVar& r) {
         server_.On(QStringLiteral("auction1.tbfix.com"), QStringLiteral("/module/get_auction_basic.htm"),
                    Status(404));
         return withPage(ItemPage("auction.html"), GetPrice_Tb)(r);
       },
       starts(QStringLiteral("下载拍卖价格失败！原因："))},
      {"shop VIP price empty",
       [&](TDetailVar& r) {
         server_.On(QStringLiteral("vip.tbfix.com"), QStringLiteral("/shop/vip.htm"), FixtureServer::Reply::Text(""));
         return withPage(ItemPage("classic.html"), GetShopVipPrice_Tb)(r);
       },
       is(QStringLiteral("下载店铺Vip价格失败！原因："))},
      {"description failed",
       [&](TDetailVar& r) {
         server_.On(QStringLiteral("dsc2.tbcdnfix.com"), QStringLiteral("/i7/520/001/desc.js"), Status(500));
         return withPage(ItemPage("classic.html"), GetItemDesc_Tb)(r);
       },
       [&] {
         EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("下载") + item + QStringLiteral("描述失败: ")));
         EXPECT_TRUE(w.ErrorText.endsWith(
             QStringLiteral("\r\n 失败链接：http://dsc2.tbcdnfix.com/i7/520/001/desc.js?var=desc")))
             << w.ErrorText.toStdString();
       }},
      {"custom areas empty",
       [&](TDetailVar& r) {
         // The previous case left the description answer failing, so the description file is
         // served again before the custom-area answer is emptied.
         server_.On(QStringLiteral("dsc2.tbcdnfix.com"), QStringLiteral("/i7/520/001/desc.js"),
                    FixtureServer::Reply::Text(ItemFixture(QStringLiteral("desc.js"))));
         server_.On(QStringLiteral("hdc1.alicdnfix.com"), QStringLiteral("/asyn.htm"), FixtureServer::Reply::Text(""));
         const bool ok = withPage(ItemPage("classic.html"), GetItemDesc_Tb)(r);
         // After this failure the work texts and the description address are all left empty.
         EXPECT_TRUE(r.WorkText.isEmpty() && r.WorkText2.isEmpty() && r.DescUrl.isEmpty());
         return ok;
       },
       is(QStringLiteral("下载") + item + QStringLiteral("描述自定义内容区失败: \r\n 失败链接：") +
          QStringLiteral("http://hdc1.alicdnfix.com/asyn.htm?userId=77&pageId=88"))},
  };
  // Every case must return false, and its check then reads the worker's error text.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRecord holder(w);
    // Price choice 5 is set on every record so the shop VIP member actually asks its host.
    holder.options->USERDEFINE.UDPrice = 5;  // the shop VIP price is asked for
    // Cleared so each check sees only the text its own case wrote.
    w.ErrorText.clear();
    EXPECT_FALSE(c.run(holder.record));
    c.check();
  }
}

}  // namespace
}  // namespace velmora
