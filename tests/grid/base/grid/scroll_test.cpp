// Scrolling a shown grid as a user does: scroll-bar actions, a thumb dragged and released,
// wheel notches and touchpad deltas, pan gestures; whole cells on a 0..127 bar, pixels with row
// select, zero-size rows stepped over and the bar lock holding the range.
#include "tests/grid/base/grid/input_grid.h"
#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::ScreenPixelsOffAFullPaint;
using velmora::grid::testing::TestGrid;

namespace {

// A shown grid whose viewport is `height` high with a vertical bar and no horizontal one.
void ShowTall(TestGrid& g, int rows, int height) {
  g.SetRowCount(rows);
  g.resize(400 + g.verticalScrollBar()->sizeHint().width(), height);
  g.show();
  QApplication::processEvents();
}

// A shown row-select grid of 20 columns: its columns scroll by pixels.
void ShowRowSelect(TestGrid& g) {
  g.SetColCount(20);
  g.SetRowCount(3);
  g.SetOptions(g.GridOptions() | goRowSelect);
  g.resize(400, 200);
  g.show();
  QApplication::processEvents();
}

void Wheel(QWidget* viewport, int delta) {
  const QPointF pos(20, 20);
  QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
}

TEST(GridScroll, HundredRowsOnAWholeCellBar) {
  TestGrid g;
  ShowTall(g, 100, 240);
  QScrollBar* bar = g.verticalScrollBar();
  ASSERT_EQ(g.viewport()->height(), 240);
  EXPECT_TRUE(bar->isVisibleTo(&g));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 127);
  EXPECT_FALSE(g.horizontalScrollBar()->isVisibleTo(&g));
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(g.TopRow(), 92);
  EXPECT_EQ(bar->value(), 127);
  // The last row ends inside the view, the row before the top one would not fit.
  const TGridDrawInfoX info = g.CalcDrawInfo();
  EXPECT_EQ(info.Vert.LastFullCell, 99);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(g.TopRow(), 91);
  EXPECT_EQ(bar->value(), 126);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_LT(g.TopRow(), 91);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(g.TopRow(), 1);
  EXPECT_EQ(bar->value(), 0);
  // A grid whose rows fit has no bar.
  g.SetRowCount(5);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisibleTo(&g));
  EXPECT_EQ(bar->maximum(), 0);
}

// A grid laid out and then hidden (a tab put back) keeps its client area, and a current row
// set meanwhile is in view when it shows again.
TEST(GridScroll, HiddenGridKeepsItsClientAreaAndBringsTheCurrentRowIntoView) {
  QWidget window;
  auto* g = new TestGrid(&window);
  g->setFrameStyle(QFrame::Box);
  g->SetRowCount(100);
  g->resize(400, 240);
  window.show();
  QApplication::processEvents();
  const QSize client = g->viewport()->size();
  ASSERT_NE(client, g->size());
  g->hide();
  const TGridDrawInfoX hidden = g->CalcDrawInfo();
  EXPECT_EQ(hidden.Horz.ClientSize, client.width());
  EXPECT_EQ(hidden.Vert.ClientSize, client.height());
  g->SetRow(60);
  g->show();
  QApplication::processEvents();
  EXPECT_EQ(g->Current().Y, 60);
  EXPECT_LE(g->TopRow(), 60);
  EXPECT_GE(g->CalcDrawInfo().Vert.LastFullCell, 60);
  EXPECT_GT(g->verticalScrollBar()->value(), 0);
}

TEST(GridScroll, ScrollStyleTurnsBarsOffAndOn) {
  TestGrid g;
  g.SetColCount(30);
  ShowTall(g, 100, 240);
  EXPECT_TRUE(g.verticalScrollBar()->isVisibleTo(&g));
  EXPECT_TRUE(g.horizontalScrollBar()->isVisibleTo(&g));
  g.SetScrollBars(ssVertical);
  EXPECT_FALSE(g.horizontalScrollBar()->isVisibleTo(&g));
  EXPECT_TRUE(g.verticalScrollBar()->isVisibleTo(&g));
  g.SetScrollBars(ssNone);
  EXPECT_FALSE(g.verticalScrollBar()->isVisibleTo(&g));
  EXPECT_EQ(g.GetScrollBarSize(SB_VERT), 0);
  g.SetScrollBars(ssBoth);
  EXPECT_TRUE(g.verticalScrollBar()->isVisibleTo(&g));
  EXPECT_TRUE(g.horizontalScrollBar()->isVisibleTo(&g));
  EXPECT_EQ(g.verticalScrollBar()->maximum(), 127);
}

