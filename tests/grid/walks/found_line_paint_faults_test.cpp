// Paint faults along the grid's lines that the grid walks found, each as a plain test: what the
// screen shows of the grid after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/walks/fresh_paint.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace velmora::grid {
namespace found_line_faults {

// Three items (fewer rows than the grid has room for, so the columns' lines go on below them)
// in a grid narrower than its columns: the last shown column is cut by the right edge.
class FoundLinePaintFaults : public ::testing::Test {
 protected:
  FoundLinePaintFaults() {
    grid_.SetOptionsX(grid_.OptionsX() | dghExtendVertLines);
    ShowGrid(grid_, d_.source, 300, 200);
    d_.items.Open();
    for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(97);
    grid_.setFocus();
    QApplication::processEvents();
  }
  void Wheel(QWidget* target, int notches) {
    const QPoint at = target->rect().center();
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    QApplication::processEvents();
  }
  // The columns scrolled right by a notch of the wheel over the horizontal bar (a few pixels,
  // the last shown column being cut), then back, each compared with a fresh paint.
  void ExpectFreshPaintScrollingRightAndBack() {
    ASSERT_TRUE(grid_.horizontalScrollBar()->isVisible());
    Wheel(grid_.horizontalScrollBar(), -1);
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "scrolled right";
    Wheel(grid_.horizontalScrollBar(), 1);
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "scrolled back";
  }

  GridDb d_{3};
  RecordingGrid grid_;
};

// The columns scrolled by a few pixels: the lines below the rows move with their columns, and
// none stands at the edge that cuts the last shown column, the grid's own or the contra
// column's (drawn there, it moved along with the scrolled pixels and stayed where the fresh
// paint has none).
TEST_F(FoundLinePaintFaults, LinesBelowTheRowsFollowAColumnCutByTheRightEdge) {
  for (const int contra : {0, 1}) {
    SCOPED_TRACE(testing::Message() << contra << " contra columns");
    grid_.SetContraColCountSetting(contra);
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "shown";
    ExpectFreshPaintScrollingRightAndBack();
  }
}

// The detail panel open on the current row while the columns scroll by a few pixels under it:
// the panel stays where it is, and so do its pixels (the scrolled pixels took the panel's with
// them and left them beside it).
TEST_F(FoundLinePaintFaults, DetailPanelStaysWholeWhileTheColumnsScrollByPixels) {
  grid_.SetFooterRowCount(1);
  grid_.RowDetailPanel().SetActive(true);
  QTest::keyClick(&grid_, Qt::Key_Asterisk, Qt::KeypadModifier);
  QApplication::processEvents();
  ASSERT_TRUE(grid_.RowDetailPanel().Visible());
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "opened";
  ExpectFreshPaintScrollingRightAndBack();
}

}  // namespace found_line_faults
}  // namespace velmora::grid
