// The private messages the library's windows post to each other, as custom event types that
// keep the platform's numbers (WM_USER = 0x400 and up), and the flag that tells whether one of
// them is still waiting to be delivered.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace velmora::grid {

inline constexpr int WM_USER_X = 0x400;

enum PrivateMessageX : int {
  pmDropDownFormClosedX = WM_USER_X,           // a drop-down form has closed
  pmDropDownDirectionX = WM_USER_X + 100,      // direction to a drop-down; deferred layout
  pmRecreateOrCloseX = WM_USER_X + 101,        // calendar close request; edit re-creation
  pmCalendarCalculatorClosedX = WM_USER_X + 102,
};

// Each private number gets its own event type above QEvent::User, so that one kind can be
// taken off a queue without touching the others.
class PrivateMessageEventX : public QEvent {
 public:
  static QEvent::Type TypeOf(int message);
  PrivateMessageEventX(int message, qintptr wParam = 0, qintptr lParam = 0)
      : QEvent(TypeOf(message)), message_(message), wParam_(wParam), lParam_(lParam) {}
  ~PrivateMessageEventX() override;
  PrivateMessageEventX(const PrivateMessageEventX&) = delete;
  PrivateMessageEventX& operator=(const PrivateMessageEventX&) = delete;
  int Message() const { return message_; }
  qintptr WParam() const { return wParam_; }
  qintptr LParam() const { return lParam_; }

 private:
  friend void PostPrivateMessageX(QObject*, int, qintptr, qintptr);
  friend bool RemoveWaitingPrivateMessageX(QObject*, int);
  int message_;
  qintptr wParam_;
  qintptr lParam_;
};

// Posts a private message to the receiver and keeps it in the list of waiting messages until
// it is delivered or dropped (GUI thread only).
void PostPrivateMessageX(QObject* receiver, int message, qintptr wParam = 0, qintptr lParam = 0);
// Withdraws the oldest waiting message of that number posted to the receiver: it stays in its
// place in the queue as an event no one handles, so every other message keeps its order.
// Answers whether one was waiting.
bool RemoveWaitingPrivateMessageX(QObject* receiver, int message);

// One kind of posted message for one receiver: "one is waiting" is set on post and cleared on
// delivery (the receiver calls Delivered when it handles the event) or on Remove.
class PostedMessageX {
 public:
  explicit PostedMessageX(int message) : message_(message) {}
  bool Waiting() const { return waiting_; }
  void Post(QObject* receiver, qintptr wParam = 0, qintptr lParam = 0) {
    waiting_ = true;
    PostPrivateMessageX(receiver, message_, wParam, lParam);
  }
  // Answers whether the event is this message, and clears the flag then.
  bool Delivered(const QEvent* event) {
    if (event->type() != PrivateMessageEventX::TypeOf(message_)) return false;
    waiting_ = false;
    return true;
  }
  // Takes the waiting messages of this number off the receiver's queue.
  void Remove(QObject* receiver) {
    QCoreApplication::removePostedEvents(receiver, PrivateMessageEventX::TypeOf(message_));
    waiting_ = false;
  }

 private:
  int message_;
  bool waiting_ = false;
};

}  // namespace velmora::grid
