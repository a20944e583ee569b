// The horizontal bar of a grid scrolled across by pixels reaches exactly the end of the scrolling
// area beside contra columns, and a bar press moves the focus only to a grid that is a tab stop.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora::grid;
using velmora::grid::testing::EditAboveGrid;
using velmora::grid::testing::ReleaseButtonsHeldBeforeBarPress;
using velmora::grid::testing::TestGrid;

namespace bar_far_end_and_focus {

struct BarPressCase {
  Qt::FocusPolicy policy;
  bool editFocused;
  Qt::Orientation bar;
  bool gridTakesFocus;
};

// A window with a line edit above a grid; the focus starts in the edit or nowhere, then the bar
// is clicked near its far end.
void PressBarAndCheckFocus(const BarPressCase& c) {
  SCOPED_TRACE(::testing::Message() << "policy " << int(c.policy) << " edit focused " << c.editFocused << " bar "
                                    << int(c.bar));
  EditAboveGrid bench;
  auto& [classic, window, layout, edit, grid] = bench;
  grid->setFocusPolicy(c.policy);
  grid->SetRowCount(60);
  grid->SetColCount(30);
  ASSERT_TRUE(velmora::ShowActive(&window));
  if (c.editFocused) {
    edit->setFocus();
  } else {
    edit->clearFocus();
  }
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget() == edit, c.editFocused);
  QScrollBar* sb = c.bar == Qt::Vertical ? grid->verticalScrollBar() : grid->horizontalScrollBar();
  ASSERT_TRUE(sb->isVisible());
  ReleaseButtonsHeldBeforeBarPress(sb);
  const QPoint nearEnd =
      c.bar == Qt::Vertical ? QPoint(sb->width() / 2, sb->height() - 4) : QPoint(sb->width() - 4, sb->height() / 2);
  QTest::mouseClick(sb, Qt::LeftButton, Qt::NoModifier, nearEnd);
  QApplication::processEvents();
  if (c.bar == Qt::Vertical) {
    EXPECT_GT(grid->TopRow(), grid->FixedRows());
  } else {
    EXPECT_GT(grid->LeftCol(), grid->FixedCols());
  }
  EXPECT_EQ(QApplication::focusWidget() == grid, c.gridTakesFocus);
  if (c.editFocused && !c.gridTakesFocus) {
    EXPECT_EQ(QApplication::focusWidget(), edit);
  }
}

}  // namespace bar_far_end_and_focus
using bar_far_end_and_focus::BarPressCase;
using bar_far_end_and_focus::PressBarAndCheckFocus;

// Row-select grids scroll across by pixels. After the bar's far end the last scrolling column
// ends on the scrolling area's end (not under a contra column, no gap), and a further line step
// moves nothing.
TEST(GridPixelBarFarEnd, LastScrollingColumnEndsOnTheScrollingAreaEnd) {
  struct Case {
    int contraCols;
    bool vertLines;
    int width;
  };
  for (const Case c : {Case{0, true, 300}, Case{1, true, 300}, Case{2, true, 301}, Case{1, false, 299},
                       Case{2, false, 317}}) {
    SCOPED_TRACE(::testing::Message() << "contra " << c.contraCols << " lines " << c.vertLines << " width " << c.width);
    std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
    TestGrid g;
    g.setStyle(classic.get());
    g.SetColCount(12);
    g.SetRowCount(4);
    g.SetDefaultColWidth(53);
    g.SetContraColCount(c.contraCols);
    TGridOptionsX o = g.GridOptions() | goRowSelect;
    if (!c.vertLines) o = o & ~goVertLines;
    g.SetOptions(o);
    g.resize(c.width, 160);
    g.show();
    QApplication::processEvents();
    QScrollBar* sb = g.horizontalScrollBar();
    sb->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    const TGridDrawInfoX info = g.CalcDrawInfo();
    const QRect last = g.CellRect(g.ColCount() - 1, 1);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.right() + 1 + info.Horz.LineWidth, info.Horz.ScrollAreaEnd);
    EXPECT_EQ(sb->value(), sb->maximum());
    const int leftCol = g.LeftCol();
    const int offset = g.GetLeftColOffset();
    sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_EQ(g.LeftCol(), leftCol);
    EXPECT_EQ(g.GetLeftColOffset(), offset);
    // And back: the start shows the first scrolling column from its first pixel.
    sb->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::processEvents();
    EXPECT_EQ(g.LeftCol(), g.FixedCols());
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    EXPECT_EQ(sb->value(), 0);
  }
}

