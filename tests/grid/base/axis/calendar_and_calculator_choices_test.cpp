// What the cell's calendar and calculator write when closed: a day chosen in the calendar keeps
// the cell's time of day, and a calculator showing an error writes nothing.
#include "paint_fixture.h"

#include "grid/base/edits/calculator.h"
#include "grid/base/tools/popup_month_calendar.h"

#include "data/field.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// The bench adds a Made DATETIME column and gives only record 1 a date with a time of day, so the
// calendar test has a time to keep.
struct ChoiceBench : EditingAxisGrid {
  ChoiceBench()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, Made FROM items ORDER BY ID"), 700,
                        [](AxisDb& d) {
                          d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
                          d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
                        },
                        130) {
    // The grid must be the active window before the key presses below can reach its editor.
    EXPECT_TRUE(ShowActive(&grid));
  }
};

TEST(CalendarAndCalculatorChoices, ADayChosenInTheCalendarKeepsTheCellsTime) {
  ChoiceBench b;
  TAxisBarX* made = b.grid.GetFieldAxisBars(QStringLiteral("Made"));
  TDBAxisGridInplaceEdit* editor = b.Edit(made);
  ASSERT_TRUE(editor);
  // Alt+Down opens the cell's calendar, and Right then moves from 5 to 6 March.
  b.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->Calendar() && editor->Calendar()->isVisible());
  b.Key(Qt::Key_Right);
  EXPECT_EQ(editor->Calendar()->Date(), QDate(2024, 3, 6));
  b.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->Calendar()->isVisible());
  // The field holds a day number: 6 March with the record's 14:30 kept, compared within 1e-6 of a
  // day.
  const double written = b.d.items.FieldByName(QStringLiteral("Made"))->AsDateTime();
  EXPECT_NEAR(written, day_number::FromDateTime(QDateTime(QDate(2024, 3, 6), QTime(14, 30))), 1e-6);
}

TEST(CalendarAndCalculatorChoices, ACalculatorShowingAnErrorWritesNothing) {
  ChoiceBench b;
  TAxisBarX* price = b.grid.GetFieldAxisBars(QStringLiteral("Price"));
  // The drop-down style makes Alt+Down open a calculator on this numeric cell.
  price->SetButtonStyle(cbsDropDown);
  TDBAxisGridInplaceEdit* editor = b.Edit(price);
  ASSERT_TRUE(editor);
  b.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupCalculatorX* calc = editor->Calculator();
  ASSERT_TRUE(calc && calc->isVisible());
  // "/0=" divides the shown value by zero, which puts the calculator into its error state.
  QTest::keyClicks(editor->Body(), QStringLiteral("/0="));
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("Error"));
  b.Key(Qt::Key_Return);
  EXPECT_FALSE(calc->isVisible());
  // Price still holds record 1's 12.5, and the editor does not take the error text, so closing
  // with Return writes nothing.
  EXPECT_DOUBLE_EQ(b.d.items.FieldByName(QStringLiteral("Price"))->AsFloat(), 12.5);
  EXPECT_NE(editor->Text(), QStringLiteral("Error"));
}

}  // namespace
}  // namespace velmora::grid
