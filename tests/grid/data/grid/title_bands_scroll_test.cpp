// A band over several columns' titles scrolled partly out of view: its caption stays centred
// over the whole band (so it moves with the columns), not re-centred in the part still shown.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/graphics.h"
#include "grid/data/tools/st_grid_filter.h"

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

// A shown grid of five records with multi-level titles and both title line kinds in colours of their own.
struct LinedTitles {
  explicit LinedTitles(int width) {
    d.items.Open();
    ShowGrid(grid, d.source, width, 200);
    grid.TitleParams().SetVertLineColor(vert);
    grid.TitleParams().SetHorzLineColor(horz);
    grid.TitleParams().SetVertLines(true);
    grid.TitleParams().SetHorzLines(true);
    grid.TitleParams().SetMultiTitle(true);
  }
  ClassicLook classic;
  GridDb d{5};
  RecordingGrid grid;
  const TColor vert = TColor::Rgb(220, 0, 0), horz = TColor::Rgb(0, 0, 220);
};

// The lines of multi-level titles in their own colours: each leaf has its vertical line at its
// right edge, a band has one at its right edge and a horizontal one along its bottom, and no
// vertical line cuts through a band between the columns it covers.
TEST(TitleBands, LeavesAndBandsDrawTheirLinesInTheTitleLineColours) {
  LinedTitles t(520);
  RecordingGrid& grid = t.grid;
  const TColor vert = t.vert, horz = t.horz;
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品|名称"));
  grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品|价格"));
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(90);
  grid.LayoutChanged();
  QApplication::processEvents();
  QImage image;
  const QColor v = grid.Resolve(vert), h = grid.Resolve(horz);
  // Without levels the titles carry the colour at the same places.
  {
    grid.TitleParams().SetMultiTitle(false);
    grid.LayoutChanged();
    QApplication::processEvents();
    const QImage plain = grid.viewport()->grab().toImage();
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + 1, 0);
    ASSERT_EQ(plain.pixelColor(RightOf(cell) - 1, cell.center().y()), v);
    grid.TitleParams().SetMultiTitle(true);
    grid.LayoutChanged();
    QApplication::processEvents();
  }
  image = grid.viewport()->grab().toImage();
  const THeadTreeNode& band = *grid.HeadTree().Children[1];
  ASSERT_EQ(band.NodeText, QStringLiteral("商品"));
  const QRect name = grid.CellRect(grid.IndicatorOffset() + 1, 0), price = grid.CellRect(grid.IndicatorOffset() + 2, 0);
  const int bandBottom = name.top() + band.NodeHeight;  // first pixel row of the leaves
  const int leafMiddle = (bandBottom + BottomOf(name)) / 2, bandMiddle = name.top() + band.NodeHeight / 2;
  // Leaf lines at the right edges of the ID, name and price titles.
  for (const int c : {0, 1, 2}) {
    SCOPED_TRACE(c);
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + c, 0);
    EXPECT_EQ(image.pixelColor(RightOf(cell) - 1, leafMiddle), v);
  }
  // The band's right edge carries a line; between its two columns the band has none.
  EXPECT_EQ(image.pixelColor(RightOf(price) - 1, bandMiddle), v);
  EXPECT_NE(image.pixelColor(RightOf(name) - 1, bandMiddle), v);
  // The band's bottom line runs over both columns.
  for (const int x : {name.left() + 5, name.center().x(), price.center().x(), RightOf(price) - 5}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(image.pixelColor(x, bandBottom - 1), h);
  }
}

// A grid that fits its columns to its width and draws no boundaries leaves the last title unclosed:
// with levels the last leaf then closes itself, in the title's vertical-line colour, and its band too.
TEST(TitleBands, TheLastLeafOfAFittedGridWithoutBoundariesDrawsItsOwnLine) {
  LinedTitles t(420);
  RecordingGrid& grid = t.grid;
  grid.GridLineParams().SetGridBoundaries(false);
  grid.SetAutoFitColWidths(true);
  const int last = grid.Columns().Count() - 1;
  grid.GetColumn(last - 1)->Title().SetCaption(QStringLiteral("库存|数量"));
  grid.GetColumn(last)->Title().SetCaption(QStringLiteral("库存|仓库"));
  grid.LayoutChanged();
  QApplication::processEvents();
  const QImage image = grid.viewport()->grab().toImage();
  const THeadTreeNode& band = *grid.HeadTree().Children.back();
  ASSERT_EQ(band.NodeText, QStringLiteral("库存"));
  const QRect cell = grid.CellRect(grid.IndicatorOffset() + last, 0);
  ASSERT_GT(cell.width(), 0);
  const QColor v = grid.Resolve(t.vert);
  EXPECT_EQ(image.pixelColor(RightOf(cell) - 1, BottomOf(cell) - 3), v);
  EXPECT_EQ(image.pixelColor(RightOf(cell) - 1, cell.top() + band.NodeHeight / 2), v);
}

// The viewport paints opaquely, so a pixel no title paints shows whatever the buffer held before
// (another test's picture, on a shared machine): every pixel of the titles, bands included, is
// painted, with and without the title lines and with the border drawn in the fill.
TEST(TitleBands, EveryPixelOfTheTitlesIsPainted) {
  struct Case {
    const char* name;
    bool vertLines, borderInFill;
  };
  for (const Case& c : {Case{"lines", true, false}, Case{"no lines", false, false}, Case{"border in fill", true, true}}) {
    SCOPED_TRACE(c.name);
    LinedTitles t(520);
    RecordingGrid& grid = t.grid;
    grid.TitleParams().SetVertLines(c.vertLines);
    grid.TitleParams().SetBorderInFillStyle(c.borderInFill);
    // An inner band ending inside an outer one, and the outer one ending before the last title.
    grid.GetColumn(0)->Title().SetCaption(QStringLiteral("商品信息|价格|单价"));
    grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品信息|价格|库存"));
    grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品信息|名称"));
    for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(90);
    grid.LayoutChanged();
    QApplication::processEvents();
    const QColor unpainted(255, 0, 255);
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(unpainted);
    grid.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect first = grid.CellRect(grid.IndicatorOffset(), 0);
    const QRect last = grid.CellRect(grid.IndicatorOffset() + 3, 0);
    ASSERT_GT(last.width(), 0);
    std::vector<QPoint> holes;
    for (int y = first.top(); y < BottomOf(first); ++y)
      for (int x = first.left(); x < RightOf(last); ++x)
        if (image.pixelColor(x, y) == unpainted) holes.push_back(QPoint(x, y));
    ASSERT_TRUE(holes.empty()) << holes.size() << " unpainted, the first at " << holes.front().x() << ","
                               << holes.front().y() << ", the last at " << holes.back().x() << "," << holes.back().y();
  }
}

// The filter row under multi-level titles is no title: the grid still draws its column lines.
TEST(TitleBands, TheFilterRowUnderLevelsKeepsItsColumnLines) {
  LinedTitles t(520);
  RecordingGrid& grid = t.grid;
  grid.STFilter().SetLocation(stflUnderTitleFilterX);
  grid.STFilter().SetVisible(true);
  grid.GetColumn(1)->Title().SetCaption(QStringLiteral("商品|名称"));
  grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品|价格"));
  grid.LayoutChanged();
  QApplication::processEvents();
  const QImage image = grid.viewport()->grab().toImage();
  for (const int c : {0, 1}) {
    SCOPED_TRACE(c);
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + c, 1);
    EXPECT_EQ(image.pixelColor(RightOf(cell) - 1, cell.center().y()), grid.Resolve(t.vert));
  }
}

}  // namespace
}  // namespace velmora::grid
