// A grouped grid over an in-memory table worked with keys and the mouse: an edited record left
// by a row move is saved, the always-shown editor stays off group rows, a Ctrl-click on a group's
// sign works the whole level, and the row detail panel and the filter editor of the first column
// stand after the group indent and the detail sign.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/error_reporter.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <functional>

namespace velmora::grid {
namespace {

// The grouped grid of four records, rows "a #1 #2 #4 b #3".
class GroupedRowsAndEditors : public GroupedByCatGrid {
 protected:
  QRect RowCell(int flat) { return grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() + flat); }
  QPoint SignPoint(int flat) {
    const QRect first = RowCell(flat);
    return QPoint(first.left() + (Flat(flat)->Level() - 1) * 18 + 9, first.center().y());
  }
  QString SubOf(int id) {
    for (int i = 0; i < dataSet_.RecordCount(); ++i) {
      dataSet_.SetRecNo(i + 1);
      if (dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt() == id)
        return dataSet_.FieldByName(QStringLiteral("Sub"))->AsString();
    }
    return QStringLiteral("<none>");
  }
  bool EditorShown() { return grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible(); }
};

// Text typed into a record's cell is saved when Up, Down or Page Down leaves the record for
// another row, a record row or a group row alike.
TEST_F(GroupedRowsAndEditors, TypedTextIsSavedWhenARowMoveLeavesTheRecord) {
  struct Case {
    const char* name;
    int from;
    int key;
    int id;
  };
  const Case cases[] = {{"down onto a record", 1, Qt::Key_Down, 1},
                        {"up onto the group row", 1, Qt::Key_Up, 1},
                        {"down onto a group row", 3, Qt::Key_Down, 4},
                        {"page down", 2, Qt::Key_PageDown, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GoToFlat(c.from);
    grid_.SetSelectedIndex(2);
    grid_.setFocus();
    QTest::keyClicks(&grid_, QStringLiteral("z"));
    QApplication::processEvents();
    ASSERT_TRUE(dataSet_.State() == dsEdit) << dataSet_.State();
    Key(c.key);
    EXPECT_NE(CurrentFlat(), c.from);
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(SubOf(c.id), QStringLiteral("z"));
  }
}

// A grid that always shows its editor hides it on a group row and shows it again on the next
// record row.
TEST_F(GroupedRowsAndEditors, TheAlwaysShownEditorStaysOffGroupRows) {
  grid_.SetOptions(grid_.Options() | dgEditing | dgAlwaysShowEditor);
  GoToFlat(3);  // record 4, the last of group a
  grid_.SetSelectedIndex(2);
  QApplication::processEvents();
  ASSERT_TRUE(EditorShown());
  Key(Qt::Key_Down);
  ASSERT_EQ(CurrentFlat(), 4);  // group b
  EXPECT_FALSE(EditorShown());
  Key(Qt::Key_Down);
  ASSERT_EQ(CurrentFlat(), 5);  // record 3
  EXPECT_TRUE(EditorShown());
}

// Ctrl and a click on a group's expand sign collapses every group of its level when that group
// is open, and opens them all when it is closed.
TEST_F(GroupedRowsAndEditors, ACtrlClickOnAGroupSignWorksTheWholeLevel) {
  GoToFlat(0);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, SignPoint(0));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a b");
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, SignPoint(1));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
}

// The open detail panel of a record row stands after the group indent and the detail sign, at
// the bottom of its row.
TEST_F(GroupedRowsAndEditors, TheDetailPanelStandsAfterTheGroupIndentAndTheSign) {
  grid_.RowDetailPanel().SetActive(true);
  GoToFlat(2);
  ASSERT_TRUE(grid_.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const QRect row = RowCell(2);
  QWidget* panel = grid_.RowDetailPanel().Control();
  ASSERT_TRUE(panel && panel->isVisible());
  EXPECT_EQ(panel->x(), row.left() + 18 + 18);
  EXPECT_EQ(panel->y(), row.top() + grid_.DefaultRowHeight());
}

// A click on another record row, below the open panel, moves there and closes the panel.
TEST_F(GroupedRowsAndEditors, AClickOnAnotherRowClosesTheDetailPanel) {
  grid_.RowDetailPanel().SetActive(true);
  GoToFlat(1);
  ASSERT_TRUE(grid_.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const QRect target = grid_.CellRect(grid_.FixedCols() + 2, grid_.TitleOffset() + 3);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, target.center());
  QApplication::processEvents();
  EXPECT_EQ(CurrentFlat(), 3);
  EXPECT_FALSE(grid_.RowDetailPanel().Visible());
}

// The filter editor of the first column starts after the group indent and the detail sign, one
// pixel in, as the cell's text does.
TEST_F(GroupedRowsAndEditors, TheFirstColumnsFilterEditorStartsAfterTheIndentAndTheSign) {
  for (bool detail : {false, true}) {
    SCOPED_TRACE(detail ? "with the detail sign" : "without");
    grid_.RowDetailPanel().SetActive(detail);
    grid_.STFilter().SetVisible(true);
    QApplication::processEvents();
    const QRect cell = grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() - 1);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 30, cell.center().y()));
    QApplication::processEvents();
    ASSERT_TRUE(grid_.STFilter().FilterEditActive());
    EXPECT_EQ(grid_.STFilter().FilterEdit()->geometry().left(), cell.left() + 18 + (detail ? 18 : 0) + 1);
    grid_.setFocus();
    grid_.STFilter().HideFilterEdit();
    grid_.STFilter().SetVisible(false);
  }
}

