// A data grid without column or row lines paints every pixel of its view: the space a line
// would take is filled, never left with what the screen held before.
#include "tests/grid/data/grid/grid_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

TEST(DataGridLineSpace, EveryPixelIsPaintedWithLinesOff) {
  struct Case {
    const char* what;
    TDBGridOptions removed;
    Qt::LayoutDirection direction;
  };
  const Case cases[] = {
      {"no column lines", dgColLines, Qt::LeftToRight},
      {"no row lines", dgRowLines, Qt::LeftToRight},
      {"no lines", TDBGridOptions(dgColLines | dgRowLines), Qt::LeftToRight},
      {"no column lines, right to left", dgColLines, Qt::RightToLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(6);
    d.items.Open();
    RecordingGrid grid;
    grid.setLayoutDirection(c.direction);
    grid.SetOptions(TDBGridOptions(grid.Options() & ~c.removed));
    ShowGrid(grid, d.source, 400, 220);
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    grid.viewport()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    int unpainted = 0;
    QPoint first;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(255, 0, 255) && unpainted++ == 0) first = QPoint(x, y);
    EXPECT_EQ(unpainted, 0) << "first at " << first.x() << "," << first.y();
    d.items.Close();
  }
}

}  // namespace
}  // namespace velmora::grid
