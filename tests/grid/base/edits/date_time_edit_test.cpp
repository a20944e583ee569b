// The date-time edit and its popup month calendar: formats, masks and their errors, texts
// read and shown in the format profile, stepping and the separator jump with real keys, the
// fix on leaving, the write-back into a real SQLite dataset that keeps the field's time, and
// the calendar worked with mouse clicks, keys and the wheel.
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_month_calendar.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/text/format.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/base/edits/date_edit_ways.h"
#include "tests/grid/base/edits/edit_window.h"
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/base/desktop_editing_ways.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;

using namespace velmora::grid;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

Variant At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s))));
}

QString Shown(const Variant& value) { return value.IsEmpty() ? QStringLiteral("<null>") : day_number::ToText(value.AsDateTime()); }

TEST(DateTimeFormat, MasksAndMalformedFormats) {
  const struct {
    const char* format;
    const char* mask;   // expected mask, or empty when it throws
    const char* error;  // expected message
  } cases[] = {
      {"YYYY/MM/DD", "!9999/99/99;1; ", ""},
      {"HH:NN:SS", "!99:99:99;1; ", ""},
      {"YYYY/MM/DD HH:NN:SS", "!9999/99/99 99:99:99;1; ", ""},
      {"DD/MM/YYYY", "!99/99/9999;1; ", ""},
      {"DD.MM.YY", "!99.99.99;1; ", ""},
      // Mask characters are escaped; an escaped letter is a literal and takes no element.
      {"HH#NN", "!99\\#99;1; ", ""},
      {"\\DDD", "!D99;1; ", ""},
      {"YYY/MM/DD", "", "Invalid datetime format element length: \"Y\""},
      {"DD/M", "", "Invalid datetime format element length: \"M\""},
      {"DD/MM/DD", "", "Duplicating datetime format element: \"D\""},
      {"DDD", "", "Element in EditFormat: \"DDD\" is too long. Pos: 3"},
      {"MM/YYYYY", "", "Element in EditFormat: \"MM/YYYYY\" is too long. Pos: 8"},
  };
  for (const auto& c : cases) {
    date_time_text::ElementPlaces places;
    QString error;
    QString mask;
    try {
      mask = date_time_text::ParseEditFormat(QString::fromUtf8(c.format), places);
    } catch (const GridLibraryError& e) {
      error = e.Message();
    }
    EXPECT_EQ(mask, QString::fromUtf8(c.mask)) << c.format;
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.format;
  }

  // A malformed format set on the edit throws and leaves the edit as it was.
  TDBDateTimeEditX edit;
  EXPECT_EQ(edit.EditMask(), QStringLiteral("!9999/99/99;1; "));
  EXPECT_THROW(edit.SetEditFormat(QStringLiteral("DDD")), GridLibraryError);
  EXPECT_EQ(edit.EditFormat(), QStringLiteral("YYYY/MM/DD"));
  EXPECT_EQ(edit.EditMask(), QStringLiteral("!9999/99/99;1; "));
}

TEST(DateTimeFormat, FormDataKeepsTheKindOrTheCustomFormat) {
  const struct {
    TDateTimeKindX kind;
    const char* format;
    const char* stored;
  } cases[] = {
      {dtkDateX, "", "{}"},
      {dtkTimeX, "", "{\"Kind\":1}"},
      {dtkCustomX, "DD.MM.YY HH:NN", "{\"EditFormat\":\"DD.MM.YY HH:NN\"}"},
  };
  for (const auto& c : cases) {
    TDBDateTimeEditX edit;
    if (c.kind == dtkCustomX) edit.SetEditFormat(QString::fromUtf8(c.format));
    else edit.SetKind(c.kind);
    FormData data;
    edit.WriteFormData(data);
    EXPECT_EQ(QJsonDocument(data.ToJson()).toJson(QJsonDocument::Compact), QByteArray(c.stored));
    TDBDateTimeEditX copy;
    copy.ReadFormData(data);
    EXPECT_EQ(copy.Kind(), c.kind);
    EXPECT_EQ(copy.EditFormat(), edit.EditFormat());
    EXPECT_EQ(copy.EditMask(), edit.EditMask());
  }
}

TEST(DateTimeFormat, TwoDigitYearsFallInTheHundredYearsFromFiftyBefore) {
  const struct { int yy, current, expected; } cases[] = {
      {75, 2026, 2075}, {76, 2026, 1976}, {0, 2026, 2000}, {99, 2026, 1999}, {49, 2000, 2049}, {50, 2000, 1950},
  };
  for (const auto& c : cases) EXPECT_EQ(date_time_text::ExpandTwoDigitYear(c.yy, c.current), c.expected) << c.yy;
}

