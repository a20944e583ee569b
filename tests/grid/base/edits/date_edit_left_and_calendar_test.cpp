// The date-time edit as a user leaves it and works its calendar: parts typed out of range fixed
// on leaving, the calendar opened by Alt+Down and by the button, and what becomes of an open
// calendar when its edit is disabled, freed, laid out right to left, or shows a date at the
// calendar's ends.
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_month_calendar.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/base/edits/edit_window.h"
#include "tests/grid/base/wheel_turn.h"

#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <string>

using namespace velmora;
using namespace velmora::grid;

namespace {

Variant DayAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s))));
}

QString Moment(const Variant& value) {
  return value.IsEmpty() ? QStringLiteral("<null>") : day_number::ToText(value.AsDateTime());
}

class DateLeftAndCalendar : public EditWindow<TDBDateTimeEditX> {
 protected:
  DateLeftAndCalendar() { edit_->Today = [] { return QDate(2026, 6, 15); }; }
  bool Open() const { return edit_->CalendarDropped() && edit_->Calendar()->isVisible(); }
};

// Typed digits that make no date are fixed when the edit is left: a month past 12, a day past
// the month's end, an hour past 23; a part typed as zero or left blank takes today's.
TEST_F(DateLeftAndCalendar, PartsTypedOutOfRangeAreFixedOnLeaving) {
  const struct {
    TDateTimeKindX kind;
    const char* typed;  // over the whole text
    const char* shown;  // after leaving
  } cases[] = {
      {dtkDateX, "20261305", "2026-12-05"}, {dtkDateX, "20260230", "2026-02-28"},
      {dtkDateX, "20240231", "2024-02-29"}, {dtkDateX, "20260005", "2026-06-05"},
      {dtkDateX, "20260400", "2026-04-15"}, {dtkDateX, "00000304", "2026-03-04"},
      {dtkDateX, "202604", "2026-04-15"},   {dtkTimeX, "256199", "23:59:59"},
      {dtkTimeX, "07", "07:00:00"},         {dtkDateTimeX, "2026093124", "2026-09-30 23:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    edit_->SetKind(c.kind);
    edit_->SetValue(Variant::Null());
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    edit_->SetCursorPosition(0);
    QTest::keyClicks(edit_->Body(), QString::fromUtf8(c.typed));
    other_->setFocus();
    EXPECT_EQ(edit_->Text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(Moment(edit_->DataLink().UnboundValue()).left(10),
              Moment(edit_->Value()).left(10));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Alt+Down opens the calendar on the edit's date; the keys move its day and Enter takes it; the
// button opens it again and Esc leaves the date alone.
TEST_F(DateLeftAndCalendar, KeysAndTheButtonOpenTheCalendarOnTheDate) {
  edit_->SetValue(DayAt(2026, 3, 4));
  edit_->Body()->setFocus();
  QTest::keyClick(edit_->Body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  EXPECT_EQ(edit_->Calendar()->Date(), QDate(2026, 3, 4));
  QWidget* keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit_->Body();
  QTest::keyClick(keys, Qt::Key_Down);
  QTest::keyClick(keys, Qt::Key_Right);
  EXPECT_EQ(edit_->Calendar()->Date(), QDate(2026, 3, 12));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  QTest::keyClick(keys, Qt::Key_Return);
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-12"));
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  EXPECT_EQ(edit_->Calendar()->Date(), QDate(2026, 3, 12));
  keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit_->Body();
  QTest::keyClick(keys, Qt::Key_PageDown);
  QTest::keyClick(keys, Qt::Key_Escape);
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-12"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The edit disabled while its calendar is open: the calendar goes, unaccepted, and the edit
// enabled again shows its own date with no calendar.
TEST_F(DateLeftAndCalendar, DisablingTheEditClosesItsCalendarUnaccepted) {
  edit_->SetValue(DayAt(2026, 3, 4));
  int closes = 0;
  bool accepted = true;
  edit_->OnCloseUp = [&](TCustomDBDateTimeEditX*, bool accept) {
    ++closes;
    accepted = accept;
  };
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  edit_->Calendar()->SetDate(QDate(2026, 3, 20));
  edit_->setEnabled(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !edit_->Calendar()->isVisible(); }));
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_FALSE(edit_->DroppedDown());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  edit_->setEnabled(true);
  QApplication::processEvents();
  EXPECT_FALSE(edit_->Calendar()->isVisible());
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The edit freed while its calendar is open takes the calendar with it; nothing is left on the
// screen nor posted to what is gone.
TEST_F(DateLeftAndCalendar, AnEditFreedWithItsCalendarOpenLeavesNothingBehind) {
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  QPointer<TPopupMonthCalendarX> calendar = edit_->Calendar();
  delete edit_;
  edit_ = nullptr;
  EXPECT_TRUE(calendar.isNull());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QApplication::processEvents();
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Laid out right to left, the calendar hangs under the edit with its right edge on the edit's.
TEST_F(DateLeftAndCalendar, RightToLeftTheCalendarAlignsToTheEditsRightEdge) {
  window_.setLayoutDirection(Qt::RightToLeft);
  edit_->setGeometry(120, 10, 180, 24);
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  const QRect edit(edit_->mapToGlobal(QPoint(0, 0)), edit_->size());
  const QRect calendar = edit_->Calendar()->frameGeometry();
  EXPECT_EQ(calendar.right(), edit.right());
  EXPECT_EQ(calendar.top(), edit.bottom() + 1);
  QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit_->Body(), Qt::Key_Escape);
  window_.setLayoutDirection(Qt::LeftToRight);
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  EXPECT_EQ(edit_->Calendar()->frameGeometry().left(), edit_->mapToGlobal(QPoint(0, 0)).x());
  QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit_->Body(), Qt::Key_Escape);
}

// Dates at the ends of the years the edit takes open the calendar on themselves, and Enter there
// keeps them; the wheel does not move past the last day.
TEST_F(DateLeftAndCalendar, TheCalendarOpensOnDatesAtTheEndsAndEnterKeepsThem) {
  const struct {
    Variant value;
    const char* text;
  } cases[] = {
      {DayAt(1, 1, 1), "0001-01-01"},
      {DayAt(50, 6, 15), "0050-06-15"},
      {DayAt(1752, 9, 2), "1752-09-02"},
      {DayAt(9999, 12, 31), "9999-12-31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    edit_->SetValue(c.value);
    ASSERT_EQ(edit_->Text(), QString::fromUtf8(c.text));
    PressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    EXPECT_EQ(edit_->Calendar()->Date().toString(Qt::ISODate), QString::fromUtf8(c.text));
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit_->Body(),
                    Qt::Key_Return);
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_EQ(edit_->Text(), QString::fromUtf8(c.text));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// While the calendar is open the edit keeps the focus: the calendar takes the arrows, Page Up and
// Page Down, Ctrl+Home and Ctrl+End, Enter and Esc; what else is typed goes into the edit's text,
// as the platform delivers it (to the open popup), and the calendar stays open.
TEST_F(DateLeftAndCalendar, KeysTheCalendarDoesNotTakeAreTypedIntoTheEdit) {
  edit_->SetValue(DayAt(2026, 3, 4));
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  edit_->SetCursorPosition(0);
  QTest::keyClick(edit_->Body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  QWindow* keys = window_.windowHandle();
  // Over the year at the start of the text.
  edit_->SetSelection(0, 4);
  for (const char ch : std::string("2027")) QTest::keyClick(keys, ch);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2027-03-04"));
  EXPECT_TRUE(Open());
  EXPECT_EQ(edit_->Calendar()->Date(), QDate(2026, 3, 4));
  // End without Ctrl is the edit's caret key; Backspace then takes the last digit.
  QTest::keyClick(keys, Qt::Key_End);
  QTest::keyClick(keys, Qt::Key_Backspace);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2027-03-0 "));
  EXPECT_EQ(edit_->Calendar()->Date(), QDate(2026, 3, 4));
  QTest::keyClick(keys, '9');
  EXPECT_EQ(edit_->Text(), QStringLiteral("2027-03-09"));
  EXPECT_EQ(Moment(edit_->Value()), QStringLiteral("2027-03-09"));
  // The calendar's own keys still move its day.
  QTest::keyClick(keys, Qt::Key_Right);
  EXPECT_EQ(edit_->Calendar()->Date(), QDate(2026, 3, 5));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2027-03-09"));
  // Esc ends the calendar and keeps what was typed.
  QTest::keyClick(keys, Qt::Key_Escape);
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(edit_->Text(), QStringLiteral("2027-03-09"));
  EXPECT_EQ(Moment(edit_->Value()), QStringLiteral("2027-03-09"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// Tab with the calendar open leaves the edit as it does with the calendar closed: the calendar
// goes unaccepted and the next control has the focus, also after a click put the focus in the
// calendar's days.
TEST_F(DateLeftAndCalendar, TabWithTheCalendarOpenMovesOnAndClosesItUnaccepted) {
  for (const bool focusInTheDays : {false, true}) {
    SCOPED_TRACE(focusInTheDays ? "focus in the days" : "focus in the edit");
    edit_->SetValue(DayAt(2026, 3, 4));
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    PressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    if (focusInTheDays) edit_->Calendar()->findChild<QTableView*>()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
    QTest::keyClick(window_.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edit_->Calendar()->isVisible(); }));
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// Another window taking the activation while the calendar is open ends it unaccepted, once, and
// the edit keeps its date.
TEST_F(DateLeftAndCalendar, AnotherWindowActivatedClosesTheCalendarUnaccepted) {
  edit_->SetValue(DayAt(2026, 3, 4));
  std::vector<bool> closes;
  edit_->OnCloseUp = [&](TCustomDBDateTimeEditX*, bool accept) { closes.push_back(accept); };
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
  QWidget another;
  another.setGeometry(400, 400, 120, 80);
  another.show();
  QApplication::setActiveWindow(&another);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&another));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !edit_->CalendarDropped(); }));
  EXPECT_FALSE(edit_->Calendar()->isVisible());
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A record that refuses its edit with an error: a day chosen in the calendar is told once, the
// calendar is closed and the edit and the record keep their date.
class DateCalendarOnARecord : public DateLeftAndCalendar {
 protected:
  DateCalendarOnARecord() : ds_(db_.Main()), source_(&ds_) {
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Added DATETIME)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Added) VALUES ('2026-03-04 13:05:09')"));
    ds_.SetSql(QStringLiteral("SELECT ID, Added FROM items"));
    ds_.Open();
    edit_->SetDataSource(&source_);
    edit_->SetDataField(QStringLiteral("Added"));
  }
  QString Stored() { return db_.Text(QStringLiteral("SELECT Added FROM items WHERE ID = 1")); }
  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
};

TEST_F(DateCalendarOnARecord, ADayChosenThatTheRecordRefusesIsToldOnceAndTakesNothing) {
  Subscription refuse = ds_.BeforeEdit.Subscribe([](DataSet&) -> void { throw std::runtime_error("locked"); });
  const struct {
    const char* way;
    bool byKeys;
  } ways[] = {{"Enter", true}, {"a click on a day", false}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    errors_.clear();
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    if (w.byKeys) {
      QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
      QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
    } else {
      auto* view = edit_->Calendar()->findChild<QTableView*>();
      QModelIndex day;
      for (int r = 1; r < view->model()->rowCount() && !day.isValid(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c)
          if (view->model()->index(r, c).data().toInt() == 20) day = view->model()->index(r, c);
      ASSERT_TRUE(day.isValid());
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(day).center());
    }
    QApplication::processEvents();
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_FALSE(edit_->Calendar()->isVisible());
    EXPECT_EQ(errors_, QStringList{QStringLiteral("locked")});
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
    EXPECT_EQ(ds_.State(), dsBrowse);
    EXPECT_EQ(Stored(), QStringLiteral("2026-03-04 13:05:09"));
    // The edit still works: the calendar opens again.
    PressButton();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    QTest::keyClick(window_.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(edit_->CalendarDropped());
  }
}

}  // namespace

#include <QMenu>
#include <QTimer>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The calendar's title moves the shown month without closing it: a month chosen from its menu and
// a year typed into its year field and confirmed with Enter; a day clicked then is the one taken.
TEST_F(DateLeftAndCalendar, TheMonthMenuAndTheYearFieldMoveThePageWithoutClosing) {
  edit_->SetValue(DayAt(2026, 3, 4));
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  int closes = 0;
  edit_->OnCloseUp = [&](TCustomDBDateTimeEditX*, bool) { ++closes; };
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  TPopupMonthCalendarX* calendar = edit_->Calendar();
  auto* monthButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
  auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
  auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
  ASSERT_TRUE(monthButton && monthButton->menu() && yearButton && yearEdit);
  // The menu runs its own loop: May is chosen once it is shown.
  bool chosen = false;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return monthButton->menu()->isVisible(); }));
    for (QAction* month : monthButton->menu()->actions())
      if (month->data().toInt() == 5) {
        monthButton->menu()->setActiveAction(month);
        QTest::keyClick(monthButton->menu(), Qt::Key_Return);
        chosen = true;
        break;
      }
  });
  QTest::mouseClick(monthButton, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chosen && !monthButton->menu()->isVisible(); }));
  EXPECT_TRUE(Open());
  EXPECT_EQ(calendar->monthShown(), 5);
  // The year field takes the typed year; its Enter ends the typing, not the choice.
  QTest::mouseClick(yearButton, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return yearEdit->isVisible(); }));
  // The wheel over the open field turns its year, not the day.
  // (Sent to the field itself: the platform's wheel reaches it from its inner line edit.)
  TurnWheel(yearEdit, 1);
  EXPECT_EQ(yearEdit->value(), 2027);
  EXPECT_EQ(calendar->Date(), QDate(2026, 3, 4));
  QTest::keyClick(window_.windowHandle(), Qt::Key_A, Qt::ControlModifier);
  for (const char ch : std::string("2030")) QTest::keyClick(window_.windowHandle(), ch);
  QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(Open());
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(calendar->yearShown(), 2030);
  EXPECT_EQ(calendar->monthShown(), 5);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  auto* view = calendar->findChild<QTableView*>();
  QModelIndex day;
  bool seenFirst = false;
  for (int r = 1; r < view->model()->rowCount() && !day.isValid(); ++r)
    for (int c = 0; c < view->model()->columnCount() && !day.isValid(); ++c) {
      const int shown = view->model()->index(r, c).data().toInt();
      seenFirst = seenFirst || shown == 1;
      if (seenFirst && shown == 20) day = view->model()->index(r, c);
    }
  ASSERT_TRUE(day.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(day).center());
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2030-05-20"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// A day chosen in the calendar is the record's once the edit is left, with the field's time of
// day; the edit has the focus back after the choice.
TEST_F(DateCalendarOnARecord, ADayChosenIsWrittenBackWithTheFieldsTime) {
  const struct {
    const char* way;
    bool byKeys;
    const char* stored;
  } ways[] = {{"Enter", true, "2026-03-05 13:05:09"}, {"a click on a day", false, "2026-03-20 13:05:09"}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    if (ds_.State() != dsBrowse) ds_.Cancel();
    ds_.Edit();
    ds_.FieldByName(QStringLiteral("Added"))->SetText(QStringLiteral("2026-03-04 13:05:09"));
    ds_.Post();
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    if (w.byKeys) {
      QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
      QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
      QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
    } else {
      PressButton();
      ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
      auto* view = edit_->Calendar()->findChild<QTableView*>();
      QModelIndex day;
      for (int r = 1; r < view->model()->rowCount() && !day.isValid(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c)
          if (view->model()->index(r, c).data().toInt() == 20) day = view->model()->index(r, c);
      ASSERT_TRUE(day.isValid());
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(day).center());
    }
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    EXPECT_EQ(edit_->Text(), QString::fromUtf8(w.stored).left(10));
    other_->setFocus();
    if (ds_.State() != dsBrowse) ds_.Post();
    EXPECT_EQ(Stored(), QString::fromUtf8(w.stored));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// Up at each caret place of a date and time: the element under the caret, or the one after a
// separator the caret stands before; with a modifier, Up and the wheel step nothing.
TEST_F(DateLeftAndCalendar, UpStepsTheElementAtEachCaretPlaceAndNothingWithAModifier) {
  edit_->SetKind(dtkDateTimeX);
  const struct {
    int caret;
    const char* text;
    int selStart;  // of the stepped element, selected
  } cases[] = {
      {0, "2027-03-04 13:05:09", 0},  {3, "2027-03-04 13:05:09", 0},  {4, "2026-04-04 13:05:09", 5},
      {6, "2026-04-04 13:05:09", 5},  {7, "2026-03-05 13:05:09", 8},  {9, "2026-03-05 13:05:09", 8},
      {11, "2026-03-04 14:05:09", 11}, {13, "2026-03-04 13:06:09", 14},
      {16, "2026-03-04 13:05:10", 17}, {19, "2026-03-04 13:05:10", 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caret);
    edit_->SetValue(DayAt(2026, 3, 4, 13, 5, 9));
    edit_->Body()->setFocus();
    edit_->SetCursorPosition(c.caret);
    QTest::keyClick(edit_->Body(), Qt::Key_Up);
    EXPECT_EQ(edit_->Text(), QString::fromUtf8(c.text));
    EXPECT_EQ(edit_->SelStart(), c.selStart);
    EXPECT_EQ(edit_->SelLength(), c.selStart == 0 ? 4 : 2);
  }
  edit_->SetValue(DayAt(2026, 3, 4, 13, 5, 9));
  for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
    edit_->SetCursorPosition(9);
    QTest::keyClick(edit_->Body(), Qt::Key_Up, modifier);
    edit_->SetCursorPosition(9);
    QWheelEvent wheel(QPointF(5, 5), edit_->Body()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, modifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit_->Body(), &wheel);
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04 13:05:09")) << modifier;
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// Without room under the edit the calendar opens above it, whole; back where there is room, it
// opens under the edit at the same size.
TEST_F(DateLeftAndCalendar, NearTheScreensFootTheCalendarOpensAboveWhole) {
  edit_->SetValue(DayAt(2026, 3, 4));
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  const QSize whole = edit_->Calendar()->size();
  QTest::keyClick(window_.windowHandle(), Qt::Key_Escape);
  const QRect work = edit_->screen()->availableGeometry();
  ASSERT_GT(work.height(), 2 * whole.height() + 80);
  for (const bool atTheFoot : {true, false}) {
    SCOPED_TRACE(atTheFoot ? "at the foot" : "at the top");
    window_.move(work.left() + 20, atTheFoot ? work.bottom() - 60 : work.top() + 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->mapToGlobal(QPoint(0, 0)).y() == window_.geometry().top() + 10; }));
    PressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    const QRect edit(edit_->mapToGlobal(QPoint(0, 0)), edit_->size());
    const QRect calendar = edit_->Calendar()->frameGeometry();
    EXPECT_EQ(calendar.size(), whole);
    if (atTheFoot) {
      EXPECT_EQ(calendar.bottom(), edit.top() - 1);
    } else {
      EXPECT_EQ(calendar.top(), edit.bottom() + 1);
    }
    QTest::keyClick(window_.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(edit_->CalendarDropped());
  }
}

}  // namespace

#include <QDialog>
#include <QPushButton>

namespace {

// In a dialog, Esc and Enter typed while the calendar is open are the calendar's: the dialog is
// neither cancelled nor accepted, and its default button is not pressed.
TEST(DateCalendarInADialog, EscAndEnterEndTheCalendarOnly) {
  QDialog dialog;
  auto* edit = new TDBDateTimeEditX(&dialog);
  edit->setGeometry(10, 10, 180, 24);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setGeometry(10, 50, 80, 24);
  ok->setDefault(true);
  int oks = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
  int rejects = 0;
  QObject::connect(&dialog, &QDialog::rejected, [&] { ++rejects; });
  edit->SetValue(DayAt(2026, 3, 4));
  dialog.resize(220, 90);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(key);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->CalendarDropped() && edit->Calendar()->isVisible(); }));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Right);
    QTest::keyClick(dialog.windowHandle(), key);
    QApplication::processEvents();
    EXPECT_FALSE(edit->CalendarDropped());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(rejects, 0);
  }
  EXPECT_EQ(edit->Text(), QStringLiteral("2026-03-05"));
}

}  // namespace

