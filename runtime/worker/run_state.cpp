// The run context: set-up of list and item runs, run control for the GUI thread, and the
// run-state operations of the workers (tickets, claims, busy flags, the download interval, the
// output stream and the messages to the main window).
#include "runtime/worker/run_state.h"

#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_view.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/codec.h"

#include <QObject>

#include <algorithm>

namespace velmora {

namespace {
// The writer's poll in WriterPoll. Wake, pause or stop ends a wait sooner.
constexpr std::chrono::milliseconds kWriterPoll{100};

// Every run has a whole snapshot to read, so no worker falls back on the live settings.
RunSettings WithOptions(RunSettings settings) {
  if (!settings.Options) settings.Options = std::make_shared<const SettingsState>();
  return settings;
}
}  // namespace

// The longest wait between two re-tests of a taken busy flag; a Wake ends the wait sooner. The
// Interval flag is held for a whole DownInterval sleep, so its waiters look once a second. The
// catalogue flags use 500 ms, and every other flag uses 100 ms.
std::chrono::milliseconds BusyPollInterval(BusyFlag flag) {
  switch (flag) {
    case BusyFlag::Interval: return std::chrono::milliseconds(1000);
    case BusyFlag::CatFile:
    case BusyFlag::CatIdList0:
    case BusyFlag::CatIdList1: return std::chrono::milliseconds(500);
    case BusyFlag::NextItem:
    case BusyFlag::ItemsPerPage:
    case BusyFlag::AppKey: break;
  }
  return std::chrono::milliseconds(100);
}

// The constructor is private and the context must be owned by a shared_ptr, because AddWorker uses
// shared_from_this and the deferred grid refresh uses weak_from_this.
std::shared_ptr<DownloadState> DownloadState::Create(RunSettings settings,
                                                     WorkerProcedures procedures,
                                                     Services services) {
  return std::shared_ptr<DownloadState>(
      new DownloadState(std::move(settings), std::move(procedures), std::move(services)));
}

// hadViewOwner_ records whether an owner was given at all. WithView can then tell an owner that
// has since gone from a run created with none.
DownloadState::DownloadState(RunSettings settings, WorkerProcedures procedures, Services services)
    : ThreadInfos(1),
      settings_(WithOptions(std::move(settings))),
      procedures_(std::move(procedures)),
      services_(std::move(services)),
      hadViewOwner_(!services_.viewOwner.isNull()) {}

DownloadState::~DownloadState() = default;

// A worker of this run that has taken a step copy reads that copy. The GUI thread, a worker of
// another run, or a worker before its first TakeStepSettings reads the settings of the run's
// start.
const RunSettings& DownloadState::Settings() const {
  const TMyThread* worker = CurrentWorker();
  if (worker && worker->run_.get() == this && worker->step_) return *worker->step_;
  return settings_;
}

// NextListPage is the last page already handed out, because DrawPageTicket increments it before
// use. A negative count leaves no slots.
void DownloadState::StartPageWorkers(int listThreadCount, int nextListPage) {
  std::lock_guard<std::mutex> guard(WorkerLock);
  ListThreadCount = listThreadCount;
  NextListPage = nextListPage;
  FinishedListThreads = 0;
  PageWorkersStarted = true;
  ThreadList.clear();
  ThreadInfos.assign(std::max(listThreadCount, 0), TThreadInfo{});
}

void DownloadState::BeginItemRun(int pendingItemCount) {
  std::lock_guard<std::mutex> guard(WorkerLock);
  PendingItemCount = pendingItemCount;
  // An example: DBThreadNum 5 with 3 pending items gives 3 item workers and 4 info slots. With 0
  // pending items it gives no item workers.
  DetailThreadCount = std::max(0, std::min(settings_.DBThreadNum, pendingItemCount));
  FinishedDetailThreads = 0;
  ItemsStarted = 0;
  ItemsWritten = 0;
  ItemsSaved = 0;
  RunTotals.fill(0);
  AllDetailsDone = DetailThreadCount == 0;  // a writer alone would otherwise wait for ever
  RunCompleted = AllDetailsDone;
  WriterAlive = true;
  WriterEnded = false;
  WriterError.clear();
  Busy.fill(false);
  SaveStream = std::make_unique<QByteArray>();
  ThreadInfos.assign(DetailThreadCount + 1, TThreadInfo{});
  ThreadFailedDescImages.assign(DetailThreadCount, QStringList());
  for (QStringList& list : ReasonLists) list.clear();
}

void DownloadState::WithView(const std::function<void(RunView&)>& show) const {
  if (!services_.view || (hadViewOwner_ && services_.viewOwner.isNull())) return;
  show(*services_.view);
}

std::chrono::steady_clock::time_point DownloadState::Now() const {
  return services_.clock ? services_.clock() : std::chrono::steady_clock::now();
}

// Coalesces grid refreshes, and only the latest rowId is shown. The first request stamps last and
// flushes at once. A request within kGridRefreshGap of last schedules one deferred flush for the
// rest of the gap, rounded up to whole milliseconds. Requests made while that flush is scheduled
// only replace rowId.
void DownloadState::RequestGridRefresh(int rowId) {
  using Clock = std::chrono::steady_clock;
  std::chrono::milliseconds wait{0};
  {
    std::lock_guard<std::mutex> guard(refresh_.lock);
    refresh_.rowId = rowId;
    refresh_.pending = true;
    if (refresh_.scheduled) return;
    const Clock::time_point now = Now();
    if (refresh_.done && now < refresh_.last + kGridRefreshGap) {
      refresh_.scheduled = true;
      wait = std::chrono::ceil<std::chrono::milliseconds>(refresh_.last + kGridRefreshGap - now);
    } else {
      // Taken now, so a second worker asking meanwhile waits for the gap.
      refresh_.last = now;
      refresh_.done = true;
    }
  }
  try {
    if (wait.count() > 0) {
      // The weak pointer lets a deferred flush skip a run that has already been freed.
      Bridge().Defer(wait, [weak = weak_from_this()] {
        if (const auto run = weak.lock()) run->FlushGridRefresh();
      });
    } else {
      Bridge().Call([this] { FlushGridRefresh(); });
    }
  } catch (...) {
  }
}

// Clears scheduled even when nothing is pending. A deferred flush re-stamps last, so the next gap
// counts from the refresh itself; the immediate path stamped last when it asked.
void DownloadState::FlushGridRefresh() {
  int rowId = 0;
  {
    std::lock_guard<std::mutex> guard(refresh_.lock);
    const bool wasScheduled = refresh_.scheduled;
    refresh_.scheduled = false;
    if (!refresh_.pending) return;
    refresh_.pending = false;
    rowId = refresh_.rowId;
    if (wasScheduled || !refresh_.done) {
      refresh_.last = Now();
      refresh_.done = true;
    }
  }
  try {
    WithView([rowId](RunView& view) { view.RefreshGrid(rowId); });
  } catch (...) {
  }
}

void DownloadState::FileItem(int reason, const QString& address) {
  // Any reason outside 1 to kReasonCount-1 is filed under list 0.
  if (reason < 1 || reason >= kReasonCount) reason = 0;
  std::lock_guard<std::mutex> guard(WorkerLock);
  ReasonLists[std::size_t(reason)].append(address);
}

void DownloadState::FileFailedListPage(const QString& address) {
  std::lock_guard<std::mutex> guard(WorkerLock);
  FailedListPageList.append(address);
}

// Slot threadNo-1 is grown to fit and reset; a threadNo below 1 gets no slot, and StoreThreadInfo
// later skips it. State starts as the task kind, which Execute reads to choose the worker's task.
std::shared_ptr<TMyThread> DownloadState::AddWorker(int taskKind, int threadNo, QObject* logOwner,
                                                    const QString& taskFile) {
  std::shared_ptr<TMyThread> worker(
      new TMyThread(shared_from_this(), taskKind, logOwner, taskFile));
  worker->ThreadNo = threadNo;
  worker->State = taskKind;
  std::lock_guard<std::mutex> guard(WorkerLock);
  if (threadNo >= 1) {
    if (std::size_t(threadNo) > ThreadInfos.size()) ThreadInfos.resize(threadNo);
    TThreadInfo& slot = ThreadInfos[threadNo - 1];
    slot.number = threadNo;
    slot.finished = 0;
    slot.counters[0] = 0;
  }
  ThreadList.push_back(worker);
  return worker;
}

void DownloadState::Pause() { Control.Pause(); }

// Re-arms the IP-limit report and the login prompt, so each can be shown once more after a
// continue. This does nothing after a stop.
void DownloadState::Continue() {
  std::lock_guard<std::mutex> guard(WorkerLock);
  if (Control.Stopping()) return;
  Control.SetLocked(RunControl::Mode::Running);
  IpLimitReportArmed = true;
  LoginPromptArmed = true;
}

void DownloadState::Stop() {
  std::lock_guard<std::mutex> guard(WorkerLock);
  Control.SetLocked(RunControl::Mode::Stopping);
  // A stopped run never counts as completed, even when its last item worker had already ended.
  RunCompleted = false;
}

// The boundary comes before the lock, so RunStopped is thrown outside it. An example: NextListPage
// 3 and RunEndPage 4 give page 4 and true; the next call records ticket 5 and returns false.
bool DownloadState::DrawPageTicket(TMyThread& worker) {
  Control.Boundary();
  std::lock_guard<std::mutex> guard(WorkerLock);
  ++NextListPage;
  worker.LastTicket = NextListPage;
  if (NextListPage > RunEndPage) return false;
  worker.CurrentPage = NextListPage;
  return true;
}

void DownloadState::TakeItemSeqNo(TMyThread& worker) {
  {
    std::lock_guard<std::mutex> guard(WorkerLock);
    ++ItemsStarted;
    worker.ItemSeqNo = ItemsStarted;
  }
  // AttemptedCount is the worker's own counter, so it needs no lock. ItemSeqNo numbers the items
  // of the whole run from 1.
  ++worker.AttemptedCount;
}

// The NextItem flag lets one worker claim at a time. Without a procedure the result is 1, and an
// exception gives 2 with ErrorText set. Any result other than 0 clears the row and the address.
int DownloadState::FetchNextBaby(TMyThread& worker) {
  Control.Boundary();
  BusyFlagHold hold(*this, BusyFlag::NextItem);
  worker.ErrorText.clear();
  int result = 1;
  try {
    if (procedures_.ClaimNextItem) result = procedures_.ClaimNextItem(worker);
  } catch (...) {
    worker.ErrorText = CurrentExceptionText();
    result = 2;
  }
  if (result != 0) {
    worker.RowId = 0;
    worker.CurrentUrl.clear();
  }
  return result;
}

// An example: from 20, a count of 40 stores 20 in the history and moves to 40 unconfirmed. A later
// 20 is found in the history and confirmed. A smaller count never seen before changes nothing. The
// result is always true.
bool DownloadState::UpdateListPageCount(int count) {
  BusyFlagHold hold(*this, BusyFlag::ItemsPerPage);
  std::lock_guard<std::mutex> guard(WorkerLock);
  if (count == ItemsPerPage) {
    ItemsPerPageConfirmed = true;
  } else if (count > ItemsPerPage) {
    ItemsPerPageHistory.push_back(ItemsPerPage);
    ItemsPerPage = count;
  } else if (std::find(ItemsPerPageHistory.begin(), ItemsPerPageHistory.end(), count) !=
             ItemsPerPageHistory.end()) {
    ItemsPerPage = count;
    ItemsPerPageConfirmed = true;
  }
  return true;
}

bool DownloadState::AppendOutputLine(TMyThread& worker, const QString& line) {
  std::int32_t lineNo = 0;
  return AppendOutputLine(worker, line, lineNo);
}

// lineNo is ItemsWritten after this line, so the third line appended gets 3; WaitLineSaved
// compares ItemsSaved against it. Once the writer is gone, the line is dropped and the worker gets
// WriterError.
bool DownloadState::AppendOutputLine(TMyThread& worker, const QString& line,
                                     std::int32_t& lineNo) {
  {
    std::lock_guard<std::mutex> guard(WorkerLock);
    if (!WriterAlive || !SaveStream) {
      worker.ErrorText = WriterError;
      return false;
    }
    AppendUtf16Le(*SaveStream, line);
    ++ItemsWritten;
    lineNo = ItemsWritten;
  }
  // Woken after the lock is free: a waiter woken inside it would only block on it again.
  Control.Wake();
  return true;
}

// Waits in one-minute slices with no overall limit. Stop does not cut the wait short; only a saved
// line, a dead writer or an ended writer does. ItemsSaved is checked first, so a line saved just
// before the writer ended still counts.
bool DownloadState::WaitLineSaved(TMyThread& worker, std::int32_t lineNo) {
  std::unique_lock<std::mutex> lock(WorkerLock);
  const auto done = [&] { return ItemsSaved >= lineNo || !WriterAlive || WriterEnded; };
  while (!Control.WaitUntil(lock, std::chrono::steady_clock::now() + std::chrono::minutes(1),
                            done)) {
  }
  if (ItemsSaved >= lineNo) return true;
  worker.ErrorText = WriterError;
  return false;
}

void DownloadState::WriterFailed(const QString& error) {
  std::lock_guard<std::mutex> guard(WorkerLock);
  WriterFailedLocked(error);
}

// The caller holds WorkerLock. Dropping SaveStream makes every later AppendOutputLine fail with
// this error.
void DownloadState::WriterFailedLocked(const QString& error) {
  WriterAlive = false;
  WriterError = error;
  SaveStream.reset();
  Control.Wake();  // item workers waiting for their lines learn of the failure
}

// A pause holds the writer here, but a stop throws nothing. The writer goes on draining, and each
// poll waits up to 100 ms.
void DownloadState::WriterPoll(std::unique_lock<std::mutex>& lock) {
  Control.HoldWhilePaused(lock);
  Control.PollWait(lock, kWriterPoll);
}

bool DownloadState::PostIpLimitOnce() {
  // Nothing is posted while the IpLimit setting is on. Otherwise only the first caller after the
  // start or a Continue posts.
  if (Settings().IpLimit) return false;
  {
    std::lock_guard<std::mutex> guard(WorkerLock);
    if (!IpLimitReportArmed) return false;
    IpLimitReportArmed = false;
  }
  Post(worker_message::IpLimited);
  return true;
}

void DownloadState::Post(QEvent::Type message) const {
  services_.bridge->Post(services_.mainWindow, message);
}

bool DownloadState::WaitUntilNoWorkerRuns(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(WorkerLock);
  return Control.WaitUntil(lock, std::chrono::steady_clock::now() + limit,
                           [this] { return runningThreads_ == 0; });
}

// Callers hold WorkerLock. A ThreadNo without a slot is ignored.
void DownloadState::StoreThreadInfo(const TMyThread& worker) {
  const int index = worker.ThreadNo - 1;
  if (index < 0 || std::size_t(index) >= ThreadInfos.size()) return;
  TThreadInfo& slot = ThreadInfos[index];
  slot.counters = worker.ReasonCounters;
  slot.finished = 1;
}

void DownloadState::AddThreadTotals(const TMyThread& worker) {
  for (int reason = 0; reason < kReasonCount; ++reason) {
    RunTotals[reason] += worker.ReasonCounters[reason];
  }
}

int DownloadState::RunningWorkerCount() {
  std::lock_guard<std::mutex> guard(WorkerLock);
  return runningThreads_;
}

void DownloadState::ThreadStarted() {
  std::lock_guard<std::mutex> guard(WorkerLock);
  ++runningThreads_;
}

void DownloadState::ThreadEnded() {
  std::lock_guard<std::mutex> guard(WorkerLock);
  --runningThreads_;
  Control.Wake();
}

// Each pass checks pause and stop before testing the flag, and unlocks before throwing RunStopped.
// BusyWaiters lets ReleaseBusyFlag skip the wake when no one waits.
void TakeBusyFlag(DownloadState& run, BusyFlag flag) {
  const auto index = std::size_t(flag);
  std::unique_lock<std::mutex> lock(run.WorkerLock);
  for (;;) {
    if (!run.Control.HoldWhilePaused(lock)) {
      lock.unlock();
      throw RunStopped();
    }
    if (!run.Busy[index]) {
      run.Busy[index] = true;
      return;
    }
    ++run.BusyWaiters;
    run.Control.PollWait(lock, BusyPollInterval(flag));
    --run.BusyWaiters;
  }
}

void ReleaseBusyFlag(DownloadState& run, BusyFlag flag) {
  bool waited = false;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.Busy[std::size_t(flag)] = false;
    waited = run.BusyWaiters > 0;
  }
  // Every item claim releases a flag; waking the writer and the workers waiting for their
  // lines each time would cost each of them a needless switch.
  if (waited) run.Control.Wake();
}

