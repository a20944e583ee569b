// The selection, the copy of the value above, typing through an
// input method and the keyboard menu, worked with real keys, mouse presses and input-method events
// on a shown grid over a SQLite query or an in-memory table.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/keyboard_context_menu.h"
#include "grid/base/tools/popup_menu.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/support/window_system.h"

#include <QInputMethodEvent>

namespace velmora::grid {
namespace {

void Commit(QWidget* target, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(target, &event);
  QApplication::processEvents();
}

class CopyAndRangeGrid : public ::testing::Test {
 protected:
  explicit CopyAndRangeGrid(int records = 30) : d(records) {
    d.items.Open();
    ShowGrid(grid, d.source, 600, 220);
    grid.SetOptions((grid.Options() | dgEditing | dgMultiSelect) & ~dgRowSelect);
    grid.setFocus();
    QApplication::processEvents();
  }
  QWidget* View() { return grid.viewport(); }
  QPoint CellPoint(int dataCol, int dataRow) {
    return grid.CellRect(dataCol + grid.IndicatorOffset(), dataRow + grid.TitleOffset()).center();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&grid, Qt::Key(key), mods);
    QApplication::processEvents();
  }
  qint64 CurrentId() { return d.F("ID")->AsLargeInt(); }
  std::vector<QString> SelectedColumns() {
    std::vector<QString> names;
    for (int i = 0; i < grid.Selection().Columns().Count(); ++i)
      names.push_back(grid.Selection().Columns().GetColumn(i)->FieldName());
    return names;
  }

  GridDb d;
  RecordingGrid grid;
};

// ---- Ctrl+' ------------------------------------------------------------------------------------------

// A record inserted where the top visible row stood is not the first record: the record above it
// is scrolled out, yet it is the one whose value Ctrl+' copies.
TEST_F(CopyAndRangeGrid, CtrlQuoteOnARecordInsertedInTheTopRowCopiesTheScrolledOutRecordAbove) {
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
  Key(Qt::Key_Escape);
  Key(Qt::Key_Down, Qt::NoModifier, 20);
  while (grid.Row() > grid.TitleOffset()) Key(Qt::Key_Up);
  const qint64 top = CurrentId();
  ASSERT_GT(top, 2);
  Key(Qt::Key_Insert);
  ASSERT_EQ(d.items.State(), dsInsert);
  ASSERT_EQ(grid.Row(), grid.TitleOffset());
  Key(Qt::Key_Apostrophe, Qt::ControlModifier);
  EXPECT_EQ(d.items.State(), dsInsert);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item %1").arg(top - 1));
  d.items.Cancel();
}

// A dataset that cannot number its records still has a record above the third one.
TEST(CopyAndRangeUnsequenced, CtrlQuoteCopiesTheRecordAboveWithoutRecordNumbers) {
  GridDb d(6);
  UnsequencedQuery query(d.db.Main());
  query.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID"));
  d.source.SetDataSet(&query);
  query.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 600, 220);
  grid.SetOptions((grid.Options() | dgEditing) & ~dgRowSelect);
  grid.setFocus();
  QApplication::processEvents();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid.CellRect(1 + grid.IndicatorOffset(), 2 + grid.TitleOffset()).center());
  QApplication::processEvents();
  ASSERT_EQ(query.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 3);
  QTest::keyClick(&grid, Qt::Key_Apostrophe, Qt::ControlModifier);
  EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 3);
  EXPECT_EQ(query.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("item 2"));
  query.Cancel();
}

// ---- typing through an input method ------------------------------------------------------------------

// With records selected the editor does not show (a selection exists, dghClearSelection is on and
// rectangles are allowed): a letter typed by key or committed by an input method keeps the
// selection and leaves the record's value untouched. The grid's modify check still puts the
// dataset into edit mode, as for any typed letter.
TEST_F(CopyAndRangeGrid, ACommittedTextLikeATypedKeyChangesNothingWhileRecordsAreSelected) {
  ASSERT_TRUE(grid.OptionsX() & dghClearSelection);
  for (const bool byInputMethod : {false, true}) {
    SCOPED_TRACE(byInputMethod ? "input method" : "key");
    d.items.Cancel();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
    Key(Qt::Key_Escape);
    grid.SelectedRows().SetCurrentRowSelected(true);
    ASSERT_EQ(grid.Selection().SelectionType(), gstRecordBookmarks);
    if (byInputMethod) Commit(&grid, QStringLiteral("q"));
    else Key(Qt::Key_Q);
    EXPECT_EQ(grid.Selection().SelectionType(), gstRecordBookmarks);
    EXPECT_FALSE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 2"));
  }
}

// ---- the selection --------------------------------------------------------------------------------

