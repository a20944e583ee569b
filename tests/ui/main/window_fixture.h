// Shared set-up of the main window tests: a fresh home folder per window (settings file and
// DB9.db real), the scripted prompt service, the window started as the program starts it, and
// synthetic runs whose workers step at run-control boundaries until the test lets them end; and
// the item list shown over rows of one save file.
#pragma once

#include "data/item_grid_query.h"
#include "engine/runs/run_controller.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/log_lines.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/run_view.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "engine/package/save_file_writer.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/codec.h"
#include "tests/support/active_window.h"
#include "tests/support/home_folder.h"
#include "tests/support/ui/scripted_prompts.h"
#include "tests/support/ui/serve_events.h"
#include "tests/support/test_files.h"
#include "ui/main/data_module.h"
#include "ui/main/item_list.h"
#include "ui/main/main_form.h"
#include "ui/main/program_start.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>

namespace velmora::ui {

// The text the item list shows in a column of one of its shown rows (0: the top one).
inline QString ShownText(ItemListView& list, int shownRow, int column) {
  grid::ScopedRowReadX read(list, shownRow);
  return list.GetColumn(column)->GetDisplayText();
}

inline QString Caption() { return ProductTitle() + QStringLiteral(" V") + VersionText(); }

// The Amazon marketplace is the fixture server on 127.0.0.1:port (hosts.ini stamped later than
// any earlier write, so the host cache reads it again).
inline void ServeMarketplaceFrom(int port) {
  WriteBytes(HostsIniPath(), QStringLiteral("[ama]\r\nMarketplace=127.0.0.1:%1\r\n").arg(port).toUtf8());
  QFile hosts(HostsIniPath());
  ASSERT_TRUE(hosts.open(QIODevice::ReadWrite));
  ASSERT_TRUE(hosts.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  ClearSiteCodeOverride();
}

// Serves events until done holds (true) or the limit passes (false).
template <class Done>
bool ServeUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  return ServeEventsUntil(done, limit);
}

// The workers of a synthetic run: each steps through run-control boundaries, making a GUI call
// at every step, until the gate opens; stop ends them at their next boundary.
struct SyntheticRun {
  std::shared_ptr<std::atomic<bool>> gate = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<int>> guiCalls = std::make_shared<std::atomic<int>>(0);

  std::function<void(TMyThread&)> Steps() const {
    return [gate = gate, calls = guiCalls](TMyThread& worker) {
      for (;;) {
        worker.Run().Control.PollBoundary(std::chrono::milliseconds(2));
        if (gate->load()) return;
        worker.Run().Bridge().Call([calls] { ++*calls; });
      }
    };
  }
  WorkerProcedures ListProcedures() const {
    WorkerProcedures p;
    p.DownFirstPage = Steps();
    return p;
  }
  WorkerProcedures ItemProcedures() const {
    WorkerProcedures p;
    p.DownLoadDetail = Steps();
    p.SaveFileWriter = [](TMyThread& writer) { SaveFileWriter(writer); };
    return p;
  }
  void Finish() const { *gate = true; }
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : home_(dir_.path()) { InstallKeyboardHandling(QCoreApplication::instance()); }
  ~WindowTest() override {
    window_.reset();
    dm_.Close();
  }

  QString HomePath(const QString& relative) const { return dir_.filePath(relative); }

  // Writes the settings file (UTF-8 text stored as GBK).
  void WriteSettings(const QString& text) {
    WriteBytes(SettingsIniPath(true), TextToGbk(text));
  }
  QString SettingsText() const { return GbkToText(ReadBytes(SettingsIniPath(false))); }

  // Starts the window as the program does; false when start-up ended the program.
  bool Start() {
    window_ = StartMainWindow(dm_);
    if (!window_) return false;
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QApplication::processEvents();
    return true;
  }

  void StartListRun(const SyntheticRun& run) {
    ASSERT_TRUE(window_->Runs().StartListRunWith(run.ListProcedures(), QStringLiteral("http://127.0.0.1/list"),
                                                 window_->SaveFileText()));
    window_->SetUiState(1);
  }
  void StartItemRun(const SyntheticRun& run, int workers) {
    const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
    ASSERT_NO_FATAL_FAILURE(WriteBytes(saveFile, QByteArray()));
    StartItemRunOf(run.ItemProcedures(), saveFile, workers);
  }
  // An item run of these procedures on `workers` workers into saveFile, its pictures in
  // out/items, shown running by the window.
  void StartItemRunOf(const WorkerProcedures& procedures, const QString& saveFile, int workers) {
    ItemRunFolders folders;
    folders.images = HomePath(QStringLiteral("out/items"));
    QString message;
    ASSERT_TRUE(window_->Runs().StartItemRunWith(procedures, saveFile, folders, workers, message))
        << message.toStdString();
    window_->SetUiState(2);
  }
  bool ServeUntilIdle() {
    return ServeUntil([this] { return window_->RunMode() == 0 && !window_->Runs().Running(); });
  }

  QTemporaryDir dir_;
  HomeFolder home_;
  ScriptedPrompts prompts_;
  TDm dm_;
  std::unique_ptr<TMainFrm> window_;
};

// The item database open in the test's home folder and an item list over the rows of one save
// file, 700 by 300, shown and focused.
class ItemListWindowTest : public WindowTest {
 protected:
  struct ListRow {
    const char* name;
    const char* price;
  };
  // The database opened, with the rows given (each linked to "http://a/" and its name) in the
  // save file.
  void OpenWithRows(std::initializer_list<ListRow> rows) {
    QString error;
    ASSERT_TRUE(dm_.Open(HomePath(QStringLiteral("DB9.db")), error)) << error.toStdString();
    for (const ListRow& r : rows)
      ASSERT_GT(AddListRow(*dm_.Adc, QString::fromUtf8(r.name), QString::fromUtf8(r.price),
                           QStringLiteral("http://a/") + QString::fromUtf8(r.name), save_, error),
                0);
  }
  void ShowList() {
    list_.resize(700, 300);
    list_.SetQuery(dm_.Query.get());
    list_.show();
    dm_.Query->BuildGridQuery(0, save_, QString(), false);
    // Clicks and keys reach the list as a user's do: its window active, the list focused.
    ASSERT_TRUE(ShowActive(&list_));
  }
  void TearDown() override { list_.SetQuery(nullptr); }

  const QString save_ = HomePath(QStringLiteral("out/items.csv"));
  ItemListView list_;
};

}  // namespace velmora::ui
