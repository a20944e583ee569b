// The sort index number of a title among several sort-marked titles as a user sees it: in the
// grey of the grid's lines on a plain title, in white on a selected (highlighted) title.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/graphics.h"
#include "grid/data/grid/db_grid_selection.h"

#include <QImage>

namespace velmora::grid {
namespace {

TEST(SortIndexLook, TheIndexTurnsWhiteOnASelectedTitle) {
  ClassicLook classic;
  GridDb d(5);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 520, 200);
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
  name->SetWidth(140);
  name->Title().SetSortMarker(smDownX);
  price->Title().SetSortMarker(smUpX);
  ASSERT_EQ(grid.SortMarkedColumns().Count(), 2);
  const int w = name->Title().GetSortMarkingWidth() - 16;
  ASSERT_GT(w, 0);
  // The index stands at the title's right, right of the marker.
  // Pixels of the index area lighter (or darker) than a grey between the two title grounds.
  const auto indexPixels = [&](bool light) {
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect t = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
    int white = 0;
    for (int x = RightOf(t) - w - 3; x <= RightOf(t) - 3; ++x)
      for (int y = t.top() + 2; y < BottomOf(t) - 2; ++y) white += light ? qGray(image.pixel(x, y)) > 170 : qGray(image.pixel(x, y)) < 160;
    return white;
  };
  // On the plain title the number is dark.
  EXPECT_GT(indexPixels(false), 3);
  grid.Selection().Columns().Select(name, false);
  ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
  // On the dark selected title it is light.
  EXPECT_GT(indexPixels(true), 3);
}

}  // namespace
}  // namespace velmora::grid
