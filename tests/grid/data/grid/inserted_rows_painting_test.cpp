// A record being inserted or appended as the grid paints it: the indicator drops the record
// number of the new row (its glyph stays), and the appended row below the last record is painted
// as a row of the grid (the current cell highlighted), not as blank space.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/graphics.h"

#include <QImage>

namespace velmora::grid {
namespace {

QImage InsertedRowShot(TDBGridX& grid) {
  QApplication::processEvents();
  return grid.viewport()->grab().toImage();
}

// Dark pixels of a rectangle (text and glyphs; the light frames do not count).
int InsertedRowDark(const QImage& image, const QRect& rect) {
  int dark = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) dark += qGray(image.pixel(x, y)) < 110;
  return dark;
}

class InsertedRows : public ::testing::Test {
 protected:
  void SetUp() override {
    d.items.Open();
    ShowGrid(grid, d.source, 460, 300);
    grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
    QApplication::processEvents();
  }
  // The indicator cell's part left of its glyph, where the record number stands.
  QRect NumberArea(int row) {
    const QRect cell = grid.CellRect(0, row);
    return QRect(cell.left() + 1, cell.top() + 1, cell.width() - 12, cell.height() - 3);
  }

  ClassicLook classic;
  GridDb d{3};
  RecordingGrid grid;
};

TEST_F(InsertedRows, TheInsertedRowShowsNoRecordNumber) {
  d.items.MoveBy(1);
  QImage image = InsertedRowShot(grid);
  const int row = grid.Row();
  ASSERT_GT(InsertedRowDark(image, NumberArea(row)), 3);
  d.items.Insert();
  image = InsertedRowShot(grid);
  ASSERT_EQ(grid.Row(), row);
  EXPECT_EQ(InsertedRowDark(image, NumberArea(row)), 0);
  // The record pushed down keeps its number.
  EXPECT_GT(InsertedRowDark(image, NumberArea(row + 1)), 3);
  d.items.Cancel();
}

TEST_F(InsertedRows, TheAppendedRowIsPaintedAsARowOfTheGrid) {
  grid.setFocus();
  QApplication::processEvents();
  d.items.Append();
  const QImage image = InsertedRowShot(grid);
  const int row = grid.Row();
  ASSERT_EQ(row, grid.TitleOffset() + 3);
  const QRect current = grid.CellRect(grid.Col(), row);
  ASSERT_FALSE(current.isEmpty());
  // The current cell of the new row is highlighted like any current cell.
  const QRect above = grid.CellRect(grid.Col(), row - 1);
  EXPECT_NE(image.pixelColor(current.left() + 3, current.top() + 3), grid.Resolve(grid.Color()));
  EXPECT_NE(image.pixelColor(current.left() + 3, current.top() + 3), image.pixelColor(above.left() + 3, above.top() + 3));
  d.items.Cancel();
}

}  // namespace
}  // namespace velmora::grid
