// Drags made of sent events, without a drag of the platform behind them.
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QMimeData>
#include <QWidget>

namespace velmora {

// A sent drag entry taken by a widget that went away meanwhile leaves Qt's drag manager naming
// that widget, and the next sent move, drop or leave goes to it wherever it is sent. A live
// target that takes an entry and its leave makes the manager forget it.
inline void ForgetDragTarget() {
  struct Taker : QWidget {
    Taker() { setAcceptDrops(true); }
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  } taker;
  QMimeData data;
  data.setText(QStringLiteral("x"));
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&taker, &enter);
  QDragLeaveEvent leave;
  QApplication::sendEvent(&taker, &leave);
}

}  // namespace velmora
