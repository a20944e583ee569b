// The grid's support objects changed while the grid shows: line colours, the bands, the background
// picture and the drawing styles reach the screen, in both directions, and what a grab shows is
// what they say.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora::grid;
using velmora::ShowActive;
using velmora::grid::testing::Grab;
using velmora::grid::testing::ScreenPixelsOffAFullPaint;
using velmora::grid::testing::TestGrid;

namespace {
// A grid that paints its bands in colours of its own, so a band repainted alone shows.
class OwnBandsGrid : public TestGrid {
 public:
  TColor band[4] = {clBtnFace, clBtnFace, clBtnFace, clBtnFace};  // top, left, bottom, right
  void PaintTopOutBoundary(const QRect& rect) override { Canvas()->fillRect(rect, Resolve(band[0])); }
  void PaintBottomOutBoundary(const QRect& rect) override { Canvas()->fillRect(rect, Resolve(band[2])); }
  void PaintRightOutBoundary(const QRect& rect) override { Canvas()->fillRect(rect, Resolve(band[3])); }
};

// A shown 330 x 130 grid in the classic look, white, five by five cells of 64 x 24 with one-pixel
// lines: column c starts at x = 65c, row r at y = 25r.
template <class Grid = TestGrid>
struct ShownWhite {
  std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
  Grid grid;
  explicit ShownWhite(Qt::LayoutDirection direction = Qt::LeftToRight) {
    grid.setStyle(classic.get());
    grid.setLayoutDirection(direction);
    grid.SetColor(TColor::Rgb(255, 255, 255));
    grid.resize(330, 130);
    EXPECT_TRUE(ShowActive(&grid));
    QApplication::processEvents();
  }
  QColor Color(TColor c) const { return grid.Resolve(c); }
  // A pixel given left to right, where it shows in the grid's direction.
  QPoint At(int x, int y) const {
    return grid.layoutDirection() == Qt::RightToLeft ? QPoint(grid.viewport()->width() - 1 - x, y)
                                                     : QPoint(x, y);
  }
};

void ExpectScreenFollows(TCustomGridX& g, const char* what) {
  QPoint first;
  EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0)
      << what << ": the screen is stale, first at " << first.x() << "," << first.y();
}

TEST(GridSupportOnScreen, LineColourChangesShowAtOnce) {
  // Probe points: the vertical data line right of column 2 (x 194), the horizontal one below
  // row 2 (y 74), the fixed column's line (x 64), all in row 3 or column 2.
  const QPoint vert(194, 86), horz(160, 74), fixed(64, 86);
  struct Case {
    const char* what;
    std::function<void(TCustomGridX&)> change;
    QPoint at;
    TColor want;
  };
  const Case cases[] = {
      {"a silver grid draws its data lines gray", [](TCustomGridX& g) { g.SetColor(clSilver); }, vert,
       clGray},
      {"and so its horizontal ones", [](TCustomGridX& g) { g.SetColor(clSilver); }, horz, clGray},
      {"a white grid keeps them silver", [](TCustomGridX& g) { g.SetColor(clWindow); }, vert, clSilver},
      {"horizontal data colour", [](TCustomGridX& g) { g.GridLineColors().SetDataHorzColor(clRed); },
       horz, clRed},
      {"horizontal data colour leaves the vertical lines",
       [](TCustomGridX& g) { g.GridLineColors().SetDataHorzColor(clRed); }, vert, clSilver},
      {"vertical data colour", [](TCustomGridX& g) { g.GridLineColors().SetDataVertColor(TColor::Rgb(0, 0, 255)); },
       vert, TColor::Rgb(0, 0, 255)},
      {"bright colour", [](TCustomGridX& g) { g.GridLineColors().SetBrightColor(TColor::Rgb(0, 255, 0)); }, vert,
       TColor::Rgb(0, 255, 0)},
      {"dark colour", [](TCustomGridX& g) { g.GridLineColors().SetDarkColor(clRed); }, fixed, clRed},
      {"copied from another grid's colours",
       [](TCustomGridX& g) {
         TestGrid other;
         other.GridLineColors().SetDataVertColor(clYellow);
         g.SetGridLineColors(other.GridLineColors());
       },
       vert, clYellow},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Case& c : cases) {
      ShownWhite<> s(direction);
      c.change(s.grid);
      ExpectScreenFollows(s.grid, c.what);
      EXPECT_EQ(Grab(s.grid).pixelColor(s.At(c.at.x(), c.at.y())), s.Color(c.want))
          << c.what << (direction == Qt::RightToLeft ? " (right to left)" : "");
    }
}

