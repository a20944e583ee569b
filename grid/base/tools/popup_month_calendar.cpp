// The popup month calendar: which clicks, keys and focus changes end the choice, and its border.
#include "grid/base/tools/popup_month_calendar.h"

#include "grid/base/edits/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/scoped_flag.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTableView>
#include <QWheelEvent>

namespace velmora::grid {

TPopupMonthCalendarX::TPopupMonthCalendarX(QWidget* owner) : QCalendarWidget(owner) {
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
  // Only a click on a day: the navigation bar's arrows, month menu and year field emit nothing.
  connect(this, &QCalendarWidget::clicked, this, [this] { GuardedCall([this] { Close(true); }); });
  connect(this, &QCalendarWidget::activated, this, [this] { GuardedCall([this] { Close(true); }); });
  if (auto* view = findChild<QTableView*>()) {
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
  }
  // The title's year field.
  for (QAbstractSpinBox* field : findChildren<QAbstractSpinBox*>()) field->installEventFilter(this);
  adjustSize();
}

void TPopupMonthCalendarX::SetDate(const QDate& date) {
  setSelectedDate(date);
  setCurrentPage(date.year(), date.month());
}

void TPopupMonthCalendarX::TurnWheel(int delta) {
  wheelNotches_.Turn(delta, [this](bool up) { SetDate(selectedDate().addDays(up ? -1 : 1)); });
}

IComboEditX* TPopupMonthCalendarX::Owner() const { return dynamic_cast<IComboEditX*>(parentWidget()); }

void TPopupMonthCalendarX::Close(bool accept) {
  IComboEditX* owner = Owner();
  if (!owner || closing_) return;
  // The choice's write may free the owner, and this calendar with it.
  const QPointer<TPopupMonthCalendarX> alive(this);
  ScopedFlagX closing(closing_, [&alive] { return !alive.isNull(); });
  owner->CloseUp(accept);
}

bool TPopupMonthCalendarX::IsDayKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
         key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
}

bool TPopupMonthCalendarX::IsCalendarKey(const QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Home || key == Qt::Key_End) return event->modifiers() & Qt::ControlModifier;
  return IsDayKey(key) || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

bool TPopupMonthCalendarX::PassToOwner(QKeyEvent* event) {
  QWidget* owner = parentWidget();
  if (!owner || !Owner() || IsCalendarKey(event)) return false;
  const int key = event->key();
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == this || isAncestorOf(focus)) && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
    // A click left the focus in the calendar: the owner has been left and would take back its
    // stored value on getting the focus again, dropping what was typed meanwhile. The calendar
    // holding the focus has no use for the key (the days would search their numbers by it);
    // only Tab leaves.
    event->accept();
    return true;
  }
  // The owner keeps the focus while the calendar is open: what is typed goes into its text.
  QCoreApplication::sendEvent(owner->focusProxy() ? owner->focusProxy() : owner, event);
  event->accept();
  return true;
}

