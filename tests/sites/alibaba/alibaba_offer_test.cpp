// 1688 offer members against offer pages in each price form: the fields, the prices by the price
// choices, the SKU edits, the SKU array completed from the page's properties, the SKU pictures,
// and the description in its three addresses with each failure.
#include "tests/sites/alibaba/alibaba_fixture.h"

#include "runtime/worker/worker_messages.h"
#include "sites/alibaba/alibaba_offer.h"
#include "foundation/text/json.h"

namespace velmora {
namespace {

const QByteArray kHtml = "text/html; charset=utf-8";
const QString kDescHost = QStringLiteral("desc.alifix.com");
// The feature map the category step leaves for offer_tiers.html: colour and size.
const QString kSkuData =
    QStringLiteral(R"~({"3":["颜色","红色","蓝色","白色"],"4":["尺码","S","M"]})~");

QString OfferPage(const QString& name) {
  return QString::fromUtf8(AliFixture(QStringLiteral("offers/") + name));
}

class AliOfferTest : public AmazonTest {
 protected:
  void SetUp() override {
    AmazonTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseAliFixtureHosts(server_));
  }
  void ServeDesc(const QString& path, const QString& fixture) {
    server_.On(kDescHost, path,
               FixtureServer::Reply::Text(AliFixture(QStringLiteral("offers/") + fixture), kHtml));
  }
  FixtureServer server_;
};

TEST_F(AliOfferTest, FieldsOfEachOfferPage) {
  struct Case {
    const char* page;
    const char* itemId;
    const char* categoryId;
    const char* seller;
    const char* title;
    int soldCount;
    const char* location;
    const char* quantity;
    int mainImages;
  } const cases[] = {
      {"offer_tiers.html", "9001", "5001", "seller9001", "星牌 保温杯 &quot;旅行&quot;款", 321,
       "浙江 金华", "300", 2},
      // Two offer ids on one page: the first, not the two glued; the place only escaped; the
      // amount from "max".
      {"offer_table.html", "9002", "5002", "seller9002", "瓷杯 套装", 0, "广东 广州", "88", 0},
      {"offer_plain.html", "9004", "5003", "", "台灯", 0, "", "", 0},
  };
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ItemRecord holder(w);
    TDetailVar& r = holder.record;
    r.PageText = OfferPage(QString::fromLatin1(c.page));
    ASSERT_TRUE(GetItemId_Ali(r));
    EXPECT_EQ(w.ItemId, QString::fromUtf8(c.itemId));
    GetCategoryId_Ali(r);
    EXPECT_EQ(w.CategoryId, QString::fromUtf8(c.categoryId));
    GetSellerNick_Ali(r);
    EXPECT_EQ(w.SellerNick, QString::fromUtf8(c.seller));
    GetBabyTitle_Ali(r);
    EXPECT_EQ(w.RowItemName, QString::fromUtf8(c.title));
    GetSoldCount_Ali(r);
    EXPECT_EQ(r.SoldCount, c.soldCount);
    GetLocation_Ali(r);
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.location));
    GetQuantity_Ali(r);
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.quantity));
    // The amount the category step found wins over the page's.
    r.AliAmount = QStringLiteral("77");
    GetQuantity_Ali(r);
    EXPECT_EQ(r.WorkText, QStringLiteral("77"));
    QStringList images;
    GetMainImages_Ali(w, r.Options(), images, r.PageText);
    EXPECT_EQ(images.size(), c.mainImages);
  }
}

