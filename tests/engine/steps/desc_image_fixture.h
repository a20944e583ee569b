// Shared pieces of the description and field step tests: a fresh folder with the real SQLite item
// store, one item worker of a run whose image table is that store, real image files, and the
// fixture server.
#pragma once

#include "tests/runtime/worker/worker_fixture.h"

#include "runtime/http/http_request.h"
#include "foundation/core/app_home.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/store/image_cache.h"
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QUuid>

#include <gtest/gtest.h>

namespace velmora {

inline QByteArray ImageBytes(const char* format, int width = 40, int height = 30) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A fresh folder below the home folder (prefix and a new id) with the item database started in
// it as DB9.db.
inline void StartFreshDatabase(const QString& prefix, QString& home, std::unique_ptr<SqlConnection>& db) {
  home = AppHomeDir() + QLatin1Char('/') + prefix + QUuid::createUuid().toString(QUuid::Id128);
  ASSERT_TRUE(QDir().mkpath(home));
  QString error;
  db = StartItemDatabase(home + QStringLiteral("/DB9.db"), error);
  ASSERT_TRUE(db) << error.toStdString();
}

// What a test of one item worker holds: its folder and item database, its run's recording view
// and message counter, the worker, and the options the worker reads; the site override ends with
// the test.
class OneItemWorkerTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearSiteCodeOverride(); }

  QString home;
  std::unique_ptr<SqlConnection> db;
  RecordingView* gui = nullptr;
  MessageCounter counter;
  std::shared_ptr<DownloadState> run;
  std::shared_ptr<TMyThread> worker;
  SettingsState state;
};

class DescTest : public OneItemWorkerTest {
 protected:
  void SetUp() override {
    OverrideSiteCodeForTests(SiteAmazon);
    ASSERT_NO_FATAL_FAILURE(StartFreshDatabase(QStringLiteral("desc-"), home, db));
    // The worker's image-table calls go to this database on the worker's own connection.
    RunSettings settings;
    settings.DBThreadNum = 1;
    run = NewRun(gui, counter, settings, WorkerProcedures{}, nullptr, home + QStringLiteral("/DB9.db"));
    run->BeginItemRun(1);
    run->DescImageRunFolder = home + QStringLiteral("/images");
    worker = run->AddWorker(kItemTask, 1, nullptr, QStringLiteral("save.csv"));
    PrepareHttpClient(worker->Http(), settings.Http);
    worker->RowItemName = QStringLiteral("连衣裙");
    worker->ItemId = QStringLiteral("B0001");
    worker->CurrentUrl = QStringLiteral("http://www.amazon.cn/dp/B0001");
    worker->ItemSeqNo = 1;
    for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
    state.DESCIMAGEFAIL.TryRepeatTimes = 2;
  }

  // The line that heads an item's failed images in the run summary.
  QString Heading() const { return ItemWord() + QStringLiteral("链接：") + worker->CurrentUrl; }
  QStringList FailedImages() {
    std::lock_guard lock(run->WorkerLock);
    return run->ThreadFailedDescImages.at(0);
  }

};

}  // namespace velmora
