// Shared set-up of the Amazon adapter tests: the Amazon edition, a known ListKind and settings,
// the marketplace host pointed where a test wants it, fixture pages, category files from every
// source, and a run with one worker whose log lines are recorded.
#pragma once

#include "tests/runtime/worker/worker_fixture.h"

#include "runtime/record/detail_var.h"
#include "foundation/core/app_home.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "sites/list_kind.h"
#include "sites/site_dispatch.h"
#include "tests/support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velmora {

inline QString AmazonFixture(const QString& name) {
  QFile file(TestFixturePath(QStringLiteral("amazon/") + name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return QString::fromUtf8(file.readAll());
}

inline QByteArray AmazonFixtureBytes(const QString& name) { return AmazonFixture(name).toUtf8(); }

// hosts.ini with the marketplace host; each write gets a later time stamp, so the host cache
// sees the change even when the file keeps its size.
inline void SetMarketplaceHost(const QString& host) {
  static int writes = 0;
  const QString path = HostsIniPath();
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, QStringLiteral("[ama]\r\nMarketplace=%1\r\n").arg(host).toUtf8()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(++writes),
                               QFileDevice::FileModificationTime));
}

class AmazonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSiteCodeOverride();
    ASSERT_EQ(SiteCode(), SiteAmazon);
    ListKind = 0;
    SettingsState state;
    state.UPDATAINFO.StartPage = 1;
    state.USERDEFINE.UDPrice = 0;
    Settings().Publish(state);
    ASSERT_NO_FATAL_FAILURE(SetMarketplaceHost(QStringLiteral("www.amazon.cn")));
  }
  void TearDown() override { ClearSiteCodeOverride(); }

  template <typename Edit>
  void EditSettings(Edit edit) {
    SettingsState state = *Settings().Snapshot();
    edit(state);
    Settings().Publish(state);
  }
};

// Category files downloaded from all three sources, each tried once, the second source's not
// refreshed before it is read, and no source forced.
inline void CategoryFilesFromEverySourceOnce(SettingsState& s) {
  s.PropFileOption.IsDownItemCat1 = true;
  s.PropFileOption.IsDownItemCat2 = true;
  s.PropFileOption.IsDownItemCat3 = true;
  s.PropFileOption.CatFileRetryCount1 = 1;
  s.PropFileOption.CatFileRetryCount2 = 1;
  s.PropFileOption.CatFileRetryCount3 = 1;
  s.PropFileOption.IsUpdateBeforeDown2 = false;
  s.PropFileOption.ForceIndex = 0;
}

// A run with one worker that is never started: the test thread runs the members in its place,
// and the worker's synchronous calls go straight to a recording main window. The run takes the
// settings published when it is made, as a run of the program does.
struct OneWorker {
  RecordingView* gui = nullptr;
  MessageCounter counter;
  std::shared_ptr<DownloadState> run;
  std::shared_ptr<TMyThread> worker;

  explicit OneWorker(int taskKind = kListTask) {
    RunSettings settings = RunSettingsFrom(*Settings().Snapshot());
    settings.Http.PageTimeout = std::chrono::seconds(30);
    run = NewRun(gui, counter, settings, WorkerProcedures{});
    worker = run->AddWorker(taskKind, 1, nullptr, QStringLiteral("save.csv"));
  }
  std::vector<int> States() const {
    std::vector<int> states;
    for (const RecordingView::Line& line : gui->log) states.push_back(line.state);
    return states;
  }
};

// What a list run parses from page (of the ListKind set) when the run took pageOnly as its page
// mode at its start and the settings say the opposite by the time the page is parsed.
inline QString ParsedInRunPageMode(bool pageOnly, const QString& page, const QString& prices = {}) {
  SettingsState state = *Settings().Snapshot();
  state.BEFOREINFO.DownLoadMode = pageOnly;
  Settings().Publish(state);
  OneWorker one;
  state.BEFOREINFO.DownLoadMode = !pageOnly;
  Settings().Publish(state);
  QStringList work;
  QString lines = QStringLiteral("stale");
  ParseListPage(*one.run, page, {}, prices, work, lines);
  return lines;
}

// An item record of one worker with its own working objects; its options start as the published
// ones and a test may edit them in place.
struct ItemRecord {
  explicit ItemRecord(TMyThread& worker)
      : options(std::make_shared<SettingsState>(*Settings().Snapshot())),
        record(worker, objects, options) {}
  std::shared_ptr<SettingsState> options;
  DetailWorkObjects objects;
  TDetailVar record;
};

}  // namespace velmora
