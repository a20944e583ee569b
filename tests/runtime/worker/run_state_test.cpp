// The run-state operations: tickets and claims under concurrency, the items-per-page
// bookkeeping, the download interval, busy flags against pause and stop, the output stream, the
// IP-limit report, the attempt loop and the redirect event.
#include "worker_fixture.h"

#include "runtime/http/http_client.h"
#include "runtime/worker/attempts.h"
#include "runtime/worker/location_change.h"
#include "foundation/settings/settings_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace velmora {

namespace {

using namespace std::chrono_literals;

// The fields are declared in this order on purpose: run is initialised last, and its initialiser
// needs counter to exist and writes the recording view's address into gui. Moving run above them
// would hand NewRun members that are not yet constructed.
struct RunFixture {
  MessageCounter counter;
  RecordingView* gui = nullptr;
  std::shared_ptr<DownloadState> run;
  explicit RunFixture(RunSettings settings = {}, WorkerProcedures procedures = {})
      : run(NewRun(gui, counter, settings, std::move(procedures))) {}
  // Adds a worker of the given kind and number to the run, with "save.csv" as its file argument;
  // the returned pointer is shared with the run.
  std::shared_ptr<TMyThread> Worker(int kind = kItemTask, int no = 1) {
    return run->AddWorker(kind, no, nullptr, QStringLiteral("save.csv"));
  }
};

// Runs body on n threads at once and waits for them.
void OnThreads(int n, const std::function<void(int)>& body) {
  // Each thread gets its index as the only argument, so a body can pick its own worker and its own
  // result slot without locking.
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) threads.emplace_back(body, i);
  for (auto& t : threads) t.join();
}

TEST(RunState, PageTicketsAreDrawnOnceEach) {
  RunFixture f;
  // With page tickets up to 200 and eight page workers, the drawn pages must be 2 through 200,
  // each exactly once; page 1 never comes out of a ticket.
  f.run->RunEndPage = 200;
  f.run->StartPageWorkers(8, 1);
  std::vector<std::shared_ptr<TMyThread>> workers;
  for (int i = 0; i < 8; ++i) workers.push_back(f.Worker(kListTask, i + 1));
  std::vector<std::vector<int>> pages(8);
  // Each thread writes only its own pages[i], so the vectors need no lock; only DrawPageTicket is
  // shared.
  OnThreads(8, [&](int i) {
    while (f.run->DrawPageTicket(*workers[i])) pages[i].push_back(workers[i]->CurrentPage);
  });
  std::multiset<int> all;
  std::set<int> lastTickets;
  for (int i = 0; i < 8; ++i) {
    all.insert(pages[i].begin(), pages[i].end());
    // A worker's last ticket is the one that failed. With eight workers each stopping once, the
    // failed tickets are 201 to 208, one per worker.
    lastTickets.insert(workers[i]->LastTicket);
  }
  std::multiset<int> expected;
  for (int page = 2; page <= 200; ++page) expected.insert(page);
  EXPECT_EQ(all, expected);
  EXPECT_EQ(lastTickets, (std::set<int>{201, 202, 203, 204, 205, 206, 207, 208}));
}

TEST(RunState, ItemSequenceNumbersHaveNoGapsOrTwins) {
  RunFixture f;
  std::vector<std::shared_ptr<TMyThread>> workers;
  // Six workers taking 500 numbers each give 3000 draws. A set of size 3000 with smallest 1 and
  // largest 3000 proves there are no gaps and no twins.
  for (int i = 0; i < 6; ++i) workers.push_back(f.Worker(kItemTask, i + 1));
  std::vector<std::vector<int>> seen(6);
  OnThreads(6, [&](int i) {
    for (int k = 0; k < 500; ++k) {
      f.run->TakeItemSeqNo(*workers[i]);
      seen[i].push_back(workers[i]->ItemSeqNo);
    }
  });
  std::set<int> all;
  for (const auto& s : seen) all.insert(s.begin(), s.end());
  EXPECT_EQ(all.size(), 3000u);
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), 3000);
  // TakeItemSeqNo also counts an attempt on the worker, so each worker ends with exactly its 500
  // calls.
  for (const auto& w : workers) EXPECT_EQ(w->AttemptedCount, 500);
}

