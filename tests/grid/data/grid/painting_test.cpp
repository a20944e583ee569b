// What this grid paints itself: the title row with the captions, the indicator with the current
// record's mark and the footer row with its texts, checked on the grabbed pixels. With
// VELMORA_SCREENSHOTS set to a folder the picture is saved there.
#include "tests/grid/data/grid/grid_fixture.h"

#include <QImage>

namespace velmora::grid {
namespace {

// Pixels in the rectangle that differ from its first pixel.
int InkIn(const QImage& image, const QRect& rect) {
  const QRect r = rect.intersected(image.rect());
  if (r.isEmpty()) return 0;
  const QRgb ground = image.pixel(r.topLeft());
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) ink += image.pixel(x, y) != ground;
  }
  return ink;
}

TEST(GridPainting, TitlesIndicatorAndFooterArePainted) {
  GridDb d(30);
  d.db.Exec(QStringLiteral("UPDATE items SET Name = '中文商品名称 ' || ID"));
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 460, 240);
  d.items.Open();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
  name->Title().SetCaption(QStringLiteral("商品名称"));
  name->SetWidth(160);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("商品总数："));
  price->Footer().SetValueType(fvtCount);
  price->Footer().SetAlignment(taRightJustify);
  grid.SumList().SetActive(true);
  d.items.MoveBy(3);
  QApplication::processEvents();

  const QImage image = grid.viewport()->grab().toImage();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/data_grid_core.png"));

  const QRect title = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
  const QRect footer = grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.RowCount());
  const QRect count = grid.CellRect(grid.IndicatorOffset() + price->Index(), grid.RowCount());
  const QRect mark = grid.CellRect(0, grid.Row());
  const QRect other = grid.CellRect(0, grid.Row() + 1);
  EXPECT_GT(InkIn(image, title.adjusted(1, 1, -2, -2)), 20);
  EXPECT_GT(InkIn(image, footer.adjusted(1, 1, -2, -2)), 20);
  EXPECT_GT(InkIn(image, count.adjusted(count.width() / 2, 1, -2, -2)), 5);  // right-aligned "30"
  // One pixel row through the middle: a themed fill shades from top to bottom, not across.
  const auto middle = [](const QRect& r) { return QRect(r.left() + 1, r.center().y(), r.width() - 3, 1); };
  EXPECT_GT(InkIn(image, middle(mark)), 1);
  EXPECT_EQ(InkIn(image, middle(other)), 0);
}

}  // namespace
}  // namespace velmora::grid
