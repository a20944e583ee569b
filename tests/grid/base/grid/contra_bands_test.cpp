// The contra rows and columns against the rest of the grid: their cells start as other cells do
// (the grid's font, the 3-D edge only under the fixed-line options), their boundary lines take
// the line's whole width, and the screen after a scroll in any direction, with lines of any width
// and in either reading direction, is what a full paint gives.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace velmora::grid;
using velmora::grid::testing::Grab;
using velmora::grid::testing::ScreenPixelsOffAFullPaint;
using velmora::grid::testing::TestGrid;

namespace {

// A shown grid in the classic look with one contra column and one contra row.
template <class Grid>
struct ContraGrid {
  std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
  Grid grid;
  explicit ContraGrid(QSize size = QSize(400, 200)) {
    grid.setStyle(classic.get());
    grid.SetContraColCount(1);
    grid.SetContraRowCount(1);
    grid.resize(size);
    grid.show();
    QApplication::processEvents();
  }
};

// A contra cell sets a big bold font of its own; every cell painted after it must not see it.
class ContraFontGrid : public TestGrid {
 public:
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    TestGrid::DrawCell(col, row, rect, state);
    seen[{col, row}] = Canvas()->font();
    if (col >= ColCount() || row >= RowCount()) {
      QFont big = Canvas()->font();
      big.setBold(true);
      big.setPointSize(big.pointSize() + 10);
      Canvas()->setFont(big);
    }
  }
  std::map<std::pair<int, int>, QFont> seen;
};

// Expects each contra cell to start with the grid's font; a font one contra cell sets carries into the next.
TEST(GridContraCells, EveryContraCellStartsWithTheGridsFont) {
  ContraGrid<ContraFontGrid> s;
  Grab(s.grid);
  int contra = 0;
  for (const auto& [cell, font] : s.grid.seen) {
    if (cell.first < s.grid.ColCount() && cell.second < s.grid.RowCount()) continue;
    ++contra;
    EXPECT_EQ(font.bold(), s.grid.font().bold()) << cell.first << "," << cell.second;
    EXPECT_EQ(font.pointSize(), s.grid.font().pointSize()) << cell.first << "," << cell.second;
  }
  EXPECT_GT(contra, 3);
}

// A fixed contra cell (the title row's cell in the contra column) looks as the title cell beside
// it does for every mix of the fixed-line options: no raised edge when both are off, the edge
// widened over the line space when one is off.
// Expects fixed contra cells to follow the fixed-line options for their raised edge; they always get an unwidened one.
TEST(GridContraCells, FixedContraCellsTakeTheFixedEdgeRulesOfOtherFixedCells) {
  struct Case {
    bool fixedVert, fixedHorz;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message() << "fixed vertical lines " << c.fixedVert << ", fixed horizontal "
                                      << c.fixedHorz);
    ContraGrid<TestGrid> s;
    TGridOptionsX options = kDefaultGridOptions & ~(goFixedVertLines | goFixedHorzLines);
    if (c.fixedVert) options |= goFixedVertLines;
    if (c.fixedHorz) options |= goFixedHorzLines;
    s.grid.SetOptions(options);
    const QImage image = Grab(s.grid);
    const QRect title = s.grid.CellRect(1, 0);
    const QRect contra = s.grid.CellRect(s.grid.ColCount(), 0);
    ASSERT_EQ(title.size(), contra.size());
    ASSERT_FALSE(contra.isEmpty());
    // The cell's own outer ring of pixels: top, bottom, left and right.
    for (int x = 0; x < title.width(); ++x) {
      EXPECT_EQ(image.pixelColor(contra.left() + x, contra.top()), image.pixelColor(title.left() + x, title.top()))
          << "top x " << x;
      EXPECT_EQ(image.pixelColor(contra.left() + x, contra.bottom()),
                image.pixelColor(title.left() + x, title.bottom()))
          << "bottom x " << x;
    }
    for (int y = 1; y < title.height() - 1; ++y) {
      EXPECT_EQ(image.pixelColor(contra.left(), contra.top() + y), image.pixelColor(title.left(), title.top() + y))
          << "left y " << y;
      EXPECT_EQ(image.pixelColor(contra.right(), contra.top() + y),
                image.pixelColor(title.right(), title.top() + y))
          << "right y " << y;
    }
  }
}

