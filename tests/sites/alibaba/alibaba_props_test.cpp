// The 1688 category-property step against attribute tables in both forms and feature files in
// both trade forms: the pairs of the product features and trade terms, the custom features, the
// SKU feature map, the price ranges, and the step's gate and failures.
#include "tests/sites/alibaba/alibaba_fixture.h"

#include "foundation/global_lists.h"
#include "foundation/settings/catalog_files.h"
#include "foundation/text/codec.h"
#include "foundation/text/hash_map.h"
#include "foundation/text/html.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/json.h"
#include "sites/alibaba/alibaba_offer.h"
#include "sites/alibaba/alibaba_props.h"
#include "tests/support/hostile_page.h"

#include <mutex>

namespace velmora {
namespace {

const QString kUrl = QStringLiteral("http://detail.alifix.com/offer/9001.html");

QString OfferText(const QString& name) {
  return QString::fromUtf8(AliFixture(QStringLiteral("offers/") + name));
}
JsonValue FeatureFile(const QString& name) { return JsonValue::Parse(OfferText(name)); }

// The attribute cells of a table as the step lists them: one cell per line.
QStringList Cells(const QString& rows) {
  QStringList cells;
  Regex(QStringLiteral("(<td.*?>.*?</td>)")).ForEach(rows, [&](const RegexMatch& m) {
    cells.append(m.Text(rows, 1));
    return true;
  });
  return cells;
}

class AliPropsTest : public AmazonTest {
 protected:
  void SetUp() override {
    AmazonTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseAliFixtureHosts(server_));
    EditSettings([](SettingsState& s) {
      s.OtherINFO.SaveDataType = 3;
      s.UPDATAINFO.IsPropsFile = true;
      s.UPDATAINFO.Isproperty = true;
      s.UPDATAINFO.IsSalePros = true;
      s.USERDEFINE.UserCategory = 0;
      s.PropFileOption.ForceIndex = 0;
    });
    ClearCatalogCache(0);
  }
  void TearDown() override {
    ClearCatalogCache(0);
    AmazonTest::TearDown();
  }
  // The feature file of a category on disk, as an earlier download left it.
  static void PlaceFeatureFile(const QString& categoryId, const QString& fixture) {
    ASSERT_NO_FATAL_FAILURE(WriteBytes(
        CatalogFilePath(categoryId),
        TextToGbkOrUtf8(QString::fromUtf8(AliFixture(QStringLiteral("offers/") + fixture)))));
  }
  FixtureServer server_;
};

TEST_F(AliPropsTest, AttributeTablesInBothForms) {
  struct Case {
    const char* rows;
    std::vector<std::pair<const char*, const char*>> map;
    const char* aliText;
  } const cases[] = {
      // Colon form: "," of a value becomes "|".
      {"<tr><td>颜色：红色,蓝色</td><td>材质：瓷</td></tr><tr><td>建议零售价：&yen;29.90</td></tr>",
       {{"颜色", "红色|蓝色"}, {"材质", "瓷"}},
       "29.90"},
      // Feature/value form: the name carries to the value's line; a repeated name keeps its
      // first value.
      {R"~(<tr><td class="de-feature">品牌</td><td class="de-value">星牌</td>)~"
       R"~(<td class="de-feature">尺码</td><td class="de-value">S,M</td>)~"
       R"~(<td class="de-feature">品牌</td><td class="de-value">月牌</td>)~"
       R"~(<td class="de-feature">空</td><td class="de-value"></td></tr>)~",
       {{"品牌", "星牌"}, {"尺码", "S|M"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    THashMap map(false);
    QString aliText;
    ReadPageAttributes_Ali(SettingsState(), Cells(QString::fromUtf8(c.rows)), map, kUrl, aliText);
    ASSERT_EQ(map.Count(), int(c.map.size()));
    for (int i = 0; i < map.Count(); ++i) {
      EXPECT_EQ(map.GetKey(i), QString::fromUtf8(c.map[size_t(i)].first));
      EXPECT_EQ(map.GetValue(i), QString::fromUtf8(c.map[size_t(i)].second));
    }
    EXPECT_EQ(aliText, QString::fromUtf8(c.aliText));
  }
  // The retail price takes the SKU price edit of retail prices.
  SettingsState edit;
  edit.SALEPRICE.SalePriceOperate = 3;  // multiply
  edit.SALEPRICE.SalePrice = Currency::FromWhole(2);
  edit.SaleOption.ModifySalePriceSelect = 1;
  THashMap map(false);
  QString aliText;
  ReadPageAttributes_Ali(edit, Cells(QString::fromUtf8(cases[0].rows)), map, kUrl, aliText);
  EXPECT_EQ(aliText, QStringLiteral("59.8"));
}

TEST_F(AliPropsTest, FeaturesResolvedAgainstTheFileWithItsChildSections) {
  const QString page = OfferText(QStringLiteral("offer_tiers.html"));
  const QStringList list =
      Cells(DecodeHtmlEntities(RegExtract(page, QStringLiteral(R"~(<tbody>(.*?)</tbody>)~"), QStringLiteral("$1"))));
  AliFeatureOut out;
  ResolveFeatures_Ali(SettingsState(), list, FeatureFile(QStringLiteral("features_list.json")),
                      QStringLiteral("颜色\r\n尺码"), kUrl, out);
  EXPECT_TRUE(out.error.isEmpty());
  // 型号 is listed before 品牌 and only found once 星牌 opened its section; 系列 is in both
  // sections and comes from the later one; "500（克）" loses the unit the feature counts in.
  EXPECT_EQ(out.pairs, QStringLiteral(R"~("2":"X1","1":"星牌","3":"红色|蓝色|白色","4":"S|M","5":"500","9":"经典","6":"二代")~"));
  EXPECT_EQ(out.aliText, QStringLiteral("39.00"));
  EXPECT_EQ(out.inputPids, QStringLiteral(R"~([{"fid":"0","name":"产地","values":["义乌 \"北\"仓"]}])~"));
  EXPECT_EQ(out.skuData, QStringLiteral(R"~({"3":["颜色","红色","蓝色","白色"],"4":["尺码","S","M"]})~"));
}

// A table of distinct "<td>p：v</td>" rows filling 1 MiB, with a SKU feature and a repeated name
// among them: one pass to the map, one custom feature per name the file lacks, each written once.
TEST_F(AliPropsTest, PageOfDistinctAttributeRowsTakesOnePass) {
  QStringList rows = HostileUnits([](int i) { return QStringLiteral("<td>属性%1：值%1,誠</td>").arg(i); });
  const qsizetype names = rows.size();
  rows.insert(1, QStringLiteral("<td>颜色：红色</td>"));
  rows.insert(3, QStringLiteral("<td>属性0：又一个值</td>"));
  AliFeatureOut out;
  ExpectWithinHostileLimit("features", [&] {
    ResolveFeatures_Ali(SettingsState(), rows, FeatureFile(QStringLiteral("features_list.json")),
                        QStringLiteral("颜色"), kUrl, out);
  });
  EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
  EXPECT_EQ(out.pairs, QStringLiteral(R"~("3":"红色")~"));
  EXPECT_EQ(out.skuData, QStringLiteral(R"~({"3":["颜色","红色"]})~"));
  const JsonValue custom = JsonValue::Parse(out.inputPids);
  ASSERT_EQ(custom.Count(), names);
  EXPECT_EQ(custom.At(0).S(QStringLiteral("name")), QStringLiteral("属性0"));
  EXPECT_EQ(custom.At(0).Member(QStringLiteral("values")).At(0).AsText(), QStringLiteral("值0|誠"));
  EXPECT_EQ(custom.At(int(names) - 1).S(QStringLiteral("name")), QStringLiteral("属性%1").arg(names - 1));

  std::mutex lock;
  RunControl control(lock);
  control.Stop();
  EXPECT_THROW(ResolveFeatures_Ali(SettingsState(), rows, FeatureFile(QStringLiteral("features_list.json")),
                                   QString(), kUrl, out, StepCheck(control)),
               RunStopped);
}

// An attribute the file lacks becomes a custom feature whose text keeps the writer's odd escapes:
// a backslash is undone before ( ) [ ] / + ? . * and kept otherwise, even before the closing
// quote. Written as text into an empty list and through the tree into a list that holds an
// array already, both give the same element.
TEST_F(AliPropsTest, CustomFeaturesOfHostileTextsWrittenAlike) {
  const JsonValue file = FeatureFile(QStringLiteral("features_list.json"));
  const struct {
    QString name, value;
    const char* element;
  } cases[] = {
      {QStringLiteral("乗\\(俓"), QStringLiteral("C:\\\\x\\.y"), R"~({"fid":"0","name":"乗(俓","values":["C:\\x.y"]})~"},
      {QStringLiteral("a\"b\\"), QString::fromUtf16(u"\\\"\t\x01™😀\r\n亄倇亇倉"),
       R"~({"fid":"0","name":"a\"b\","values":["\\"\t\u0001™😀\r\n亄倇亇倉"]})~"},
  };
  for (const auto& c : cases)
    for (const QString& start : {QString(), QStringLiteral("[]")}) {
      QString inputPids = start, skuData, pair, error;
      ResolveAttribute_Ali(c.name, c.value, QString(), pair, error, {}, file, inputPids, skuData);
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      EXPECT_TRUE(pair.isEmpty());
      EXPECT_TRUE(skuData.isEmpty());
      EXPECT_EQ(inputPids.toStdString(), '[' + std::string(c.element) + ']')
          << "from \"" << start.toStdString() << '"';
    }
}

TEST_F(AliPropsTest, SingleAttributeCases) {
  const JsonValue listFile = FeatureFile(QStringLiteral("features_list.json"));
  const JsonValue objectFile = FeatureFile(QStringLiteral("features_object.json"));
  struct Case {
    const JsonValue* file;
    const char* name;
    const char* value;
    const char* pair;
    bool custom;
  } const cases[] = {
      {&listFile, "净含量", "500（克）", R"~("5":"500")~", false},
      // The unit of this file's feature is 千克: the value stays as written.
      {&objectFile, "净含量", "500（克）", R"~("5":"500（克）")~", false},
      {&listFile, "产地", "义乌", "", true},
      // A child feature without the parent's path is not found.
      {&listFile, "型号", "X1", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString pair;
    QString error;
    QString inputPids;
    QString skuData;
    ResolveAttribute_Ali(QString::fromUtf8(c.name), QString::fromUtf8(c.value), QString(), pair,
                         error, {}, *c.file, inputPids, skuData);
    EXPECT_EQ(pair, QString::fromUtf8(c.pair));
    EXPECT_EQ(!inputPids.isEmpty(), c.custom);
    EXPECT_TRUE(skuData.isEmpty());
  }

  // Child paths: the product flag gives fid;vid, a section's feature extends its path; only an
  // exact value opens one.
  JsonValue feature;
  int index = -1;
  bool product = false;
  QStringList paths;
  ASSERT_TRUE(FindFeature_Ali(QStringLiteral("品牌"), listFile, paths, feature, index, product));
  EXPECT_FALSE(AddChildPath_Ali(paths, QStringLiteral("星牌 "), index, product, feature));
  ASSERT_TRUE(AddChildPath_Ali(paths, QStringLiteral("星牌"), index, product, feature));
  ASSERT_TRUE(FindFeature_Ali(QStringLiteral("型号"), listFile, paths, feature, index, product));
  EXPECT_FALSE(product);
  ASSERT_TRUE(AddChildPath_Ali(paths, QStringLiteral("X1"), index, product, feature));
  EXPECT_EQ(paths, (QStringList{QStringLiteral("1;11"), QStringLiteral("1;11>2;21")}));
  ASSERT_TRUE(FindFeature_Ali(QStringLiteral("颜色"), listFile, paths, feature, index, product));
  EXPECT_FALSE(AddChildPath_Ali(paths, QStringLiteral("红色"), index, product, feature))
      << "a feature without children opens nothing";
}

TEST_F(AliPropsTest, SkuAndCustomFeatureTexts) {
  QString data;
  AddSkuFeature_Ali(data, QStringLiteral("颜色"), QStringLiteral("红色|蓝色|"), QStringLiteral("3"));
  AddSkuFeature_Ali(data, QStringLiteral("尺码"), QStringLiteral("S"), QStringLiteral("4"));
  AddSkuFeature_Ali(data, QStringLiteral("颜色"), QStringLiteral("白色"), QStringLiteral("3"));
  EXPECT_EQ(data, QStringLiteral(R"~({"3":["颜色","白色"],"4":["尺码","S"]})~"));
  // A double quote or a backslash in a value survives as the value.
  QString odd;
  AddSkuFeature_Ali(odd, QStringLiteral("型号"), QStringLiteral(R"~(A"1|B\2)~"), QStringLiteral("2"));
  const JsonValue parsed = JsonValue::Parse(odd);
  ASSERT_EQ(parsed.Member(QStringLiteral("2")).Count(), 3) << odd.toStdString();
  EXPECT_EQ(parsed.Member(QStringLiteral("2")).At(1).AsText(), QStringLiteral(R"~(A"1)~"));
  EXPECT_EQ(parsed.Member(QStringLiteral("2")).At(2).AsText(), QStringLiteral(R"~(B\2)~"));
  QString broken = QStringLiteral("not json");
  AddSkuFeature_Ali(broken, QStringLiteral("颜色"), QStringLiteral("红色"), QStringLiteral("3"));
  EXPECT_EQ(broken, QStringLiteral("not json"));

  QString pids;
  AddCustomFeature_Ali(pids, QStringLiteral("产地"), QStringLiteral("义乌|金华"));
  AddCustomFeature_Ali(pids, QStringLiteral("年份"), QStringLiteral("2024"));
  EXPECT_EQ(pids, QStringLiteral(R"~([{"fid":"0","name":"产地","values":["义乌|金华"]},)~"
                                 R"~({"fid":"0","name":"年份","values":["2024"]}])~"));
}

TEST_F(AliPropsTest, TradeTermsInBothFileForms) {
  const QString page = OfferText(QStringLiteral("offer_tiers.html"));
  AliTradeOut out;
  TradeTerms_Ali(SettingsState(), FeatureFile(QStringLiteral("features_list.json")), page,
                 QStringLiteral("39.00"), kUrl, out);
  EXPECT_EQ(out.pairs, QStringLiteral(R"~("1001":"件","1002":"300","1003":"2","1004":"39.00",)~"
                                      R"~("1005":"2,,10;10,,9.5","1006":"箱","1007":"12","1008":"10.00",)~"
                                      R"~("1009":"款到发货","1010":"现货","1011":"不含税","1012":"1")~"));
  EXPECT_EQ(out.priceRanges, QStringLiteral("2:10`10:9.5"));
  EXPECT_EQ(out.aliAmount, QStringLiteral("300"));
  // The object form knows only the terms of the offer form: no 供货总量, 销售单位 or 销售单位换算比率;
  // without a retail row the reference price stands in.
  TradeTerms_Ali(SettingsState(), FeatureFile(QStringLiteral("features_object.json")), page,
                 QString(), kUrl, out);
  EXPECT_EQ(out.pairs, QStringLiteral(R"~("1001":"件","1003":"2","1004":"11.00","1005":"2,,10;10,,9.5",)~"
                                      R"~("1008":"10.00","1009":"款到发货","1010":"现货","1011":"不含税","1012":"1")~"));
}

TEST_F(AliPropsTest, PriceRangeTermByPriceForm) {
  SettingsState edit;
  edit.SALEPRICE.SalePriceOperate = 1;  // add
  edit.SALEPRICE.SalePrice = Currency::FromWhole(1);
  struct Case {
    const char* page;
    bool edited;
    const char* value;
    const char* ranges;
  } const cases[] = {
      // A single price with the minimum quantity, edited as a wholesale price.
      {R"~(iDetailData = {"price":"23.50"};)~", true, "2,,24.5", "2:24.5"},
      {R"~(iDetailData = {"priceRange":[[2,"10."],[10,"9.5"]]};)~", false, "2,,10;10,,9.5", "2:10`10:9.5"},
      {R"~(iDetailData = {"priceRange":[[2]]};)~", false, "", ""},
      {R"~(<tr class="price"><td data-range='{"begin":"2","end":"9","price":"10.00"}'></td>)~"
       R"~(<td data-range='{"begin":"10","end":"","price":"8.50"}'></td></tr>)~",
       false, "2,9,10.00;10,,8.50", "2:10.00`10:8.50"},
      // The fallbacks are not edited.
      {R"~(<div class="region-detail-price"> <div class="box"><span class="price">7.00</span></div></div>)~", true,
       "2,,7.00", "2:7.00"},
      {"'refPrice':'11.00'", true, "2,,11.00", "2:11.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    QString value;
    QString ranges;
    PriceRangeTerm_Ali(c.edited ? edit : SettingsState(), QString::fromUtf8(c.page),
                       QStringLiteral("2"), kUrl, value, ranges);
    EXPECT_EQ(value, QString::fromUtf8(c.value));
    EXPECT_EQ(ranges, QString::fromUtf8(c.ranges));
  }
  EXPECT_EQ(TradeUnitPrice_Ali(QString::fromUtf8(cases[3].page)), QStringLiteral("10.00"));
  EXPECT_EQ(TradeUnitPrice_Ali(QString()), QStringLiteral("100"));
}

TEST_F(AliPropsTest, StepFillsTheColumnsWithDoubledQuotes) {
  ASSERT_NO_FATAL_FAILURE(PlaceFeatureFile(QStringLiteral("5001"), QStringLiteral("features_list.json")));
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  w.CategoryId = QStringLiteral("5001");
  w.FirstItemUrl = kUrl;
  ItemRecord holder(w);
  TDetailVar& r = holder.record;
  r.PageText = OfferText(QStringLiteral("offer_tiers.html"));
  ASSERT_TRUE(UpdateProps_Ali(r)) << w.ErrorText.toStdString();
  EXPECT_EQ(r.cateProps,
            QStringLiteral(R"~({""2"":""X1"",""1"":""星牌"",""3"":""红色|蓝色|白色"",""4"":""S|M"",""5"":""500"",)~"
                           R"~(""9"":""经典"",""6"":""二代"",""1001"":""件"",""1002"":""300"",""1003"":""2"",)~"
                           R"~(""1004"":""39.00"",""1005"":""2,,10;10,,9.5"",""1006"":""箱"",""1007"":""12"",)~"
                           R"~(""1008"":""10.00"",""1009"":""款到发货"",""1010"":""现货"",""1011"":""不含税"",""1012"":""1""})~"));
  EXPECT_EQ(r.inputPids,
            QStringLiteral(R"~([{""fid"":""0"",""name"":""产地"",""values"":[""义乌 \""北\""仓""]}])~"));
  EXPECT_EQ(r.AliSkuData, QStringLiteral(R"~({"3":["颜色","红色","蓝色","白色"],"4":["尺码","S","M"]})~"));
  EXPECT_EQ(r.AliAmount, QStringLiteral("300"));
  EXPECT_EQ(r.priceRanges, QStringLiteral("2:10`10:9.5"));
  EXPECT_TRUE(r.WorkList.isEmpty());
  std::vector<int> states = one.States();
  EXPECT_EQ(states, (std::vector<int>{16, 17}));
  // Released when the step ends; the next offer of the category takes the cached file.
  EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
  ItemRecord next(w);
  next.record.PageText = r.PageText;
  ASSERT_TRUE(UpdateProps_Ali(next.record)) << w.ErrorText.toStdString();
  EXPECT_EQ(next.record.cateProps, r.cateProps);
  states = one.States();
  EXPECT_EQ(states, (std::vector<int>{16, 17, 14, 17}));
  EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
}

TEST_F(AliPropsTest, StepGateAndEmptyResults) {
  ASSERT_NO_FATAL_FAILURE(PlaceFeatureFile(QStringLiteral("5001"), QStringLiteral("features_list.json")));
  // A file with neither features nor trade terms of this page.
  ASSERT_NO_FATAL_FAILURE(WriteBytes(CatalogFilePath(QStringLiteral("5009")), QByteArray(R"([{"product":[]},{"trade":[]}])")));
  const QString page = OfferText(QStringLiteral("offer_tiers.html"));
  struct Case {
    const char* what;
    void (*edit)(SettingsState&);
    const char* categoryId;
    const char* page;
    bool ok;
    const char* cateProps;
  } const cases[] = {
      {"props file off", [](SettingsState& s) { s.UPDATAINFO.IsPropsFile = false; }, "5001", nullptr, true, ""},
      {"other package", [](SettingsState& s) { s.OtherINFO.SaveDataType = 0; }, "5001", nullptr, true, ""},
      {"properties off", [](SettingsState& s) { s.UPDATAINFO.Isproperty = false; }, "5001", nullptr, true, ""},
      {"sale properties off", [](SettingsState& s) { s.UPDATAINFO.IsSalePros = false; }, "5001", nullptr, true, ""},
      {"own category", [](SettingsState& s) { s.USERDEFINE.UserCategory = 1; }, "5001", nullptr, true, ""},
      {"no category", [](SettingsState&) {}, "", nullptr, false, ""},
      {"no attribute table", [](SettingsState&) {}, "5001", "<html></html>", true, ""},
      {"no pairs", [](SettingsState&) {}, "5009",
       R"~(<div id="mod-detail-attributes"><tbody><tr><td>产地：义乌</td></tr></tbody></div>)~", true, "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneWorker one(kItemTask);
    TMyThread& w = *one.worker;
    w.CategoryId = QString::fromLatin1(c.categoryId);
    ItemRecord holder(w);
    c.edit(*holder.options);
    TDetailVar& r = holder.record;
    r.PageText = c.page ? QString::fromUtf8(c.page) : page;
    EXPECT_EQ(UpdateProps_Ali(r), c.ok);
    EXPECT_EQ(r.cateProps, QString::fromUtf8(c.cateProps));
    if (!c.ok) {
      EXPECT_EQ(w.ErrorText, QStringLiteral("很抱歉，无法查询产品所属类目，没法下载对应类目属性！"));
    }
  }
}

TEST_F(AliPropsTest, BrokenFeatureFileFailsTheStep) {
  ASSERT_NO_FATAL_FAILURE(WriteBytes(CatalogFilePath(QStringLiteral("5010")), QByteArray("{\"not\":\"an array\"}")));
  OneWorker one(kItemTask);
  TMyThread& w = *one.worker;
  w.CategoryId = QStringLiteral("5010");
  ItemRecord holder(w);
  TDetailVar& r = holder.record;
  r.PageText = OfferText(QStringLiteral("offer_tiers.html"));
  EXPECT_FALSE(UpdateProps_Ali(r));
  EXPECT_FALSE(w.ErrorText.isEmpty());
  EXPECT_TRUE(r.cateProps.isEmpty());
  EXPECT_TRUE(r.WorkList.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(CatalogFilePath(QStringLiteral("5010"))));
  // Released and not cached: the next attempt loads again.
  EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
  JsonValue properties;
  JsonValue values;
  EXPECT_FALSE(FindCatalogInfo(QStringLiteral("5010"), properties, values));
}

}  // namespace
}  // namespace velmora
