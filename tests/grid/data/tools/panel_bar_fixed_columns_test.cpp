// The scroll-bar panel and an outside bar over a grid with frozen and contra columns, worked with
// the mouse: a page of the panel's bar is the width of the scrolled columns' area, its end shows
// the last scrolled column whole before the contra column, without smooth steps it moves by whole
// columns, and the vertical panel bar numbers the records.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/scroll_bar_panel.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <string>

namespace velmora::grid {
namespace {

void ClickArrow(QScrollBar* bar, bool right) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, right ? QPoint(bar->width() - 3, bar->height() / 2) : QPoint(2, bar->height() / 2));
}

// A click in the groove right of the handle: one page on.
void ClickGrooveRight(QScrollBar* bar) {
  const QRect handle = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
  const QRect addLine = ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine);
  const QPoint at((handle.right() + addLine.left()) / 2, bar->height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
}

class PanelFixedColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    d.items.Open();
    ShowGrid(grid, d.source, 420, 260);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(110);
    grid.SetFrozenCols(1);
    grid.SetContraColCountSetting(1);
    grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
    QApplication::processEvents();
  }
  QScrollBar* Bar() { return HorzPanelControl(grid)->ScrollBar(); }
  // Left and right of the scrolled columns' area in the viewport.
  int AreaLeft() { return grid.CellRect(grid.FixedCols() - 1, grid.TitleOffset()).right() + 1; }
  int ContraRaw() { return grid.IndicatorOffset() + grid.DBColumns().Count() - 1; }
  int ContraLeft() { return grid.CellRect(ContraRaw(), grid.TitleOffset()).left(); }
  int DataRight() { return grid.viewport()->width() - grid.OutBoundaryData().RightIndent(); }

  GridDb d{60};
  RecordingGrid grid;
};

// Smooth steps (the default): the page is the scrolled area's width in pixels; at the end the
// last scrolled column stands whole against the contra column, which closes the data area.
TEST_F(PanelFixedColumns, APageIsTheScrolledAreaAndTheEndShowsTheLastScrolledColumnWhole) {
  QScrollBar* bar = Bar();
  ASSERT_TRUE(bar->isEnabled());
  const int area = ContraLeft() - AreaLeft();
  ASSERT_GT(area, 0);
  EXPECT_NEAR(bar->pageStep(), area, 1);
  ClickGrooveRight(bar);
  QApplication::processEvents();
  EXPECT_NEAR(bar->value(), std::min(bar->maximum(), area), 1);
  for (int clicks = 0; clicks < 1000 && bar->value() < bar->maximum(); ++clicks) ClickArrow(bar, true);
  ASSERT_EQ(bar->value(), bar->maximum());
  const int lastScrolled = ContraRaw() - 1;
  const QRect last = grid.CellRect(lastScrolled, grid.TitleOffset());
  EXPECT_EQ(last.width(), grid.GetColWidths(lastScrolled));
  EXPECT_LE(last.right(), ContraLeft());
  EXPECT_GE(last.right() + 2, ContraLeft()) << "a gap is left before the contra column";
  EXPECT_EQ(grid.CellRect(ContraRaw(), grid.TitleOffset()).right() + 1, DataRight());
  // The frozen column stays in its place.
  EXPECT_EQ(grid.CellRect(grid.FixedCols() - 1, grid.TitleOffset()).width(), grid.GetColWidths(grid.FixedCols() - 1));
}

// Without smooth steps the panel's bar moves whole columns, one per arrow click, and its end
// also shows the last scrolled column whole before the contra column.
TEST_F(PanelFixedColumns, WithoutSmoothStepsTheArrowMovesOneWholeColumn) {
  grid.HorzScrollBar().SetSmoothStep(false);
  QApplication::processEvents();
  QScrollBar* bar = Bar();
  ASSERT_TRUE(bar->isEnabled());
  const int first = grid.LeftCol();
  ClickArrow(bar, true);
  QApplication::processEvents();
  EXPECT_EQ(grid.LeftCol(), first + 1);
  EXPECT_EQ(grid.CellRect(grid.LeftCol(), grid.TitleOffset()).left(), AreaLeft());
  for (int clicks = 0; clicks < 100 && bar->value() < bar->maximum(); ++clicks) ClickArrow(bar, true);
  QApplication::processEvents();
  const int lastScrolled = ContraRaw() - 1;
  const QRect last = grid.CellRect(lastScrolled, grid.TitleOffset());
  EXPECT_EQ(last.width(), grid.GetColWidths(lastScrolled));
  EXPECT_LE(last.right(), ContraLeft());
  ClickArrow(bar, false);
  QApplication::processEvents();
  EXPECT_LT(bar->value(), bar->maximum());
}

// The vertical panel bar over a query that numbers its records: 1 .. count + page - 1 with the
// visible data rows as page (a Qt bar's maximum is the last value the thumb can take: count), the thumb at the current record as the arrow keys move it.
TEST_F(PanelFixedColumns, TheVerticalPanelBarNumbersTheRecords) {
  QScrollBar* bar = VertPanelControl(grid)->ScrollBar();
  ASSERT_TRUE(bar->isEnabled());
  const int page = grid.VisibleDataRowCount();
  ASSERT_GT(page, 1);
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->pageStep(), page);
  EXPECT_EQ(bar->maximum() + bar->pageStep() - 1, 60 + page - 1);
  grid.setFocus();
  for (int i = 0; i < 5; ++i) QTest::keyClick(&grid, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), 6);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), 60);
}

// The thumb of a vertical bar (the grid's own, or the panel's in panel mode) dragged by the
// mouse a third of the bar down: with tracking the record follows while it moves; without, the
// thumb stays where it is dragged and on release the grid goes to the record whose number it shows.
void DragVerticalThumb(bool panel, bool tracking, bool outside = false) {
  SCOPED_TRACE(std::string(outside ? "outside bar" : panel ? "panel" : "own bar") + (tracking ? ", tracking" : ", not tracking"));
  GridDb d(60);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 420, 260);
  if (panel) grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  grid.VertScrollBar().Tracking = tracking;
  QScrollBar outsideBar(Qt::Vertical);
  if (outside) {
    outsideBar.resize(16, 260);
    outsideBar.show();
    grid.VertScrollBar().SetExtScrollBar(&outsideBar);
  }
  QApplication::processEvents();
  QScrollBar* bar = outside ? &outsideBar : panel ? VertPanelControl(grid)->ScrollBar() : grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible() && bar->isEnabled());
  const QRect handle = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
  const QPoint from = handle.center();
  QMouseEvent press(QEvent::MouseButtonPress, from, bar->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &press);
  const QPoint to(from.x(), from.y() + bar->height() / 3);
  QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QApplication::processEvents();
  const int shown = bar->sliderPosition();
  EXPECT_GT(shown, 5) << "the thumb went back while dragged";
  if (tracking) {
    EXPECT_EQ(d.F("ID")->AsLargeInt(), shown);
  }
  QMouseEvent release(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &release);
  QApplication::processEvents();
  EXPECT_EQ(d.F("ID")->AsLargeInt(), shown);
  EXPECT_EQ(bar->value(), shown);
}

TEST(DraggedVerticalThumb, GoesToTheRecordItShows) {
  DragVerticalThumb(false, true);
  DragVerticalThumb(false, false);
  DragVerticalThumb(true, true);
}

// The panel's thumb dragged without tracking stays where it is dragged (the grid's answer to each
// move must not set it back to the current record) and the release goes to its record.
TEST(DraggedVerticalThumb, InThePanelWithoutTrackingGoesToTheRecordItShows) {
  DragVerticalThumb(true, false);
}

// An outside bar's thumb the same, tracking or not.
TEST(DraggedVerticalThumb, OnAnOutsideBarGoesToTheRecordItShows) {
  DragVerticalThumb(false, true, true);
  DragVerticalThumb(false, false, true);
}

// The horizontal thumb (the grid's own bar, or the panel's) dragged a third of the way and
// released, smooth steps on or off: the bar keeps the dropped position and the columns follow it.
void DragHorizontalThumb(bool panel, bool smooth, bool rtl = false) {
  SCOPED_TRACE(std::string(panel ? "panel" : "own bar") + (smooth ? ", smooth" : ", whole columns") + (rtl ? ", right to left" : ""));
  GridDb d(10);
  d.items.Open();
  RecordingGrid grid;
  if (rtl) grid.setLayoutDirection(Qt::RightToLeft);
  ShowGrid(grid, d.source, 300, 200);
  for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
  grid.HorzScrollBar().SetSmoothStep(smooth);
  if (panel) {
    grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
  }
  QApplication::processEvents();
  QScrollBar* bar = panel ? HorzPanelControl(grid)->ScrollBar() : grid.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible() && bar->isEnabled());
  QStyleOptionSlider opt = SliderOption(bar);
  opt.upsideDown = bar->invertedAppearance() != (bar->layoutDirection() == Qt::RightToLeft);
  const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
  // At the first columns the thumb sits at the start side: the left, or the right from right to
  // left, where the bars count from the right as the platform's mirrored bars do.
  EXPECT_EQ(bar->sliderPosition(), rtl ? bar->maximum() : bar->minimum());
  if (rtl) {
    EXPECT_GT(handle.center().x(), bar->width() / 2) << "the thumb is not on the right at the first columns";
  } else {
    EXPECT_LT(handle.center().x(), bar->width() / 2);
  }
  const QPoint from = handle.center();
  QMouseEvent press(QEvent::MouseButtonPress, from, bar->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &press);
  const QPoint to(from.x() + (rtl ? -1 : 1) * bar->width() / 3, from.y());
  QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QApplication::processEvents();
  const int shown = bar->sliderPosition();
  const int moved = rtl ? bar->maximum() - shown : shown - bar->minimum();
  EXPECT_GT(moved, 0) << "the thumb went back while dragged";
  QMouseEvent release(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &release);
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), shown);
  TCustomGridX::ScrollInfoX info;
  grid.GetScrollBarInfo(SB_HORZ, info);
  EXPECT_EQ(info.Pos, shown);
  // Smooth: the columns are scrolled by as many pixels as the thumb shows (every column 150 wide).
  if (smooth) {
    EXPECT_EQ((grid.LeftCol() - grid.FixedCols()) * 150 + grid.GetLeftColOffset(), moved);
  } else {
    EXPECT_GT(grid.LeftCol(), grid.FixedCols());
  }
}

