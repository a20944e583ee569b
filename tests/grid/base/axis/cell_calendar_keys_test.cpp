// Keys typed while a cell's calendar is open, as the platform delivers them (to the open popup,
// whether the focus is in its days or nowhere in it): the calendar's own keys move its day, the
// rest reach the cell's text once, and the calendar stays open until Enter or Esc.
#include "paint_fixture.h"

#include "grid/base/tools/popup_month_calendar.h"

#include "data/field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

struct CalendarKeysBench : EditingAxisGrid {
  CalendarKeysBench()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Made FROM items ORDER BY ID"), 600,
                        [](AxisDb& d) {
                          d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
                          d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
                        },
                        160) {
    EXPECT_TRUE(ShowActive(&grid));
  }
  // As the user types it: to the window, which hands it to the open popup.
  void Type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(grid.window()->windowHandle(), key, mods);
  }
  void Type(char ch) { QTest::keyClick(grid.window()->windowHandle(), ch); }
  // A click on the weekdays' names: the calendar stays open with the focus in its days.
  static bool ClickTheWeekdays(TPopupMonthCalendarX* calendar) {
    auto* days = calendar->findChild<QAbstractItemView*>();
    QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                      days->visualRect(days->model()->index(0, 3)).center());
    return calendar->isVisible() && QTest::qWaitFor([&] { return days->hasFocus(); });
  }
};

TEST(CellCalendarKeys, TypedKeysReachTheCellOnceAndTheArrowsMoveTheDay) {
  for (const bool focusInTheDays : {false, true}) {
    SCOPED_TRACE(focusInTheDays ? "focus in the days" : "no focus in the calendar");
    CalendarKeysBench b;
    TDBAxisGridInplaceEdit* editor = b.Edit(b.Column("Made"));
    ASSERT_TRUE(editor);
    b.Type(Qt::Key_Down, Qt::AltModifier);
    TPopupMonthCalendarX* calendar = editor->Calendar();
    ASSERT_TRUE(calendar && calendar->isVisible());
    if (focusInTheDays) {
      ASSERT_TRUE(b.ClickTheWeekdays(calendar));
    }
    editor->SelectAll();
    for (const char ch : {'1', '2'}) b.Type(ch);
    EXPECT_EQ(editor->Text(), QStringLiteral("12"));
    b.Type(Qt::Key_Backspace);
    EXPECT_EQ(editor->Text(), QStringLiteral("1"));
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->Date(), QDate(2024, 3, 5));
    b.Type(Qt::Key_Right);
    b.Type(Qt::Key_Down);
    EXPECT_EQ(calendar->Date(), QDate(2024, 3, 13));
    EXPECT_EQ(editor->Text(), QStringLiteral("1"));
    b.Type(Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(editor->Text(), QStringLiteral("1"));
  }
}

// The keys that end the choice do so once, wherever the focus is in the open calendar: Enter and
// Alt+Up take the day moved to, Esc leaves the cell's date.
TEST(CellCalendarKeys, TheClosingKeysEndTheChoiceOnceWhereverTheFocusIs) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int day;  // of March 2024 the cell holds after
  } cases[] = {{Qt::Key_Return, Qt::NoModifier, 6}, {Qt::Key_Up, Qt::AltModifier, 6}, {Qt::Key_Escape, Qt::NoModifier, 5}};
  for (const bool focusInTheDays : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (focusInTheDays ? "focus in the days, key " : "key ") << c.key);
      CalendarKeysBench b;
      TDBAxisGridInplaceEdit* editor = b.Edit(b.Column("Made"));
      ASSERT_TRUE(editor);
      b.Type(Qt::Key_Down, Qt::AltModifier);
      TPopupMonthCalendarX* calendar = editor->Calendar();
      ASSERT_TRUE(calendar && calendar->isVisible());
      if (focusInTheDays) {
        ASSERT_TRUE(b.ClickTheWeekdays(calendar));
      }
      b.Type(Qt::Key_Right);
      ASSERT_EQ(calendar->Date(), QDate(2024, 3, 6));
      b.Type(c.key, c.mods);
      EXPECT_FALSE(calendar->isVisible());
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      EXPECT_TRUE(QTest::qWaitFor([&] { return editor->Body()->hasFocus(); }));
      b.grid.HideEditor();
      if (b.d.items.State() != dsBrowse) b.d.items.Post();
      const double made = b.d.items.FieldByName(QStringLiteral("Made"))->AsDateTime();
      EXPECT_NEAR(made, day_number::FromDateTime(QDateTime(QDate(2024, 3, c.day), QTime(14, 30))), 1e-6);
    }
  }
}

