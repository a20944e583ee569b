// The data grid's always-shown edit buttons as painted: the main and the extra buttons side by
// side at the cell's right edge, solid on the focused cell and faint elsewhere; read from the
// viewport's grab.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"

#include "grid/base/tools/edit_buttons.h"

#include <QImage>

namespace velmora::grid {
namespace {

TEST(EditButtonsPainting, MainAndExtraButtonsAreSolidOnTheFocusedCellOnly) {
  GridDb d{4};
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 200);
  TColumnX* name = grid.GetColumn(1);
  name->SetWidth(160);
  name->SetButtonStyle(cbsEllipsis);
  name->SetAlwaysShowEditButton(true);
  TEditButtonX* extra = name->EditButtons().Add();
  extra->SetVisible(true);
  extra->SetStyle(ebsPlusX);
  extra->SetWidth(20);
  grid.setFocus();
  grid.SetSelectedIndex(1);
  QApplication::processEvents();
  const int buttons = name->GetEditButtonsWidth();
  ASSERT_GT(buttons, 20);
  const QImage shot = grid.viewport()->grab().toImage();
  const QColor window = grid.palette().color(QPalette::Base);
  auto strip = [&](int dataRow, int fromRight, int width) {
    const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), dataRow + grid.TitleOffset());
    return QRect(cell.right() + 1 - fromRight, cell.top() + 2, width, cell.height() - 4);
  };
  // Row 2 is neither current nor hot: both buttons are there, but faint.
  const double faintMain = DistanceFrom(shot, strip(2, buttons, buttons - 20), window);
  const double faintExtra = DistanceFrom(shot, strip(2, 20, 20), window);
  EXPECT_GT(faintMain, 0.5);
  EXPECT_GT(faintExtra, 0.5);
  // The focused cell's buttons are solid: much further from the cell colour.
  const QColor selected = shot.pixelColor(grid.CellRect(1 + grid.IndicatorOffset(), grid.TitleOffset()).topLeft() +
                                          QPoint(3, 3));
  const double solidMain = DistanceFrom(shot, strip(0, buttons, buttons - 20), selected);
  EXPECT_GT(solidMain, 2 * faintMain);
}

}  // namespace
}  // namespace velmora::grid