TEST(GridScroll, PageDownShowsTheRowAfterTheLastFullOne) {
  TestGrid g;
  ShowTall(g, 100, 240);
  const int lastFull = g.CalcDrawInfo().Vert.LastFullCell;
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(g.TopRow(), lastFull);
}

TEST(GridScroll, ZeroHeightRowsAreSteppedOver) {
  TestGrid g;
  ShowTall(g, 30, 240);
  g.SetTopRow(5);
  g.SetRowHeights(6, 0);
  g.SetRowHeights(7, 0);
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(g.TopRow(), 8);
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(g.TopRow(), 5);
}

TEST(GridScroll, ThumbDragActsOnReleaseUnlessTracking) {
  TestGrid g;
  ShowTall(g, 100, 240);
  QScrollBar* bar = g.verticalScrollBar();
  bar->setSliderDown(true);
  bar->setSliderPosition(64);
  EXPECT_EQ(g.TopRow(), 1);
  bar->setSliderDown(false);
  EXPECT_EQ(g.TopRow(), 1 + MulDivX(64, 91, 127));
  EXPECT_EQ(bar->value(), MulDivX(g.TopRow() - 1, 127, 91));
  g.SetOptions(g.GridOptions() | goThumbTracking);
  bar->setSliderDown(true);
  bar->setSliderPosition(127);
  EXPECT_EQ(g.TopRow(), 92);
  bar->setSliderDown(false);
  EXPECT_EQ(g.TopRow(), 92);
}

TEST(GridScroll, RowSelectScrollsColumnsByPixels) {
  TestGrid g;
  ShowRowSelect(g);
  QScrollBar* bar = g.horizontalScrollBar();
  const int page = g.viewport()->width() - 65;
  ASSERT_EQ(g.HorzPageSize(), page);
  EXPECT_EQ(g.GetHorzScrollStep(), page / 20);
  EXPECT_EQ(g.HorzScrollExtent(), 19 * 65);
  EXPECT_EQ(bar->maximum(), 19 * 65 - page);
  EXPECT_EQ(bar->pageStep(), page);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(g.GetLeftColOffset(), page / 20);
  EXPECT_EQ(bar->value(), page / 20);
  // Scrolling on never leaves space after the last column.
  for (int i = 0; i < 200; ++i) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  TGridDrawInfoX info = g.CalcDrawInfo();
  EXPECT_EQ(LinePos(info.Horz, 19) + 65, info.Horz.ScrollAreaEnd);
  EXPECT_EQ(bar->value(), bar->maximum());
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(g.GetLeftColOffset(), 0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(g.GetLeftColOffset(), 0);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  info = g.CalcDrawInfo();
  EXPECT_EQ(LinePos(info.Horz, 19) + 65, info.Horz.ScrollAreaEnd);
  EXPECT_EQ(g.HorzScrollPos(), g.HorzScrollExtent() - page);
  // A cell brought into view ends exactly at the area's end.
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  g.ScrollCellIntoView(GridCoordX(10, 1), true, false);
  info = g.CalcDrawInfo();
  EXPECT_EQ(LinePos(info.Horz, 10) + 65, info.Horz.ScrollAreaEnd);
  EXPECT_NE(g.GetLeftColOffset(), 0);
}

// A grid of one column wider than its view: the horizontal bar runs over the part of the column
// that does not fit, and each of its actions moves the column by pixels, never leaving space
// after its end; a wider window takes back what no longer needs scrolling.
TEST(GridScroll, OneColumnWiderThanTheViewScrollsByPixels) {
  TestGrid g;
  g.SetFixedCols(0);
  g.SetColCount(1);
  g.SetRowCount(3);
  g.SetColWidths(0, 900);
  g.resize(400, 200);
  g.show();
  QApplication::processEvents();
  QScrollBar* bar = g.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisibleTo(&g));
  const int client = g.viewport()->width();
  ASSERT_LT(client, 900);
  EXPECT_EQ(bar->maximum(), 900 - client);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_GT(g.GetLeftColOffset(), 0);
  EXPECT_EQ(bar->value(), g.GetLeftColOffset());
  EXPECT_EQ(LinePos(g.CalcDrawInfo().Horz, 0), -g.GetLeftColOffset());
  // Two pages reach the end, where the column's closing line may still show.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_GE(g.GetLeftColOffset(), 900 - client);
  EXPECT_EQ(bar->value(), bar->maximum());
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(g.GetLeftColOffset(), 0);
  EXPECT_EQ(bar->value(), 0);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(g.GetLeftColOffset(), 900 - client);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(LinePos(g.CalcDrawInfo().Horz, 0) + 900, client);
  // Another row made current keeps the column where the bar put it.
  const int row = g.Row();
  QTest::keyClick(&g, Qt::Key_Down);
  ASSERT_EQ(g.Row(), row + 1);
  EXPECT_EQ(g.GetLeftColOffset(), 900 - client);
  EXPECT_EQ(bar->value(), bar->maximum());
  // Wider by 100 pixels: the column's end stays at the view's end.
  g.resize(500, 200);
  QApplication::processEvents();
  const int wider = g.viewport()->width();
  EXPECT_EQ(bar->maximum(), 900 - wider);
  EXPECT_EQ(g.GetLeftColOffset(), 900 - wider);
  EXPECT_EQ(bar->value(), 900 - wider);
  EXPECT_EQ(LinePos(g.CalcDrawInfo().Horz, 0) + 900, wider);
}

// Cells that fill the area up to their last line need no offset: the first of them starts the view.
TEST(GridScroll, ACellWhoseRunFillsTheAreaToItsLastLineIsShownFromTheRunsFirstCell) {
  TestGrid g;
  ShowRowSelect(g);
  // Columns 7..10 with their lines take the scrolling area plus the one line after column 10.
  g.resize(g.width() - g.viewport()->width() + 65 + 4 * 65 - 1, 200);
  QApplication::processEvents();
  ASSERT_EQ(g.HorzPageSize(), 4 * 65 - 1);
  for (int target : {10, 15}) {
    SCOPED_TRACE(target);
    g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    g.ScrollCellIntoView(GridCoordX(target, 1), true, false);
    const TGridDrawInfoX info = g.CalcDrawInfo();
    EXPECT_EQ(g.LeftCol(), target - 3);
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    EXPECT_EQ(LinePos(info.Horz, target) + 64, info.Horz.ScrollAreaEnd);
  }
}

TEST(GridScroll, RightToLeftMirrorsTheHorizontalBar) {
  TestGrid g;
  velmora::grid::testing::ShowTwentyColumnsRightToLeft(g);
  QScrollBar* bar = g.horizontalScrollBar();
  ASSERT_EQ(bar->maximum(), 127);
  // At the start the thumb sits at the right, where the first columns are.
  EXPECT_EQ(bar->value(), 127);
  // The left arrow moves the view on towards the later columns on the left.
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(g.LeftCol(), 2);
  bar->setSliderDown(true);
  bar->setSliderPosition(0);
  bar->setSliderDown(false);
  EXPECT_EQ(g.LeftCol(), CalcMaxTopLeft(g.CalcDrawInfo().Horz, 19));
  EXPECT_EQ(bar->value(), 0);
  // Pixel scrolling mirrors the same way.
  g.SetOptions(g.GridOptions() | goRowSelect);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(bar->value(), bar->maximum());
  bar->setSliderDown(true);
  bar->setSliderPosition(bar->maximum() - 100);
  bar->setSliderDown(false);
  EXPECT_EQ(g.HorzScrollPos(), 100);
  EXPECT_EQ(bar->value(), bar->maximum() - 100);
}

TEST(GridScroll, LockedBarsKeepTheirRangeUntilReleased) {
  TestGrid g;
  ShowTall(g, 5, 240);
  QScrollBar* bar = g.verticalScrollBar();
  EXPECT_EQ(bar->maximum(), 0);
  g.LockScrollBarUpdate();
  g.SetRowCount(100);
  EXPECT_EQ(bar->maximum(), 0);
  g.UnlockScrollBarUpdate();
  EXPECT_EQ(bar->maximum(), 0);
  g.UpdateScrollRange();
  EXPECT_EQ(bar->maximum(), 127);
  g.UnlockScrollBarUpdate();  // never below zero
  EXPECT_FALSE(g.ScrollBarUpdateLocked());
}

TEST(GridScroll, WheelMovesTheCurrentRowOneNotchAtATime) {
  TestGrid g;
  ShowTall(g, 50, 240);
  Wheel(g.viewport(), -120);
  EXPECT_EQ(g.Row(), 2);
  // Touchpad deltas add up to a notch.
  Wheel(g.viewport(), -60);
  EXPECT_EQ(g.Row(), 2);
  Wheel(g.viewport(), -60);
  EXPECT_EQ(g.Row(), 3);
  Wheel(g.viewport(), 240);
  EXPECT_EQ(g.Row(), 1);
  Wheel(g.viewport(), 120);
  EXPECT_EQ(g.Row(), 1);  // not into the fixed row
  // Far down the view follows the current row.
  for (int i = 0; i < 20; ++i) Wheel(g.viewport(), -120);
  EXPECT_EQ(g.Row(), 21);
  EXPECT_GT(g.TopRow(), 1);
  EXPECT_LE(g.Row(), g.CalcDrawInfo().Vert.LastFullCell);
}

TEST(GridScroll, PanGestureFollowsTheFinger) {
  TestGrid g;
  ShowTall(g, 100, 240);
  g.SetTopRow(10);
  bool handled = false;
  g.DoGesture({TGestureEventInfoX::kPanGestureId, QPoint(50, 100), true, false}, handled);
  EXPECT_TRUE(handled);
  g.DoGesture({TGestureEventInfoX::kPanGestureId, QPoint(50, 130), false, false}, handled);
  EXPECT_EQ(g.TopRow(), 9);
  EXPECT_EQ(g.GestureOrigin(), QPoint(50, 136));
  // Under one row's height nothing moves.
  g.DoGesture({TGestureEventInfoX::kPanGestureId, QPoint(50, 150), false, false}, handled);
  EXPECT_EQ(g.TopRow(), 9);
  // Sideways on a grid whose columns fit moves nothing either; a hidden first row gives no
  // step at all.
  g.SetRowHeights(9, 0);
  g.DoGesture({TGestureEventInfoX::kPanGestureId, QPoint(50, 30), false, false}, handled);
  EXPECT_EQ(g.TopRow(), 9);
  // Other gestures are not the grid's.
  bool other = false;
  g.DoGesture({261, QPoint(), true, false}, other);
  EXPECT_FALSE(other);
}

}  // namespace

namespace {


// With contra rows and columns the screen after each scroll step is what a full paint gives:
// no row or band keeps pixels of an earlier position. Heights where the rows fill the area
// exactly, end in a cut row, and leave empty space.
TEST(GridScroll, ScrollingWithContraCellsLeavesNoStalePixels) {
  struct Case {
    int rows;
    int height;
    int lineWidth = 1;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int cols = 3;
  };
  for (const Case c : {Case{30, 200}, Case{30, 212}, Case{30, 226}, Case{9, 250}, Case{30, 212, 3},
                       Case{30, 212, 1, Qt::RightToLeft}, Case{9, 250, 3, Qt::RightToLeft},
                       Case{30, 212, 1, Qt::LeftToRight, 12}, Case{30, 212, 3, Qt::RightToLeft, 12}}) {
    SCOPED_TRACE(::testing::Message() << "line width " << c.lineWidth << ", right to left "
                                      << (c.direction == Qt::RightToLeft));
    TestGrid g;
    g.setLayoutDirection(c.direction);
    g.SetGridLineWidth(c.lineWidth);
    g.SetColCount(c.cols);
    g.SetContraColCount(1);
    g.SetContraRowCount(1);
    g.SetRowCount(c.rows);
    for (int row = 0; row < c.rows; ++row) g.SetRowHeights(row, 20 + row % 3 * 4);
    g.resize(400, c.height);
    g.show();
    QApplication::processEvents();
    QPoint first;
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << c.height << " shown, first at " << first.x() << "," << first.y();
    for (int step = 0; step < 3; ++step) {
      g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0)
          << c.height << " step " << step << ", first at " << first.x() << "," << first.y();
      // Right to left, the bar's value runs the other way.
      g.horizontalScrollBar()->triggerAction(c.direction == Qt::RightToLeft ? QAbstractSlider::SliderSingleStepSub
                                                                            : QAbstractSlider::SliderSingleStepAdd);
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0)
          << c.height << " sideways step " << step << ", first at " << first.x() << "," << first.y();
    }
    if (c.cols > 3) {
      EXPECT_EQ(g.LeftCol(), 4);
    }
  }
}

}  // namespace

namespace {

// Lines drawn inside the cells, as a data grid draws them, where a zero-size last fixed column
// or row (a hidden one) draws none; the colour such a line would have, red, no paint should show.
class HiddenLastFixedGrid : public TestGrid {
 public:
  HiddenLastFixedGrid() {
    SetOptions(GridOptions() & ~(goVertLines | goFixedVertLines | goHorzLines | goFixedHorzLines));
  }
  void GetCellLineParams(int col, int row, bool& fullLength, TColor& color, bool& drawn, int side) override {
    TestGrid::GetCellLineParams(col, row, fullLength, color, drawn, side);
    drawn = true;
    if ((side == 3 && col == FixedCols() - 1) || (side == 2 && row == FixedRows() - 1)) {
      drawn = false;
      color = clRed;
    }
  }
};

// Frozen columns without frozen rows, or frozen rows without frozen columns: the frozen edge line
// along the other axis's frozen cells has none to run along, so no pixel of it reaches into the
// scrolling cells, where a scroll would carry it off and leave the screen unlike a fresh paint.
TEST(GridScroll, AFrozenEdgeWithoutFrozenCellsAcrossLeavesNoStalePixel) {
  struct Case {
    const char* name;
    bool frozenCols;  // else frozen rows
    Qt::LayoutDirection direction;
  };
  const Case cases[] = {{"frozen columns, rows scrolled", true, Qt::LeftToRight},
                        {"frozen columns, rows scrolled, right to left", true, Qt::RightToLeft},
                        {"frozen rows, columns scrolled", false, Qt::LeftToRight},
                        {"frozen rows, columns scrolled, right to left", false, Qt::RightToLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HiddenLastFixedGrid g;
    g.setLayoutDirection(c.direction);
    g.SetColCount(12);
    g.SetRowCount(30);
    if (c.frozenCols) {
      g.SetFixedCols(3);
      g.SetFrozenColCount(2);
      g.SetColWidths(2, 0);
    } else {
      g.SetFixedRows(3);
      g.SetFrozenRowCount(2);
      g.SetRowHeights(2, 0);
    }
    g.resize(400, 240);
    g.show();
    QApplication::processEvents();
    QPoint first;
    ASSERT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "shown, first at " << first.x() << "," << first.y();
    QScrollBar* bar = c.frozenCols ? g.verticalScrollBar() : g.horizontalScrollBar();
    // Right to left, the horizontal bar's value runs the other way.
    const auto step = !c.frozenCols && c.direction == Qt::RightToLeft ? QAbstractSlider::SliderSingleStepSub
                                                                       : QAbstractSlider::SliderSingleStepAdd;
    const TGridCoord before = {g.LeftCol(), g.TopRow()};
    for (int i = 0; i < 3; ++i) {
      bar->triggerAction(step);
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "step " << i << ", first at " << first.x() << "," << first.y();
    }
    EXPECT_NE(c.frozenCols ? g.TopRow() : g.LeftCol(), c.frozenCols ? before.Y : before.X) << "nothing scrolled";
    // A fresh paint shows no line that is not drawn.
    const QImage fresh = velmora::grid::testing::Grab(g);
    int red = 0;
    for (int y = 0; y < fresh.height(); ++y)
      for (int x = 0; x < fresh.width(); ++x) red += QColor(fresh.pixel(x, y)) == QColor(Qt::red);
    EXPECT_EQ(red, 0);
  }
}

// A shown grid of one column 900 pixels wide in a 400-pixel view, scrolled to its end by its bar.
void ShowOneWideColumnAtItsEnd(TestGrid& g, Qt::LayoutDirection direction = Qt::LeftToRight) {
  g.setLayoutDirection(direction);
  g.SetFixedCols(0);
  g.SetColCount(1);
  g.SetRowCount(3);
  g.SetColWidths(0, 900);
  g.resize(400, 200);
  g.show();
  QApplication::processEvents();
  g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
}

// A second column (added shown or hidden) takes the grid to whole cells from the first column's
// start; back to one column, the bar starts again from there.
TEST(GridScroll, OneScrolledColumnBecomingTwoAndOneAgainShowsItsStart) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    TestGrid g;
    ShowOneWideColumnAtItsEnd(g);
    ASSERT_GT(g.GetLeftColOffset(), 0);
    if (hidden) g.hide();
    g.SetColCount(2);
    if (hidden) g.show();
    QApplication::processEvents();
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    EXPECT_EQ(LinePos(g.CalcDrawInfo().Horz, 0), 0);
    g.SetColCount(1);
    QApplication::processEvents();
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    EXPECT_EQ(g.horizontalScrollBar()->value(), 0);
  }
}

// The column narrower, wider, then narrower than the view: its end never leaves space after it.
TEST(GridScroll, OneScrolledColumnResizedKeepsItsEndAtTheViewsEnd) {
  TestGrid g;
  ShowOneWideColumnAtItsEnd(g);
  const int client = g.viewport()->width();
  g.SetColWidths(0, 600);
  QApplication::processEvents();
  EXPECT_EQ(g.GetLeftColOffset(), 600 - client);
  EXPECT_EQ(g.horizontalScrollBar()->value(), 600 - client);
  EXPECT_EQ(g.horizontalScrollBar()->maximum(), 600 - client);
  g.SetColWidths(0, 1200);
  QApplication::processEvents();
  EXPECT_EQ(g.GetLeftColOffset(), 600 - client);
  EXPECT_EQ(g.horizontalScrollBar()->value(), 600 - client);
  g.SetColWidths(0, 300);
  QApplication::processEvents();
  EXPECT_EQ(g.GetLeftColOffset(), 0);
  EXPECT_FALSE(g.horizontalScrollBar()->isVisibleTo(&g));
}

// Right to left the bar runs mirrored: its far left is the column's end, wherever it is moved.
TEST(GridScroll, OneColumnRightToLeftOnAMirroredBar) {
  TestGrid g;
  ShowOneWideColumnAtItsEnd(g, Qt::RightToLeft);
  QScrollBar* bar = g.horizontalScrollBar();
  const int client = g.viewport()->width();
  EXPECT_EQ(g.GetLeftColOffset(), 900 - client);
  EXPECT_EQ(bar->value(), 0);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(g.GetLeftColOffset(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_GT(g.GetLeftColOffset(), 0);
  EXPECT_EQ(bar->value(), bar->maximum() - g.GetLeftColOffset());
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  g.resize(500, 200);
  QApplication::processEvents();
  const int wider = g.viewport()->width();
  EXPECT_EQ(g.GetLeftColOffset(), 900 - wider);
  EXPECT_EQ(bar->value(), 0);
  // Thumb let go in the middle.
  bar->setSliderDown(true);
  bar->setSliderPosition(100);
  bar->setSliderDown(false);
  EXPECT_EQ(g.GetLeftColOffset(), 900 - wider - 100);
  EXPECT_EQ(bar->value(), 100);
}

// An editor always shown stays over its cell as the bar, a row move and a resize shift the column.
TEST(GridScroll, OneScrolledColumnsEditorStaysOverItsCell) {
  QWidget window;
  auto* g = new velmora::grid::testing::TextGrid(&window);
  g->SetFixedCols(0);
  g->SetColCount(1);
  g->SetRowCount(3);
  g->SetColWidths(0, 900);
  g->SetOptions(kDefaultGridOptions | goEditing | goAlwaysShowEditor);
  g->resize(400, 200);
  ASSERT_TRUE(velmora::ShowActive(g));
  QApplication::processEvents();
  ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
  g->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_GT(g->GetLeftColOffset(), 0);
  EXPECT_EQ(g->InplaceEditor()->geometry(), g->CalcCellDrawRect(0, g->Row()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(g->InplaceEditor()->geometry(), g->CalcCellDrawRect(0, g->Row()));
  g->resize(500, 200);
  QApplication::processEvents();
  EXPECT_EQ(g->InplaceEditor()->geometry(), g->CalcCellDrawRect(0, g->Row()));
}

// Row select on and off: the offset is kept, and back in whole cells the thumb runs over the whole
// hidden part again, not short by the page pixel scrolling had.
TEST(GridScroll, OneColumnBackFromPixelScrollingRunsItsThumbOverTheWholeColumn) {
  TestGrid g;
  ShowOneWideColumnAtItsEnd(g);
  QScrollBar* bar = g.horizontalScrollBar();
  const int client = g.viewport()->width();
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  const int offset = g.GetLeftColOffset();
  ASSERT_GT(offset, 0);
  g.SetOptions(g.GridOptions() | goRowSelect);
  QApplication::processEvents();
  EXPECT_EQ(g.GetLeftColOffset(), offset);
  EXPECT_EQ(bar->value(), offset);
  g.SetOptions(g.GridOptions() & ~goRowSelect);
  QApplication::processEvents();
  EXPECT_EQ(g.GetLeftColOffset(), offset);
  EXPECT_EQ(bar->value(), offset);
  EXPECT_EQ(bar->maximum(), 900 - client);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(g.GetLeftColOffset(), 900 - client);
}

// Without a horizontal bar nothing could scroll the column back: its start shows.
TEST(GridScroll, OneScrolledColumnShowsItsStartWhenItsBarIsTakenAway) {
  for (const TScrollStyle style : {ssNone, ssVertical}) {
    SCOPED_TRACE(int(style));
    TestGrid g;
    ShowOneWideColumnAtItsEnd(g);
    ASSERT_GT(g.GetLeftColOffset(), 0);
    g.SetScrollBars(style);
    QApplication::processEvents();
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    EXPECT_EQ(LinePos(g.CalcDrawInfo().Horz, 0), 0);
  }
}

// The bar taken away and given back, either way round: the editor always shown stays over its
// cell as the column's start comes back, and the bar given back starts at the column's start
// (right to left: at its mirrored far end) with its whole run, which reaches the column's end
// (the bar's end either way, which the grid mirrors).
TEST(GridScroll, OneScrolledColumnsBarTakenAwayAndGivenBack) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const TScrollStyle style : {ssNone, ssVertical}) {
      SCOPED_TRACE(::testing::Message() << (direction == Qt::RightToLeft ? "right to left, " : "") << int(style));
      QWidget window;
      auto* g = new velmora::grid::testing::TextGrid(&window);
      g->setLayoutDirection(direction);
      g->SetFixedCols(0);
      g->SetColCount(1);
      g->SetRowCount(3);
      g->SetColWidths(0, 900);
      g->SetOptions(kDefaultGridOptions | goEditing | goAlwaysShowEditor);
      g->resize(400, 200);
      ASSERT_TRUE(velmora::ShowActive(g));
      QApplication::processEvents();
      ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible());
      QScrollBar* bar = g->horizontalScrollBar();
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      ASSERT_GT(g->GetLeftColOffset(), 0);
      g->SetScrollBars(style);
      QApplication::processEvents();
      EXPECT_EQ(g->GetLeftColOffset(), 0);
      EXPECT_EQ(g->InplaceEditor()->geometry(), g->CalcCellDrawRect(0, g->Row()));
      g->SetScrollBars(ssBoth);
      QApplication::processEvents();
      ASSERT_TRUE(bar->isVisibleTo(g));
      const int client = g->viewport()->width();
      EXPECT_EQ(g->GetLeftColOffset(), 0);
      EXPECT_EQ(bar->maximum(), 900 - client);
      EXPECT_EQ(bar->value(), direction == Qt::RightToLeft ? bar->maximum() : 0);
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      EXPECT_EQ(g->GetLeftColOffset(), 900 - client);
      EXPECT_EQ(g->InplaceEditor()->geometry(), g->CalcCellDrawRect(0, g->Row()));
    }
  }
}

// The vertical bar coming and going changes the view's width: the range and the offset follow.
TEST(GridScroll, OneScrolledColumnAsTheVerticalBarComesAndGoes) {
  TestGrid g;
  ShowOneWideColumnAtItsEnd(g);
  QScrollBar* bar = g.horizontalScrollBar();
  g.SetRowCount(100);
  QApplication::processEvents();
  ASSERT_TRUE(g.verticalScrollBar()->isVisibleTo(&g));
  int client = g.viewport()->width();
  EXPECT_EQ(bar->maximum(), 900 - client);
  EXPECT_EQ(bar->value(), g.GetLeftColOffset());
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(g.GetLeftColOffset(), 900 - client);
  g.SetRowCount(3);
  QApplication::processEvents();
  client = g.viewport()->width();
  EXPECT_EQ(bar->maximum(), 900 - client);
  EXPECT_EQ(g.GetLeftColOffset(), 900 - client);
  EXPECT_EQ(bar->value(), 900 - client);
}

}  // namespace
