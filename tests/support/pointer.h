// Hover moves as the pointer makes them. QTest::mouseMove with no button held only places the
// cursor, which sends nothing when the cursor is there already (an earlier test, or the same one
// repeated, may have left it at that very point): the pointer first touches a neighbouring point.
// On the desktop platform the placed cursor's move reaches the widget when the window system
// reports it, so a move into the widget is waited for.
#pragma once

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace velmora {

// The pointer placed at pos of the widget; returns once the widget heard the move there, or its
// leaving for a point outside it (at once offscreen, where placing the cursor sends the move).
inline void MovePointer(QWidget* widget, QPoint pos) {
  struct MoveSeen : QObject {
    QPoint at;
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->position().toPoint() == at)
        seen = true;
      return false;
    }
  } move;
  move.at = pos;
  const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
  // A jump from outside the window straight onto the point can reach it as an enter alone, with
  // no move: the pointer comes in at a neighbouring point first, as a hand brings it.
  if (xcb && widget->rect().contains(pos) && !widget->underMouse()) {
    const QPoint near = widget->rect().contains(pos + QPoint(1, 1)) ? pos + QPoint(1, 1) : pos - QPoint(1, 1);
    QTest::mouseMove(widget, near);
    (void)QTest::qWaitFor([&] { return widget->underMouse(); }, 2000);
  }
  widget->installEventFilter(&move);
  QTest::mouseMove(widget, pos);
  if (xcb) {
    if (widget->rect().contains(pos)) (void)QTest::qWaitFor([&] { return move.seen; }, 2000);
    else (void)QTest::qWaitFor([&] { return !widget->underMouse(); }, 2000);
  }
  widget->removeEventFilter(&move);
}

inline void HoverTo(QWidget* widget, QPoint pos) {
  MovePointer(widget, pos + QPoint(1, 1));
  MovePointer(widget, pos);
}

}  // namespace velmora
