// The window tests' wait: events served 10 ms at a time (deferred deletes left to the loop) until
// a condition holds, with a limit that turns a hang into a failed test.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace velmora::ui {

// Serves events until done() holds (true) or the limit passes (false).
template <class Done>
bool ServeEventsUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limit.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace velmora::ui
