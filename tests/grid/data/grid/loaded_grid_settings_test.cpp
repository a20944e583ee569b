// Settings read while the grid loads: what Loaded makes of them once reading ends.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/base/axis/grid_line_params.h"

namespace velmora::grid {
namespace {

// Column widths read with fitting on become the weights the fitting shares the client by.
TEST(LoadedGridSettings, WidthsReadWithFittingOnAreTheWeights) {
  GridDb d(3);
  RecordingGrid grid;
  grid.SetLoading(true);
  grid.SetAutoFitColWidths(true);
  const int widths[] = {100, 200, 100};
  const char* names[] = {"ID", "Name", "Price"};
  for (int i = 0; i < 3; ++i) {
    TColumnX* column = grid.DBColumns().AddColumn();
    column->SetFieldName(QString::fromLatin1(names[i]));
    column->SetWidth(widths[i]);
  }
  grid.SetLoading(false);
  grid.Loaded();
  d.items.Open();
  ShowGrid(grid, d.source, 600, 200);
  EXPECT_EQ(grid.GetColumn(1)->PropWidth(), 200);
  const int id = grid.GetColumn(0)->GetWidth();
  EXPECT_NEAR(grid.GetColumn(1)->GetWidth(), 2 * id, 2);
  EXPECT_NEAR(grid.GetColumn(2)->GetWidth(), id, 2);
  EXPECT_GT(id, 100);  // the client is wider than the 400 read: they grew in step
}

// Options read without the column sizing pair while dgColumnResize stays on: Loaded puts the
// pair back. OptionsX read without extended lines leave the empty space unlined.
TEST(LoadedGridSettings, LoadedSyncsColumnSizingAndTheEmptySpaceStyle) {
  RecordingGrid grid;
  ASSERT_TRUE(grid.Options() & dgColumnResize);
  grid.SetLoading(true);
  grid.SetOptionsX(grid.OptionsX() & ~(dghColumnResize | dghColumnMove | dghExtendVertLines));
  grid.SetLoading(false);
  grid.Loaded();
  EXPECT_TRUE(grid.OptionsX() & dghColumnResize);
  EXPECT_TRUE(grid.OptionsX() & dghColumnMove);
  EXPECT_TRUE(grid.Options() & dgColumnResize);
  EXPECT_EQ(grid.GridLineParams().VertEmptySpaceStyle(), dessNonX);
  EXPECT_FALSE(grid.OptionsX() & dghExtendVertLines);
}

}  // namespace
}  // namespace velmora::grid