TEST(RunState, ConcurrentClaimsNeverTakeTheSameRow) {
  // The claim itself takes no lock: NextItemBusy alone keeps two workers out of it.
  int nextRow = 0;
  std::atomic<int> inside{0};
  std::atomic<int> overlap{0};
  WorkerProcedures procedures;
  procedures.ClaimNextItem = [&](TMyThread& w) {
    // fetch_add returns the old count, so a non-zero value means another worker was already inside
    // the claim.
    if (inside.fetch_add(1) != 0) overlap.fetch_add(1);
    int result = 1;
    // After the 300th row the claim returns 1, which ends each thread's loop. Row ids 1 to 300 are
    // handed out by pre-increment.
    if (nextRow < 300) {
      w.RowId = ++nextRow;
      w.CurrentUrl = QStringLiteral("item/%1").arg(w.RowId);
      result = 0;
    }
    inside.fetch_sub(1);
    return result;
  };
  RunFixture f({}, procedures);
  std::vector<std::shared_ptr<TMyThread>> workers;
  for (int i = 0; i < 6; ++i) workers.push_back(f.Worker(kItemTask, i + 1));
  std::vector<std::vector<int>> rows(6);
  OnThreads(6, [&](int i) {
    while (f.run->FetchNextBaby(*workers[i]) == 0) rows[i].push_back(workers[i]->RowId);
  });
  std::set<int> all;
  std::size_t total = 0;
  for (const auto& r : rows) {
    all.insert(r.begin(), r.end());
    total += r.size();
  }
  EXPECT_EQ(total, 300u);
  EXPECT_EQ(all.size(), 300u);
  EXPECT_EQ(overlap.load(), 0);
  for (const auto& w : workers) {
    EXPECT_EQ(w->RowId, 0);  // the last claim found nothing
    EXPECT_TRUE(w->CurrentUrl.isEmpty());
  }
}

TEST(RunState, ClaimFailuresAreDatabaseErrors) {
  WorkerProcedures procedures;
  // The claim throws instead of returning; FetchNextBaby turns the exception into result 2 and
  // copies its message into ErrorText.
  procedures.ClaimNextItem = [](TMyThread&) -> int { throw std::runtime_error("disk I/O error"); };
  RunFixture f({}, procedures);
  auto w = f.Worker();
  // A stale row id is set first to show that the failure path clears it back to 0.
  w->RowId = 9;
  EXPECT_EQ(f.run->FetchNextBaby(*w), 2);
  EXPECT_EQ(w->ErrorText, QStringLiteral("disk I/O error"));
  EXPECT_EQ(w->RowId, 0);
  // The flag was released on the failure path: the next claim gets in.
  EXPECT_EQ(f.run->FetchNextBaby(*w), 2);
}

TEST(RunState, ItemsPerPageBookkeeping) {
  RunFixture f;
  // Trace: at 40, a count of 44 is adopted and 40 goes into the history, still unconfirmed. At 30
  // nothing changes. A return to 40, which is in the history, is adopted and confirms it.
  f.run->ItemsPerPage = 40;
  f.run->UpdateListPageCount(44);
  EXPECT_EQ(f.run->ItemsPerPage, 44);
  EXPECT_EQ(f.run->ItemsPerPageHistory, std::vector<int>{40});
  EXPECT_FALSE(f.run->ItemsPerPageConfirmed);
  f.run->UpdateListPageCount(30);  // below and never seen: nothing changes
  EXPECT_EQ(f.run->ItemsPerPage, 44);
  EXPECT_FALSE(f.run->ItemsPerPageConfirmed);
  f.run->UpdateListPageCount(40);
  EXPECT_EQ(f.run->ItemsPerPage, 40);
  EXPECT_TRUE(f.run->ItemsPerPageConfirmed);

  RunFixture g;
  // A first count equal to the current value confirms it at once, with no history needed.
  g.run->ItemsPerPage = 48;
  g.run->UpdateListPageCount(48);
  EXPECT_TRUE(g.run->ItemsPerPageConfirmed);
}

