// Input queued the way a platform plug-in delivers it: into the window system's queue of a window,
// not sent to a widget. Qt offers no public call for it; the ones its plug-ins call are declared
// here as Qt exports them.
#pragma once

#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

class QWindowSystemInterface {
 public:
  struct AsynchronousDelivery {};
  template <typename Delivery>
  static bool handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                             const QString& text, bool autorep, ushort count);
  static bool handleContextMenuEvent(QWindow* window, bool mouseTriggered, const QPoint& pos,
                                     const QPoint& globalPos, Qt::KeyboardModifiers modifiers);
  static bool handleWheelEvent(QWindow* window, const QPointF& local, const QPointF& global, QPoint pixelDelta,
                               QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                               Qt::MouseEventSource source);
  static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

namespace velmora {

// The Menu key as a user presses it, for the focus widget. The X11 plug-in answers the key with a
// keyboard menu request for the window (at the pointer) ahead of the press itself, and Qt hands
// that request to the focus widget; elsewhere the press alone arrives and the program makes the
// request. Delivered before this returns, as QTest's key clicks are.
inline void PressMenuKey(QWidget* focused) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    QTest::keyClick(focused, Qt::Key_Menu);
    return;
  }
  QWindow* window = focused->window()->windowHandle();
  if (!window) return;
  const QPoint global = QCursor::pos();
  QWindowSystemInterface::handleContextMenuEvent(window, false, window->mapFromGlobal(global), global,
                                                 Qt::NoModifier);
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, type, Qt::Key_Menu, Qt::NoModifier, QString(), false, 1);
  }
  QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
}

// A key that asks for a menu (Shift+F10 or the Menu key), each as a user presses it.
inline void PressMenuRequestKey(QWidget* focused, Qt::Key key, Qt::KeyboardModifiers mods) {
  if (key == Qt::Key_Menu && mods == Qt::NoModifier) PressMenuKey(focused);
  else QTest::keyClick(focused, key, mods);
}

// A wheel turn of delta over the widget as the platform delivers it: to its window, which hands
// it to the widget there; a widget that does not take it passes it to its parent, as Qt does for
// a user's wheel only.
inline void TurnWheelAsUser(QWidget* over, int delta, QPoint at = QPoint(5, 5)) {
  QWidget* window = over->window();
  QWindowSystemInterface::handleWheelEvent(window->windowHandle(), QPointF(over->mapTo(window, at)),
                                           QPointF(over->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                                           Qt::NoModifier, Qt::NoScrollPhase, Qt::MouseEventNotSynthesized);
  QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
}

}  // namespace velmora
