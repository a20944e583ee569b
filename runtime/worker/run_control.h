// Pause, continue and stop of one run as the workers see them: a mode that the GUI thread sets
// and that every wait of a worker watches, so that pause holds a worker at its next step
// boundary and stop wakes every wait at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace velmora {

// Thrown at a step boundary when the run stops. The worker's task procedure unwinds to its end
// steps without filing the page or item at hand. Never thrown inside a WorkerLock section.
class RunStopped : public std::exception {
 public:
  const char* what() const noexcept override;
};

class RunControl {
 public:
  enum class Mode : std::uint8_t { Running, Paused, Stopping };

  // workerLock is the run's WorkerLock: every wait below waits on it, so a busy flag released
  // under it wakes its pollers without a lost wake-up.
  explicit RunControl(std::mutex& workerLock);
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // GUI side: one short WorkerLock section each; every wait wakes. Stop is final: pause and
  // continue after it change nothing.
  void Pause();
  void Continue();
  void Stop();
  // The same with WorkerLock already held by the caller.
  void SetLocked(Mode mode);

  Mode Current() const noexcept;
  bool Stopping() const noexcept;
  // For the HTTP layer's progress callback: true once the run stops. It shares the mode, so it
  // stays valid after the run context is gone; safe from any thread.
  std::function<bool()> AbortPredicate() const;

  // A step boundary of a worker: holds while paused (holding nothing new), then throws
  // RunStopped when the run stops. The caller must not hold WorkerLock.
  void Boundary();
  // The same wait with WorkerLock held by lock (waiting releases it); false when stopping. A
  // list or item worker also holds here while a verification pause is on.
  bool HoldWhilePaused(std::unique_lock<std::mutex>& lock);
  // One poll of a busy flag or the writer, with WorkerLock held by lock: waits up to interval,
  // less when pause, stop or Wake comes first; returns at once while paused. Callers re-test
  // their condition and pass their boundary afterwards.
  void PollWait(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds interval);
  // A poll outside WorkerLock (the image-cache wait, the verification pause): sleeps interval,
  // less when pause or stop comes, then a step boundary (pause holds, stop throws RunStopped).
  void PollBoundary(std::chrono::milliseconds interval);
  // A sleep that only stop cuts short; false when the run stops. Pause does not shorten it.
  bool Sleep(std::chrono::milliseconds duration);
  // Waits on the run's wake-ups, whatever the mode, until done() holds or deadline passes;
  // lock holds WorkerLock. True when done() holds.
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline,
                 const std::function<bool()>& done);
  // Wakes every poll: a busy flag was released, a line appended, a worker ended. Callers may
  // hold WorkerLock or not.
  void Wake();

  // The verification pause of the marketplace steps: while it is on, every list and item
  // worker thread (MarkPausableThread) holds at its next boundary or poll, and counts as
  // paused. With WorkerLock held by the caller.
  void SetVerifyHoldLocked(bool on);
  int VerifyHeldCountLocked() const { return verifyHeld_; }
  // The calling thread is a list or item worker, which the verification pause holds.
  static void MarkPausableThread(bool pausable);

  // Workers held at a pause boundary right now.
  int HeldCount() const;
  // Waits until at least count workers are held, or limit passes; true when they are.
  bool WaitUntilHeld(int count, std::chrono::milliseconds limit);

 private:
  std::mutex& lock_;
  std::condition_variable wake_;
  std::shared_ptr<std::atomic<Mode>> mode_;
  int held_ = 0;  // guarded by lock_
  bool verifyHold_ = false;  // guarded by lock_
  int verifyHeld_ = 0;       // guarded by lock_
};

}  // namespace velmora