TEST(RunState, AttemptsUnderTheDownloadIntervalNeverOverlap) {
  RunSettings settings;
  // Five workers making four attempts each under a 5 ms interval gives 20 spans. The spans, sorted
  // by start, must never overlap and must be at least 5 ms apart.
  settings.DownInterval = 5ms;
  RunFixture f(settings);
  std::vector<std::shared_ptr<TMyThread>> workers;
  for (int i = 0; i < 5; ++i) workers.push_back(f.Worker(kItemTask, i + 1));
  std::atomic<int> active{0};
  std::atomic<int> maxActive{0};
  std::mutex timesLock;
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::chrono::steady_clock::time_point>> spans;
  OnThreads(5, [&](int) {
    for (int k = 0; k < 4; ++k) {
      DownloadIntervalScope interval(*f.run);
      const auto start = std::chrono::steady_clock::now();
      const int now = active.fetch_add(1) + 1;
      int seen = maxActive.load();
      // Raises maxActive to now unless another thread already stored a higher value;
      // compare_exchange_weak reloads seen on failure, so the loop ends once maxActive is at least
      // now.
      while (now > seen && !maxActive.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::yield();
      active.fetch_sub(1);
      const auto end = std::chrono::steady_clock::now();
      std::lock_guard<std::mutex> guard(timesLock);
      spans.emplace_back(start, end);
    }
  });
  EXPECT_EQ(maxActive.load(), 1);
  std::sort(spans.begin(), spans.end());
  ASSERT_EQ(spans.size(), 20u);
  for (std::size_t i = 1; i < spans.size(); ++i) {
    // Each attempt is followed by the whole interval before the next one starts.
    EXPECT_GE(spans[i].first - spans[i - 1].second, settings.DownInterval) << i;
  }
}

TEST(RunState, StopWakesEveryKindOfWait) {
  RunSettings settings;
  // An hour-long interval means the sleeping worker can only come back early through the stop.
  settings.DownInterval = std::chrono::hours(1);
  RunFixture f(settings);
  // A worker sleeping the hour-long interval, one polling for the interval flag, one polling a
  // busy flag the test holds, one held by pause inside a poll: stop ends all four.
  TakeBusyFlag(*f.run, BusyFlag::CatFile);
  Latch sleeping;
  std::atomic<int> stopped{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    EnterDownloadInterval(*f.run);
    sleeping.Open();
    LeaveDownloadInterval(*f.run);  // returns at the stop
    stopped.fetch_add(1);
  });
  // The interval flag must be taken before the second thread starts, or that thread would get the
  // interval instead of waiting for it.
  ASSERT_TRUE(sleeping.Wait());
  threads.emplace_back([&] {
    try {
      // Waits for the interval flag that the first thread holds; the stop makes the constructor
      // throw RunStopped instead.
      DownloadIntervalScope interval(*f.run);
    } catch (const RunStopped&) {
      stopped.fetch_add(1);
    }
  });
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&] {
      try {
        BusyFlagHold hold(*f.run, BusyFlag::CatFile);
      } catch (const RunStopped&) {
        stopped.fetch_add(1);
      }
    });
  }
  // Pause comes before Stop so that a poller is caught by pause, and the test shows that Stop also
  // releases it.
  f.run->Pause();
  f.run->Stop();
  for (auto& t : threads) t.join();
  EXPECT_EQ(stopped.load(), 4);
  // The flag the test took is released by hand, since no scope holds it.
  ReleaseBusyFlag(*f.run, BusyFlag::CatFile);
  // Every flag is free again.
  for (bool busy : f.run->Busy) EXPECT_FALSE(busy);
}

TEST(RunState, PauseHoldsBusyFlagPollersUntilContinue) {
  RunFixture f;
  TakeBusyFlag(*f.run, BusyFlag::NextItem);
  f.run->Pause();
  std::atomic<int> through{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([&] {
      BusyFlagHold hold(*f.run, BusyFlag::NextItem);
      through.fetch_add(1);
    });
  }
  // Waits until all three threads are counted as held by the pause; it fails after 30 seconds
  // rather than hanging.
  ASSERT_TRUE(f.run->Control.WaitUntilHeld(3, 30s));
  ReleaseBusyFlag(*f.run, BusyFlag::NextItem);  // free, but paused: nobody takes it
  EXPECT_EQ(f.run->Control.HeldCount(), 3);
  EXPECT_EQ(through.load(), 0);
  f.run->Continue();
  for (auto& t : threads) t.join();
  EXPECT_EQ(through.load(), 3);
}

