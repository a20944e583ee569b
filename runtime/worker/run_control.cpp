// Pause, continue and stop of one run, and the waits of the workers that watch them.
#include "runtime/worker/run_control.h"

namespace velmora {

namespace {
// Set on the threads of list and item workers; the writer and the GUI thread never hold for a
// verification.
thread_local bool pausableThread = false;
}  // namespace

const char* RunStopped::what() const noexcept { return "run stopped"; }

void RunControl::MarkPausableThread(bool pausable) { pausableThread = pausable; }

void RunControl::SetVerifyHoldLocked(bool on) {
  verifyHold_ = on;
  wake_.notify_all();
}

RunControl::RunControl(std::mutex& workerLock)
    : lock_(workerLock), mode_(std::make_shared<std::atomic<Mode>>(Mode::Running)) {}

void RunControl::Pause() {
  std::lock_guard<std::mutex> guard(lock_);
  SetLocked(Mode::Paused);
}

void RunControl::Continue() {
  std::lock_guard<std::mutex> guard(lock_);
  SetLocked(Mode::Running);
}

void RunControl::Stop() {
  std::lock_guard<std::mutex> guard(lock_);
  SetLocked(Mode::Stopping);
}

void RunControl::SetLocked(Mode mode) {
  if (mode_->load() == Mode::Stopping) return;
  mode_->store(mode);
  wake_.notify_all();
}

RunControl::Mode RunControl::Current() const noexcept { return mode_->load(); }

bool RunControl::Stopping() const noexcept { return mode_->load() == Mode::Stopping; }

std::function<bool()> RunControl::AbortPredicate() const {
  return [mode = mode_] { return mode->load() == Mode::Stopping; };
}

void RunControl::Boundary() {
  std::unique_lock<std::mutex> lock(lock_);
  if (!HoldWhilePaused(lock)) {
    lock.unlock();
    throw RunStopped();
  }
}

bool RunControl::HoldWhilePaused(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    if (mode_->load() == Mode::Paused) {
      ++held_;
      wake_.notify_all();  // someone may wait for the workers to be held
      wake_.wait(lock, [this] { return mode_->load() != Mode::Paused; });
      --held_;
    } else if (verifyHold_ && pausableThread && mode_->load() == Mode::Running) {
      ++verifyHeld_;
      wake_.notify_all();  // the prompting worker waits for every worker to be held
      wake_.wait(lock, [this] { return !verifyHold_ || mode_->load() != Mode::Running; });
      --verifyHeld_;
      wake_.notify_all();
    } else {
      return mode_->load() != Mode::Stopping;
    }
  }
}

void RunControl::PollWait(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds interval) {
  // Paused: the caller's boundary holds it. Stopping: still a real wait, so a writer draining
  // after a stop never spins while holding the lock.
  if (mode_->load() == Mode::Paused || (verifyHold_ && pausableThread)) return;
  wake_.wait_for(lock, interval);
}

void RunControl::PollBoundary(std::chrono::milliseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + interval;
  std::unique_lock<std::mutex> lock(lock_);
  wake_.wait_until(lock, deadline, [this] {
    return mode_->load() != Mode::Running || (verifyHold_ && pausableThread);
  });
  if (!HoldWhilePaused(lock)) {
    lock.unlock();
    throw RunStopped();
  }
}

bool RunControl::Sleep(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  std::unique_lock<std::mutex> lock(lock_);
  return !wake_.wait_until(lock, deadline, [this] { return mode_->load() == Mode::Stopping; });
}

bool RunControl::WaitUntil(std::unique_lock<std::mutex>& lock,
                           std::chrono::steady_clock::time_point deadline,
                           const std::function<bool()>& done) {
  return wake_.wait_until(lock, deadline, done);
}

void RunControl::Wake() { wake_.notify_all(); }

int RunControl::HeldCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return held_;
}

bool RunControl::WaitUntilHeld(int count, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(lock_);
  return wake_.wait_for(lock, limit, [&] { return held_ >= count; });
}

}  // namespace velmora
