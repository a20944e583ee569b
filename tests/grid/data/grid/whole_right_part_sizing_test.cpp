// Sizing a fitted column with the whole right part giving way: only the fitted columns to its
// right share the change; a column outside the fitting keeps its width.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

namespace velmora::grid {
namespace {

TEST(WholeRightPartSizing, AColumnOutsideTheFittingKeepsItsWidth) {
  GridDb d{3};
  d.items.Open();
  RecordingGrid grid;
  grid.SetOptions(grid.Options() & ~dgColLines);
  ShowGrid(grid, d.source, 600, 200);
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(120);
  grid.GetColumn(2)->SetAutoFitColWidth(false);
  grid.SetOptionsX(grid.OptionsX() | dghResizeWholeRightPart);
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  const int price = grid.GetColumn(2)->GetWidth();
  const int nameBase = grid.GetColumn(1)->PropWidth(), qtyBase = grid.GetColumn(3)->PropWidth();
  ASSERT_EQ(nameBase, qtyBase);
  const QRect title = grid.CellRect(grid.IndicatorOffset(), 0);
  const QPoint border(title.right() + 1, title.center().y());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border);
  QTest::mouseMove(grid.viewport(), border + QPoint(30, 0));
  QTest::mouseMove(grid.viewport(), border + QPoint(60, 0));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(60, 0));
  QApplication::processEvents();
  EXPECT_EQ(grid.GetColumn(2)->GetWidth(), price);
  EXPECT_GT(grid.GetColumn(0)->GetWidth(), title.width() + 30);
  // Name and Qty gave in proportion: their weights stay equal and smaller.
  EXPECT_EQ(grid.GetColumn(1)->PropWidth(), grid.GetColumn(3)->PropWidth());
  EXPECT_LT(grid.GetColumn(1)->PropWidth(), nameBase);
  const int raw = 3 + grid.IndicatorOffset();
  EXPECT_EQ(grid.CellRect(raw, 1).right() + 1, grid.viewport()->width());
}

}  // namespace
}  // namespace velmora::grid