TEST(DraggedHorizontalThumb, KeepsThePositionItIsDroppedAt) {
  for (const bool panel : {false, true})
    for (const bool smooth : {true, false}) DragHorizontalThumb(panel, smooth);
}

// Right to left the thumb starts at the right and moves toward the later columns leftwards;
// dropped, it stays there and the columns are scrolled by as much as it moved.
TEST(DraggedHorizontalThumb, RightToLeftKeepsThePositionItIsDroppedAt) { DragHorizontalThumb(false, true, true); }

// The panel's horizontal thumb, right to left, starts at the right, stays where it is dragged and
// the columns follow it (its bar must not mirror the grid's already mirrored position again).
TEST(DraggedHorizontalThumb, InThePanelRightToLeftKeepsThePositionItIsDroppedAt) {
  DragHorizontalThumb(true, true, true);
}

// Right to left, a click on the bar's left arrow (toward the later columns) scrolls the columns
// on and a click on the right arrow brings them back, on the grid's own bar and the panel's alike.
TEST(RightToLeftArrows, TheLeftArrowScrollsTowardTheLaterColumns) {
  for (const int where : {0, 1, 2}) {
    const bool panel = where == 1;
    const bool outside = where == 2;
    SCOPED_TRACE(outside ? "outside bar" : panel ? "panel" : "own bar");
    GridDb d(10);
    d.items.Open();
    RecordingGrid grid;
    grid.setLayoutDirection(Qt::RightToLeft);
    ShowGrid(grid, d.source, 300, 200);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
    if (panel) {
      grid.HorzScrollBar().ExtraPanel().SetVisible(true);
      grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
    }
    QScrollBar outsideBar(Qt::Horizontal);
    if (outside) {
      outsideBar.resize(300, 16);
      outsideBar.show();
      grid.HorzScrollBar().SetExtScrollBar(&outsideBar);
      grid.UpdateScrollRange();
    }
    QApplication::processEvents();
    QScrollBar* bar = outside ? &outsideBar : panel ? HorzPanelControl(grid)->ScrollBar() : grid.horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible() && bar->isEnabled());
    const auto scrolled = [&] { return (grid.LeftCol() - grid.FixedCols()) * 150 + grid.GetLeftColOffset(); };
    ASSERT_EQ(scrolled(), 0);
    ClickArrow(bar, false);
    QApplication::processEvents();
    const int after = scrolled();
    EXPECT_GT(after, 0);
    ClickArrow(bar, true);
    QApplication::processEvents();
    EXPECT_LT(scrolled(), after);
  }
}

// An outside horizontal bar over frozen and contra columns moves whole columns; at its end the
// last scrolled column stands whole before the contra column.
TEST(OutsideBarFixedColumns, TheEndShowsTheLastScrolledColumnWhole) {
  GridDb d(10);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 420, 200);
  for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(110);
  grid.SetFrozenCols(1);
  grid.SetContraColCountSetting(1);
  QScrollBar outside(Qt::Horizontal);
  outside.resize(420, 16);
  outside.show();
  grid.HorzScrollBar().SetExtScrollBar(&outside);
  grid.UpdateScrollRange();
  QApplication::processEvents();
  ASSERT_TRUE(outside.isEnabled());
  const int first = grid.LeftCol();
  ClickArrow(&outside, true);
  QApplication::processEvents();
  EXPECT_EQ(grid.LeftCol(), first + 1);
  for (int clicks = 0; clicks < 100 && outside.value() < outside.maximum(); ++clicks) ClickArrow(&outside, true);
  QApplication::processEvents();
  const int contraRaw = grid.IndicatorOffset() + grid.DBColumns().Count() - 1;
  const int lastScrolled = contraRaw - 1;
  const QRect last = grid.CellRect(lastScrolled, grid.TitleOffset());
  const QRect contra = grid.CellRect(contraRaw, grid.TitleOffset());
  EXPECT_EQ(last.width(), grid.GetColWidths(lastScrolled));
  EXPECT_LE(last.right(), contra.left());
  EXPECT_EQ(contra.right() + 1, grid.viewport()->width());
}

}  // namespace
}  // namespace velmora::grid
