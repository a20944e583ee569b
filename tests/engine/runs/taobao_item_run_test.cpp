// A Taobao item through the SKU step, and through a real item run: its page, description,
// custom areas, mobile description and every picture on the fixture hosts through the proxy,
// written by the package writer of kind 0; the line must equal the golden line and the main,
// colour and mobile description pictures must be on disk. The same item with its properties
// from the open platform, after the key test that hands the run to it.
#include "tests/sites/taobao/taobao_fixture.h"
#include "tests/sites/amazon/amazon_fixture.h"

#include "engine/steps/kind_chains.h"
#include "foundation/global_lists.h"
#include "foundation/settings/catalog_files.h"
#include "foundation/settings/key_table.h"
#include "sites/taobao/taobao_open_api.h"
#include "sites/taobao/taobao_sku.h"
#include "tests/engine/runs/connect_tunnel.h"
#include "tests/engine/runs/one_item_run.h"
#include "tests/support/fixture_server.h"
#include "tests/support/hostile_page.h"

#include <QBuffer>
#include <QImage>
#include <QMap>

#include <algorithm>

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

// The SKU step with every editor on over a page of distinct SKU lines filling 1 MiB: one pass
// each, the right lines left, and a stop ends it.
TEST_F(TaobaoTest, SkuStepOnAPageOfDistinctLines) {
  const QStringList lines = HostileUnits([](int i) {
    return QStringLiteral("12.5:%1::1627207:%2;20509:%3;").arg(i % 3).arg(i / 2).arg(i % 2);
  });
  OneWorker one(kItemTask);
  ItemRecord holder(*one.worker);
  SettingsState& s = *holder.options;
  s.UPDATAINFO.IsSalePros = true;
  s.SaleOption.UDIsKeepColorSale = true;
  s.SaleOption.UDKeepColorSale = 2;
  s.SaleOption.DeleteSaleNumZero = true;
  s.SaleOption.SelectSalePriceBySale = 2;
  s.SALENUMBER.SaleNumberOperate = 1;
  s.SALENUMBER.SaleNumber = 1;
  TDetailVar& r = holder.record;
  r.skuProps = lines.join(QString()) + lines.join(QString());
  r.cateProps = HostileUnits([](int i) { return QStringLiteral("1627207:%1;").arg(i); }).join(QString());
  ExpectWithinHostileLimit("SKU step", [&] { ASSERT_TRUE(SkuStep(r)); });
  // Colours 0 and 1 are kept, the repeats go, every quantity is one more and none is left 0.
  EXPECT_EQ(r.skuProps, QStringLiteral("12.5:1::1627207:0;20509:0;12.5:2::1627207:0;20509:1;"
                                       "12.5:3::1627207:1;20509:0;12.5:1::1627207:1;20509:1;"));

  holder.record.skuProps = lines.join(QString());
  one.run->Control.Stop();
  EXPECT_THROW(SkuStep(r), RunStopped);
}

// SKU line heads without a run of pairs after them fill the page: no line, and the item price
// stays, in one pass over the page.
TEST_F(TaobaoTest, SkuStepOnAPageOfHeadsWithoutPairs) {
  OneWorker one(kItemTask);
  ItemRecord holder(*one.worker);
  holder.options->UPDATAINFO.IsSalePros = true;
  TDetailVar& r = holder.record;
  r.skuProps = HostileUnits([](int i) { return QStringLiteral("1:0::%1 ").arg(i); }).join(QString());
  r.price = QStringLiteral("8.50");
  ExpectWithinHostileLimit("SKU step", [&] { ASSERT_TRUE(SkuStep(r)); });
  EXPECT_EQ(r.skuProps, QString());
  EXPECT_EQ(r.price, QStringLiteral("8.50"));
}

