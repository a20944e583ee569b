// The horizontal bar after the layout direction changes under a shown grid, and the wheel turned
// over the bars rather than over the cells.
#include "tests/grid/base/grid/test_grid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;
using velmora::grid::testing::TestGrid;

namespace scroll_bar_direction_and_wheel {

void WheelOver(QWidget* widget, QPoint angle) {
  const QPointF at(widget->width() / 2, widget->height() / 2);
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

struct BarKind {
  const char* what;
  std::function<void(TestGrid&)> setUp;
  std::function<void(TestGrid&)> scroll;  // moves the view off its start
};

// A grid turned right to left (and back) while shown writes its bar's position again: its thumb
// stands where the shown columns are, and a thumb let go from there moves the view as the bar
// shows it.
TEST(GridScrollBarDirection, ADirectionChangedWhileShownPutsTheThumbWhereTheShownColumnsAre) {
  const BarKind kinds[] = {
      {"whole columns", [](TestGrid& g) { g.SetColCount(20); }, [](TestGrid& g) { g.SetLeftCol(4); }},
      {"columns by pixels",
       [](TestGrid& g) {
         g.SetColCount(20);
         g.SetOptions(g.GridOptions() | goRowSelect);
       },
       [](TestGrid& g) { g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
      {"one wide column",
       [](TestGrid& g) {
         g.SetFixedCols(0);
         g.SetColCount(1);
         g.SetColWidths(0, 900);
       },
       [](TestGrid& g) { g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
  };
  for (const BarKind& k : kinds) {
    SCOPED_TRACE(k.what);
    TestGrid g;
    g.SetRowCount(3);
    k.setUp(g);
    g.resize(400, 200);
    g.show();
    QApplication::processEvents();
    QScrollBar* bar = g.horizontalScrollBar();
    ASSERT_TRUE(bar->isVisibleTo(&g));
    ASSERT_EQ(bar->value(), 0);
    // At the start: the thumb goes to the right end, where the first columns now are, and back.
    g.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    g.setLayoutDirection(Qt::LeftToRight);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    // Off the start: the thumb's place from the right end is its place from the left before.
    k.scroll(g);
    const int left = g.LeftCol(), offset = g.GetLeftColOffset();
    const int ltrValue = bar->value();
    ASSERT_GT(ltrValue, 0);
    g.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum() - bar->value(), ltrValue - bar->minimum());
    EXPECT_EQ(g.LeftCol(), left);
    EXPECT_EQ(g.GetLeftColOffset(), offset);
    // The thumb let go at the bar's right end brings the first columns.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(g.LeftCol(), g.FixedCols());
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
  }
}

// The bars are the grid's: a wheel notch turned over either of them moves the current row as one
// over the cells does, whether the columns go by whole cells or by pixels. A sideways tilt over
// the horizontal bar moves no row.
TEST(GridScrollBarWheel, ANotchOverEitherBarMovesTheCurrentRowAsOverTheCells) {
  for (bool pixels : {false, true}) {
    SCOPED_TRACE(pixels ? "columns by pixels" : "whole columns");
    TestGrid g;
    g.SetRowCount(100);
    g.SetColCount(20);
    if (pixels) g.SetOptions(g.GridOptions() | goRowSelect);
    g.resize(400, 240);
    g.show();
    QApplication::processEvents();
    QScrollBar* vbar = g.verticalScrollBar();
    QScrollBar* hbar = g.horizontalScrollBar();
    ASSERT_TRUE(vbar->isVisibleTo(&g));
    ASSERT_TRUE(hbar->isVisibleTo(&g));
    const int row = g.Row();
    WheelOver(vbar, QPoint(0, -120));
    EXPECT_EQ(g.Row(), row + 1);
    WheelOver(hbar, QPoint(0, -120));
    EXPECT_EQ(g.Row(), row + 2);
    EXPECT_EQ(g.LeftCol(), g.FixedCols());
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    WheelOver(vbar, QPoint(0, 120));
    EXPECT_EQ(g.Row(), row + 1);
    WheelOver(hbar, QPoint(-120, 0));
    EXPECT_EQ(g.Row(), row + 1);
  }
}

}  // namespace scroll_bar_direction_and_wheel
