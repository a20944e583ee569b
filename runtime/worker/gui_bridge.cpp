// The queued bridge of the program and the direct one of the tests.
#include "runtime/worker/gui_bridge.h"

#include "runtime/worker/gui_call_runner.h"
#include "foundation/text/regex.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace velmora {

namespace {
// Set while the calling thread runs a body for a worker.
thread_local bool tInBody = false;

// Marks the calling thread as running a body and restores the previous flag on exit, so a nested
// body cannot clear the flag of the one around it.
class InBody {
 public:
  InBody() : was_(tInBody) { tInBody = true; }
  ~InBody() { tInBody = was_; }
  InBody(const InBody&) = delete;
  InBody& operator=(const InBody&) = delete;

 private:
  bool was_;
};
}  // namespace

GuiCallError::GuiCallError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QueuedGuiBridge::QueuedGuiBridge(QObject* guiContext) : runner_(new GuiCallRunner) {
  // The runner must live in the GUI thread for ServePending to run there; with a null context it
  // stays in the constructing thread.
  if (guiContext != nullptr && guiContext->thread() != runner_->thread())
    runner_->moveToThread(guiContext->thread());
}

// The runner lives in the GUI thread, so its deletion goes through that thread's event loop, not
// the thread destroying the bridge.
QueuedGuiBridge::~QueuedGuiBridge() { runner_->deleteLater(); }

void QueuedGuiBridge::Call(const std::function<void()>& body) {
  // Queuing from the GUI thread and waiting would block the very loop that serves the queue, so
  // the body runs in place.
  if (OnGuiThread()) {
    InBody scope;
    body();
    return;
  }
  // Run is false only when ServePending could not be queued; the worker then gets GuiCallError
  // instead of waiting forever.
  if (!runner_->Run(body)) throw GuiCallError(QStringLiteral("GUI thread unreachable"));
}

void QueuedGuiBridge::Send(std::function<void()> body) {
  if (OnGuiThread()) {
    InBody scope;
    try {
      body();
    } catch (...) {
    }
    return;
  }
  runner_->Send(std::move(body));
}

void QueuedGuiBridge::Post(const QPointer<QObject>& receiver, QEvent::Type type) {
  runner_->Post(receiver, type);
}

void QueuedGuiBridge::Defer(std::chrono::milliseconds delay, std::function<void()> body) {
  runner_->Defer(delay, std::move(body));
}

bool QueuedGuiBridge::OnGuiThread() const {
  // tInBody counts a thread running a body as the GUI thread, so calls made from inside a body
  // also run in place.
  return tInBody || QThread::currentThread() == runner_->thread();
}

void DirectGuiBridge::Call(const std::function<void()>& body) {
  // serial_ lets one body run at a time across the calling threads, as a single GUI thread would.
  std::lock_guard<std::mutex> guard(serial_);
  InBody scope;
  body();
}

void DirectGuiBridge::Send(std::function<void()> body) {
  try {
    Call(body);
  } catch (...) {
  }
}

void DirectGuiBridge::Post(const QPointer<QObject>& receiver, QEvent::Type type) {
  if (receiver.isNull()) return;
  QCoreApplication::postEvent(receiver.data(), new QEvent(type));
}

bool DirectGuiBridge::OnGuiThread() const { return tInBody; }

// Rethrows the exception in flight, so it must run inside a catch block. Both own error types
// carry a QString message; a std::exception's what() is read as UTF-8.
QString CurrentExceptionText() {
  try {
    throw;
  } catch (const GuiCallError& e) {
    return e.Message();
  } catch (const RegexError& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("未知错误");
  }
}

}  // namespace velmora