TEST(DateTimeEdit, ShowsAndReadsEveryKindInTheProfile) {
  TDBDateTimeEditX edit;
  edit.Today = [] { return QDate(2026, 6, 15); };
  const Variant value = At(2026, 3, 4, 13, 5, 9);
  const struct {
    TDateTimeKindX kind;
    const char* format;
    const char* text;
  } cases[] = {
      {dtkDateX, "", "2026-03-04"},
      {dtkTimeX, "", "13:05:09"},
      {dtkDateTimeX, "", "2026-03-04 13:05:09"},
      {dtkCustomX, "DD.MM.YY", "04.03.26"},
      {dtkCustomX, "HH:NN at DD/MM", "13:05 at 04-03"},
  };
  for (const auto& c : cases) {
    if (c.kind == dtkCustomX) edit.SetEditFormat(QString::fromUtf8(c.format));
    else edit.SetKind(c.kind);
    edit.SetValue(value);
    EXPECT_EQ(edit.Text(), QString::fromUtf8(c.text)) << c.text;
    // The shown text reads back; an unbound edit's time of day lives only as far as its
    // format shows it.
    edit.SetText(edit.Text());
    EXPECT_EQ(edit.Text(), QString::fromUtf8(c.text));
    if (c.kind == dtkDateTimeX) {
      EXPECT_EQ(Shown(edit.Value()), Shown(value));
    }
  }
  // Custom two-digit years read through the window of the current year.
  edit.SetEditFormat(QStringLiteral("DD.MM.YY"));
  edit.SetText(QStringLiteral("01.02.80"));
  EXPECT_EQ(Shown(edit.Value()).left(10), QStringLiteral("1980-02-01"));
  edit.SetText(QString());
  EXPECT_TRUE(edit.Value().IsNull());
  EXPECT_EQ(edit.Text(), QStringLiteral("  .  .  "));

  edit.SetKind(dtkDateX);
  edit.SetValue(value);
  for (const char* bad : {"2026-02-30", "2026-13-01", "2026-03-", "31.02.2026", "2026-03-044"}) {
    try {
      edit.SetText(QString::fromUtf8(bad));
      ADD_FAILURE() << bad;
    } catch (const GridLibraryError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid datetime: \"") + QString::fromUtf8(bad) + u'"');
    }
    EXPECT_EQ(Shown(edit.Value()), QStringLiteral("2026-03-04")) << bad;
  }
}

class DateEditWindow : public EditWindow<TDBDateTimeEditX> {
 protected:
  DateEditWindow() { edit_->Today = [] { return QDate(2026, 6, 15); }; }

  // The day's cell in the calendar's month view.
  QPoint DayCell(int day) {
    auto* view = edit_->Calendar()->findChild<QTableView*>();
    for (int r = 1; r < view->model()->rowCount(); ++r)
      for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->model()->index(r, c).data().toInt() == day) return view->visualRect(view->model()->index(r, c)).center();
    return {};
  }
  QWidget* DayView() { return edit_->Calendar()->findChild<QTableView*>()->viewport(); }
};

