// Runs driven through the run controller as the main window drives them: the workers' row
// inserts never wait for the GUI thread, pause holds the run and continue lets it finish, stop
// and a closing window end it once, a window gone mid-run is not touched again, and the grid
// refreshes the workers ask for are merged.
#include "tests/engine/runs/list_fixture.h"

#include "engine/runs/run_controller.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/run_state.h"

#include <QThread>

#include <thread>

namespace velmora {

namespace {

using namespace std::chrono_literals;

TEST_F(ListRunTest, ControllerRunInsertsEveryRowOutsideTheGuiThread) {
  EditRunSettings([](SettingsState& s) { s.UPDATAINFO.RealTimeDisplay = true; });
  RunList(FirstPageUrl());
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(RowsPerItem(), OncePerItem(PageRange(1, kLastPage)));
  EXPECT_EQ(result_.kind, RunKind::List);
  EXPECT_FALSE(result_.stopped);
  EXPECT_EQ(result_.listedItemTotal, int(Rows().size()));
  EXPECT_GT(store_->insertCalls.load(), 0);
  EXPECT_EQ(store_->GuiThreadCalls(), 0);
  // Real-time display: the grid shows the rows, at least once at the end.
  EXPECT_GE(gui_->refreshes, 1);
  EXPECT_FALSE(controller_->Running());
}

TEST_F(ListRunTest, PauseHoldsTheRunContinueFinishesItAndStopEndsItOnce) {
  // Every running worker held, and what they sent before their hold delivered.
  const auto everyWorkerHeld = [this] {
    const bool held = ServeUntil([this] {
      const int count = run_->Control.HeldCount();
      return count >= 1 && count == run_->RunningWorkerCount();
    });
    QCoreApplication::processEvents();
    return held;
  };
  // Continue: every page arrives.
  StartRun(FirstPageUrl());
  controller_->Pause();
  ASSERT_TRUE(everyWorkerHeld());
  const std::size_t rowsWhilePaused = Rows().size();
  const std::size_t linesWhilePaused = gui_->log.size();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(Rows().size(), rowsWhilePaused);
  EXPECT_EQ(gui_->log.size(), linesWhilePaused);
  EXPECT_EQ(EndMessages(), 0);
  controller_->Continue();
  ServeUntilEnded();
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(RowsPerItem(), OncePerItem(PageRange(1, kLastPage)));

  // Stop while paused: the run ends once, stopped, with no row added after the pause.
  QString error;
  ASSERT_TRUE(DeleteAllRows(*db_, error));
  counter_.counts.clear();
  StartRun(FirstPageUrl());
  controller_->Pause();
  ASSERT_TRUE(everyWorkerHeld());
  const std::size_t rowsAtStop = Rows().size();
  controller_->Stop();
  ServeUntilEnded();
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_TRUE(result_.stopped);
  EXPECT_EQ(Rows().size(), rowsAtStop);
  EXPECT_TRUE(FailedPages().isEmpty());
}

TEST_F(ListRunTest, ClosingTheWindowStopsTheRunAndWaitsForItsEnd) {
  SetAnswers({{6, PageAnswer::Held}});
  StartRun(FirstPageUrl());
  ASSERT_TRUE(ServeUntil([this] { return heldRequested_.load(); }));
  controller_->StopAndWait();
  EXPECT_FALSE(controller_->Running());
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_TRUE(result_.stopped);
  EXPECT_TRUE(run_->WaitUntilNoWorkerRuns(30s));
  server_.ReleaseHeld();
}

TEST_F(ListRunTest, AWindowGoneMidRunIsNotTouched) {
  SetAnswers({{6, PageAnswer::Held}});
  auto view = std::make_shared<RecordingView>();
  gui_ = view.get();
  auto window = std::make_unique<QObject>();
  store_ = std::make_shared<FailingInsertStore>(ItemDatabasePath());
  controller_ = std::make_unique<RunController>(view, window.get(), store_);
  QObject::connect(controller_.get(), &RunController::Finished, [this](const RunResult& result) {
    ++counter_.counts[worker_message::ListFinished];
    result_ = result;
  });
  ASSERT_TRUE(controller_->StartListRun(FirstPageUrl(), taskFile_));
  run_ = controller_->Run();
  ASSERT_TRUE(ServeUntil([this] { return heldRequested_.load(); }));
  const std::size_t linesBefore = view->log.size();
  const int refreshesBefore = view->refreshes;
  EXPECT_GT(linesBefore, 0u);
  window.reset();
  server_.ReleaseHeld();
  ServeUntilEnded();
  // The run still ends, and its rows still arrive; the view heard nothing more.
  EXPECT_EQ(EndMessages(), 1);
  EXPECT_EQ(RowsPerItem(), OncePerItem(PageRange(1, kLastPage)));
  EXPECT_EQ(view->log.size(), linesBefore);
  EXPECT_EQ(view->refreshes, refreshesBefore);
}

// Many asks in a burst give one refresh at once and one more when the gap has passed, showing
// the row of the last ask; the run's end owes nothing then.
TEST(GridRefresh, AskedRefreshesAreMerged) {
  int lastRow = 0;
  struct RowView : RecordingView {
    int* last = nullptr;
    void RefreshGrid(int rowId) override {
      ++refreshes;
      *last = rowId;
    }
  };
  auto rows = std::make_shared<RowView>();
  rows->last = &lastRow;
  QObject receiver;
  DownloadState::Services services;
  services.bridge = std::make_shared<QueuedGuiBridge>(&receiver);
  services.view = rows;
  services.mainWindow = &receiver;
  // A clock of our own: the burst stays inside one gap however slowly the machine runs it.
  std::atomic<std::chrono::steady_clock::rep> ticks{1'000'000'000};
  services.clock = [&ticks] {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks.load()));
  };
  auto run = DownloadState::Create(RunSettings{}, WorkerProcedures{}, services);

  std::atomic<bool> asked{false};
  std::thread worker([&] {
    for (int row = 1; row <= 100; ++row) run->RequestGridRefresh(row);
    asked = true;
  });
  ASSERT_TRUE(ServeUntil([&] { return asked.load(); }));
  worker.join();
  EXPECT_EQ(rows->refreshes, 1);
  ASSERT_TRUE(ServeUntil([&] { return rows->refreshes == 2; }));
  EXPECT_EQ(lastRow, 100);
  run->FlushGridRefresh();
  EXPECT_EQ(rows->refreshes, 2);
  ticks += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                DownloadState::kGridRefreshGap + 50ms)
               .count();

  // Once the gap has passed an ask refreshes at once; one still owed when the run ends is done
  // by the end.
  run->RequestGridRefresh(101);
  EXPECT_EQ(rows->refreshes, 3);
  run->RequestGridRefresh(102);
  EXPECT_EQ(rows->refreshes, 3);
  run->FlushGridRefresh();
  EXPECT_EQ(rows->refreshes, 4);
  EXPECT_EQ(lastRow, 102);
}

}  // namespace

}  // namespace velmora
