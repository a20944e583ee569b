// Turning the mouse wheel over a widget as a device sends it: a classic wheel sends one event
// per notch, high-resolution wheels and touchpads send a notch in several small parts.
#pragma once

#include "grid/base/tools/wheel_notches.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace velmora::grid {

// One wheel event straight to the widget; a positive delta turns away from the user (up).
inline void SendWheelDelta(QWidget* target, int delta, QPointF at = QPointF(5, 5)) {
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

// Whole notches straight to the widget, each sent as `parts` equal events.
inline void TurnWheel(QWidget* target, int notches, int parts = 1, QPointF at = QPointF(5, 5)) {
  const int sign = notches < 0 ? -1 : 1;
  for (int i = 0; i < parts * notches * sign; ++i) SendWheelDelta(target, sign * WheelNotchesX::kNotch / parts, at);
}

// Whole notches with the mouse over the widget, delivered as the platform delivers them: to
// its window, which hands them to the widget there, or to an open popup instead.
inline void TurnWheelOver(QWidget* over, int notches, int parts = 1, QPoint at = QPoint(5, 5)) {
  QWidget* window = over->window();
  const QPointF inWindow = over->mapTo(window, at);
  const int sign = notches < 0 ? -1 : 1;
  for (int i = 0; i < parts * notches * sign; ++i) {
    QWheelEvent event(inWindow, over->mapToGlobal(QPointF(at)), QPoint(),
                      QPoint(0, sign * WheelNotchesX::kNotch / parts), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->windowHandle(), &event);
  }
}

}  // namespace velmora::grid
