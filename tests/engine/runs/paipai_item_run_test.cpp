// One Paipai item through a real item run: its page and its item-interface reply on Paipai's
// fixture hosts through the proxy, written by the package writer of the Paipai kind with its
// stock and description files; the line and both files must equal the golden ones.
#include "tests/sites/paipai/paipai_fixture.h"

#include "engine/package/package_writer.h"
#include "engine/runs/item_run.h"
#include "engine/runs/run_controller.h"
#include "engine/runtime/record/package_kind.h"
#include "engine/runtime/worker/gui_bridge.h"
#include "engine/runtime/worker/item_store.h"
#include "foundation/settings/key_table.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/regex.h"
#include "tests/engine/runtime/worker/worker_fixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStringDecoder>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// The golden text of name; written from actual when it is missing and VELMORA_WRITE_GOLDEN is
// set.
void ExpectGolden(const QString& name, const QString& actual) {
  QFile golden(TestFixturePath(QStringLiteral("paipai/") + name));
  if (!golden.exists() && qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
    QFile out(golden.fileName());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(actual.toUtf8());
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "no golden " << name.toStdString();
  EXPECT_EQ(actual, QString::fromUtf8(golden.readAll()).trimmed()) << name.toStdString();
}

// The one file of the run's folders with that suffix, as text (the description in code page
// 936, the stock file in UTF-8).
QString OnlyFile(const QString& folder, const QString& suffix, QString* name = nullptr) {
  QStringList found;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.endsWith(suffix)) found << path;
  }
  EXPECT_EQ(found.size(), 1) << suffix.toStdString();
  if (found.isEmpty()) return {};
  if (name) *name = QFileInfo(found[0]).fileName();
  QFile file(found[0]);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  if (suffix == QStringLiteral(".xml")) return QString::fromUtf8(bytes);
  QStringDecoder gbk("GBK");
  return gbk(bytes);
}

TEST(PaipaiItemRun, OneItemWritesTheGoldenLineStockAndDescription) {
  ClearSiteCodeOverride();
  FixtureServer server;
  ASSERT_NO_FATAL_FAILURE(UsePaipaiHosts());
  SettingsState state;
  for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
  state.UPDATAINFO.DBThreadNum = 1;
  state.UPDATAINFO.BabyError = 0;
  state.UPDATAINFO.DownLoadImageMode = 7;  // no main pictures
  state.UPDATAINFO.IsTbInterface = true;
  state.UPDATAINFO.Isproperty = true;
  state.UPDATAINFO.IsSalePros = true;
  state.USERDEFINE.UDPrice = 0;
  state.DescOption.DescDefineModule = false;
  state.OtherINFO.SaveDataType = PackagePaipai;
  Settings().Publish(state);
  ASSERT_NO_FATAL_FAILURE(UsePaipaiFixtureHosts(server));
  server.On(QStringLiteral("auction1.ppfix.com"), QStringLiteral("/A1B2C3D4"),
            FixtureServer::Reply::Text(PaipaiFixture(QStringLiteral("item.html")), "text/html; charset=utf-8"));
  server.On(QStringLiteral("api.ppfix.com"), QStringLiteral("/item/getItem.xhtml"),
            FixtureServer::Reply::Text(PaipaiFixture(QStringLiteral("item_api.txt")), "text/javascript; charset=utf-8"));

  QString error;
  std::unique_ptr<SqlConnection> db = StartItemDatabase(ItemDatabasePath(), error);
  ASSERT_TRUE(db) << error.toStdString();
  ASSERT_TRUE(DeleteAllRows(*db, error)) << error.toStdString();
  const QString outFolder = AppHomeDir() + QStringLiteral("/out");
  QDir(outFolder).removeRecursively();
  const QString savePath = outFolder + QStringLiteral("/pp.csv");
  QDir().mkpath(outFolder);
  ASSERT_GT(AddListRow(*db, QStringLiteral("待定"), QStringLiteral("128"), QStringLiteral("http://auction1.ppfix.com/A1B2C3D4"),
                       savePath, error),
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
  QStringDecoder decode(QStringDecoder::Utf16LE);
  const QString text = decode(file.readAll().mid(2));
  const QString header = PackageHeaderText(*options, PackagePaipai);
  ASSERT_TRUE(text.startsWith(header));
  QString stockName, descName;
  const QString stock = OnlyFile(outFolder, QStringLiteral(".xml"), &stockName);
  const QString desc = OnlyFile(outFolder, QStringLiteral(".htm"), &descName);
  ASSERT_FALSE(stockName.isEmpty() || descName.isEmpty());
  // The run's own times and the files' unique names are masked; the line names both files.
  QString line = text.mid(header.size()).trimmed();
  EXPECT_TRUE(line.contains(descName));
  EXPECT_TRUE(line.contains(stockName));
  line.replace(outFolder, QStringLiteral("OUT"));
  line.replace(stockName, QStringLiteral("STOCK.xml"));
  line.replace(descName, QStringLiteral("DESC.htm"));
  line = Regex(QStringLiteral(R"~(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)~")).Replace(line, QStringLiteral("TIME"), false);
  ExpectGolden(QStringLiteral("item_line.golden.txt"), line);
  ExpectGolden(QStringLiteral("item_stock.golden.xml"), stock.trimmed());
  ExpectGolden(QStringLiteral("item_desc.golden.htm"), desc.trimmed());
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora
