// The GUI-thread end of the queued bridge: a queue of calls and messages that the GUI thread
// serves while the workers wait; answering a call wakes only its caller.
#include "runtime/worker/gui_call_runner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <utility>

namespace velmora {

namespace {
// While bodies nobody waits for keep coming, they are served this often rather than each at
// once: a worker writes a dozen log lines per item, and waking the GUI thread for each cost the
// worker a system call and the GUI thread an event per line.
constexpr std::chrono::milliseconds kGatherLines{20};
}  // namespace

bool GuiCallRunner::QueueServing() {
  if (QMetaObject::invokeMethod(this, "ServePending", Qt::QueuedConnection)) return true;
  std::lock_guard<std::mutex> guard(lock_);
  serving_ = Serving::Idle;
  return false;
}

bool GuiCallRunner::Run(const std::function<void()>& body) {
  Call call;
  call.body = &body;
  bool queue = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back({&call, {}});
    // A waiting worker is served at once, a gathering or not.
    queue = std::exchange(serving_, Serving::Queued) != Serving::Queued;
  }
  if (queue && !QueueServing()) {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(jobs_, [&](const Job& job) { return job.call == &call; });
    return false;
  }
  std::unique_lock<std::mutex> lock(lock_);
  call.served.wait(lock, [&] { return call.done; });
  if (call.error) std::rethrow_exception(call.error);
  return true;
}

void GuiCallRunner::Send(std::function<void()> body) {
  bool queue = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back({nullptr, std::move(body)});
    if (serving_ == Serving::Idle) {
      serving_ = Serving::Queued;
      queue = true;
    }
  }
  if (queue) QueueServing();
}

void GuiCallRunner::Post(const QPointer<QObject>& receiver, QEvent::Type type) {
  bool queue = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.push_back({receiver, type});
    queue = std::exchange(serving_, Serving::Queued) != Serving::Queued;
  }
  if (queue) QueueServing();
}

void GuiCallRunner::Defer(std::chrono::milliseconds delay, std::function<void()> body) {
  // Through the runner's own queue, so the body is handed over under its lock.
  Send([this, delay, body = std::move(body)]() mutable {
    QTimer::singleShot(delay, this, std::move(body));
  });
}

void GuiCallRunner::ServePending() {
  {
    // From here on a hand-over queues a serving of its own: a body that opens a nested event
    // loop (a message box) leaves the queue served from there, in order.
    std::lock_guard<std::mutex> guard(lock_);
    serving_ = Serving::Idle;
  }
  bool served = false;
  for (;;) {
    Job job;
    Message message{nullptr, QEvent::None};
    bool gather = false;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!jobs_.empty()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
      } else if (!messages_.empty()) {
        message = messages_.front();
        messages_.pop_front();
      } else {
        // Something came, so more is likely on its way: the gathering timer serves it.
        gather = served && serving_ == Serving::Idle;
        if (gather) serving_ = Serving::Gathering;
      }
    }
    if (job.call == nullptr && !job.posted && message.type == QEvent::None) {
      if (gather) QTimer::singleShot(kGatherLines, this, &GuiCallRunner::ServePending);
      return;
    }
    served = true;
    if (job.posted) {
      try {
        job.posted();
      } catch (...) {
        // Nobody waits for it: a failing display of one line must not stop the others.
      }
      continue;
    }
    if (job.call == nullptr) {
      if (!message.receiver.isNull())
        QCoreApplication::postEvent(message.receiver.data(), new QEvent(message.type));
      continue;
    }
    Call* call = job.call;
    std::exception_ptr error;
    try {
      (*call->body)();
    } catch (...) {
      error = std::current_exception();
    }
    // Signalled under the lock: once done is seen the caller may return and free the call.
    std::lock_guard<std::mutex> guard(lock_);
    call->error = error;
    call->done = true;
    call->served.notify_one();
  }
}

}  // namespace velmora
