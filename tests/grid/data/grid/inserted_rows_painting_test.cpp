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

// A dataset that cannot number its records gives no record numbers: the indicator's rows show
// only the current row's glyph.
TEST(UnnumberedRows, TheIndicatorShowsNoRecordNumbers) {
  ClassicLook classic;
  GridDb d(6);
  UnsequencedQuery query(d.db.Main());
  query.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
  d.source.SetDataSet(&query);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  ShowGrid(grid, d.source, 400, 260);
  query.Open();
  const QImage image = InsertedRowShot(grid);
  for (int row = grid.TitleOffset(); row < grid.TitleOffset() + 6; ++row) {
    SCOPED_TRACE(row);
    const QRect cell = grid.CellRect(0, row);
    EXPECT_EQ(InsertedRowDark(image, QRect(cell.left() + 1, cell.top() + 1, cell.width() - 12, cell.height() - 3)), 0);
  }
}

}  // namespace
}  // namespace velmora::grid
