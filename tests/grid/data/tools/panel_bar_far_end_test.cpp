// The horizontal bar of the scroll-bar panels reaches the far end with the view full in both
// layout directions and with the data grid's pixel steps: the last column whole, ending where
// the vertical panel begins (right to left: where it ends).
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/scroll_bar_panel.h"

#include "grid/base/grid/grid_support.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

TEST(PanelBarFarEnd, TheBarsFarEndLeavesTheLastColumnWholeBesideTheVerticalPanel) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    GridDb d(100);
    RecordingGrid grid;
    grid.setLayoutDirection(direction);
    ShowGrid(grid, d.source, 260, 260);
    d.items.Open();
    grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
    QApplication::processEvents();
    TDBGridXScrollBarPanelControl* horz = HorzPanelControl(grid);
    ASSERT_NE(horz, nullptr);
    QScrollBar* bar = horz->ScrollBar();
    ASSERT_TRUE(bar->isEnabled());
    // Whichever end of the bar shows the last column (right to left it is mirrored).
    const int lastCol = grid.ColCount() - 1;
    for (auto action : {QAbstractSlider::SliderToMaximum, QAbstractSlider::SliderToMinimum}) {
      bar->triggerAction(action);
      QApplication::processEvents();
      if (!grid.CellRect(lastCol, grid.TitleOffset()).isEmpty()) break;
    }
    const QRect last = grid.CellRect(lastCol, grid.TitleOffset());
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.width(), grid.GetColumn(grid.Columns().Count() - 1)->GetDisplayWidth());
    const QRect panel = horz->geometry().translated(-grid.viewport()->geometry().topLeft());
    if (direction == Qt::LeftToRight) {
      EXPECT_EQ(last.left() + last.width(), panel.right() + 1);
    } else {
      EXPECT_EQ(last.left(), panel.left());
    }
    EXPECT_FALSE(grid.CellRect(lastCol - 1, grid.TitleOffset()).isEmpty());
    d.items.Close();
  }
}

}  // namespace
}  // namespace velmora::grid
