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

// A saved position whose record is gone: by bookmark and by key the restore leaves the dataset
// where it stands and does not move the grid.
TEST(RecordWindowFit, ARestoreOfAVanishedRecordLeavesTheDatasetWhereItStands) {
  GridDb d(40);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  d.items.SetRecNo(20);
  grid.SaveCurrentRecordKey(QStringLiteral("ID"));
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items WHERE ID = 20"));
  d.items.Requery();
  d.items.SetRecNo(5);
  QApplication::processEvents();
  const int row = grid.Row();
  grid.RestoreCurrentRecordByKey(QStringLiteral("ID"));
  EXPECT_EQ(d.F("ID")->AsInteger(), 5);
  EXPECT_EQ(grid.Row(), row);

  d.items.SetRecNo(30);
  grid.SaveCurrentPosition();
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items WHERE ID BETWEEN 25 AND 36"));
  d.items.Requery();
  d.items.SetRecNo(3);
  QApplication::processEvents();
  const qint64 standing = d.F("ID")->AsInteger();
  const int row2 = grid.Row();
  grid.RestoreCurrentPosition();
  EXPECT_EQ(d.F("ID")->AsInteger(), standing);
  EXPECT_EQ(grid.Row(), row2);
}

}  // namespace
}  // namespace velmora::grid