// A press on either bar of a grid the user cannot tab into leaves the focus where it was; a tab
// stop takes it. Each case: the grid still scrolls.
TEST(GridBarPressFocus, OnlyATabStopTakesTheFocusFromEitherBar) {
  for (const BarPressCase& c : {BarPressCase{Qt::ClickFocus, true, Qt::Vertical, false},
                                BarPressCase{Qt::ClickFocus, true, Qt::Horizontal, false},
                                BarPressCase{Qt::StrongFocus, true, Qt::Horizontal, true},
                                BarPressCase{Qt::TabFocus, true, Qt::Vertical, true},
                                BarPressCase{Qt::TabFocus, false, Qt::Horizontal, true},
                                BarPressCase{Qt::NoFocus, true, Qt::Vertical, false}})
    PressBarAndCheckFocus(c);
}

// Expects a click-focus grid to stay unfocused on a bar press when no widget had the focus; it takes it.
TEST(GridBarPressFocus, ClickFocusGridLeavesTheFocusUnsetOnABarPress) {
  for (Qt::Orientation bar : {Qt::Vertical, Qt::Horizontal}) PressBarAndCheckFocus({Qt::ClickFocus, false, bar, false});
}


// A click on a cell still focuses a click-focus grid, and a bar press afterwards keeps the focus
// in the grid (it had it before the press).
TEST(GridBarPressFocus, ClickFocusGridFocusedByACellKeepsItOnABarPress) {
  EditAboveGrid bench;
  auto& [classic, window, layout, edit, grid] = bench;
  grid->setFocusPolicy(Qt::ClickFocus);
  grid->SetRowCount(60);
  ASSERT_TRUE(velmora::ShowActive(edit));
  ReleaseButtonsHeldBeforeBarPress(grid->viewport());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), grid);
  QScrollBar* sb = grid->verticalScrollBar();
  QTest::mouseClick(sb, Qt::LeftButton, Qt::NoModifier, QPoint(sb->width() / 2, sb->height() - 4));
  QApplication::processEvents();
  EXPECT_GT(grid->TopRow(), grid->FixedRows());
  EXPECT_EQ(QApplication::focusWidget(), grid);
}

namespace bar_far_end_and_focus {

// A shown row-select grid (pixel scrolling across) of 12 columns of 53 beside contra columns.
struct PixelColumnsGrid {
  std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
  TestGrid g;
  PixelColumnsGrid(int contraCols, Qt::LayoutDirection direction, int width = 300) {
    g.setStyle(classic.get());
    g.setLayoutDirection(direction);
    g.SetColCount(12);
    g.SetRowCount(4);
    g.SetDefaultColWidth(53);
    g.SetContraColCount(contraCols);
    g.SetOptions(g.GridOptions() | goRowSelect);
    g.resize(width, 160);
    g.show();
    QApplication::processEvents();
  }
  void Act(QAbstractSlider::SliderAction action) {
    g.horizontalScrollBar()->triggerAction(action);
    QApplication::processEvents();
  }
  std::pair<int, int> View() const { return {g.LeftCol(), g.GetLeftColOffset()}; }
  // How far the last scrolling column, its line included, ends before the scrolling area's end.
  int GapAtTheEnd() const {
    const TGridDrawInfoX info = g.CalcDrawInfo();
    const QRect last = g.CellRect(g.ColCount() - 1, 1);
    if (last.isEmpty()) return -1000;
    if (g.UseRightToLeftAlignment()) {
      // Mirrored: the scrolling area ends ScrollAreaEnd pixels from the right edge.
      const int mirroredLeft = g.viewport()->width() - 1 - last.left();
      return info.Horz.ScrollAreaEnd - (mirroredLeft + 1 + info.Horz.LineWidth);
    }
    return info.Horz.ScrollAreaEnd - (last.right() + 1 + info.Horz.LineWidth);
  }
};

}  // namespace bar_far_end_and_focus
using bar_far_end_and_focus::PixelColumnsGrid;

