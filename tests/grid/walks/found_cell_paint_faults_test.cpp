// Paint faults of whole cells and rows the grid walks found, each as a plain test: what the
// screen shows of the grid after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include <functional>
#include <vector>
#include <utility>

namespace velmora::grid {
namespace cell_paint_faults {

class FoundCellPaintFaults : public MultiSelectGridOfTwelve {};

// Within one record, a single selected cell grown into a rectangle (or a rectangle shrunk back to
// one cell) repaints the whole row: the row's cells between were left as they were (the old
// cell's row was taken for the old rectangle, and only what the two did not share repainted).
TEST_F(FoundCellPaintFaults, RectangleInOneRecordGrownFromOneCellRepaintsItsRow) {
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"Shift and a click three cells on", [&] { ClickCell(3, 0, Qt::ShiftModifier); }},
      {"Shift and a click back on the first cell", [&] { ClickCell(0, 0, Qt::ShiftModifier); }},
      {"Shift+Right", [&] { Key(Qt::Key_Right, Qt::ShiftModifier); }},
      {"Shift+Left", [&] { Key(Qt::Key_Left, Qt::ShiftModifier); }},
  };
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "shown";
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(OffFreshPaint(grid_), 0) << s.what;
  }
}

// In a row panel every record shows a cell of the selected column, and a hot cell of that column
// is drawn as the current column's (only the current record's panel repainted when the selected
// column changed). The pointer rests on the first cell of another record after a drag from
// beside the panel cells.
TEST_F(FoundCellPaintFaults, PanelColumnChangeRepaintsTheHotCellOfAnotherRecord) {
  grid_.RowPanel().SetActive(true);
  QApplication::processEvents();
  const int y = grid_.CellRect(1, grid_.TitleOffset() + 3).center().y();
  const QPoint beside(grid_.viewport()->width() - 20, y), onFirst(grid_.CellRect(1, 1).left() + 10, y);
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, beside);
  QTest::mouseMove(grid_.viewport(), (beside + onFirst) / 2);
  QTest::mouseMove(grid_.viewport(), onFirst);
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, onFirst);
  QApplication::processEvents();
  ASSERT_EQ(grid_.HotCell().Y, grid_.TitleOffset() + 3);
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "after the drag";
  for (const auto& [key, name] : {std::pair{Qt::Key_Right, "Right"}, std::pair{Qt::Key_Left, "Left"}}) {
    Key(key);
    EXPECT_EQ(OffFreshPaint(grid_), 0) << name;
  }
}

// The same for the selected records: each shows its cell of the selected column in the current
// column's selected look, and a click into another column of one of them moves that look in all.
TEST_F(FoundCellPaintFaults, PanelColumnChangeRepaintsTheSelectedRecords) {
  grid_.RowPanel().SetActive(true);
  QApplication::processEvents();
  const QPoint from = grid_.CellRect(0, grid_.TitleOffset() + 3).center(), to = grid_.CellRect(0, grid_.TitleOffset()).center();
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid_.viewport(), (from + to) / 2);
  QTest::mouseMove(grid_.viewport(), to);
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  QApplication::processEvents();
  ASSERT_EQ(grid_.Selection().SelectionType(), gstRecordBookmarks);
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "after the drag";
  const std::vector<RowPanelCellX>& cells = grid_.RowPanel().Layout().Cells;
  for (const int cell : {2, 1}) {
    SCOPED_TRACE(testing::Message() << "panel cell " << cell);
    const QRect panel = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + 1);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier,
                      panel.topLeft() + cells[size_t(cell)].DataRect().center());
    QApplication::processEvents();
    ASSERT_EQ(grid_.RowPanel().SelectedColumn(), cell);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat and Sub under a filter row, in a row panel
// with the editor always shown.
class GroupedPanelUnderAFilterRow : public CatSubTableGrid {
 protected:
  GroupedPanelUnderAFilterRow() {
    grid_.SetOptions(grid_.Options() | dgAlwaysShowEditor | dgEditing);
    grid_.STFilter().SetVisible(true);
    ShowGrid(grid_, source_, 400, 260);
    Group(2);
    grid_.RowPanel().SetActive(true);
    QApplication::processEvents();
  }
};

// A press on the line between two panel cells of the filter row, while a group row is current,
// makes the filter row current without opening its editor: the indicator's mark leaves the
// group row (only the two current cells were repainted, which are the panels, not the
// indicator).
TEST_F(GroupedPanelUnderAFilterRow, FilterRowMadeCurrentOnALineBetweenCellsMovesTheIndicatorMark) {
  const QRect filter = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() - 1);
  const std::vector<RowPanelCellX>& cells = grid_.RowPanel().Layout().Cells;
  ASSERT_GE(cells.size(), 2u);
  for (size_t i = 0; i + 1 < cells.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "the line after cell " << i);
    GoToFlat(1);
    grid_.setFocus();
    QApplication::processEvents();
    const QPoint line(filter.left() + cells[i].RightEdge(), filter.center().y());
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, line);
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat under the grouping panel, a filter row and a
// footer, in a grid lower than all of them together: the footer row stands over the titles'
// lower part. It repaints with its column (its place was taken to start below the titles, so a
// column's repaint left it out, and the titles' repaint ended where the scrolled rows end, above
// the titles' own end). Ctrl and a press on a title's lowest pixels select and unselect
// the column.
class GroupedInALowGrid : public CatSubTableGrid {};

TEST_F(GroupedInALowGrid, FooterOverTheTitlesRepaintsWithItsColumn) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  grid_.SetFooterRowCount(1);
  grid_.STFilter().SetVisible(true);
  Grouping().SetGroupPanelVisible(true);
  ShowGrid(grid_, source_, 256, 260);
  Group(1);
  const int titlesEnd = grid_.CalcDrawInfo().Vert.FixedEnd;
  grid_.resize(grid_.width(), grid_.height() - grid_.viewport()->height() + titlesEnd - 4);
  QApplication::processEvents();
  ASSERT_LT(grid_.CalcDrawInfo().Vert.ContraCellStart, grid_.CalcDrawInfo().Vert.FixedEnd);
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "lowered";
  const QRect title = grid_.CellRect(1, 0);
  for (const char* what : {"selected", "unselected"}) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(title.center().x(), title.bottom() - 1));
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid_), 0) << what;
  }
  EXPECT_EQ(grid_.Selection().SelectionType(), gstNon);
}

}  // namespace cell_paint_faults
}  // namespace velmora::grid