// One Taobao item through a real item run: its page, description, custom areas, mobile
// description and pictures on the fixture hosts through the proxy, and the open platform's
// gateway on TLS behind the same proxy. The item database, the category lists, the settings and
// the hosts file are the test's own and go back as they were.
class TaobaoItemRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OverrideSiteCodeForTests(SiteTaobao);
    ListKind = 0;
    DropDatabase();
    settingsBefore_ = Settings().Snapshot();
    QFile hosts(HostsIniPath());
    if (hosts.open(QIODevice::ReadOnly)) hostsBefore_ = hosts.readAll();
    static int writes = 0;
    ASSERT_NO_FATAL_FAILURE(WriteBytes(HostsIniPath(), QByteArray(kFixtureHosts) + "GatewayHost=127.0.0.1:" +
                                                           QByteArray::number(gateway_.Port()) +
                                                           "\r\nKeyTestItemId=4242\r\nApiToolsHost=api.tbfix.com\r\n"));
    ASSERT_NO_FATAL_FAILURE(TouchHosts(90000 + ++writes));

    for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state_);
    state_.UPDATAINFO.DBThreadNum = 1;
    state_.UPDATAINFO.BabyError = 0;
    state_.UPDATAINFO.DownLoadImageMode = 0;
    state_.UPDATAINFO.IsSalePros = true;
    state_.UPDATAINFO.DownLoadImage = true;
    state_.UPDATAINFO.DownLoadImage_Wap = true;
    state_.USERDEFINE.UDPrice = 0;
    state_.USERDEFINE.UserWireless = 0;
    state_.DescOption.DescDefineModule = true;
    state_.DESCIMAGEOPTION.UDImageSize = false;
    state_.DESCIMAGEOPTION.IsLimitSize = false;
    state_.DESCIMAGEOPTION_Wap.UDImageSize_Wap = false;
    state_.DESCIMAGEOPTION_Wap.IsLimitSize_Wap = false;
    state_.OtherINFO.SaveDataType = PackageTaobaoV5;
    state_.RENAMETBI.TbiNominate1 = 0;  // pictures keep their source names
    state_.RENAMETBI.TbiNominate2 = 0;
    server_.AcceptProxy();
    state_.ProxyOption.UseProxy = 2;
    state_.ProxyOption.PServer = QStringLiteral("127.0.0.1");
    state_.ProxyOption.PPort = QString::number(tunnel_.Port());
    Settings().Publish(state_);

    const auto serve = [&](const char* host, const char* path, const char* fixture) {
      server_.On(QString::fromLatin1(host), QString::fromLatin1(path),
                 FixtureServer::Reply::Text(ItemFixture(fixture), "text/html; charset=utf-8"));
    };
    serve("item.tbfix.com", "/item.htm", "classic.html");
    serve("dsc2.tbcdnfix.com", "/i7/520/001/desc.js", "desc.js");
    serve("hdc1.alicdnfix.com", "/asyn.htm", "custom.json");
    serve("hws.m.tbfix.com", "/cache/mtop.wdetail.getItemDescx/4.1/", "wap_desc.json");
    const QByteArray jpeg = Picture("JPEG", Qt::red), png = Picture("PNG", Qt::blue);
    for (const char* path : {"/bao/main_1.jpg", "/bao/thumb_2.jpg", "/bao/thumb_3.jpg", "/bao/red.jpg",
                             "/bao/black.jpg", "/desc_1.jpg", "/wap_1.jpg"})
      server_.On(QStringLiteral("img.imgcdnfix.com"), QString::fromLatin1(path),
                 FixtureServer::Reply::Text(jpeg, "image/jpeg"));
    server_.On(QStringLiteral("img.imgcdnfix.com"), QStringLiteral("/wap_2.png"),
               FixtureServer::Reply::Text(png, "image/png"));
  }
  void TearDown() override {
    DropDatabase();
    QFile::remove(CatalogFilePath(kCategory));
    if (hostsBefore_.isNull()) {
      QFile::remove(HostsIniPath());
    } else {
      WriteBytes(HostsIniPath(), hostsBefore_);
      TouchHosts(190000);
    }
    if (settingsBefore_) Settings().Publish(*settingsBefore_);
    ClearSiteCodeOverride();
    ListKind = 0;
  }

  // The item table's column names follow the site: the database goes before and after, so
  // neither this test nor another site's meets the other's columns.
  static void DropDatabase() {
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(ItemDatabasePath() + QString::fromLatin1(suffix));
  }
  // A later time stamp than any before, so the host cache reads the file again.
  static void TouchHosts(int seconds) {
    QFile file(HostsIniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
  }

  // The run's lines with the pictures' folders, which lie in this test run's home, as HOME.
  void RunTheItems(const QStringList& ids, QString& lines, const ItemRunChoices& choices = {}) {
    const QString out = AppHomeDir() + QStringLiteral("/out-tb");
    QDir(out).removeRecursively();
    for (const char* folder : {"/tb_描述图片", "/tb_手机端详情图片"})
      QDir(AppHomeDir() + QString::fromUtf8(folder)).removeRecursively();
    QStringList links;
    for (const QString& id : ids) links << QStringLiteral("http://item.tbfix.com/item.htm?id=") + id;
    ASSERT_NO_FATAL_FAILURE(RunItems(out + QStringLiteral("/tb.csv"), links, QStringLiteral("99"), lines, choices));
    ASSERT_FALSE(lines.isEmpty()) << "no line written";
    lines.replace(AppHomeDir(), QStringLiteral("HOME"));
  }
  void RunTheItem(QString& line, const ItemRunChoices& choices = {}) {
    RunTheItems({QStringLiteral("520001")}, line, choices);
  }

  // The classic page with rows of its attribute table before its colour block, and the colours'
  // names in the spans the aliases are read from.
  static QString PageWithAttributes(const QString& rows) {
    QString page = QString::fromUtf8(ItemFixture("classic.html"));
    return page.replace(QStringLiteral(">红色</a>"), QStringLiteral("><span>红色</span></a>"))
        .replace(QStringLiteral(">黑色</a>"), QStringLiteral("><span>黑色</span></a>"))
        .replace(QStringLiteral("<dl><dt>颜色</dt>"), QStringLiteral("<div id=\"J_Attrs\"><table><tbody>") + rows +
                                                              QStringLiteral("</tbody></table></div><dl><dt>颜色</dt>"));
  }
  // Properties from the page's rows, the category file from the marketplace's property query.
  SettingsState PagePathWithCategory(const char* categoryFixture) {
    QFile category(TestFixturePath(QStringLiteral("taobao/props/") + QString::fromLatin1(categoryFixture)));
    EXPECT_TRUE(category.open(QIODevice::ReadOnly));
    server_.On(QStringLiteral("api.tbfix.com"), QStringLiteral("/apitools/ajax_props.do"),
               FixtureServer::Reply::Text(category.readAll(), "text/html; charset=gbk"));
    SettingsState state = state_;
    state.UPDATAINFO.Isproperty = true;
    state.UPDATAINFO.IsPropsFile = true;
    state.UPDATAINFO.IsTbInterface = false;
    state.PropFileOption.IsDownItemCat1 = true;
    state.PropFileOption.IsDownItemCat2 = false;
    state.PropFileOption.IsDownItemCat3 = false;
    state.PropFileOption.ForceIndex = 0;
    state.PropOption.PropUserInput = 0;
    Settings().Publish(state);
    QFile::remove(CatalogFilePath(kCategory));
    return state;
  }

  // Calls of the item query; the key test asks for "iid" only.
  int ItemQueries() const {
    int count = 0;
    for (const FixtureServer::Request& r : gateway_.Requests(kGatewayPath))
      if (!r.Body.contains("&fields=iid&")) ++count;
    return count;
  }

  static inline const QString kGatewayPath = QStringLiteral("/router/rest");
  static inline const QString kCategory = QStringLiteral("50000436");
  FixtureServer server_;
  ConnectTunnel tunnel_{server_.Port()};
  FixtureServer gateway_{FixtureServer::Scheme::Https};
  SettingsState state_;
  std::shared_ptr<const SettingsState> settingsBefore_;
  QByteArray hostsBefore_;
};

