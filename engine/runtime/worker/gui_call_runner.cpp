// The GUI-thread end of the queued bridge: a queue of calls and messages that the GUI thread
// serves while the workers wait.
#include "engine/runtime/worker/gui_call_runner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

namespace velmora {

// The Call lives on the caller's stack. Its pointer in calls_ stays valid because Run does not
// return until ServePending has set done, and it returns early only after taking the pointer back
// out when queueing fails.
bool GuiCallRunner::Run(const std::function<void()>& body) {
  Call call;
  call.body = &body;
  {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(&call);
  }
  if (!QMetaObject::invokeMethod(this, "ServePending", Qt::QueuedConnection)) {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase(calls_, &call);
    return false;
  }
  std::unique_lock<std::mutex> lock(lock_);
  served_.wait(lock, [&] { return call.done; });
  // An exception thrown by the body in the GUI thread is thrown again here, in the caller's
  // thread.
  if (call.error) std::rethrow_exception(call.error);
  return true;
}

void GuiCallRunner::Post(const QPointer<QObject>& receiver, QEvent::Type type) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.push_back({receiver, type});
  }
  QMetaObject::invokeMethod(this, "ServePending", Qt::QueuedConnection);
}

// The timer is started from inside this object's thread, so singleShot runs the body there with
// this as its context.
void GuiCallRunner::Defer(std::chrono::milliseconds delay, std::function<void()> body) {
  QMetaObject::invokeMethod(
      this,
      [this, delay, body = std::move(body)]() mutable {
        QTimer::singleShot(delay, this, std::move(body));
      },
      Qt::QueuedConnection);
}

// One invocation drains both queues, with calls taken before messages. Invocations queued for
// items already served find both queues empty and return.
void GuiCallRunner::ServePending() {
  for (;;) {
    Call* call = nullptr;
    Message message{nullptr, QEvent::None};
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!calls_.empty()) {
        call = calls_.front();
        calls_.pop_front();
      } else if (!messages_.empty()) {
        message = messages_.front();
        messages_.pop_front();
      } else {
        return;
      }
    }
    if (call == nullptr) {
      // A message whose receiver has been destroyed is dropped.
      if (!message.receiver.isNull())
        QCoreApplication::postEvent(message.receiver.data(), new QEvent(message.type));
      continue;
    }
    std::exception_ptr error;
    try {
      (*call->body)();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      call->error = error;
      call->done = true;
    }
    // notify_all is used because several callers may wait on served_; each one checks only its own
    // done flag.
    served_.notify_all();
  }
}

}  // namespace velmora