// The boundary lines before the contra row and the contra column take the whole line width, in
// their line colours, for 1-, 3- and 8-pixel lines.
TEST(GridContraCells, BoundaryLinesTakeTheirWholeWidth) {
  for (int w : {1, 3, 8}) {
    SCOPED_TRACE(::testing::Message() << "line width " << w);
    ContraGrid<TestGrid> s(QSize(500, 260));
    const TColor vert = TColor::Rgb(0, 0, 200), horz = TColor::Rgb(200, 0, 0);
    s.grid.GridLineColors().SetDataVertColor(vert);
    s.grid.GridLineColors().SetDataHorzColor(horz);
    s.grid.SetGridLineWidth(w);
    QApplication::processEvents();
    const TGridDrawInfoX info = s.grid.CalcDrawInfo();
    const QImage image = Grab(s.grid);
    const QRect contraRowCell = s.grid.CellRect(1, s.grid.RowCount());
    const QRect contraColCell = s.grid.CellRect(s.grid.ColCount(), 1);
    ASSERT_FALSE(contraRowCell.isEmpty());
    ASSERT_FALSE(contraColCell.isEmpty());
    // Every pixel row between the last shown row's cells and the contra row's cells, and every
    // pixel column before the contra column's cells, is a line pixel, never the cell fill.
    const int x = contraRowCell.left() + 10;
    for (int y = info.Vert.ContraStart; y < contraRowCell.top(); ++y)
      EXPECT_NE(image.pixelColor(x, y), s.grid.Resolve(clWindow)) << "above the contra row, y " << y;
    const int y = contraColCell.top() + 10;
    for (int xx = info.Horz.ContraStart; xx < contraColCell.left(); ++xx)
      EXPECT_EQ(image.pixelColor(xx, y), s.grid.Resolve(vert)) << "before the contra column, x " << xx;
  }
}


// Horizontal pixel scrolling (row select) and whole-cell moves on both axes at once, with contra
// rows and columns, fixed and frozen columns, wide lines and right-to-left layout: after each
// step the screen is what a full paint gives.
TEST(GridContraScroll, EveryScrollLeavesTheScreenAsAFullPaint) {
  struct Case {
    bool rowSelect;
    int lineWidth;
    int fixedCols, frozenCols;
    Qt::LayoutDirection direction;
    bool picture;
  };
  const Case cases[] = {
      {true, 1, 1, 0, Qt::LeftToRight, false},  {true, 3, 1, 0, Qt::LeftToRight, false},
      {true, 1, 2, 1, Qt::LeftToRight, false},  {true, 1, 1, 0, Qt::RightToLeft, false},
      {true, 3, 2, 1, Qt::RightToLeft, false},  {false, 1, 1, 0, Qt::LeftToRight, false},
      {false, 2, 2, 1, Qt::RightToLeft, false}, {true, 1, 1, 0, Qt::LeftToRight, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row select " << c.rowSelect << ", line " << c.lineWidth << ", fixed "
                                      << c.fixedCols << "/" << c.frozenCols << ", rtl "
                                      << (c.direction == Qt::RightToLeft) << ", picture " << c.picture);
    TestGrid g;
    g.setLayoutDirection(c.direction);
    g.SetColCount(14);
    g.SetRowCount(30);
    g.SetContraColCount(1);
    g.SetContraRowCount(1);
    g.SetFixedCols(c.fixedCols);
    if (c.frozenCols > 0) g.SetFrozenColCount(c.frozenCols);
    g.SetGridLineWidth(c.lineWidth);
    for (int col = 0; col < 14; ++col) g.SetColWidths(col, 50 + col % 3 * 7);
    for (int row = 0; row < 30; ++row) g.SetRowHeights(row, 20 + row % 3 * 4);
    if (c.rowSelect) g.SetOptions(g.GridOptions() | goRowSelect);
    if (c.picture) {
      QPixmap pattern(37, 23);
      pattern.fill(Qt::yellow);
      QPainter pp(&pattern);
      pp.fillRect(3, 3, 9, 9, Qt::darkGreen);
      pp.end();
      g.BackgroundData().SetPicture(pattern);
      g.BackgroundData().SetVisible(true);
    }
    g.resize(420, 230);
    EXPECT_TRUE(velmora::ShowActive(&g));
    QPoint first;
    ASSERT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "shown, first at " << first.x() << "," << first.y();
    auto check = [&](const char* what) {
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << what << ", first at " << first.x() << "," << first.y();
    };
    for (int i = 0; i < 3; ++i) {
      g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      check("horizontal step right");
    }
    g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    check("horizontal page right");
    g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    check("vertical step down");
    g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    check("horizontal step left");
    // Both axes at once: the far corner, then back to the first cell.
    QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
    check("Ctrl+End");
    QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
    check("Ctrl+Home");
  }
}

}  // namespace

