// The worker's synchronous calls into the GUI thread go through one GuiBridge: the body runs in
// the GUI thread while the worker waits, and an exception of the body reaches the worker as an
// exception of the call. Never called while holding WorkerLock.
#pragma once

#include <QEvent>
#include <QString>

#include <functional>
#include <mutex>
#include <stdexcept>

class QObject;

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
  // Posts a message of that type (both parameters 0) to receiver; never waits.
  virtual void Post(QObject* receiver, QEvent::Type type) = 0;
};

class GuiCallRunner;

// The program's bridge: a blocking queued call into the thread of guiContext (the GUI thread),
// served from the GUI thread's event loop while the worker waits; from that thread itself the
// body runs directly. Messages are posted from the GUI thread. Create it in the GUI thread;
// guiContext must outlive every call.
class QueuedGuiBridge final : public GuiBridge {
 public:
  explicit QueuedGuiBridge(QObject* guiContext);
  void Call(const std::function<void()>& body) override;
  void Post(QObject* receiver, QEvent::Type type) override;

 private:
  GuiCallRunner* runner_;  // a child of guiContext
};

// Tests: the body runs in the calling thread, one body at a time, as the one GUI thread would
// run them; messages are posted from the calling thread.
class DirectGuiBridge final : public GuiBridge {
 public:
  void Call(const std::function<void()>& body) override;
  void Post(QObject* receiver, QEvent::Type type) override;

 private:
  std::mutex serial_;
};

// The message of the exception in flight, for ErrorText (call inside a catch block).
QString CurrentExceptionText();
