// Synthetic list and item runs through real worker threads: whatever order the workers end in,
// whether the writer fails, a worker leaves early or the run stops in any kind of wait, the
// main window gets exactly one end message per run, after the last worker has ended, and no
// line whose item was written is lost. Pause holds every worker and continue releases it.
#include "worker_fixture.h"

#include "runtime/worker/attempts.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/store/image_cache.h"
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace velmora {

namespace {

using namespace std::chrono_literals;

// The ImageWait case claims this address before the run, so every worker lookup of it has to wait.
const QString kImage = QStringLiteral("http://img/1.jpg");
// Reported by the writer when it fails; the tests also expect it on items that ran on after the
// writer had left.
const QString kWriteFailed = QStringLiteral("写入“保存文件”失败！请重新下载，仍有问题请联系软件开发商！");

// How the writer body behaves, and when the writer is resumed relative to the item workers.
enum class Writer { Normal, FailAtStart, FailAfterItemsDone, Throws, ReturnsEarly, StartsLast, EndsFirst };
enum class Item { Normal, AttemptThrows, LeavesEarly };
// Where the workers are when the test calls Stop; None lets the run complete.
enum class StopAt { None, DuringAttempt, WhilePaused, ClaimPoll, IntervalSleep, WriterPoll, ImageWait };

struct ItemRunCase {
  const char* name;
  int items;
  int workers;
  Writer writer;
  Item item;
  StopAt stop;
};

// One synthetic item run: items are claimed from a counter that only NextItemBusy protects,
// each attempt appends one line, the writer moves SaveStream into sink.
class ItemRun {
 public:
  // gather: how many first attempts must be under way before inAttempt opens.
  explicit ItemRun(const ItemRunCase& c, int gather = 1) : c_(c), gather_(gather) {
    // DBThreadNum sets the number of item workers, and BabyError is the attempt count the item
    // plan uses. An hour's DownInterval makes sure a worker is asleep in the interval when the
    // stop comes, so only a stop that ends the sleep lets WaitForEnd finish within 30 s.
    RunSettings settings;
    settings.DBThreadNum = c.workers;
    settings.BabyError = 1;
    if (c.stop == StopAt::IntervalSleep) settings.DownInterval = std::chrono::hours(1);
    WorkerProcedures procedures;
    // The procedures capture this, so the ItemRun must outlive every worker; WaitForEnd provides
    // that.
    procedures.ClaimNextItem = [this](TMyThread& w) { return Claim(w); };
    procedures.DownLoadDetail = [this](TMyThread& w) { Detail(w); };
    procedures.SaveFileWriter = [this](TMyThread& w) { WriterBody(w); };
    QString databasePath;
    // The lookup made here claims kImage for a fetch that never finishes, so a worker's lookup of
    // the address keeps waiting until the stop.
    if (c.stop == StopAt::ImageWait) {
      // Another fetch of the image is under way, so a lookup waits for it.
      databasePath = imageHome.path() + QStringLiteral("/DB9.db");
      QString error;
      imageDb = StartItemDatabase(databasePath, error);
      EXPECT_TRUE(imageDb) << error.toStdString();
      bool ready = false;
      bool deleteWH = false;
      QString replace, local;
      LookupImageUrl(*imageDb, kImage, ready, error, false, true, replace, local, deleteWH);
    }
    run = NewRun(gui, counter, settings, procedures, nullptr, databasePath);
  }

  // The run is sized by BeginItemRun before any worker is added. Item workers take numbers 1 to
  // DetailThreadCount and the writer takes the next number.
  void Start() {
    run->BeginItemRun(c_.items);
    for (int no = 1; no <= run->DetailThreadCount; ++no) {
      items.push_back(run->AddWorker(kItemTask, no, nullptr, QStringLiteral("save.csv")));
    }
    writer = run->AddWorker(kWriterTask, run->DetailThreadCount + 1, nullptr,
                            QStringLiteral("save.csv"));
    // Both actions happen before any worker is resumed: a held NextItem flag keeps every claim
    // polling, and Pause holds each worker at its first boundary.
    if (c_.stop == StopAt::WhilePaused || c_.stop == StopAt::ClaimPoll) {
      if (c_.stop == StopAt::ClaimPoll) TakeBusyFlag(*run, BusyFlag::NextItem);
      if (c_.stop == StopAt::WhilePaused) run->Pause();
    }
    // The writer is resumed alone, and the test waits until it has ended before any item worker
    // starts.
    if (c_.writer == Writer::EndsFirst) {
      writer->Resume();
      ASSERT_TRUE(run->WaitUntilNoWorkerRuns(30s));
    }
    for (auto& w : items) w->Resume();
    // The writer starts only once no item worker is running any more.
    if (c_.writer == Writer::StartsLast) {
      ASSERT_TRUE(run->WaitUntilNoWorkerRuns(30s));
      writer->Resume();
    } else if (c_.writer != Writer::EndsFirst) {
      writer->Resume();
    }
    // Only the run keeps the workers alive from here on.
    items.clear();  // the workers free themselves
    writer.reset();
  }

  void StopAsPlanned() {
    switch (c_.stop) {
      case StopAt::None: return;
      // The stop comes while the first attempts are held at releaseAttempt and the writer sits in
      // its poll. Releasing them after the stop makes the attempts finish under a stopped run.
      case StopAt::DuringAttempt:
      case StopAt::WriterPoll:
        ASSERT_TRUE(inAttempt.Wait());
        run->Stop();
        releaseAttempt.Open();
        return;
      // DetailThreadCount + 1 held workers means every item worker and the writer.
      case StopAt::WhilePaused:
        // every item worker at its claim boundary, the writer at its poll
        ASSERT_TRUE(run->Control.WaitUntilHeld(run->DetailThreadCount + 1, 30s));
        run->Stop();
        return;
      case StopAt::ClaimPoll:
        run->Stop();
        return;
      // inAttempt opens after the run's first line is written, so that worker goes on into the
      // hour-long interval; nothing needs releasing.
      case StopAt::IntervalSleep:
        ASSERT_TRUE(inAttempt.Wait());
        run->Stop();
        return;
      // imageWaiting opens just before the lookup that is bound to wait.
      case StopAt::ImageWait:
        ASSERT_TRUE(imageWaiting.Wait());
        run->Stop();
        return;
    }
  }

  // The NextItem flag is released only after every worker has ended, so no claim gets through in
  // the ClaimPoll case.
  void WaitForEnd() {
    ASSERT_TRUE(run->WaitUntilNoWorkerRuns(30s));
    if (c_.stop == StopAt::ClaimPoll) ReleaseBusyFlag(*run, BusyFlag::NextItem);
  }

  // Each appended three-character line takes six bytes in sink, so 12 lines give 72 bytes.
  int Lines() const { return int(sink.size() / 6); }  // every line is "L\r\n"

  MessageCounter counter;
  RecordingView* gui = nullptr;
  std::shared_ptr<DownloadState> run;
  std::vector<std::shared_ptr<TMyThread>> items;
  std::shared_ptr<TMyThread> writer;
  QByteArray sink;  // the writer's file
  // inAttempt opens once the chosen first attempts are under way, releaseAttempt lets them go on,
  // and imageWaiting marks that a lookup is about to wait.
  Latch inAttempt, releaseAttempt, imageWaiting;
  QTemporaryDir imageHome;
  std::unique_ptr<SqlConnection> imageDb;
  // Only the run's first attempt sees true, so inAttempt opens once in the IntervalSleep case.
  std::atomic<bool> firstAttempt{true};
  // Counts the held first attempts; the one that brings the count to gather_ opens inAttempt.
  std::atomic<int> entered{0};
  int claimed = 0;  // NextItemBusy keeps the claims apart

 private:
  // Returns 1 once every item has been claimed, and otherwise 0 with RowId 1, 2, … up to items;
  // with 0 items the first claim already returns 1.
  int Claim(TMyThread& w) {
    if (claimed >= c_.items) return 1;
    w.RowId = ++claimed;
    w.CurrentUrl = QStringLiteral("http://item/%1").arg(claimed);
    w.RowItemName = QStringLiteral("商品%1").arg(claimed);
    return 0;
  }

  void Detail(TMyThread& w) {
    while (run->FetchNextBaby(w) == 0) {
      run->TakeItemSeqNo(w);
      const bool ok = RunAttempts(w, AttemptPlan{run->Settings().BabyError, &w.ItemAttempt, StateCode::ItemAttemptFailed, true},
                                  [&](bool& retry) { return Attempt(w, retry); });
      // A failed item is counted under its FailReason, which is then reset to 0 for the next item.
      if (!ok) {
        ++w.ReasonCounters[w.FailReason];
        w.FailReason = 0;
      }
      // Thrown after the first item, so each worker leaves with items still unclaimed.
      if (c_.item == Item::LeavesEarly) throw std::runtime_error("unexpected");
    }
  }

  bool Attempt(TMyThread& w, bool&) {
    if (c_.item == Item::AttemptThrows) throw std::runtime_error("page broke");
    const bool first = firstAttempt.exchange(false);
    // Each worker's first attempt waits for the test.
    const bool workersFirst = w.AttemptedCount == 1 && w.ItemAttempt == 0;
    if (workersFirst && (c_.stop == StopAt::DuringAttempt || c_.stop == StopAt::WriterPoll)) {
      if (entered.fetch_add(1) + 1 == gather_) inAttempt.Open();
      EXPECT_TRUE(releaseAttempt.Wait());
    }
    if (c_.stop == StopAt::ImageWait) {
      QString local, replace;
      bool deleteWH = false;
      imageWaiting.Open();
      SyncImageLookup(w, kImage, local, false, true, deleteWH, replace);
    }
    // A false return means the writer has gone, so the attempt fails and no line is counted.
    if (!run->AppendOutputLine(w, QStringLiteral("L\r\n"))) return false;
    ++w.WrittenCount;
    // Opens only after the line is written, so the stop lands in the interval sleep rather than in
    // the attempt.
    if (first && c_.stop == StopAt::IntervalSleep) inAttempt.Open();
    return true;
  }

  void WriterBody(TMyThread&) {
    switch (c_.writer) {
      // Both report the failure at once, without waiting for any item.
      case Writer::FailAtStart:
      case Writer::EndsFirst:
        run->WriterFailed(kWriteFailed);
        return;
      case Writer::Throws: throw std::runtime_error("disk gone");
      case Writer::ReturnsEarly: return;
      default: break;
    }
    // WriterPoll is handed this lock, so the stream and AllDetailsDone are read under it.
    std::unique_lock<std::mutex> lock(run->WorkerLock);
    if (c_.writer == Writer::FailAfterItemsDone) {
      while (!run->AllDetailsDone) run->WriterPoll(lock);
      // The lock is released before the failure is reported.
      lock.unlock();
      run->WriterFailed(kWriteFailed);
      return;
    }
    for (;;) {
      // done is read before the drain check, so a line appended before the last item ended is
      // still drained before the loop breaks.
      const bool done = run->AllDetailsDone;
      const qsizetype pending = run->SaveStream ? run->SaveStream->size() : 0;
      if (pending > 0) {
        sink += *run->SaveStream;
        run->SaveStream->clear();
        continue;
      }
      if (done) break;
      run->WriterPoll(lock);
    }
    // Drops the stream once the writer has drained it.
    run->SaveStream.reset();
  }

  const ItemRunCase c_;
  const int gather_;
};

class ItemRunEnd : public ::testing::TestWithParam<ItemRunCase> {};

TEST_P(ItemRunEnd, ExactlyOneEndMessage) {
  const ItemRunCase& c = GetParam();
  ItemRun r(c);
  ASSERT_NO_FATAL_FAILURE(r.Start());
  ASSERT_NO_FATAL_FAILURE(r.StopAsPlanned());
  ASSERT_NO_FATAL_FAILURE(r.WaitForEnd());
  // Exactly one item end message and no list end message, whatever the case.
  EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 1);
  EXPECT_EQ(r.counter.Delivered(worker_message::ListFinished), 0);

  DownloadState& run = *r.run;
  EXPECT_TRUE(run.AllDetailsDone);
  EXPECT_TRUE(run.WriterEnded);
  EXPECT_FALSE(run.WriterAlive);
  EXPECT_EQ(run.FinishedDetailThreads, run.DetailThreadCount);
  // RunCompleted only when nothing stopped the run.
  EXPECT_EQ(run.RunCompleted, c.stop == StopAt::None);
  for (const TThreadInfo& slot : run.ThreadInfos) EXPECT_EQ(slot.finished, 1);
  // Each item worker writes one end line with state 8.
  EXPECT_EQ(r.gui->CountState(8), run.DetailThreadCount);  // every item worker's end line

  // Only these two writers drain the stream into sink.
  const bool writerWorks = c.writer == Writer::Normal || c.writer == Writer::StartsLast;
  if (writerWorks) {
    // Every line that reached SaveStream is in the file, also after a stop.
    EXPECT_EQ(r.Lines(), run.ItemsWritten);
    EXPECT_TRUE(run.WriterError.isEmpty());
  }
  if (c.stop == StopAt::None && writerWorks && c.item == Item::Normal) {
    EXPECT_EQ(r.Lines(), c.items);
  }
  if (c.stop == StopAt::None && c.item == Item::AttemptThrows) {
    EXPECT_EQ(run.ItemsWritten, 0);
    // The attempt throws on every item, so each item is counted once as failed.
    EXPECT_EQ(run.RunTotals[0], c.items);  // failed, never counted as written
  }
  if (c.stop != StopAt::None) {  // a stop files nothing
    EXPECT_EQ(run.RunTotals[0], 0);
  }
  switch (c.writer) {
    case Writer::FailAtStart:
    case Writer::EndsFirst:
      EXPECT_EQ(run.WriterError, kWriteFailed);
      // lines appended before the failure are lost with the writer; every other item failed
      if (c.stop == StopAt::None) {
        // Without a stop, every item was either written or counted as failed.
        EXPECT_EQ(run.RunTotals[0] + run.ItemsWritten, c.items);
      }
      if (c.writer == Writer::EndsFirst) {
        // The writer had ended before any item started, so nothing was written.
        EXPECT_EQ(run.ItemsWritten, 0);
      }
      break;
    case Writer::Throws: EXPECT_EQ(run.WriterError, QStringLiteral("disk gone")); break;
    case Writer::ReturnsEarly:
      // Items that ran on after the writer had left failed with the write-failure text.
      EXPECT_EQ(run.RunTotals[0] + run.ItemsWritten, c.items);
      if (run.RunTotals[0] > 0) {
        EXPECT_EQ(run.WriterError, kWriteFailed);
      }
      break;
    case Writer::FailAfterItemsDone: EXPECT_EQ(run.WriterError, kWriteFailed); break;
    default: break;
  }
}

// "no item worker" has 0 items, so the first claim of each of the 3 workers already returns 1.
const ItemRunCase kItemRunCases[] = {
    {"normal", 12, 3, Writer::Normal, Item::Normal, StopAt::None},
    {"more workers than items", 2, 2, Writer::Normal, Item::Normal, StopAt::None},
    {"writer fails while items run", 6, 3, Writer::FailAtStart, Item::Normal, StopAt::None},
    {"writer fails after the last item ended", 6, 3, Writer::FailAfterItemsDone, Item::Normal,
     StopAt::None},
    {"writer throws", 6, 3, Writer::Throws, Item::Normal, StopAt::None},
    {"writer leaves silently", 6, 3, Writer::ReturnsEarly, Item::Normal, StopAt::None},
    {"writer starts after the items ended", 6, 3, Writer::StartsLast, Item::Normal, StopAt::None},
    {"writer ends before any item starts", 6, 3, Writer::EndsFirst, Item::Normal, StopAt::None},
    {"every attempt throws", 4, 2, Writer::Normal, Item::AttemptThrows, StopAt::None},
    {"item workers leave early", 6, 3, Writer::Normal, Item::LeavesEarly, StopAt::None},
    {"no item worker", 0, 3, Writer::Normal, Item::Normal, StopAt::None},
    {"stop during an attempt", 20, 3, Writer::Normal, Item::Normal, StopAt::DuringAttempt},
    {"stop while paused", 20, 3, Writer::Normal, Item::Normal, StopAt::WhilePaused},
    {"stop during the claim poll", 20, 3, Writer::Normal, Item::Normal, StopAt::ClaimPoll},
    {"stop during the interval", 20, 3, Writer::Normal, Item::Normal, StopAt::IntervalSleep},
    {"stop during the writer poll", 20, 3, Writer::Normal, Item::Normal, StopAt::WriterPoll},
    {"stop during the image wait", 20, 3, Writer::Normal, Item::Normal, StopAt::ImageWait},
    {"stop after the writer failed", 20, 3, Writer::FailAtStart, Item::Normal,
     StopAt::DuringAttempt},
};

// Test names may hold only letters, digits and '_'; the cast avoids passing a negative char to
// isalnum.
INSTANTIATE_TEST_SUITE_P(Orderings, ItemRunEnd, ::testing::ValuesIn(kItemRunCases),
                         [](const ::testing::TestParamInfo<ItemRunCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(ItemRunControl, PauseHoldsEveryWorkerAtItsNextBoundaryAndContinueReleasesIt) {
  // A gather of 3 keeps inAttempt closed until all three item workers are inside their first
  // attempt.
  ItemRunCase c{"pause", 30, 3, Writer::Normal, Item::Normal, StopAt::DuringAttempt};
  ItemRun r(c, 3);
  ASSERT_NO_FATAL_FAILURE(r.Start());
  ASSERT_TRUE(r.inAttempt.Wait());  // every item worker is inside its first attempt
  r.run->Pause();
  // The item workers are inside their attempts, so only the writer can be held yet.
  ASSERT_TRUE(r.run->Control.WaitUntilHeld(1, 30s));  // the writer, at its poll
  {
    std::lock_guard<std::mutex> guard(r.run->WorkerLock);
    // No attempt has finished, so nothing has been written.
    EXPECT_EQ(r.run->ItemsWritten, 0);
  }
  // Pause does not cut an attempt short: each completes it, then waits at its next boundary.
  r.releaseAttempt.Open();
  // The 3 item workers plus the writer. Each has written one line and claimed nothing more, so
  // ItemsStarted stays 3.
  ASSERT_TRUE(r.run->Control.WaitUntilHeld(4, 30s));
  {
    std::lock_guard<std::mutex> guard(r.run->WorkerLock);
    EXPECT_EQ(r.run->ItemsWritten, 3);
    EXPECT_EQ(r.run->ItemsStarted, 3);
  }
  r.run->Continue();
  ASSERT_NO_FATAL_FAILURE(r.WaitForEnd());
  EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 1);
  // After Continue all 30 items are written.
  EXPECT_EQ(r.Lines(), c.items);
  EXPECT_TRUE(r.run->RunCompleted);
}

// ---- list runs ----

enum class Pages { Normal, WorkerThrows, EndsEarly, EndEventThrows };
enum class ListStop { None, DuringFirstPage, ItemsPerPagePoll, WhilePaused, PausedThenContinued };

// endPage is the last page of the range; pages startPage + 1 to endPage go to the page workers.
struct ListRunCase {
  const char* name;
  int startPage, endPage;  // the range the first page finds
  int listThreads;
  Pages pages;
  ListStop stop;
};

class ListRun {
 public:
  explicit ListRun(const ListRunCase& c) : c_(c) {
    RunSettings settings;
    settings.DBListThreadNum = c.listThreads;
    settings.ListError = 0;
    WorkerProcedures procedures;
    procedures.DownFirstPage = [this](TMyThread& w) { FirstPage(w); };
    procedures.DownOtherPage = [this](TMyThread& w) { OtherPages(w); };
    // The first worker's end event, as the list run describes it.
    procedures.StartListPageThreads = [this](TMyThread& first) {
      const std::shared_ptr<DownloadState> r = first.RunPtr();
      // Thrown before any page worker starts; the test still expects one ListFinished and one
      // error box.
      if (c_.pages == Pages::EndEventThrows) throw std::runtime_error("no window");
      int left = 0, start = 0;
      {
        std::lock_guard<std::mutex> guard(r->WorkerLock);
        left = r->RunEndPage - r->RunStartPage;
        start = r->RunStartPage;
        if (r->PageUrlTemplate.isEmpty()) left = 0;
      }
      if (left <= 0) {
        r->Post(worker_message::ListFinished);
        return;
      }
      const int count = std::min(r->Settings().DBListThreadNum, left);
      r->StartPageWorkers(count, start);
      for (int no = 1; no <= count; ++no) {
        r->AddWorker(kListTask, no, nullptr, QStringLiteral("save.csv"))->Resume();
      }
    };
    run = NewRun(gui, counter, settings, procedures);
  }

  void Run() {
    // The ItemsPerPage flag is taken before the first worker starts, so the page workers meet it
    // held.
    if (c_.stop == ListStop::ItemsPerPagePoll) TakeBusyFlag(*run, BusyFlag::ItemsPerPage);
    run->AddWorker(kListTask, 1, nullptr, QStringLiteral("save.csv"))->Resume();
    switch (c_.stop) {
      case ListStop::None: break;
      case ListStop::DuringFirstPage:
        ASSERT_TRUE(onFirstPage.Wait());
        run->Stop();
        releaseFirstPage.Open();
        break;
      // onOtherPage opens at the run's first page attempt, while the flag is still held.
      case ListStop::ItemsPerPagePoll:
        ASSERT_TRUE(onOtherPage.Wait());
        run->Stop();
        break;
      case ListStop::WhilePaused:
      case ListStop::PausedThenContinued:
        // paused before the page workers start: each is held before its first ticket
        ASSERT_TRUE(onFirstPage.Wait());
        run->Pause();
        releaseFirstPage.Open();
        // With 40 pages, each of the page workers starts and is held before its first ticket.
        ASSERT_TRUE(run->Control.WaitUntilHeld(c_.listThreads, 30s));
        {
          std::lock_guard<std::mutex> guard(pagesLock);
          EXPECT_TRUE(pagesRead.empty());
        }
        if (c_.stop == ListStop::WhilePaused) {
          run->Stop();
        } else {
          run->Continue();
        }
        break;
    }
    // The flag is released only after every worker has ended.
    ASSERT_TRUE(run->WaitUntilNoWorkerRuns(30s));
    if (c_.stop == ListStop::ItemsPerPagePoll) ReleaseBusyFlag(*run, BusyFlag::ItemsPerPage);
  }

  MessageCounter counter;
  RecordingView* gui = nullptr;
  std::shared_ptr<DownloadState> run;
  std::mutex pagesLock;
  // A multiset, so a page read twice is counted twice.
  std::multiset<int> pagesRead;
  Latch onFirstPage, releaseFirstPage, onOtherPage;
  std::atomic<bool> firstOther{true};

 private:
  void FirstPage(TMyThread& w) {
    if (c_.stop == ListStop::DuringFirstPage || c_.stop == ListStop::WhilePaused ||
        c_.stop == ListStop::PausedThenContinued) {
      onFirstPage.Open();
      EXPECT_TRUE(releaseFirstPage.Wait());
    }
    // The range, template and items per page are written under WorkerLock, where the end event
    // reads them.
    std::lock_guard<std::mutex> guard(run->WorkerLock);
    run->RunStartPage = c_.startPage;
    run->RunEndPage = c_.endPage;
    run->PageUrlTemplate = QStringLiteral("http://list/?page=");
    run->ItemsPerPage = 48;
    w.CurrentPage = c_.startPage;
  }

  void OtherPages(TMyThread& w) {
    // this worker leaves before drawing any ticket, so it never draws the last one
    if (c_.pages == Pages::WorkerThrows && w.ThreadNo == 1) throw std::runtime_error("unexpected");
    while (run->DrawPageTicket(w)) {
      RunAttempts(w, AttemptPlan{0, &w.ListAttempt, StateCode::ListPageFailed, false}, [&](bool&) {
        if (firstOther.exchange(false)) onOtherPage.Open();
        // Every page but the last reports 48 items.
        if (w.CurrentPage < c_.endPage) run->UpdateListPageCount(48);
        if (c_.pages == Pages::EndsEarly && w.CurrentPage == 5) {
          std::lock_guard<std::mutex> guard(run->WorkerLock);
          // Moving the end to the next page ends the drawing of tickets, so page 5 is read once
          // and no worker goes past 5 + listThreads.
          run->RunEndPage = run->NextListPage;
        }
        std::lock_guard<std::mutex> guard(pagesLock);
        pagesRead.insert(w.CurrentPage);
        return true;
      });
    }
  }

  const ListRunCase c_;
};

class ListRunEnd : public ::testing::TestWithParam<ListRunCase> {};

TEST_P(ListRunEnd, ExactlyOneEndMessage) {
  const ListRunCase& c = GetParam();
  ListRun r(c);
  ASSERT_NO_FATAL_FAILURE(r.Run());
  EXPECT_EQ(r.counter.Delivered(worker_message::ListFinished), 1);
  EXPECT_EQ(r.counter.Delivered(worker_message::ItemsFinished), 0);
  // Without a stop the page workers read every page after the first exactly once.
  if ((c.stop == ListStop::None || c.stop == ListStop::PausedThenContinued) &&
      c.pages == Pages::Normal) {
    std::multiset<int> expected;
    for (int page = c.startPage + 1; page <= c.endPage; ++page) expected.insert(page);
    EXPECT_EQ(r.pagesRead, expected);
  }
  if (c.pages == Pages::EndsEarly) {
    EXPECT_EQ(r.pagesRead.count(5), 1u);
    EXPECT_LE(*r.pagesRead.rbegin(), 5 + c.listThreads);
  }
  if (c.pages == Pages::EndEventThrows) {
    EXPECT_EQ(r.gui->errorBoxes.size(), 1);
  }
  // Both stops come before any page worker has read a page.
  if (c.stop == ListStop::DuringFirstPage || c.stop == ListStop::WhilePaused) {
    EXPECT_TRUE(r.pagesRead.empty());
  }
  if (c.pages == Pages::WorkerThrows) {
    EXPECT_EQ(r.gui->errorBoxes.size(), 1);
  }
}

const ListRunCase kListRunCases[] = {
    {"single page", 1, 1, 5, Pages::Normal, ListStop::None},
    {"pages 2 to 10, three workers", 1, 10, 3, Pages::Normal, ListStop::None},
    {"more workers than pages", 3, 5, 8, Pages::Normal, ListStop::None},
    {"a page worker leaves early", 1, 10, 3, Pages::WorkerThrows, ListStop::None},
    {"list ends before the range", 1, 30, 1, Pages::EndsEarly, ListStop::None},
    {"end event fails", 1, 10, 3, Pages::EndEventThrows, ListStop::None},
    {"stop during the first page", 1, 10, 3, Pages::Normal, ListStop::DuringFirstPage},
    {"stop during the items-per-page poll", 1, 40, 4, Pages::Normal, ListStop::ItemsPerPagePoll},
    {"stop while paused", 1, 40, 4, Pages::Normal, ListStop::WhilePaused},
    {"pause, then continue", 1, 40, 4, Pages::Normal, ListStop::PausedThenContinued},
};

INSTANTIATE_TEST_SUITE_P(Orderings, ListRunEnd, ::testing::ValuesIn(kListRunCases),
                         [](const ::testing::TestParamInfo<ListRunCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace

}  // namespace velmora
