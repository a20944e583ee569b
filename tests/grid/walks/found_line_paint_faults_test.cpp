// Paint faults along the grid's lines that the grid walks found, each as a plain test: what the
// screen shows of the grid after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/panels/row_detail_panel.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace velmora::grid {
namespace found_line_faults {

// A notch of the wheel (up: positive) over the middle of the target.
void Wheel(QWidget* target, int notches) {
  const QPoint at = target->rect().center();
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
  QApplication::processEvents();
}

// The columns scrolled right by a notch of the wheel over the horizontal bar (a few pixels, the
// last shown column being cut), then back, each compared with a fresh paint.
void ExpectFreshPaintScrollingRightAndBack(TDBGridX& grid) {
  ASSERT_TRUE(grid.horizontalScrollBar()->isVisible());
  Wheel(grid.horizontalScrollBar(), -1);
  EXPECT_EQ(OffFreshPaint(grid), 0) << "scrolled right";
  Wheel(grid.horizontalScrollBar(), 1);
  EXPECT_EQ(OffFreshPaint(grid), 0) << "scrolled back";
}

// The same without and with a contra column, whose edge is cut as well.
void ExpectFreshPaintScrollingWithAndWithoutContraColumn(TDBGridX& grid) {
  for (const int contra : {0, 1}) {
    SCOPED_TRACE(testing::Message() << contra << " contra columns");
    grid.SetContraColCountSetting(contra);
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid), 0) << "shown";
    ExpectFreshPaintScrollingRightAndBack(grid);
  }
}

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
  GridDb d_{3};
  RecordingGrid grid_;
};

// The columns scrolled by a few pixels: the lines below the rows move with their columns, and
// none stands at the edge that cuts the last shown column, the grid's own or the contra
// column's (drawn there, it moved along with the scrolled pixels and stayed where the fresh
// paint has none).
TEST_F(FoundLinePaintFaults, LinesBelowTheRowsFollowAColumnCutByTheRightEdge) {
  ExpectFreshPaintScrollingWithAndWithoutContraColumn(grid_);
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
  ExpectFreshPaintScrollingRightAndBack(grid_);
}

// Records grouped by Cat in a grid narrower than its columns: the last shown column is cut by
// the right edge.
class FoundGroupLinePaintFaults : public CatSubTableGrid {
 protected:
  FoundGroupLinePaintFaults() {
    ShowGrid(grid_, source_, 300, 200);
    for (int i = 0; i < grid_.DBColumns().Count(); ++i) grid_.GetColumn(i)->SetWidth(97);
    Group(1);
  }
};

// The columns scrolled by a few pixels under the group rows: the lines a group row keeps over
// its fill stand on the columns' right edges, none at the edge that cuts the last shown column
// (drawn there, it moved along with the scrolled pixels and stayed where the fresh paint has
// none).
TEST_F(FoundGroupLinePaintFaults, GroupRowLinesFollowAColumnCutByTheRightEdge) {
  ExpectFreshPaintScrollingWithAndWithoutContraColumn(grid_);
}

}  // namespace found_line_faults
}  // namespace velmora::grid
