// Frozen columns stay fixed at the left yet take the current cell: by arrow keys, by a click, and
// the horizontal scroll passes under them. Turning fitting on scrolls back to the first column.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

#include <QScrollBar>

namespace velmora::grid {
namespace {

class FrozenEntry : public ::testing::Test {
 protected:
  FrozenEntry() {
    d.items.Open();
    ShowGrid(grid, d.source, 300, 200);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(120);
    QApplication::processEvents();
    grid.setFocus();
  }
  GridDb d{3};
  RecordingGrid grid;
};

TEST_F(FrozenEntry, ArrowsAndClicksEnterTheFrozenColumn) {
  grid.SetFrozenCols(1);
  QApplication::processEvents();
  EXPECT_EQ(grid.FixedCols(), 1 + grid.IndicatorOffset());
  const QRect frozen = grid.CellRect(grid.IndicatorOffset(), 1);
  grid.SetSelectedIndex(3);
  QApplication::processEvents();
  ASSERT_EQ(grid.GetSelectedIndex(), 3);
  // Scrolled right, the frozen ID column stays where it was.
  ASSERT_GT(grid.LeftCol(), grid.FixedCols());
  EXPECT_EQ(grid.CellRect(grid.IndicatorOffset(), 1), frozen);
  for (int expected : {2, 1, 0, 0}) {
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.GetSelectedIndex(), expected);
  }
  QTest::keyClick(&grid, Qt::Key_End);
  EXPECT_EQ(grid.GetSelectedIndex(), 3);
  const QRect id = grid.CellRect(grid.IndicatorOffset(), 2);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, id.center());
  EXPECT_EQ(grid.GetSelectedIndex(), 0);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.GetSelectedIndex(), 1);
}

TEST_F(FrozenEntry, TurningFittingOnScrollsBackToTheFirstColumn) {
  grid.SetSelectedIndex(3);
  QApplication::processEvents();
  ASSERT_GT(grid.LeftCol(), grid.FixedCols());
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  EXPECT_EQ(grid.LeftCol(), grid.FixedCols());
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
  EXPECT_EQ(grid.GetSelectedIndex(), 3);
}

}  // namespace
}  // namespace velmora::grid
