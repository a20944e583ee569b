// Records selected with Ctrl-clicks on the indicator of a grid over a SQLite query while other
// code changes the data: a record that is gone when the data changes leaves the selection.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_bookmark_list.h"

namespace velmora::grid {
namespace {

TEST(SelectedRecordsRefresh, ARecordDeletedElsewhereLeavesTheSelectionOnTheNextDataChange) {
  GridDb d(10);
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgMultiSelect);
  ShowGrid(grid, d.source, 400, 260);
  d.items.Open();
  grid.setFocus();
  QApplication::processEvents();
  for (int rec : {2, 3, 4}) {
    const QRect cell = grid.CellRect(0, grid.TitleOffset() + rec - 1);  // the indicator
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    QApplication::processEvents();
  }
  ASSERT_EQ(grid.SelectedRows().Count(), 3);
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items WHERE ID = 3"));
  d.items.Requery();
  QApplication::processEvents();
  EXPECT_EQ(grid.SelectedRows().Count(), 2);
  // Deleted through the dataset itself, while not editing: gone from the selection as well.
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(4), 0));
  d.items.Delete();
  QApplication::processEvents();
  EXPECT_EQ(grid.SelectedRows().Count(), 1);
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(2), 0));
  EXPECT_TRUE(grid.SelectedRows().GetCurrentRowSelected());
}

}  // namespace
}  // namespace velmora::grid
