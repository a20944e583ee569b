// Paint faults of strips a few pixels wide that the grid walks found, each as a plain test: what
// the screen shows of the grid after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QScrollBar>

namespace velmora::grid {
namespace strip_paint_faults {

// A filter row over four columns 90 wide and a contra column in a grid too narrow for them: the
// filter cells' drop-down buttons are drawn translucent over the row colour.
class FilterRowButtons : public ::testing::Test {
 protected:
  FilterRowButtons() {
    grid_.SetOptionsX(grid_.OptionsX() | dghColumnMove | dghColumnResize | dghHotTrack);
    grid_.STFilter().SetVisible(true);
    for (const char* field : {"Name", "ID", "Price", "Qty", "Name"}) {
      TColumnX* column = grid_.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(field));
      column->SetWidth(90);
    }
    ShowGrid(grid_, d_.source, 256, 70);
    d_.items.Open();
    grid_.SetContraColCountSetting(1);
    QApplication::processEvents();
  }
  // Two strips of the first column's filter cell: one at its left, one over its button's right
  // edge, where the outline is darkest.
  QRegion TwoStripsOfTheFirstFilterCell() {
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() - 1);
    return QRegion(cell.left() + 2, 0, 5, grid_.viewport()->height()) +
           QRegion(cell.right() - 1, 0, 7, grid_.viewport()->height());
  }

  GridDb d_{3};
  RecordingGrid grid_;
};

// A repaint whose region is two strips of one cell (the columns scrolled a few pixels: the strip
// they uncovered and a pending one moved with the pixels) blends the button as a whole paint
// does (drawn translucent under a clip of several rectangles it came out a grey level darker).
TEST_F(FilterRowButtons, RepaintOfSeveralStripsBlendsTheButtonsAsAWholePaint) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "data open" : "data closed");
    if (!open) d_.items.Close();
    QApplication::processEvents();
    ASSERT_EQ(OffFreshPaint(grid_), 0) << "shown";
    grid_.viewport()->update(TwoStripsOfTheFirstFilterCell());
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// As the walk met it: a title dragged down into the filter row scrolls the columns a few
// pixels, and the button moved with them matches a fresh paint.
TEST_F(FilterRowButtons, TitleDraggedIntoTheFilterRowLeavesTheButtonsAsAFreshPaint) {
  d_.items.Close();
  QApplication::processEvents();
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "closed";
  const QPoint from(64, 18), to(137, 32);
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid_.viewport(), to);
  EXPECT_GT(grid_.horizontalScrollBar()->value(), 0) << "the columns scrolled";
  EXPECT_EQ(OffFreshPaint(grid_), 0);
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "released";
}

}  // namespace strip_paint_faults
}  // namespace velmora::grid