namespace {

// The selected day's place on the screen.
QPoint SelectedDayAt(TPopupMonthCalendarX* calendar) {
  auto* view = calendar->findChild<QTableView*>();
  const QModelIndexList selected = view->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? QPoint() : view->viewport()->mapToGlobal(view->visualRect(selected.first()).center());
}

// Laid out either way, with the focus nowhere in the calendar or in its days after a click on the
// weekdays' names: Right moves the selection one day to the right on the screen, once. Digits
// typed with the edit keeping the focus go into its text; whatever the edit shows when Esc closes
// the calendar is what it keeps. A focus a click left in the days at one opening is not there at
// the next (the cases run in this order).
TEST_F(DateLeftAndCalendar, EitherWayTheArrowMovesOneDayAndWhatTheEditShowsIsKept) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const bool focusInTheDays : {false, true}) {
      SCOPED_TRACE(testing::Message() << (direction == Qt::RightToLeft ? "right to left" : "left to right")
                                      << (focusInTheDays ? ", focus in the days" : ""));
      window_.setLayoutDirection(direction);
      // A Wednesday: its neighbours on either side are in its week's row.
      edit_->SetValue(DayAt(2026, 3, 4));
      edit_->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
      QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
      TPopupMonthCalendarX* calendar = edit_->Calendar();
      if (focusInTheDays) {
        auto* days = calendar->findChild<QTableView*>();
        QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                          days->visualRect(days->model()->index(0, 3)).center());
        ASSERT_TRUE(Open());
        ASSERT_TRUE(QTest::qWaitFor([&] { return days->hasFocus(); }));
      }
      const QPoint before = SelectedDayAt(calendar);
      QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
      const QPoint after = SelectedDayAt(calendar);
      EXPECT_EQ(std::abs(calendar->Date().daysTo(QDate(2026, 3, 4))), 1);
      EXPECT_GT(after.x(), before.x());
      EXPECT_EQ(after.y(), before.y());
      // Over the day at the text's end.
      edit_->SetSelection(8, 2);
      QTest::keyClick(window_.windowHandle(), '0');
      QTest::keyClick(window_.windowHandle(), '7');
      if (!focusInTheDays) {
        EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-07"));
      }
      EXPECT_TRUE(Open());
      const QString shown = edit_->Text();
      QTest::keyClick(window_.windowHandle(), Qt::Key_Escape);
      EXPECT_FALSE(edit_->CalendarDropped());
      EXPECT_EQ(edit_->Text(), shown);
      EXPECT_EQ(Moment(edit_->Value()), shown);
    }
  }
  window_.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// After a year typed into the title's field and ended with Enter, the calendar's keys work its
