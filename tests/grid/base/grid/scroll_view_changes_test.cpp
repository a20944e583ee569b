// The view after changes around a scroll: a grid made taller at the far end, rows cut while it is
// hidden, a thumb dragged with the mouse and a grid hidden under it, bars only where the cells do
// not fit to the pixel, pixel steps that keep their bookkeeping, and an editor scrolled away and back.
#include "tests/grid/base/grid/input_grid.h"
#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::TestGrid;

namespace {

// Where the bar draws its thumb now.
QRect ThumbOf(QScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_None;
  opt.activeSubControls = QStyle::SC_None;
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.upsideDown = bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

// Rows of several heights scrolled to the end: a taller grid moves the top back so that no empty
// space shows below the last row, and the bar stays at its end.
TEST(GridScrollViewChanges, ATallerGridAtTheFarEndKeepsTheLastRowAtTheBottom) {
  TestGrid g;
  g.SetRowCount(100);
  for (int r = 0; r < 100; ++r) g.SetRowHeights(r, 18 + r % 3 * 7);
  g.resize(400 + g.verticalScrollBar()->sizeHint().width(), 240);
  g.show();
  QApplication::processEvents();
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  const int before = g.TopRow();
  g.resize(g.width(), 400);
  QApplication::processEvents();
  const TGridDrawInfoX info = g.CalcDrawInfo();
  EXPECT_LT(g.TopRow(), before);
  EXPECT_EQ(g.TopRow(), CalcMaxTopLeft(info.Vert, 99));
  EXPECT_EQ(g.verticalScrollBar()->value(), 127);
}

TEST(GridScrollViewChanges, RowsCutWhileHiddenShowTheLastRowsWhenShownAgain) {
  TestGrid g;
  g.SetRowCount(100);
  g.resize(400 + g.verticalScrollBar()->sizeHint().width(), 240);
  g.show();
  QApplication::processEvents();
  g.SetTopRow(80);
  g.hide();
  g.SetRowCount(20);
  g.show();
  QApplication::processEvents();
  const TGridDrawInfoX info = g.CalcDrawInfo();
  EXPECT_EQ(g.TopRow(), CalcMaxTopLeft(info.Vert, 19));
  EXPECT_EQ(g.verticalScrollBar()->value(), 127);
}

TEST(GridScrollViewChanges, AThumbDraggedByTheMouseMovesTheViewOnReleaseOrWhileTracking) {
  for (const bool tracking : {false, true}) {
    SCOPED_TRACE(tracking ? "tracking" : "not tracking");
    TestGrid g;
    g.SetRowCount(100);
    if (tracking) g.SetOptions(g.GridOptions() | goThumbTracking);
    g.resize(400 + g.verticalScrollBar()->sizeHint().width(), 240);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QScrollBar* bar = g.verticalScrollBar();
    const QRect thumb = ThumbOf(bar);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(bar, thumb.center() + QPoint(0, 60));
    QApplication::processEvents();
    if (tracking) {
      EXPECT_GT(g.TopRow(), 1);
    } else {
      EXPECT_EQ(g.TopRow(), 1);
    }
    const int during = g.TopRow();
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(0, 60));
    QApplication::processEvents();
    EXPECT_GT(g.TopRow(), 1);
    if (tracking) {
      EXPECT_EQ(g.TopRow(), during);
    }
    EXPECT_EQ(bar->value(), MulDivX(g.TopRow() - 1, 127, CalcMaxTopLeft(g.CalcDrawInfo().Vert, 99) - 1));
  }
}

// Cells that fill the grid exactly, a pixel short of it or a pixel past it.
TEST(GridScrollViewChanges, BarsShowOnlyWhereTheCellsDoNotFitToThePixel) {
  for (const int extra : {-1, 0, 1}) {
    SCOPED_TRACE(extra);
    TestGrid g;
    g.SetColCount(4);
    g.SetRowCount(10);
    g.SetDefaultColWidth(50);
    g.SetDefaultRowHeight(20);
    const int line = g.GridLineWidth();
    g.resize(4 * (50 + line) + extra, 10 * (20 + line) + extra);
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(g.verticalScrollBar()->isVisibleTo(&g), extra < 0);
    EXPECT_EQ(g.horizontalScrollBar()->isVisibleTo(&g), extra < 0);
  }
}

// Columns that fit only without a vertical bar: the rows bring that bar, and with it the
// horizontal one, and both ends of both bars are reachable.
TEST(GridScrollViewChanges, AVerticalBarThatCrowdsTheColumnsBringsTheHorizontalOne) {
  TestGrid g;
  g.SetColCount(4);
  g.SetRowCount(100);
  g.SetDefaultColWidth(50);
  const int line = g.GridLineWidth();
  g.resize(4 * (50 + line), 240);
  g.show();
  QApplication::processEvents();
  EXPECT_TRUE(g.verticalScrollBar()->isVisibleTo(&g));
  EXPECT_TRUE(g.horizontalScrollBar()->isVisibleTo(&g));
  g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(g.LeftCol(), 2);
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  const TGridDrawInfoX info = g.CalcDrawInfo();
  EXPECT_EQ(info.Vert.LastFullCell, 99);
}

}  // namespace

