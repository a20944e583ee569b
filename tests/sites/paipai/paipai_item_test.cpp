// Paipai item members against an item page and an item-interface reply on the fixture hosts:
// what each member fills, the sale prices by price choice, the description by its option, and
// each failure text for its case.
#include "tests/sites/paipai/paipai_fixture.h"

#include "sites/item_dispatch.h"
#include "sites/paipai/paipai_item.h"
#include "sites/site_members.h"
#include "foundation/text/format.h"
#include "foundation/text/json.h"

namespace velmora {
namespace {

// The host and path here match the item page registered in SetUp, and the last path segment is the
// id that GetItemId must return.
const QString kItemUrl = QStringLiteral("http://auction1.ppfix.com/A1B2C3D4");
// Every interface request goes to this path on the api host; tests count hits on it and read the
// request target from it.
const QString kApiPath = QStringLiteral("/item/getItem.xhtml");

class PaipaiItemTest : public PaipaiTest {
 protected:
  // Each test starts with price choice 0, the interface on and the props-file option on; single
  // cases change them on their own record's options.
  void SetUp() override {
    PaipaiTest::SetUp();
    // UDPrice 0 is the choice whose cases give the plain item price (128.00) with no sale price;
    // with IsTbInterface off, UpdateProps sends no request.
    EditSettings([](SettingsState& s) {
      s.USERDEFINE.UDPrice = 0;
      s.UPDATAINFO.IsTbInterface = true;
      s.UPDATAINFO.Isproperty = true;
      s.UPDATAINFO.IsPropsFile = true;
    });
    // The item page is served on the path of kItemUrl, so DownloadDetailPage on that address reads
    // item.html.
    Serve(QStringLiteral("auction1.ppfix.com"), QStringLiteral("/A1B2C3D4"), QStringLiteral("item.html"));
    Serve(QStringLiteral("api.ppfix.com"), kApiPath, QStringLiteral("item_api.txt"), "text/javascript; charset=utf-8");
  }
  // The interface reply with one member's value replaced.
  void ServeApiWith(const QByteArray& from, const QByteArray& to) {
    // QByteArray::replace swaps every occurrence of from, so a from that appears more than once
    // changes each element.
    QByteArray reply = PaipaiFixture(QStringLiteral("item_api.txt"));
    reply.replace(from, to);
    server_.On(QStringLiteral("api.ppfix.com"), kApiPath, FixtureServer::Reply::Text(reply, "text/javascript; charset=utf-8"));
  }
  // The fixture file is read again on each call; callers may edit the copy they get.
  static QString Page() { return PaipaiFixtureText(QStringLiteral("item.html")); }
};

TEST_F(PaipaiItemTest, MembersFillTheItemFromThePage) {
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  // The record is bound to the worker, so members write some results to the worker (ItemId,
  // SellerNick) and others to the record.
  ItemRecord holder(w);
  TDetailVar& r = holder.record;
  // DownloadDetailPage fetches the worker's CurrentUrl into the record, so the address must be set
  // first; on failure ErrorText holds the reason.
  w.CurrentUrl = kItemUrl;
  ASSERT_TRUE(DownloadDetailPage(r)) << w.ErrorText.toStdString();
  // The page names a second id: the item is the first one, not the two glued.
  ASSERT_TRUE(CallItemMember(&SiteMembers::GetItemId, r));
  EXPECT_EQ(w.ItemId, QStringLiteral("A1B2C3D4"));
  // Each row pairs a member with a getter, because results land in different places: worker
  // fields, the record's WorkText or SoldCount.
  const struct {
    SiteMembers::ItemStep SiteMembers::*member;
    const char* name;
    std::function<QString()> value;
    QString expected;
  } fields[] = {
      {&SiteMembers::GetSellerNick, "seller", [&] { return w.SellerNick; }, QStringLiteral("123456789")},
      {&SiteMembers::GetBabyTitle, "title", [&] { return w.RowItemName; }, QStringLiteral("羊毛围巾 加厚")},
      {&SiteMembers::GetCategoryId, "category", [&] { return w.CategoryId; }, QStringLiteral("20101")},
      {&SiteMembers::GetStuffStatus, "condition", [&] { return r.WorkText; }, QStringLiteral("全新")},
      {&SiteMembers::GetQuantity, "quantity", [&] { return r.WorkText; }, QStringLiteral("35")},
      {&SiteMembers::GetPrice, "price", [&] { return r.WorkText; }, QStringLiteral("128.00")},
      {&SiteMembers::GetLocation, "location", [&] { return r.WorkText; }, QStringLiteral("浙江 杭州")},
      {&SiteMembers::GetSoldCount, "sold", [&] { return QString::number(r.SoldCount); }, QStringLiteral("17")},
  };
  for (const auto& f : fields) {
    // WorkText is cleared before each member so a value left by the previous member cannot pass
    // for this one's result.
    r.WorkText.clear();
    ASSERT_TRUE(CallItemMember(f.member, r)) << f.name;
    EXPECT_EQ(f.value(), f.expected) << f.name;
  }
  // A location placeholder is no location; a page without a sold count sells 0.
  r.PageText = QStringLiteral("<li><span>所在地</span>----</li>");
  // Only the placeholder "----" follows the location label here, and the member still succeeds but
  // leaves WorkText empty.
  ASSERT_TRUE(CallItemMember(&SiteMembers::GetLocation, r));
  EXPECT_TRUE(r.WorkText.isEmpty());
  ASSERT_TRUE(CallItemMember(&SiteMembers::GetSoldCount, r));
  EXPECT_EQ(r.SoldCount, 0);
}

TEST_F(PaipaiItemTest, PicturesAndSalePictureEntries) {
  OneWorker one(kItemTask);
  // The settings are copied so the image mode changes only this call, not the published settings.
  SettingsState options = *Settings().Snapshot();
  options.UPDATAINFO.DownLoadImageMode = 0;
  QStringList list;
  GetMainImages(*one.worker, options, list, Page());
  EXPECT_EQ(list, (QStringList{QStringLiteral("http://img.ppfix.com/item/a1.jpg"),
                               QStringLiteral("http://img.ppfix.com/item/a2.jpg")}));
  QString entries;
  // GetSaleImages replaces the list with the sale pictures and writes entries as
  // name:value|address, joined by ';'.
  GetSaleImages(list, Page(), entries);
  EXPECT_EQ(entries, QStringLiteral("颜色:红色|http://img.ppfix.com/sku/red.jpg;颜色:灰色|http://img.ppfix.com/sku/grey.jpg"));
  EXPECT_EQ(list, (QStringList{QStringLiteral("http://img.ppfix.com/sku/red.jpg"),
                               QStringLiteral("http://img.ppfix.com/sku/grey.jpg")}));
  // On a page without a buy area both outputs are emptied, even though they held the previous
  // call's values.
  GetSaleImages(list, QStringLiteral("<html>no buy area</html>"), entries);
  EXPECT_TRUE(list.isEmpty() && entries.isEmpty());
}

// The price each choice gives: the item price, then what the sale-price members leave in
// WorkText2 in their order.
TEST_F(PaipaiItemTest, PriceByChoice) {
  // Without the limit icon, choice 3 gives no sale price while choice 4 gives 99.00, as the cases
  // below show.
  const QString withoutLimit = Page().remove(QStringLiteral("<i class=\"ico-limit\"></i>"));
  const struct {
    int choice;
    bool priceColumn;
    bool limited;
    const char* price;
    const char* salePrice;
  } cases[] = {
      {0, false, true, "128.00", ""},        {0, true, true, "128.00", "99.00"},
      {1, false, true, "158.00", ""},        {2, false, true, "128.00", "99.00"},
      {3, false, true, "128.00", "99.00"},   {3, false, false, "128.00", ""},
      {4, false, false, "128.00", "99.00"},  {5, false, true, "128.00", "120.00"},
      {6, false, true, "128.00", "115.00"},  {7, false, true, "128.00", "110.00"},
      {8, false, true, "128.00", "125.00"},  {9, false, true, "128.00", "122.00"},
      {10, false, true, "128.00", ""},       {12, false, true, "", ""},
  };
  // One worker serves all cases; a fresh ItemRecord per case gives each its own options copy.
  OneWorker one(kItemTask);
  for (const auto& c : cases) {
    ItemRecord holder(*one.worker);
    TDetailVar& r = holder.record;
    holder.options->USERDEFINE.UDPrice = c.choice;
    // With the price column on, choice 0 also yields the 99.00 sale price in WorkText2.
    holder.options->AddDEFINE.BabyPrice_Add = c.priceColumn ? 1 : 0;
    r.PageText = c.limited ? Page() : withoutLimit;
    ASSERT_TRUE(CallItemMember(&SiteMembers::GetPrice, r));
    // The sale-price members run after GetPrice and write WorkText2; choice 12 leaves both values
    // empty.
    CallSalePriceMembers(r);
    EXPECT_EQ(r.WorkText, QString::fromLatin1(c.price)) << c.choice;
    EXPECT_EQ(r.WorkText2, QString::fromLatin1(c.salePrice)) << c.choice << " column " << c.priceColumn;
  }
  // Without a market price the market choice falls back to the item price.
  ItemRecord holder(*one.worker);
  holder.options->USERDEFINE.UDPrice = 1;
  // The page holds only the item price, so market choice 1 returns 66.00 instead of failing.
  holder.record.PageText = QStringLiteral("commodityPrice:\"66.00\"");
  ASSERT_TRUE(CallItemMember(&SiteMembers::GetPrice, holder.record));
  EXPECT_EQ(holder.record.WorkText, QStringLiteral("66.00"));
}

TEST_F(PaipaiItemTest, DescriptionByShopModuleOption) {
  OneWorker one(kItemTask);
  for (const bool modules : {false, true}) {
    ItemRecord holder(*one.worker);
    // Off, the description is the custom block; on, it is the shop modules up to the "商品其他信息"
    // module marker.
    holder.options->DescOption.DescDefineModule = modules;
    holder.record.PageText = Page();
    ASSERT_TRUE(CallItemMember(&SiteMembers::GetItemDesc, holder.record));
    EXPECT_EQ(holder.record.WorkText,
              modules ? QStringLiteral("<div class=\"mod\"><p>店铺描述</p><img src=\"http://img.ppfix.com/desc/d1.jpg\">"
                                       "</div><div modTitle=\"商品其他信息\">")
                      : QStringLiteral("<p>自定义描述</p>"))
        << modules;
  }
  // The module option on a page without modules: the custom code.
  ItemRecord holder(*one.worker);
  holder.options->DescOption.DescDefineModule = true;
  // The page has only the custom-code markers, so the module option yields the text between them.
  holder.record.PageText = QStringLiteral("<!-- begin:自定义代码 -->甲<!-- end:自定义代码 -->");
  ASSERT_TRUE(CallItemMember(&SiteMembers::GetItemDesc, holder.record));
  EXPECT_EQ(holder.record.WorkText, QStringLiteral("甲"));
}

TEST_F(PaipaiItemTest, InterfaceFillsPropertiesStockAndTerms) {
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  ItemRecord holder(w);
  TDetailVar& r = holder.record;
  // The request target takes the item code from the worker's ItemId, and it is the full address
  // because workers send through the fixture proxy.
  w.ItemId = QStringLiteral("A1B2C3D4");
  ASSERT_TRUE(UpdateProps(r)) << w.ErrorText.toStdString();
  EXPECT_EQ(server_.Requests(kApiPath)[0].Target,
            QByteArray("http://api.ppfix.com/item/getItem.xhtml?itemCode=A1B2C3D4"));
  // The two property strings from the reply are joined with no separator.
  EXPECT_EQ(r.cateProps, QStringLiteral("version=1,cid=1:2version=1,cid=3:4"));
  EXPECT_EQ(w.CategoryId, QStringLiteral("20101"));
  EXPECT_EQ(r.seller_cids, QStringLiteral("77"));
  // Only elements naming a SKU and its properties, member by member in the stock file's order.
  EXPECT_EQ(r.StockProp,
            QStringLiteral(R"([{"saleAttr":"1:2","stockId":"K1","price":"12800","num":"5","desc":"红色款",)"
                           R"("attr":"颜色:红色","specAttr":"0","skuId":"s1"},{"saleAttr":"1:3","stockId":"K2",)"
                           R"("price":"11800","num":"0","desc":"灰色款","attr":"颜色:灰色","specAttr":"0","skuId":"s2"}])"));
  EXPECT_EQ(DateTimeText(r.ListTime), QStringLiteral("2026-11-02 10:20:30"));
  EXPECT_EQ(r.postage_id, QStringLiteral("12"));
  EXPECT_EQ(r.post_fee, QStringLiteral("10"));
  EXPECT_EQ(r.express_fee, QStringLiteral("15.5"));
  EXPECT_EQ(r.ems_fee, QStringLiteral("25"));
  EXPECT_EQ(r.valid_thru, QStringLiteral("14"));
  EXPECT_TRUE(r.InvoiceFlag && r.SevenDayFlag && r.CompensationFlag);
  EXPECT_FALSE(r.WarrantyFlag || r.ShowcaseFlag);
  // A successful update leaves the worker states 16 then 17.
  EXPECT_EQ(one.States(), (std::vector<int>{16, 17}));

  // The other property version, a category already read, the stock options.
  ItemRecord again(w);
  // Property version 1 writes name:value pairs, '|' between sale properties and '^' before the
  // others.
  again.options->PROPSOPT.AttrVersion = 1;
  // These options drop the element with num 0 (K2) and leave stockId empty in the element that
  // remains.
  again.options->SaleOption.DeleteSaleNumZero = true;
  again.options->SaleOption.SaleOuterID = 1;
  // A category set before the call is kept, not overwritten by the reply's 20101.
  w.CategoryId = QStringLiteral("555");
  ASSERT_TRUE(UpdateProps(again.record)) << w.ErrorText.toStdString();
  EXPECT_EQ(again.record.cateProps, QStringLiteral("颜色:红色|尺码:L^产地:杭州"));
  EXPECT_EQ(w.CategoryId, QStringLiteral("555"));
  EXPECT_EQ(again.record.StockProp,
            QStringLiteral(R"([{"saleAttr":"1:2","stockId":"","price":"12800","num":"5","desc":"红色款",)"
                           R"("attr":"颜色:红色","specAttr":"0","skuId":"s1"}])"));
}

TEST_F(PaipaiItemTest, InterfaceOffOrRefusing) {
  {
    // Off: no request, nothing filled.
    EditSettings([](SettingsState& s) { s.UPDATAINFO.IsTbInterface = false; });
    OneWorker one(kItemTask);
    ItemRecord holder(*one.worker);
    ASSERT_TRUE(UpdateProps(holder.record));
    EXPECT_EQ(server_.Hits(QStringLiteral("api.ppfix.com"), kApiPath), 0);
    EditSettings([](SettingsState& s) { s.UPDATAINFO.IsTbInterface = true; });
  }
  // A refusing reply still lets UpdateProps return true; the code and message are kept on the
  // worker and nothing is filled.
  ServeApiWith(R"("errorCode":0,"errorMessage":"")", R"("errorCode":5,"errorMessage":"商品已删除")");
  for (const bool propsFile : {true, false}) {
    OneWorker one(kItemTask);
    ItemRecord holder(*one.worker);
    holder.options->UPDATAINFO.IsPropsFile = propsFile;
    ASSERT_TRUE(UpdateProps(holder.record));
    EXPECT_EQ(one.worker->ApiErrorCode, 5);
    EXPECT_EQ(one.worker->ApiMessage, QStringLiteral("商品已删除"));
    EXPECT_TRUE(holder.record.cateProps.isEmpty() && holder.record.StockProp.isEmpty());
    // The second state depends on the props-file option: 19 with it, 31 without.
    EXPECT_EQ(one.States(), (std::vector<int>{16, propsFile ? 19 : 31}));
  }
  // A reply without elements that name a SKU and its properties leaves no stock.
  ServeApiWith(R"("skuId":"s1")", R"("skuId":"")");
  {
    OneWorker one(kItemTask);
    ItemRecord holder(*one.worker);
    holder.options->SaleOption.DeleteSaleNumZero = true;
    ASSERT_TRUE(UpdateProps(holder.record));
    EXPECT_TRUE(holder.record.StockProp.isEmpty());
  }
}

// Each failure text of the item members for its case.
TEST_F(PaipaiItemTest, FailureTexts) {
  // This route replies with status 500 and the body "broken", so the download fails.
  server_.On(QStringLiteral("auction1.ppfix.com"), QStringLiteral("/broken"), Broken());
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  {
    ItemRecord holder(w);
    w.CurrentUrl = QStringLiteral("http://auction1.ppfix.com/broken");
    EXPECT_FALSE(DownloadDetailPage(holder.record));
    // The reason from the failed download follows this prefix.
    EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("下载失败！原因："))) << w.ErrorText.toStdString();
  }
  {
    ItemRecord holder(w);
    holder.record.PageText = QStringLiteral("<html>没有了</html>");
    // A page with no item id fails GetItemId with the not-found text.
    EXPECT_FALSE(CallItemMember(&SiteMembers::GetItemId, holder.record));
    EXPECT_EQ(w.ErrorText, QStringLiteral(
        "很抱歉，当前下载的商品不存在，可能下载速度太快无法打开、已下架或者被转移！"));
  }
  const struct {
    const char* why;
    std::function<void()> serve;
    QString text;
    // When exact is false only the prefix is checked, because the read-failure reason that follows
    // it is not fixed here.
    bool exact;
  } interfaceCases[] = {
      {"the reply cannot be read",
       [&] { server_.On(QStringLiteral("api.ppfix.com"), kApiPath, Broken()); },
       QStringLiteral("更新商品属性失败: 调用接口返回结果失败，"), false},
      {"an empty reply",
       [&] { server_.On(QStringLiteral("api.ppfix.com"), kApiPath, FixtureServer::Reply::Text("")); },
       QStringLiteral("更新商品属性失败: 调用接口返回结果失败"), true},
      {"a freight template that is no number",
       [&] { ServeApiWith(R"("sellerPayFreight":"12")", R"("sellerPayFreight":"abc")"); },
       QStringLiteral("更新商品属性失败: 'abc' is not a valid integer value"), true},
  };
  // Each case registers its own interface reply before the call; the item id is set again since a
  // failed call may not keep it.
  for (const auto& c : interfaceCases) {
    c.serve();
    ItemRecord holder(w);
    w.ItemId = QStringLiteral("A1B2C3D4");
    EXPECT_FALSE(UpdateProps(holder.record)) << c.why;
    if (c.exact)
      EXPECT_EQ(w.ErrorText, c.text) << c.why;
    else
      EXPECT_TRUE(w.ErrorText.startsWith(c.text)) << c.why << ": " << w.ErrorText.toStdString();
    // No failure case leaves properties on the record.
    EXPECT_TRUE(holder.record.cateProps.isEmpty()) << c.why;
  }
}

}  // namespace
}  // namespace velmora
