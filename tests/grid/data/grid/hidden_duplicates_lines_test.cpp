// Hidden duplicates seen by a user: the covered row lines between equal values take the
// column's own colour, and a duplicate scrolled to the top of the data area shows its value.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/graphics.h"

#include <QImage>

namespace velmora::grid {
namespace {

QImage DuplicateLinesShot(TDBGridX& grid) {
  QApplication::processEvents();
  return grid.viewport()->grab().toImage();
}

class HiddenDuplicateLines : public ::testing::Test {
 protected:
  void SetUp() override {
    d.db.Exec(QStringLiteral("UPDATE items SET Name = 'same' WHERE ID IN (2, 3, 4)"));
    d.items.Open();
    ShowGrid(grid, d.source, 460, 150);
    name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(120);
    name->SetHideDuplicates(true);
    QApplication::processEvents();
  }
  QRect Cell(int row) { return grid.CellRect(grid.IndicatorOffset() + name->Index(), row); }

  ClassicLook classic;
  GridDb d{30};
  RecordingGrid grid;
  TColumnX* name = nullptr;
};

TEST_F(HiddenDuplicateLines, CoveredLinesTakeTheColumnsColour) {
  const TColor own = TColor::Rgb(250, 230, 40);
  name->SetColor(own);
  const QImage image = DuplicateLinesShot(grid);
  const QColor colour = grid.Resolve(own);
  const int t = grid.TitleOffset();
  // Records 2, 3, 4 stand on rows t+1 .. t+3: the lines 2|3 and 3|4 are covered, 1|2 and 4|5 stay.
  const int x = Cell(t + 2).center().x();
  EXPECT_EQ(image.pixelColor(x, Cell(t + 2).top() - 1), colour);
  EXPECT_EQ(image.pixelColor(x, Cell(t + 3).top() - 1), colour);
  EXPECT_NE(image.pixelColor(x, Cell(t + 1).top() - 1), colour);
  EXPECT_NE(image.pixelColor(x, Cell(t + 4).top() - 1), colour);
}

TEST_F(HiddenDuplicateLines, ADuplicateAtTheTopOfTheDataShowsItsValue) {
  grid.setFocus();
  const int t = grid.TitleOffset();
  for (int i = 0; i < 30 && grid.IdAtRow(t) != 3; ++i) QTest::keyClick(&grid, Qt::Key_Down);
  // Back up so that record 3 is the first row shown.
  for (int i = 0; i < 30 && grid.IdAtRow(t) != 3; ++i) QTest::keyClick(&grid, Qt::Key_Up);
  ASSERT_EQ(grid.IdAtRow(t), 3);
  ASSERT_EQ(grid.IdAtRow(t + 1), 4);
  const QImage image = DuplicateLinesShot(grid);
  const QRgb ground = image.pixel(Cell(t + 2).left() + 2, Cell(t + 2).top() + 2);
  EXPECT_GT(InkIn(image, Cell(t).adjusted(1, 1, -2, -2), ground), 3);
  EXPECT_EQ(InkIn(image, Cell(t + 1).adjusted(1, 1, -2, -2), ground), 0);
}

}  // namespace
}  // namespace velmora::grid