// The bands are painted first; a last row or column cut by a band runs over it, so these grids
// have three by three cells that end before the bands (x 195, y 75 without a top band).
TEST(GridSupportOnScreen, BandsSetWhileShownMoveTheCellsAndFillTheirSide) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const char* dir = direction == Qt::RightToLeft ? "right to left" : "left to right";
    ShownWhite<> s(direction);
    s.grid.SetColCount(3);
    s.grid.SetRowCount(3);
    const QColor face = s.Color(clBtnFace);
    s.grid.OutBoundaryData().SetTopIndent(20);
    ExpectScreenFollows(s.grid, "top band");
    QImage image = Grab(s.grid);
    // Over the whole width, and the fixed row moved below it.
    EXPECT_EQ(image.pixelColor(s.At(1, 10)), face) << dir;
    EXPECT_EQ(image.pixelColor(s.At(328, 10)), face) << dir;
    EXPECT_EQ(image.pixelColor(s.At(160, 44)), s.Color(clGray)) << dir;  // the fixed row's line
    s.grid.OutBoundaryData().SetRightIndent(30);
    ExpectScreenFollows(s.grid, "right band");
    image = Grab(s.grid);
    EXPECT_EQ(image.pixelColor(s.At(315, 60)), face) << dir;
    EXPECT_EQ(image.pixelColor(s.At(280, 60)), s.Color(clWhite)) << dir;
    s.grid.SetFixedColor(clYellow);
    ExpectScreenFollows(s.grid, "fixed colour");
    EXPECT_EQ(Grab(s.grid).pixelColor(s.At(315, 60)), s.Color(clYellow)) << dir;
  }
}

TEST(GridSupportOnScreen, OneBandRepaintsAloneOnItsOwnSide) {
  struct Case {
    int area;
    QPoint inBand;  // left to right
  };
  const Case cases[] = {{0, QPoint(100, 5)}, {2, QPoint(100, 125)}, {3, QPoint(315, 60)}};
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Case& c : cases) {
      ShownWhite<OwnBandsGrid> s(direction);
      s.grid.SetColCount(3);
      s.grid.SetRowCount(3);
      TGridOutBoundaryDataX& bands = s.grid.OutBoundaryData();
      bands.SetTopIndent(12);
      bands.SetBottomIndent(10);
      bands.SetRightIndent(30);
      bands.RightOwnsTopCorner = true;
      s.grid.InvalidateGrid();
      ExpectScreenFollows(s.grid, "bands");
      s.grid.band[c.area] = clRed;
      bands.InvalidateOutBoundary(c.area);
      const std::string what = "band " + std::to_string(c.area) +
                               (direction == Qt::RightToLeft ? " right to left" : " left to right");
      ExpectScreenFollows(s.grid, what.c_str());
      EXPECT_EQ(Grab(s.grid).pixelColor(s.At(c.inBand.x(), c.inBand.y())), s.Color(clRed)) << what;
    }
}

