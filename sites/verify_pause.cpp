// The verification pause. Its flags live in the run and change only under WorkerLock;
// UserActionDone is the main window's atomic. The waits poll every 100 ms on the run's
// wake-ups, so a stop ends them at once; the posts happen outside the lock.
#include "sites/verify_pause.h"

#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/site.h"
#include "sites/list_kind.h"
#include "sites/taobao/taobao_address.h"

#include <chrono>
#include <mutex>
#include <stdexcept>

namespace velmora {

namespace {

constexpr std::chrono::milliseconds kPoll{100};

// One poll of a pause wait with WorkerLock held by lock: returns when done() holds, and
// throws RunStopped (lock released) when the run stops.
template <typename Done>
void WaitLocked(DownloadState& run, std::unique_lock<std::mutex>& lock, Done done) {
  for (;;) {
    if (run.Control.Stopping()) {
      lock.unlock();
      throw RunStopped();
    }
    if (done()) return;
    run.Control.WaitUntil(lock, std::chrono::steady_clock::now() + kPoll, [&] {
      return run.Control.Stopping() || done();
    });
  }
}

// The paused byte of the worker's slot, with WorkerLock held.
void SetPaused(DownloadState& run, const TMyThread& worker, bool paused) {
  const std::size_t slot = std::size_t(worker.ThreadNo - 1);
  if (worker.ThreadNo >= 1 && slot < run.ThreadInfos.size())
    run.ThreadInfos[slot].paused = paused ? 1 : 0;
  run.Control.Wake();
}

// Whether every unfinished pausable worker has the wanted state, with WorkerLock held. A worker
// held at a boundary by the pause counts as paused.
bool AllWorkers(const DownloadState& run, bool paused) {
  const int count = PausableThreadCount(run);
  int unfinished = 0, pausedCount = 0;
  for (int i = 0; i < count && std::size_t(i) < run.ThreadInfos.size(); ++i) {
    const TThreadInfo& slot = run.ThreadInfos[std::size_t(i)];
    if (slot.finished) continue;
    ++unfinished;
    pausedCount += slot.paused ? 1 : 0;
  }
  const int held = run.Control.VerifyHeldCountLocked();
  return paused ? pausedCount + held >= unfinished : pausedCount == 0 && held == 0;
}

// The prompting worker's hold on the run: the pause, its paused byte and the prompt are given
// back on every way out, so a stop or a failure never leaves the others held.
class PromptHold {
 public:
  PromptHold(DownloadState& run, TMyThread& worker) : run_(run), worker_(worker) {}
  ~PromptHold() {
    if (released_) return;
    std::lock_guard<std::mutex> guard(run_.WorkerLock);
    run_.PauseActive = false;
    run_.Control.SetVerifyHoldLocked(false);
    SetPaused(run_, worker_, false);
    run_.VerifyPromptFree = true;
  }
  PromptHold(const PromptHold&) = delete;
  PromptHold& operator=(const PromptHold&) = delete;
  void Done() { released_ = true; }

 private:
  DownloadState& run_;
  TMyThread& worker_;
  bool released_ = false;
};

}  // namespace

int PausableThreadCount(const DownloadState& run) {
  return run.DetailThreadCount > 0 ? run.DetailThreadCount : run.ListThreadCount;
}

void WaitForAllWorkers(TMyThread& worker, bool paused) {
  DownloadState& run = worker.Run();
  std::unique_lock<std::mutex> lock(run.WorkerLock);
  WaitLocked(run, lock, [&] { return AllWorkers(run, paused); });
}

void ClearVerifyState(DownloadState& run) {
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  run.VerifiedPage.clear();
  run.VerifiedDesc.clear();
  run.VerifiedDescKey.clear();
}

void SetUserActionDone(DownloadState& run) {
  run.UserActionDone = true;
  run.Control.Wake();
}

bool PauseForUserAction(TMyThread& worker, bool checkCodeForm, bool tmallForm) {
  DownloadState& run = worker.Run();
  {
    std::unique_lock<std::mutex> lock(run.WorkerLock);
    SetPaused(run, worker, true);
    // A stop while queued: the paused byte no longer matters, the run is ending.
    WaitLocked(run, lock, [&] { return !run.PauseActive; });
    if (!run.VerifyPromptFree) {
      // Another worker handled the verification.
      SetPaused(run, worker, false);
      return true;
    }
    run.PauseActive = true;
    run.VerifyPromptFree = false;
    run.Control.SetVerifyHoldLocked(true);
  }
  PromptHold hold(run, worker);
  WaitForAllWorkers(worker, true);

  QString formUrl;
  if (checkCodeForm)
    CheckCodePageUrl(tmallForm, formUrl);
  else
    SecurityQueryPageUrl(formUrl);
  const int kind = ListKind;
  QString returnPath, shopPath;
  if (kind == 11 || SiteCode() == SiteAlibaba) {
    returnPath = UrlPath(worker.CurrentUrl);
  } else if (kind >= 1 && kind <= 6) {
    shopPath = UrlPath(worker.CurrentUrl);
    returnPath = QStringLiteral("/query.htm?action=QueryAction");
  } else {
    QString error;
    // The decode error ends the attempt; the hold gives the run back first.
    if (!UrlFromReturnParam(worker.VerifyUrl, checkCodeForm, returnPath, error))
      throw std::runtime_error(error.toStdString());
  }
  run.UserActionDone = false;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.VerifyStartUrl = worker.VerifyUrl;
    run.VerifyFormUrl = formUrl;
    run.VerifyReturnPath = returnPath;
    if (!shopPath.isEmpty()) run.VerifyShopPath = shopPath;
    run.PauseOwner = worker.ThreadNo;
  }
  run.Post(worker_message::ShowVerifyPage);
  {
    std::unique_lock<std::mutex> lock(run.WorkerLock);
    WaitLocked(run, lock, [&] { return run.UserActionDone.load(); });
    run.PauseActive = false;
    run.Control.SetVerifyHoldLocked(false);
    SetPaused(run, worker, false);
  }
  WaitForAllWorkers(worker, false);
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.VerifyPromptFree = true;
  }
  hold.Done();
  return true;
}

bool PostLoginRequest(TMyThread& worker, const QString& text, const std::function<bool()>& due) {
  DownloadState& run = worker.Run();
  worker.ErrorText = text;
  bool post = false;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    post = due();
    if (post) {
      run.LoginPromptArmed = false;
      run.LoginPromptText = worker.ErrorText;
    }
  }
  if (post) run.Post(worker_message::LoginNeeded);
  return true;
}

void LogVerifyRedirect(TMyThread& worker) {
  worker.State = std::int32_t(StateCode::VerifyRedirect);
  SyncLogMemoAddAtEnd(worker);
}

bool ResultAfterPause(TMyThread& worker, QString& page, bool firstPage, bool reloadDecides,
                      const QString& waitText) {
  DownloadState& run = worker.Run();
  std::unique_lock<std::mutex> lock(run.WorkerLock);
  if (!firstPage && run.PauseOwner != worker.ThreadNo) {
    lock.unlock();
    worker.ErrorText = waitText;
    return true;
  }
  if (reloadDecides && run.VerifyNeedsReload) {
    lock.unlock();
    worker.ErrorText = QStringLiteral("验证码输入完毕，软件需要重新下载产品...");
    return true;
  }
  page = run.VerifiedPage;
  return false;
}

}  // namespace velmora