bool TPopupMonthCalendarX::eventFilter(QObject* watched, QEvent* event) {
  // While its year field is open the calendar watches the whole application; only its own
  // widgets are handled here.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || (widget != this && !isAncestorOf(widget))) return QCalendarWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress && widget == this && Owner() &&
      !rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
    // A press outside reaches the calendar here only while its year field is open; the field would
    // take it to end the year and leave the calendar open.
    GuardedCall([&] { Close(false); });
    return true;
  }
  if (event->type() == QEvent::Hide && qobject_cast<QAbstractSpinBox*>(watched) && widget->hasFocus()) {
    // The year field closes with the focus, which would stay in it hidden, taking the keys of
    // the days (Enter then never ends the choice): the days have it back.
    if (auto* view = findChild<QTableView*>()) view->setFocus(Qt::OtherFocusReason);
  }
  if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractSpinBox*>(watched)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Ends the typing of the year, not the choice: the field leaves the key unaccepted, and
      // passed on to the calendar it would close it.
      static_cast<QObject*>(watched)->event(event);
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && qobject_cast<QTableView*>(watched)) {
    bool passed = false;
    GuardedCall([&] { passed = PassToOwner(static_cast<QKeyEvent*>(event)); });
    if (passed) return true;
  }
  if (event->type() == QEvent::KeyPress && !dayKeyInView_ && qobject_cast<QTableView*>(watched) &&
      IsDayKey(static_cast<QKeyEvent*>(event)->key())) {
    // The view moves the day and leaves the key unaccepted: passed on to the calendar it would
    // move it a second time.
    ScopedFlagX inView(dayKeyInView_);
    QCoreApplication::sendEvent(watched, event);
    event->accept();
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) pressSeen_ = true;
  if (event->type() == QEvent::MouseMove && !pressSeen_ && watched->isWidgetType()) {
    auto* move = static_cast<QMouseEvent*>(event);
    if (move->buttons() & Qt::LeftButton) {
      pressSeen_ = true;
      QMouseEvent press(QEvent::MouseButtonPress, move->position(), move->globalPosition(), Qt::LeftButton,
                        Qt::LeftButton, move->modifiers());
      QCoreApplication::sendEvent(watched, &press);
    }
  }
  // The year field turns its own year.
  const bool inYearField = qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget->parentWidget());
  if (event->type() == QEvent::Wheel && !inYearField) {
    TurnWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      GuardedCall([&] { Close(key != Qt::Key_Escape); });
      return true;
    }
  }
  return QCalendarWidget::eventFilter(watched, event);
}

void TPopupMonthCalendarX::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
    GuardedCall([&] { Close(key != Qt::Key_Escape); });
    event->accept();
    return;
  }
  bool passed = false;
  GuardedCall([&] { passed = PassToOwner(event); });
  if (passed) return;
  // The open calendar gets the keys with no focus inside it (the edit keeps that): the days'
  // keys go to the day view, which moves the day as when it has the focus itself.
  auto* view = findChild<QTableView*>();
  if (view && IsDayKey(key) && !dayKeyInView_) {
    QCoreApplication::sendEvent(view, event);
    event->accept();
    return;
  }
  QCalendarWidget::keyPressEvent(event);
}

void TPopupMonthCalendarX::mousePressEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint()) && Owner()) {
    GuardedCall([&] { Close(false); });
    return;
  }
  QCalendarWidget::mousePressEvent(event);
}

void TPopupMonthCalendarX::showEvent(QShowEvent* event) {
  // A focus a click left in it at an earlier opening would be given back as the popup opens:
  // the owner keeps the focus.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  QCalendarWidget::showEvent(event);
  pressSeen_ = false;
  // A close request left from the previous opening must not end this one.
  closeRequest_.Remove(this);
}

void TPopupMonthCalendarX::hideEvent(QHideEvent* event) {
  QCalendarWidget::hideEvent(event);
  // Hidden from outside (another window took over): the owner closes once that change is over.
  if (!closing_) closeRequest_.Post(this);
}

bool TPopupMonthCalendarX::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Tab leaves the owner, as it would with the calendar closed, rather than moving inside it.
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool passed = false;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
      GuardedCall([&] { passed = PassToOwner(static_cast<QKeyEvent*>(event)); });
    if (passed) return true;
  }
  if (closeRequest_.Delivered(event)) {
    GuardedCall([&] { Close(false); });
    return true;
  }
  if (event->type() == QEvent::Wheel) {
    // While the calendar is open the wheel comes to it from anywhere, also beside the days.
    TurnWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return true;
  }
  return QCalendarWidget::event(event);
}

void TPopupMonthCalendarX::paintEvent(QPaintEvent* event) {
  QCalendarWidget::paintEvent(event);
  QPainter painter(this);
  // A raised outer edge and a raised inner edge one pixel inside it.
  const QRect outer = rect().adjusted(0, 0, -1, -1);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  const QPalette& p = palette();
  auto edge = [&](const QRect& r, const QColor& light, const QColor& dark) {
    painter.setPen(light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  };
  edge(outer, p.color(QPalette::Light), p.color(QPalette::Shadow));
  edge(inner, p.color(QPalette::Midlight), p.color(QPalette::Mid));
}

}  // namespace velmora::grid