TEST(GridSupportOnScreen, BackgroundPicturePlacedOverTheCells) {
  // A white grid whose plain data cells show the picture; the probes sit in plain cells or in the
  // empty space right of and below the cells (x 325.., y 125..).
  struct Case {
    const char* what;
    QSize picture;
    TImagePlacementX placement;
    int horzMargin, vertMargin;
    QPoint red, white;
    qreal density = 1;  // a picture made for a denser screen: its size in pixels / density
  };
  const Case cases[] = {
      {"bottom right", QSize(40, 40), ipBottomRightX, 0, 0, QPoint(310, 110), QPoint(280, 110)},
      {"centred", QSize(40, 40), ipCenterCenterX, 0, 0, QPoint(150, 55), QPoint(140, 55)},
      {"centred with margins", QSize(40, 40), ipCenterCenterX, 10, 5, QPoint(158, 52), QPoint(152, 55)},
      {"fitted: the height decides, centred across", QSize(80, 40), ipFitX, 0, 0, QPoint(280, 110),
       QPoint(310, 110)},
      {"filled: the width decides", QSize(80, 40), ipFillX, 0, 0, QPoint(327, 127), QPoint(-1, -1)},
      {"stretched", QSize(10, 10), ipStretchX, 0, 0, QPoint(327, 127), QPoint(-1, -1)},
      {"tiled up to the edges", QSize(40, 40), ipTileX, 10, 0, QPoint(327, 127), QPoint(-1, -1)},
      {"tiled over the cells", QSize(40, 40), ipTileX, 0, 0, QPoint(200, 110), QPoint(-1, -1)},
      {"double density, at its own size", QSize(40, 40), ipBottomRightX, 0, 0, QPoint(310, 110),
       QPoint(280, 110), 2},
      {"double density, tiles without gaps", QSize(40, 40), ipTileX, 0, 0, QPoint(200, 110),
       QPoint(-1, -1), 2},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Case& c : cases) {
      ShownWhite<> s(direction);
      QPixmap red(c.picture * c.density);
      red.setDevicePixelRatio(c.density);
      red.fill(Qt::red);
      TGridBackgroundDataX& back = s.grid.BackgroundData();
      back.SetPicture(red);
      back.SetPlacement(c.placement);
      back.SetHorzMargin(c.horzMargin);
      back.SetVertMargin(c.vertMargin);
      back.SetVisible(true);
      const std::string what =
          std::string(c.what) + (direction == Qt::RightToLeft ? " (right to left)" : "");
      ExpectScreenFollows(s.grid, what.c_str());
      const QImage image = Grab(s.grid);
      EXPECT_EQ(image.pixelColor(s.At(c.red.x(), c.red.y())), QColor(Qt::red)) << what;
      if (c.white.x() >= 0) {
        EXPECT_EQ(image.pixelColor(s.At(c.white.x(), c.white.y())), QColor(Qt::white)) << what;
      }
      // A new picture while it shows.
      QPixmap blue(c.picture * c.density);
      blue.setDevicePixelRatio(c.density);
      blue.fill(Qt::blue);
      back.SetPicture(blue);
      ExpectScreenFollows(s.grid, what.c_str());
      EXPECT_EQ(Grab(s.grid).pixelColor(s.At(c.red.x(), c.red.y())), QColor(Qt::blue)) << what;
      back.SetVisible(false);
      ExpectScreenFollows(s.grid, what.c_str());
      EXPECT_EQ(Grab(s.grid).pixelColor(s.At(c.red.x(), c.red.y())), QColor(Qt::white)) << what;
    }
}

