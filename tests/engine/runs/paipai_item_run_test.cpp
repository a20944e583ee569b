// One Paipai item through a real item run: its page and its item-interface reply on Paipai's
// fixture hosts through the proxy, written by the package writer of the Paipai kind with its
// stock and description files; the line and both files must equal the golden ones.
#include "tests/sites/paipai/paipai_fixture.h"

#include "tests/engine/runs/one_item_run.h"

#include "runtime/record/package_kind.h"
#include "foundation/settings/key_table.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStringDecoder>

namespace velmora {
namespace {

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

  const QString outFolder = AppHomeDir() + QStringLiteral("/out");
  QDir(outFolder).removeRecursively();
  QString line;
  ASSERT_NO_FATAL_FAILURE(RunOneItem(outFolder + QStringLiteral("/pp.csv"),
                                     QStringLiteral("http://auction1.ppfix.com/A1B2C3D4"), QStringLiteral("128"), line));
  QString stockName, descName;
  const QString stock = OnlyFile(outFolder, QStringLiteral(".xml"), &stockName);
  const QString desc = OnlyFile(outFolder, QStringLiteral(".htm"), &descName);
  ASSERT_FALSE(stockName.isEmpty() || descName.isEmpty());
  // The files' unique names are masked; the line names both files.
  EXPECT_TRUE(line.contains(descName));
  EXPECT_TRUE(line.contains(stockName));
  line.replace(outFolder, QStringLiteral("OUT"));
  line.replace(stockName, QStringLiteral("STOCK.xml"));
  line.replace(descName, QStringLiteral("DESC.htm"));
  ExpectGolden(QStringLiteral("paipai/item_line.golden.txt"), line);
  ExpectGolden(QStringLiteral("paipai/item_stock.golden.xml"), stock.trimmed());
  ExpectGolden(QStringLiteral("paipai/item_desc.golden.htm"), desc.trimmed());
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora
