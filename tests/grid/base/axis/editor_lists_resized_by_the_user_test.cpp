// A size the user gives the cell editor's pick list or recent-values box with its grip is the
// column's from then on: the next opening has it; Esc in an open pick list puts the cell's text back.
#include "paint_fixture.h"

#include "tests/grid/base/edits/edit_window.h"

#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/size_grip.h"

#include "data/field.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// Opens a grid over ID, Name and State and shows it active; a failed show is only reported, since
// a gtest ASSERT cannot be used in a constructor.
struct ResizeBench : EditingAxisGrid {
  ResizeBench() : EditingAxisGrid(QStringLiteral("SELECT ID, Name, State FROM items ORDER BY ID"), 600) {
    EXPECT_TRUE(ShowActive(&grid));
  }
  // Looks the column up by field name and opens its in-place editor through the base fixture.
  TDBAxisGridInplaceEdit* Edit(const char* field) { return EditingAxisGrid::Edit(Column(field)); }
};

TEST(EditorListsResizedByTheUser, APickListsGripSizeIsTheNextOpenings) {
  ResizeBench b;
  TAxisBarX* state = b.grid.GetFieldAxisBars(QStringLiteral("State"));
  state->PickList() = QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  state->DropDownRows = 7;
  // Sizing is turned on so the list carries the grip the test drags below.
  state->SetDropDownSizing(true);
  TDBAxisGridInplaceEdit* editor = b.Edit("State");
  ASSERT_TRUE(editor);
  QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* box = editor->PickListBox();
  ASSERT_TRUE(box && box->isVisible());
  const int item = box->ItemHeight();
  ASSERT_GT(item, 0);
  TSizeGripX* grip = box->SizeGrip();
  ASSERT_TRUE(grip && grip->isVisible());
  // Dragging up by two item heights takes the seven shown rows to five and widens the list by 40
  // pixels.
  DragGrip(grip, QPoint(40, -2 * item));
  // The width is read while the list is open, because this is what the column must keep after Esc.
  const int width = box->width();
  QTest::keyClick(editor->Body(), Qt::Key_Escape);
  ASSERT_FALSE(box->isVisible());
  EXPECT_EQ(state->DropDownRows, 5u);
  EXPECT_EQ(state->DropDownWidth(), width);
  QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(box->isVisible());
  // Five rows plus 4 pixels of frame: with an item height of 16 this is 84.
  EXPECT_EQ(box->height(), 5 * item + 4);
  EXPECT_EQ(box->width(), width);
  QTest::keyClick(editor->Body(), Qt::Key_Escape);
}

TEST(EditorListsResizedByTheUser, ARecentValuesGripSizeIsTheNextOpenings) {
  ResizeBench b;
  TAxisBarX* name = b.grid.GetFieldAxisBars(QStringLiteral("Name"));
  // Every entry starts with "A", so typing "A" shows all five of them.
  name->MRUList().SetItems(QStringList{"Aa", "Ab", "Ac", "Ad", "Ae"});
  name->MRUList().SetActive(true);
  TDBAxisGridInplaceEdit* editor = b.Edit("Name");
  ASSERT_TRUE(editor);
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("A"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  EXPECT_EQ(box->RowCount(), 5);
  // Two item heights up leaves three rows. These are stored on the column's list while the box is
  // still open, unlike the pick list, which is checked only after Esc.
  DragGrip(box->SizeGrip(), QPoint(50, -2 * box->ItemHeight()));
  EXPECT_EQ(name->MRUList().Rows(), 3);
  EXPECT_EQ(name->MRUList().DropDownWidth, box->width());
  const int width = box->width();
  QTest::keyClick(editor->Body(), Qt::Key_Escape);
  ASSERT_FALSE(box->isVisible());
  // Selecting all first lets the typed "A" replace the text, so the box opens again.
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("A"));
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->RowCount(), 3);
  EXPECT_EQ(box->width(), width);
  QTest::keyClick(editor->Body(), Qt::Key_Escape);
}

// Moving through an open pick list shows each item in the editor; Esc puts back the text the
// cell had, and Enter writes the item.
TEST(EditorPickListChoice, EscInAnOpenPickListPutsBackTheCellsText) {
  ResizeBench b;
  TAxisBarX* state = b.grid.GetFieldAxisBars(QStringLiteral("State"));
  state->PickList() = QStringList{"Y", "N", "Maybe"};
  TDBAxisGridInplaceEdit* editor = b.Edit("State");
  ASSERT_TRUE(editor);
  // The first row's State is "Y", the first pick.
  ASSERT_EQ(editor->Text(), QStringLiteral("Y"));
  QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* box = editor->PickListBox();
  ASSERT_TRUE(box && box->isVisible());
  EXPECT_EQ(box->ItemIndex(), 0);
  QTest::keyClick(editor->Body(), Qt::Key_Down);
  // Moving in the list puts the highlighted item into the editor at once.
  EXPECT_EQ(editor->Text(), QStringLiteral("N"));
  QTest::keyClick(editor->Body(), Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Y"));
  // The field is still "Y", so previewing an item wrote nothing to the data.
  EXPECT_EQ(b.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("Y"));
  QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
  // Reopening starts again at "Y", so two Downs reach "Maybe".
  QTest::keyClick(editor->Body(), Qt::Key_Down);
  QTest::keyClick(editor->Body(), Qt::Key_Down);
  QTest::keyClick(editor->Body(), Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Maybe"));
  // Only Enter writes the chosen item into the field.
  EXPECT_EQ(b.d.items.FieldByName(QStringLiteral("State"))->AsString(), QStringLiteral("Maybe"));
}

}  // namespace
}  // namespace velmora::grid
