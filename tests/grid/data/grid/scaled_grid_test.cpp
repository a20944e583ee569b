// Scaling a grid by a ratio: the column widths keep their scaled total exactly, and
// the titles (from the grid font's size) and a column's own font grow by the same ratio.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_title_params.h"

namespace velmora::grid {
namespace {

TEST(ScaledGrid, WidthsAndOwnFontsScaleByTheRatio) {
  GridDb d{3};
  d.items.Open();
  RecordingGrid grid;
  QFont own = grid.font();
  own.setPixelSize(10);
  grid.setFont(own);
  for (const char* f : {"ID", "Name", "Price"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(f));
  ShowGrid(grid, d.source, 500, 200);
  for (int i = 0; i < 3; ++i) grid.GetColumn(i)->SetWidth(25);
  TFontX titles = grid.TitleParams().Font();
  titles.Font.setPixelSize(20);
  grid.TitleParams().SetFont(titles);
  TFontX price = grid.GetColumn(2)->Font();
  price.Font.setPixelSize(12);
  grid.GetColumn(2)->SetFont(price);
  grid.ChangeScale(3, 2);
  QApplication::processEvents();
  std::vector<int> widths;
  for (int i = 0; i < 3; ++i) widths.push_back(grid.GetColumn(i)->GetWidth());
  EXPECT_EQ(widths, (std::vector<int>{38, 37, 38}));
  EXPECT_EQ(grid.TitleParams().Font().Font.pixelSize(), 15);  // the grid font's size scaled, not its own
  EXPECT_EQ(grid.GetColumn(2)->Font().Font.pixelSize(), 18);
}

}  // namespace
}  // namespace velmora::grid
