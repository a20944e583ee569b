// One item row through a real item run with the published settings: the item database, the
// package header, the run controller with one worker, and the item's line read back from the
// package with the run's own times masked; compared with a golden file of the fixtures.
#pragma once

#include "engine/package/package_writer.h"
#include "engine/runs/item_run.h"
#include "engine/runs/run_controller.h"
#include "engine/runtime/worker/gui_bridge.h"
#include "engine/runtime/worker/item_store.h"
#include "foundation/core/app_home.h"
#include "foundation/settings/settings_store.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/regex.h"
#include "tests/engine/runtime/worker/worker_fixture.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace velmora {

// Runs the row of itemUrl (listed at listPrice) into savePath; line is the item's line.
inline void RunOneItem(const QString& itemUrl, const QString& listPrice, const QString& savePath,
                       QString& line) {
  using namespace std::chrono_literals;
  QString error;
  std::unique_ptr<SqlConnection> db = StartItemDatabase(ItemDatabasePath(), error);
  ASSERT_TRUE(db) << error.toStdString();
  ASSERT_TRUE(DeleteAllRows(*db, error)) << error.toStdString();
  QDir().mkpath(QFileInfo(savePath).absolutePath());
  ASSERT_GT(AddListRow(*db, QStringLiteral("待定"), listPrice, itemUrl, savePath, error), 0)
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
  const QString header = PackageHeaderText(*options, options->OtherINFO.SaveDataType);
  ASSERT_TRUE(text.startsWith(header));
  // The run's own times (listing and change time) are the clock's: masked.
  line = Regex(QStringLiteral(R"~(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)~"))
             .Replace(text.mid(header.size()).trimmed(), QStringLiteral("TIME"), false);
}

// line equals the golden file; with VELMORA_WRITE_GOLDEN a missing golden file is written.
inline void ExpectGoldenLine(const QString& fixture, const QString& line) {
  QFile golden(TestFixturePath(fixture));
  if (!golden.exists() && qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
    QFile out(golden.fileName());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(line.toUtf8());
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "no golden line";
  EXPECT_EQ(line, QString::fromUtf8(golden.readAll()).trimmed());
}

}  // namespace velmora
