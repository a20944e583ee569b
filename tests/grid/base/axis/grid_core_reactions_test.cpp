// The axis grid reacting to its data as a user meets it: the cell editor takes no more characters
// than a string field holds (typed or committed by an input method), a field asking for the focus
// brings its column's editor up, and a change of the cell's value under an open pick list
// reloads the editor without closing the list.
#include "paint_fixture.h"

#include "grid/base/tools/popup_listbox.h"

#include "data/field.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

class CoreBench : public EditingAxisGrid {
 public:
  CoreBench() : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, Qty, State FROM items ORDER BY ID"), 800) {
    EXPECT_TRUE(ShowActive(&grid));
  }
};

// Name is VARCHAR(40): 45 typed characters, or a commit of 45 Chinese ones, leave 40.
TEST(GridCoreReactions, TheEditorTakesNoMoreThanTheStringFieldHolds) {
  CoreBench b;
  TDBAxisGridInplaceEdit* editor = b.Edit(b.Column("Name"));
  ASSERT_TRUE(editor);
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QString(45, QLatin1Char('x')));
  EXPECT_EQ(editor->Text(), QString(40, QLatin1Char('x')));
  editor->SelectAll();
  QInputMethodEvent commit;
  commit.setCommitString(QString(45, QChar(0x58F6)));  // 壶
  QApplication::sendEvent(editor->Body(), &commit);
  EXPECT_EQ(editor->Text(), QString(40, QChar(0x58F6)));
}

// A column with key items takes any character, also over a number field: its title, typed or
// committed by an input method, is written as the title's key.
TEST(GridCoreReactions, AKeyListCellOverANumberTakesItsTitles) {
  for (const bool committed : {false, true}) {
    SCOPED_TRACE(committed ? "committed" : "typed");
    CoreBench b;
    TAxisBarX* qty = b.Column("Qty");
    qty->PickList() = QStringList{"Few", "Many"};
    qty->KeyList() = QStringList{"3", "12"};
    TDBAxisGridInplaceEdit* editor = b.Edit(qty);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Text(), QStringLiteral("Few"));
    editor->SelectAll();
    if (committed) {
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("many"));
      QApplication::sendEvent(editor->Body(), &commit);
    } else {
      QTest::keyClicks(editor->Body(), QStringLiteral("many"));
    }
    // The list completes the title in its own letter case.
    EXPECT_EQ(editor->Text(), QStringLiteral("Many"));
    b.d.items.Post();
    EXPECT_EQ(b.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 12);
  }
}

// A field's FocusControl selects the column showing it and brings its editor up.
TEST(GridCoreReactions, AFieldAskingForTheFocusBringsUpItsColumnsEditor) {
  CoreBench b;
  b.Edit(b.Column("Name"));
  b.grid.HideEditor();
  b.d.items.FieldByName(QStringLiteral("Qty"))->FocusControl();
  EXPECT_EQ(b.grid.GetSelectedIndex(), b.Column("Qty")->Index());
  TDBAxisGridInplaceEdit* editor = b.grid.AxisEditor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("3"));
}

// The cell's value changes while its pick list is open: the editor shows the new value and the
// list stays open.
TEST(GridCoreReactions, AValueChangedUnderAnOpenPickListKeepsTheListOpen) {
  CoreBench b;
  TAxisBarX* state = b.Column("State");
  state->PickList() = QStringList{"Y", "N", "Maybe"};
  TDBAxisGridInplaceEdit* editor = b.Edit(state);
  ASSERT_TRUE(editor);
  QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* box = editor->PickListBox();
  ASSERT_TRUE(box && box->isVisible());
  b.d.items.Edit();
  b.d.items.FieldByName(QStringLiteral("State"))->SetAsString(QStringLiteral("N"));
  QApplication::processEvents();
  EXPECT_EQ(editor->Text(), QStringLiteral("N"));
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(editor->ListVisible());
  QTest::keyClick(editor->Body(), Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
}

}  // namespace
}  // namespace velmora::grid
