// The cell grid's geometry as tables, without a window: points to cells, cell and range
// rectangles, offsets, contra cells, mirrored layouts, the largest top-left cell and the resize
// hit test, all computed from a layout record.
#include "grid/base/grid/custom_grid.h"
#include "grid/base/grid/grid_layout.h"
#include "grid/base/tools/graphics.h"

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

// A layout as a default grid would compute it: 5 x 5 cells of 64 x 24, one fixed row and
// column, lines of 1, nothing scrolled.
struct Layout {
  TGridExtentsX cols{64, 5};
  TGridExtentsX rows{24, 5};
  TGridLayoutParamsX params;
  Layout() {
    params.Horz = Axis(&cols);
    params.Vert = Axis(&rows);
  }
  static TGridAxisParamsX Axis(const TGridExtentsX* extents) {
    TGridAxisParamsX a;
    a.Extents = extents;
    a.LineWidth = 1;
    a.GridLineWidth = 1;
    a.FixedCount = 1;
    a.CellCount = extents->Count();
    a.FirstShownCell = 1;
    return a;
  }
  void SetCols(int count, int width = 64) {
    cols = TGridExtentsX(width, count);
    params.Horz.CellCount = count;
  }
  void SetRows(int count, int height = 24) {
    rows = TGridExtentsX(height, count);
    params.Vert.CellCount = count;
  }
  void SetContraCols(int count, int width) {
    params.Horz.ContraCount = count;
    cols.Resize(params.Horz.CellCount + count);
    for (int i = params.Horz.CellCount; i < cols.Count(); ++i) cols.Set(i, width);
  }
  TGridDrawInfoX Info(int w = 330, int h = 130) const { return CalcDrawInfoXY(params, w, h); }
};

