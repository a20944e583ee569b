// A Taobao item through the SKU step, and through a real item run: its page, description,
// custom areas, mobile description and every picture on the fixture hosts through the proxy,
// written by the package writer of kind 0; the line must equal the golden line and the main,
// colour and mobile description pictures must be on disk.
#include "tests/sites/taobao/taobao_fixture.h"
#include "tests/sites/amazon/amazon_fixture.h"

#include "engine/steps/kind_chains.h"
#include "foundation/settings/key_table.h"
#include "sites/taobao/taobao_sku.h"
#include "tests/engine/runs/one_item_run.h"
#include "tests/support/fixture_server.h"

#include <QBuffer>
#include <QImage>

namespace velmora {
namespace {

QByteArray ItemFixture(const char* name) {
  QFile file(TestFixturePath(QStringLiteral("taobao/item/") + QString::fromLatin1(name)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

QByteArray Picture(const char* format, Qt::GlobalColor colour) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The "initApi" SKU lines of an item page through the SKU step: edited, joined and priced.
TEST_F(TaobaoTest, SkuStepOnAnInitApiPage) {
  struct Case {
    const char* name;
    int operation;      // SALEPRICE.SalePriceOperate
    float operand;
    bool dropZero;      // SaleOption.DeleteSaleNumZero
    int selectAll;      // SaleOption.SelectSalePriceBySale
    const char* sku;
    const char* barcodes;
    const char* price;
  } cases[] = {
      {"add 1, zero stock dropped", 1, 1.0f, true, 0, "100:12::1627207:28320;20509:28383;",
       "0000000000000", "100"},
      {"multiplied, '.' kept", 3, 1.5f, false, 0,
       "148.5:12::1627207:28320;20509:28383;163.5:0::1627207:28341;20509:28383;",
       "0000000000000;0000000000000", "148.5"},
      {"every SKU the highest in stock", 0, 0.0f, false, 2,
       "99:12::1627207:28320;20509:28383;99:0::1627207:28341;20509:28383;",
       "0000000000000;0000000000000", "99"},
  };
  OneWorker one(kItemTask);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRecord holder(*one.worker);
    SettingsState& s = *holder.options;
    s.UPDATAINFO.IsSalePros = true;
    s.SaleOption.SaleBarcode = 1;
    s.SaleOption.DeleteSaleNumZero = c.dropZero;
    s.SaleOption.SelectSalePriceBySale = c.selectAll;
    s.SALEPRICE.SalePriceOperate = c.operation;
    s.SALEPRICE.SalePrice = Currency::FromDouble(c.operand).value();
    TDetailVar& r = holder.record;
    r.PageText = QString::fromUtf8(ItemFixture("classic.html"));
    ASSERT_TRUE(GetSkuLines_Tb(r));
    r.price = QStringLiteral("1");
    r.description = QStringLiteral("售价【价格】元");
    ASSERT_TRUE(SkuStep(r));
    EXPECT_EQ(r.skuProps, QString::fromUtf8(c.sku));
    EXPECT_EQ(r.sku_barcode, QString::fromUtf8(c.barcodes));
    EXPECT_EQ(r.price, QString::fromUtf8(c.price));
    EXPECT_EQ(r.description, QStringLiteral("售价") + QString::fromUtf8(c.price) + QStringLiteral("元"));
    EXPECT_EQ(r.SalePriceEdited, c.operation != 0);
  }
}

TEST(TaobaoItemRun, OneItemWritesTheGoldenLineWithItsPictures) {
  OverrideSiteCodeForTests(SiteTaobao);
  ListKind = 0;
  ASSERT_NO_FATAL_FAILURE(WriteFixtureHosts());
  SettingsState state;
  for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
  state.UPDATAINFO.DBThreadNum = 1;
  state.UPDATAINFO.BabyError = 0;
  state.UPDATAINFO.DownLoadImageMode = 0;
  state.UPDATAINFO.IsSalePros = true;
  state.UPDATAINFO.DownLoadImage = true;
  state.UPDATAINFO.DownLoadImage_Wap = true;
  state.USERDEFINE.UDPrice = 0;
  state.USERDEFINE.UserWireless = 0;
  state.DescOption.DescDefineModule = true;
  state.DESCIMAGEOPTION.UDImageSize = false;
  state.DESCIMAGEOPTION.IsLimitSize = false;
  state.DESCIMAGEOPTION_Wap.UDImageSize_Wap = false;
  state.DESCIMAGEOPTION_Wap.IsLimitSize_Wap = false;
  state.OtherINFO.SaveDataType = PackageTaobaoV5;
  state.RENAMETBI.TbiNominate1 = 0;  // pictures keep their source names
  state.RENAMETBI.TbiNominate2 = 0;
  FixtureServer server;
  server.AcceptProxy();
  state.ProxyOption.UseProxy = 2;
  state.ProxyOption.PServer = QStringLiteral("127.0.0.1");
  state.ProxyOption.PPort = QString::number(server.Port());
  Settings().Publish(state);

  const auto serve = [&](const char* host, const char* path, const char* fixture) {
    server.On(QString::fromLatin1(host), QString::fromLatin1(path),
              FixtureServer::Reply::Text(ItemFixture(fixture), "text/html; charset=utf-8"));
  };
  serve("item.tbfix.com", "/item.htm", "classic.html");
  serve("dsc2.tbcdnfix.com", "/i7/520/001/desc.js", "desc.js");
  serve("hdc1.alicdnfix.com", "/asyn.htm", "custom.json");
  serve("hws.m.tbfix.com", "/cache/mtop.wdetail.getItemDescx/4.1/", "wap_desc.json");
  const QByteArray jpeg = Picture("JPEG", Qt::red), png = Picture("PNG", Qt::blue);
  for (const char* path : {"/bao/main_1.jpg", "/bao/thumb_2.jpg", "/bao/thumb_3.jpg", "/bao/red.jpg",
                           "/bao/black.jpg", "/desc_1.jpg", "/wap_1.jpg"})
    server.On(QStringLiteral("img.imgcdnfix.com"), QString::fromLatin1(path),
              FixtureServer::Reply::Text(jpeg, "image/jpeg"));
  server.On(QStringLiteral("img.imgcdnfix.com"), QStringLiteral("/wap_2.png"),
            FixtureServer::Reply::Text(png, "image/png"));

  // The item table's column names follow the site: the database goes before and after, so
  // neither this test nor another site's meets the other's columns.
  struct DropDatabase {
    DropDatabase() { Drop(); }
    ~DropDatabase() { Drop(); }
    static void Drop() {
      for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(ItemDatabasePath() + QString::fromLatin1(suffix));
    }
  } dropDatabase;
  const QString out = AppHomeDir() + QStringLiteral("/out-tb");
  QDir(out).removeRecursively();
  QString line;
  ASSERT_NO_FATAL_FAILURE(RunOneItem(QStringLiteral("http://item.tbfix.com/item.htm?id=520001"),
                                     QStringLiteral("99"), out + QStringLiteral("/tb.csv"), line));
  ASSERT_FALSE(line.isEmpty()) << "no line written";
  // The pictures' folders lie in this test run's home.
  line.replace(AppHomeDir(), QStringLiteral("HOME"));
  ExpectGoldenLine(QStringLiteral("taobao/item/item_line.golden.txt"), line);

  // Main and colour pictures in the run's picture folder, the mobile pictures in the item's
  // folder of the mobile picture folder.
  for (const char* name : {"main_1", "thumb_2", "thumb_3", "red", "black"})
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/tb/") + QString::fromLatin1(name) +
                                  QStringLiteral(".tbi")))
        << name;
  for (const char* name : {"wap_1.jpg", "wap_2.png"})
    EXPECT_TRUE(QFileInfo::exists(AppHomeDir() + QStringLiteral("/tb_手机端详情图片/纯棉T恤 男款 夏季/") +
                                  QString::fromLatin1(name)))
        << name;
  ClearSiteCodeOverride();
  ListKind = 0;
}

}  // namespace
}  // namespace velmora
