// A grid over the SQLite test table, shown 420 by 260 in the active window and focused, with the
// reach into its search panel's find editor: `SearchPanelGrid`.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/tools/search_panel.h"

namespace velmora::grid {

class SearchPanelGrid : public ::testing::Test {
 protected:
  explicit SearchPanelGrid(int records) : d(records) {}
  void SetUp() override {
    ShowGrid(grid, d.source, 420, 260);
    d.items.Open();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
  }
  TDBGridSearchPanelX& panel() { return grid.SearchPanel(); }
  TNavFindEditX* edit() { return panel().Control()->FindEdit(); }
  QWidget* body() { return edit()->Body(); }

  GridDb d;
  RecordingGrid grid;
};

}  // namespace velmora::grid
