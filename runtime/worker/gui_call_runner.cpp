// The GUI-thread end of the queued bridge: a queue of calls and messages that the GUI thread
// serves while the workers wait; answering a call wakes only its caller.
#include "runtime/worker/gui_call_runner.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

namespace velmora {

bool GuiCallRunner::Run(const std::function<void()>& body) {
  Call call;
  call.body = &body;
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back({&call, {}});
  }
  if (!QMetaObject::invokeMethod(this, "ServePending", Qt::QueuedConnection)) {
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
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back({nullptr, std::move(body)});
  }
  QMetaObject::invokeMethod(this, "ServePending", Qt::QueuedConnection);
}

void GuiCallRunner::Post(const QPointer<QObject>& receiver, QEvent::Type type) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.push_back({receiver, type});
  }
  QMetaObject::invokeMethod(this, "ServePending", Qt::QueuedConnection);
}

void GuiCallRunner::Defer(std::chrono::milliseconds delay, std::function<void()> body) {
  // Through the runner's own queue, so the body is handed over under its lock.
  Send([this, delay, body = std::move(body)]() mutable {
    QTimer::singleShot(delay, this, std::move(body));
  });
}

void GuiCallRunner::ServePending() {
  for (;;) {
    Job job;
    Message message{nullptr, QEvent::None};
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (!jobs_.empty()) {
        job = std::move(jobs_.front());
        jobs_.pop_front();
      } else if (!messages_.empty()) {
        message = messages_.front();
        messages_.pop_front();
      } else {
        return;
      }
    }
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