TEST_F(AliOfferTest, PriceByChoiceAndPriceForm) {
  struct Case {
    const char* page;
    int choice;      // UDPrice
    bool column;     // the extra price column
    int highest;     // SelectSalePriceByBaby
    const char* price;
    const char* second;
  } const cases[] = {
      // The wholesale price of a price table from 2 at 10.00 and from 10 at 8.50.
      {"offer_table.html", 1, false, 0, "8.5", "0"},
      {"offer_table.html", 1, false, 1, "10", "0"},
      // The tiers of the detail data.
      {"offer_tiers.html", 1, false, 0, "9.5", "0"},
      {"offer_tiers.html", 1, false, 1, "10", "0"},
      // A retail range gives its lower or upper bound; the reference price range as well.
      {"offer_tiers.html", 0, false, 0, "15.00", "0"},
      {"offer_tiers.html", 0, false, 1, "18.00", "0"},
      {"offer_table.html", 0, false, 0, "12.00", "0"},
      {"offer_table.html", 0, false, 1, "15.00", "0"},
      // A single price in the detail data; the region price of a page without one.
      {"offer_plain.html", 1, false, 0, "23.50", "0"},
      {"offer_inline.html", 1, false, 0, "7.00", "0"},
      // With the extra column both prices: the chosen one as the price, the other beside it.
      {"offer_tiers.html", 0, true, 0, "15.00", "9.5"},
      {"offer_tiers.html", 1, true, 0, "9.5", "15"},
      {"offer_tiers.html", 2, true, 0, "", "0"},
  };
  OneWorker one(kItemTask);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " choice " + std::to_string(c.choice) + " column " +
                 std::to_string(c.column) + " highest " + std::to_string(c.highest));
    ItemRecord holder(*one.worker);
    holder.options->USERDEFINE.UDPrice = c.choice;
    holder.options->AddDEFINE.BabyPrice_Add = c.column ? 1 : 0;
    holder.options->PriceOption.SelectSalePriceByBaby = c.highest;
    TDetailVar& r = holder.record;
    r.PageText = OfferPage(QString::fromLatin1(c.page));
    ASSERT_TRUE(GetPrice_Ali(r));
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.price));
    EXPECT_EQ(r.SecondPrice.ToText(), QString::fromUtf8(c.second));
  }
}

TEST_F(AliOfferTest, PriceTexts) {
  SettingsState lowest;
  SettingsState highest;
  highest.PriceOption.SelectSalePriceByBaby = 1;
  struct Case {
    const char* text;
    const char* low;
    const char* high;
  } const ranges[] = {
      // The "." is the decimal point: a range without decimals is still two numbers.
      {"12-15", "12", "15"},
      {"12.00-15.00", "12.00", "15.00"},
      {"约9.9元", "9.9", "9.9"},
      {"", "", ""},
  };
  for (const Case& c : ranges) {
    EXPECT_EQ(PriceFromRange_Ali(lowest, QString::fromUtf8(c.text)), QString::fromUtf8(c.low)) << c.text;
    EXPECT_EQ(PriceFromRange_Ali(highest, QString::fromUtf8(c.text)), QString::fromUtf8(c.high)) << c.text;
  }
  const Case tiers[] = {
      {R"([[2,"10."],[10,"9.5"]])", "9.5", "10"},
      // Short pairs are skipped and a zero price does not start the comparison.
      {R"([[1],[2,"0"],[3,"5"],[4,7.25]])", "5", "7.25"},
      {"[[1],[2,0]]", "", ""},
      {"no tiers", "", ""},
  };
  for (const Case& c : tiers) {
    EXPECT_EQ(PriceRangeExtreme_Ali(lowest, QString::fromUtf8(c.text)), QString::fromUtf8(c.low)) << c.text;
    EXPECT_EQ(PriceRangeExtreme_Ali(highest, QString::fromUtf8(c.text)), QString::fromUtf8(c.high)) << c.text;
  }
  EXPECT_EQ(PriceTableJson_Ali(QStringLiteral(
                R"~(<td data-range='{"begin":"2","price":"10.00"}'></td><td data-range='{"begin":"10","price":"8.50"}'>)~")),
            QStringLiteral("[[2,10.00],[10,8.50]]"));
  EXPECT_EQ(PriceTableJson_Ali(QStringLiteral("<td>10.00</td>")), QString());
  const QString page = OfferPage(QStringLiteral("offer_plain.html"));
  EXPECT_EQ(RegionDetailPrice_Ali(page, false), QStringLiteral("21.00"));
  EXPECT_EQ(RegionDetailPrice_Ali(page, true), QStringLiteral("25.00"));
  EXPECT_EQ(RefPrice_Ali(page), QStringLiteral("100"));
}