// A year typed into the calendar's title, the field ended by Enter or by a click on the next
// month's arrow: the keys work the days of the year shown again, and Enter takes the day.
TEST(CellCalendarKeys, AfterTheYearIsTypedTheKeysWorkTheDaysAgain) {
  for (const bool byTheArrow : {false, true}) {
    SCOPED_TRACE(byTheArrow ? "ended by the arrow" : "ended by Enter");
    CalendarKeysBench b;
    TDBAxisGridInplaceEdit* editor = b.Edit(b.Column("Made"));
    ASSERT_TRUE(editor);
    b.Type(Qt::Key_Down, Qt::AltModifier);
    TPopupMonthCalendarX* calendar = editor->Calendar();
    ASSERT_TRUE(calendar && calendar->isVisible());
    auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* nextMonth = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    ASSERT_TRUE(yearButton && nextMonth && yearEdit);
    QTest::mouseClick(yearButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return yearEdit->isVisible(); }));
    b.Type(Qt::Key_A, Qt::ControlModifier);
    for (const char ch : {'2', '0', '3', '0'}) b.Type(ch);
    if (byTheArrow) QTest::mouseClick(nextMonth, Qt::LeftButton);
    else b.Type(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !yearEdit->isVisible(); }));
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), 2030);
    b.Type(Qt::Key_Right);
    const QDate moved = calendar->Date();
    EXPECT_EQ(moved.year(), 2030);
    b.Type(Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    b.grid.HideEditor();
    if (b.d.items.State() != dsBrowse) b.d.items.Post();
    const double made = b.d.items.FieldByName(QStringLiteral("Made"))->AsDateTime();
    EXPECT_NEAR(made, day_number::FromDateTime(QDateTime(moved, QTime(14, 30))), 1e-6);
  }
}

// Esc typed into the title's year field ends the choice; the next openings show the title as
// usual and the keys work the days: Right and Enter take the next day.
TEST(CellCalendarKeys, EscInTheYearFieldLeavesNoFieldOpenAtTheNextOpening) {
  CalendarKeysBench b;
  TDBAxisGridInplaceEdit* editor = b.Edit(b.Column("Made"));
  ASSERT_TRUE(editor);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    b.Type(Qt::Key_Down, Qt::AltModifier);
    TPopupMonthCalendarX* calendar = editor->Calendar();
    ASSERT_TRUE(calendar && calendar->isVisible());
    auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    ASSERT_TRUE(yearButton && yearEdit);
    EXPECT_FALSE(yearEdit->isVisible());
    EXPECT_EQ(calendar->yearShown(), 2024);
    QTest::mouseClick(yearButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return yearEdit->isVisible(); }));
    b.Type(Qt::Key_A, Qt::ControlModifier);
    for (const char ch : {'2', '0', '3', '0'}) b.Type(ch);
    b.Type(Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->Body()->hasFocus(); }));
  }
  b.Type(Qt::Key_Down, Qt::AltModifier);
  TPopupMonthCalendarX* calendar = editor->Calendar();
  ASSERT_TRUE(calendar->isVisible());
  EXPECT_FALSE(calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"))->isVisible());
  b.Type(Qt::Key_Right);
  b.Type(Qt::Key_Return);
  EXPECT_FALSE(calendar->isVisible());
  b.grid.HideEditor();
  if (b.d.items.State() != dsBrowse) b.d.items.Post();
  const double made = b.d.items.FieldByName(QStringLiteral("Made"))->AsDateTime();
  EXPECT_NEAR(made, day_number::FromDateTime(QDateTime(QDate(2024, 3, 6), QTime(14, 30))), 1e-6);
}

// A press outside the open calendar, with its year field open or not, ends the choice untaken:
// the calendar goes and the cell keeps its date.
TEST(CellCalendarKeys, APressOutsideEndsTheChoiceAlsoWithTheYearFieldOpen) {
  for (const bool yearFieldOpen : {false, true}) {
    SCOPED_TRACE(yearFieldOpen ? "year field open" : "year field closed");
    CalendarKeysBench b;
    TDBAxisGridInplaceEdit* editor = b.Edit(b.Column("Made"));
    ASSERT_TRUE(editor);
    b.Type(Qt::Key_Down, Qt::AltModifier);
    TPopupMonthCalendarX* calendar = editor->Calendar();
    ASSERT_TRUE(calendar && calendar->isVisible());
    b.Type(Qt::Key_Right);
    if (yearFieldOpen) {
      auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
      auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
      ASSERT_TRUE(yearButton && yearEdit);
      QTest::mouseClick(yearButton, Qt::LeftButton);
      ASSERT_TRUE(QTest::qWaitFor([&] { return yearEdit->isVisible(); }));
      b.Type(Qt::Key_A, Qt::ControlModifier);
      for (const char ch : {'2', '0', '3', '0'}) b.Type(ch);
    }
    // On the grid's window, beside the calendar.
    QWidget* window = b.grid.window();
    QPoint outside = window->rect().topRight() + QPoint(-4, 4);
    if (calendar->frameGeometry().contains(window->mapToGlobal(outside))) outside = window->rect().bottomLeft() + QPoint(4, -4);
    ASSERT_FALSE(calendar->frameGeometry().contains(window->mapToGlobal(outside)));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, outside);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    b.grid.HideEditor();
    if (b.d.items.State() != dsBrowse) b.d.items.Post();
    const double made = b.d.items.FieldByName(QStringLiteral("Made"))->AsDateTime();
    EXPECT_NEAR(made, day_number::FromDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30))), 1e-6);
  }
}

}  // namespace
}  // namespace velmora::grid
