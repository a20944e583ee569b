// The blocking queued bridge of the program and the direct one of the tests.
#include "engine/worker/gui_bridge.h"

#include "engine/worker/gui_call_runner.h"
#include "foundation/text/regex.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

GuiCallError::GuiCallError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QueuedGuiBridge::QueuedGuiBridge(QObject* guiContext) : runner_(new GuiCallRunner(guiContext)) {}

void QueuedGuiBridge::Call(const std::function<void()>& body) {
  // From the runner's own thread, a queued call that blocks would wait on the very event loop it
  // is holding up, so the body runs inline instead and its exceptions propagate unchanged.
  if (QThread::currentThread() == runner_->thread()) {
    body();
    return;
  }
  // A false result from Run is reported to the worker as a GuiCallError, the same type a failing
  // body raises.
  if (!runner_->Run(body)) throw GuiCallError(QStringLiteral("GUI thread unreachable"));
}

void QueuedGuiBridge::Post(QObject* receiver, QEvent::Type type) {
  if (receiver != nullptr) runner_->Post(receiver, type);
}

void DirectGuiBridge::Call(const std::function<void()>& body) {
  // The mutex makes concurrent test workers run their bodies one at a time, as the single GUI
  // thread would.
  std::lock_guard<std::mutex> guard(serial_);
  body();
}

void DirectGuiBridge::Post(QObject* receiver, QEvent::Type type) {
  if (receiver == nullptr) return;
  // Qt takes ownership of the posted event and deletes it after delivery.
  QCoreApplication::postEvent(receiver, new QEvent(type));
}

QString CurrentExceptionText() {
  try {
    // Rethrowing the exception in flight lets the handlers below pick its type; outside a catch
    // block this rethrow calls std::terminate.
    throw;
  } catch (const GuiCallError& e) {
    return e.Message();
  } catch (const RegexError& e) {
    return e.Message();
  } catch (const std::exception& e) {
    // GuiCallError derives from std::exception, so it must be caught first to keep its QString
    // message intact.
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("未知错误");
  }
}
