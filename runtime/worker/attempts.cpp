// The attempt loop shared by the list pages and the items.
#include "runtime/worker/attempts.h"

#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/sync_calls.h"

#include <optional>

namespace velmora {

bool RunOneAttempt(TMyThread& worker, bool& retry, const AttemptBody& attempt) {
  try {
    return attempt(retry);
  } catch (const RunStopped&) {
    // RunStopped is rethrown untouched, so a stop ends RunAttempts and the run instead of counting
    // as a failed attempt.
    throw;
  } catch (...) {
    worker.ErrorText = CurrentExceptionText();
  }
  // Reached only after an unexpected exception: retry is forced true, whatever the body set before
  // it threw.
  retry = true;
  try {
    SyncShowError(worker);
  } catch (...) {
  }
  return false;
}

bool RunAttempts(TMyThread& worker, const AttemptPlan& plan, const AttemptBody& attempt) {
  DownloadState& run = worker.Run();
  *plan.counter = 0;
  // With retries 5, attempts run with the counter at 0 through 5, six in all.
  while (*plan.counter <= plan.retries) {
    run.Control.Boundary();
    std::optional<DownloadIntervalScope> interval;
    // The scope ends with each iteration, also when RunStopped leaves the loop, so the interval is
    // left before the next boundary.
    if (plan.underInterval) interval.emplace(run);
    bool retry = true;
    if (RunOneAttempt(worker, retry, attempt)) return true;
    ReportState(worker, plan.failureState);
    if (!retry) return false;
    ++*plan.counter;
  }
  return false;
}

}  // namespace velmora
