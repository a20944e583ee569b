// Event types of the library's private messages, one per number, registered on first use.
#include "grid/base/tools/private_messages.h"

#include <QHash>

namespace velmora::grid {

QEvent::Type PrivateMessageEventX::TypeOf(int message) {
  static QHash<int, QEvent::Type> types;
  auto it = types.find(message);
  if (it == types.end()) it = types.insert(message, QEvent::Type(QEvent::registerEventType()));
  return *it;
}

}  // namespace velmora::grid
