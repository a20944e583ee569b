// Which cells take the themed selection, per selection style, draw state and row select.
#include "grid/base/tools/graphics.h"
#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::TestGrid;

namespace themed_selection {

TEST(GridThemedSelection, CellsThatTakeItPerStyleStateAndRowSelect) {
  ASSERT_TRUE(StyleServicesEnabledX());
  struct Case {
    TGridSelectionDrawStyleX style;
    bool rowSelect;
    TGridDrawState state;
    bool themed;
  };
  // Per the table, the grid-themed style themes a focused current cell but not a merely current
  // one, nor a selected one under row select. The list-view style themes a current or focused
  // cell, and under row select a selected one. The classic style themes nothing, even with every
  // flag set.
  const Case cases[] = {
      {gsdsGridThemedX, false, gdFocused | gdCurrent, true},
      {gsdsGridThemedX, false, gdCurrent, false},
      {gsdsGridThemedX, true, gdSelected, false},
      {gsdsListViewThemedX, false, gdCurrent, true},
      {gsdsListViewThemedX, false, gdFocused, true},
      {gsdsListViewThemedX, false, gdSelected, false},
      {gsdsListViewThemedX, true, gdSelected, true},
      {gsdsListViewThemedX, true, 0, false},
      {gsdsClassicX, true, gdFocused | gdCurrent | gdSelected, false},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh grid, so one case's style and row-select option never carry into the
    // next.
    TestGrid g;
    g.SelectionDrawParams().SetSelectionStyle(c.style);
    // Row select is added to the grid's existing options rather than replacing them.
    if (c.rowSelect) g.SetOptions(g.GridOptions() | goRowSelect);
    EXPECT_EQ(g.IsThemedSelectionCell(c.state), c.themed)
        << "style " << int(c.style) << " row select " << c.rowSelect << " state " << int(c.state);
  }
}

}  // namespace themed_selection