TEST_F(TaobaoItemRunTest, OneItemWritesTheGoldenLineWithItsPictures) {
  QString line;
  ASSERT_NO_FATAL_FAILURE(RunTheItem(line));
  ExpectGolden(QStringLiteral("taobao/item/item_line.golden.txt"), line);

  // Main and colour pictures in the run's picture folder, the mobile pictures in the item's
  // folder of the mobile picture folder.
  const QString out = AppHomeDir() + QStringLiteral("/out-tb");
  for (const char* name : {"main_1", "thumb_2", "thumb_3", "red", "black"})
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/tb/") + QString::fromLatin1(name) +
                                  QStringLiteral(".tbi")))
        << name;
  for (const char* name : {"wap_1.jpg", "wap_2.png"})
    EXPECT_TRUE(QFileInfo::exists(AppHomeDir() + QStringLiteral("/tb_手机端详情图片/纯棉T恤 男款 夏季/") +
                                  QString::fromLatin1(name)))
        << name;
}

// Options saved while the item is under way change nothing of that item: the colour pictures'
// entries are written for the package kind every other step of the item reads, so the line is
// the golden one of the kind the item started with.
TEST_F(TaobaoItemRunTest, ASaveWhileTheItemIsUnderWayKeepsItsPackageKind) {
  SettingsState saved = state_;
  saved.OtherINFO.SaveDataType = PackageTaobaoV4;
  server_.On(QStringLiteral("item.tbfix.com"), QStringLiteral("/item.htm"),
             [page = ItemFixture("classic.html"), saved](const FixtureServer::Request&) {
               // The options dialog saves while the item's page is on its way.
               Settings().Publish(saved);
               return FixtureServer::Reply::Text(page, "text/html; charset=utf-8");
             });
  QString line;
  ASSERT_NO_FATAL_FAILURE(RunTheItem(line));
  ExpectGolden(QStringLiteral("taobao/item/item_line.golden.txt"), line);
}

