// What a scroll does besides moving the view: the hot cell follows to the cell now under the
// resting pointer, the wheel moves the range's anchor with the current row, and a press on a
// bar focuses a grid that is a tab stop and no other.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QCursor>
#include <QGestureEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPanGesture>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace velmora::grid;
using velmora::grid::testing::EditAboveGrid;
using velmora::grid::testing::ReleaseButtonsHeldBeforeBarPress;
using velmora::grid::testing::TestGrid;

namespace scroll_side_effects {

class HotRowsGrid : public TestGrid {
 public:
  bool CanHotTrackCell(const TGridCoord& cell) override { return cell.X >= 1 && cell.Y >= 1; }
};

TEST(GridScrollSideEffects, HotCellFollowsAScrollUnderTheRestingPointer) {
  HotRowsGrid g;
  g.SetRowCount(40);
  g.resize(330, 200);
  g.show();
  QApplication::processEvents();
  const QPoint p(100, 60);  // Column 1, row 2 (rows of 24 + 1).
  QCursor::setPos(g.viewport()->mapToGlobal(p));
  QMouseEvent move(QEvent::MouseMove, p, g.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(g.viewport(), &move);
  ASSERT_EQ(g.HotCell(), GridCoordX(1, 2));
  g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QApplication::processEvents();
  ASSERT_EQ(g.TopRow(), 2);
  EXPECT_EQ(g.HotCell(), GridCoordX(1, 3));
}

TEST(GridScrollSideEffects, WheelMovesTheAnchorWithTheCurrentRow) {
  TestGrid g;
  g.SetRowCount(20);
  g.resize(330, 200);
  EXPECT_TRUE(velmora::ShowActive(&g));
  QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&g, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(g.GetSelection().Bottom - g.GetSelection().Top, 2);
  const QPointF pos(60, 60);
  QWheelEvent wheel(pos, g.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(g.viewport(), &wheel);
  EXPECT_EQ(g.Row(), 4);
  EXPECT_EQ(g.GetSelection().Top, 4);
  EXPECT_EQ(g.GetSelection().Bottom, 4);
}

// A descendant whose hooks of a moved current cell or view close its window, freeing the grid.
class FreedByItsHooksGrid : public TestGrid {
 public:
  std::function<void()> freeing;

 protected:
  void CurrentCellMoved(const TGridCoord& old) override {
    TestGrid::CurrentCellMoved(old);
    if (freeing) freeing();
  }
  void TopLeftChanged() override {
    TestGrid::TopLeftChanged();
    if (freeing) freeing();
  }
};

// A fast wheel turn (three notches in one event), over the cells or the bar, and a pan of three
// rows' height each step several times; the first step's hook frees the grid, and the steps
// after it touch nothing of it (run under AddressSanitizer too).
TEST(GridScrollSideEffects, AWheelTurnOrPanWhoseHookFreesTheGridEndsThere) {
  struct Way {
    const char* name;
    std::function<void(QWidget* view, int rowHeight)> act;
  };
  const Way ways[] = {
      {"a fast wheel",
       [](QWidget* view, int) {
         const QPointF at(60, 60);
         QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -3 * 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QApplication::sendEvent(view, &wheel);
       }},
      // The same turn over the vertical bar, which is the grid's wheel too.
      {"a fast wheel over the bar",
       [](QWidget* view, int) {
         QScrollBar* bar = static_cast<TCustomGridX*>(view->parentWidget())->verticalScrollBar();
         const QPointF at(bar->width() / 2, bar->height() / 2);
         QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -3 * 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QApplication::sendEvent(bar, &wheel);
       }},
      // The same turn over the bar as the platform delivers it, through the window.
      {"a fast wheel over the bar through the window",
       [](QWidget* view, int) {
         QScrollBar* bar = static_cast<TCustomGridX*>(view->parentWidget())->verticalScrollBar();
         QWidget* window = bar->window();
         const QPointF at(bar->width() / 2, bar->height() / 2);
         QWheelEvent wheel(bar->mapTo(window, at), bar->mapToGlobal(at), QPoint(), QPoint(0, -3 * 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(window->windowHandle(), &wheel);
       }},
      // The finger goes up: the rows follow it, one line per row's height. No gesture start came,
      // so the move is measured from the view's first reference point.
      {"a pan",
       [](QWidget* view, int rowHeight) {
         QPanGesture pan;
         pan.setOffset(QPointF(QPoint(0, -3 * rowHeight - 1) - view->mapFromGlobal(QPoint(0, 0))));
         QGestureEvent event({&pan});
         QApplication::sendEvent(view, &event);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    QPointer<FreedByItsHooksGrid> g = new FreedByItsHooksGrid;
    g->SetRowCount(40);
    g->resize(330, 200);
    ASSERT_TRUE(velmora::ShowActive(g));
    int freed = 0;
    g->freeing = [&] {
      ++freed;
      delete g.data();
    };
    way.act(g->viewport(), g->GetRowHeights(g->TopRow()));
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(g.isNull());
    delete g.data();
  }
}

// A grid that takes the focus by click but is no tab stop keeps the focus where it was when its
// bar is pressed; a tab stop takes it.
// Expects a grid without tab focus to leave the focus where it was on a bar press; it takes it.
TEST(GridScrollSideEffects, OnlyATabStopTakesTheFocusFromABarPress) {
  for (Qt::FocusPolicy policy : {Qt::StrongFocus, Qt::ClickFocus}) {
    SCOPED_TRACE(int(policy));
    EditAboveGrid bench;
    auto& [classic, window, layout, edit, grid] = bench;
    grid->setFocusPolicy(policy);
    grid->SetRowCount(60);
    EXPECT_TRUE(velmora::ShowActive(edit));
    QScrollBar* sb = grid->verticalScrollBar();
    ReleaseButtonsHeldBeforeBarPress(sb);
    QTest::mouseClick(sb, Qt::LeftButton, Qt::NoModifier, QPoint(sb->width() / 2, sb->height() - 4));
    QApplication::processEvents();
    EXPECT_GT(grid->TopRow(), grid->FixedRows());
    EXPECT_EQ(window.focusWidget() == grid, policy == Qt::StrongFocus);
  }
}

}  // namespace scroll_side_effects
