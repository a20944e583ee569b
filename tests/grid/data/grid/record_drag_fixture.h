// Five records of a SQLite query in a shown grid that moves records by the indicator.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include <vector>

namespace velmora::grid {

class RecordDragFixture : public ::testing::Test {
 protected:
  RecordDragFixture() {
    d.items.Open();
    grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
    ShowGrid(grid, d.source, 500, 240);
  }
  // The records in view, by the number in their name (the copies get new keys).
  std::vector<int> Order() {
    std::vector<int> order;
    for (int row = 0; row < grid.DataLinkX().RecordCount(); ++row) {
      ScopedRowReadX read(grid, row);
      order.push_back(d.F("Name")->AsString().mid(5).toInt());
    }
    return order;
  }

  GridDb d{5};
  RecordingGrid grid;
};

}  // namespace velmora::grid