TEST_F(AliOfferTest, SkuEditsByKindOfPrice) {
  SettingsState s;
  s.SALEPRICE.SalePriceOperate = 1;  // add
  s.SALEPRICE.SalePrice = Currency::FromWhole(2);
  struct Case {
    int select;
    bool retail;
    const char* value;
    const char* range;
  } const cases[] = {
      {0, false, "12", "12"}, {0, true, "10", "10-20"},  {1, false, "10", "10-20"},
      {1, true, "12", "12"},  {2, false, "12", "12"},    {2, true, "12", "12"},
  };
  const QString url = QStringLiteral("http://detail.alifix.com/offer/9001.html");
  for (const Case& c : cases) {
    s.SaleOption.ModifySalePriceSelect = c.select;
    SCOPED_TRACE(std::to_string(c.select) + (c.retail ? " retail" : " wholesale"));
    EXPECT_EQ(EditSkuPrice_Ali(s, QStringLiteral("10"), url, c.retail), QString::fromUtf8(c.value));
    EXPECT_EQ(EditSkuPrice_Ali(s, QStringLiteral("10-20"), url, c.retail), QString::fromUtf8(c.range));
  }
  // Limited to listed addresses: another offer keeps its price.
  s.SaleOption.ModifySalePriceSelect = 2;
  s.SALEPRICE.SalePriceRange = 1;
  s.SalePriceFilterList = QStringList{QStringLiteral("/offer/1.html")};
  EXPECT_EQ(EditSkuPrice_Ali(s, QStringLiteral("10"), url, false), QStringLiteral("10"));

  SettingsState n;
  EXPECT_EQ(EditSkuAmount_Ali(n, 9999, url), 9999);
  n.USERDEFINE.UDSaleNumberSel = 1;
  n.USERDEFINE.UDSaleNumber = 50;
  EXPECT_EQ(EditSkuAmount_Ali(n, 9999, url), 50);
  n.SALENUMBER.SaleNumberOperate = 3;  // multiply
  n.SALENUMBER.SaleNumber = 2;
  EXPECT_EQ(EditSkuAmount_Ali(n, 9999, url), 100);
}

TEST_F(AliOfferTest, FeatureIdOfValueSkipsUsedIdsIgnoringCase) {
  const JsonValue map =
      JsonValue::Parse(QStringLiteral(R"~({"Ab":["颜色","红色"],"cd":["色系","红色"],"ef":["尺码","S"]})~"));
  EXPECT_EQ(FeatureIdOfValue_Ali(map, QStringLiteral("红色"), {}), QStringLiteral("Ab"));
  EXPECT_EQ(FeatureIdOfValue_Ali(map, QStringLiteral("红色"), {QStringLiteral("aB")}), QStringLiteral("cd"));
  EXPECT_EQ(FeatureIdOfValue_Ali(map, QStringLiteral("红色"), {QStringLiteral("AB"), QStringLiteral("CD")}),
            QStringLiteral("-1"));
  EXPECT_EQ(FeatureIdOfValue_Ali(map, QStringLiteral("XL"), {}), QStringLiteral("-1"));
}

TEST_F(AliOfferTest, SkuArrayFromTheSkuMapCompletedWithTheMissingCombinations) {
  const QString page = OfferPage(QStringLiteral("offer_tiers.html"));
  const QString url = QStringLiteral("http://detail.alifix.com/offer/9001.html");
  const QString given = QStringLiteral(
      R"~({"specAttributes":{"3":"红色","4":"S"},"price":"10","retailPrice":"20.00","amountOnSale":5},)~"
      R"~({"specAttributes":{"3":"红色","4":"M"},"price":"10.5","amountOnSale":6},)~"
      R"~({"specAttributes":{"3":"蓝色","4":"S"},"price":"11","amountOnSale":0},)~"
      R"~({"specAttributes":{"3":"蓝色","4":"M"},"price":"11","amountOnSale":7},)~");
  const auto filled = [](int amount) {
    return QStringLiteral(R"~({"specAttributes":{"3":"白色","4":"S"},"amountOnSale":%1},)~"
                          R"~({"specAttributes":{"3":"白色","4":"M"},"amountOnSale":%1})~")
        .arg(amount);
  };
  SettingsState s;
  EXPECT_EQ(SkuArray_Ali(s, page, kSkuData, url), u'[' + given + filled(9999) + u']');
  // The SKU amount edit reaches every amount, the added ones too.
  s.SALENUMBER.SaleNumberOperate = 2;  // subtract
  s.SALENUMBER.SaleNumber = 1;
  const JsonValue edited = JsonValue::Parse(SkuArray_Ali(s, page, kSkuData, url));
  ASSERT_EQ(edited.Count(), 6);
  EXPECT_EQ(edited.At(0).I(QStringLiteral("amountOnSale")), 4);
  EXPECT_EQ(edited.At(5).I(QStringLiteral("amountOnSale")), 9998);

  // A name no feature lists is left out; without the feature map or a skuMap there is none.
  const QString unknown = QStringLiteral(R"~("skuMap":{"红色&gt;XL":{"price":"3","canBookCount":1}})~");
  EXPECT_EQ(SkuArray_Ali(SettingsState(), unknown, kSkuData, url),
            QStringLiteral(R"~([{"specAttributes":{"3":"红色"},"price":"3","amountOnSale":1}])~"));
  EXPECT_EQ(SkuArray_Ali(SettingsState(), page, QString(), url), QString());
  EXPECT_EQ(SkuArray_Ali(SettingsState(), QStringLiteral("<html></html>"), kSkuData, url), QString());
}