// days again: Right moves the day in the year shown, Enter takes it.
TEST_F(DateLeftAndCalendar, AfterTheYearIsTypedTheKeysWorkTheDaysAgain) {
  edit_->SetValue(DayAt(2026, 3, 4));
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  TPopupMonthCalendarX* calendar = edit_->Calendar();
  auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
  auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
  ASSERT_TRUE(yearButton && yearEdit);
  QTest::mouseClick(yearButton, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return yearEdit->isVisible(); }));
  QTest::keyClick(window_.windowHandle(), Qt::Key_A, Qt::ControlModifier);
  for (const char ch : std::string("2030")) QTest::keyClick(window_.windowHandle(), ch);
  QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !yearEdit->isVisible(); }));
  EXPECT_EQ(calendar->yearShown(), 2030);
  QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
  EXPECT_EQ(calendar->Date(), QDate(2030, 3, 5));
  QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(edit_->Text(), QStringLiteral("2030-03-05"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// The year field of the title left open when Esc ended the choice: each later opening shows the
// title as usual, its year the one of the date shown, and the keys work the days, opening after
// opening.
TEST_F(DateLeftAndCalendar, EscInTheYearFieldLeavesNoFieldOpenAtTheNextOpening) {
  edit_->SetValue(DayAt(2026, 3, 4));
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  TPopupMonthCalendarX* calendar = edit_->Calendar();
  auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
  auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
  ASSERT_TRUE(yearButton && yearEdit);
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE(opening);
    QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    EXPECT_FALSE(yearEdit->isVisible());
    EXPECT_TRUE(yearButton->isVisible());
    EXPECT_EQ(calendar->yearShown(), 2026);
    QTest::mouseClick(yearButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return yearEdit->isVisible(); }));
    QTest::keyClick(window_.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    for (const char ch : std::string("2031")) QTest::keyClick(window_.windowHandle(), ch);
    QTest::keyClick(window_.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  }
  QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  EXPECT_FALSE(yearEdit->isVisible());
  QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
  QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-05"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// What was typed into the edit while the calendar was open stays when a click then puts the focus
// in the days and Esc ends the choice; a day clicked after such typing is the one taken.
TEST_F(DateLeftAndCalendar, TextTypedBeforeAClickInTheCalendarIsKept) {
  for (const bool thenChooseADay : {false, true}) {
    SCOPED_TRACE(thenChooseADay ? "a day clicked" : "Esc");
    edit_->SetValue(DayAt(2026, 3, 4));
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    edit_->SetSelection(0, 4);
    for (const char ch : std::string("2027")) QTest::keyClick(window_.windowHandle(), ch);
    ASSERT_EQ(edit_->Text(), QStringLiteral("2027-03-04"));
    auto* days = edit_->Calendar()->findChild<QTableView*>();
    QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                      days->visualRect(days->model()->index(0, 3)).center());
    ASSERT_TRUE(Open());
    if (thenChooseADay) {
      QModelIndex day;
      for (int r = 1; r < days->model()->rowCount() && !day.isValid(); ++r)
        for (int c = 0; c < days->model()->columnCount(); ++c)
          if (days->model()->index(r, c).data().toInt() == 20) day = days->model()->index(r, c);
      ASSERT_TRUE(day.isValid());
      QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier, days->visualRect(day).center());
    } else {
      QTest::keyClick(window_.windowHandle(), Qt::Key_Escape);
    }
    EXPECT_FALSE(edit_->CalendarDropped());
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    const QString expected = thenChooseADay ? QStringLiteral("2026-03-20") : QStringLiteral("2027-03-04");
    EXPECT_EQ(edit_->Text(), expected);
    EXPECT_EQ(Moment(edit_->Value()), expected);
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A window's mnemonic typed with the focus in the calendar's days reaches the window as with the
// focus in the edit: a button's clicks it, a label's moves the focus to its field; the calendar
// closes without taking its day.
TEST_F(DateLeftAndCalendar, AWindowsMnemonicWithTheFocusInTheDaysReachesTheWindow) {
  AddOtherLabel(window_, other_);
  QPushButton* button = AddGoButton(window_);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  const struct {
    Qt::Key key;
    std::function<bool()> reached;
  } mnemonics[] = {{Qt::Key_G, [&clicks] { return clicks == 1; }}, {Qt::Key_O, [this] { return other_->hasFocus(); }}};
  for (const auto& m : mnemonics) {
    SCOPED_TRACE(QKeySequence(m.key).toString().toStdString());
    edit_->SetValue(DayAt(2026, 3, 4));
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    auto* days = edit_->Calendar()->findChild<QTableView*>();
    QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                      days->visualRect(days->model()->index(0, 3)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return days->hasFocus(); }));
    QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
    QTest::keyClick(window_.windowHandle(), m.key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(m.reached));
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_FALSE(edit_->Calendar()->isVisible());
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// A month chosen from the title's menu, with the focus nowhere in the calendar or in its days
// after a click on the weekdays' names: the calendar stays open, each Right then moves the day
// once, and Enter takes the day moved to.
TEST_F(DateLeftAndCalendar, AfterTheMonthMenuTheKeysWorkTheDaysOnce) {
  for (const bool focusInTheDays : {false, true}) {
    SCOPED_TRACE(focusInTheDays ? "focus in the days" : "focus in the edit");
    edit_->SetValue(DayAt(2026, 3, 4));
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    TPopupMonthCalendarX* calendar = edit_->Calendar();
    auto* days = calendar->findChild<QTableView*>();
    if (focusInTheDays) {
      QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                        days->visualRect(days->model()->index(0, 3)).center());
      ASSERT_TRUE(QTest::qWaitFor([&] { return days->hasFocus(); }));
    }
    auto* monthButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(monthButton && monthButton->menu());
    bool chosen = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([&] { return monthButton->menu()->isVisible(); }));
      for (QAction* month : monthButton->menu()->actions())
        if (month->data().toInt() == 6) {
          monthButton->menu()->setActiveAction(month);
          QTest::keyClick(monthButton->menu(), Qt::Key_Return);
          chosen = true;
          break;
        }
    });
    QTest::mouseClick(monthButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen && !monthButton->menu()->isVisible(); }));
    ASSERT_TRUE(Open());
    EXPECT_EQ(calendar->monthShown(), 6);
    QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
    const QDate first = calendar->Date();
    QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(calendar->Date(), first.addDays(1));
    EXPECT_TRUE(Open());
    QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_EQ(edit_->Text(), first.addDays(1).toString(Qt::ISODate));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// Shift+Tab with the focus in the calendar's days leaves the edit as Tab does: the calendar goes