// A record being edited is saved before the filter row's editor opens.
TEST_F(GroupedRowsAndEditors, OpeningTheFilterEditorSavesTheEditedRecord) {
  grid_.STFilter().SetVisible(true);
  QApplication::processEvents();
  GoToFlat(2);
  grid_.SetSelectedIndex(2);
  grid_.setFocus();
  QTest::keyClicks(&grid_, QStringLiteral("q"));
  QApplication::processEvents();
  ASSERT_EQ(dataSet_.State(), dsEdit) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " row " << grid_.Row() << " col " << grid_.Col() << " flat " << CurrentFlat();
  const QRect cell = grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() - 1);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
  QApplication::processEvents();
  ASSERT_TRUE(grid_.STFilter().FilterEditActive());
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(SubOf(2), QStringLiteral("q"));
}

// Showing or hiding the filter row or the titles adds or takes a fixed row above the data: the
// grid's current row still stands on the current record's row, grouped or not, so that typing
// goes into that record.
TEST_F(GroupedRowsAndEditors, TheCurrentRowStaysOnItsRecordWhenFixedRowsComeOrGo) {
  grid_.SetOptions(grid_.Options() | dgEditing);
  const auto filterRow = [this](bool on) { grid_.STFilter().SetVisible(on); };
  const auto titles = [this](bool on) {
    grid_.SetOptions(on ? grid_.Options() | dgTitles : grid_.Options() & ~TDBGridOptions(dgTitles));
  };
  struct Case {
    const char* name;
    std::function<void(bool)> change;
    bool grouped;
  };
  // A filter row moved into the titles leaves the data rows too.
  const auto underTitles = [this](bool on) {
    grid_.STFilter().SetVisible(true);
    grid_.STFilter().SetLocation(on ? stflUnderTitleFilterX : stflInTitleFilterX);
  };
  const Case cases[] = {{"filter row, grouped", filterRow, true},
                        {"titles, grouped", titles, true},
                        {"filter row under or in the titles, grouped", underTitles, true},
                        {"filter row, not grouped", filterRow, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grouping().SetActive(c.grouped);
    QApplication::processEvents();
    dataSet_.SetRecNo(2);  // record 2
    QApplication::processEvents();
    const int shift = c.grouped ? 2 : 1;  // its row below the fixed rows
    ASSERT_EQ(grid_.Row(), grid_.TitleOffset() + shift);
    for (bool on : {false, true, false, true}) {
      c.change(on);
      QApplication::processEvents();
      EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + shift) << (on ? "added" : "taken");
    }
    grid_.SetSelectedIndex(2);
    grid_.setFocus();
    QTest::keyClicks(&grid_, QStringLiteral("w"));
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsEdit);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 2);
    if (dataSet_.State() == dsEdit) dataSet_.Cancel();
    grid_.STFilter().SetVisible(false);
    grid_.STFilter().SetLocation(stflUnderTitleFilterX);
    titles(true);
    QApplication::processEvents();
  }
}

// A group row stays current when a fixed row comes or goes: the layout that follows re-reads the
// unmoved dataset, whose record is the group's first, and must not move the row onto that record.
TEST_F(GroupedRowsAndEditors, AGroupRowStaysCurrentWhenFixedRowsComeOrGo) {
  GoToFlat(4);  // group b, standing for record 3
  const std::function<void()> changes[] = {
      [this] { grid_.STFilter().SetVisible(true); },
      [this] { grid_.SetOptions(grid_.Options() & ~TDBGridOptions(dgTitles)); },
      [this] { grid_.STFilter().SetVisible(false); },
      [this] { grid_.SetOptions(grid_.Options() | dgTitles); }};
  for (const auto& change : changes) {
    change();
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), 4) << "offset " << grid_.TitleOffset();
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 4) << "offset " << grid_.TitleOffset();
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 3);
  }
  // The row still works as a group row: Left collapses its group.
  Key(Qt::Key_Left);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b");
}

// A save refused by the dataset when Down leaves an edited record: the error reaches the user,
// the row and the record stay; once the save is allowed the grid moves and follows the dataset
// again (no flag of the refused move is left set).
TEST_F(GroupedRowsAndEditors, ARefusedSaveOnARowMoveLeavesTheGridWorking) {
  QStringList errors;
  SetErrorReporter([&](const QString& message) { errors << message; });
  bool refuse = true;
  Subscription guard = dataSet_.BeforePost.Subscribe([&](DataSet&) {
    if (refuse) throw DataSetError(QStringLiteral("refused"));
  });
  GoToFlat(1);  // record 1
  grid_.SetSelectedIndex(2);
  grid_.setFocus();
  QTest::keyClicks(&grid_, QStringLiteral("z"));
  QApplication::processEvents();
  ASSERT_EQ(dataSet_.State(), dsEdit);
  QTest::keyClick(&grid_, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_FALSE(errors.isEmpty());
  EXPECT_EQ(CurrentFlat(), 1);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 1);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
  refuse = false;
  QTest::keyClick(&grid_, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(CurrentFlat(), 2);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 2);
  // Other code moves the dataset: the grid follows, so the syncing flag was cleared.
  dataSet_.SetRecNo(3);
  QApplication::processEvents();
  EXPECT_EQ(CurrentFlat(), 5);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 5);
  EXPECT_EQ(SubOf(1), QStringLiteral("z"));
  SetErrorReporter(nullptr);
}

}  // namespace
}  // namespace velmora::grid

