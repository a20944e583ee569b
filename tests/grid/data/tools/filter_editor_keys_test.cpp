// The filter row's editor worked from the keyboard: Home, End, Left and Right go to another
// column only from the edge of the text or with Ctrl, right to left swaps the arrows, Up is
// swallowed, F2 puts the caret at the end, an arrow moving the open list selects the text; a text
// its column refuses, left by key or press, is reported and gives the cell editor back where the
// grid always shows one.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_listbox.h"

#include <QLineEdit>

#include <functional>

namespace velmora::grid {
namespace {

class FilterEditorKeys : public FilterRowGrid {
 protected:
  QLineEdit* Line() { return grid.STFilter().FilterEdit()->LineBody(); }
  QString EditColumn() {
    if (!grid.STFilter().FilterEditActive()) return QStringLiteral("<none>");
    return grid.GetColumn(grid.STFilter().FilterEditColumn())->FieldName();
  }
  void PressNameOfSecondRecord() {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.CellRect(Col("Name")->Index() + grid.IndicatorOffset(), grid.TitleOffset() + 1).center());
  }
  // Opens Qty's filter editor and types the number column's refused "Null" over its text.
  void TypeRefusedQtyFilter() {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Qty").center());
    QApplication::processEvents();
    ASSERT_EQ(EditColumn(), QStringLiteral("Qty"));
    Line()->selectAll();
    QTest::keyClicks(EditBody(), QStringLiteral("Null"));
    errors.clear();
  }

  struct Leaving {
    const char* name;
    std::function<void()> leave;
  };
};

// From Price (columns ID Name Price Qty) holding the text "12": the key, with the caret placed
// before it, decides where the editor goes.
TEST_F(FilterEditorKeys, EdgeKeysMoveOnlyFromTheEdgeOfTheTextOrWithCtrl) {
  enum Caret { kStart, kMiddle, kEnd, kAll };
  struct Case {
    const char* name;
    bool rtl;
    Caret caret;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* column;
  };
  const Case cases[] = {
      {"Home at the start", false, kStart, Qt::Key_Home, {}, "ID"},
      {"Home with all selected", false, kAll, Qt::Key_Home, {}, "ID"},
      {"Home inside the text", false, kMiddle, Qt::Key_Home, {}, "Price"},
      {"Ctrl+Home inside the text", false, kMiddle, Qt::Key_Home, Qt::ControlModifier, "ID"},
      {"End at the end", false, kEnd, Qt::Key_End, {}, "Qty"},
      {"End inside the text", false, kMiddle, Qt::Key_End, {}, "Price"},
      {"Ctrl+End at the start", false, kStart, Qt::Key_End, Qt::ControlModifier, "Qty"},
      {"Left at the start", false, kStart, Qt::Key_Left, {}, "Name"},
      {"Left inside the text", false, kMiddle, Qt::Key_Left, {}, "Price"},
      {"Ctrl+Left", false, kMiddle, Qt::Key_Left, Qt::ControlModifier, "ID"},
      {"Right at the end", false, kEnd, Qt::Key_Right, {}, "Qty"},
      {"Right inside the text", false, kMiddle, Qt::Key_Right, {}, "Price"},
      {"Ctrl+Right", false, kMiddle, Qt::Key_Right, Qt::ControlModifier, "Qty"},
      {"Up", false, kMiddle, Qt::Key_Up, {}, "Price"},
      // Right to left the arrows swap first: Left acts as Right does.
      {"right to left: Left at the end", true, kEnd, Qt::Key_Left, {}, "Qty"},
      {"right to left: Right at the start", true, kStart, Qt::Key_Right, {}, "Name"},
      {"right to left: Ctrl+Left", true, kMiddle, Qt::Key_Left, Qt::ControlModifier, "Qty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Price").center());
    QApplication::processEvents();
    ASSERT_EQ(EditColumn(), QStringLiteral("Price"));
    ASSERT_TRUE(Line());
    QTest::keyClicks(EditBody(), QStringLiteral("12"));
    switch (c.caret) {
      case kStart: Line()->setCursorPosition(0); break;
      case kMiddle: Line()->setCursorPosition(1); break;
      case kEnd: Line()->setCursorPosition(2); break;
      case kAll: Line()->selectAll(); break;
    }
    QTest::keyClick(EditBody(), Qt::Key(c.key), c.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(EditColumn(), QString::fromLatin1(c.column));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    errors.clear();
    // Leaving the editor commits "12" to whatever column it stood on; start the next case clean.
    grid.setFocus();
    grid.STFilter().HideFilterEdit();
    for (const char* name : {"ID", "Name", "Price", "Qty"}) Col(name)->STFilter().SetExpressionText(QString());
    QApplication::processEvents();
  }
}

// Moving to another column by key commits the text to the column left: Price keeps "12".
TEST_F(FilterEditorKeys, AColumnLeftByKeyKeepsTheTypedText) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Price").center());
  QTest::keyClicks(EditBody(), QStringLiteral("12"));
  QTest::keyClick(EditBody(), Qt::Key_End);
  QApplication::processEvents();
  ASSERT_EQ(EditColumn(), QStringLiteral("Qty"));
  EXPECT_EQ(Col("Price")->STFilter().ExpressionText(), QStringLiteral("12"));
  EXPECT_EQ(Line()->text(), QString());
}

// F2 puts the caret after the text with nothing selected; typing then adds to the text.
TEST_F(FilterEditorKeys, F2PutsTheCaretAtTheEndWithNothingSelected) {
  Col("Qty")->STFilter().SetExpressionText(QStringLiteral(">=1"));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Qty").center());
  QApplication::processEvents();
  ASSERT_EQ(Line()->text(), QStringLiteral(">=1"));
  Line()->setCursorPosition(0);
  QTest::keyClick(EditBody(), Qt::Key_F2);
  EXPECT_EQ(Line()->cursorPosition(), 3);
  EXPECT_FALSE(Line()->hasSelectedText());
  QTest::keyClicks(EditBody(), QStringLiteral("0"));
  EXPECT_EQ(Line()->text(), QStringLiteral(">=10"));
}