// An anchor the user left unselected (Ctrl+click on a selected column) stays the anchor when a
// column is moved: Shift+click then deselects the range instead of adding to it.
TEST_F(CopyAndRangeGrid, AnUnselectedColumnAnchorOutlivesAColumnMove) {
  TDBGridXSelectionCols& cols = grid.Selection().Columns();
  for (int i = 0; i < 4; ++i) cols.Select(grid.GetColumn(i), true);
  cols.InvertSelect(grid.GetColumn(1));
  ASSERT_EQ(SelectedColumns(), (std::vector<QString>{"ID", "Price", "Qty"}));
  ASSERT_EQ(cols.AnchorColumn(), grid.GetColumn(1));
  // The user drags Qty before Price and back again.
  TColumnX* qty = grid.GetColumn(3);
  qty->SetIndex(2);
  qty->SetIndex(3);
  QApplication::processEvents();
  EXPECT_EQ(cols.AnchorColumn(), grid.GetColumn(1));
  cols.SelectShift(grid.GetColumn(3));
  EXPECT_EQ(SelectedColumns(), (std::vector<QString>{"ID"}));
}

// The walk by index skips a hidden column: it is not added, and showing it again shows it
// unselected.
TEST_F(CopyAndRangeGrid, AColumnRangeLeavesAHiddenColumnOut) {
  grid.GetColumn(2)->SetVisible(false);
  TDBGridXSelectionCols& cols = grid.Selection().Columns();
  cols.Select(grid.GetColumn(1), false);
  cols.SelectShift(grid.GetColumn(3));
  EXPECT_EQ(SelectedColumns(), (std::vector<QString>{"Name", "Qty"}));
  grid.GetColumn(2)->SetVisible(true);
  EXPECT_EQ(SelectedColumns(), (std::vector<QString>{"Name", "Qty"}));
}

// A column the range walk changed goes away (a designed column deleted) and the range then
// shrinks back over where it stood: nothing reads the freed column.
TEST(CopyAndRangeDesigned, ARangeShrinksBackOverADeletedColumn) {
  GridDb d(6);
  d.items.Open();
  RecordingGrid grid;
  for (const char* name : {"ID", "Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(name);
  ShowGrid(grid, d.source, 600, 220);
  grid.SetOptions(grid.Options() | dgMultiSelect);
  TDBGridXSelectionCols& cols = grid.Selection().Columns();
  cols.Select(grid.GetColumn(0), false);
  cols.SelectShift(grid.GetColumn(3));
  ASSERT_EQ(cols.Count(), 4);
  grid.Columns().Delete(2);
  // A new column takes the freed one's place at once.
  grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Price"));
  ASSERT_EQ(grid.Columns().Count(), 4);
  cols.SelectShift(grid.GetColumn(1));
  for (int i = 0; i < cols.Count(); ++i) EXPECT_GE(grid.Columns().IndexOf(cols.GetColumn(i)), 0);
  std::vector<QString> names;
  for (int i = 0; i < cols.Count(); ++i) names.push_back(cols.GetColumn(i)->FieldName());
  EXPECT_EQ(names, (std::vector<QString>{"ID", "Name"}));
  grid.setFocus();
  QApplication::processEvents();
  (void)grid.grab();
}

// ---- the keyboard menu ----------------------------------------------------------------------------------

// Shift+F10 and the Menu key, through the program's filter, open the current column's menu at the
// current cell, not its title's, also while the editor is open in the cell.
TEST_F(CopyAndRangeGrid, ShiftF10AndTheMenuKeyOpenTheCurrentColumnsMenu) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  TPopupMenuX columnMenu, titleMenu;
  TColumnX* name = grid.GetColumn(1);
  name->SetPopupMenu(&columnMenu);
  name->Title().SetPopupMenu(&titleMenu);
  std::vector<TPopupMenuX*> popped;
  grid.OnPopupMenu = [&](TPopupMenuX* menu, const QPoint&) { popped.push_back(menu); };
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
  Key(Qt::Key_Escape);
  grid.setFocus();
  QApplication::processEvents();
  QTest::keyClick(&grid, Qt::Key_F10, Qt::ShiftModifier);
  velmora::PressMenuKey(&grid);
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped[0], &columnMenu);
  EXPECT_EQ(popped[1], &columnMenu);
  EXPECT_EQ(d.items.State(), dsBrowse);
}

// ---- group rows ---------------------------------------------------------------------------------------------

class CopyAndRangeGrouped : public CatSubTableGrid {
 protected:
  CopyAndRangeGrouped() {
    ShowGrid(grid_, source_);
    grid_.SetOptions((grid_.Options() | dgEditing) & ~(dgRowSelect | dgConfirmDelete));
    Group(1, true);
  }
  // No check of where the current row lands: the tests move onto group and footer rows too.
  void GoToFlat(int r) {
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(r), true);
    QApplication::processEvents();
  }
};

// A group row and a footer row take neither committed text nor Ctrl+' (rows: a #1 #2 #4 f b #3 f).
TEST_F(CopyAndRangeGrouped, GroupAndFooterRowsTakeNoCommittedTextAndNoCopyFromAbove) {
  ASSERT_TRUE(grid_.GroupRowsShown());
  for (const int flat : {0, 4, 5}) {
    SCOPED_TRACE(flat);
    GoToFlat(flat);
    grid_.SetSelectedIndex(2);
    const QString sub = dataSet_.FieldByName(QStringLiteral("Sub"))->AsString();
    Commit(&grid_, QStringLiteral("z"));
    EXPECT_FALSE(grid_.EditorMode());
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    QTest::keyClick(&grid_, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), sub);
    EXPECT_EQ(dataSet_.RecordCount(), 4);
  }
}