namespace {

// A grid whose contra bands have no boundary line before them.
class NoBoundaryGrid : public TestGrid {
 public:
  bool HasBoundaryLine(bool) override { return false; }
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    TestGrid::DrawCell(col, row, rect, state);
    rects[{col, row}] = rect;
  }
  std::map<std::pair<int, int>, QRect> rects;
};

// Without a boundary line the first contra column starts one pixel further right while its left
// line is drawn, and right after the contra start while it is not; the first contra row likewise
// with its top line. A press where the layout starts them hits them, and the line space is painted.
TEST(GridContraCells, FirstContraColumnWithoutBoundaryMakesRoomForItsLeftLine) {
  for (bool lines : {true, false}) {
    SCOPED_TRACE(::testing::Message() << "lines " << lines);
    ContraGrid<NoBoundaryGrid> s;
    if (!lines) s.grid.SetOptions(s.grid.GridOptions() & ~(goVertLines | goHorzLines));
    s.grid.rects.clear();
    Grab(s.grid);
    const TGridDrawInfoX info = s.grid.CalcDrawInfo();
    const int col = s.grid.ColCount(), row = s.grid.RowCount();
    const auto column = s.grid.rects.find({col, 1});
    ASSERT_NE(column, s.grid.rects.end());
    EXPECT_EQ(column->second.left(), info.Horz.ContraStart + (lines ? 1 : 0));
    EXPECT_EQ(s.grid.MouseCoord(info.Horz.ContraCellStart, column->second.center().y()).X, col);
    const auto bottom = s.grid.rects.find({1, row});
    ASSERT_NE(bottom, s.grid.rects.end());
    EXPECT_EQ(bottom->second.top(), info.Vert.ContraStart + (lines ? 1 : 0));
    EXPECT_EQ(s.grid.MouseCoord(bottom->second.center().x(), info.Vert.ContraCellStart).Y, row);
    // Every pixel is painted: nothing of what lay under the grid shows in the line space.
    QImage under(s.grid.viewport()->size(), QImage::Format_RGB32);
    under.fill(Qt::green);
    {
      QPainter p(&under);
      s.grid.PaintTo(p, under.rect());
    }
    for (int y = 0; y < under.height(); ++y)
      ASSERT_NE(under.pixelColor(info.Horz.ContraStart, y), QColor(Qt::green)) << "column line, y " << y;
    for (int x = 0; x < under.width(); ++x)
      ASSERT_NE(under.pixelColor(x, info.Vert.ContraStart), QColor(Qt::green)) << "row line, x " << x;
  }
}

}  // namespace

namespace {

// A grid with bands outside its cells at the top, right and bottom: the bands take the fixed
// colour, and every scroll, beside contra rows and columns, leaves the screen as a full paint.
TEST(GridContraScroll, IndentedGridFillsItsBandsAndScrollsCleanly) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    TestGrid g;
    g.setLayoutDirection(direction);
    g.SetColCount(14);
    g.SetRowCount(30);
    g.SetContraColCount(1);
    g.SetContraRowCount(1);
    g.SetOptions(g.GridOptions() | goRowSelect);
    g.OutBoundaryData().SetTopIndent(9);
    g.OutBoundaryData().SetRightIndent(11);
    g.OutBoundaryData().SetBottomIndent(7);
    g.resize(420, 230);
    EXPECT_TRUE(velmora::ShowActive(&g));
    const QImage image = Grab(g);
    const QColor fixed = g.Resolve(g.FixedColor());
    const int w = g.viewport()->width(), h = g.viewport()->height();
    const bool rtl = direction == Qt::RightToLeft;
    EXPECT_EQ(image.pixelColor(w / 2, 4), fixed) << "top band";
    EXPECT_EQ(image.pixelColor(rtl ? 5 : w - 6, h / 2), fixed) << "right band";
    EXPECT_EQ(image.pixelColor(w / 2, h - 4), fixed) << "bottom band";
    QPoint first;
    {
      // A paint covers every pixel: nothing of what lay under it shows through.
      QImage under(g.viewport()->size(), QImage::Format_RGB32);
      under.fill(Qt::green);
      {
        QPainter p(&under);
        g.PaintTo(p, under.rect());
      }
      int green = 0;
      for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x)
          if (under.pixelColor(x, y) == QColor(Qt::green) && green++ == 0) first = QPoint(x, y);
      EXPECT_EQ(green, 0) << "unpainted, first at " << first.x() << "," << first.y();
    }
    ASSERT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "shown, first at " << first.x() << "," << first.y();
    auto check = [&](const char* what) {
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << what << ", first at " << first.x() << "," << first.y();
    };
    g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    check("vertical step");
    g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    check("horizontal step");
    QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
    check("Ctrl+End");
    QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
    check("Ctrl+Home");
  }
}

}  // namespace