// unaccepted and the other control has the focus (the only other one, before and after the edit).
TEST_F(DateLeftAndCalendar, ShiftTabWithTheFocusInTheDaysLeavesTheEdit) {
  edit_->SetValue(DayAt(2026, 3, 4));
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  auto* days = edit_->Calendar()->findChild<QTableView*>();
  QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                    days->visualRect(days->model()->index(0, 3)).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return days->hasFocus(); }));
  QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
  QTest::keyClick(window_.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !edit_->Calendar()->isVisible(); }));
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  QTest::keyClick(window_.windowHandle(), Qt::Key_Q);
  EXPECT_EQ(other_->text(), QStringLiteral("q"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// A press outside the calendar ends the choice unaccepted, also while the title's year field is
// open: the year typed is not taken and the edit keeps its date.
TEST_F(DateLeftAndCalendar, APressOutsideEndsTheChoiceAlsoWithTheYearFieldOpen) {
  for (const bool yearFieldOpen : {false, true}) {
    SCOPED_TRACE(yearFieldOpen ? "year field open" : "year field closed");
    edit_->SetValue(DayAt(2026, 3, 4));
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    int closes = 0;
    bool accepted = true;
    edit_->OnCloseUp = [&](TCustomDBDateTimeEditX*, bool accept) {
      ++closes;
      accepted = accept;
    };
    QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    TPopupMonthCalendarX* calendar = edit_->Calendar();
    QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
    if (yearFieldOpen) {
      auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
      auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
      ASSERT_TRUE(yearButton && yearEdit);
      QTest::mouseClick(yearButton, Qt::LeftButton);
      ASSERT_TRUE(QTest::qWaitFor([&] { return yearEdit->isVisible(); }));
      QTest::keyClick(window_.windowHandle(), Qt::Key_A, Qt::ControlModifier);
      for (const char ch : std::string("2030")) QTest::keyClick(window_.windowHandle(), ch);
    }
    // Below the calendar, on the window.
    const QPoint outside = window_.mapFromGlobal(calendar->frameGeometry().bottomLeft() + QPoint(4, 12));
    ASSERT_FALSE(calendar->frameGeometry().contains(window_.mapToGlobal(outside)));
    QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier, outside);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }));
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
    edit_->OnCloseUp = nullptr;
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// A press outside that ends the choice with the year field open leaves the calendar as one with the
// field closed: on the edit's own button it does not open it again, on the text or the window it
// closes it alone; the next opening shows the title's year button on the edit's year, not the
// field or the year typed into it, and its keys work the days.
TEST_F(DateLeftAndCalendar, APressOutsideWithTheYearFieldOpenLeavesTheNextOpeningAsUsual) {
  enum class Where { Button, Text, Window };
  const struct {
    Where where;
    const char* name;
  } presses[] = {{Where::Button, "the edit's button"}, {Where::Text, "the edit's text"}, {Where::Window, "the window"}};
  for (const auto& press : presses) {
    for (const bool yearFieldOpen : {false, true}) {
      SCOPED_TRACE(std::string(press.name) + (yearFieldOpen ? ", year field open" : ", year field closed"));
      edit_->SetValue(DayAt(2026, 3, 4));
      edit_->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
      int closes = 0;
      edit_->OnCloseUp = [&](TCustomDBDateTimeEditX*, bool accept) {
        ++closes;
        EXPECT_FALSE(accept);
      };
      QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
      TPopupMonthCalendarX* calendar = edit_->Calendar();
      auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
      auto* yearEdit = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
      ASSERT_TRUE(yearButton && yearEdit);
      if (yearFieldOpen) {
        QTest::mouseClick(yearButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return yearEdit->isVisible(); }));
        QTest::keyClick(window_.windowHandle(), Qt::Key_A, Qt::ControlModifier);
        for (const char ch : std::string("2030")) QTest::keyClick(window_.windowHandle(), ch);
      }
      // Through the window, as the pointer reaches what lies under the open calendar.
      QPoint at;
      switch (press.where) {
        case Where::Button: {
          TEditButtonControlX* button = edit_->ButtonControl(0);
          at = button->mapTo(&window_, button->rect().center());
          break;
        }
        case Where::Text: at = edit_->Body()->mapTo(&window_, QPoint(4, edit_->Body()->height() / 2)); break;
        case Where::Window: at = window_.mapFromGlobal(calendar->frameGeometry().bottomLeft() + QPoint(4, 12)); break;
      }
      ASSERT_FALSE(calendar->frameGeometry().contains(window_.mapToGlobal(at)));
      QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }));
      QApplication::processEvents();
      EXPECT_FALSE(edit_->CalendarDropped());
      EXPECT_FALSE(calendar->isVisible());
      EXPECT_EQ(closes, 1);
      EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      edit_->OnCloseUp = nullptr;

      edit_->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
      QTest::keyClick(window_.windowHandle(), Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
      EXPECT_FALSE(yearEdit->isVisible());
      EXPECT_TRUE(yearButton->isVisible());
      EXPECT_EQ(calendar->yearShown(), 2026);
      EXPECT_EQ(calendar->Date(), QDate(2026, 3, 4));
      QTest::keyClick(window_.windowHandle(), Qt::Key_Right);
      QTest::keyClick(window_.windowHandle(), Qt::Key_Return);
      EXPECT_FALSE(edit_->CalendarDropped());
      EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-05"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    }
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
