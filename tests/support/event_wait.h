// Waiting on the calling thread's event loop for something the workers or the server bring
// about: events are served until the condition holds, and a safety limit turns a hang into a
// failed test.
#pragma once

#include <QtCore/qtestsupport_core.h>

#include <chrono>
#include <functional>

namespace velmora {

// Serves the event loop until done() holds; false when the limit passes first.
inline bool ServeUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  return QTest::qWaitFor(done, int(limit.count()));
}

}  // namespace velmora