// Right to left, the bar's two ends reach the same views as left to right: one end shows the
// first scrolling column from its first pixel, the other ends the last column on the scrolling
// area's end.
TEST(GridPixelBarFarEnd, RightToLeftEndsReachTheSameViews) {
  for (int contra : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "contra " << contra);
    PixelColumnsGrid ltr(contra, Qt::LeftToRight);
    ltr.Act(QAbstractSlider::SliderToMaximum);
    ASSERT_EQ(ltr.GapAtTheEnd(), 0);
    const auto farEnd = ltr.View();
    PixelColumnsGrid rtl(contra, Qt::RightToLeft);
    rtl.Act(QAbstractSlider::SliderToMaximum);
    const auto atMaximum = rtl.View();
    rtl.Act(QAbstractSlider::SliderToMinimum);
    const auto atMinimum = rtl.View();
    const std::pair<int, int> start{rtl.g.FixedCols(), 0};
    EXPECT_TRUE((atMaximum == farEnd && atMinimum == start) || (atMinimum == farEnd && atMaximum == start))
        << "maximum " << atMaximum.first << "+" << atMaximum.second << ", minimum " << atMinimum.first << "+"
        << atMinimum.second << ", far end " << farEnd.first << "+" << farEnd.second;
    rtl.Act(atMaximum == farEnd ? QAbstractSlider::SliderToMaximum : QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(rtl.GapAtTheEnd(), 0);
  }
}

namespace bar_far_end_and_focus {

struct FarEndChange {
  const char* what;
  int contra;
  std::function<void(TestGrid&)> change;
};

// Brings the bar to its far end, makes the change and checks the last column still ends on the
// scrolling area's end with the bar at its end.
void ExpectTheFarEndKept(const FarEndChange& c) {
  SCOPED_TRACE(c.what);
  PixelColumnsGrid p(c.contra, Qt::LeftToRight);
  p.Act(QAbstractSlider::SliderToMaximum);
  ASSERT_EQ(p.GapAtTheEnd(), 0);
  c.change(p.g);
  QApplication::processEvents();
  EXPECT_EQ(p.GapAtTheEnd(), 0);
  QScrollBar* sb = p.g.horizontalScrollBar();
  EXPECT_EQ(sb->value(), sb->maximum());
}

}  // namespace bar_far_end_and_focus
using bar_far_end_and_focus::ExpectTheFarEndKept;
using bar_far_end_and_focus::FarEndChange;

// At the far end a changed column or a wider grid leaves no empty space after the last column
// and hides none of it: the last column still ends on the scrolling area's end.
TEST(GridPixelBarFarEnd, ChangedContentsAtTheFarEndKeepTheLastColumnAtTheEnd) {
  const FarEndChange cases[] = {
      {"a scrolled-off column wider", 1, [](TestGrid& g) { g.SetColWidths(5, 80); }},
      {"a shown column narrower", 1, [](TestGrid& g) { g.SetColWidths(9, 30); }},
      {"the last column narrower", 1, [](TestGrid& g) { g.SetColWidths(11, 25); }},
      {"the grid wider", 1, [](TestGrid& g) { g.resize(g.width() + 40, g.height()); }},
      {"the grid wider, no contra column", 0, [](TestGrid& g) { g.resize(g.width() + 40, g.height()); }},
  };
  for (const FarEndChange& c : cases) ExpectTheFarEndKept(c);
}

// Expects the view to stay at the far end when a column scrolled off to the left gets narrower;
// it scrolls back by part of the change, the last column is cut by 19 pixels and the bar stops
// short of its end.
TEST(GridPixelBarFarEnd, ANarrowerScrolledOffColumnKeepsTheFarEnd) {
  const FarEndChange cases[] = {
      {"beside a contra column", 1, [](TestGrid& g) { g.SetColWidths(5, 20); }},
      {"no contra column", 0, [](TestGrid& g) { g.SetColWidths(5, 20); }},
  };
  for (const FarEndChange& c : cases) ExpectTheFarEndKept(c);
}
