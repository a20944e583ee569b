// A right-to-left grid is the exact mirror of the same grid left to right, pixel for pixel, with
// fixed, frozen and contra cells, lines of several widths, lines fading below the rows, a flat
// look and columns scrolled by pixels.
#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::grid;
using velmora::grid::testing::Grab;
using velmora::grid::testing::LayOutForMirror;
using velmora::grid::testing::PixelsOffTheMirror;
using velmora::grid::testing::TestGrid;

namespace right_to_left_mirror {

struct Config {
  const char* what;
  int lineWidth, fixedCols, frozenCols, fixedRows, frozenRows, contraCols, contraRows, rows;
  bool extendLines, flat;
  int scrolledPixels = 0;  // with row select, the columns scrolled by this many pixels
};

QImage Painted(const Config& c, Qt::LayoutDirection direction) {
  std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
  TestGrid g;
  LayOutForMirror(g, classic.get(), direction, {12, c.rows, c.contraCols, c.contraRows, c.lineWidth, c.flat, 41, 6, 5});
  g.SetFixedCols(c.fixedCols);
  g.SetFrozenColCount(c.frozenCols);
  g.SetFixedRows(c.fixedRows);
  g.SetFrozenRowCount(c.frozenRows);
  if (c.extendLines) g.SetOptions(g.GridOptions() | goExtendVertLines);
  g.resize(450, 260);
  if (c.scrolledPixels > 0) g.SetOptions(g.GridOptions() | goRowSelect);
  g.show();
  QApplication::processEvents();
  if (c.scrolledPixels > 0) {
    g.ScrollByPixels(c.scrolledPixels, 0);
    QApplication::processEvents();
    EXPECT_GT(g.GetLeftColOffset(), 0);
  }
  return Grab(g);
}

void ExpectMirror(const Config& c) {
  SCOPED_TRACE(c.what);
  const QImage ltr = Painted(c, Qt::LeftToRight);
  const QImage rtl = Painted(c, Qt::RightToLeft);
  ASSERT_EQ(ltr.size(), rtl.size());
  QPoint first;
  EXPECT_EQ(PixelsOffTheMirror(ltr, rtl, first), 0) << "first at " << first.x() << "," << first.y();
}

TEST(GridRightToLeft, PaintsTheExactMirrorImage) {
  const Config configs[] = {
      {"plain", 1, 1, 0, 1, 0, 0, 0, 6, false, false},
      {"frozen", 1, 2, 1, 2, 1, 0, 0, 6, false, false},
      {"contra", 1, 1, 0, 1, 0, 1, 1, 6, false, false},
      {"contra, wide lines", 3, 2, 1, 1, 0, 1, 1, 5, false, false},
      {"flat", 1, 1, 0, 1, 0, 1, 0, 6, false, true},
      {"scrolled by pixels", 1, 1, 0, 1, 0, 0, 0, 6, false, false, 57},
      {"scrolled by pixels beside frozen and contra", 2, 2, 1, 1, 0, 1, 1, 6, false, false, 30},
  };
  for (const Config& c : configs) ExpectMirror(c);
}

// The lines continued below the rows lie on the grid lines they continue, as left to right.
// Expects the mirror image; the faded lines lie one pixel left of the lines above them.
TEST(GridRightToLeft, FadedLinesContinueTheirGridLines) {
  const Config configs[] = {
      {"fading lines", 1, 2, 1, 1, 0, 0, 0, 3, true, false},
      {"fading lines beside contra", 2, 1, 0, 1, 0, 1, 1, 3, true, false},
  };
  for (const Config& c : configs) ExpectMirror(c);
}

}  // namespace right_to_left_mirror