// The key test before the run decides where the workers read the item's properties: a pair that
// passes sends them to the open platform (the gateway's answer is in the line), a refused one
// leaves them on the page path, whose line is the page-path golden line.
TEST_F(TaobaoItemRunTest, KeyTestHandsTheRunToTheOpenPlatform) {
  const QByteArray itemAnswer = ItemFixture("../api/item_520001.xml");
  gateway_.On(kGatewayPath, [&](const FixtureServer::Request& r) {
    QByteArray answer = itemAnswer;
    if (r.Body.contains("&fields=iid&"))
      answer = r.Body.startsWith("app_key=kgood&")
                   ? QByteArray("<item_get_response><item><iid>4242</iid></item></item_get_response>")
                   : QByteArray("<error_response><code>27</code><msg>Invalid session</msg></error_response>");
    return FixtureServer::Reply::Text(answer, "text/xml;charset=utf-8");
  });
  struct Case {
    const char* name;
    const char* key;
    int keyTest;
    int itemQueries;
    const char* golden;
  } const cases[] = {
      {"pair passes", "kgood", 0, 1, "taobao/item/item_line_open_api.golden.txt"},
      {"pair refused", "kbad", 27, 0, "taobao/item/item_line.golden.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsState state = state_;
    state.UPDATAINFO.IsTbInterface = true;
    state.TOPAPP.App_Key = QString::fromLatin1(c.key);
    state.TOPAPP.App_Secret = QStringLiteral("secret-of-") + QString::fromLatin1(c.key);
    Settings().Publish(state);
    const int queriesBefore = ItemQueries();
    const int tunnelsBefore = tunnel_.Tunnels();

    // The key test runs on the run's own proxy choice, the way the item command calls it.
    HttpSettings http = RunSettingsFrom(state).Http;
    http.CaFile = gateway_.CaFile();
    QString subCode, message, subMessage;
    ASSERT_EQ(TestTopApp_Tb(http, state.TOPAPP.App_Key, state.TOPAPP.App_Secret, subCode, message, subMessage),
              c.keyTest)
        << message.toStdString();

    QString line;
    ItemRunChoices choices;
    choices.useOpenApi = c.keyTest == 0;
    choices.caFile = gateway_.CaFile();
    ASSERT_NO_FATAL_FAILURE(RunTheItem(line, choices));
    ExpectGolden(QString::fromLatin1(c.golden), line);
    EXPECT_EQ(ItemQueries() - queriesBefore, c.itemQueries);
    // The gateway was reached through the proxy: the key test, and the item query when asked.
    EXPECT_EQ(tunnel_.Tunnels() - tunnelsBefore, 1 + c.itemQueries);
    EXPECT_FALSE(QFileInfo::exists(CatalogFilePath(kCategory)))
        << "the page has no attribute rows, the platform gives the properties";
  }
}

// The page path with attribute rows: the category file comes from the marketplace's property
// query through the proxy, the rows become category pairs and typed values, the colour row is
// left to the SKU lines, and the aliases come from the page.
TEST_F(TaobaoItemRunTest, PagePathResolvesTheRowsAgainstTheCategoryFile) {
  const QString page = PageWithAttributes(QStringLiteral("<tr><th>产品名称</th><td>诺亚 星河 S9</td></tr>"
                                                         "<tr><th>风格</th><td>北欧</td></tr>"
                                                         "<tr><th>货号</th><td>T520</td></tr>"
                                                         "<tr><th>颜色分类</th><td>红色 黑色</td></tr>"));
  server_.On(QStringLiteral("item.tbfix.com"), QStringLiteral("/item.htm"),
             FixtureServer::Reply::Text(page.toUtf8(), "text/html; charset=utf-8"));
  SettingsState state = PagePathWithCategory("cat_50011.htm");

  QString line;
  ASSERT_NO_FATAL_FAILURE(RunTheItem(line));
  ExpectGolden(QStringLiteral("taobao/item/item_line_attrs.golden.txt"), line);
  EXPECT_EQ(server_.Hits(QStringLiteral("api.tbfix.com"), QStringLiteral("/apitools/ajax_props.do")), 1);
  EXPECT_TRUE(QFileInfo::exists(CatalogFilePath(kCategory)));

  // "Refresh once per run": a day later, in the same session, the next run fetches the file
  // again and does not answer from the category data the first run cached.
  state.PropFileOption.ForceIndex = 1;
  Settings().Publish(state);
  for (int run = 2; run <= 3; ++run) {
    SCOPED_TRACE(run);
    QFile file(CatalogFilePath(kCategory));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-25 * 3600), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_NO_FATAL_FAILURE(RunTheItem(line));
    ExpectGolden(QStringLiteral("taobao/item/item_line_attrs.golden.txt"), line);
    EXPECT_EQ(server_.Hits(QStringLiteral("api.tbfix.com"), QStringLiteral("/apitools/ajax_props.do")), run);
  }
}