TEST_F(AliOfferTest, TooManyCombinationsLeaveTheArrayAsThePageGaveIt) {
  // Three properties of 30 values: 27,000 combinations.
  QString props;
  QString data = QStringLiteral("{");
  for (int p = 0; p < 3; ++p) {
    QString values;
    QString texts;
    for (int v = 0; v < 30; ++v) {
      values += QStringLiteral(R"~({"name":"v%1_%2"},)~").arg(p).arg(v);
      texts += QStringLiteral(R"~(,"v%1_%2")~").arg(p).arg(v);
    }
    values.chop(1);
    props += QStringLiteral(R"~({"prop":"p%1","value":[%2]},)~").arg(p).arg(values);
    data += QStringLiteral(R"~("%1":["p%1"%2],)~").arg(p).arg(texts);
  }
  props.chop(1);
  data.chop(1);
  data += u'}';
  const QString page = QStringLiteral(R"~("skuProps":[)~") + props +
                       QStringLiteral(R"~(],"skuMap":{"v0_0&gt;v1_0&gt;v2_0":{"canBookCount":1}})~");
  const JsonValue array = JsonValue::Parse(SkuArray_Ali(SettingsState(), page, data, QString()));
  EXPECT_EQ(array.Count(), 1);
}

TEST_F(AliOfferTest, SkuPicturesAndSaleImages) {
  const QString page = OfferPage(QStringLiteral("offer_tiers.html"));
  // The size property has no picture and is the last one: its key goes.
  const QString pics = SkuPics_Ali(page, kSkuData);
  EXPECT_EQ(pics, QStringLiteral(R"~({"3":[{"红色":"http://img.alifix.com/red.jpg"}]})~"));
  QStringList list;
  QString column;
  GetSaleImages_Ali(list, pics, column);
  EXPECT_EQ(list, QStringList{QStringLiteral("http://img.alifix.com/red.jpg")});
  EXPECT_EQ(column, pics);
  // An empty property that is not the last keeps its key.
  const QString reversed = QStringLiteral(
      R"~("skuProps":[{"prop":"尺码","value":[{"name":"S"}]},{"prop":"颜色","value":[{"name":"红色","imageUrl":"u1"}]}]})~");
  EXPECT_EQ(SkuPics_Ali(reversed, kSkuData), QStringLiteral(R"~({"4":[],"3":[{"红色":"u1"}]})~"));
  EXPECT_EQ(SkuPics_Ali(page, QString()), QString());
  GetSaleImages_Ali(list, QString(), column);
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(AliOfferTest, DescriptionInItsThreeAddressesAndInline) {
  ServeDesc(QStringLiteral("/tfs/9001.js"), QStringLiteral("desc_var.js"));
  ServeDesc(QStringLiteral("/lazy/desc.htm"), QStringLiteral("desc_offer_details.js"));
  ServeDesc(QStringLiteral("/OfferDesc/get.json"), QStringLiteral("desc_json.txt"));
  struct Case {
    const char* page;
    const char* target;  // the address asked, empty for none
    const char* text;
  } const cases[] = {
      {"offer_tiers.html", "http://desc.alifix.com/tfs/9001.js", "<p>保温杯的说明</p>"},
      {"offer_table.html", "http://desc.alifix.com/lazy/desc.htm?offerId=9002&callback=rnd",
       "<p>瓷杯的说明</p>"},
      // "orderHistoryList" in any letter case becomes "OfferDesc".
      {"offer_plain.html", "http://desc.alifix.com/OfferDesc/get.json?offerId=9004&callback=rnd",
       "<p>台灯的说明</p>"},
      {"offer_inline.html", "", "<p>页内的说明</p>"},
  };
  OneWorker one(kItemTask);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ItemRecord holder(*one.worker);
    TDetailVar& r = holder.record;
    r.PageText = OfferPage(QString::fromLatin1(c.page));
    ASSERT_TRUE(GetItemDesc_Ali(r)) << one.worker->ErrorText.toStdString();
    EXPECT_EQ(r.DescUrl, QString::fromUtf8(c.target));
    // The inline text needs no unwrapping.
    if (!r.DescUrl.isEmpty()) UnwrapDesc_Ali(r);
    EXPECT_EQ(r.WorkText, QString::fromUtf8(c.text));
  }
  ItemRecord holder(*one.worker);
  holder.record.PageText = QStringLiteral("<html><h1>没有说明</h1></html>");
  ASSERT_TRUE(GetItemDesc_Ali(holder.record));
  EXPECT_EQ(holder.record.WorkText, QStringLiteral("加载中..."));
}

// The script form loses its opening and its closing "';" with an optional CR and LF at the very
// end, and nothing else.
TEST_F(AliOfferTest, ScriptDescriptionUnwrapping) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"var desc='<p>杯™</p>';", "<p>杯™</p>"},
      {"var desc='<p>杯</p>';\r\n", "<p>杯</p>"},
      {"var desc='<p>杯</p>';\n", "<p>杯</p>"},
      {"var desc='<p>杯</p>';\r", "<p>杯</p>"},
      {"var desc='<p>杯</p>';\n\r", "<p>杯</p>';\n\r"},
      {"var desc='<p>a';b</p>'; ", "<p>a';b</p>'; "},
      {"x var desc='<p>杯</p>';", "x var desc='<p>杯</p>"},
  };
  OneWorker one(kItemTask);
  for (const auto& c : cases) {
    ItemRecord holder(*one.worker);
    holder.record.WorkText = QString::fromUtf8(c.in);
    UnwrapDesc_Ali(holder.record);
    EXPECT_EQ(holder.record.WorkText, QString::fromUtf8(c.out)) << c.in;
  }
}

