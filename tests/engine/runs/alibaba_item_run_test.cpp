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

  const auto serve = [&](const char* host, const char* path, const char* fixture) {
    server.On(QString::fromLatin1(host), QString::fromLatin1(path),
              FixtureServer::Reply::Text(AliFixture(QStringLiteral("offers/") + QString::fromLatin1(fixture)),
                                         "text/html; charset=utf-8"));
  };
  serve("detail.alifix.com", "/offer/9001.html", "offer_tiers.html");
  serve("desc.alifix.com", "/tfs/9001.js", "desc_var.js");
  const QByteArray jpeg = Jpeg(Qt::red);
  for (const char* path : {"/m1.jpg", "/m2.jpg", "/red.jpg"})
    server.On(QStringLiteral("img.alifix.com"), QString::fromLatin1(path),
              FixtureServer::Reply::Text(jpeg, "image/jpeg"));
  ClearCatalogCache(0);
  ASSERT_NO_FATAL_FAILURE(WriteBytes(
      CatalogFilePath(QStringLiteral("5001")),
      TextToGbkOrUtf8(QString::fromUtf8(AliFixture(QStringLiteral("offers/features_list.json"))))));

  // The item table's column names follow the site: the database goes before and after.
  struct DropDatabase {
    DropDatabase() { Drop(); }
    ~DropDatabase() { Drop(); }
    static void Drop() {
      for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(ItemDatabasePath() + QString::fromLatin1(suffix));
    }
  } dropDatabase;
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
