// Grid-made columns follow the fields the dataset shows: a field marked invisible gets none, all
// invisible leave one empty column, and a grid-made column moved by index takes its field along.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

namespace velmora::grid {
namespace {

TEST(InvisibleFieldsColumns, HiddenFieldsGetNoGridMadeColumn) {
  GridDb d{3};
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 200);
  ASSERT_EQ(grid.ColumnNames(), QStringList({"ID", "Name", "Price", "Qty"}));
  d.F("Name")->SetVisible(false);
  grid.LayoutChanged();
  EXPECT_EQ(grid.ColumnNames(), QStringList({"ID", "Price", "Qty"}));
  for (const char* f : {"ID", "Price", "Qty"}) d.F(f)->SetVisible(false);
  grid.LayoutChanged();
  ASSERT_EQ(grid.DBColumns().Count(), 1);
  EXPECT_EQ(grid.GetColumn(0)->GetField(), nullptr);
  QApplication::processEvents();
  grid.viewport()->repaint();  // an empty column paints without a field
  d.F("Name")->SetVisible(true);
  grid.LayoutChanged();
  EXPECT_EQ(grid.ColumnNames(), QStringList({"Name"}));
  EXPECT_EQ(grid.GetColumn(0)->GetField(), d.F("Name"));
}

TEST(InvisibleFieldsColumns, AGridMadeColumnMovedByIndexTakesItsFieldAlong) {
  GridDb d{3};
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 200);
  grid.GetColumn(3)->SetIndex(0);  // Qty first
  EXPECT_EQ(grid.ColumnNames(), QStringList({"Qty", "ID", "Name", "Price"}));
  EXPECT_EQ(d.F("Qty")->Index(), 0);
  grid.LayoutChanged();
  EXPECT_EQ(grid.ColumnNames(), QStringList({"Qty", "ID", "Name", "Price"}));
  // The moved column still shows its own field's values.
  d.items.First();
  EXPECT_EQ(grid.GetColumn(0)->GetField(), d.F("Qty"));
  EXPECT_EQ(grid.GetColumn(0)->GetDisplayText(), QStringLiteral("1"));
}

}  // namespace
}  // namespace velmora::grid
