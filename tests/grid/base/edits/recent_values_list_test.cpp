// The edit's recent-values list beyond the basic typing: the order it shows its entries in, a
// key that waits while the list fills, when a written text is remembered, and the wheel while
// the list is open.
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/tools/mru_listbox.h"

#include "data/variant.h"

#include "tests/grid/base/edits/edit_window.h"
#include "tests/grid/base/wheel_turn.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

using namespace velmora::grid;

namespace {

class RecentValues : public RecentValuesEditWindow {
 protected:
  RecentValues()
      : RecentValuesEditWindow({QStringLiteral("apricot"), QStringLiteral("Apple"), QStringLiteral("banana"),
                                QStringLiteral("apex")}) {}
};

// The list box is a sorted one: matches show alphabetically, not in the order remembered.
TEST_F(RecentValues, MatchesShowInAlphabeticalOrder) {
  QTest::keyClick(edit_->Body(), Qt::Key_A);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("apex"), QStringLiteral("Apple"), QStringLiteral("apricot")}));
}

// Chinese comes through an input method: its commit opens the list with the matches as typing does.
TEST_F(RecentValues, AnInputMethodCommitOpensTheList) {
  edit_->MRUList().SetItems({QStringLiteral("苹果汁"), QStringLiteral("香蕉"), QStringLiteral("苹果")});
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("苹"));
  QApplication::sendEvent(edit_->Body(), &commit);
  EXPECT_EQ(edit_->Text(), QStringLiteral("苹"));
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("苹果"), QStringLiteral("苹果汁")}));
}

// A key already waiting when the list is filled makes the filling give up: the list closes rather
// than show the entries of a text that is about to change; the waiting key then refills it.
TEST_F(RecentValues, AKeyWaitingWhileTheListFillsClosesIt) {
  QTest::keyClick(edit_->Body(), Qt::Key_A);
  ASSERT_TRUE(Open());
  QCoreApplication::postEvent(edit_->Body(), new QKeyEvent(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier,
                                                           QStringLiteral("r")));
  QTest::keyClick(edit_->Body(), Qt::Key_P);
  EXPECT_FALSE(Open());
  QApplication::processEvents();
  EXPECT_EQ(edit_->Text(), QStringLiteral("apr"));
  EXPECT_TRUE(Open());
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("apricot")});
}

// A written text is remembered only with AutoAdd on, the list active and the edit showing.
TEST_F(RecentValues, AWrittenTextIsRememberedOnlyWhenAllThreeHold) {
  struct Case {
    bool active, autoAdd, shown;
    bool remembered;
  } const cases[] = {
      {true, true, true, true},
      {false, true, true, false},
      {true, false, true, false},
      {true, true, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const QString text = QStringLiteral("cherry%1").arg(n++);
    edit_->MRUList().SetActive(c.active);
    edit_->MRUList().AutoAdd = c.autoAdd;
    edit_->setVisible(c.shown);
    edit_->SetText(text);
    EXPECT_EQ(edit_->MRUList().Items().contains(text), c.remembered);
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// While the list is open the wheel scrolls it and nothing else.
TEST_F(RecentValues, TheWheelScrollsTheOpenList) {
  QStringList many;
  for (int i = 0; i < 20; ++i) many << QStringLiteral("item%1").arg(i, 2, 10, QLatin1Char('0'));
  edit_->MRUList().SetItems(many);
  edit_->MRUList().SetRows(3);
  QTest::keyClick(edit_->Body(), Qt::Key_I);
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  ASSERT_EQ(list->TopIndex(), 0);
  TurnWheelOver(edit_->Body(), -2);
  EXPECT_EQ(list->TopIndex(), 2);
  EXPECT_EQ(edit_->Text(), QStringLiteral("i"));
  EXPECT_TRUE(Open());
}

// A release after a press dragged off the list closes it without taking the entry pressed; a
// release inside takes it.
TEST_F(RecentValues, AReleaseOutsideTheListTakesNothing) {
  QTest::keyClick(edit_->Body(), Qt::Key_A);
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  QWidget* rows = list->viewport();
  const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
  const QPoint outside(first.x(), rows->height() + 40);
  QTest::mousePress(rows, Qt::LeftButton, {}, first);
  QMouseEvent drag(QEvent::MouseMove, QPointF(outside), rows->mapToGlobal(QPointF(outside)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(rows, &drag);
  QTest::mouseRelease(rows, Qt::LeftButton, {}, outside);
  EXPECT_FALSE(edit_->MRUList().DroppedDown);
  EXPECT_EQ(edit_->Text(), QStringLiteral("a"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

class RecentDates : public EditWindow<TDBDateTimeEditX> {
 protected:
  RecentDates() {
    edit_->Today = [] { return QDate(2026, 6, 15); };
    edit_->SetValue(velmora::Variant::Null());
    edit_->MRUList().SetItems({QStringLiteral("2026-01-02"), QStringLiteral("2025-03-04")});
    edit_->MRUList().SetActive(true);
  }
  bool Open() { return edit_->MRUList().DroppedDown && edit_->MRUListbox()->isVisible(); }
};

// A masked edit's empty text is the mask over nothing: a typed text that matches opens the list,
// emptying the text again closes it, and the calendar opening closes it too.
TEST_F(RecentDates, TheMaskedEmptyTextAndTheCalendarCloseTheList) {
  edit_->Body()->setFocus();
  edit_->SetCursorPosition(0);
  // The text compared holds the mask's blanks: only a whole date matches an entry.
  QTest::keyClick(edit_->Body(), Qt::Key_2);
  EXPECT_FALSE(Open());
  QTest::keyClicks(edit_->Body(), QStringLiteral("0250304"));
  ASSERT_EQ(edit_->Text(), QStringLiteral("2025-03-04"));
  ASSERT_TRUE(Open());
  EXPECT_EQ(edit_->MRUListbox()->Count(), 1);
  edit_->SelectAll();
  QTest::keyClick(edit_->Body(), Qt::Key_Delete);
  EXPECT_FALSE(Open());
  edit_->SetCursorPosition(0);
  QTest::keyClicks(edit_->Body(), QStringLiteral("20250304"));
  ASSERT_TRUE(Open());
  PressButton();
  EXPECT_TRUE(edit_->CalendarDropped());
  EXPECT_FALSE(edit_->MRUList().DroppedDown);
  EXPECT_FALSE(edit_->MRUListbox()->isVisible());
  edit_->CloseUp(false);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
