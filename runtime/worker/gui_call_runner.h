// The GUI-thread end of QueuedGuiBridge: an object living in the GUI thread that serves the
// calls and messages workers hand it. The hand-over goes through its own lock and condition,
// so the order of a worker's fields and a body's results never rests on Qt's queue alone.
//
// It is not a Qt::BlockingQueuedConnection on purpose: the worker would then wait on Qt's own
// semaphore, and ThreadSanitizer, which cannot see Qt's uninstrumented locks, would report every
// value handed over that way as a race. Waiting on our own mutex and condition variable keeps
// each hand-over visible to it, so the engine's tests run under it without suppressions.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace velmora {

class GuiCallRunner : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Worker side: runs body in the runner's thread and waits until it has run; rethrows what
  // it threw. False when the runner's thread cannot be reached.
  bool Run(const std::function<void()>& body);
  // Worker side: runs body in the runner's thread after everything handed over before it, and
  // returns at once. What body throws is dropped there.
  void Send(std::function<void()> body);
  // Worker side: posts a message to receiver from the runner's thread, unless the receiver is
  // gone by then.
  void Post(const QPointer<QObject>& receiver, QEvent::Type type);
  // Any thread: runs body in the runner's thread once delay has passed.
  void Defer(std::chrono::milliseconds delay, std::function<void()> body);

  // GUI side: serves everything handed over so far.
  Q_INVOKABLE void ServePending();

 private:
  // A waiting worker's call: only its own condition is signalled when it has run.
  struct Call {
    const std::function<void()>* body = nullptr;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable served;
  };
  // One hand-over in order: a call someone waits for, or a body nobody waits for.
  struct Job {
    Call* call = nullptr;
    std::function<void()> posted;
  };
  struct Message {
    QPointer<QObject> receiver;
    QEvent::Type type;
  };

  // How the queue will next be served: by nothing yet, by a queued ServePending, or by the
  // gathering timer that a serving starts (bodies nobody waits for then wait for it).
  enum class Serving { Idle, Queued, Gathering };

  // Queues a ServePending; false (and Idle again) when it cannot be queued.
  bool QueueServing();

  std::mutex lock_;
  Serving serving_ = Serving::Idle;
  std::deque<Job> jobs_;
  std::deque<Message> messages_;
};

}  // namespace velmora
