// One JD item through a real item run: its page and its price, promotion, description and
// template answers on JD's fixture hosts through the proxy, written by the package writer of
// kind 0; the item's line must equal the golden line.
#include "tests/sites/jd/jd_fixture.h"

#include "engine/package/package_writer.h"
#include "engine/runs/item_run.h"
#include "engine/runs/run_controller.h"
#include "engine/runtime/worker/gui_bridge.h"
#include "engine/runtime/worker/item_store.h"
#include "foundation/settings/key_table.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/regex.h"
#include "tests/engine/runtime/worker/worker_fixture.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(JdItemRun, OneItemWritesTheGoldenLine) {
  ClearSiteCodeOverride();
  SettingsState state;
  for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
  state.UPDATAINFO.DBThreadNum = 1;
  state.UPDATAINFO.BabyError = 0;
  state.UPDATAINFO.DownLoadImageMode = 7;  // no main pictures
  state.USERDEFINE.UDPrice = 0;
  state.DescOption.DescDefineModule = true;
  state.OtherINFO.SaveDataType = PackageTaobaoV5;
  Settings().Publish(state);
  FixtureServer server;
  ASSERT_NO_FATAL_FAILURE(UseJdFixtureHosts(server));
  const auto serve = [&](const char* host, const char* path, const char* fixture, QByteArray type) {
    server.On(QString::fromLatin1(host), QString::fromLatin1(path),
              FixtureServer::Reply::Text(JdFixture(QString::fromLatin1(fixture)), type));
  };
  serve("item.jdfix.com", "/1001.html", "item.html", "text/html; charset=utf-8");
  serve("p.pricefix.cn", "/prices/get", "price_item.json", "application/json");
  serve("pi.pricefix.cn", "/promoinfo/get", "promo.json", "application/json");
  serve("dx.jdfix.com", "/desc/1001", "desc.json", "application/json");
  serve("cd.jdfix.com", "/json/wareTemplate/queryWareTemplateContent.action", "template.json",
        "application/json");

  QString error;
  std::unique_ptr<SqlConnection> db = StartItemDatabase(ItemDatabasePath(), error);
  ASSERT_TRUE(db) << error.toStdString();
  ASSERT_TRUE(DeleteAllRows(*db, error)) << error.toStdString();
  const QString savePath = AppHomeDir() + QStringLiteral("/out/jd.csv");
  QDir().mkpath(QFileInfo(savePath).absolutePath());
  ASSERT_GT(AddListRow(*db, QStringLiteral("待定"), QStringLiteral("59"),
                       QStringLiteral("http://item.jdfix.com/1001.html"), savePath, error),
            0)
      << error.toStdString();

  QString message;
  const auto options = Settings().Snapshot();
  ASSERT_TRUE(WritePackageHeader(*options, options->OtherINFO.SaveDataType, savePath, message));
  auto view = std::make_shared<RecordingView>();
  auto store = std::make_shared<ItemStoreGateway>(ItemDatabasePath());
  RunController controller(view, nullptr, store, std::make_shared<DirectGuiBridge>());
  ItemRunFolders folders;
  ASSERT_TRUE(PrepareItemRunFolders(*options, savePath, folders, message)) << message.toStdString();
  ASSERT_TRUE(controller.StartItemRun(savePath, QString(), folders, 1, message)) << message.toStdString();
  ASSERT_TRUE(controller.Run()->WaitUntilNoWorkerRuns(60s));
  QCoreApplication::sendPostedEvents(&controller);

  QFile file(savePath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QStringDecoder decode(QStringDecoder::Utf16LE);
  const QString text = decode(bytes.mid(2));
  const QString header = PackageHeaderText(*options, PackageTaobaoV5);
  ASSERT_TRUE(text.startsWith(header));
  // The run's own times (listing and change time) are the clock's: masked.
  const QString line = Regex(QStringLiteral(R"~(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)~"))
                           .Replace(text.mid(header.size()).trimmed(), QStringLiteral("TIME"), false);
  QFile golden(TestFixturePath(QStringLiteral("jd/item_line.golden.txt")));
  if (!golden.exists() && qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
    QFile out(golden.fileName());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(line.toUtf8());
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "no golden line";
  EXPECT_EQ(line, QString::fromUtf8(golden.readAll()).trimmed());
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora
