// Row panel geometry without a window: where cells go on their lines, the read rules of the
// stored line values, scaling (also with every column hidden), renumbering, the hit tests and
// what a sizing or a drop comes to.
#include "grid/data/grid/row_panel_layout.h"

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

constexpr int kLine = 1;
constexpr int kUnit = 20;
constexpr int kStep = kLine + kUnit;

RowPanelLayoutX Lay(const std::vector<RowPanelColumnX>& columns, int indent = 0) {
  return LayoutRowPanelColumnsX(columns, kLine, kUnit, indent);
}

TEST(RowPanelLayout, CellsFollowTheCellsBeforeThemOnTheirLines) {
  struct Case {
    const char* name;
    std::vector<RowPanelColumnX> columns;
    std::vector<int> lefts;
    std::vector<int> tops;
    int width;
    int height;
  };
  const std::vector<Case> cases = {
      {"two on line 0", {{0, 1, 100, true}, {0, 1, 50, true}}, {0, 101}, {0, 0}, 151, kStep - 1},
      {"a cell over two lines starts after both",
       {{0, 1, 100, true}, {1, 1, 130, true}, {0, 2, 40, true}},
       {0, 0, 131},
       {0, kStep, 0},
       171,
       2 * kStep - 1},
      {"a hidden column keeps its line's edge",
       {{0, 1, 100, true}, {0, 1, 70, false}, {0, 1, 30, true}},
       {0, 101, 101},
       {0, 0, 0},
       131,
       kStep - 1},
      {"stored values below the limits read as 0 and 1",
       {{-2, 0, 60, true}, {0, 1, 10, true}},
       {0, 61},
       {0, 0},
       71,
       kStep - 1},
      {"nothing visible is one unit high", {{3, 1, 60, false}}, {0}, {3 * kStep}, 0, kUnit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RowPanelColumnX> read = c.columns;
    for (RowPanelColumnX& column : read) {
      column.LinePos = RowPanelLinePosX(column.LinePos);
      column.LineHeight = RowPanelLineHeightX(column.LineHeight);
    }
    const RowPanelLayoutX layout = Lay(read);
    ASSERT_EQ(layout.Cells.size(), c.lefts.size());
    for (size_t i = 0; i < c.lefts.size(); ++i) {
      EXPECT_EQ(layout.Cells[i].Left, c.lefts[i]) << i;
      EXPECT_EQ(layout.Cells[i].Top, c.tops[i]) << i;
      EXPECT_EQ(layout.Cells[i].Height, layout.Cells[i].LineHeight * kStep - 1) << i;
    }
    EXPECT_EQ(layout.Width, c.width);
    EXPECT_EQ(layout.Height, c.height);
  }
  EXPECT_EQ(RowPanelLinePosX(-2), 0);
  EXPECT_EQ(RowPanelLineHeightX(0), 1);
}

TEST(RowPanelLayout, TheGroupIndentWidensOnlyCellsThatStartALine) {
  const RowPanelLayoutX layout = Lay({{0, 1, 100, true}, {0, 1, 50, true}, {1, 1, 80, true}}, 18);
  EXPECT_EQ(layout.Cells[0].TitleWidth, 118);
  EXPECT_EQ(layout.Cells[0].DataLeft, 18);
  EXPECT_EQ(layout.Cells[0].DataWidth, 100);
  EXPECT_EQ(layout.Cells[1].Left, 119);
  EXPECT_EQ(layout.Cells[1].DataLeft, 119);
  EXPECT_EQ(layout.Cells[2].TitleWidth, 98);
  // The panel holds a line's first cell with its indent: nothing is cut off at the right.
  EXPECT_EQ(Lay({{0, 1, 100, true}, {1, 1, 150, true}}, 18).Width, 168);
}

TEST(RowPanelLayout, ScalingKeepsRightEdgesProportional) {
  const RowPanelLayoutX layout = Lay({{0, 1, 99, true}, {0, 1, 99, true}});
  // Right edges 100 and 200 of 200 pixels become 150 and 300 of 300.
  EXPECT_EQ(ScaleRowPanelColumnWidthsX(layout, {99, 99}, 200, 300), (std::vector<int>{149, 149}));
  EXPECT_EQ(ScaleRowPanelColumnWidthsX(layout, {99, 99}, 200, 200), (std::vector<int>{99, 99}));
}

TEST(RowPanelLayout, AnOldTotalOfZeroOrLessScalesNothing) {
  // Every column hidden: the old total is 0, and dividing by it would give garbage widths.
  const RowPanelLayoutX hidden = Lay({{0, 1, 80, false}, {0, 1, 60, false}});
  EXPECT_EQ(hidden.Width, 0);
  EXPECT_EQ(ScaleRowPanelColumnWidthsX(hidden, {80, 60}, hidden.Width, 500), (std::vector<int>{80, 60}));
  EXPECT_EQ(ScaleRowPanelColumnWidthsX(hidden, {80, 60}, -5, 500), (std::vector<int>{80, 60}));
}

TEST(RowPanelLayout, RenumberingSortsByLeftThenTopHiddenFirst) {
  // Line 0: A(0) B(101) E(152); line 1: a hidden D and a visible C, both at 0.
  const RowPanelLayoutX layout =
      Lay({{0, 1, 100, true}, {0, 1, 50, true}, {1, 1, 40, false}, {1, 1, 100, true}, {0, 1, 20, true}});
  EXPECT_EQ(SortColumnsByRowPanelPositionX(layout), (std::vector<int>{0, 2, 3, 1, 4}));
  // C before B in the collection still sorts after it: left decides first.
  const RowPanelLayoutX swapped = Lay({{1, 1, 200, true}, {0, 1, 100, true}});
  EXPECT_EQ(SortColumnsByRowPanelPositionX(swapped), (std::vector<int>{1, 0}));
}

TEST(RowPanelLayout, HitTestsFindTheFirstCellHoldingThePoint) {
  const RowPanelLayoutX layout = Lay({{0, 1, 100, true}, {0, 1, 50, true}, {1, 1, 151, true}});
  struct Case {
    QPoint point;
    bool lines;
    int expected;
  };
  const std::vector<Case> cases = {
      {{5, 5}, true, 0},   {{100, 5}, true, 0},   {{100, 5}, false, -1}, {{101, 5}, false, 1},
      {{20, 25}, true, 2}, {{200, 5}, true, -1},  {{150, 20}, true, 1},  {{150, 20}, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowPanelCellAtX(layout, c.point, false, c.lines, c.lines, false), c.expected)
        << c.point.x() << "," << c.point.y();
  }
  // Mirrored: x counts from the panel's right end.
  EXPECT_EQ(RowPanelCellAtX(layout, {layout.Width - 5, 5}, false, true, true, true), 0);
  QRect rect;
  EXPECT_EQ(RowPanelTitleCellAtX(layout, {100, 5}, false, true, true, &rect), 0);
  EXPECT_EQ(rect, QRect(QPoint(0, 0), QPoint(100, kStep - 1)));
  EXPECT_EQ(RowPanelTitleCellAtX(layout, {101, 5}, false, true, true, &rect), 1);
  EXPECT_EQ(RowPanelTitleCellAtX(layout, {400, 5}, false, true, true, &rect), -1);
}

TEST(RowPanelLayout, SizingZonesLieWithinThreePixelsOfAnEdge) {
  const RowPanelLayoutX layout = Lay({{0, 1, 100, true}, {0, 1, 50, true}, {1, 1, 151, true}});
  const RowPanelSizingX right = CalcRowPanelSizingStateX(layout, {98, 5}, true, true);
  EXPECT_EQ(right.Kind, RowPanelSizingKindX::Column);
  EXPECT_EQ(right.Column, 0);
  EXPECT_EQ(right.Offset, 2);
  EXPECT_EQ(CalcRowPanelSizingStateX(layout, {95, 5}, true, true).Kind, RowPanelSizingKindX::None);
  EXPECT_EQ(CalcRowPanelSizingStateX(layout, {98, 5}, false, true).Kind, RowPanelSizingKindX::None);
  const RowPanelSizingX bottom = CalcRowPanelSizingStateX(layout, {40, kStep - 2}, true, true);
  EXPECT_EQ(bottom.Kind, RowPanelSizingKindX::Row);
  EXPECT_EQ(bottom.Column, 0);
}

TEST(RowPanelLayout, HeightSizingRoundsToWholeLinesAndCarriesTheLine) {
  // A and B end on line 0, C on line 1.
  const RowPanelLayoutX layout = Lay({{0, 1, 100, true}, {0, 1, 50, true}, {1, 1, 151, true}});
  struct Case {
    int dy;
    bool onlyThis;
    std::vector<int> heights;
  };
  const std::vector<Case> cases = {
      {kUnit / 2 - 1, false, {1, 1, 1}},  // less than half a line: unchanged
      {kUnit / 2 + 1, false, {2, 2, 1}},  // the other cell on that bottom line follows
      {kUnit + 3, true, {2, 1, 1}},       // Shift: only the sized cell
      {-kUnit, false, {1, 1, 1}},         // below one line: unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeRowPanelCellHeightX(layout, 0, c.dy, c.onlyThis), c.heights) << c.dy;
  }
}

TEST(RowPanelLayout, WidthSizingSnapsWithinThreePixels) {
  // A ends at 100 on line 0; C on line 1 ends at 131; D on line 1 after C.
  const RowPanelLayoutX layout = Lay({{0, 1, 100, true}, {1, 1, 131, true}, {1, 1, 20, true}});
  const std::vector<int> widths{100, 131, 20};
  struct Case {
    int dx;
    bool onlyThis;
    std::vector<int> widths;
  };
  const std::vector<Case> cases = {
      {29, false, {131, 131, 20}},  // 2 pixels short of C's edge: snaps to it
      {20, false, {120, 131, 20}},  // too far from any edge
      {-99, false, {100, 131, 20}}, // would not stay above 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeRowPanelCellWidthX(layout, widths, 0, c.dx, c.onlyThis), c.widths) << c.dx;
  }
  // Cells ending at the same edge follow unless Shift is held.
  const RowPanelLayoutX aligned = Lay({{0, 1, 100, true}, {1, 1, 100, true}});
  EXPECT_EQ(SizeRowPanelCellWidthX(aligned, {100, 100}, 0, 10, false), (std::vector<int>{110, 110}));
  EXPECT_EQ(SizeRowPanelCellWidthX(aligned, {100, 100}, 0, 10, true), (std::vector<int>{110, 100}));
}

TEST(RowPanelLayout, FittingRunsTheEdgeToTheNextCellOrThePanelEnd) {
  const RowPanelLayoutX layout = Lay({{0, 1, 60, true}, {1, 1, 200, true}, {0, 1, 40, true}});
  // The third cell on line 0 starts at 61, short of the panel's end at 200: it runs one pixel
  // past that end, as a cell fitted to the end always does.
  EXPECT_EQ(RowPanelFitCellWidthX(layout, 2), 200 - 61 + 1);
  EXPECT_EQ(RowPanelFitCellWidthX(layout, 0), 60);
}

TEST(RowPanelLayout, DropTargetsAndIndexes) {
  // Line 0: A(0..100) B(101..150); line 1: C(0..80).
  const RowPanelLayoutX layout = Lay({{0, 1, 100, true}, {0, 1, 50, true}, {1, 1, 80, true}});
  struct Case {
    QPoint point;
    RowPanelDropTargetX target;
  };
  const std::vector<Case> cases = {
      {{5, 5}, {0, -1}},
      {{120, 5}, {0, 0}},
      {{160, 5}, {0, 1}},
      {{90, kStep + 5}, {1, 2}},
      {{40, 999}, {1, -1}},  // below the panel: its last line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcRowPanelDropTargetX(layout, c.point), c.target) << c.point.x() << "," << c.point.y();
  }
  // B to the start of line 0 goes before A; A after C on line 1 goes after C; C after A.
  EXPECT_EQ(RowPanelDropIndexX(layout, 1, {0, -1}), 0);
  EXPECT_EQ(RowPanelDropIndexX(layout, 0, {1, 2}), 2);
  EXPECT_EQ(RowPanelDropIndexX(layout, 2, {0, 0}), 1);
  EXPECT_EQ(RowPanelDropMarkerRectX(layout, {0, 0}).left(), 100);
  EXPECT_EQ(RowPanelDropMarkerRectX(layout, {1, -1}).top(), kStep);
}

}  // namespace
}  // namespace velmora::grid