TEST(RunState, StopIsFinalAndAbortsTransfers) {
  RunFixture f;
  // The predicate is taken before the run is reset and keeps answering afterwards. Pause alone
  // does not make it true; only Stop does, and Continue does not undo Stop.
  const std::function<bool()> abort = f.run->Control.AbortPredicate();
  EXPECT_FALSE(abort());
  f.run->Pause();
  EXPECT_FALSE(abort());
  f.run->Stop();
  EXPECT_TRUE(abort());
  f.run->Continue();
  f.run->Pause();
  EXPECT_TRUE(f.run->Control.Stopping());
  f.run.reset();
  EXPECT_TRUE(abort());  // still answers after the run is gone
}

TEST(RunState, OutputLinesGoToTheStreamWhileTheWriterLives) {
  RunFixture f;
  // The output stream exists only after BeginItemRun, so the lines below have a stream to go to.
  f.run->BeginItemRun(3);
  auto w = f.Worker();
  ASSERT_TRUE(f.run->AppendOutputLine(*w, QStringLiteral("a\t商\r\n")));
  // Two bytes per character, low byte first: the five characters of the line give these ten bytes,
  // with no byte-order mark and the line end kept.
  const QByteArray expected("a\0\t\0\x46\x55\r\0\n\0", 10);
  EXPECT_EQ(*f.run->SaveStream, expected);
  EXPECT_EQ(f.run->ItemsWritten, 1);
  // Once the writer has failed, appends return false, copy WriterError into the worker's
  // ErrorText, drop the stream and leave ItemsWritten as it was.
  f.run->WriterFailed(QStringLiteral("写入“保存文件”失败！请重新下载，仍有问题请联系软件开发商！"));
  EXPECT_FALSE(f.run->AppendOutputLine(*w, QStringLiteral("b\r\n")));
  EXPECT_EQ(w->ErrorText, f.run->WriterError);
  EXPECT_EQ(f.run->SaveStream, nullptr);
  EXPECT_EQ(f.run->ItemsWritten, 1);
}

TEST(RunState, WorkersStartFromTheRunsSettingsSnapshot) {
  SettingsState state;
  state.UPDATAINFO.ListError = 2;
  state.UPDATAINFO.BabyError = 3;
  // DownInterval is given as a plain number here and arrives in RunSettings as seconds, so 4
  // becomes 4s; PageTimeout 11 and ImageTimeout 22 become 11 and 22 seconds on each worker's
  // client.
  state.UPDATAINFO.DownInterval = 4;
  state.UPDATAINFO.DBThreadNum = 7;
  state.UPDATAINFO.DBListThreadNum = 6;
  state.UPDATAINFO.IpLimit = true;
  state.UPDATAINFO.PageTimeout = 11;
  state.UPDATAINFO.ImageTimeout = 22;
  state.ProxyOption.UseProxy = 2;
  state.ProxyOption.PServer = QStringLiteral("proxy.lan");
  state.ProxyOption.PPort = QStringLiteral("3128");
  state.ProxyOption.PUser = QStringLiteral("me");
  state.ProxyOption.PPassW = QStringLiteral("pw");
  state.TOPAPP.App_Key = QStringLiteral("12345");
  state.TOPAPP.App_Secret = QStringLiteral("s3cret");
  RunSettings settings = RunSettingsFrom(state);
  EXPECT_EQ(settings.ListError, 2);
  EXPECT_EQ(settings.BabyError, 3);
  EXPECT_EQ(settings.DownInterval, 4s);
  EXPECT_EQ(settings.DBThreadNum, 7);
  EXPECT_EQ(settings.DBListThreadNum, 6);
  EXPECT_TRUE(settings.IpLimit);
  // UseOpenApi is set on the snapshot after conversion and still reaches the worker, because
  // workers read the run's settings, not the state.
  settings.UseOpenApi = true;

  // A dialog saving after the run started changes neither the workers' clients nor their keys.
  state.ProxyOption.PServer = QStringLiteral("changed.lan");
  state.TOPAPP.App_Key = QStringLiteral("changed");
  RunFixture f(settings);
  auto w = f.Worker();
  // A new worker starts on key row "0", on page 1, and with the snapshot's key and secret.
  EXPECT_EQ(w->AppKeyRowId, QStringLiteral("0"));
  EXPECT_EQ(w->AppKeyInUse, QStringLiteral("12345"));
  EXPECT_EQ(w->AppSecretInUse, QStringLiteral("s3cret"));
  EXPECT_TRUE(w->UseOpenApi);
  EXPECT_EQ(w->CurrentPage, 1);
  EXPECT_EQ(w->Http().Settings().PageTimeout, std::chrono::seconds(11));
  EXPECT_EQ(w->Http().Settings().ImageTimeout, std::chrono::seconds(22));
  EXPECT_EQ(w->Http().Proxy(), QStringLiteral("proxy.lan"));
  EXPECT_EQ(w->Http().ProxyPort(), QStringLiteral("3128"));
  EXPECT_EQ(w->Http().ProxyUsername(), QStringLiteral("me"));
  EXPECT_EQ(w->Http().ProxyPassword(), QStringLiteral("pw"));
}