// Three phones in one run over a category where every brand has a "型号" child of its own and
// the first "型号" of the file is another brand's: each line holds its item's brand and model.
TEST_F(TaobaoItemRunTest, PhonesOfThreeBrandsEachGetTheirOwnModel) {
  const struct {
    const char* id;
    const char* title;
    const char* rows;
    const char* pairs;
  } items[] = {
      {"520001", "华为 手机", "<tr><th>产品名称</th><td>华为 P50</td></tr>", "20000:11;30011:1101;"},
      {"520002", "苹果 手机", "<tr><th>品牌</th><td>Apple</td></tr><tr><th>型号</th><td>iPhone 13</td></tr>",
       "20000:13;30013:1301;"},
      {"520003", "OPPO 手机", "<tr><th>网络类型</th><td>5G</td></tr><tr><th>产品名称</th><td>OPPO Reno 6</td></tr>",
       "20000:14;30014:1401;10004:41;"},
  };
  QMap<QString, QByteArray> pages;
  QStringList ids;
  for (const auto& item : items) {
    ids << QString::fromLatin1(item.id);
    pages[ids.last()] = PageWithAttributes(QString::fromUtf8(item.rows))
                            .replace(QStringLiteral("纯棉T恤 男款 夏季"), QString::fromUtf8(item.title))
                            .toUtf8();
  }
  server_.On(QStringLiteral("item.tbfix.com"), QStringLiteral("/item.htm"), [pages](const FixtureServer::Request& r) {
    const QString id = QString::fromUtf8(r.Target).section(QStringLiteral("id="), 1, 1);
    return FixtureServer::Reply::Text(pages.value(id), "text/html; charset=utf-8");
  });
  PagePathWithCategory("cat_phone.htm");

  QString lines;
  ASSERT_NO_FATAL_FAILURE(RunTheItems(ids, lines));
  const QStringList written = lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(written.size(), 3) << lines.toStdString();
  for (const auto& item : items) {
    SCOPED_TRACE(item.title);
    const QString title = u'"' + QString::fromUtf8(item.title) + u'"';
    const auto line = std::find_if(written.begin(), written.end(), [&](const QString& l) { return l.startsWith(title); });
    ASSERT_NE(line, written.end());
    // The category pairs lead the column, the colour pairs of the SKU lines follow.
    const QString cateProps = line->section(u'\t', 21, 21);
    EXPECT_EQ(cateProps, u'"' + QString::fromLatin1(item.pairs) + QStringLiteral("1627207:28320;20509:28383;1627207:28341;\""));
  }
  EXPECT_EQ(server_.Hits(QStringLiteral("api.tbfix.com"), QStringLiteral("/apitools/ajax_props.do")), 1);
}

}  // namespace
}  // namespace velmora
