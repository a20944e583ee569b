// A grid hidden while the user holds a thumb of its bars over a query: the drag ends with the
// hiding, the record or the columns stand where the bar shows them, and the bar serves the wheel
// and the trough again once the grid is shown.
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace velmora::grid {
namespace {

void HoldThumbAndMove(QScrollBar* bar, QPoint by) {
  const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
  ASSERT_TRUE(thumb.isValid());
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  const QPoint at = thumb.center() + by;
  QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  ASSERT_TRUE(bar->isSliderDown());
}

void HideAndShowAgain(RecordingGrid& grid) {
  grid.hide();
  QApplication::processEvents();
  QTest::mouseRelease(grid.window(), Qt::LeftButton, {}, QPoint(1, 1));
  grid.show();
  QApplication::processEvents();
}

// The record bar, with the record following the thumb and waiting for the release.
TEST(HeldThumbHidden, TheRecordBarEndsTheDragAndServesTheUserAgain) {
  GridDb d(100);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 260);
  d.items.Open();
  QScrollBar* bar = grid.verticalScrollBar();
  for (const bool tracking : {true, false}) {
    SCOPED_TRACE(tracking ? "tracking" : "not tracking");
    grid.VertScrollBar().Tracking = tracking;
    d.items.First();
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    HoldThumbAndMove(bar, QPoint(0, bar->height() / 3));
    const int held = bar->sliderPosition();
    ASSERT_GT(held, 10);
    EXPECT_EQ(d.items.RecNo(), tracking ? held : 1);
    int scrolls = 0;
    const Subscription counted = d.items.AfterScroll.Subscribe([&](DataSet&) { ++scrolls; });
    HideAndShowAgain(grid);
    EXPECT_FALSE(bar->isSliderDown());
    // Let go as a release lets it go: at the thumb's record, moved to once at most.
    EXPECT_EQ(d.items.RecNo(), held);
    EXPECT_LE(scrolls, tracking ? 0 : 1);
    EXPECT_EQ(bar->value(), d.items.RecNo());
    EXPECT_EQ(bar->sliderPosition(), bar->value());
    int at = d.items.RecNo();
    TurnWheelOver(bar, 1, 1, bar->rect().center());
    QApplication::processEvents();
    EXPECT_LT(d.items.RecNo(), at) << "the wheel over the bar";
    EXPECT_EQ(bar->value(), d.items.RecNo());
    at = d.items.RecNo();
    QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center());
    QApplication::processEvents();
    EXPECT_GT(d.items.RecNo(), at) << "a click in the trough";
    EXPECT_EQ(bar->value(), d.items.RecNo());
    EXPECT_EQ(bar->sliderPosition(), bar->value());
  }
}

// The horizontal bar, left to right and mirrored.
TEST(HeldThumbHidden, TheColumnBarEndsTheDragAndServesTheUserAgain) {
  GridDb d(20);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 300, 260);
  d.items.Open();
  for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(160);
  QApplication::processEvents();
  QScrollBar* bar = grid.horizontalScrollBar();
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    grid.SetLeftCol(grid.FixedCols());
    QApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    const int first = grid.LeftCol();
    HoldThumbAndMove(bar, QPoint((rightToLeft ? -1 : 1) * bar->width() / 2, 0));
    HideAndShowAgain(grid);
    EXPECT_FALSE(bar->isSliderDown());
    EXPECT_GT(grid.LeftCol(), first) << "where the thumb was let go";
    EXPECT_EQ(bar->sliderPosition(), bar->value());
    const int value = bar->value();
    QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarSubLine).center());
    QApplication::processEvents();
    EXPECT_LT(bar->value(), value) << "the arrow back";
    EXPECT_EQ(bar->sliderPosition(), bar->value());
  }
}

}  // namespace
}  // namespace velmora::grid
