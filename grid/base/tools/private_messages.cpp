// Event types of the library's private messages, one per number, registered on first use.
#include "grid/base/tools/private_messages.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace velmora::grid {

QEvent::Type PrivateMessageEventX::TypeOf(int message) {
  static QHash<int, QEvent::Type> types;
  auto it = types.find(message);
  if (it == types.end()) it = types.insert(message, QEvent::Type(QEvent::registerEventType()));
  return *it;
}

namespace {

struct WaitingMessage {
  QObject* receiver;
  PrivateMessageEventX* event;
};

// The posted messages not yet delivered, oldest first. An event leaves it when Qt frees it:
// after delivery, or when its receiver goes with the event still queued. Never freed: Qt may
// free the last queued events after the program's statics are gone.
std::vector<WaitingMessage>& WaitingMessages() {
  static auto* waiting = new std::vector<WaitingMessage>();
  return *waiting;
}

}  // namespace

PrivateMessageEventX::~PrivateMessageEventX() {
  std::erase_if(WaitingMessages(), [this](const WaitingMessage& w) { return w.event == this; });
}

void PostPrivateMessageX(QObject* receiver, int message, qintptr wParam, qintptr lParam) {
  auto* event = new PrivateMessageEventX(message, wParam, lParam);
  WaitingMessages().push_back({receiver, event});
  QCoreApplication::postEvent(receiver, event);
}

bool RemoveWaitingPrivateMessageX(QObject* receiver, int message) {
  std::vector<WaitingMessage>& waiting = WaitingMessages();
  const auto it = std::find_if(waiting.begin(), waiting.end(), [&](const WaitingMessage& w) {
    return w.receiver == receiver && w.event->message_ == message;
  });
  if (it == waiting.end()) return false;
  // Qt's queue cannot drop one event from the middle; turned into no event, it is passed over.
  it->event->t = QEvent::None;
  waiting.erase(it);
  return true;
}

}  // namespace velmora::grid