// A text that does not parse is refused when it is committed by leaving the cell: Tab, a press
// on another filter cell or on a data cell each report the error once, and the column keeps the
// filter it had.
TEST_F(FilterEditorKeys, LeavingTheCellWithAnInvalidTextReportsItAndKeepsThePreviousFilter) {
  const Leaving cases[] = {
      {"Tab", [this] { QTest::keyClick(EditBody(), Qt::Key_Tab); }},
      {"another filter cell", [this] { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Name").center()); }},
      {"a data cell", [this] { PressNameOfSecondRecord(); }},
  };
  for (const Leaving& c : cases) {
    SCOPED_TRACE(c.name);
    Col("Qty")->STFilter().SetExpressionText(QStringLiteral(">=2"));
    ASSERT_NO_FATAL_FAILURE(TypeRefusedQtyFilter());
    try {
      c.leave();
      QApplication::processEvents();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "escaped the user's action: " << e.what();
    }
    EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=2"));
    // The refused text may still stand in the editor: empty it before the next case.
    if (grid.STFilter().FilterEditActive()) Line()->clear();
    grid.setFocus();
    grid.STFilter().HideFilterEdit();
    QApplication::processEvents();
  }
}


// Where the grid always shows its cell editor, that editor comes back on the current cell when
// the filter editor goes with a text its column refuses, as it does after a text that parses.
TEST_F(FilterEditorKeys, ARefusedTextStillGivesTheAlwaysShownCellEditorBack) {
  grid.SetOptions(grid.Options() | dgEditing | dgAlwaysShowEditor);
  QApplication::processEvents();
  const Leaving cases[] = {
      {"a press on a data cell", [this] { PressNameOfSecondRecord(); }},
      {"Down", [this] { QTest::keyClick(EditBody(), Qt::Key_Down); }},
  };
  for (const Leaving& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(TypeRefusedQtyFilter());
    c.leave();
    QApplication::processEvents();
    ASSERT_EQ(errors.size(), 1);
    ASSERT_FALSE(grid.STFilter().FilterEditActive());
    ASSERT_GE(grid.Row(), grid.TitleOffset());
    EXPECT_TRUE(grid.IsEditorVisible());
    EXPECT_TRUE(grid.CellRect(grid.Col(), grid.Row()).contains(grid.InplaceEditor()->geometry().center()));
    // The next case starts from the first record's Qty without the editor.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Up, Qt::ControlModifier);
    grid.STFilter().HideFilterEdit();
    QApplication::processEvents();
  }
}
}  // namespace

// Where the grid always shows its cell editor, deleting the column whose filter editor is open
// closes that editor and gives the cell editor back on the current cell, also when the current
// column was the one deleted (nothing brought it back until the next move).
TEST_F(FilterEditorKeys, DeletingTheFilterEditorsColumnGivesTheAlwaysShownCellEditorBack) {
  grid.SetOptions(grid.Options() | dgEditing | dgAlwaysShowEditor);
  const struct {
    const char* filtered;
    const char* current;
  } cases[] = {{"Qty", "Name"}, {"Price", "Price"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filtered);
    grid.SetSelectedIndex(Col(c.current)->Index());
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsEditorVisible());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(c.filtered).center());
    QApplication::processEvents();
    ASSERT_EQ(EditColumn(), QLatin1String(c.filtered));
    ASSERT_FALSE(grid.IsEditorVisible());
    QTest::keyClicks(EditBody(), QStringLiteral("2"));
    grid.Columns().Delete(Col(c.filtered)->Index());
    QApplication::processEvents();
    EXPECT_FALSE(grid.STFilter().FilterEditActive());
    ASSERT_TRUE(grid.IsEditorVisible());
    EXPECT_TRUE(grid.CellRect(grid.Col(), grid.Row()).contains(grid.InplaceEditor()->geometry().center()));
  }
}

}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// An arrow that moves the selection of the editor's open list selects the whole text, so the
// next typing replaces it; an arrow that moves nothing leaves the caret where it was.
TEST_F(FilterEditorKeys, AnArrowMovingTheOpenListsSelectionSelectsTheWholeText) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Name").center());
  QApplication::processEvents();
  ASSERT_EQ(EditColumn(), QStringLiteral("Name"));
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral("item"));
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  TPopupListboxX* list = edit->PopupListbox();
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
    SCOPED_TRACE(key == Qt::Key_Down ? "down" : "up");
    Line()->deselect();
    Line()->end(false);
    const int before = list->ItemIndex();
    QTest::keyClick(EditBody(), key);
    ASSERT_NE(list->ItemIndex(), before);
    EXPECT_EQ(Line()->selectedText(), QStringLiteral("item"));
  }
  // At the top of the list Up moves nothing.
  list->SetItemIndex(0);
  Line()->deselect();
  Line()->end(false);
  QTest::keyClick(EditBody(), Qt::Key_Up);
  ASSERT_EQ(list->ItemIndex(), 0);
  EXPECT_FALSE(Line()->hasSelectedText());
  QTest::keyClick(EditBody(), Qt::Key_Escape);
  ASSERT_FALSE(edit->ListDropped());
  QTest::keyClicks(EditBody(), QStringLiteral("s"));
  EXPECT_EQ(edit->Text(), QStringLiteral("items"));
}

}  // namespace
}  // namespace velmora::grid
