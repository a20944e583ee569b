// Shared pieces of the worker tests: a recording view of the main window, a receiver that
// counts the posted run messages, and a latch.
#pragma once

#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/log_lines.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/run_view.h"
#include "runtime/worker/worker_messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

// A one-shot gate that threads wait on until the test opens it.
class Latch {
 public:
  void Open() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  // False when it was not opened within the safety limit (a test fails, never hangs).
  bool Wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, limit, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// The main window's side of a run; bodies run one at a time (DirectGuiBridge or the GUI thread),
// so the records need no lock of their own.
class RecordingView : public RunView {
 public:
  struct Line {
    int threadNo;
    int state;
    StateLogLines lines;
  };
  std::vector<Line> log;
  QStringList errorBoxes;
  QStringList addresses;
  int refreshes = 0;
  int tabs = 0;

  void AddLogLines(const LogOrigin& origin, const StateLogLines& lines) override {
    log.push_back({origin.threadNo, origin.state, lines});
  }
  void OpenWorkerTabs(int count) override { tabs = count; }
  void RefreshGrid(int) override { ++refreshes; }
  void CloseGridQuery() override {}
  void ShowErrorBox(const QString& text) override { errorBoxes << text; }
  void SetAddressText(const QString& url) override { addresses << url; }

  int CountState(int state) const {
    int n = 0;
    for (const Line& line : log) n += line.state == state ? 1 : 0;
    return n;
  }
};

// Counts the run messages posted to the main window.
class MessageCounter : public QObject {
 public:
  std::map<int, int> counts;
  bool event(QEvent* e) override {
    if (e->type() >= QEvent::User) {
      ++counts[e->type()];
      return true;
    }
    return QObject::event(e);
  }
  // Delivers what the workers posted and gives the count of one message.
  int Delivered(QEvent::Type type) {
    QCoreApplication::sendPostedEvents(this);
    return counts[type];
  }
};

// A run whose messages go to counter and whose view records; with databasePath its workers
// reach that item database.
inline std::shared_ptr<DownloadState> NewRun(RecordingView*& gui, MessageCounter& counter,
                                             RunSettings settings, WorkerProcedures procedures,
                                             std::shared_ptr<GuiBridge> bridge = nullptr,
                                             const QString& databasePath = QString()) {
  auto recording = std::make_shared<RecordingView>();
  gui = recording.get();
  DownloadState::Services services;
  services.bridge = bridge ? std::move(bridge) : std::make_shared<DirectGuiBridge>();
  services.view = recording;
  services.mainWindow = &counter;
  if (!databasePath.isEmpty()) services.store = std::make_shared<ItemStoreGateway>(databasePath);
  return DownloadState::Create(std::move(settings), std::move(procedures), std::move(services));
}

}  // namespace velmora
