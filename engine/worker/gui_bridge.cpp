// The blocking queued bridge of the program and the direct one of the tests.
#include "engine/worker/gui_bridge.h"

#include "foundation/text/regex.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <exception>

GuiCallError::GuiCallError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QueuedGuiBridge::QueuedGuiBridge(QObject* guiContext) : context_(guiContext) {}

void QueuedGuiBridge::Call(const std::function<void()>& body) {
  if (context_ == nullptr) throw GuiCallError(QStringLiteral("no GUI thread"));
  if (QThread::currentThread() == context_->thread()) {
    body();
    return;
  }
  std::exception_ptr error;
  // The two atomics hand the worker's fields to the body and back with an ordering that every
  // tool can see, whatever Qt's queue uses inside.
  std::atomic<bool> handedOver{false};
  std::atomic<bool> done{false};
  handedOver.store(true, std::memory_order_release);
  const bool queued = QMetaObject::invokeMethod(
      context_,
      [&] {
        (void)handedOver.load(std::memory_order_acquire);
        try {
          body();
        } catch (...) {
          error = std::current_exception();
        }
        done.store(true, std::memory_order_release);
      },
      Qt::BlockingQueuedConnection);
  if (!queued) throw GuiCallError(QStringLiteral("GUI thread unreachable"));
  (void)done.load(std::memory_order_acquire);
  if (error) std::rethrow_exception(error);
}

void DirectGuiBridge::Call(const std::function<void()>& body) {
  std::lock_guard<std::mutex> guard(serial_);
  body();
}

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
