// The filter row's editor across a rebuild of its text box and the steps around it: the grid's
// flat style turned while the editor's list is open or a part of its text is selected, a column
// hidden and shown under it, a filter the dataset refuses, the dataset reopened while the user
// types.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"

#include <QLineEdit>

namespace velmora::grid {
namespace {

class FilterEditorRebuild : public FilterRowGrid {
 protected:
  void OpenFilterCell(const char* name) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(name).center());
    QApplication::processEvents();
  }
  TDBComboBoxX* Edit() { return grid.STFilter().FilterEdit(); }
  QLineEdit* Line() { return Edit()->LineBody(); }
  bool EditorSeen() { return Edit() && Edit()->isVisible(); }
  QString EditColumn() {
    if (!grid.STFilter().FilterEditActive()) return QStringLiteral("<none>");
    return grid.GetColumn(grid.STFilter().FilterEditColumn())->FieldName();
  }
};

// The flat style turned while the list is open: the list stays open and worked by the keys, and
// the value chosen lands in the editor, which keeps the focus.
TEST_F(FilterEditorRebuild, TheOpenListOutlivesATurnOfTheFlatStyle) {
  for (const bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "to flat" : "to not flat");
    OpenFilterCell("Name");
    ASSERT_TRUE(EditorSeen());
    Line()->selectAll();
    QTest::keyClicks(EditBody(), QStringLiteral("x"));
    QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Edit()->ListDropped());
    TPopupListboxX* list = Edit()->PopupListbox();
    grid.SetFlat(flat);
    QApplication::processEvents();
    ASSERT_TRUE(Edit()->ListDropped());
    EXPECT_TRUE(list->isVisible());
    // A user's keys go to the open list, which hands them to the editor.
    const int before = list->ItemIndex();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_NE(list->ItemIndex(), before);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(Edit()->ListDropped());
    EXPECT_EQ(Edit()->Text(), QStringLiteral("x"));
    QTRY_VERIFY(EditBody()->hasFocus());
    QTest::keyClicks(EditBody(), QStringLiteral("y"));
    QTest::keyClick(EditBody(), Qt::Key_Return);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), Edit()->Text());
    grid.STFilter().ClearFilter();
    QApplication::processEvents();
  }
}

// A part of the text selected by Shift+arrows keeps its selection and its caret end across a
// turn of the flat style: the next Shift+arrow grows the same selection.
TEST_F(FilterEditorRebuild, ASelectionKeepsItsCaretEndAcrossATurnOfTheFlatStyle) {
  OpenFilterCell("Name");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral("abcdef"));
  QTest::keyClick(EditBody(), Qt::Key_F2);
  QTest::keyClick(EditBody(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(EditBody(), Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(Line()->selectedText(), QStringLiteral("ef"));
  ASSERT_EQ(Line()->cursorPosition(), 4);
  grid.SetFlat(!grid.Flat());
  QApplication::processEvents();
  EXPECT_EQ(Line()->selectedText(), QStringLiteral("ef"));
  EXPECT_EQ(Line()->cursorPosition(), 4);
  QTRY_VERIFY(EditBody()->hasFocus());
  QTest::keyClick(EditBody(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Line()->selectedText(), QStringLiteral("def"));
  EXPECT_TRUE(Edit()->Modified());
}

// The editor's column hidden: the editor closes, its text goes to the column, and shown again the
// column gets no editor back by itself. Another column hidden: the editor follows its cell.
TEST_F(FilterEditorRebuild, HidingAColumnClosesOrMovesTheEditor) {
  OpenFilterCell("Price");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral(">3"));
  Col("Name")->SetVisible(false);
  QApplication::processEvents();
  ASSERT_TRUE(EditorSeen());
  EXPECT_EQ(Edit()->geometry(), FilterCell("Price").translated(1, 0));
  EXPECT_EQ(Edit()->Text(), QStringLiteral(">3"));
  Col("Name")->SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(Edit()->geometry(), FilterCell("Price").translated(1, 0));
  Col("Price")->SetVisible(false);
  QApplication::processEvents();
  EXPECT_FALSE(EditorSeen());
  EXPECT_EQ(Col("Price")->STFilter().ExpressionText(), QStringLiteral(">3"));
  EXPECT_EQ(EditColumn(), QStringLiteral("<none>"));
  Col("Price")->SetVisible(true);
  QApplication::processEvents();
  EXPECT_FALSE(EditorSeen());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  // Its filter turned off works as the column hidden.
  OpenFilterCell("Qty");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral("<9"));
  Col("Qty")->STFilter().SetVisible(false);
  QApplication::processEvents();
  EXPECT_FALSE(EditorSeen());
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral("<9"));
}

// A filter the dataset refuses: the error reaches the user once, after the grid has put its
// first column back and the editor has its cell, its text and the focus again.
TEST_F(FilterEditorRebuild, ARefusedApplyLeavesTheEditorToTypeOn) {
  grid.STFilter().OnApplyFilter = [](TCustomDBGridX*) {
    throw std::runtime_error("the dataset refuses this filter");
  };
  OpenFilterCell("Qty");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
  QTest::keyClick(EditBody(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10"));
  ASSERT_TRUE(EditorSeen());
  EXPECT_EQ(Edit()->geometry(), FilterCell("Qty").translated(1, 0));
  EXPECT_EQ(Edit()->Text(), QStringLiteral(">=10"));
  QTRY_VERIFY(EditBody()->hasFocus());
  EXPECT_EQ(d.items.RecordCount(), 20);
  grid.STFilter().OnApplyFilter = nullptr;
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_EQ(d.items.RecordCount(), 8);
}

// The dataset closed and opened again while the user types in a designed column's cell: the
// editor keeps the text, and Enter filters the reopened records.
TEST_F(FilterEditorRebuild, ADatasetReopenedUnderTheEditorKeepsTheTypedText) {
  for (const char* name : {"ID", "Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(name);
  QApplication::processEvents();
  OpenFilterCell("Qty");
  ASSERT_TRUE(EditorSeen());
  Line()->selectAll();
  QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
  d.items.Close();
  QApplication::processEvents();
  d.items.Open();
  QApplication::processEvents();
  ASSERT_TRUE(EditorSeen());
  EXPECT_EQ(Edit()->geometry(), FilterCell("Qty").translated(1, 0));
  EXPECT_EQ(Edit()->Text(), QStringLiteral(">=10"));
  QTRY_VERIFY(EditBody()->hasFocus());
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_EQ(d.items.RecordCount(), 8);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

}  // namespace
}  // namespace velmora::grid