TEST_F(DateEditWindow, ArrowsStepTheElementUnderTheCaretWithWrapAndLeavingFixesTheDay) {
  edit_->SetValue(At(2026, 4, 30));
  edit_->Body()->setFocus();
  edit_->SetCursorPosition(9);
  ASSERT_EQ(edit_->SelStart(), 9);
  QTest::keyClick(edit_->Body(), Qt::Key_Up);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-31"));
  EXPECT_EQ(edit_->SelStart(), 8);
  EXPECT_EQ(edit_->SelLength(), 2);
  QTest::keyClick(edit_->Body(), Qt::Key_Up);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-01"));
  QTest::keyClick(edit_->Body(), Qt::Key_Down);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-31"));
  // The month wraps 12 -> 1 too.
  edit_->SetCursorPosition(6);
  for (int i = 0; i < 9; ++i) QTest::keyClick(edit_->Body(), Qt::Key_Up);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-01-31"));
  QTest::keyClick(edit_->Body(), Qt::Key_Down);
  QTest::keyClick(edit_->Body(), Qt::Key_Down);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-11-31"));
  // The wheel steps too.
  QWheelEvent wheel(QPointF(20, 10), edit_->Body()->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(edit_->Body(), &wheel);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-12-31"));
  QTest::keyClick(edit_->Body(), Qt::Key_Up);
  // Leaving clamps the impossible day to the month.
  other_->setFocus();
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-01-31"));
  edit_->Body()->setFocus();
  edit_->SetSelection(5, 2);
  QTest::keyClicks(edit_->Body(), QStringLiteral("02"));
  other_->setFocus();
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-02-28"));
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2026-02-28"));
  EXPECT_EQ(Shown(edit_->DataLink().UnboundValue()), QStringLiteral("2026-02-28"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A format whose literals are syntax to Qt's input mask (";", a letter that is a mask character)
// shows, reads back and takes a typed year in its places.
TEST_F(DateEditWindow, AFormatWithASemicolonShowsReadsAndTakesTypedParts) {
  edit_->SetEditFormat(QStringLiteral("DD a MM; YYYY"));
  edit_->SetValue(At(2026, 3, 4));
  EXPECT_EQ(edit_->Text(), QStringLiteral("04 a 03; 2026"));
  edit_->SetText(edit_->Text());
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2026-03-04"));
  edit_->SetSelection(9, 4);
  QTest::keyClicks(edit_->Body(), QStringLiteral("1980"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("04 a 03; 1980"));
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("1980-03-04"));
  other_->setFocus();
  EXPECT_EQ(edit_->Text(), QStringLiteral("04 a 03; 1980"));
  EXPECT_EQ(Shown(edit_->DataLink().UnboundValue()), QStringLiteral("1980-03-04"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

TEST_F(DateEditWindow, AWheelNotchStepsOneDayHoweverItIsSentAndGoesToTheOpenCalendarFirst) {
  edit_->SetValue(At(2026, 4, 10));
  edit_->Body()->setFocus();
  edit_->SetCursorPosition(9);
  // One notch as eight events of 15 steps the day once.
  TurnWheel(edit_->Body(), 1, 8);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-11"));
  PressButton();
  ASSERT_TRUE(edit_->CalendarDropped());
  TPopupMonthCalendarX* calendar = edit_->Calendar();
  const QDate shown = calendar->Date();
  // Over the edit while the calendar is open, the wheel moves the calendar's day.
  TurnWheelOver(edit_->Body(), -1, 8);
  EXPECT_EQ(calendar->Date(), shown.addDays(1));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-11"));
  TurnWheel(DayView(), 2, 4);
  EXPECT_EQ(calendar->Date(), shown.addDays(-1));
  QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Escape);
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-11"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

TEST_F(DateEditWindow, TypedSeparatorsJumpAndMissingPartsTakeTodayOnLeaving) {
  edit_->SetValue(Variant::Null());
  edit_->SetCursorPosition(0);
  QTest::keyClicks(edit_->Body(), QStringLiteral("2025-"));
  EXPECT_EQ(edit_->SelStart(), 5);
  EXPECT_EQ(edit_->SelLength(), 2);
  QTest::keyClicks(edit_->Body(), QStringLiteral("3-"));
  EXPECT_EQ(edit_->SelStart(), 8);
  EXPECT_EQ(edit_->SelLength(), 2);
  EXPECT_TRUE(edit_->Value().IsNull());
  QTest::keyClicks(edit_->Body(), QStringLiteral("7"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2025-3 -7 "));
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2025-03-07"));
  // A blank day is today's day when the edit is left.
  edit_->SetSelection(8, 2);
  QTest::keyClick(edit_->Body(), Qt::Key_Delete);
  EXPECT_TRUE(edit_->Value().IsNull());
  other_->setFocus();
  EXPECT_EQ(edit_->Text(), QStringLiteral("2025-03-15"));
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2025-03-15"));
}

// A Chinese input method often gives full-width digits: they are the digits they show, so
// leaving the edit keeps the typed date and stepping counts on from it.
TEST_F(DateEditWindow, FullWidthDigitsReadAsDigits) {
  edit_->SetValue(Variant::Null());
  edit_->SetCursorPosition(0);
  for (const QChar ch : QStringLiteral("２０２５０３０７")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit_->Body(), &press);
  }
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2025-03-07"));
  edit_->SetCursorPosition(9);
  QTest::keyClick(edit_->Body(), Qt::Key_Up);
  EXPECT_EQ(edit_->Text(), QStringLiteral("2025-03-08"));
  other_->setFocus();
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2025-03-08"));
}

TEST_F(DateEditWindow, CalendarClickOnADayAcceptsKeepingTheTime) {
  edit_->SetKind(dtkDateTimeX);
  edit_->SetValue(At(2026, 3, 4, 13, 5, 9));
  int closes = 0;
  bool accepted = false;
  edit_->OnCloseUp = [&](TCustomDBDateTimeEditX*, bool accept) {
    ++closes;
    accepted = accept;
  };
  PressButton();
  ASSERT_TRUE(edit_->CalendarDropped());
  TPopupMonthCalendarX* calendar = edit_->Calendar();
  EXPECT_TRUE(calendar->isVisible());
  EXPECT_EQ(calendar->Date(), QDate(2026, 3, 4));
  EXPECT_EQ(calendar->y(), edit_->mapToGlobal(QPoint(0, edit_->height())).y());
  // The navigation bar never closes it.
  auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
  ASSERT_NE(next, nullptr);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_TRUE(edit_->CalendarDropped());
  EXPECT_EQ(calendar->monthShown(), 4);
  QTest::mouseClick(DayView(), Qt::LeftButton, Qt::NoModifier, DayCell(15));
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_FALSE(calendar->isVisible());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2026-04-15 13:05:09"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-15 13:05:09"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The weekdays' names are no day and leave the calendar open; a greyed day of the month before,
// shown in the first week, is a day like any other and is taken.
TEST_F(DateEditWindow, CalendarWeekdayNamesKeepItOpenAndADayOfTheMonthBeforeIsTaken) {
  edit_->SetValue(At(2026, 4, 4));
  int closes = 0;
  bool accepted = false;
  edit_->OnCloseUp = [&](TCustomDBDateTimeEditX*, bool accept) {
    ++closes;
    accepted = accept;
  };
  PressButton();
  ASSERT_TRUE(edit_->CalendarDropped());
  auto* days = edit_->Calendar()->findChild<QTableView*>();
  // April 2026 starts on a Wednesday: its first week begins in March whichever day starts a week.
  const QDate first(2026, 4, 1);
  const QDate firstShown = first.addDays(-((first.dayOfWeek() - int(edit_->Calendar()->firstDayOfWeek()) + 7) % 7));
  ASSERT_EQ(firstShown.month(), 3);
  QTest::mouseClick(DayView(), Qt::LeftButton, Qt::NoModifier, days->visualRect(days->model()->index(0, 2)).center());
  EXPECT_TRUE(edit_->CalendarDropped());
  EXPECT_EQ(closes, 0);
  QTest::mouseClick(DayView(), Qt::LeftButton, Qt::NoModifier, days->visualRect(days->model()->index(1, 0)).center());
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Shown(edit_->Value()), firstShown.toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

TEST_F(DateEditWindow, CalendarClosesWithoutAcceptingOnEscAnOutsidePressOrAFocusChange) {
  edit_->SetValue(At(2026, 3, 4));
  int closes = 0;
  edit_->OnCloseUp = [&](TCustomDBDateTimeEditX*, bool accept) {
    EXPECT_FALSE(accept);
    ++closes;
  };
  PressButton();
  TPopupMonthCalendarX* calendar = edit_->Calendar();
  // The wheel moves the date a day; Esc leaves the value alone.
  QWheelEvent wheel(QPointF(20, 20), DayView()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(DayView(), &wheel);
  EXPECT_EQ(calendar->Date(), QDate(2026, 3, 5));
  QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Escape);
  EXPECT_FALSE(edit_->CalendarDropped());
  PressButton();
  ASSERT_TRUE(edit_->CalendarDropped());
  QTest::mousePress(calendar, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
  EXPECT_FALSE(edit_->CalendarDropped());
  QTest::mouseRelease(calendar, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
  // Hidden from outside: the edit closes once the focus change is over.
  PressButton();
  ASSERT_TRUE(edit_->CalendarDropped());
  calendar->hide();
  EXPECT_TRUE(edit_->CalendarDropped());
  QApplication::processEvents();
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(closes, 3);
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2026-03-04"));
}

TEST_F(DateEditWindow, ADragFromTheButtonIntoTheCalendarChoosesTheDay) {
  edit_->SetValue(At(2026, 3, 4));
  TEditButtonControlX* button = edit_->ButtonControl(0);
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  ASSERT_TRUE(edit_->CalendarDropped());
  const QPoint day = DayCell(20);
  QMouseEvent move(QEvent::MouseMove, day, DayView()->mapToGlobal(day), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(DayView(), &move);
  QTest::mouseRelease(DayView(), Qt::LeftButton, Qt::NoModifier, day);
  EXPECT_FALSE(edit_->CalendarDropped());
  EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2026-03-20"));
}

TEST_F(DateEditWindow, UpDownButtonStepsTheElementUnderTheCaret) {
  edit_->EditButton().SetStyle(ebsUpDownX);
  edit_->SetValue(At(2026, 3, 4));
  edit_->SetCursorPosition(6);
  TEditButtonControlX* button = edit_->ButtonControl(0);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, 2));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-04-04"));
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, button->height() - 3));
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, button->height() - 3));
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-02-04"));
  EXPECT_FALSE(edit_->CalendarDropped());
}

TEST(PopupMonthCalendar, AnOwnerWithoutTheComboRoleIsNeverClosed) {
  QWidget owner;
  owner.show();
  TPopupMonthCalendarX calendar(&owner);
  calendar.SetDate(QDate(2026, 3, 4));
  calendar.show();
  auto* view = calendar.findChild<QTableView*>();
  QTest::keyClick(view, Qt::Key_Return);
  QTest::mousePress(&calendar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(calendar.isVisible());
  calendar.hide();
  QApplication::processEvents();
  EXPECT_TRUE(owner.isVisible());
}

// A dialog whose default button stores the date edit's value, as a dialog reads its edits when
// Enter reaches that button while the edit still has the focus.
class DateDialog : public ::testing::Test {
 protected:
  DateDialog() {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    edit_ = new TDBDateTimeEditX(&dialog_);
    edit_->Today = [] { return QDate(2026, 6, 15); };
    edit_->setGeometry(10, 10, 180, 24);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog_);
    ok->setGeometry(10, 50, 80, 24);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, [this] { stored_ << Shown(edit_->Value()); });
    dialog_.resize(220, 90);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  }
  ~DateDialog() override { SetErrorReporter(previous_); }

  QDialog dialog_;
  TDBDateTimeEditX* edit_;
  QStringList stored_;
  QStringList errors_;
  ErrorReporter previous_;
};

TEST_F(DateDialog, AStepMovesTheValueWithTheShownDateForEnterAndTheCalendar) {
  const TEditButtonStyleX dropDown = edit_->EditButton().Style();
  const auto pressUpperHalf = [](TDBDateTimeEditX* edit) {
    TEditButtonControlX* button = edit->ButtonControl(0);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, 2));
  };
  const struct {
    const char* way;
    std::function<void(TDBDateTimeEditX*)> step;
    bool spinButton;
  } ways[] = {
      {"a wheel notch", [](TDBDateTimeEditX* edit) { TurnWheel(edit->Body(), 1); }, false},
      {"a notch in four parts", [](TDBDateTimeEditX* edit) { TurnWheel(edit->Body(), 1, 4); }, false},
      {"the Up key", [](TDBDateTimeEditX* edit) { QTest::keyClick(edit->Body(), Qt::Key_Up); }, false},
      {"the spin button", pressUpperHalf, true},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    edit_->EditButton().SetStyle(w.spinButton ? ebsUpDownX : dropDown);
    edit_->SetValue(At(2026, 3, 4));
    edit_->Body()->setFocus();
    edit_->SetCursorPosition(9);
    stored_.clear();
    w.step(edit_);
    ASSERT_EQ(edit_->Text(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2026-03-05"));
    // Enter goes to the default button while the edit keeps the focus.
    QTest::keyClick(edit_->Body(), Qt::Key_Return);
    EXPECT_EQ(stored_, QStringList{QStringLiteral("2026-03-05")});
    EXPECT_TRUE(edit_->Body()->hasFocus());
    if (w.spinButton) continue;
    // The calendar opens on the shown day, and Enter there keeps it.
    TEditButtonControlX* button = edit_->ButtonControl(0);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    ASSERT_TRUE(edit_->CalendarDropped());
    EXPECT_EQ(edit_->Calendar()->Date(), QDate(2026, 3, 5));
    QTest::keyClick(edit_->Body(), Qt::Key_Return);
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2026-03-05"));
    EXPECT_EQ(stored_.size(), 1);
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(DateDialog, AStepToAnImpossibleDayLeavesTheDateLeavingWouldMake) {
  const struct {
    const char* name;
    Variant start;
    int caret;
    QString shown;
    QString value;
  } cases[] = {
      {"day after 30 April", At(2026, 4, 30), 9, QStringLiteral("2026-04-31"), QStringLiteral("2026-04-30")},
      {"month after 31 January", At(2026, 1, 31), 6, QStringLiteral("2026-02-31"), QStringLiteral("2026-02-28")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    edit_->SetValue(k.start);
    edit_->Body()->setFocus();
    edit_->SetCursorPosition(k.caret);
    stored_.clear();
    QTest::keyClick(edit_->Body(), Qt::Key_Up);
    ASSERT_EQ(edit_->Text(), k.shown);
    EXPECT_EQ(Shown(edit_->Value()), k.value);
    QTest::keyClick(edit_->Body(), Qt::Key_Return);
    EXPECT_EQ(stored_, QStringList{k.value});
    TEditButtonControlX* button = edit_->ButtonControl(0);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    ASSERT_TRUE(edit_->CalendarDropped());
    EXPECT_EQ(edit_->Calendar()->Date().toString(Qt::ISODate), k.value);
    QTest::keyClick(edit_->Body(), Qt::Key_Escape);
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

class DateEditBound : public DateEditWindow {
 protected:
  DateEditBound() : ds_(db_.Main()), source_(&ds_) {
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Added DATETIME)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Added) VALUES ('2026-03-04 13:05:09')"));
    ds_.SetSql(QStringLiteral("SELECT ID, Added FROM items"));
    ds_.Open();
    edit_->SetDataSource(&source_);
    edit_->SetDataField(QStringLiteral("Added"));
  }
  // The focus moved on and the record posted when it is in edit: the field as the table then
  // holds it.
  QString LeaveAndPost() {
    other_->setFocus();
    if (ds_.State() != dsBrowse) ds_.Post();
    return StoredAdded();
  }
  QString StoredAdded() { return db_.Text(QStringLiteral("SELECT Added FROM items WHERE ID = 1")); }
  // The field back at its first date, stored, whatever a case left.
  void RestoreAdded() {
    if (ds_.State() != dsBrowse) ds_.Cancel();
    ds_.Edit();
    ds_.FieldByName(QStringLiteral("Added"))->SetText(QStringLiteral("2026-03-04 13:05:09"));
    ds_.Post();
  }
  // The whole text selected, then both clipboards given the text (on X11 selecting takes the
  // selection clipboard).
  void SelectAllAndCopy(const QString& text) {
    edit_->SelectAll();
    QApplication::clipboard()->setText(text);
    if (QApplication::clipboard()->supportsSelection()) QApplication::clipboard()->setText(text, QClipboard::Selection);
  }
  // Delete on the whole text, which empties the date.
  void DeleteTheText() {
    edit_->Body()->setFocus();
    edit_->SelectAll();
    QTest::keyClick(edit_->Body(), Qt::Key_Delete);
  }
  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
};

TEST_F(DateEditBound, ADateOnlyFormatWrittenBackKeepsTheFieldsTime) {
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  edit_->Body()->setFocus();
  edit_->SetSelection(8, 2);
  QTest::keyClicks(edit_->Body(), QStringLiteral("21"));
  EXPECT_EQ(LeaveAndPost(), QStringLiteral("2026-03-21 13:05:09"));
  // Delete empties the date; written back, the field is null.
  DeleteTheText();
  EXPECT_EQ(LeaveAndPost(), QStringLiteral("<null>"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Without a mask the text is read whole when it is written back: one that is no date raises the
// conversion error and the focus stays to correct it; the field keeps its date until a date or
// an empty text goes in.
TEST_F(DateEditBound, AnUnmaskedTextThatIsNoDateIsRefusedAndKeepsTheFocus) {
  edit_->SetEditFormat(QString());
  ASSERT_FALSE(edit_->IsMasked());
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04 13:05:09"));
  edit_->Body()->setFocus();
  edit_->SelectAll();
  QTest::keyClicks(edit_->Body(), QStringLiteral("2026-13-45"));
  other_->setFocus();
  EXPECT_EQ(errors_, QStringList{QStringLiteral("'2026-13-45' is not a valid date and time")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(edit_->Body()->hasFocus()); })) << "edit_->Body()->hasFocus()";
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-13-45"));
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Added"))->Text(), QStringLiteral("2026-03-04 13:05:09"));
  errors_.clear();

  edit_->SelectAll();
  QTest::keyClicks(edit_->Body(), QStringLiteral("2026-03-21 08:30"));
  other_->setFocus();
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
  ds_.Post();
  EXPECT_EQ(StoredAdded(), QStringLiteral("2026-03-21 08:30:00"));
  DeleteTheText();
  EXPECT_EQ(LeaveAndPost(), QStringLiteral("<null>"));

  // Set by the program, such a text raises the same error.
  try {
    edit_->SetText(QStringLiteral("tomorrow"));
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'tomorrow' is not a valid date and time"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A text given to a masked edit is read where the format puts its numbers: a letter or a
// foreign separator where a digit belongs, a digit where the format has a separator or has
// ended, or a day, month or time the calendar lacks make it no date. It raises, and the edit and
// the field keep their date: nothing is moved into another element or cut to fit.
TEST_F(DateEditBound, AGivenTextThatIsNoDateInItsFormatRaisesAndTheFieldKeepsItsDate) {
  const struct {
    const char* format;  // "" for the default date kind, "time" for the time kind
    const char* text;
  } cases[] = {
      {"", "31.02.2026"}, {"", "2026-02-29"},  {"", "2026-00-10"}, {"", "2026-13-01"}, {"", "2026-02-00"},
      {"", "26-03-04"},   {"", "no date"},     {"", "瞺™😀"},      {"", "4.3.2026"},   {"DD.MM.YYYY", "29.02.2026"},
      {"DD.MM.YYYY", "2026-02-28"}, {"DD.MM.YYYY", "00.03.2026"}, {"DD.MM.YYYY", "04.13.2026"},
      {"DD.MM.YY", "4.3.26"}, {"DD.MM.YY", "28.02.2026"}, {"time", "24:00:00"}, {"time", "12:60:00"},
      {"time", "12:00:60"}, {"time", "2026-03-04"},
  };
  for (const auto& c : cases) {
    const QString format = QString::fromUtf8(c.format);
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(c.format + std::string(" ") + c.text);
    RestoreAdded();
    if (format.isEmpty()) edit_->SetKind(dtkDateX);
    else if (format == QStringLiteral("time")) edit_->SetKind(dtkTimeX);
    else edit_->SetEditFormat(format);
    const QString shown = edit_->Text();
    edit_->Body()->setFocus();
    try {
      edit_->SetText(text);
      ADD_FAILURE() << "no error";
    } catch (const GridLibraryError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid datetime: \"") + text + u'"');
    }
    EXPECT_EQ(edit_->Text(), shown);
    EXPECT_EQ(Shown(edit_->Value()), QStringLiteral("2026-03-04 13:05:09"));
    EXPECT_EQ(LeaveAndPost(), QStringLiteral("2026-03-04 13:05:09"));
  }
  // Dates in the format still go in; a year given with two digits falls in the window.
  edit_->SetEditFormat(QStringLiteral("DD.MM.YYYY"));
  edit_->SetText(QStringLiteral("29.02.2028"));
  EXPECT_EQ(LeaveAndPost(), QStringLiteral("2028-02-29 13:05:09"));
  edit_->SetText(QStringLiteral("4 .3 .  98"));
  EXPECT_EQ(LeaveAndPost(), QStringLiteral("1998-03-04 13:05:09"));
  // A digit the format holds as a literal is no element's digit.
  edit_->SetEditFormat(QStringLiteral("DD.MM.YYYY \\1"));
  edit_->SetText(QStringLiteral("05.06.2027 1"));
  EXPECT_EQ(LeaveAndPost(), QStringLiteral("2027-06-05 13:05:09"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Pasted over the date, a text the format cannot hold is refused whole with the conversion error:
// the edit keeps its text and the focus, and the field its date. A date in the format pastes, also
// with a time of day after it that a date-only format has no room for (a date-time cell copied).
TEST_F(DateEditBound, APastedTextThatIsNoDateInItsFormatIsRefusedWhole) {
  struct Way {
    const char* what;
    std::function<void()> paste;
  };
  std::vector<Way> ways = {
      {"Ctrl+V", [&] { QTest::keyClick(edit_->Body(), Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", [&] { QTest::keyClick(edit_->Body(), Qt::Key_Insert, Qt::ShiftModifier); }},
  };
  if (desktop_editing::HasDesktopEditingWays())
    // At the front of the text: the press puts the caret where the paste goes.
    ways.push_back({"middle button", [&] { QTest::mouseClick(edit_->LineBody(), Qt::MiddleButton, {}, QPoint(3, edit_->LineBody()->height() / 2)); }});
  const struct {
    const char* format;
    const char* text;
  } cases[] = {{"", "31.02.2026"}, {"", "no date"}, {"", "12:00"}, {"DD.MM.YYYY", "2026-02-28"}, {"DD.MM.YYYY", "31/02/2026"}};
  for (const Way& way : ways) {
    for (const auto& c : cases) {
      SCOPED_TRACE(way.what + std::string(" ") + c.text);
      RestoreAdded();
      const QString text = QString::fromUtf8(c.text);
      if (*c.format) edit_->SetEditFormat(QString::fromUtf8(c.format));
      else edit_->SetKind(dtkDateX);
      const QString shown = edit_->Text();
      edit_->Body()->setFocus();
      EXPECT_TRUE(QTest::qWaitFor([&] { return bool(edit_->Body()->hasFocus()); })) << "edit_->Body()->hasFocus()";
      SelectAllAndCopy(text);
      way.paste();
      EXPECT_EQ(errors_, QStringList{QStringLiteral("Invalid datetime: \"") + text + u'"'});
      errors_.clear();
      EXPECT_EQ(edit_->Text(), shown);
      EXPECT_TRUE(edit_->Body()->hasFocus());
      EXPECT_EQ(LeaveAndPost(), QStringLiteral("2026-03-04 13:05:09"));
    }
    RestoreAdded();
    edit_->SetKind(dtkDateX);
    edit_->Body()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(edit_->Body()->hasFocus()); })) << "edit_->Body()->hasFocus()";
    SelectAllAndCopy(QStringLiteral("2026-03-21 08:30:00"));
    way.paste();
    EXPECT_EQ(LeaveAndPost(), QStringLiteral("2026-03-21 13:05:09"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A year typed or committed with two digits into a four-digit year falls in the hundred years
// around today, as a two-digit year element does; four digits stand as typed.
TEST_F(DateEditBound, AYearOfTwoDigitsInAFourDigitYearFallsInTheWindow) {
  const struct {
    bool inputMethod;
    const char* year;
    const char* stored;
  } cases[] = {{false, "98", "1998-03-04 13:05:09"}, {true, "26", "2026-03-04 13:05:09"},
               {false, "0026", "0026-03-04 13:05:09"}, {true, "1998", "1998-03-04 13:05:09"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    RestoreAdded();
    edit_->Body()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(edit_->Body()->hasFocus()); })) << "edit_->Body()->hasFocus()";
    edit_->SetSelection(0, 4);
    QTest::keyClick(edit_->Body(), Qt::Key_Delete);
    edit_->SetCursorPosition(0);
    if (c.inputMethod) {
      QInputMethodEvent commit;
      commit.setCommitString(QString::fromUtf8(c.year));
      QApplication::sendEvent(edit_->Body(), &commit);
    } else {
      QTest::keyClicks(edit_->Body(), QString::fromUtf8(c.year));
    }
    EXPECT_EQ(LeaveAndPost(), QString::fromUtf8(c.stored));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The record cancels its edit silently: every way the user changes the date (a typed digit, the
// arrows, the wheel, the up-down button, Delete, Backspace, a paste, an input method's text, a day
// chosen in the calendar, and on X11 Ctrl+K, Ctrl+U and the middle button) leaves the text, the
// record and the dataset's state as they were, nothing is told, and the edit hidden and shown again
// shows the field's date.
TEST_F(DateEditBound, ASilentlyRefusedEditLeavesTheDateAsItWasEveryWayAndAfterAHideAndShow) {
  edit_->EditButton().SetVisible(true);
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  Subscription refuse = ds_.BeforeEdit.Subscribe([](DataSet&) { throw DataSetAbort(); });
  std::vector<DateEditWay> ways = DateEditWays(edit_, QStringLiteral("2027-01-02"));
  ways.push_back({"calendar", [&] {
                    QTest::keyClick(edit_->Body(), Qt::Key_Down, Qt::AltModifier);
                    if (edit_->CalendarDropped()) QTest::keyClick(edit_->Body(), Qt::Key_Right);
                    QTest::keyClick(edit_->Body(), Qt::Key_Return);
                  }});
  for (const DateEditWay& way : ways) {
    SCOPED_TRACE(way.what);
    edit_->SetCursorPosition(6);
    way.use();
    QApplication::processEvents();
    EXPECT_FALSE(edit_->CalendarDropped());
    EXPECT_EQ(ds_.State(), dsBrowse);
    EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
    EXPECT_EQ(StoredAdded(), QStringLiteral("2026-03-04 13:05:09"));
  }
  edit_->hide();
  edit_->show();
  EXPECT_EQ(edit_->Text(), QStringLiteral("2026-03-04"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
