// The attempts of one list page or one item: a step boundary before each, the retry count of
// the settings, the failure line after each failed attempt, and the download interval around
// item attempts. An attempt that ends in an unexpected exception is a failed attempt.
#pragma once

#include "runtime/worker/state_codes.h"

#include <cstdint>
#include <functional>

namespace velmora {

class TMyThread;

// One attempt: true on success; on failure Retry false asks for no further attempt.
using AttemptBody = std::function<bool(bool& retry)>;

// One attempt as an error boundary. An unexpected exception makes it a failed attempt that may
// be retried: its message becomes ErrorText and is shown in an error box. A stop passes through
// as RunStopped.
bool RunOneAttempt(TMyThread& worker, bool& retry, const AttemptBody& attempt);

struct AttemptPlan {
  int retries = 5;          // attempts after the first (UPDATAINFO.ListError or BabyError)
  // The worker's ListAttempt or ItemAttempt, 0 on the first attempt.
  std::int32_t* counter = nullptr;
  // The state logged after a failed attempt (ErrorText).
  StateCode failureState = StateCode::ItemAttemptFailed;
  bool underInterval = false;  // item attempts: inside the download interval
};

// Runs attempts until one succeeds (true), one fails asking for no retry, or retries + 1 have
// failed (false). A stop ends them by RunStopped, after the interval is left.
bool RunAttempts(TMyThread& worker, const AttemptPlan& plan, const AttemptBody& attempt);

}  // namespace velmora
