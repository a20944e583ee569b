// Rows scrolled by pixels (a grid that asks for vertical pixel scrolling) beside contra rows:
// the wheel and the bar move the view by pixels, the last row ends at the scrolling area's end,
// the top stops at the first scrolling row, and the screen stays what a full paint gives; a press
// on a scroll bar brings the focus to the grid; a resize moves the contra bands cleanly.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::grid;
using velmora::grid::testing::Grab;
using velmora::grid::testing::ScreenPixelsOffAFullPaint;
using velmora::grid::testing::EditAboveGrid;
using velmora::grid::testing::ReleaseButtonsHeldBeforeBarPress;
using velmora::grid::testing::TestGrid;

namespace {

// Four columns over 25 rows of several heights that scroll by pixels, beside contra rows, sized
// 300 by 230 and not yet shown.
class PixelRowsGrid : public TestGrid {
 public:
  explicit PixelRowsGrid(int contraRows) {
    SetColCount(4);
    SetRowCount(25);
    SetContraRowCount(contraRows);
    for (int row = 0; row < 25; ++row) SetRowHeights(row, 19 + row % 4 * 3);
    resize(300, 230);
  }
  bool IsSmoothVertScroll() override { return true; }
};

void WheelNotch(QWidget* viewport, int delta) {
  const QPointF pos(30, 40);
  QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
}

// The bottom of the last scrolling row, its line included, as laid out now.
int LastRowEnd(TestGrid& g) {
  const TGridDrawInfoX info = g.CalcDrawInfo();
  const QRect last = g.CellRect(1, g.RowCount() - 1);
  return last.isEmpty() ? -1 : last.bottom() + 1 + info.Vert.LineWidth;
}

// Expects the page and step of pixel-scrolled rows to leave out the contra rows, and the bar's end to show the last row; with a contra row the last rows stay hidden under it.
TEST(GridPixelRows, WheelAndBarScrollByPixelsBesideContraRows) {
  for (int contraRows : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "contra rows " << contraRows);
    PixelRowsGrid g(contraRows);
    g.show();
    QApplication::processEvents();
    const TGridDrawInfoX info = g.CalcDrawInfo();
    const int page = info.Vert.ScrollAreaEnd - info.Vert.FixedEnd;
    const int step = std::max(1, page / 20);
    QPoint first;
    // One wheel notch down: the view moves by the step in pixels, the first row cut.
    WheelNotch(g.viewport(), -120);
    EXPECT_EQ(g.TopRow(), g.FixedRows());
    EXPECT_EQ(g.GetTopRowOffset(), step);
    EXPECT_EQ(g.verticalScrollBar()->value(), step);
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "wheel, first at " << first.x() << "," << first.y();
    g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "line, first at " << first.x() << "," << first.y();
    // To the end: the last row ends exactly where the scrolling area does.
    g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    EXPECT_EQ(LastRowEnd(g), g.CalcDrawInfo().Vert.ScrollAreaEnd);
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "bottom, first at " << first.x() << "," << first.y();
    // Further wheel notches leave no empty space after the last row.
    WheelNotch(g.viewport(), -360);
    EXPECT_EQ(LastRowEnd(g), g.CalcDrawInfo().Vert.ScrollAreaEnd);
    // Back to the top: the first scrolling row, whole.
    WheelNotch(g.viewport(), 120 * 200);
    EXPECT_EQ(g.TopRow(), g.FixedRows());
    EXPECT_EQ(g.GetTopRowOffset(), 0);
    EXPECT_EQ(g.verticalScrollBar()->value(), 0);
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "top, first at " << first.x() << "," << first.y();
  }
}

