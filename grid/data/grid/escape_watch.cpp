// Polling for Escape during a search, with the rest of the user's input held until it ends.
#include "grid/data/grid/escape_watch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace velmora::grid {

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

}  // namespace

EscapeWatchX::EscapeWatchX(QWidget* target) : target_(target) { qApp->installEventFilter(this); }

EscapeWatchX::~EscapeWatchX() {
  qApp->removeEventFilter(this);
  // What waited goes to its receivers in the order it came.
  for (auto& [receiver, event] : held_) {
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
  }
}

bool EscapeWatchX::Poll() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return escape_;
}

bool EscapeWatchX::eventFilter(QObject* watched, QEvent* event) {
  // Accepted, the override keeps shortcuts from running; the key press itself then waits.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (!IsUserInput(event->type())) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && target_) {
    // A key that reaches a window goes on to its focus widget.
    QWidget* widget = qobject_cast<QWidget*>(watched);
    if (!widget && qobject_cast<QWindow*>(watched)) widget = QApplication::focusWidget();
    if (widget && (widget == target_ || target_->isAncestorOf(widget))) escape_ = true;
  }
  held_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
  return true;
}

}  // namespace velmora::grid
