// One pending item through a real item run of the published settings: its row in DB9.db, the
// package header of the settings' kind, the run controller with a direct GUI bridge, and the
// save file read back.
#pragma once

#include "engine/package/package_writer.h"
#include "engine/runs/item_run.h"
#include "engine/runs/run_controller.h"
#include "runtime/http/http_client.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/my_thread.h"
#include "foundation/core/app_home.h"
#include "foundation/settings/settings_store.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/regex.h"
#include "tests/runtime/worker/worker_fixture.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <gtest/gtest.h>

namespace velmora {

// What a run may differ in: the workers read properties through the open platform (the key pair
// passed its test), and their clients trust a test CA for the TLS hosts.
struct ItemRunChoices {
  bool useOpenApi = false;
  QString caFile;
};

// The item table's column names follow the site: a run of another site's items drops the
// database before and after.
struct ItemDatabaseDropped {
  ItemDatabaseDropped() { Drop(); }
  ~ItemDatabaseDropped() { Drop(); }
  ItemDatabaseDropped(const ItemDatabaseDropped&) = delete;
  ItemDatabaseDropped& operator=(const ItemDatabaseDropped&) = delete;
  static void Drop() {
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(ItemDatabasePath() + QString::fromLatin1(suffix));
  }
};

// The run's own times in lines (listing and change time) as "TIME": items written a second
// apart differ in nothing else.
inline QString MaskRunTimes(const QString& lines) {
  return Regex(QStringLiteral(R"~(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)~")).Replace(lines, QStringLiteral("TIME"), false);
}

// DB9.db holding only the pending rows of links, listed at listPrice and bound for savePath, whose
// folder is made; db stays open. Asserts: call under ASSERT_NO_FATAL_FAILURE.
inline void OnlyPendingRows(const QString& savePath, const QStringList& links, const QString& listPrice,
                            std::unique_ptr<SqlConnection>& db) {
  QString error;
  db = StartItemDatabase(ItemDatabasePath(), error);
  ASSERT_TRUE(db) << error.toStdString();
  ASSERT_TRUE(DeleteAllRows(*db, error)) << error.toStdString();
  QDir().mkpath(QFileInfo(savePath).absolutePath());
  for (const QString& link : links)
    ASSERT_GT(AddListRow(*db, QStringLiteral("待定"), listPrice, link, savePath, error), 0) << error.toStdString();
}

// An item run of the published settings up to its start: a run controller with a recording view
// and a direct GUI bridge, the save file's package header, the run's folders and the item
// procedures, which a test may wrap before it starts the run on one worker.
struct ItemRunStart {
  // Asserts: call under ASSERT_NO_FATAL_FAILURE.
  void Prepare(const QString& savePath) {
    ASSERT_TRUE(WritePackageHeader(*options, options->OtherINFO.SaveDataType, savePath, message));
    ASSERT_TRUE(PrepareItemRunFolders(*options, savePath, folders, message)) << message.toStdString();
    SetItemRunProcedures(procedures, QString());
  }
  bool Start(const QString& savePath) {
    return controller.StartItemRunWith(std::move(procedures), savePath, folders, 1, message);
  }

  QString message;
  const std::shared_ptr<const SettingsState> options = Settings().Snapshot();
  RunController controller{std::make_shared<RecordingView>(), nullptr,
                           std::make_shared<ItemStoreGateway>(ItemDatabasePath()), std::make_shared<DirectGuiBridge>()};
  ItemRunFolders folders;
  WorkerProcedures procedures;
};

// The pending items of links through one run. The save file's lines after the header, trimmed,
// with the run's own times masked.
inline void RunItems(const QString& savePath, const QStringList& links, const QString& listPrice, QString& lines,
                     const ItemRunChoices& choices = {}) {
  using namespace std::chrono_literals;
  std::unique_ptr<SqlConnection> db;
  ASSERT_NO_FATAL_FAILURE(OnlyPendingRows(savePath, links, listPrice, db));
  ItemRunStart run;
  ASSERT_NO_FATAL_FAILURE(run.Prepare(savePath));
  if (!choices.caFile.isEmpty()) {
    run.procedures.DownLoadDetail = [items = run.procedures.DownLoadDetail, ca = choices.caFile](TMyThread& worker) {
      HttpSettings http = worker.Http().Settings();
      http.CaFile = ca;
      worker.Http().SetSettings(http);
      items(worker);
    };
  }
  run.controller.SetUseOpenApi(choices.useOpenApi);
  ASSERT_TRUE(run.Start(savePath)) << run.message.toStdString();
  ASSERT_TRUE(run.controller.Run()->WaitUntilNoWorkerRuns(60s));
  QCoreApplication::sendPostedEvents(&run.controller);

  QFile file(savePath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringDecoder decode(QStringDecoder::Utf16LE);
  const QString text = decode(file.readAll().mid(2));
  const QString header = PackageHeaderText(*run.options, run.options->OtherINFO.SaveDataType);
  ASSERT_TRUE(text.startsWith(header));
  lines = MaskRunTimes(text.mid(header.size()).trimmed());
}

inline void RunOneItem(const QString& savePath, const QString& link, const QString& listPrice, QString& lines,
                       const ItemRunChoices& choices = {}) {
  RunItems(savePath, {link}, listPrice, lines, choices);
}

// The golden text of fixture name; written from actual when it is missing and
// VELMORA_WRITE_GOLDEN is set.
inline void ExpectGolden(const QString& name, const QString& actual) {
  QFile golden(TestFixturePath(name));
  if (!golden.exists() && qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
    QFile out(golden.fileName());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(actual.toUtf8());
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "no golden " << name.toStdString();
  EXPECT_EQ(actual, QString::fromUtf8(golden.readAll()).trimmed()) << name.toStdString();
}

}  // namespace velmora
