// The grid's own one-pixel border on the sides chosen, with both scroll bars shown: each chosen
// side takes one pixel in its colour, the other sides give their room to the contents, and a
// change of the grid's style keeps it so.
#include "axis_fixture.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

// Which sides show the red line, checked on a grabbed picture: the middle of each side.
struct Sides {
  bool left, top, right, bottom;
  bool operator==(const Sides&) const = default;
};
Sides RedSides(QWidget& grid) {
  const QImage image = grid.grab().toImage();
  const int w = image.width();
  const int h = image.height();
  const auto red = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::red); };
  return {red(0, h / 2), red(w / 2, 0), red(w - 1, h / 2), red(w / 2, h - 1)};
}

TEST(OwnBorderEdges, EachChosenSideTakesOnePixelBesideTheScrollBars) {
  struct Case {
    const char* name;
    quint8 edges;
    Sides red;
    QMargins margins;  // the room the contents leave at each side
  };
  const std::vector<Case> cases = {
      {"left", ebLeft, {true, false, false, false}, QMargins(1, 0, 0, 0)},
      {"top", ebTop, {false, true, false, false}, QMargins(0, 1, 0, 0)},
      {"right", ebRight, {false, false, true, false}, QMargins(0, 0, 1, 0)},
      {"bottom", ebBottom, {false, false, false, true}, QMargins(0, 0, 0, 1)},
      {"right and bottom", ebRight | ebBottom, {false, false, true, true}, QMargins(0, 0, 1, 1)},
      {"all", kAllEdges, {true, true, true, true}, QMargins(1, 1, 1, 1)},
  };
  for (const Case& k : cases) {
    TestGrid grid;
    grid.Border().SetColor(clRed);
    grid.Border().SetExtendedDraw(true);
    grid.Border().SetEdgeBorders(k.edges);
    grid.SetColCount(30);
    grid.SetRowCount(60);
    grid.SetScrollBars(ssBoth);
    grid.resize(200, 120);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid)) << k.name;
    ASSERT_TRUE(grid.verticalScrollBar()->isVisible()) << k.name;
    EXPECT_EQ(RedSides(grid), k.red) << k.name;
    EXPECT_EQ(grid.contentsMargins(), k.margins) << k.name;
    // The bars end where the border begins.
    EXPECT_EQ(grid.verticalScrollBar()->parentWidget()->geometry().right(), 199 - k.margins.right()) << k.name;
    EXPECT_EQ(grid.horizontalScrollBar()->parentWidget()->geometry().bottom(), 119 - k.margins.bottom()) << k.name;
  }
}

// A style set on the grid, and the application's style changing, polish the frame anew: the
// own border keeps its room and stays drawn.
TEST(OwnBorderEdges, ARestyledGridKeepsItsOwnBorder) {
  TestGrid grid;
  grid.Border().SetColor(clRed);
  grid.Border().SetExtendedDraw(true);
  grid.SetScrollBars(ssNone);
  grid.resize(200, 120);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const Sides all{true, true, true, true};
  EXPECT_EQ(RedSides(grid), all);
  std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("fusion")));
  grid.setStyle(style.get());
  QApplication::processEvents();
  EXPECT_EQ(grid.viewport()->geometry(), QRect(1, 1, 198, 118));
  EXPECT_EQ(RedSides(grid), all);
  grid.setStyle(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(grid.viewport()->geometry(), QRect(1, 1, 198, 118));
  EXPECT_EQ(RedSides(grid), all);
}

// Flat and the 3-D look decide the own border while nothing was chosen for it: a grid made flat
// draws the sunken edge (shadow at the top and left, light at the right and bottom) in one
// pixel, and turning the 3-D look off gives the room back.
TEST(OwnBorderEdges, FlatAndTheThreeDLookDecideTheDefaultBorder) {
  TestGrid grid;
  grid.SetScrollBars(ssNone);
  grid.resize(200, 120);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  ASSERT_EQ(grid.OwnBorderWidth(), 0);
  grid.SetFlat(true);
  EXPECT_EQ(grid.OwnBorderWidth(), 1);
  QApplication::processEvents();
  EXPECT_EQ(grid.viewport()->geometry(), QRect(1, 1, 198, 118));
  const QImage image = grid.grab().toImage();
  const QRgb shadow = grid.palette().color(QPalette::Mid).rgb();
  const QRgb light = grid.palette().color(QPalette::Light).rgb();
  EXPECT_EQ(image.pixel(100, 0), shadow);
  EXPECT_EQ(image.pixel(0, 60), shadow);
  EXPECT_EQ(image.pixel(199, 60), light);
  EXPECT_EQ(image.pixel(100, 119), light);

  grid.Border().SetCtl3D(false);
  EXPECT_FALSE(grid.Border().Ctl3D());
  EXPECT_EQ(grid.OwnBorderWidth(), 0);
  grid.Border().SetCtl3D(true);
  EXPECT_EQ(grid.OwnBorderWidth(), 1);
  grid.SetFlat(false);
  EXPECT_EQ(grid.OwnBorderWidth(), 0);
}

}  // namespace
}  // namespace velmora::grid
