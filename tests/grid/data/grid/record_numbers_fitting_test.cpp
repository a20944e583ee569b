// Record numbers in the indicator under fitted columns: when the count gains a digit the
// indicator widens and the fitted columns give way, still ending at the client's edge.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

#include <QScrollBar>

namespace velmora::grid {
namespace {

TEST(RecordNumbersFitting, AWiderIndicatorRefitsTheColumns) {
  GridDb d{9};
  d.items.Open();
  RecordingGrid grid;
  grid.SetOptions(grid.Options() & ~dgColLines);
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  grid.SetAutoFitColWidths(true);
  ShowGrid(grid, d.source, 450, 400);
  const auto rightEdge = [&] {
    const int raw = grid.DBColumns().Count() - 1 + grid.IndicatorOffset();
    return grid.CellRect(raw, grid.TitleOffset()).right() + 1;
  };
  ASSERT_EQ(rightEdge(), grid.viewport()->width());
  const int narrow = grid.GetColWidths(0);
  for (int id = 10; id <= 12; ++id) {
    d.items.Append();
    d.F("Name")->SetAsString(QStringLiteral("item %1").arg(id));
    d.items.Post();
  }
  QApplication::processEvents();
  EXPECT_GT(grid.GetColWidths(0), narrow);
  EXPECT_EQ(rightEdge(), grid.viewport()->width());
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace velmora::grid
