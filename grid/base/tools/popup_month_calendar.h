// The month calendar that date edits and date cells drop down: a QCalendarWidget in a popup
// window that ends the choice through its owner's IComboEditX. A click on a day accepts; the
// navigation bar (arrows, month menu, year field) never closes it; a press outside, Esc or a
// focus change to another window discards; the wheel moves the date by one day.
#pragma once

#include "grid/base/tools/private_messages.h"
#include "grid/base/tools/wheel_notches.h"

#include <QCalendarWidget>

namespace velmora::grid {

class IComboEditX;

class TPopupMonthCalendarX : public QCalendarWidget {
  Q_OBJECT

 public:
  // The owner is the parent; it is closed only when it offers IComboEditX.
  explicit TPopupMonthCalendarX(QWidget* owner);

  static constexpr int kBorderWidth = 2;
  // The date the calendar shows selected.
  void SetDate(const QDate& date);
  QDate Date() const { return selectedDate(); }
  // A wheel delta: one day later per notch down, one day earlier per notch up.
  void TurnWheel(int delta);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  IComboEditX* Owner() const;
  void Close(bool accept);
  static bool IsDayKey(int key);
  // The arrows, Page Up, Page Down, Ctrl+Home, Ctrl+End, Enter and Esc: the rest is the owner's.
  static bool IsCalendarKey(const QKeyEvent* event);
  // Hands a key the calendar has no use for to an owner that offers IComboEditX.
  bool PassToOwner(QKeyEvent* event);

  // The posted close after the focus went elsewhere.
  PostedMessageX closeRequest_{pmRecreateOrCloseX};
  bool dayKeyInView_ = false;
  bool closing_ = false;
  // A press reached the days since the calendar opened; without one, a drag that comes in
  // from the owner's button is handed over as a press.
  bool pressSeen_ = false;
  WheelNotchesX wheelNotches_;
};

}  // namespace velmora::grid
