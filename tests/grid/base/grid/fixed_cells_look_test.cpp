// The look of fixed cells and of the current row: the raised edge widened over the line space
// when one fixed-line option is off, the flat edge, and the frozen columns of a row-select grid
// drawn as part of the current row.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace velmora::grid;
using velmora::grid::testing::Grab;
using velmora::grid::testing::TestGrid;

namespace fixed_cells_look {

class StateGrid : public TestGrid {
 public:
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    TestGrid::DrawCell(col, row, rect, state);
    states[{col, row}] = state;
  }
  std::map<std::pair<int, int>, TGridDrawState> states;
};

struct Classic {
  std::unique_ptr<QStyle> style{QStyleFactory::create("windows")};
  StateGrid grid;
  Classic() {
    grid.setStyle(style.get());
    grid.resize(330, 130);
    EXPECT_TRUE(velmora::ShowActive(&grid));
  }
};

// Title cell (1, 0) spans x 65..128 and y 0..23; its right line lies at x 129, its bottom line at
// y 24. The edge's dark side sits on the cell's last pixel, or on the line when the edge is
// widened over it.
TEST(GridFixedLook, RaisedEdgeWidenedOverTheLineWhenOneFixedLineOptionIsOff) {
  struct Case {
    bool fixedVert, fixedHorz;
    int darkX, darkY;  // where the right and the bottom dark sides lie
  };
  for (const Case c : {Case{true, true, 128, 23}, Case{false, true, 129, 23}, Case{true, false, 128, 24}}) {
    SCOPED_TRACE(::testing::Message() << "fixed vertical " << c.fixedVert << ", fixed horizontal " << c.fixedHorz);
    Classic s;
    TGridOptionsX options = kDefaultGridOptions & ~(goFixedVertLines | goFixedHorzLines);
    if (c.fixedVert) options |= goFixedVertLines;
    if (c.fixedHorz) options |= goFixedHorzLines;
    s.grid.SetOptions(options);
    const QImage image = Grab(s.grid);
    const QColor dark = s.grid.Resolve(clBtnShadow);
    EXPECT_EQ(image.pixelColor(c.darkX, 12), dark) << "right side";
    EXPECT_EQ(image.pixelColor(100, c.darkY), dark) << "bottom side";
    EXPECT_EQ(image.pixelColor(65, 12), s.grid.Resolve(clBtnHighlight)) << "left side";
  }
}

// The flat look: the bottom and right sides take the cell's colour, the top and left keep the
// light edge.
TEST(GridFixedLook, FlatEdgeKeepsOnlyTheTopAndLeft) {
  Classic s;
  s.grid.SetFlat(true);
  const QImage image = Grab(s.grid);
  EXPECT_EQ(image.pixelColor(100, 0), s.grid.Resolve(clBtnHighlight));
  EXPECT_EQ(image.pixelColor(65, 12), s.grid.Resolve(clBtnHighlight));
  EXPECT_EQ(image.pixelColor(128, 12), s.grid.Resolve(clBtnFace));
  EXPECT_EQ(image.pixelColor(100, 23), s.grid.Resolve(clBtnFace));
}

// With row select the frozen columns belong to the current row: they are drawn current and
// focused; the fixed column before them is not.
TEST(GridFixedLook, FrozenColumnsAreDrawnAsPartOfTheCurrentRow) {
  Classic s;
  s.grid.SetColCount(6);
  s.grid.SetFixedCols(3);
  s.grid.SetFrozenColCount(2);
  s.grid.SetOptions(s.grid.GridOptions() | goRowSelect);
  s.grid.SetRow(2);
  QApplication::processEvents();
  s.grid.states.clear();
  Grab(s.grid);
  ASSERT_TRUE(s.grid.IsActiveControl());
  for (int col = 0; col < 5; ++col) {
    const auto found = s.grid.states.find({col, 2});
    ASSERT_NE(found, s.grid.states.end()) << col;
    const bool current = col >= 1;
    EXPECT_EQ((found->second & gdCurrent) != 0, current) << col;
    EXPECT_EQ((found->second & gdFocused) != 0, current) << col;
  }
}

}  // namespace fixed_cells_look
