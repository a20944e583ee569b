// The worker's synchronous calls into the GUI thread go through one GuiBridge: the body runs in
// the GUI thread while the worker waits, and an exception of the body reaches the worker as an
// exception of the call. Never called while holding WorkerLock.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class QObject;

namespace velmora {

// An error text that a GUI-thread body raises for the worker (the image-table calls).
class GuiCallError : public std::runtime_error {
 public:
  explicit GuiCallError(const QString& message);
  QString Message() const { return message_; }

 private:
  QString message_;
};

class GuiBridge {
 public:
  virtual ~GuiBridge() = default;
  // Runs body in the GUI thread and returns once it has run; rethrows what body threw.
  virtual void Call(const std::function<void()>& body) = 0;
  // Runs body in the GUI thread after every call and body this thread handed over before it;
  // never waits, and what body throws is dropped. For calls that need no answer (log lines).
  virtual void Send(std::function<void()> body) = 0;
  // Posts a message of that type (both parameters 0) to receiver; never waits. Nothing is
  // delivered once the receiver is gone.
  virtual void Post(const QPointer<QObject>& receiver, QEvent::Type type) = 0;
  // Runs body in the GUI thread once delay has passed; never waits. A bridge without an event
  // loop of its own drops it (its owner runs the deferred work itself).
  virtual void Defer(std::chrono::milliseconds delay, std::function<void()> body) = 0;
  // True in the GUI thread, and in a body the bridge runs.
  virtual bool OnGuiThread() const = 0;
};

class GuiCallRunner;

// The program's bridge: a queued call into the GUI thread (the thread of guiContext when the
// bridge is made), served from the GUI thread's event loop while the worker waits; from that
// thread itself the body runs directly. Create it in the GUI thread. The serving object is the
// bridge's own, so a window that goes away mid-run leaves the workers' calls answerable.
class QueuedGuiBridge final : public GuiBridge {
 public:
  explicit QueuedGuiBridge(QObject* guiContext);
  ~QueuedGuiBridge() override;
  QueuedGuiBridge(const QueuedGuiBridge&) = delete;
  QueuedGuiBridge& operator=(const QueuedGuiBridge&) = delete;

  void Call(const std::function<void()>& body) override;
  void Send(std::function<void()> body) override;
  void Post(const QPointer<QObject>& receiver, QEvent::Type type) override;
  void Defer(std::chrono::milliseconds delay, std::function<void()> body) override;
  bool OnGuiThread() const override;

 private:
  GuiCallRunner* runner_;  // deleted through the GUI thread's event loop
};

// Tests: the body runs in the calling thread, one body at a time, as the one GUI thread would
// run them (a sent body too, before Send returns); messages are posted from the calling
// thread; deferred work is dropped.
class DirectGuiBridge final : public GuiBridge {
 public:
  void Call(const std::function<void()>& body) override;
  void Send(std::function<void()> body) override;
  void Post(const QPointer<QObject>& receiver, QEvent::Type type) override;
  void Defer(std::chrono::milliseconds, std::function<void()>) override {}
  bool OnGuiThread() const override;

 private:
  std::mutex serial_;
};

// The message of the exception in flight, for ErrorText (call inside a catch block).
QString CurrentExceptionText();

}  // namespace velmora
