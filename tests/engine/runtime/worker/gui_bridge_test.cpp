// The program's bridge: a worker's call runs in the GUI thread while the worker waits, and an
// exception of the body comes back to the worker. A whole item run over it ends with one
// message while the GUI thread keeps serving its event loop.
#include "worker_fixture.h"

#include "engine/runtime/worker/attempts.h"
#include "engine/runtime/worker/sync_calls.h"
#include "tests/support/event_wait.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velmora {

namespace {

using namespace std::chrono_literals;

TEST(QueuedGuiBridge, BodyRunsInTheGuiThreadAndExceptionsComeBack) {
  QObject context;
  QueuedGuiBridge bridge(&context);
  QThread* const guiThread = QThread::currentThread();
  std::atomic<bool> finished{false};
  QThread* ranIn = nullptr;
  QString caught;
  int value = 0;
  std::thread worker([&] {
    bridge.Call([&] {
      ranIn = QThread::currentThread();
      value = 42;
    });
    try {
      bridge.Call([] { throw GuiCallError(QStringLiteral("图片表错误")); });
    } catch (const GuiCallError& e) {
      caught = e.Message();
    }
    finished = true;
  });
  ASSERT_TRUE(ServeUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(ranIn, guiThread);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(caught, QStringLiteral("图片表错误"));

  // From the GUI thread itself the body runs at once.
  bool direct = false;
  bridge.Call([&] { direct = true; });
  EXPECT_TRUE(direct);
}

TEST(QueuedGuiBridge, ItemRunEndsWithOneMessage) {
  int claimed = 0;
  WorkerProcedures procedures;
  procedures.ClaimNextItem = [&](TMyThread& w) {
    if (claimed >= 8) return 1;
    w.RowId = ++claimed;
    w.RowItemName = QStringLiteral("商品");
    return 0;
  };
  procedures.DownLoadDetail = [](TMyThread& w) {
    DownloadState& run = w.Run();
    while (run.FetchNextBaby(w) == 0) {
      run.TakeItemSeqNo(w);
      RunAttempts(w, AttemptPlan{1, &w.ItemAttempt, StateCode::ItemAttemptFailed, true}, [&](bool&) {
        w.State = 5;
        SyncLogMemoAdd(w);
        if (!run.AppendOutputLine(w, QStringLiteral("x\r\n"))) return false;
        ++w.WrittenCount;
        w.State = 6;
        SyncLogMemoAdd(w);
        return true;
      });
    }
  };
  QByteArray file;
  procedures.SaveFileWriter = [&file](TMyThread& w) {
    DownloadState& run = w.Run();
    std::unique_lock<std::mutex> lock(run.WorkerLock);
    for (;;) {
      if (run.SaveStream && !run.SaveStream->isEmpty()) {
        file += *run.SaveStream;
        run.SaveStream->clear();
        continue;
      }
      if (run.AllDetailsDone) break;
      run.WriterPoll(lock);
    }
  };
  MessageCounter counter;
  RecordingView* gui = nullptr;
  auto run = NewRun(gui, counter, RunSettings{}, procedures,
                    std::make_shared<QueuedGuiBridge>(&counter));
  run->BeginItemRun(8);
  for (int no = 1; no <= run->DetailThreadCount; ++no) {
    run->AddWorker(kItemTask, no, nullptr, QStringLiteral("s.csv"))->Resume();
  }
  run->AddWorker(kWriterTask, run->DetailThreadCount + 1, nullptr, QStringLiteral("s.csv"))
      ->Resume();
  ASSERT_TRUE(ServeUntil([&] { return counter.counts[worker_message::ItemsFinished] > 0; }));
  ASSERT_TRUE(run->WaitUntilNoWorkerRuns(30s));
  EXPECT_EQ(counter.Delivered(worker_message::ItemsFinished), 1);
  EXPECT_EQ(file.size(), 8 * 6);
  EXPECT_EQ(gui->CountState(5), 8);
  EXPECT_EQ(gui->CountState(6), 8);
  EXPECT_EQ(gui->CountState(8), run->DetailThreadCount);
  // the end line of a worker carries its own progress
  for (const RecordingView::Line& line : gui->log) {
    if (line.state == 8) {
      EXPECT_TRUE(line.lines.main.contains(QStringLiteral("执行完毕，共下载 ")));
    }
  }
}

}  // namespace

}  // namespace velmora
