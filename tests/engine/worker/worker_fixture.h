// Shared pieces of the worker tests: a recording stand-in for the main window's worker calls, a
// receiver that counts the posted run messages, and a latch.
#pragma once

#include "engine/worker/gui_bridge.h"
#include "engine/worker/log_lines.h"
#include "engine/worker/my_thread.h"
#include "engine/worker/run_state.h"
#include "engine/worker/worker_gui.h"
#include "engine/worker/worker_messages.h"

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

// The main window's side of the worker calls; bodies run one at a time (DirectGuiBridge or the
// GUI thread), so the records need no lock of their own.
class RecordingGui : public WorkerGui {
 public:
  struct Line {
    int threadNo;
    int state;
    StateLogLines lines;
  };
  std::vector<Line> log;
  QStringList errorBoxes;
  int refreshes = 0;
  int addedRows = 0;
  std::function<void(const std::shared_ptr<DownloadState>&)> startListPageThreads;
  // The image lookup: ready by default.
  std::function<bool()> imageReady = [] { return true; };

  void AddLogLines(const TMyThread& worker, const StateLogLines& lines) override {
    log.push_back({worker.ThreadNo, worker.State, lines});
  }
  void RefreshGrid(int) override { ++refreshes; }
  int AddListRow(TMyThread&, const QString&, const QString&, const QString&, const QString&,
                 QString&) override {
    return ++addedRows;
  }
  std::uint8_t LookupImageUrl(TMyThread&, const QString&, bool& ready, QString&, bool, QString&,
                              QString& localName, bool&) override {
    ready = imageReady();
    localName = QStringLiteral("local.jpg");
    return 1;
  }
  bool MarkImageFailed(TMyThread&, const QString&, bool, QString&) override { return true; }
  bool MarkImageDone(TMyThread&, const QString&, const QString&, QString&, bool, bool,
                     const QString&) override {
    return true;
  }
  bool LocalImageNameUsed(TMyThread&, const QString&, bool, QString&) override { return false; }
  void ShowErrorBox(const QString& text) override { errorBoxes << text; }
  void SetAddressText(const QString&) override {}
  void CloseGridQuery() override {}
  void StartListPageThreads(const std::shared_ptr<DownloadState>& run) override {
    if (startListPageThreads) startListPageThreads(run);
  }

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

inline std::shared_ptr<DownloadState> NewRun(RecordingGui*& gui, MessageCounter& counter,
                                             RunSettings settings, WorkerProcedures procedures,
                                             std::shared_ptr<GuiBridge> bridge = nullptr) {
  auto recording = std::make_shared<RecordingGui>();
  gui = recording.get();
  DownloadState::Services services;
  services.bridge = bridge ? std::move(bridge) : std::make_shared<DirectGuiBridge>();
  services.gui = recording;
  services.mainWindow = &counter;
  return DownloadState::Create(std::move(settings), std::move(procedures), std::move(services));
}