// Tiles of a picture made for a denser screen follow each other at the size the picture covers,
// also when that size is not a whole number of pixels: no column or row of the grid's colour
// shows between them.
TEST(GridSupportOnScreen, TilesOfADenserPictureLeaveNoGaps) {
  struct Case {
    const char* what;
    int pixels;  // the picture's side in its own pixels
    qreal density;
  };
  const Case cases[] = {
      {"three pixels for a double-density screen", 3, 2},
      {"forty-one pixels for a double-density screen", 41, 2},
      {"one pixel for a triple-density screen", 1, 3},
      {"five pixels at one and a half", 5, 1.5},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (direction == Qt::RightToLeft ? " (right to left)" : "");
      ShownWhite<> s(direction);
      QPixmap red(c.pixels, c.pixels);
      red.setDevicePixelRatio(c.density);
      red.fill(Qt::red);
      s.grid.BackgroundData().SetPicture(red);
      s.grid.BackgroundData().SetPlacement(ipTileX);
      s.grid.BackgroundData().SetVisible(true);
      ExpectScreenFollows(s.grid, what.c_str());
      const QImage image = Grab(s.grid);
      // The inside of two plain cells (columns 1 and 2, rows 2 and 3) and the empty space below
      // the cells.
      int gaps = 0;
      QPoint first(-1, -1);
      const auto look = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x)
            if (image.pixelColor(s.At(x, y)) != QColor(Qt::red) && gaps++ == 0) first = QPoint(x, y);
      };
      look(66, 128, 51, 73);
      look(131, 193, 76, 98);
      look(66, 320, 126, 127);
      EXPECT_EQ(gaps, 0) << what << ": first at " << first.x() << "," << first.y();
    }
}

// Tiles are copies at the picture's own size laid from the picture's corner (the margins past the
// top band) to the right and then row by row down by the picture's height: a 20 x 20 picture with
// a blue stripe down its left side and a green one along its top, made for screens of density 1,
// 2 and 1.5, shows those stripes every 20 pixels from that corner, in both directions, and keeps
// them there while the cells scroll and the grid grows.
TEST(GridSupportOnScreen, TilesRepeatAtThePicturesOwnSizeFromItsCorner) {
  const int side = 20, stripe = 2, band = 30;
  // Margins past the corner, and margins before it: the first tiles then start under the band
  // and left of the view, cut.
  const QPoint margins[] = {{7, 3}, {-5, -8}};
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (qreal density : {1.0, 2.0, 1.5})
      for (const QPoint& margin : margins) {
        const int horzMargin = margin.x(), vertMargin = margin.y();
        const std::string what = "density " + std::to_string(density) + ", margins " + std::to_string(horzMargin) +
                                 "/" + std::to_string(vertMargin) +
                                 (direction == Qt::RightToLeft ? ", right to left" : ", left to right");
        ShownWhite<> s(direction);
        // No lines and no focus: every pixel below the band is the picture's.
        s.grid.setFocusPolicy(Qt::NoFocus);
        s.grid.clearFocus();
        s.grid.SetOptions(s.grid.GridOptions() & ~(goVertLines | goHorzLines | goFixedVertLines | goFixedHorzLines));
        s.grid.SetFixedCols(0);
        s.grid.SetFixedRows(0);
        s.grid.SetColCount(12);
        s.grid.SetRowCount(20);
        s.grid.OutBoundaryData().SetTopIndent(band);
        const int pixels = int(side * density), stripePixels = int(stripe * density);
        QImage picture(pixels, pixels, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < pixels; ++y)
          for (int x = 0; x < pixels; ++x)
            if (x < stripePixels) picture.setPixelColor(x, y, Qt::blue);
            else if (y < stripePixels) picture.setPixelColor(x, y, Qt::green);
        QPixmap tile = QPixmap::fromImage(picture);
        tile.setDevicePixelRatio(density);
        TGridBackgroundDataX& back = s.grid.BackgroundData();
        back.SetPicture(tile);
        back.SetPlacement(ipTileX);
        back.SetHorzMargin(horzMargin);
        back.SetVertMargin(vertMargin);
        back.SetVisible(true);
        const auto expectTiles = [&](const char* step) {
          ExpectScreenFollows(s.grid, step);
          const QImage image = Grab(s.grid);
          const QColor bandColor = s.Color(clBtnFace);
          int off = 0;
          QPoint first(-1, -1);
          QColor got, want;
          // The current cell, highlighted, has a look of its own (given left to right).
          const QRect current =
              CellRectX(s.grid.CalcDrawInfo(), s.grid.Col(), s.grid.Row(), false).adjusted(-1, -1, 1, 1);
          for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
              if (current.contains(x, y)) continue;
              QColor expected = bandColor;
              if (y >= band) {
                // Left of the corner and above it the grid's own colour shows.
                const int u = x - horzMargin, v = y - band - vertMargin;
                if (u < 0 || v < 0) expected = Qt::white;
                else if (u % side < stripe) expected = Qt::blue;
                else if (v % side < stripe) expected = Qt::green;
                else expected = Qt::red;
              }
              const QColor shown = image.pixelColor(s.At(x, y));
              if (shown != expected && off++ == 0) first = QPoint(x, y), got = shown, want = expected;
            }
          EXPECT_EQ(off, 0) << what << ", " << step << ": first at " << first.x() << "," << first.y() << " is "
                            << got.name().toStdString() << ", not " << want.name().toStdString();
        };
        expectTiles("shown");
        for (int i = 0; i < 5; ++i) s.grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        for (int i = 0; i < 4; ++i)
          s.grid.horizontalScrollBar()->triggerAction(direction == Qt::RightToLeft
                                                          ? QAbstractSlider::SliderSingleStepSub
                                                          : QAbstractSlider::SliderSingleStepAdd);
        ASSERT_GT(s.grid.TopRow(), 0) << what;
        ASSERT_GT(s.grid.LeftCol(), 0) << what;
        expectTiles("scrolled");
        s.grid.resize(417, 263);
        expectTiles("resized");
      }
}

