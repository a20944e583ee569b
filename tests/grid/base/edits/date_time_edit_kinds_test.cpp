// The date-time edit in its other kinds as a user works it: a custom format with Chinese
// literals, the time kind's separator jump and fix on leaving, the date-and-time kind stepping
// its time parts with wrap, a read-only edit that steps and takes nothing, and the calendar on an empty
// edit.
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/popup_month_calendar.h"

#include "tests/grid/base/edits/date_edit_ways.h"
#include "tests/grid/base/edits/edit_window.h"
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/base/desktop_editing_ways.h"

#include <QClipboard>
#include <QInputMethodEvent>

#include <functional>
#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::grid;

namespace {

Variant MomentAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s))));
}

QString ValueText(const Variant& value) {
  return value.IsEmpty() ? QStringLiteral("<null>") : day_number::ToText(value.AsDateTime());
}

class DateKinds : public EditWindow<TDBDateTimeEditX> {
 protected:
  DateKinds() { edit_->Today = [] { return QDate(2026, 6, 15); }; }
};

// Literals of any script stand in the mask and the shown text; the digits typed between them
// make the value, and leaving fixes a day the month lacks.
TEST_F(DateKinds, ChineseLiteralsInACustomFormat) {
  edit_->SetEditFormat(QString::fromUtf8("YYYY年MM月DD日"));
  edit_->SetValue(MomentAt(2026, 3, 4));
  EXPECT_EQ(edit_->Text(), QString::fromUtf8("2026年03月04日"));
  edit_->Body()->setFocus();
  edit_->SetSelection(5, 2);
  QTest::keyClicks(edit_->Body(), QStringLiteral("02"));
  edit_->SetSelection(8, 2);
  QTest::keyClicks(edit_->Body(), QStringLiteral("30"));
  EXPECT_EQ(edit_->Text(), QString::fromUtf8("2026年02月30日"));
  EXPECT_TRUE(edit_->Value().IsNull());
  other_->setFocus();
  EXPECT_EQ(edit_->Text(), QString::fromUtf8("2026年02月28日"));
  EXPECT_EQ(ValueText(edit_->Value()), QStringLiteral("2026-02-28"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// In the time kind the time separator jumps to the next element, and parts left blank become 0
// when the edit is left.
TEST_F(DateKinds, TimeKindJumpsAndFillsBlankPartsWithZero) {
  edit_->SetKind(dtkTimeX);
  edit_->SetValue(Variant::Null());
  edit_->Body()->setFocus();
  edit_->SetCursorPosition(0);
  QTest::keyClicks(edit_->Body(), QStringLiteral("9:"));
  EXPECT_EQ(edit_->SelStart(), 3);
  EXPECT_EQ(edit_->SelLength(), 2);
  QTest::keyClicks(edit_->Body(), QStringLiteral("5"));
  other_->setFocus();
  EXPECT_EQ(edit_->Text(), QStringLiteral("09:05:00"));
  EXPECT_EQ(day_number::ToDateTime(edit_->Value().AsDateTime()).time(), QTime(9, 5, 0));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Hours, minutes and seconds step with wrap-around and carry nothing into the other parts.
TEST_F(DateKinds, TimePartsStepWithWrapAndNoCarry) {
  edit_->SetKind(dtkDateTimeX);
  edit_->SetValue(MomentAt(2026, 12, 31, 23, 59, 59));
  ASSERT_EQ(edit_->Text(), QStringLiteral("2026-12-31 23:59:59"));
  edit_->Body()->setFocus();
  const struct {
    int caret;
    Qt::Key key;
    const char* text;
  } steps[] = {
      {12, Qt::Key_Up, "2026-12-31 00:59:59"},
      {15, Qt::Key_Up, "2026-12-31 00:00:59"},
      {18, Qt::Key_Up, "2026-12-31 00:00:00"},
      {18, Qt::Key_Down, "2026-12-31 00:00:59"},
      {12, Qt::Key_Down, "2026-12-31 23:00:59"},
  };
  for (const auto& s : steps) {
    edit_->SetCursorPosition(s.caret);
    QTest::keyClick(edit_->Body(), s.key);
    EXPECT_EQ(edit_->Text(), QString::fromUtf8(s.text)) << s.caret;
  }
  EXPECT_EQ(ValueText(edit_->Value()), QStringLiteral("2026-12-31 23:00:59"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A read-only edit steps nothing (arrow, wheel, up-down button) and takes no text by any way in:
// typing, Delete, Backspace, a paste, an input method's text and, on X11, Ctrl+K, Ctrl+U and the
// middle button.
TEST_F(DateKinds, AReadOnlyEditStepsAndTakesNothing) {
  edit_->SetValue(MomentAt(2026, 4, 10));
  edit_->SetReadOnly(true);
  edit_->EditButton().SetStyle(ebsUpDownX);
  edit_->EditButton().SetVisible(true);
  edit_->Body()->setFocus();
  TEditButtonControlX* button = edit_->ButtonControl(0);
  std::vector<DateEditWay> ways = DateEditWays(edit_, QStringLiteral("2027-01-02"));
  ways.push_back({"up-down button", [&] {
                    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, 2));
                  }});
  for (const DateEditWay& way : ways) {
    SCOPED_TRACE(way.what);
    edit_->SetCursorPosition(9);
    way.use();
    QApplication::processEvents();
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-10"));
    EXPECT_EQ(ValueText(edit_->Value()), QStringLiteral("2026-04-10"));
  }
}

// An empty edit opens its calendar on today; a day chosen there becomes the value at midnight.
// A read-only edit's calendar takes nothing.
TEST_F(DateKinds, CalendarOnAnEmptyEditStartsToday) {
  edit_->SetKind(dtkDateTimeX);
  edit_->SetValue(Variant::Null());
  edit_->Body()->setFocus();
  PressButton();
  ASSERT_TRUE(edit_->CalendarDropped());
  EXPECT_EQ(edit_->Calendar()->Date(), QDate(2026, 6, 15));
  edit_->Calendar()->SetDate(QDate(2026, 6, 20));
  edit_->CloseUp(true);
  EXPECT_EQ(ValueText(edit_->Value()), QStringLiteral("2026-06-20"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-06-20 00:00:00"));
  edit_->SetReadOnly(true);
  PressButton();
  if (edit_->CalendarDropped()) {
    edit_->Calendar()->SetDate(QDate(2026, 6, 21));
    edit_->CloseUp(true);
  }
  EXPECT_EQ(ValueText(edit_->Value()), QStringLiteral("2026-06-20"));
}

// Text an input method commits goes the way of typed keys: digits (full-width ones too) fill the
// mask, a separator jumps, and a read-only edit takes nothing.
TEST_F(DateKinds, CommittedTextFillsTheDateAsTypedKeysDo) {
  const struct {
    const char* commit;
    bool readOnly;
    const char* text;
    const char* value;
  } cases[] = {
      {"20250307", false, "2025-03-07", "2025-03-07"},
      {"２０２５０３０７", false, "2025-03-07", "2025-03-07"},
      {"2025-3-7", false, "2025-3 -7 ", "2025-03-07"},
      {"20250307", true, "    -  -  ", "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commit);
    edit_->SetReadOnly(false);
    edit_->SetValue(Variant::Null());
    edit_->SetReadOnly(c.readOnly);
    edit_->Body()->setFocus();
    edit_->SetCursorPosition(0);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(c.commit));
    QApplication::sendEvent(edit_->Body(), &commit);
    EXPECT_EQ(edit_->Text(), QString::fromUtf8(c.text));
    EXPECT_EQ(ValueText(edit_->Value()), QString::fromUtf8(c.value));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
