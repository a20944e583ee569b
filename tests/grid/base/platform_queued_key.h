// A key press queued the way the platform delivers typing: into the window system's queue of the
// window, delivered at the next turn of the event loop, not posted to a widget.
#pragma once

#include <QString>
#include <QWidget>
#include <QWindow>

#include "tests/support/window_system.h"

namespace velmora::grid {

// Queues a press and release of key (typing text) for the widget's window.
inline void QueuePlatformKey(QWidget* widget, Qt::Key key, const QString& text) {
  QWindow* window = widget->window()->windowHandle();
  if (!window) return;
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, type, key, Qt::NoModifier, text, false, 1);
  }
}

}  // namespace velmora::grid