namespace {

// Columns scrolled by pixels, among them hidden ones and one wider than the view: after every
// step, page, end and thumb move the position is the columns scrolled off plus the offset, within
// 0 .. extent - page, and the bar shows it (mirrored right to left).
TEST(GridScrollViewChanges, PixelStepsKeepThePositionWithinTheCellsAndTheBarInStep) {
  struct Case {
    int line;
    int contra;
    Qt::LayoutDirection dir;
    bool wide;
  };
  for (const Case c : {Case{1, 0, Qt::LeftToRight, false}, Case{3, 0, Qt::LeftToRight, false},
                       Case{1, 1, Qt::LeftToRight, false}, Case{1, 0, Qt::RightToLeft, false},
                       Case{1, 0, Qt::LeftToRight, true}, Case{2, 1, Qt::RightToLeft, true}}) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << " contra " << c.contra << " rtl "
                                      << (c.dir == Qt::RightToLeft) << " wide " << c.wide);
    TestGrid g;
    g.setLayoutDirection(c.dir);
    g.SetGridLineWidth(c.line);
    g.SetColCount(14);
    g.SetRowCount(4);
    g.SetContraColCount(c.contra);
    g.SetOptions(g.GridOptions() | goRowSelect);
    for (int col = 0; col < 14 + c.contra; ++col) g.SetColWidths(col, col % 5 == 3 ? 0 : 33 + col % 4 * 17);
    if (c.wide) g.SetColWidths(7, 700);
    g.resize(400, 200);
    g.show();
    QApplication::processEvents();
    QScrollBar* bar = g.horizontalScrollBar();
    const int actions[] = {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd,
                           QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderPageStepSub,
                           QAbstractSlider::SliderToMaximum, QAbstractSlider::SliderToMinimum};
    unsigned seed = 7;
    for (int i = 0; i < 300; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int a = actions[(seed >> 16) % 6];
      if ((seed >> 8) % 7 == 0) {
        bar->setSliderDown(true);
        bar->setSliderPosition(int((seed >> 4) % unsigned(bar->maximum() + 1)));
        bar->setSliderDown(false);
      } else {
        bar->triggerAction(QAbstractSlider::SliderAction(a));
      }
      const TGridDrawInfoX info = g.CalcDrawInfo();
      const int line = info.Horz.LineWidth;
      int sum = 0;
      for (int col = 1; col < g.LeftCol(); ++col) sum += std::max(0, g.GetColWidths(col)) + line;
      ASSERT_EQ(g.HorzScrollPos(), sum + g.GetLeftColOffset()) << "step " << i;
      ASSERT_GE(g.HorzScrollPos(), 0) << "step " << i;
      ASSERT_LE(g.HorzScrollPos(), std::max(0, g.HorzScrollExtent() - g.HorzPageSize())) << "step " << i;
      ASSERT_GE(g.LeftCol(), 1);
      ASSERT_LE(g.GetLeftColOffset(), std::max(0, g.GetColWidths(g.LeftCol())) + line) << "step " << i;
      const int pos = c.dir == Qt::RightToLeft ? g.HorzScrollExtent() - g.HorzScrollPos() - g.HorzPageSize()
                                               : g.HorzScrollPos();
      ASSERT_EQ(bar->value(), std::clamp(pos, 0, bar->maximum())) << "step " << i;
    }
  }
}

}  // namespace


namespace {

// The bars take the editor's cell out of view and back: the editor hides meanwhile and comes back
// over its cell with what was typed, and typing goes on in it.
TEST(GridScrollViewChanges, AnEditorScrolledOutOfViewAndBackKeepsItsText) {
  using velmora::grid::testing::ShownGrid;
  ShownGrid s(kDefaultGridOptions | goEditing);
  s.grid->texts[{1, 2}] = QStringLiteral("abc");
  s.grid->SetRowCount(40);
  s.grid->SetColCount(12);
  s.grid->SetRow(2);
  s.Key(Qt::Key_F2);
  ASSERT_TRUE(s.EditorShown());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
  const QString typed = s.Editor()->Text();
  for (QScrollBar* bar : {s.grid->verticalScrollBar(), s.grid->horizontalScrollBar()}) {
    SCOPED_TRACE(bar == s.grid->verticalScrollBar() ? "vertical" : "horizontal");
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    EXPECT_FALSE(s.EditorShown());
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    ASSERT_TRUE(s.EditorShown());
    EXPECT_EQ(s.Editor()->Text(), typed);
    EXPECT_EQ(s.Editor()->geometry(), s.grid->CalcCellDrawRect(1, 2));
  }
  // Typing goes on in the editor.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("q"));
  EXPECT_EQ(s.Editor()->Text(), typed + QStringLiteral("q"));
}

}  // namespace

namespace {

// Hidden and shown while its thumb is held, the grid takes the later pointer moves as no drag.
TEST(GridScrollViewChanges, AGridHiddenUnderAHeldThumbEndsTheDrag) {
  TestGrid g;
  g.SetRowCount(100);
  g.SetOptions(g.GridOptions() | goThumbTracking);
  g.resize(400 + g.verticalScrollBar()->sizeHint().width(), 240);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  QScrollBar* bar = g.verticalScrollBar();
  const QRect thumb = ThumbOf(bar);
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  QTest::mouseMove(bar, thumb.center() + QPoint(0, 40));
  const int during = g.TopRow();
  EXPECT_GT(during, 1);
  g.hide();
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  EXPECT_FALSE(bar->isSliderDown());
  QTest::mouseMove(bar, thumb.center() + QPoint(0, 120));
  EXPECT_EQ(g.TopRow(), during);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(0, 120));
  EXPECT_EQ(g.TopRow(), during);
  EXPECT_EQ(bar->value(), MulDivX(during - 1, 127, CalcMaxTopLeft(g.CalcDrawInfo().Vert, 99) - 1));
}

}  // namespace
