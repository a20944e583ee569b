// The space below the last row as a user sees it on grabbed pixels: a column of its own colour
// keeps its strip down to the bottom (solid, or fading into the grid's colour), the closing line
// under the last row that the grid boundaries draw when the columns' lines do not go on, and the
// record count in the indicator's first footer row.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/axis/grid_line_params.h"
#include "grid/base/tools/graphics.h"

#include <QImage>

namespace velmora::grid {
namespace {

QImage EmptyAreaShot(TDBGridX& grid) {
  QApplication::processEvents();
  return grid.viewport()->grab().toImage();
}

class EmptyArea : public ::testing::Test {
 protected:
  void SetUp() override {
    d.items.Open();
    ShowGrid(grid, d.source, 460, 300);
    name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(120);
    QApplication::processEvents();
  }
  QRect LastCell(TColumnX* column) {
    return grid.CellRect(grid.IndicatorOffset() + column->Index(), grid.RowCount() - 1);
  }

  ClassicLook classic;
  GridDb d{3};
  RecordingGrid grid;
  TColumnX* name = nullptr;
};

// A scrollable column whose colour is not the grid's paints its strip between its lines below
// the last row: solid in the solid style, from its colour down to the grid's in the gradient
// style, and not at all when the lines are not extended.
TEST_F(EmptyArea, AColumnOfItsOwnColourKeepsItsStripBelowTheLastRow) {
  const TColor yellow = TColor::Rgb(250, 230, 40);
  name->SetColor(yellow);
  QApplication::processEvents();
  const QRect last = LastCell(name);
  const int x = last.center().x();
  const int top = BottomOf(last) + 3, bottom = grid.viewport()->height() - 3;
  ASSERT_GT(bottom - top, 40);
  const QColor own = grid.Resolve(yellow), ground = grid.Resolve(grid.Color());
  // The row itself wears the column's colour.
  ASSERT_EQ(EmptyAreaShot(grid).pixelColor(last.left() + 2, last.top() + 1), own);

  grid.GridLineParams().SetVertEmptySpaceStyle(dessSolidX);
  QImage image = EmptyAreaShot(grid);
  EXPECT_EQ(image.pixelColor(x, top), own);
  EXPECT_EQ(image.pixelColor(x, bottom), own);
  // The strip keeps to its column.
  const QRect other = LastCell(grid.GetFieldColumns(QStringLiteral("Price")));
  EXPECT_EQ(image.pixelColor(other.center().x(), top), ground);

  grid.GridLineParams().SetVertEmptySpaceStyle(dessGradiendX);
  image = EmptyAreaShot(grid);
  EXPECT_LT(DistanceFrom(image, QRect(x, top, 1, 1), own), DistanceFrom(image, QRect(x, top, 1, 1), ground));
  EXPECT_LT(DistanceFrom(image, QRect(x, bottom, 1, 1), ground), DistanceFrom(image, QRect(x, bottom, 1, 1), own));

  grid.GridLineParams().SetVertEmptySpaceStyle(dessNonX);
  image = EmptyAreaShot(grid);
  EXPECT_EQ(image.pixelColor(x, top), ground);
}

// With the grid boundaries on and the lines not extended, the last row is closed by a line
// along its bottom, even without row lines; the extended styles draw no such line.
TEST_F(EmptyArea, TheBoundariesCloseTheLastRowWhenTheLinesAreNotExtended) {
  grid.SetOptions(grid.Options() & ~dgRowLines);
  grid.GridLineParams().SetGridBoundaries(true);
  const QColor ground = grid.Resolve(grid.Color());
  const struct {
    TDrawEmptySpaceStyle style;
    bool closed;
  } cases[] = {{dessNonX, true}, {dessSolidX, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.style));
    grid.GridLineParams().SetVertEmptySpaceStyle(c.style);
    const QImage image = EmptyAreaShot(grid);
    const QRect last = LastCell(name);
    // The line lies on the row's last pixel row or just below it.
    const int x = last.center().x();
    const bool lined = image.pixelColor(x, BottomOf(last) - 1) != ground || image.pixelColor(x, BottomOf(last)) != ground;
    EXPECT_EQ(lined, c.closed);
    // A row above the last one has no line under it.
    const QRect above = grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.RowCount() - 2);
    EXPECT_EQ(image.pixelColor(x, BottomOf(above) - 1), ground);
  }
}

// The first footer row of the indicator column shows the record count when record numbers are
// shown, and nothing without them.
TEST_F(EmptyArea, TheIndicatorsFirstFooterRowCountsTheRecords) {
  grid.SetFooterRowCount(2);
  QApplication::processEvents();
  // A footer row's cell in the indicator column's width (record numbers widen the column).
  const auto footerCell = [&](int i) {
    const QRect data = grid.CellRect(0, grid.TitleOffset());
    QRect r = grid.CellRect(0, grid.RowCount() + i);
    r.setLeft(data.left());
    r.setRight(data.right());
    return r;
  };
  // Dark pixels inside the cell's frame: the digits are small and the frame is light or grey.
  const auto ink = [&](const QImage& image, const QRect& r) {
    int dark = 0;
    const QRect inner = r.adjusted(1, 1, -2, -2);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      for (int x = inner.left(); x <= inner.right(); ++x) dark += qGray(image.pixel(x, y)) < 110;
    return dark;
  };
  QImage image = EmptyAreaShot(grid);
  EXPECT_EQ(ink(image, footerCell(0)), 0);
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  image = EmptyAreaShot(grid);
  EXPECT_GT(ink(image, footerCell(0)), 3);
  EXPECT_EQ(ink(image, footerCell(1)), 0);
}

}  // namespace
}  // namespace velmora::grid
