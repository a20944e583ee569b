// The sort index number of a title among several sort-marked titles as a user sees it: in the
// grey of the grid's lines on a plain title, in white on a selected (highlighted) title.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/color.h"
#include "grid/base/tools/graphics.h"
#include "grid/data/grid/grid_bitmaps.h"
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
  // The index stands at the title's right, right of the marker. It holds about the ink the font
  // draws for the number in the expected colour on the title's ground: a thin font's number as
  // much as a bold one's.
  const QString number = QString::number(name->Title().SortIndex);
  const auto inkOfIndex = [&](const QColor& ink, double& drawn) {
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect t = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
    const QRect area(QPoint(RightOf(t) - w - 3, t.top() + 2), QPoint(RightOf(t) - 3, BottomOf(t) - 3));
    const QColor ground = GroundOf(image, area);
    drawn = TextInk(GridBitmaps().SortIndexFont, number, ground, ink);
    return InkToward(image, area, ground, ink);
  };
  double drawn = 0;
  // On the plain title the number is in the grey of the lines (or darker).
  EXPECT_GT(inkOfIndex(ToQColor(grid.GridLineParams().GetActualDarkColor(), &grid.palette()), drawn), drawn / 2);
  EXPECT_GT(drawn, 1);
  grid.Selection().Columns().Select(name, false);
  ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
  // On the dark selected title it is white.
  EXPECT_GT(inkOfIndex(Qt::white, drawn), drawn / 2);
  EXPECT_GT(drawn, 1);
}

}  // namespace
}  // namespace velmora::grid