TEST(GridSupportOnScreen, PictureSitsBelowTheTopBand) {
  ShownWhite<> s;
  s.grid.OutBoundaryData().SetTopIndent(30);
  s.grid.SetFixedCols(0);
  s.grid.SetFixedRows(0);
  s.grid.FocusCell(4, 3, true);
  QPixmap red(40, 40);
  red.fill(Qt::red);
  s.grid.BackgroundData().SetPicture(red);
  s.grid.BackgroundData().SetPlacement(ipTopLeftX);
  s.grid.BackgroundData().SetVisible(true);
  ExpectScreenFollows(s.grid, "picture");
  const QImage image = Grab(s.grid);
  EXPECT_EQ(image.pixelColor(20, 20), s.Color(clBtnFace));  // the band over it
  EXPECT_EQ(image.pixelColor(20, 35), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(20, 68), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(20, 72), QColor(Qt::white));
}

TEST(GridSupportOnScreen, PictureStaysPutWhileTheCellsScrollAndTheGridResizes) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const char* dir = direction == Qt::RightToLeft ? "right to left" : "left to right";
    ShownWhite<> s(direction);
    s.grid.SetColCount(12);
    s.grid.SetRowCount(20);
    QPixmap red(60, 60);
    red.fill(Qt::red);
    s.grid.BackgroundData().SetPicture(red);
    s.grid.BackgroundData().SetPlacement(ipCenterCenterX);
    s.grid.BackgroundData().SetVisible(true);
    ExpectScreenFollows(s.grid, dir);
    struct Step {
      const char* what;
      Qt::Key key;
      int times;
    };
    const Step steps[] = {{"rows scrolled", Qt::Key_Down, 8},
                          {"columns scrolled", direction == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right, 7},
                          {"a page down", Qt::Key_PageDown, 1}};
    for (const Step& step : steps) {
      for (int i = 0; i < step.times; ++i) QTest::keyClick(&s.grid, step.key);
      ExpectScreenFollows(s.grid, step.what);
    }
    ASSERT_GT(s.grid.TopRow(), 1) << dir;
    ASSERT_GT(s.grid.LeftCol(), 1) << dir;
    // The picture keeps the middle of the view, over whatever cells are there now.
    EXPECT_EQ(Grab(s.grid).pixelColor(s.At(140, 55)), QColor(Qt::red)) << dir;
    s.grid.resize(400, 200);
    ExpectScreenFollows(s.grid, "resized");
    EXPECT_EQ(Grab(s.grid).pixelColor(s.At(175, 90)), QColor(Qt::red)) << dir;
    EXPECT_EQ(Grab(s.grid).pixelColor(s.At(140, 55)), QColor(Qt::white)) << dir;
  }
}

}  // namespace
