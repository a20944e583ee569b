// The Taobao property step on the page path over one small category file (a brand, series and
// model chain; an enumerated property with "其他"; a multi-valued one; a typed one; a sale
// property), with item pages of each attribute-row form.
#include "tests/sites/taobao/taobao_props_fixture.h"

#include "runtime/worker/my_thread.h"
#include "foundation/text/codec.h"
#include "foundation/text/json.h"
#include "sites/taobao/taobao_cat_file.h"
#include "sites/taobao/taobao_props.h"
#include "tests/support/hostile_page.h"

#include <optional>
#include <stdexcept>

namespace velmora {
namespace {

const QString kCid = QStringLiteral("50011");

QString Table(const QStringList& rows) {
  QString html = QStringLiteral("<div id=\"J_Attrs\"><table><tbody>");
  for (const QString& row : rows) {
    const qsizetype at = row.indexOf(u':');
    html += QStringLiteral("<tr><th>") + row.left(at) + QStringLiteral("</th><td>") + row.mid(at + 1) +
            QStringLiteral("</td></tr>");
  }
  return html + QStringLiteral("</tbody></table></div>");
}

QString List(const QStringList& rows) {
  QString html = QStringLiteral("<ul class=\"attributes-list\">\r\n");
  for (const QString& row : rows)
    html += QStringLiteral("<li title=\"x\">") + QString(row).replace(u':', QStringLiteral(":&nbsp;")) +
            QStringLiteral("</li>\r\n");
  return html + QStringLiteral("</ul>");
}

QString Group(const QStringList& rows) {
  QString json = QStringLiteral("{\"x\":1,\"newProGroup\":[{\"groupName\":\"基本\",\"attrs\":[");
  for (const QString& row : rows) {
    const qsizetype at = row.indexOf(u':');
    json += QStringLiteral("{\"name\":\"") + row.left(at) + QStringLiteral("\",\"value\":\"") + row.mid(at + 1) +
            QStringLiteral("\"},");
  }
  json.chop(1);
  return json + QStringLiteral("]}]}");
}

const QString kSaleBlock = QStringLiteral(
    "<ul data-property=\"颜色分类\"><li data-value=\"1627207:28341\"><a><span>黑色</span></a></li></ul>");

// The category file of kCid from the fixture named file, gone again afterwards.
template <const char* file>
class CategoryFileTest : public TaobaoPropsTest {
 protected:
  void SetUp() override {
    TaobaoPropsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(WriteBytes(CatalogFilePath(kCid), PropsFixture(QString::fromLatin1(file))));
  }
  void TearDown() override {
    QFile::remove(CatalogFilePath(kCid));
    TaobaoPropsTest::TearDown();
  }
};

// The property step on page for one item of kCid: the pairs and typed values it wrote, and the
// model read from them when model is given.
void ExpectPagePairs(const QString& page, const QString& cateProps, const QString& inputPids,
                     const QString& inputValues, const std::optional<QString>& model = std::nullopt) {
  OneWorker one(kItemTask);
  ItemRecord item(*one.worker);
  one.worker->CategoryId = kCid;
  item.record.PageText = page;
  ASSERT_TRUE(UpdateProps_Tb(item.record)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(item.record.cateProps, cateProps);
  EXPECT_EQ(item.record.inputPids, inputPids);
  EXPECT_EQ(item.record.inputValues, inputValues);
  if (model) {
    EXPECT_EQ(ModelValueOfRecord_Tb(item.record), *model);
  }
}

constexpr char kFurnitureCategory[] = "cat_50011.htm";
using TaobaoPropsResolveTest = CategoryFileTest<kFurnitureCategory>;

struct PageCase {
  const char* name;
  QString page;
  int propUserInput;
  QString cateProps, inputPids, inputValues, propAlias;
};

TEST_F(TaobaoPropsResolveTest, PagesOfEachRowFormResolveAgainstTheCategory) {
  const QStringList chain{QStringLiteral("品牌:诺亚"), QStringLiteral("系列:星河"), QStringLiteral("型号:S9"),
                          QStringLiteral("风格:简约")};
  const QStringList typed{QStringLiteral("颜色分类:黑色"), QStringLiteral("风格:北欧"),
                          QStringLiteral("适用场景:客厅 卧室"), QStringLiteral("货号:AB,12:3")};
  const std::vector<PageCase> cases = {
      {"table rows, the brand chain", Table(chain), 0,
       QStringLiteral("20000:101;30001:201;30002:301;122216:1;"), {}, {}, {}},
      {"list rows: unlisted value, several values, typed value, sale row skipped", List(typed) + kSaleBlock, 0,
       QStringLiteral("122216:2147483647;122217:11;122217:12;1632501:2147483647;"),
       QStringLiteral("122216,1632501"), QStringLiteral("北欧,AB 12 3"),
       QStringLiteral("1627207:28341:黑色;")},
      {"user input not kept", List(typed) + kSaleBlock, 1,
       QStringLiteral("122216:2147483647;122217:11;122217:12;1632501:2147483647;"), {}, {},
       QStringLiteral("1627207:28341:黑色;")},
      {"product name split by the category's chain", Group({QStringLiteral("产品名称:诺亚 星河 S9")}), 0,
       QStringLiteral("20000:101;30001:201;30002:301;"), {}, {}, {}},
      {"numeric references in a table", Table({QStringLiteral("风格:&#31616;&#32422;")}), 0,
       QStringLiteral("122216:1;"), {}, {}, {}},
      // A top-level row after a parent with a child property ends the parent, whether the child
      // row came first or never comes.
      {"top-level row after brand and series", Table({QStringLiteral("品牌:诺亚"), QStringLiteral("系列:星河"),
                                                      QStringLiteral("风格:简约")}),
       0, QStringLiteral("20000:101;30001:201;122216:1;"), {}, {}, {}},
      {"top-level rows right after the brand", Table({QStringLiteral("品牌:诺亚"), QStringLiteral("风格:简约"),
                                                      QStringLiteral("货号:X$2B")}),
       0, QStringLiteral("20000:101;122216:1;1632501:2147483647;"), QStringLiteral("1632501"),
       QStringLiteral("X$2B"), {}},
      // "$1", "$2" and "$3" in a value are the page's text in every row form.
      {"dollar groups in list rows", List({QStringLiteral("风格:US$15"), QStringLiteral("货号:X$3$2")}), 0,
       QStringLiteral("122216:2147483647;1632501:2147483647;"), QStringLiteral("122216,1632501"),
       QStringLiteral("US$15,X$3$2"), {}},
      {"dollar groups in grouped rows", Group({QStringLiteral("货号:Y$1")}), 0,
       QStringLiteral("1632501:2147483647;"), QStringLiteral("1632501"), QStringLiteral("Y$1"), {}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditSettings([&](SettingsState& s) { s.PropOption.PropUserInput = c.propUserInput; });
    OneWorker one(kItemTask);
    ItemRecord item(*one.worker);
    one.worker->CategoryId = kCid;
    item.record.PageText = c.page;
    ASSERT_TRUE(UpdateProps_Tb(item.record)) << one.worker->ErrorText.toStdString();
    EXPECT_EQ(item.record.cateProps, c.cateProps);
    EXPECT_EQ(item.record.inputPids, c.inputPids);
    EXPECT_EQ(item.record.inputValues, c.inputValues);
    EXPECT_EQ(item.record.propAlias, c.propAlias);
    EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
  }
}

TEST_F(TaobaoPropsResolveTest, PageWithoutRowsLeavesTheCategoryFileAlone) {
  QFile::remove(CatalogFilePath(kCid));
  EditSettings([](SettingsState& s) { s.PropFileOption.IsDownItemCat1 = false; });
  OneWorker one(kItemTask);
  ItemRecord item(*one.worker);
  one.worker->CategoryId = kCid;
  item.record.PageText = QStringLiteral("<html>no rows</html>") + kSaleBlock;
  item.record.skuProps = QStringLiteral("10:3::1627207:28341;");
  ASSERT_TRUE(UpdateProps_Tb(item.record));
  // Only the SKU lines' pairs; the lines stay, as they do with the page path off.
  EXPECT_EQ(item.record.cateProps, QStringLiteral("1627207:28341;"));
  EXPECT_EQ(item.record.skuProps, QStringLiteral("10:3::1627207:28341;"));
  EXPECT_EQ(server_.Hits(kApiToolsHost, QStringLiteral("/apitools/ajax_props.do")), 0);
  EXPECT_EQ(one.gui->CountState(12), 0);
}

// A category without properties resolves no row and so never looks for the aliases: the SKU
// lines stay, as they do without rows, and the item keeps its variants.
TEST_F(TaobaoPropsResolveTest, CategoryWithoutPropertiesKeepsTheSkuLines) {
  ASSERT_NO_FATAL_FAILURE(WriteBytes(CatalogFilePath(kCid), QByteArray("var props={\"item_prop\":[]};\n"
                                                                       "var propvalues={\"prop_value\":[]};\n")));
  OneWorker one(kItemTask);
  ItemRecord item(*one.worker);
  one.worker->CategoryId = kCid;
  item.record.PageText = Table({QStringLiteral("风格:简约")}) +
                         QStringLiteral("<ul data-property=\"颜色分类\"><li data-value=\"1627207:28341\"><a>黑色</a></li></ul>");
  item.record.skuProps = QStringLiteral("10:3::1627207:28341;");
  ASSERT_TRUE(UpdateProps_Tb(item.record)) << one.worker->ErrorText.toStdString();
  EXPECT_EQ(item.record.cateProps, QStringLiteral("1627207:28341;"));
  EXPECT_EQ(item.record.skuProps, QStringLiteral("10:3::1627207:28341;"));
  EXPECT_EQ(item.record.propAlias, QString());
}

// Once the rows are resolved, the SKU lines stay only with the aliases the page shows.
TEST_F(TaobaoPropsResolveTest, ResolvedPageKeepsSkuLinesOnlyWithTheirAliases) {
  const QString sku = QStringLiteral("10:3::1627207:28341;");
  struct Case {
    const char* name;
    QString page;
    QString cateProps, skuProps, propAlias;
    bool salePros = true;
  } const cases[] = {
      {"aliases on the page", Table({QStringLiteral("风格:简约")}) + kSaleBlock,
       QStringLiteral("122216:1;1627207:28341;"), sku, QStringLiteral("1627207:28341:黑色;")},
      {"no alias on the page",
       Table({QStringLiteral("风格:简约")}) +
           QStringLiteral("<ul data-property=\"颜色分类\"><li data-value=\"1627207:28341\"><a>黑色</a></li></ul>"),
       QStringLiteral("122216:1;"), {}, {}},
      // Without the sale properties no alias is looked for, so the SKU lines go with them.
      {"sale properties off", Table({QStringLiteral("风格:简约")}) + kSaleBlock, QStringLiteral("122216:1;"), {}, {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditSettings([&](SettingsState& s) { s.UPDATAINFO.IsSalePros = c.salePros; });
    OneWorker one(kItemTask);
    ItemRecord item(*one.worker);
    one.worker->CategoryId = kCid;
    item.record.PageText = c.page;
    item.record.skuProps = sku;
    ASSERT_TRUE(UpdateProps_Tb(item.record)) << one.worker->ErrorText.toStdString();
    EXPECT_EQ(item.record.cateProps, c.cateProps);
    EXPECT_EQ(item.record.skuProps, c.skuProps);
    EXPECT_EQ(item.record.propAlias, c.propAlias);
  }
}

TEST_F(TaobaoPropsResolveTest, FailedCategoryLoadFailsTheStepAndReleasesTheCategory) {
  QFile::remove(CatalogFilePath(kCid));
  EditSettings([](SettingsState& s) {
    s.PropFileOption.IsDownItemCat1 = false;
    s.PropFileOption.IsDownItemCat2 = false;
    s.PropFileOption.IsDownItemCat3 = false;
  });
  OneWorker one(kItemTask);
  ItemRecord item(*one.worker);
  one.worker->CategoryId = kCid;
  item.record.PageText = Table({QStringLiteral("风格:简约")});
  EXPECT_FALSE(UpdateProps_Tb(item.record));
  EXPECT_EQ(one.worker->ErrorText, QStringLiteral("无法解折属性文件，将重新下载文件！"));
  EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
  EXPECT_EQ(CatalogInfoList(0)->Count(), 0);
}

constexpr char kPhoneCategory[] = "cat_phone.htm";
using TaobaoPhonePropsTest = CategoryFileTest<kPhoneCategory>;

// Each item gets its own brand's model: the row after the brand follows the brand's value, and a
// row with no parent saved is looked up among the top-level properties only, never as another
// brand's child.
TEST_F(TaobaoPhonePropsTest, ModelRowsFollowTheItemsOwnBrand) {
  const struct {
    const char* name;
    QString page;
    QString cateProps, inputPids, inputValues;
  } cases[] = {
      {"product name, brand with a model child", Table({QStringLiteral("产品名称:华为 P50")}),
       QStringLiteral("20000:11;30011:1101;"), {}, {}},
      {"product name by the brand's alias", Group({QStringLiteral("产品名称:Apple iPhone 13"), QStringLiteral("网络类型:5G")}),
       QStringLiteral("20000:13;30013:1301;10004:41;"), {}, {}},
      {"product name with a GBK trail byte of a backslash", List({QStringLiteral("产品名称:华为 nova 癨光")}),
       QStringLiteral("20000:11;30011:1102;"), {}, {}},
      {"product name with a model the category lacks", Table({QStringLiteral("产品名称:OPPO Find X")}),
       QStringLiteral("20000:14;30014:2147483647;"), QStringLiteral("20000"), QStringLiteral("OPPO;型号;Find X")},
      {"brand and model rows", Table({QStringLiteral("品牌:华为"), QStringLiteral("型号:P50")}),
       QStringLiteral("20000:11;30011:1101;"), {}, {}},
      {"brand, series and model rows", Table({QStringLiteral("品牌:小米"), QStringLiteral("系列:数字系列"),
                                              QStringLiteral("型号:Mi 11"), QStringLiteral("网络类型:5G")}),
       QStringLiteral("20000:12;30012:1201;30022:2201;10004:41;"), {}, {}},
      {"a brand without a model child", Table({QStringLiteral("品牌:荣耀"), QStringLiteral("型号:Mi 11"),
                                               QStringLiteral("网络类型:5G")}),
       QStringLiteral("20000:15;10004:41;"), {}, {}},
      {"brand 其他 with another brand's series and model", Table({QStringLiteral("品牌:其他"), QStringLiteral("系列:数字系列"),
                                                               QStringLiteral("型号:Mi 11")}),
       QStringLiteral("20000:19;"), {}, {}},
      {"a model row with no brand row", Table({QStringLiteral("型号:Reno 6"), QStringLiteral("网络类型:5G")}),
       QStringLiteral("10004:41;"), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPagePairs(c.page, c.cateProps, c.inputPids, c.inputValues);
  }
}

// A brand the category does not list (its "其他" has no child) saves no brand value to look a
// model up under: a model row then never takes another brand's model, it is typed text.
TEST_F(TaobaoPhonePropsTest, ModelRowAfterAnUnlistedBrandIsTypedNotAnotherBrandsModel) {
  const struct {
    const char* name;
    QString page;
    QString cateProps, inputPids, inputValues, model;
  } cases[] = {
      {"another brand's model value", Table({QStringLiteral("品牌:魅族"), QStringLiteral("型号:Reno 6"),
                                             QStringLiteral("网络类型:5G")}),
       QStringLiteral("20000:2147483647;10004:41;"), QStringLiteral("20000"), QStringLiteral("魅族;型号;Reno 6"),
       QStringLiteral("Reno 6")},
      {"a model no brand has", Table({QStringLiteral("品牌:魅族"), QStringLiteral("型号:18s")}),
       QStringLiteral("20000:2147483647;"), QStringLiteral("20000"), QStringLiteral("魅族;型号;18s"),
       QStringLiteral("18s")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPagePairs(c.page, c.cateProps, c.inputPids, c.inputValues, c.model);
  }
}

// Rows resolved one after the other: a chain whose last value is not listed hands the saved
// chain to the typed values, values with the page's hard characters are typed as they stand,
// and nothing of one item's chain reaches the next item.
TEST_F(TaobaoPropsResolveTest, RowsResolveAlongTheChainAndTypeWhatIsNotListed) {
  const QString hard = QStringLiteral("癨瞺鏱{1}™😀");
  const struct {
    const char* name;
    QString page;
    QString cateProps, inputPids, inputValues, propAlias;
  } cases[] = {
      {"model the series lacks", Table({QStringLiteral("品牌:诺亚"), QStringLiteral("系列:星河"), QStringLiteral("型号:S10")}),
       QStringLiteral("20000:101;30001:201;30002:2147483647;"), QStringLiteral("20000"),
       QStringLiteral("诺亚 系列 星河;型号;S10"), {}},
      {"another brand's series after an unlisted brand",
       Table({QStringLiteral("品牌:未知"), QStringLiteral("系列:星河"), QStringLiteral("型号:S9")}),
       QStringLiteral("20000:2147483647;"), QStringLiteral("20000"), QStringLiteral("未知;系列;星河"), {}},
      {"several values, one not listed", Table({QStringLiteral("适用场景:客厅 书房")}),
       QStringLiteral("122217:11;122217:2147483647;"), QStringLiteral("122217"), QStringLiteral("书房"), {}},
      {"hard characters typed", Table({QStringLiteral("货号:") + hard, QStringLiteral("风格:") + hard}),
       QStringLiteral("1632501:2147483647;122216:2147483647;"), QStringLiteral("1632501,122216"),
       hard + u',' + hard, {}},
      {"an odd double quote doubled", Table({QStringLiteral("货号:5\" 屏")}), QStringLiteral("1632501:2147483647;"),
       QStringLiteral("1632501"), QStringLiteral("5\"\" 屏"), {}},
      {"list rows with a wide colon, references and line breaks",
       QStringLiteral("<ul class=\"attributes-list\">\r\n<li title=\"x\">\r\n风格：&#31616;&#32422;\r\n</li>\r\n"
                      "<li title=\"y\">货号:&nbsp;瞺&#123;1&#125;</li></ul>"),
       QStringLiteral("122216:1;1632501:2147483647;"), QStringLiteral("1632501"), QStringLiteral("瞺{1}"), {}},
      {"a model row alone starts no chain", Table({QStringLiteral("型号:S9"), QStringLiteral("系列:星河")}), {}, {}, {}, {}},
      {"sale names from the SKU list",
       Table({QStringLiteral("颜色分类:黑色"), QStringLiteral("风格:简约")}) +
           QStringLiteral("<div id=\"J_SKU\"><dl><dt>颜色分类</dt><dd><a data-pv=\"1627207:28341\" "
                          "title=\"黑色\">黑色</a></dd></dl></div>"),
       QStringLiteral("122216:1;1627207:28341;"), {}, {}, QStringLiteral("1627207:28341:黑色;")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneWorker one(kItemTask);
    ItemRecord item(*one.worker);
    one.worker->CategoryId = kCid;
    // The item before ends on a saved brand.
    item.record.PageText = Table({QStringLiteral("品牌:诺亚")});
    ASSERT_TRUE(UpdateProps_Tb(item.record)) << one.worker->ErrorText.toStdString();
    ItemRecord next(*one.worker);
    next.record.PageText = c.page;
    next.record.skuProps = QStringLiteral("10:3::1627207:28341;");
    ASSERT_TRUE(UpdateProps_Tb(next.record)) << one.worker->ErrorText.toStdString();
    EXPECT_EQ(next.record.cateProps, c.cateProps);
    EXPECT_EQ(next.record.inputPids, c.inputPids);
    EXPECT_EQ(next.record.inputValues, c.inputValues);
    EXPECT_EQ(next.record.propAlias, c.propAlias);
  }
}

CategoryIndex FixtureIndex(const QString& file = QStringLiteral("cat_50011.htm")) {
  JsonValue properties, values;
  QString error;
  EXPECT_TRUE(ExtractPropFile_Tb(GbkToText(PropsFixture(file)), properties, values, kCid, QString(), error));
  return CategoryIndex(properties, values);
}

TEST(TaobaoProps, ProductNameRowsInBrandSeriesModelOrder) {
  const CategoryIndex index = FixtureIndex();
  struct Case {
    QStringList rows, expected;
  } cases[] = {
      {{QStringLiteral("材质:木"), QStringLiteral("产品名称:Noya 星河 S9 Pro")},
       {QStringLiteral("品牌:Noya"), QStringLiteral("系列:星河"), QStringLiteral("型号:S9 Pro"), QStringLiteral("材质:木")}},
      // The brand alone: the rest of the words have no series value, so no series row.
      {{QStringLiteral("产品名称:诺亚 月光")}, {QStringLiteral("品牌:诺亚")}},
      // No brand value leads the name: the row is dropped and nothing is added.
      {{QStringLiteral("产品名称:无名 星河"), QStringLiteral("风格:简约")}, {QStringLiteral("风格:简约")}},
      // The split brand row goes first, so the page's own brand row is the repeat that goes.
      {{QStringLiteral("品牌:其他"), QStringLiteral("产品名称:诺亚 星河")},
       {QStringLiteral("品牌:诺亚"), QStringLiteral("系列:星河")}},
      // The page's own series and model rows are the repeats; the chain stands together on top.
      {{QStringLiteral("系列:旧"), QStringLiteral("风格:简约"), QStringLiteral("产品名称:诺亚 星河 S9"), QStringLiteral("型号:旧")},
       {QStringLiteral("品牌:诺亚"), QStringLiteral("系列:星河"), QStringLiteral("型号:S9"), QStringLiteral("风格:简约")}},
      // Runs of blanks and line breaks part the words alike.
      {{QStringLiteral("产品名称:诺亚  星河\r\nS9 癨{1}")},
       {QStringLiteral("品牌:诺亚"), QStringLiteral("系列:星河"), QStringLiteral("型号:S9 癨{1}")}},
      // Only the first product-name row is split.
      {{QStringLiteral("产品名称:诺亚 星河"), QStringLiteral("产品名称:Noya")},
       {QStringLiteral("品牌:诺亚"), QStringLiteral("系列:星河"), QStringLiteral("产品名称:Noya")}},
      // A brand row of another name names the brand; its values are not the category's brand.
      {{QStringLiteral("品牌名称:诺亚"), QStringLiteral("产品名称:诺亚 星河")}, {QStringLiteral("品牌名称:诺亚")}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.rows.join(u'|').toStdString());
    QString error;
    EXPECT_TRUE(ProductNameProps(c.rows, index, error));
    EXPECT_EQ(c.rows, c.expected);
  }
}

// A phone category as the marketplace has them: every brand its own "型号" child (小米's under a
// series), brands without a child (荣耀, "其他"), the first "型号" in the file another brand's.
TEST(TaobaoProps, ProductNameOfABrandWhoseChildIsTheModelKeepsTheBrandFirst) {
  const CategoryIndex index = FixtureIndex(QStringLiteral("cat_phone.htm"));
  struct Case {
    QStringList rows, expected;
  } cases[] = {
      {{QStringLiteral("网络类型:5G"), QStringLiteral("产品名称:华为 P50")},
       {QStringLiteral("品牌:华为"), QStringLiteral("型号:P50"), QStringLiteral("网络类型:5G")}},
      // A model the category does not list is still the brand's model.
      {{QStringLiteral("产品名称:Apple iPhone 15")}, {QStringLiteral("品牌:Apple"), QStringLiteral("型号:iPhone 15")}},
      {{QStringLiteral("型号:旧"), QStringLiteral("产品名称:OPPO Reno 6")},
       {QStringLiteral("品牌:OPPO"), QStringLiteral("型号:Reno 6")}},
      {{QStringLiteral("产品名称:小米 数字系列 Mi 11")},
       {QStringLiteral("品牌:小米"), QStringLiteral("系列:数字系列"), QStringLiteral("型号:Mi 11")}},
      // The longest listed model: the words after it (memory, colour) are no part of the model.
      {{QStringLiteral("产品名称:HUAWEI P50 8GB+256GB 😀")}, {QStringLiteral("品牌:HUAWEI"), QStringLiteral("型号:P50")}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.rows.join(u'|').toStdString());
    QString error;
    EXPECT_TRUE(ProductNameProps(c.rows, index, error));
    EXPECT_EQ(c.rows, c.expected);
  }
}

// A lookup that throws fails the row's resolution with its message: the attribute list is
// emptied, the pairs already made stay, and nothing leaves the step.
TEST(TaobaoProps, LookupExceptionBecomesThePropertyValueError) {
  struct ThrowingIndex : CategoryIndex {
    explicit ThrowingIndex(const CategoryIndex& index) : CategoryIndex(index) {}
    const Value* FindValue(const QString& pid, const QString& text) const override {
      if (text == QStringLiteral("誠品")) throw std::runtime_error("value table unreadable");
      return CategoryIndex::FindValue(pid, text);
    }
  };
  const ThrowingIndex index(FixtureIndex());
  QStringList rows{QStringLiteral("风格:简约"), QStringLiteral("品牌:誠品"), QStringLiteral("适用场景:客厅")};
  QString props, error, inputValues, inputPids;
  EXPECT_NO_THROW(ItemAttrsToProps_Tb(rows, index, props, error, inputValues, inputPids, QString(), QString(), 0));
  EXPECT_EQ(error, QStringLiteral("获取宝贝属性值失败: value table unreadable"));
  EXPECT_TRUE(rows.isEmpty());
  EXPECT_EQ(props, QStringLiteral("122216:1;"));
}

// A cascade map of distinct properties filling 1 MiB, each named twice: one pass, first kept.
TEST(TaobaoProps, CascadeMapOfDistinctPropertiesTakesOnePass) {
  const CategoryIndex index = FixtureIndex();
  const QStringList pairs = HostileUnits([](int i) { return QStringLiteral("%1:%2").arg(1000 + i % 97).arg(i); });
  QString cascade, expected = QStringLiteral("122216:1;");
  for (const QString& pair : pairs) {
    cascade += QStringLiteral("{\"property\":\"") + pair + QStringLiteral("\"},");
    expected += pair + u';';
  }
  const QString page = QStringLiteral("\"skuCascadeMapString\"[") + cascade + cascade +
                       QStringLiteral("{\"property\":\"122216:1\"}]\"skuCascadeNamesList\"");
  QStringList rows{QStringLiteral("风格:简约")};
  QString props, error, inputValues, inputPids;
  ExpectWithinHostileLimit("cascade", [&] {
    ItemAttrsToProps_Tb(rows, index, props, error, inputValues, inputPids, QString(), page, 0);
  });
  EXPECT_EQ(props, expected);
}

TEST(TaobaoProps, FoodSafetyFromRowsAndDates) {
  struct Case {
    QStringList rows;
    QString page, expected;
  } cases[] = {
      {{QStringLiteral("厂名:甲厂"), QStringLiteral("保质期:365天"), QStringLiteral("生产日期:2026年01月02日 至 2026-03-04")},
       {},
       QStringLiteral("factory:甲厂;supplier:甲厂;period:365;product_date_start:2026-01-02;"
                      "product_date_end:2026-03-04;stock_date_start:2026-03-04;stock_date_end:2026-03-04")},
      {{QStringLiteral("配料表:水")}, {},
       QStringLiteral("mix:水;product_date_start:;product_date_end:;stock_date_start:;stock_date_end:")},
      {{QStringLiteral("配料表:水")},
       QStringLiteral("<div class=\"tb-validity\">x</div><p>生产日期:2026-01-01 至 2026-02-01</div>"),
       QStringLiteral("mix:水;product_date_start:2026-01-01;product_date_end:2026-02-01;"
                      "stock_date_start:2026-02-01;stock_date_end:2026-02-01")},
      {{QStringLiteral("风格:简约")}, {}, {}},
  };
  for (const Case& c : cases) {
    QString food;
    FoodSafetyFromPage_Tb(c.rows, c.page, QString(), food);
    EXPECT_EQ(food, c.expected);
  }
}

TEST(TaobaoProps, ModelValueAndTextHelpers) {
  EXPECT_EQ(ModelValue_Tb(QStringLiteral("122216,1632501"), QStringLiteral("北欧,AB 12 3")), QStringLiteral("AB 12 3"));
  EXPECT_EQ(ModelValue_Tb(QStringLiteral("122216,2100010"), QStringLiteral("北欧")), QString());
  EXPECT_EQ(ModelValue_Tb(QStringLiteral("1"), QStringLiteral("x;型号;K9")), QStringLiteral("K9"));
  EXPECT_EQ(ModelValue_Tb(QString(), QStringLiteral("北欧")), QString());

  const struct {
    QString in, out;
  } refs[] = {
      {QStringLiteral("a&#20013;b"), QStringLiteral("a中b")},
      {QStringLiteral("&#128512;"), QString::fromUtf16(u"\U0001F600")},
      {QStringLiteral("&#x4e2d;&#12a;"), QStringLiteral("&#x4e2d;&#12a;")},
  };
  for (const auto& r : refs) EXPECT_EQ(DecodeNumericRefs(r.in), r.out);

  EXPECT_EQ(SplitNameValue(QStringLiteral("尺寸：大 "), 0), QStringLiteral("尺寸"));
  EXPECT_EQ(SplitNameValue(QStringLiteral("尺寸：大 "), 1), QStringLiteral("大"));
  EXPECT_EQ(SplitNameValue(QStringLiteral("a:b:c"), 1), QStringLiteral("b:c"));
}

}  // namespace
}  // namespace velmora