// A press on either scroll bar brings the focus from another control to the grid.
TEST(GridScrollFocus, PressOnAScrollBarFocusesTheGrid) {
  for (Qt::Orientation bar : {Qt::Vertical, Qt::Horizontal}) {
    SCOPED_TRACE(bar == Qt::Vertical ? "vertical" : "horizontal");
    EditAboveGrid bench;
    auto& [classic, window, layout, edit, grid] = bench;
    grid->SetColCount(20);
    grid->SetRowCount(60);
    EXPECT_TRUE(velmora::ShowActive(edit));
    ASSERT_EQ(window.focusWidget(), edit);
    QScrollBar* sb = bar == Qt::Vertical ? grid->verticalScrollBar() : grid->horizontalScrollBar();
    ASSERT_TRUE(sb->isVisible());
    // The far arrow: one line on.
    const QPoint arrow = bar == Qt::Vertical ? QPoint(sb->width() / 2, sb->height() - 4)
                                             : QPoint(sb->width() - 4, sb->height() / 2);
    const int before = sb->value();
    ReleaseButtonsHeldBeforeBarPress(sb);
    QTest::mouseClick(sb, Qt::LeftButton, Qt::NoModifier, arrow);
    QApplication::processEvents();
    EXPECT_GT(sb->value(), before);
    EXPECT_EQ(window.focusWidget(), grid);
  }
}

// Growing and shrinking a grid with contra rows and columns moves the contra bands to the new
// edges: nothing of the old bands stays on the screen.
TEST(GridScrollFocus, ResizeMovesTheContraBandsCleanly) {
  TestGrid g;
  g.SetColCount(4);
  g.SetRowCount(5);
  g.SetContraColCount(1);
  g.SetContraRowCount(1);
  g.resize(300, 160);
  g.show();
  QApplication::processEvents();
  QPoint first;
  for (QSize size : {QSize(360, 200), QSize(320, 190), QSize(500, 260), QSize(280, 150)}) {
    g.resize(size);
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << size.width() << "x" << size.height() << ", first at " << first.x()
                                        << "," << first.y();
  }
}

// With row select the columns scroll by pixels: the thumb dragged or sent to the far end shows
// the last column whole, ending where the scrolling area ends, beside a contra column too; the
// line step is a twentieth of that area.
// Expects the bar's far end to show the last column whole beside a contra column; it stays hidden under the contra column.
TEST(GridPixelRows, BarsFarEndShowsTheLastColumnBesideContraColumns) {
  for (int contraCols : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "contra columns " << contraCols);
    TestGrid g;
    g.SetColCount(20);
    g.SetRowCount(4);
    g.SetContraColCount(contraCols);
    for (int col = 0; col < 20; ++col) g.SetColWidths(col, 50 + col % 3 * 7);
    g.SetOptions(g.GridOptions() | goRowSelect);
    g.resize(420, 200);
    g.show();
    QApplication::processEvents();
    const TGridDrawInfoX info = g.CalcDrawInfo();
    const int page = info.Horz.ScrollAreaEnd - info.Horz.FixedEnd;
    g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g.horizontalScrollBar()->value(), std::max(1, page / 20));
    g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    const QRect last = g.CellRect(g.ColCount() - 1, 1);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.right() + 1 + g.CalcDrawInfo().Horz.LineWidth, g.CalcDrawInfo().Horz.ScrollAreaEnd);
  }
}

}  // namespace

namespace {

// Walking down with the Down key in a grid whose rows scroll by pixels: the current row is
// always whole on screen, and a row brought in from below ends exactly at the scrolling area's
// end, beside contra rows too; walking back up brings each row in at the top.
TEST(GridPixelRows, DownAndUpKeysBringTheCurrentRowWholeIntoView) {
  for (int contraRows : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "contra rows " << contraRows);
    PixelRowsGrid g(contraRows);
    EXPECT_TRUE(velmora::ShowActive(&g));
    for (int row = 2; row < 25; ++row) {
      QTest::keyClick(&g, Qt::Key_Down);
      ASSERT_EQ(g.Row(), row);
      const TGridDrawInfoX info = g.CalcDrawInfo();
      const QRect r = g.CellRect(1, row);
      ASSERT_FALSE(r.isEmpty()) << "row " << row;
      EXPECT_GE(r.top(), info.Vert.FixedEnd) << "row " << row;
      EXPECT_LE(r.bottom() + 1 + info.Vert.LineWidth, info.Vert.ScrollAreaEnd) << "row " << row;
      if (g.TopRow() > g.FixedRows() || g.GetTopRowOffset() > 0) {
        EXPECT_EQ(r.bottom() + 1 + info.Vert.LineWidth, info.Vert.ScrollAreaEnd) << "row " << row;
      }
    }
    for (int row = 23; row >= 1; --row) {
      QTest::keyClick(&g, Qt::Key_Up);
      ASSERT_EQ(g.Row(), row);
      const TGridDrawInfoX info = g.CalcDrawInfo();
      const QRect r = g.CellRect(1, row);
      ASSERT_FALSE(r.isEmpty()) << "row " << row;
      EXPECT_GE(r.top(), info.Vert.FixedEnd) << "row " << row;
    }
    EXPECT_EQ(g.TopRow(), g.FixedRows());
    EXPECT_EQ(g.GetTopRowOffset(), 0);
  }
}

}  // namespace

