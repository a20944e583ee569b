// The 1688 SKU step by its options, and one 1688 offer through a real item run: its page,
// description and pictures on the fixture hosts through the proxy, its category's feature file
// beside the program, written by the package writer of kind 3; the line must equal the golden
// line (features, custom features, SKU array, SKU pictures, price ranges) and the pictures must
// be on disk.
#include "tests/sites/alibaba/alibaba_fixture.h"

#include "engine/package/package_writer.h"
#include "runtime/record/package_kind.h"
#include "engine/steps/kind_chains.h"
#include "foundation/global_lists.h"
#include "foundation/settings/catalog_files.h"
#include "foundation/settings/key_table.h"
#include "foundation/text/codec.h"
#include "tests/engine/runs/one_item_run.h"

#include <QBuffer>
#include <QImage>

namespace velmora {
namespace {

QByteArray Jpeg(Qt::GlobalColor colour) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// Offer 9001's page (category 5001, an attribute table) and its description.
void ServeOffer(FixtureServer& server) {
  const auto serve = [&](const char* host, const char* path, const char* fixture) {
    server.On(QString::fromLatin1(host), QString::fromLatin1(path),
              FixtureServer::Reply::Text(AliFixture(QStringLiteral("offers/") + QString::fromLatin1(fixture)),
                                         "text/html; charset=utf-8"));
  };
  serve("detail.alifix.com", "/offer/9001.html", "offer_tiers.html");
  serve("desc.alifix.com", "/tfs/9001.js", "desc_var.js");
}

TEST(AlibabaItemRun, OneOfferWritesTheGoldenLineWithItsPictures) {
  ListKind = 0;
  SettingsState state;
  for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
  state.UPDATAINFO.DBThreadNum = 1;
  state.UPDATAINFO.BabyError = 0;
  state.UPDATAINFO.DownLoadImageMode = 0;
  state.UPDATAINFO.DownLoadImage = true;
  state.UPDATAINFO.DownLoadImage_Wap = false;
  state.UPDATAINFO.IsSalePros = true;
  state.UPDATAINFO.Isproperty = true;
  state.UPDATAINFO.IsPropsFile = true;
  state.USERDEFINE.UDPrice = 0;
  state.USERDEFINE.UserCategory = 0;
  state.SaleOption.SaleImageMode = 0;
  state.PropFileOption.ForceIndex = 0;
  state.OtherINFO.SaveDataType = Package1688;
  state.RENAMETBI.TbiNominate1 = 0;  // pictures keep their source names
  state.RENAMETBI.TbiNominate2 = 0;
  Settings().Publish(state);
  FixtureServer server;
  ASSERT_NO_FATAL_FAILURE(UseAliFixtureHosts(server));

  ServeOffer(server);
  const QByteArray jpeg = Jpeg(Qt::red);
  for (const char* path : {"/m1.jpg", "/m2.jpg", "/red.jpg"})
    server.On(QStringLiteral("img.alifix.com"), QString::fromLatin1(path),
              FixtureServer::Reply::Text(jpeg, "image/jpeg"));
  ClearCatalogCache(0);
  ASSERT_NO_FATAL_FAILURE(WriteBytes(
      CatalogFilePath(QStringLiteral("5001")),
      TextToGbkOrUtf8(QString::fromUtf8(AliFixture(QStringLiteral("offers/features_list.json"))))));

  const ItemDatabaseDropped dropped;
  const QString out = AppHomeDir() + QStringLiteral("/out-ali");
  QDir(out).removeRecursively();
  QString line;
  ASSERT_NO_FATAL_FAILURE(RunOneItem(out + QStringLiteral("/ali.csv"),
                                     QStringLiteral("http://detail.alifix.com/offer/9001.html"),
                                     QStringLiteral("9.5"), line));
  ASSERT_FALSE(line.isEmpty()) << "no line written";
  line.replace(AppHomeDir(), QStringLiteral("HOME"));
  ExpectGolden(QStringLiteral("alibaba/offers/item_line.golden.txt"), line);

  for (const char* name : {"m1", "m2", "red"})
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/ali/") + QString::fromLatin1(name) +
                                  PackageImageExt(Package1688)))
        << name;
  ClearCatalogCache(0);
  ClearSiteCodeOverride();
}