TEST(GridLayout, DefaultGridBordersAndPoints) {
  Layout l;
  const TGridDrawInfoX info = l.Info();
  EXPECT_EQ(info.Horz.FixedEnd, 65);
  EXPECT_EQ(info.Horz.ShownEnd, 325);
  EXPECT_EQ(info.Horz.LastFullCell, 4);
  EXPECT_EQ(LinePos(info.Horz, 1), 65);
  EXPECT_EQ(CellRectX(info, 0, 0), QRect(0, 0, 64, 24));
  EXPECT_EQ(CellRectX(info, 1, 0), QRect(65, 0, 64, 24));
  struct Case {
    int x, y;
    TGridCoord want;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},    {64, 10, {0, 0}},  {65, 10, {1, 0}},   {324, 10, {4, 0}},
      {325, 10, {-1, -1}}, {330, 10, {-1, -1}}, {10, 24, {0, 0}}, {10, 25, {0, 1}},
      {-1, 10, {-1, -1}}, {10, 200, {-1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(MouseCoordX(c.x, c.y, info), c.want) << c.x << "," << c.y;
  // The raw form keeps the axis that hit.
  EXPECT_EQ(CalcCoordFromPoint(330, 10, info), (TGridCoord{-1, 0}));
  EXPECT_EQ(VisibleCellCountX(info.Horz), 4);
}

TEST(GridLayout, ScrolledOffsetCutsTheFirstCellAtTheFixedEnd) {
  Layout l;
  l.SetCols(10);
  l.params.Horz.FirstShownCell = 3;
  l.params.Horz.FirstCellOffset = 10;
  const TGridDrawInfoX info = l.Info(400);
  EXPECT_EQ(info.Horz.FirstShownStart, 55);
  EXPECT_EQ(LinePos(info.Horz, 3), 55);
  EXPECT_EQ(CellRectX(info, 3, 1), QRect(65, 25, 54, 24));
  EXPECT_EQ(CellRectX(info, 4, 1).left(), 120);
  // A point in the visible part of the cut cell hits it; a scrolled-out column starts at the
  // near indent and has no rectangle.
  EXPECT_EQ(MouseCoordX(70, 30, info), (TGridCoord{3, 1}));
  EXPECT_EQ(LinePos(info.Horz, 2), 0);
  EXPECT_TRUE(CellRectX(info, 2, 1).isEmpty());
}

TEST(GridLayout, RangeRectangles) {
  Layout l;
  l.SetCols(8);
  struct Case {
    const char* what;
    int firstShown;
    TGridCellRectX range;
    bool includeLine;
    QRect want;
  };
  // Client 300 wide: columns 1..3 fit (to 260), column 4 is cut at 300.
  const Case cases[] = {
      {"inside the scrolled-out columns", 3, MakeGridRectX(1, 1, 2, 2), false, QRect()},
      {"reaching past the view is cut at the partly shown column", 1, MakeGridRectX(2, 1, 7, 1), false,
       QRect(130, 25, 170, 24)},
      {"starting past the partly shown column", 1, MakeGridRectX(6, 1, 7, 1), false, QRect()},
      {"inverted", 1, MakeGridRectX(3, 1, 2, 1), false, QRect()},
      {"with the line after it", 1, MakeGridRectX(1, 1, 2, 2), true, QRect(65, 25, 130, 50)},
      {"starting in the scrolled-out part", 3, MakeGridRectX(2, 1, 3, 1), false, QRect(65, 25, 64, 24)},
      {"fixed and scrolling together", 1, MakeGridRectX(0, 0, 1, 0), false, QRect(0, 0, 129, 24)},
  };
  for (const Case& c : cases) {
    l.params.Horz.FirstShownCell = c.firstShown;
    const QRect got = GridRectToScreenRect(l.Info(300), c.range, c.includeLine);
    if (c.want.isNull()) EXPECT_TRUE(got.isEmpty()) << c.what;
    else EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(GridLayout, ContraColumnsSitAgainstTheFarEdge) {
  Layout l;
  l.SetContraCols(1, 40);
  TGridDrawInfoX info = l.Info(400);
  EXPECT_EQ(info.Horz.ContraStart, 358);  // 400 - (40 + 1) - boundary line
  EXPECT_EQ(info.Horz.ContraEnd, 400);
  EXPECT_EQ(info.Horz.ScrollAreaEnd, 358);
  EXPECT_EQ(info.Horz.PaintEnd, 400);
  EXPECT_EQ(MouseCoordX(380, 10, info), (TGridCoord{5, 0}));
  EXPECT_EQ(LinePos(info.Horz, 5), 359);
  EXPECT_EQ(CellRectX(info, 5, 0), QRect(359, 0, 40, 24));
  // A range into the contra cells is not empty even though it starts past the shown ones.
  EXPECT_FALSE(GridRectToScreenRect(info, MakeGridRectX(5, 0, 5, 0), false).isEmpty());
  // A far band moves them in; without the boundary line they start one pixel later.
  l.params.Horz.FarIndent = 20;
  l.params.Horz.BoundaryLine = false;
  info = l.Info(400);
  EXPECT_EQ(info.Horz.ContraStart, 339);
  EXPECT_EQ(info.Horz.ContraEnd, 380);
}

TEST(GridLayout, MirroredLayoutHitsAndPlacesFromTheRight) {
  Layout l;
  l.params.RightToLeft = true;
  const TGridDrawInfoX info = l.Info(330);
  struct Case {
    int x;
    int col;
  };
  const Case cases[] = {{320, 0}, {330 - 64, 0}, {330 - 65, 1}, {330 - 330, -1}, {331, -1}};
  for (const Case& c : cases) EXPECT_EQ(CalcCoordFromPoint(c.x, 5, info).X, c.col) << c.x;
  EXPECT_EQ(CellRectX(info, 0, 0), QRect(266, 0, 64, 24));
  EXPECT_EQ(CellRectX(info, 1, 0), QRect(201, 0, 64, 24));
  // A canvas that is mirrored itself takes the unmirrored rectangle.
  EXPECT_EQ(CellRectX(info, 1, 0, false), QRect(65, 0, 64, 24));
}

TEST(GridLayout, LargestTopLeftAndItsOffset) {
  Layout l;
  // Every column fits: the largest first column is the first scrolling one.
  EXPECT_EQ(CalcMaxTopLeft(l.Info().Horz, 4), 1);
  // 100 rows of 24 in 240: rows 92..99 fit under the fixed row.
  l.SetRows(100);
  TGridDrawInfoX info = l.Info(330, 240);
  EXPECT_EQ(CalcMaxTopLeft(info.Vert, 99), 92);
  // A hidden last row is stepped over, and a hidden target takes the first that fits.
  l.rows.Set(99, 0);
  info = l.Info(330, 240);
  EXPECT_EQ(CalcMaxTopLeft(info.Vert, 99), 91);
  // Offset: columns of 65 with the line, area 65..300, target 10 sticks out 25 pixels.
  l.SetCols(20);
  info = l.Info(300);
  EXPECT_EQ(CalcMaxTopLeft(info.Horz, 10), 8);
  EXPECT_EQ(CalcMaxTopLeftOffset(info.Horz, 10), 25);
  // Exactly fitting cells need no offset.
  EXPECT_EQ(CalcMaxTopLeftOffset(l.Info(65 + 4 * 65).Horz, 10), 0);
  EXPECT_EQ(CalcMaxTopLeftCellX(GridCoordX(10, 4), info), (TGridCoord{8, 1}));
}

TEST(GridLayout, SizingHitTest) {
  Layout l;
  // A fixed column of 35 puts the line after column 1 at x = 100: that line is its border.
  l.cols.Set(0, 35);
  const TGridDrawInfoX info = l.Info(400, 200);
  const TGridOptionsX options = goColSizing | goRowSizing;
  for (int x = 90; x <= 110; ++x) {
    const TGridSizingHitX hit = CalcSizingStateX(x, 10, info, options);
    if (x >= 97 && x <= 104) {
      EXPECT_EQ(hit.State, TGridStateX::ColSizing) << x;
      EXPECT_EQ(hit.Index, 1) << x;
      EXPECT_EQ(hit.Pos, 100) << x;
      EXPECT_EQ(hit.Ofs, 100 - x) << x;
    } else {
      EXPECT_EQ(hit.State, TGridStateX::Normal) << x;
      EXPECT_EQ(hit.Index, -1) << x;
    }
  }
  // Columns size only in the title rows and only with their option.
  EXPECT_EQ(CalcSizingStateX(100, 30, info, options).State, TGridStateX::Normal);
  EXPECT_EQ(CalcSizingStateX(100, 10, info, goRowSizing).State, TGridStateX::Normal);
  // Rows size in the fixed columns within 5 pixels: the line after row 1 is at 49.
  for (int y = 45; y <= 55; ++y) {
    const TGridSizingHitX hit = CalcSizingStateX(10, y, info, options);
    EXPECT_EQ(hit.State, y >= 47 && y <= 52 ? TGridStateX::RowSizing : TGridStateX::Normal) << y;
  }
  // The end of a filled scrolling area sizes the partly shown column.
  l.SetCols(8);
  l.cols.Set(0, 34);
  const TGridDrawInfoX tight = l.Info(300, 200);
  ASSERT_EQ(tight.Horz.ShownEnd, tight.Horz.ScrollAreaEnd);
  const TGridSizingHitX end = CalcSizingStateX(300, 10, tight, options);
  EXPECT_EQ(end.State, TGridStateX::ColSizing);
  EXPECT_EQ(end.Index, tight.Horz.LastFullCell + 1);
}

TEST(GridLayout, ContraCellsSizeFromTheirNearBorder) {
  Layout l;
  l.SetContraCols(2, 40);
  const TGridDrawInfoX info = l.Info(400, 200);
  // 400 - 2 x 41 - 1 = 317; the first contra column spans 318..357, and its line at 358 is the
  // second one's border.
  ASSERT_EQ(info.Horz.ContraStart, 317);
  const TGridSizingHitX first = CalcSizingStateX(318, 10, info, goColSizing);
  EXPECT_EQ(first.State, TGridStateX::ColSizing);
  EXPECT_EQ(first.Index, 5);
  EXPECT_EQ(first.Pos, 317);
  const TGridSizingHitX second = CalcSizingStateX(359, 10, info, goColSizing);
  EXPECT_EQ(second.Index, 6);
  EXPECT_EQ(second.Pos, 358);
  // The far border of the last contra column is none.
  EXPECT_EQ(CalcSizingStateX(399, 10, info, goColSizing).State, TGridStateX::Normal);
}

TEST(GridLayout, SelectionMovesRepaintOnlyTheStripsThatDiffer) {
  struct Case {
    const char* what;
    QRect a;
    QRect b;
    std::vector<QRect> want;  // the non-empty strips
  };
  const QRect twoRows = RectX(65, 25, 195, 75);
  const QRect threeRows = RectX(65, 25, 195, 100);
  const QRect wider = RectX(65, 25, 260, 75);
  const Case cases[] = {
      {"apart: both whole", RectX(65, 25, 130, 50), RectX(65, 75, 130, 100),
       {RectX(65, 25, 130, 50), RectX(65, 75, 130, 100)}},
      {"grown down: the new row", twoRows, threeRows, {RectX(65, 75, 195, 100)}},
      {"shrunk up: the old row", threeRows, twoRows, {RectX(65, 75, 195, 100)}},
      {"grown right: the new column", twoRows, wider, {RectX(195, 25, 260, 75)}},
      {"unchanged: nothing", twoRows, twoRows, {}},
  };
  for (const Case& c : cases) {
    std::vector<QRect> got;
    for (const QRect& r : TCustomGridX::SelectionStripsX(c.a, c.b))
      if (!r.isEmpty()) got.push_back(r);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

}  // namespace
