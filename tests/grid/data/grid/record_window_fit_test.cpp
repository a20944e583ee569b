// The record window of a grid over a SQLite query at every height of a range, with a filter row
// and two footer rows: the rows shown are exactly the records that fit wholly between the fixed
// rows at the top and the footers at the bottom.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/tools/st_grid_filter.h"

namespace velmora::grid {
namespace {

TEST(RecordWindowFit, EveryHeightShowsTheRecordsThatFitWhollyAboveTheFooters) {
  GridDb d(60);
  RecordingGrid grid;
  grid.SetFooterRowCount(2);
  grid.SetOptions(grid.Options() | dgRowLines);
  ShowGrid(grid, d.source, 400, 150);
  grid.STFilter().SetVisible(true);
  d.items.Open();
  QApplication::processEvents();
  ASSERT_EQ(grid.ContraRowCount(), 2);
  for (int h = 150; h <= 260; ++h) {
    grid.resize(400, h);
    QApplication::processEvents();
    SCOPED_TRACE(testing::Message() << "height " << h);
    const int client = grid.ClientSize().height();
    // The footers take one more grid line above them.
    int used = grid.RowLineWidth();
    for (int r = 0; r < grid.RowCount() + grid.ContraRowCount(); ++r) used += grid.GetRowHeights(r);
    const int dataRow = grid.GetRowHeights(grid.TitleOffset());
    EXPECT_EQ(grid.RowCount() - grid.TitleOffset(), grid.DataLinkX().BufferCount());
    EXPECT_LE(used, client);
    EXPECT_GT(used + dataRow, client) << "one more record would fit";
    // The footers stand below the last data row.
    const QRect last = grid.CellRect(1, grid.RowCount() - 1);
    const QRect footer = grid.CellRect(1, grid.RowCount());
    EXPECT_LE(last.bottom(), footer.top());
    EXPECT_EQ(grid.GetRowHeights(grid.RowCount()), dataRow);
  }
}

}  // namespace
}  // namespace velmora::grid