TEST(RunState, ItemRunSizes) {
  RunSettings settings;
  settings.DBThreadNum = 5;
  RunFixture f(settings);
  // With DBThreadNum 5, asking for 3 gives 3 detail threads and four thread infos, one more than
  // the count. Asking for 40 is capped at 5.
  f.run->BeginItemRun(3);
  EXPECT_EQ(f.run->DetailThreadCount, 3);
  EXPECT_EQ(f.run->ThreadInfos.size(), 4u);
  EXPECT_EQ(f.run->ThreadFailedDescImages.size(), 3u);
  f.run->BeginItemRun(40);
  EXPECT_EQ(f.run->DetailThreadCount, 5);
}

TEST(RunState, IpLimitIsReportedOncePerRunAndOnceMoreAfterContinue) {
  RunFixture f;
  // The first report in a run posts IpLimited and the second does not. Pause then Continue re-arms
  // it, so two messages arrive in all.
  EXPECT_TRUE(f.run->PostIpLimitOnce());
  EXPECT_FALSE(f.run->PostIpLimitOnce());
  f.run->Pause();
  f.run->Continue();
  EXPECT_TRUE(f.run->PostIpLimitOnce());
  EXPECT_FALSE(f.run->PostIpLimitOnce());
  EXPECT_EQ(f.counter.Delivered(worker_message::IpLimited), 2);

  RunSettings quiet;
  // With IpLimit set in the settings, nothing is posted and the call returns false.
  quiet.IpLimit = true;
  RunFixture g(quiet);
  EXPECT_FALSE(g.run->PostIpLimitOnce());
  EXPECT_EQ(g.counter.Delivered(worker_message::IpLimited), 0);
}

TEST(RunState, MessagesKeepTheirWindowNumbers) {
  // These values are fixed so that the window keeps recognising the posted messages; changing them
  // breaks the receiver's matching.
  EXPECT_EQ(int(worker_message::ListFinished), 1025);
  EXPECT_EQ(int(worker_message::ItemsFinished), 1026);
  EXPECT_EQ(int(worker_message::IpLimited), 1028);
  EXPECT_EQ(int(worker_message::CatQueryRefused), 1029);
  EXPECT_EQ(int(worker_message::LoginNeeded), 1030);
  EXPECT_EQ(int(worker_message::ShowVerifyPage), 1031);
  EXPECT_EQ(int(worker_message::NotAlibabaShop), 1036);
}

