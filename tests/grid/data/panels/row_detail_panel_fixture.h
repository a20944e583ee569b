// A grid over the SQLite test table (30 records unless told), shown 500 by 300 and focused, with
// the row detail panel active: `RowDetailPanelGrid`, with the panel's sign and a click.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/panels/row_detail_panel.h"

namespace velmora::grid {

class RowDetailPanelGrid : public ::testing::Test {
 protected:
  explicit RowDetailPanelGrid(int records = 30) : d(records) {
    d.items.Open();
    ShowGrid(grid, d.source, 500, 300);
    grid.setFocus();
    Panel().SetActive(true);
    QApplication::processEvents();
  }

  TRowDetailPanelX& Panel() { return grid.RowDetailPanel(); }
  TRowDetailPanelControlX* Control() { return Panel().Control(); }
  // The middle of a data row's detail sign.
  QPoint SignPoint(int dataRow) {
    const QRect r = grid.CellRect(grid.IndicatorOffset(), dataRow + grid.TitleOffset());
    return QPoint(r.left() + TRowDetailPanelX::kSignWidth / 2, r.top() + grid.DefaultRowHeight() / 2);
  }
  void Click(const QPoint& p) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
  }

  GridDb d;
  RecordingGrid grid;
};

}  // namespace velmora::grid
