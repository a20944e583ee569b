// Work done on a modal window as soon as it is open, for tests that answer the program's own
// boxes and dialogs from inside their event loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace velmora::ui {

// Runs work on the first modal window of kind T once it is open (polled, never a fixed wait).
template <class T>
void WhenOpen(std::function<void(T&)> work) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, work] {
    auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    work(*modal);
  });
  timer->start();
}

}  // namespace velmora::ui