// The attempt loop, run in the test thread on a worker that was never started.
TEST(Attempts, RetriesFailuresAndExceptionsNeverSucceed) {
  // Ok succeeds; Fail fails and may be retried; FailNoRetry clears retry; Throw clears retry and
  // then throws, to show the loop still retries.
  enum Outcome { Ok, Fail, FailNoRetry, Throw };
  const struct {
    const char* name;
    std::vector<Outcome> outcomes;  // per attempt; the last repeats
    int retries;
    bool result;
    int attempts;
    int errorBoxes;
  } cases[] = {
      {"first attempt succeeds", {Ok}, 5, true, 1, 0},
      {"always failing: retries + 1 attempts", {Fail}, 5, false, 6, 0},
      {"no retry asked", {FailNoRetry}, 5, false, 1, 0},
      {"exception is a failed attempt, retried", {Throw}, 2, false, 3, 3},
      {"exception then success", {Throw, Ok}, 5, true, 2, 1},
      {"no retries configured", {Fail}, 0, false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    auto w = f.Worker();
    int calls = 0;
    const bool result = RunAttempts(
        *w, AttemptPlan{c.retries, &w->ItemAttempt, StateCode::ItemAttemptFailed, false}, [&](bool& retry) {
          // The index is clamped to the last outcome, so a one-outcome case repeats it for every
          // attempt.
          const Outcome o = c.outcomes[std::min<std::size_t>(calls, c.outcomes.size() - 1)];
          ++calls;
          switch (o) {
            case Ok: return true;
            case Fail: w->ErrorText = QStringLiteral("下载失败！"); return false;
            case FailNoRetry:
              w->ErrorText = QStringLiteral("过滤");
              retry = false;
              return false;
            case Throw:
              retry = false;  // an exception still leaves the retries to the loop
              throw std::runtime_error("bad page");
          }
          return false;
        });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(calls, c.attempts);
    // Only thrown attempts open an error box, with the exception's message. For example, Throw
    // with 2 retries gives 3 attempts and 3 boxes.
    EXPECT_EQ(f.gui->errorBoxes.size(), c.errorBoxes);
    // Each failed attempt logs one line in state 36, so n attempts log n lines, or n−1 lines when
    // the last one succeeds.
    EXPECT_EQ(f.gui->CountState(36), c.attempts - (c.result ? 1 : 0));
    if (c.errorBoxes > 0) {
      EXPECT_EQ(f.gui->errorBoxes.front(), QStringLiteral("bad page"));
    }
  }
}

TEST(Attempts, StopDuringTheFailureLineEndsTheAttempts) {
  RunFixture f;
  auto w = f.Worker();
  int calls = 0;
  EXPECT_THROW(RunAttempts(*w, AttemptPlan{5, &w->ItemAttempt, StateCode::ItemAttemptFailed, false},
                           [&](bool&) {
                             ++calls;
                             // Stop while a failed attempt is being reported makes RunAttempts
                             // throw RunStopped instead of retrying, so there is only one call
                             // despite 5 retries.
                             f.run->Stop();
                             return false;
                           }),
               RunStopped);
  EXPECT_EQ(calls, 1);
}

TEST(LocationChange, AffiliateJumpsAreFollowed) {
  // Traced cases: the host matches regardless of case and the :8080 port is dropped from the next
  // location; tu is percent-decoded, with + as a space, into CurrentUrl. https and other hosts are
  // left alone.
  const QString host = QStringLiteral("s.click.example");
  const struct {
    const char* location;
    const char* next;
    const char* currentUrl;  // nullptr: unchanged
  } cases[] = {
      {"http://S.Click.Example:8080/t_js?tu=http%3A%2F%2Fitem.example%2Fitem.htm%3Fid%3D5",
       "http://S.Click.Example/t_js?tu=http%3A%2F%2Fitem.example%2Fitem.htm%3Fid%3D5",
       "http://item.example/item.htm?id=5"},
      {"http://s.click.example/t_js?a=1&tu=http%3A8080%2F%2Fx+y", "http://s.click.example/t_js?a=1&tu=http%2F%2Fx+y",
       "http//x y"},
      {"https://s.click.example/t_js?tu=x", "https://s.click.example/t_js?tu=x", nullptr},
      {"http://other.example:81/t_js?tu=x", "http://other.example:81/t_js?tu=x", nullptr},
      {"http://s.click.example/t_jsx?tu=%zz", "http://s.click.example/t_jsx?tu=%zz", "%zz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    RunFixture f;
    auto w = f.Worker();
    w->CurrentUrl = QStringLiteral("before");
    QString location = QString::fromUtf8(c.location);
    DoHttpLocationChange(*w, location, host);
    // LastRedirect always keeps the location as received, before any rewrite.
    EXPECT_EQ(w->LastRedirect, QString::fromUtf8(c.location));
    EXPECT_EQ(location, QString::fromUtf8(c.next));
    EXPECT_EQ(w->CurrentUrl, c.currentUrl ? QString::fromUtf8(c.currentUrl) : QStringLiteral("before"));
  }
}

}  // namespace

}  // namespace velmora