BusyFlagHold::BusyFlagHold(DownloadState& run, BusyFlag flag) : run_(run), flag_(flag) {
  TakeBusyFlag(run, flag);
}

BusyFlagHold::~BusyFlagHold() { ReleaseBusyFlag(run_, flag_); }

void EnterDownloadInterval(DownloadState& run) {
  if (run.Settings().DownInterval.count() <= 0) return;
  TakeBusyFlag(run, BusyFlag::Interval);
}

// The flag stays taken through the sleep, so the next worker enters only DownInterval after this
// one leaves. Only a stop shortens the sleep.
void LeaveDownloadInterval(DownloadState& run) {
  if (run.Settings().DownInterval.count() <= 0) return;
  run.Control.Sleep(run.Settings().DownInterval);
  ReleaseBusyFlag(run, BusyFlag::Interval);
}

DownloadIntervalScope::DownloadIntervalScope(DownloadState& run) : run_(run) {
  EnterDownloadInterval(run);
}

DownloadIntervalScope::~DownloadIntervalScope() { LeaveDownloadInterval(run_); }

// A run that has start options keeps their two image flags over a saved change. An example: start
// true and saved false give a copy with true, and the result is true. A negative DownInterval
// becomes 0.
bool TakeStepValues(RunSettings& run, std::shared_ptr<const SettingsState> options) {
  bool kept = false;
  if (const auto& start = run.Options) {
    const auto& was = start->UPDATAINFO;
    if (options->UPDATAINFO.DownLoadImage != was.DownLoadImage ||
        options->UPDATAINFO.DownLoadImage_Wap != was.DownLoadImage_Wap) {
      auto copy = std::make_shared<SettingsState>(*options);
      copy->UPDATAINFO.DownLoadImage = was.DownLoadImage;
      copy->UPDATAINFO.DownLoadImage_Wap = was.DownLoadImage_Wap;
      options = std::move(copy);
      kept = true;
    }
  }
  const SettingsState& state = *options;
  run.ListError = state.UPDATAINFO.ListError;
  run.BabyError = state.UPDATAINFO.BabyError;
  run.DownInterval = std::chrono::seconds(std::max(0, int(state.UPDATAINFO.DownInterval)));
  run.RealTimeDisplay = state.UPDATAINFO.RealTimeDisplay;
  run.IpLimit = state.UPDATAINFO.IpLimit;
  run.Http.PageTimeout = std::chrono::seconds(state.UPDATAINFO.PageTimeout);
  run.Http.ImageTimeout = std::chrono::seconds(state.UPDATAINFO.ImageTimeout);
  run.Options = std::move(options);
  return kept;
}

// Options is empty before TakeStepValues, so nothing is kept here. Thread counts, pages, proxy and
// app key are set only here, so step copies never change them.
RunSettings RunSettingsFrom(const SettingsState& state) {
  RunSettings run;
  TakeStepValues(run, std::make_shared<const SettingsState>(state));
  run.DBThreadNum = state.UPDATAINFO.DBThreadNum;
  run.DBListThreadNum = state.UPDATAINFO.DBListThreadNum;
  run.StartPage = state.UPDATAINFO.StartPage;
  run.EndPage = state.UPDATAINFO.EndPage;
  run.CurrentPageOnly = state.BEFOREINFO.DownLoadMode;
  run.Http.UseProxy = state.ProxyOption.UseProxy;
  run.Http.PServer = state.ProxyOption.PServer;
  run.Http.PPort = state.ProxyOption.PPort;
  run.Http.PUser = state.ProxyOption.PUser;
  run.Http.PPassW = state.ProxyOption.PPassW;
  run.AffiliateJumpHost = HostOf(HostRole::TaobaoAffiliateJump);
  run.AppKey = state.TOPAPP.App_Key;
  run.AppSecret = state.TOPAPP.App_Secret;
  return run;
}

}  // namespace velmora
