// Contra rows and columns right to left paint the exact mirror of the same grid left to right:
// without one kind of line or the other (where the first contra column makes room for its own
// line), with lines fading below the rows, with wide lines and at the far end of pixel scrolling.
#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::grid;
using velmora::grid::testing::LayOutForMirror;
using velmora::grid::testing::PixelsOffTheMirror;
using velmora::grid::testing::TestGrid;

namespace contra_right_to_left_mirror {

struct ContraConfig {
  const char* what;
  TGridOptionsX removed;  // options taken off the defaults
  TGridOptionsX added;    // options put on
  int lineWidth, contraCols, contraRows, rows;
  bool flat, toFarEnd;
};

QImage PaintedContra(const ContraConfig& c, Qt::LayoutDirection direction) {
  std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
  TestGrid g;
  LayOutForMirror(g, classic.get(), direction, {10, c.rows, c.contraCols, c.contraRows, c.lineWidth, c.flat, 43, 5, 6});
  g.SetOptions((g.GridOptions() & ~c.removed) | c.added);
  g.resize(430, 240);
  g.show();
  QApplication::processEvents();
  if (c.toFarEnd) {
    g.ScrollByPixels(10000, 0);
    QApplication::processEvents();
  }
  // Rendered over a colour no cell uses, without the widget's background: a pixel the grid does
  // not paint keeps it.
  QImage image(g.viewport()->size(), QImage::Format_RGB32);
  image.fill(QColor(255, 0, 255));
  g.viewport()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

int Unpainted(const QImage& image, QPoint& first) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == qRgb(255, 0, 255) && n++ == 0) first = QPoint(x, y);
  return n;
}

void ExpectPaintedMirror(const ContraConfig& c) {
  SCOPED_TRACE(c.what);
  const QImage ltr = PaintedContra(c, Qt::LeftToRight);
  const QImage rtl = PaintedContra(c, Qt::RightToLeft);
  ASSERT_EQ(ltr.size(), rtl.size());
  QPoint unpainted;
  EXPECT_EQ(Unpainted(ltr, unpainted), 0) << "left to right, first at " << unpainted.x() << "," << unpainted.y();
  EXPECT_EQ(Unpainted(rtl, unpainted), 0) << "right to left, first at " << unpainted.x() << "," << unpainted.y();
  QPoint first;
  EXPECT_EQ(PixelsOffTheMirror(ltr, rtl, first), 0) << "first at " << first.x() << "," << first.y();
}

}  // namespace contra_right_to_left_mirror
using contra_right_to_left_mirror::ContraConfig;
using contra_right_to_left_mirror::PaintedContra;
using contra_right_to_left_mirror::ExpectPaintedMirror;

// Every pixel of the view is painted, and right to left is the exact mirror of left to right.
TEST(GridContraRightToLeft, PaintsEveryPixelAsTheMirrorOfLeftToRight) {
  const TGridOptionsX none{};
  const ContraConfig configs[] = {
      {"no fixed lines", goFixedVertLines | goFixedHorzLines, none, 1, 1, 1, 6, false, false},
      {"fading lines, two contra columns", none, goExtendVertLines, 1, 2, 1, 3, false, false},
      {"fading lines, wide", none, goExtendVertLines, 3, 1, 2, 3, false, false},
      {"flat, no contra", none, none, 2, 0, 0, 6, true, false},
      {"at the far end of pixel scrolling", none, goRowSelect, 1, 1, 1, 6, false, true},
  };
  for (const ContraConfig& c : configs) ExpectPaintedMirror(c);
}

// Expects the space of a line that is off (data lines off, fixed lines on) painted in the
// background colour, as the platform's background erase did; it is left unpainted, so the
// screen shows what it held before (black on a new window) and the mirror differs.
TEST(GridContraRightToLeft, PaintsTheLineSpaceOfLinesThatAreOff) {
  const TGridOptionsX none{};
  const ContraConfig configs[] = {
      {"no data lines", goVertLines | goHorzLines, none, 1, 1, 1, 6, false, false},
      {"no vertical lines", goVertLines, none, 1, 2, 1, 6, false, false},
      {"no vertical lines, no contra", goVertLines, none, 1, 0, 0, 6, false, false},
      {"no horizontal lines, no contra", goHorzLines, none, 1, 0, 0, 6, false, false},
      {"flat, no horizontal lines", goHorzLines, none, 2, 1, 1, 6, true, false},
      {"at the far end, no lines", goVertLines | goHorzLines, goRowSelect, 1, 1, 1, 6, false, true},
  };
  for (const ContraConfig& c : configs) ExpectPaintedMirror(c);
}
