// A shown, active window holding one edit (focused) and a plain line edit to move the focus to,
// with the library's error reports collected, for tests that work an edit with keys and clicks;
// such a window whose edit remembers recent values; a window of two tab pages; and the label and
// button whose mnemonics a window's tests type.
#pragma once

#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/size_grip.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::grid {

// A label "&Other" in `window` whose mnemonic, Alt+O, moves the focus to `field`.
inline void AddOtherLabel(QWidget& window, QWidget* field) {
  auto* label = new QLabel(QStringLiteral("&Other"), &window);
  label->setGeometry(120, 260, 60, 24);
  label->setBuddy(field);
  label->show();
}

// A button "&Go" in `window`, clicked by its mnemonic, Alt+G.
inline QPushButton* AddGoButton(QWidget& window) {
  auto* button = new QPushButton(QStringLiteral("&Go"), &window);
  button->setGeometry(200, 260, 60, 24);
  button->show();
  return button;
}

// Drags a drop-down's size grip by delta with the left button held, as the user does.
inline void DragGrip(TSizeGripX* grip, const QPoint& delta) {
  const QPoint start = grip->rect().center();
  const QPoint globalStart = grip->mapToGlobal(start);
  QMouseEvent press(QEvent::MouseButtonPress, start, globalStart, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grip, &press);
  QMouseEvent move(QEvent::MouseMove, start + delta, globalStart + delta, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grip, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, start + delta, globalStart + delta, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(grip, &release);
}

// A window whose tab widget shows `control` on its first page and a line edit on its second, for
// a control that holds a refused value when its page is switched away; the library's error
// reports collected.
struct TwoPageWindow {
  explicit TwoPageWindow(QWidget* control)
      : previous(SetErrorReporter([this](const QString& message) { errors << message; })) {
    (new QVBoxLayout(&window))->addWidget(tabs);
    auto* page = new QWidget;
    (new QVBoxLayout(page))->addWidget(control);
    auto* shown = new QWidget;
    (new QVBoxLayout(shown))->addWidget(second);
    tabs->addTab(page, QStringLiteral("one"));
    tabs->addTab(shown, QStringLiteral("two"));
    window.resize(300, 200);
  }
  ~TwoPageWindow() { SetErrorReporter(previous); }
  TwoPageWindow(const TwoPageWindow&) = delete;
  TwoPageWindow& operator=(const TwoPageWindow&) = delete;
  // Shown and active, the focus in `focused`.
  bool ShowWithFocusIn(QWidget* focused) {
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) return false;
    focused->setFocus(Qt::MouseFocusReason);
    return QTest::qWaitFor([focused] { return focused->hasFocus(); });
  }
  // Types a key where the focus is now (the window when nowhere).
  void TypeWhereTheFocusIs(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, key);
    QApplication::processEvents();
  }

  QStringList errors;
  ErrorReporter previous;
  QWidget window;
  QTabWidget* tabs = new QTabWidget;  // owned by the window
  QLineEdit* second = new QLineEdit;  // on the second page
};

template <class Edit>
class EditWindow : public ::testing::Test {
 protected:
  EditWindow() {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    window_.resize(320, 300);
    edit_ = new Edit(&window_);
    edit_->setGeometry(10, 10, 180, 24);
    other_ = new QLineEdit(&window_);
    other_->setGeometry(10, 260, 100, 24);
    window_.show();
    QApplication::setActiveWindow(&window_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    edit_->Body()->setFocus();
    QApplication::processEvents();
  }
  ~EditWindow() override { SetErrorReporter(previous_); }

  void PressButton() {
    TEditButtonControlX* button = edit_->ButtonControl(0);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  }
  std::string Errors() const { return errors_.join(u'\n').toStdString(); }

  QWidget window_;
  Edit* edit_;
  QLineEdit* other_;
  QStringList errors_;
  ErrorReporter previous_;
};

// The edit's recent-values list active and holding items, in that order.
class RecentValuesEditWindow : public EditWindow<TCustomDBEditX> {
 protected:
  explicit RecentValuesEditWindow(const QStringList& items) {
    edit_->MRUList().SetItems(items);
    edit_->MRUList().SetActive(true);
  }
  bool Open() { return edit_->MRUList().DroppedDown && edit_->MRUListbox()->isVisible(); }
  // The values the open list shows, top down.
  QStringList Shown() {
    QStringList texts;
    for (int i = 0; i < edit_->MRUListbox()->Count(); ++i) texts << edit_->MRUListbox()->ItemText(i);
    return texts;
  }
};

}  // namespace velmora::grid
