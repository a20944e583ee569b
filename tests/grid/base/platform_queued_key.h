// A key press queued the way the platform delivers typing: into the window system's queue of the
// window, delivered at the next turn of the event loop, not posted to a widget. Qt offers no
// public call for it; the one its platform plug-ins call is declared here as Qt exports it.
#pragma once

#include <QEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

class QWindowSystemInterface {
 public:
  struct AsynchronousDelivery {};
  template <typename Delivery>
  static bool handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                             const QString& text, bool autorep, ushort count);
};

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
