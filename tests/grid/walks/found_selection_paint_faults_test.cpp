// Paint faults of the selection the grid walks found, each as a plain test: what the screen shows
// of the grid after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/panels/grid_row_panel.h"

#include <utility>
#include <vector>

namespace velmora::grid {
namespace selection_paint_faults {

class FoundSelectionPaintFaults : public MultiSelectGridOfTwelve {};

// In a row panel every record's cells stand in the one panel column: a rectangle grown from a
// record the code moved to, far from where the rectangle stood, repaints every record it takes in
// or lets go (its repaint was placed by data column, past the grid's columns, and only the current
// row was repainted by the move), also the record of a lone selected cell it starts from, whose
// panel turns selected.
TEST_F(FoundSelectionPaintFaults, RowPanelRectangleGrownFromARecordTheCodeMovedToRepaintsItsRecords) {
  grid_.RowPanel().SetActive(true);
  QApplication::processEvents();
  const struct {
    const char* what;
    int clickedRow;
    bool twoRecords;
    int id;
    int key;
  } cases[] = {
      {"two records, up from the first", 6, true, 1, Qt::Key_Up},
      {"two records, down from the tenth", 6, true, 10, Qt::Key_Down},
      {"one cell, up from the first", 3, false, 1, Qt::Key_Up},
      {"one cell, down from the ninth", 3, false, 9, Qt::Key_Down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClickCell(1, c.clickedRow);
    if (c.twoRecords) Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(OffFreshPaint(grid_), 0) << "clicked";
    d.items.Locate(QStringLiteral("ID"), Variant(c.id), 0);
    QApplication::processEvents();
    Key(c.key, Qt::ShiftModifier);
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// The same panels, a rectangle over three records, and a click into another panel cell of the
// current record, which keeps the rectangle: a Shift move from the first record takes that
// column in, and each of the rectangle's records repaints (the panels' places did not change,
// so only the strips between them and the current record's panel were repainted).
TEST_F(FoundSelectionPaintFaults, RowPanelRectangleTakingInAnotherColumnRepaintsEveryRecordItHolds) {
  grid_.RowPanel().SetActive(true);
  QApplication::processEvents();
  const std::vector<RowPanelCellX>& cells = grid_.RowPanel().Layout().Cells;
  for (const size_t cell : {size_t(3), size_t(1)}) {
    SCOPED_TRACE(testing::Message() << "panel cell " << cell);
    ASSERT_LT(cell, cells.size());
    ClickCell(0, 2);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(OffFreshPaint(grid_), 0) << "three records";
    const QRect panel = grid_.CellRect(grid_.IndicatorOffset(), grid_.Row());
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, panel.topLeft() + cells[cell].DataRect().center());
    QApplication::processEvents();
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle) << "clicked";
    d.items.Locate(QStringLiteral("ID"), Variant(1), 0);
    QApplication::processEvents();
    Key(Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat in a grid narrower than its columns. A group
// row's text stands at the grid's left end, not with the columns: a current cell moved into
// view scrolls the columns and the group rows show their whole text (the scroll moved its
// pixels with the columns' and repainted only the strip it uncovered).
class GroupedInANarrowGrid : public GroupedByCatGrid {
 protected:
  GroupedInANarrowGrid() : GroupedByCatGrid(150, 200) {}
};

TEST_F(GroupedInANarrowGrid, ColumnsScrolledSidewaysRepaintGroupRowsWhole) {
  GoToFlat(1);
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "shown";
  for (const auto& [key, name] : {std::pair{Qt::Key_End, "End"}, std::pair{Qt::Key_Home, "Home"}, std::pair{Qt::Key_Right, "Right"}}) {
    const int left = grid_.LeftCol();
    Key(key);
    EXPECT_NE(grid_.LeftCol(), left) << name;
    EXPECT_EQ(OffFreshPaint(grid_), 0) << name;
  }
}

}  // namespace selection_paint_faults
}  // namespace velmora::grid
