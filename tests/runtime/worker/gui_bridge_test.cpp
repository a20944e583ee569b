// The program's bridge: a worker's call runs in the GUI thread while the worker waits, and an
// exception of the body comes back to the worker. A whole item run over it ends with one
// message while the GUI thread keeps serving its event loop.
#include "worker_fixture.h"

#include "runtime/worker/attempts.h"
#include "runtime/worker/sync_calls.h"
#include "tests/support/event_wait.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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

TEST(QueuedGuiBridge, SentBodiesKeepEachWorkersOrderAndOnlyCallsWait) {
  QObject context;
  QueuedGuiBridge bridge(&context);
  constexpr int kWorkers = 4;
  constexpr int kLines = 200;
  std::vector<std::vector<int>> seen(kWorkers);  // written in the GUI thread only
  std::vector<int> seenAtCall(kWorkers, -1);
  std::atomic<int> sentAll{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&, w] {
      for (int i = 0; i < kLines; ++i) {
        bridge.Send([&seen, w, i] { seen[size_t(w)].push_back(i); });
        if (i == kLines / 2) bridge.Send([] { throw GuiCallError(QStringLiteral("坏行")); });
      }
      ++sentAll;
      bridge.Call([&, w] { seenAtCall[size_t(w)] = int(seen[size_t(w)].size()); });
      ++finished;
    });
  // The GUI thread serves nothing yet, and still every worker hands all its lines over.
  for (int waited = 0; sentAll.load() < kWorkers && waited < 5000; ++waited)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(sentAll.load(), kWorkers);
  EXPECT_EQ(finished.load(), 0) << "a call waits for the GUI thread";
  ASSERT_TRUE(ServeUntil([&] { return finished.load() == kWorkers; }));
  for (auto& t : workers) t.join();
  std::vector<int> inOrder(kLines);
  for (int i = 0; i < kLines; ++i) inOrder[size_t(i)] = i;
  for (int w = 0; w < kWorkers; ++w) {
    EXPECT_EQ(seen[size_t(w)], inOrder) << "worker " << w;
    EXPECT_EQ(seenAtCall[size_t(w)], kLines) << "a call runs after the lines sent before it";
  }
}

// Lines are gathered between servings: a line sent right after one was served, with nothing
// handed over after it, still arrives; and a body that opens a nested event loop (a message
// box) sees the lines sent meanwhile served from there, in order.
TEST(QueuedGuiBridge, LinesArriveBetweenServingsAndInsideANestedLoop) {
  QObject context;
  QueuedGuiBridge bridge(&context);
  std::vector<int> seen;  // written in the GUI thread only
  std::atomic<bool> firstServed{false};
  std::atomic<bool> nestedOpen{false};
  std::thread worker([&] {
    bridge.Send([&] {
      seen.push_back(1);
      firstServed = true;
    });
    while (!firstServed) std::this_thread::sleep_for(1ms);
    bridge.Send([&] { seen.push_back(2); });
  });
  ASSERT_TRUE(ServeUntil([&] { return seen.size() == 2; }, 10s)) << "the last line stayed queued";
  worker.join();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  seen.clear();
  std::size_t seenInBox = 0;
  bool boxClosed = false;
  std::thread second([&] {
    bridge.Send([&] {
      seen.push_back(1);
      nestedOpen = true;
      QEventLoop box;
      QTimer poll;  // the box's user closes it once the lines are there
      QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (seen.size() == 3) box.quit();
      });
      poll.start(1);
      QTimer::singleShot(20s, &box, &QEventLoop::quit);  // safety limit only
      box.exec();
      seenInBox = seen.size();
      boxClosed = true;
    });
    while (!nestedOpen) std::this_thread::sleep_for(1ms);
    bridge.Send([&] { seen.push_back(2); });
    bridge.Send([&] { seen.push_back(3); });
  });
  ASSERT_TRUE(ServeUntil([&] { return boxClosed && seen.size() == 3; }));
  second.join();
  EXPECT_EQ(seenInBox, 3u) << "the lines waited for the box to close";
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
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