// A record inserted into a group takes Ctrl+' without being posted or dropped.
// Open fault: after the two Escapes drop the new record, a deferred step puts the record now
// current back into edit mode with its editor shown (seen once the grouped-row presses and the
// cell-hook editing rules came together); the copy itself holds. Enabled again with its mend.
TEST_F(CopyAndRangeGrouped, CtrlQuoteOnARecordInsertedIntoAGroupKeepsItNew) {
  GoToFlat(2);  // record 2 in group a
  grid_.SetSelectedIndex(2);
  QTest::keyClick(&grid_, Qt::Key_Insert);
  QApplication::processEvents();
  ASSERT_EQ(dataSet_.State(), dsInsert);
  const int whileNew = dataSet_.RecordCount();
  QTest::keyClick(&grid_, Qt::Key_Apostrophe, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(dataSet_.RecordCount(), whileNew);
  // The record before it, #1, holds "x" (the one it was inserted at, #2, "y").
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("x"));
  // Esc drops the new record: nothing was saved on the way.
  QTest::keyClick(&grid_, Qt::Key_Escape);
  QTest::keyClick(&grid_, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(dataSet_.RecordCount(), 4);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// On a group footer cell the user may change, Shift+F10 opens the footer's value menu, as a
// right click there does; on a record row only the column's menu.
TEST_F(CopyAndRangeGrouped, ShiftF10OnAFooterRowOpensItsValueMenu) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  TGridDataGroupFooterX* footer = grid_.DataGrouping().Footer(0);
  footer->SetRunTimeCustomizable(true);
  footer->ColumnItem(footer->IndexOfColumn(grid_.DataGrouping().GroupColumnOf(grid_.GetColumn(0))))
      ->SetRunTimeCustomizable(true);
  TPopupMenuX columnMenu;
  grid_.GetColumn(0)->SetPopupMenu(&columnMenu);
  std::vector<TPopupMenuX*> popped;
  grid_.OnPopupMenu = [&](TPopupMenuX* menu, const QPoint&) { popped.push_back(menu); };
  GoToFlat(4);
  ASSERT_EQ(grid_.CurrentDataNode()->NodeType, gntFooter);
  grid_.SetSelectedIndex(0);
  grid_.setFocus();
  QApplication::processEvents();
  QTest::keyClick(&grid_, Qt::Key_F10, Qt::ShiftModifier);
  // The column's own menu follows the footer's (the column menu step runs after it as well).
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_NE(popped[0], &columnMenu);
  EXPECT_EQ(popped[1], &columnMenu);
  QStringList captions;
  for (QAction* a : popped[0]->actions()) captions << a->text();
  EXPECT_TRUE(captions.contains(QStringLiteral("Sum"))) << captions.join(',').toStdString();
  GoToFlat(1);
  QTest::keyClick(&grid_, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(popped.size(), 3u);
  EXPECT_EQ(popped[2], &columnMenu);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The IDs of the selected records, read by going to each bookmark (and back).
std::vector<qint64> SelectedKeys(RecordingGrid& grid, DataSet& ds) {
  std::vector<qint64> ids;
  const Bookmark here = ds.GetBookmark();
  for (int i = 0; i < grid.SelectedRowCount(); ++i) {
    ds.GotoBookmark(grid.SelectedRow(i));
    ids.push_back(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt());
  }
  ds.GotoBookmark(here);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Shift+Down and Shift+Up over a footer and a group row select none but the records passed (the
// group and footer rows take their keys as plain moves; rows: a #1 #2 #4 f b #3 f, a group row
// stands on its first record, a footer on its group's last).
TEST_F(CopyAndRangeGrouped, ExtendingOverGroupAndFooterRowsSelectsNoRecordNotPassed) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect | dgRowSelect);
  struct Case {
    const char* what;
    int from;
    int key;
    int times;
    std::vector<qint64> passed;
  } cases[] = {
      {"down from #4 over f and b to #3", 3, Qt::Key_Down, 3, {3, 4}},
      {"up from #3 over b and f to #2", 6, Qt::Key_Up, 4, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid_.ClearSelection();
    GoToFlat(c.from);
    for (int i = 0; i < c.times; ++i) QTest::keyClick(&grid_, Qt::Key(c.key), Qt::ShiftModifier);
    QApplication::processEvents();
    for (const qint64 id : SelectedKeys(grid_, dataSet_))
      EXPECT_NE(std::find(c.passed.begin(), c.passed.end(), id), c.passed.end()) << id;
    EXPECT_EQ(dataSet_.RecordCount(), 4);
  }
}

}  // namespace
}  // namespace velmora::grid
