// Waiting on the calling thread's event loop for something the workers or the server bring
// about: events are served until the condition holds, and a safety limit turns a hang into a
// failed test.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include <chrono>
#include <functional>
#include <memory>

namespace velmora {

// Serves the event loop until done() holds; false when the limit passes first.
inline bool ServeUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  return QTest::qWaitFor(done, int(limit.count()));
}

// Serves every event posted to the calling thread before the call: a queued call posted now runs
// after them. A check that something did not happen follows this proof that it had its chance,
// not a fixed wait.
inline bool ServePosted(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  auto served = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(QCoreApplication::instance(), [served] { *served = true; },
                            Qt::QueuedConnection);
  return ServeUntil([served] { return *served; }, limit);
}

// Serves events until a timer of span started now has fired: the calling thread's timers fire in
// the order they fall due, so every one due earlier (a repeat, a pause) has had its turn. A check
// that a timer did not fire follows this proof, not a fixed wait.
inline bool ServeTimersDue(std::chrono::milliseconds span,
                           std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  auto fired = std::make_shared<bool>(false);
  QTimer::singleShot(span, Qt::PreciseTimer, QCoreApplication::instance(), [fired] { *fired = true; });
  return ServeUntil([fired] { return *fired; }, span + limit);
}

}  // namespace velmora