TEST_F(AliOfferTest, FailureTexts) {
  FixtureServer::Reply broken = FixtureServer::Reply::Text("broken");
  broken.Status = 500;
  server_.On(kDescHost, QStringLiteral("/tfs/9001.js"), broken);
  server_.On(QStringLiteral("detail.alifix.com"), QStringLiteral("/offer/1.html"), broken);
  server_.On(QStringLiteral("detail.alifix.com"), QStringLiteral("/offer/2.html"),
             FixtureServer::Reply::Text("<html>没有编号</html>", kHtml));
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  const QString item = ItemWord();

  {
    ItemRecord holder(w);
    w.CurrentUrl = QStringLiteral("http://detail.alifix.com/offer/1.html");
    EXPECT_FALSE(DownloadDetailPage_Ali(holder.record));
    EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("下载失败！原因："))) << w.ErrorText.toStdString();
    w.CurrentUrl = QStringLiteral("http://detail.alifix.com/offer/2.html");
    ASSERT_TRUE(DownloadDetailPage_Ali(holder.record));
    EXPECT_FALSE(GetItemId_Ali(holder.record));
    EXPECT_EQ(w.ErrorText,
              QStringLiteral("很抱歉，当前下载的产品不存在，可能下载速度太快无法打开、已下架或者被转移！"));
  }
  {
    // An unreadable description fails with its address.
    ItemRecord holder(w);
    TDetailVar& r = holder.record;
    r.PageText = OfferPage(QStringLiteral("offer_tiers.html"));
    r.WorkList = QStringList{QStringLiteral("left over")};
    EXPECT_FALSE(GetItemDesc_Ali(r));
    EXPECT_TRUE(w.ErrorText.startsWith(QStringLiteral("下载") + item + QStringLiteral("描述失败: ")));
    EXPECT_TRUE(w.ErrorText.endsWith(
        QStringLiteral("\r\n 失败链接：http://desc.alifix.com/tfs/9001.js")))
        << w.ErrorText.toStdString();
    EXPECT_TRUE(r.DescUrl.isEmpty());
    EXPECT_TRUE(r.WorkList.isEmpty());
  }
  // The too-frequent answer, its charset in either letter case: the IP-limit text each time,
  // never the answer as the description, and the main window told once.
  for (const char* answer : {"too_frequent.html", "too_frequent_caps.html"}) {
    SCOPED_TRACE(answer);
    ServeDesc(QStringLiteral("/tfs/9001.js"), QString::fromLatin1(answer));
    for (int attempt = 0; attempt < 2; ++attempt) {
      ItemRecord holder(w);
      holder.record.PageText = OfferPage(QStringLiteral("offer_tiers.html"));
      EXPECT_FALSE(GetItemDesc_Ali(holder.record));
      EXPECT_EQ(w.ErrorText,
                QStringLiteral("访问的页面不存在，可能淘宝限制了IP访问量，请更换IP继续下载或者隔一段时间再试！"));
    }
  }
  EXPECT_EQ(one.counter.Delivered(worker_message::IpLimited), 1);
}

}  // namespace
}  // namespace velmora
