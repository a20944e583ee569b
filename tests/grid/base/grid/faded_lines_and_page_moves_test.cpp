// The vertical lines continued below the rows per kind of column (fixed, frozen, the last fixed
// one, scrolling, contra), a page up that leaves the old top row as the last whole row, and a
// grid grown past its rows that pulls its first row back.
#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::grid;
using velmora::grid::testing::Grab;
using velmora::grid::testing::TestGrid;

namespace faded_lines {

// Columns of 40 pixels with 1-pixel lines: column c's right line lies at x = 41 * c + 40.
TEST(GridFadedLines, EachKindOfColumnStartsItsLineInItsColour) {
  std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
  TestGrid g;
  g.setStyle(classic.get());
  g.SetColCount(8);
  g.SetRowCount(3);
  g.SetDefaultColWidth(40);
  g.SetFixedCols(3);
  g.SetFrozenColCount(2);
  g.SetContraColCount(1);
  const TColor dark = TColor::Rgb(10, 10, 120), bright = TColor::Rgb(120, 200, 120);
  g.GridLineColors().SetDarkColor(dark);
  g.GridLineColors().SetBrightColor(bright);
  g.SetOptions(g.GridOptions() | goExtendVertLines);
  g.resize(420, 200);
  g.show();
  QApplication::processEvents();
  const TGridDrawInfoX info = g.CalcDrawInfo();
  ASSERT_LT(info.Vert.ShownEnd, info.Vert.ContraStart - 10);
  const QImage image = Grab(g);
  const int y = info.Vert.ShownEnd;
  struct Case {
    const char* what;
    int x;
    TColor color;
  };
  const Case cases[] = {
      {"fixed, not frozen", 40, dark},
      {"frozen, not the last", 81, bright},
      {"last fixed", 122, dark},
      {"scrolling", 163, bright},
      {"scrolling", 204, bright},
      {"first contra", info.Horz.ContraStart, dark},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(image.pixelColor(c.x, y), g.Resolve(c.color)) << c.what << " at " << c.x;
    // Fading to the background at the bottom.
    EXPECT_EQ(image.pixelColor(c.x, info.Vert.ContraStart - 1), g.Resolve(clWindow)) << c.what << " at " << c.x;
  }
}

// Page up from row 20 shows row 20 as the last whole row; page down from there shows the row
// after the last whole one at the top.
TEST(GridPageMoves, PageUpLeavesTheOldTopRowAsTheLastWholeRow) {
  TestGrid g;
  g.SetColCount(3);
  g.SetRowCount(60);
  for (int row = 0; row < 60; ++row) g.SetRowHeights(row, 18 + row % 5 * 3);
  g.resize(300, 200);
  g.show();
  QApplication::processEvents();
  g.SetTopRow(20);
  QApplication::processEvents();
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  QApplication::processEvents();
  EXPECT_LT(g.TopRow(), 20);
  EXPECT_EQ(g.CalcDrawInfo().Vert.LastFullCell, 20);
  const int top = g.TopRow();
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(g.TopRow(), 20) << "from " << top;
}

// Scrolled to its end and then made tall enough for every row, the grid shows its first
// scrolling row again and its bar offers no range.
TEST(GridPageMoves, GrowingPastTheRowsPullsTheFirstRowBack) {
  TestGrid g;
  g.SetColCount(3);
  g.SetRowCount(12);
  g.resize(300, 150);
  g.show();
  QApplication::processEvents();
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QApplication::processEvents();
  ASSERT_GT(g.TopRow(), g.FixedRows());
  g.resize(300, 500);
  QApplication::processEvents();
  EXPECT_EQ(g.TopRow(), g.FixedRows());
  EXPECT_EQ(g.verticalScrollBar()->maximum(), 0);
}

}  // namespace faded_lines

namespace faded_lines {

// Rows that exactly fill the grid without bars, and columns wider than it: the horizontal bar
// takes room from the rows, so the vertical bar comes too and its end shows the last row whole.
// Columns that exactly fill it, with rows taller than it, likewise bring the horizontal bar.
TEST(GridPageMoves, OneBarTakingRoomBringsTheOther) {
  for (bool rowsExact : {true, false}) {
    SCOPED_TRACE(rowsExact ? "rows fill the height exactly" : "columns fill the width exactly");
    TestGrid g;
    g.SetColCount(rowsExact ? 12 : 5);
    g.SetRowCount(rowsExact ? 8 : 30);
    // 64 + 1 per column, 24 + 1 per row.
    g.resize(rowsExact ? 400 : 5 * 65, rowsExact ? 8 * 25 : 300);
    g.show();
    QApplication::processEvents();
    EXPECT_TRUE(g.verticalScrollBar()->isVisible());
    EXPECT_TRUE(g.horizontalScrollBar()->isVisible());
    g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    const TGridDrawInfoX info = g.CalcDrawInfo();
    EXPECT_EQ(info.Vert.LastFullCell, g.RowCount() - 1);
    EXPECT_EQ(info.Horz.LastFullCell, g.ColCount() - 1);
  }
}

}  // namespace faded_lines