namespace {

// Widths changed while the columns scroll by pixels: a scrolling column's change moves the bar's
// extent by the difference; a fixed column's change gives the bar the new page.
TEST(GridPixelRows, ColumnWidthChangesReachTheBarsExtentAndPage) {
  TestGrid g;
  g.SetColCount(20);
  g.SetRowCount(4);
  g.SetOptions(g.GridOptions() | goRowSelect);
  g.resize(420, 200);
  g.show();
  QApplication::processEvents();
  QScrollBar* sb = g.horizontalScrollBar();
  auto extent = [&] { return sb->maximum() + sb->pageStep(); };
  auto page = [&] {
    const TGridDrawInfoX info = g.CalcDrawInfo();
    return info.Horz.ScrollAreaEnd - info.Horz.FixedEnd;
  };
  const int before = extent();
  g.SetColWidths(5, g.GetColWidths(5) + 37);
  EXPECT_EQ(extent(), before + 37);
  g.SetColWidths(0, 100);
  EXPECT_EQ(sb->pageStep(), page());
  EXPECT_EQ(extent(), before + 37);
}

}  // namespace

namespace {

class PixelColumnsGrid : public TestGrid {
 public:
  bool IsSmoothHorzScroll() override { return true; }
};

// Walking right and back with the arrow keys in a grid whose columns scroll by pixels: the
// current column is always whole on screen, a column brought in from the right ends exactly at
// the scrolling area's end, beside a contra column too, and in right-to-left layout.
TEST(GridPixelRows, RightAndLeftKeysBringTheCurrentColumnWholeIntoView) {
  for (int contraCols : {0, 1}) {
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(::testing::Message() << "contra columns " << contraCols << ", rtl "
                                        << (direction == Qt::RightToLeft));
      PixelColumnsGrid g;
      g.setLayoutDirection(direction);
      g.SetColCount(16);
      g.SetRowCount(4);
      g.SetContraColCount(contraCols);
      for (int col = 0; col < 16 + contraCols; ++col) g.SetColWidths(col, 47 + col % 4 * 9);
      g.resize(420, 200);
      EXPECT_TRUE(velmora::ShowActive(&g));
      const Qt::Key forward = direction == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
      const Qt::Key back = direction == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left;
      for (int col = 2; col < 16; ++col) {
        QTest::keyClick(&g, forward);
        ASSERT_EQ(g.Col(), col);
        const TGridDrawInfoX info = g.CalcDrawInfo();
        const QRect r = g.CellRect(col, 1);
        ASSERT_FALSE(r.isEmpty()) << "column " << col;
        // In layout terms: the cell's near edge after the fixed columns, its far edge (and line)
        // within the scrolling area.
        const int w = g.viewport()->width();
        const int nearEdge = direction == Qt::RightToLeft ? w - 1 - r.right() : r.left();
        const int farEnd = direction == Qt::RightToLeft ? w - r.left() : r.right() + 1;
        EXPECT_GE(nearEdge, info.Horz.FixedEnd) << "column " << col;
        EXPECT_LE(farEnd + info.Horz.LineWidth, info.Horz.ScrollAreaEnd) << "column " << col;
        if (g.LeftCol() > g.FixedCols() || g.GetLeftColOffset() > 0) {
          EXPECT_EQ(farEnd + info.Horz.LineWidth, info.Horz.ScrollAreaEnd) << "column " << col;
        }
      }
      for (int col = 14; col >= 1; --col) {
        QTest::keyClick(&g, back);
        ASSERT_EQ(g.Col(), col);
        ASSERT_FALSE(g.CellRect(col, 1).isEmpty()) << "column " << col;
      }
      EXPECT_EQ(g.LeftCol(), g.FixedCols());
      EXPECT_EQ(g.GetLeftColOffset(), 0);
    }
  }
}

}  // namespace
