// The worker's synchronous calls into the GUI thread go through one GuiBridge: the body runs in
// the GUI thread while the worker waits, and an exception of the body reaches the worker as an
// exception of the call. Never called while holding WorkerLock.
#pragma once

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
};

// The program's bridge: a blocking queued call into the thread of guiContext (the GUI thread);
// from that thread itself the body runs directly.
class QueuedGuiBridge final : public GuiBridge {
 public:
  explicit QueuedGuiBridge(QObject* guiContext);
  void Call(const std::function<void()>& body) override;

 private:
  QObject* context_;
};

// Tests: the body runs in the calling thread, one body at a time, as the one GUI thread would
// run them.
class DirectGuiBridge final : public GuiBridge {
 public:
  void Call(const std::function<void()>& body) override;

 private:
  std::mutex serial_;
};

// The message of the exception in flight, for ErrorText (call inside a catch block).
QString CurrentExceptionText();