// A fresh install has no "ItemCatalog" folder: the first offer of a category downloads its
// feature file from the first mirror, saves it there and resolves the attribute table with it.
TEST(AlibabaItemRun, FreshHomeSavesTheDownloadedFeatureFileAndWritesTheProperties) {
  ListKind = 0;
  FixtureServer server;
  ASSERT_NO_FATAL_FAILURE(UseAliFixtureHosts(server));
  SettingsState state = *Settings().Snapshot();
  for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
  state.ProxyOption = Settings().Snapshot()->ProxyOption;  // the fixture hosts' proxy
  state.UPDATAINFO.DBThreadNum = 1;
  state.UPDATAINFO.BabyError = 0;
  state.UPDATAINFO.DownLoadImage = false;
  state.UPDATAINFO.DownLoadImage_Wap = false;
  state.UPDATAINFO.IsSalePros = true;
  state.UPDATAINFO.Isproperty = true;
  state.UPDATAINFO.IsPropsFile = true;
  state.USERDEFINE.UserCategory = 0;
  state.PropFileOption.IsDownItemCat1 = true;
  state.PropFileOption.IsUpdateBeforeDown2 = false;
  state.OtherINFO.SaveDataType = Package1688;
  Settings().Publish(state);
  const QString folder = AppHomeDir() + QStringLiteral("/ItemCatalog");
  ASSERT_FALSE(QFileInfo::exists(folder)) << "the home is not fresh";

  ServeOffer(server);
  server.On(QStringLiteral("cat1.catfix.cn"), QStringLiteral("/alicat3.aspx"),
            FixtureServer::Reply::Text(
                QStringLiteral(R"~({"feature_parameters":[{"fid":1,"name":"品牌","unit":"","childrenFids":[],)~"
                               R"~("featureIdValues":[{"vid":11,"value":"星牌"}]},)~"
                               R"~({"fid":3,"name":"颜色","unit":"","childrenFids":[],"featureIdValues":[]}]})~")
                    .toUtf8(),
                "text/html; charset=utf-8"));
  server.On(QStringLiteral("cat1.catfix.cn"), QStringLiteral("/alicat.aspx"),
            FixtureServer::Reply::Text(QStringLiteral(R"~({"feature_parameters":[{"fid":1004,"name":"建议零售价"}]})~").toUtf8(),
                                       "text/html; charset=utf-8"));
  ClearCatalogCache(0);
  RefreshedCatIdList(2);

  const ItemDatabaseDropped dropped;
  const QString out = AppHomeDir() + QStringLiteral("/out-fresh");
  QString line;
  ASSERT_NO_FATAL_FAILURE(RunOneItem(out + QStringLiteral("/ali.csv"),
                                     QStringLiteral("http://detail.alifix.com/offer/9001.html"),
                                     QStringLiteral("9.5"), line));
  ClearCatalogCache(0);
  RefreshedCatIdList(2);
  ClearSiteCodeOverride();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/5001.htm"))) << "the feature file was not saved";
  ASSERT_FALSE(line.isEmpty()) << "no line written";
  // The properties column: the page's 品牌 and 颜色 by the downloaded file's ids, the retail price
  // under its trade term.
  EXPECT_TRUE(line.contains(QStringLiteral(R"~(""1"":""星牌"")~"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral(R"~(""3"":""红色|蓝色|白色"")~"))) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral(R"~(""1004"":""39.00"")~"))) << line.toStdString();
}

// The SKU step of the 1688 package: the array and its pictures by the sale-property options;
// any other site leaves both empty.
TEST_F(AmazonTest, AlibabaSkuStepByOptionsAndSite) {
  struct Case {
    int site;
    bool saleProps;
    int imageMode;
    bool array;
    bool pictures;
  } const cases[] = {
      {SiteAlibaba, true, 0, true, true},
      {SiteAlibaba, true, 1, true, false},
      {SiteAlibaba, false, 0, false, false},
      {SiteJd, true, 0, false, false},
  };
  OneWorker one(kItemTask);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.site) + " " + std::to_string(c.saleProps) + " " + std::to_string(c.imageMode));
    OverrideSiteCodeForTests(c.site);
    ItemRecord holder(*one.worker);
    holder.options->UPDATAINFO.IsSalePros = c.saleProps;
    holder.options->SaleOption.SaleImageMode = c.imageMode;
    TDetailVar& r = holder.record;
    r.PageText = QString::fromUtf8(AliFixture(QStringLiteral("offers/offer_tiers.html")));
    r.AliSkuData = QStringLiteral(R"~({"3":["颜色","红色","蓝色","白色"],"4":["尺码","S","M"]})~");
    r.skuArray = r.skuPics = QStringLiteral("stale");
    ASSERT_TRUE(SkuArrayStep_Ali(r));
    EXPECT_EQ(JsonValue::Parse(r.skuArray).Count(), c.array ? 6 : 0);
    EXPECT_EQ(r.skuPics.isEmpty(), !c.pictures);
  }
}

}  // namespace
}  // namespace velmora
