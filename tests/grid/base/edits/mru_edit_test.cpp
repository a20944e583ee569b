// The edits' recent-values list worked with typed keys, Enter, Esc, the list's own keys,
// clicks and a grip drag: what is remembered on write-back, when the list opens and closes,
// and what a chosen entry does to the text.
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/size_grip.h"
#include "grid/base/tools/drop_down_placement.h"

#include "tests/grid/base/edits/edit_window.h"

#include <QMouseEvent>
#include <QScreen>

using namespace velmora::grid;

namespace {

class MruEdit : public RecentValuesEditWindow {
 protected:
  MruEdit()
      : RecentValuesEditWindow({QStringLiteral("apple"), QStringLiteral("apricot"), QStringLiteral("banana"),
                                QStringLiteral("Apex")}) {}
};

TEST_F(MruEdit, InactiveListNeitherRemembersNorOpens) {
  edit_->MRUList().SetActive(false);
  QTest::keyClicks(edit_->Body(), QStringLiteral("ap"));
  EXPECT_FALSE(edit_->MRUList().DroppedDown);
  other_->setFocus();
  EXPECT_EQ(edit_->MRUList().Items().size(), 4);
  // Active, a written-back text is remembered at the end; blanks are not.
  edit_->MRUList().SetActive(true);
  edit_->SetText(QStringLiteral("cherry"));
  edit_->SetText(QStringLiteral("  "));
  EXPECT_EQ(edit_->MRUList().Items().last(), QStringLiteral("cherry"));
  EXPECT_EQ(edit_->MRUList().Items().size(), 5);
}

TEST_F(MruEdit, TypingOpensWithTheMatchesAndEmptyingCloses) {
  QTest::keyClick(edit_->Body(), Qt::Key_A);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Apex"), QStringLiteral("apple"), QStringLiteral("apricot")}));
  EXPECT_EQ(edit_->MRUListbox()->ItemIndex(), -1);
  EXPECT_EQ(edit_->MRUListbox()->y(), edit_->mapToGlobal(QPoint(0, edit_->height())).y());
  EXPECT_EQ(edit_->MRUListbox()->x(), edit_->Body()->mapToGlobal(edit_->GetEditRect().topLeft()).x());
  EXPECT_EQ(edit_->MRUListbox()->width(), edit_->GetEditRect().width());
  // Typing refilters the open list; its focus stays in the edit.
  QTest::keyClick(edit_->Body(), Qt::Key_P);
  QTest::keyClick(edit_->Body(), Qt::Key_R);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("apricot")});
  EXPECT_TRUE(edit_->Body()->hasFocus());
  // No entry left: closed.
  QTest::keyClick(edit_->Body(), Qt::Key_X);
  EXPECT_FALSE(Open());
  QTest::keyClick(edit_->Body(), Qt::Key_Backspace);
  EXPECT_TRUE(Open());
  edit_->SelectAll();
  QTest::keyClick(edit_->Body(), Qt::Key_Delete);
  EXPECT_FALSE(Open());
  // Backspace on the empty text offers every entry.
  QTest::keyClick(edit_->Body(), Qt::Key_Backspace);
  EXPECT_TRUE(Open());
  EXPECT_EQ(edit_->MRUListbox()->Count(), 4);
  // A press outside closes it; so does leaving the edit.
  QTest::mousePress(edit_->MRUListbox(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
  EXPECT_FALSE(Open());
  QTest::keyClick(edit_->Body(), Qt::Key_B);
  EXPECT_TRUE(Open());
  other_->setFocus();
  EXPECT_FALSE(edit_->MRUList().DroppedDown);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The word-wrapped edit offers its recent values as the single-line one does; the program's own
// text changes open nothing.
TEST_F(MruEdit, AWordWrappedEditOpensItsListWhileTyping) {
  edit_->SetWordWrap(true);
  edit_->Body()->setFocus();
  edit_->SetText(QStringLiteral("ap"));
  EXPECT_FALSE(Open());
  edit_->SelectAll();
  QTest::keyClick(edit_->Body(), Qt::Key_A);
  ASSERT_TRUE(Open());
  QTest::keyClick(edit_->Body(), Qt::Key_P);
  QTest::keyClick(edit_->Body(), Qt::Key_R);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("apricot")});
  QTest::keyClick(edit_->Body(), Qt::Key_Escape);
  EXPECT_FALSE(Open());
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

TEST_F(MruEdit, EnterTakesTheSelectedEntryEscKeepsTheText) {
  QTest::keyClicks(edit_->Body(), QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 1);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(Open());
  // Sorted: Apex, apple, apricot.
  EXPECT_EQ(edit_->Text(), QStringLiteral("apple"));
  EXPECT_EQ(edit_->SelLength(), 5);
  // Esc closes and keeps what was typed. Emptying the text opens nothing; Backspace on the
  // empty text offers the whole list.
  QTest::keyClick(edit_->Body(), Qt::Key_Backspace);
  EXPECT_FALSE(Open());
  QTest::keyClick(edit_->Body(), Qt::Key_Backspace);
  ASSERT_TRUE(Open());
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), QString());
  // A click on an entry takes it.
  QTest::keyClick(edit_->Body(), Qt::Key_B);
  const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first);
  EXPECT_EQ(edit_->Text(), QStringLiteral("banana"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Over the edit's open list, Enter's key is what closes it taking the chosen entry, whatever the
// modifiers held with it: Ctrl+Enter, Ctrl+Shift+Enter, keypad Ctrl+Enter and Alt+Enter take the
// entry as Enter does (the cell editor's box differs: there only Enter's character closes it).
TEST_F(MruEdit, EnterWithModifiersTakesTheChosenEntryAsEnterDoes) {
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
              {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier},
              {"keypad Ctrl+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
              {"Alt+Enter", Qt::Key_Return, Qt::AltModifier}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    edit_->SetText(QString());
    edit_->Body()->setFocus();
    QTest::keyClicks(edit_->Body(), QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    QTest::keyClick(edit_->Body(), Qt::Key_Down);
    QTest::keyClick(edit_->Body(), Qt::Key_Down);
    ASSERT_EQ(edit_->MRUListbox()->ItemIndex(), 1);
    QTest::keyClick(edit_->Body(), k.key, k.modifiers);
    EXPECT_FALSE(Open());
    // Sorted: Apex, apple, apricot.
    EXPECT_EQ(edit_->Text(), QStringLiteral("apple"));
    EXPECT_EQ(edit_->SelLength(), 5);
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

TEST_F(MruEdit, GripResizeIsKeptForTheNextOpening) {
  QTest::keyClick(edit_->Body(), Qt::Key_A);
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  EXPECT_EQ(list->RowCount(), 3);
  TSizeGripX* grip = list->SizeGrip();
  ASSERT_TRUE(grip->isVisible());
  DragGrip(grip, QPoint(30, -list->ItemHeight()));
  EXPECT_EQ(edit_->MRUList().Rows(), 2);
  EXPECT_EQ(edit_->MRUList().DropDownWidth, list->width());
  const int width = list->width();
  QTest::keyClick(list, Qt::Key_Escape);
  edit_->SelectAll();
  QTest::keyClick(edit_->Body(), Qt::Key_A);
  ASSERT_TRUE(Open());
  EXPECT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->width(), width);
}

// An edit low on the screen with more recent values than fit above it: the list opens above, cut
// to whole rows, and stays on the edit's top edge while typing fills it anew (re-placed while
// shown, when its rows are cut at once rather than when it next shows).
TEST_F(MruEdit, AListCutAboveItsEditStaysOnTheEditWhileTyping) {
  QStringList many;
  for (int i = 0; i < 400; ++i) many << QStringLiteral("item %1").arg(i);
  edit_->MRUList().SetItems(many);
  edit_->MRUList().SetRows(1000);
  QTest::keyClick(edit_->Body(), Qt::Key_I);
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  const int row = list->ItemHeight(), border = list->GetBorderHeight();
  ASSERT_GT(row, 2);
  QTest::keyClick(list, Qt::Key_Escape);
  ASSERT_FALSE(Open());
  const auto ownerTop = [this] { return edit_->Body()->mapToGlobal(edit_->GetEditRect().topLeft()).y(); };
  // Low on the work area, the room above half a row more than whole rows.
  const QRect work = window_.screen()->availableGeometry();
  int top = work.top() + work.height() * 3 / 4;
  top += (row / 2 - (top - work.top() - border) % row + row) % row;
  window_.move(window_.pos() + QPoint(0, top - ownerTop()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ownerTop() == top; }));
  edit_->SelectAll();
  for (const Qt::Key key : {Qt::Key_I, Qt::Key_T, Qt::Key_E}) {
    QTest::keyClick(edit_->Body(), key);
    ASSERT_TRUE(Open()) << key;
    EXPECT_EQ(list->SizeGrip()->Position(), gcTopRightX) << key;
    EXPECT_EQ((list->height() - border) % row, 0) << key;
    EXPECT_EQ(list->y() + list->height(), top) << key;
    EXPECT_GE(list->y(), work.top()) << key;
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace

namespace {

// Its window put away (a tray hide) while the list is open: the focus change of a window that
// is deactivated is no leaving, so the edit's hiding itself closes the list, which does not come
// back with the window.
TEST_F(MruEdit, TheListClosesWhenItsWindowIsHidden) {
  QTest::keyClick(edit_->Body(), Qt::Key_A);
  ASSERT_TRUE(Open());
  window_.hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !edit_->MRUListbox()->isVisible(); }));
  EXPECT_FALSE(edit_->MRUList().DroppedDown);
  window_.show();
  QApplication::processEvents();
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), QStringLiteral("a"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
