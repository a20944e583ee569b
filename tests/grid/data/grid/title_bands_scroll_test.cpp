// A band over several columns' titles scrolled partly out of view: its caption stays centred
// over the whole band (so it moves with the columns), not re-centred in the part still shown.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/graphics.h"

#include <QImage>
#include <QScrollBar>

namespace velmora::grid {
namespace {

// The mean x of the dark pixels in a rectangle.
double BandInkCentre(const QImage& image, const QRect& rect) {
  double sum = 0;
  int n = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) {
        sum += x;
        ++n;
      }
  return n ? sum / n : -1;
}

TEST(TitleBands, TheCaptionOfAClippedBandStaysCentredOverTheWholeBand) {
  ClassicLook classic;
  GridDb d(5);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 300, 200);
  grid.TitleParams().SetMultiTitle(true);
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品信息|名称"));
  grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品信息|价格"));
  grid.GetColumn(3)->Title().SetCaption(QStringLiteral("商品信息|库存"));
  grid.GetColumn(0)->SetWidth(60);
  grid.GetColumn(1)->SetWidth(40);
  grid.GetColumn(2)->SetWidth(150);
  grid.GetColumn(3)->SetWidth(150);
  grid.LayoutChanged();
  QApplication::processEvents();
  const int price = grid.IndicatorOffset() + 2;
  const THeadTreeNode& band = *grid.HeadTree().Children[1];
  ASSERT_EQ(band.NodeText, QStringLiteral("商品信息"));
  const auto bandStrip = [&] {
    // From the first shown column under the band (the ID title beside it stays out).
    const QRect name = grid.CellRect(price - 1, 0), cell = grid.CellRect(price, 0);
    const int left = name.width() > 0 ? name.left() : cell.left();
    return QRect(left, cell.top() + 2, grid.viewport()->width() - left, band.NodeHeight - 4);
  };
  // Unscrolled the caption stands in the band's middle, 130 pixels into the price column.
  QImage image = grid.viewport()->grab().toImage();
  // A column cut at the left edge reports its shown part: its right edge tells the shift.
  const int before = RightOf(grid.CellRect(price, 0));
  const double centre = BandInkCentre(image, bandStrip());
  ASSERT_GT(centre, 0);
  // The scroll bar, as a user clicks its arrow, until the name column is out of view.
  QScrollBar* bar = grid.horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  for (int i = 0; i < 20 && grid.CellRect(grid.IndicatorOffset() + 1, 0).width() > 0; ++i) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
  }
  ASSERT_EQ(grid.CellRect(grid.IndicatorOffset() + 1, 0).width(), 0);
  image = grid.viewport()->grab().toImage();
  const int after = RightOf(grid.CellRect(price, 0));
  ASSERT_LT(after, before);
  EXPECT_NEAR(BandInkCentre(image, bandStrip()), centre + (after - before), 2.0);
}

}  // namespace
}  // namespace velmora::grid
