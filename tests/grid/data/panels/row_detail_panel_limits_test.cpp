// The row detail panel against its limits on a shown grid over a SQLite query: a maximum
// height set below the present height, a height taller than the room below its row, a fixed
// width that fits, and a closing the program refuses.
#include "tests/grid/data/panels/row_detail_panel_fixture.h"

#include "grid/data/panels/row_detail_panel.h"

namespace velmora::grid {
namespace {

class RowDetailPanelLimits : public RowDetailPanelGrid {
 protected:
  QPoint SignPoint() {
    const QRect r = grid.CellRect(grid.IndicatorOffset(), grid.Row());
    return QPoint(r.left() + TRowDetailPanelX::kSignWidth / 2, r.top() + grid.DefaultRowHeight() / 2);
  }
  // The open row is as high as its cells and the panel shown under them, with no gap.
  void ExpectRowHoldsThePanel() {
    EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight() + Control()->height());
    const QRect row = grid.CellRect(grid.IndicatorOffset(), grid.Row());
    EXPECT_EQ(Control()->y(), row.top() + grid.DefaultRowHeight());
  }
};

// A maximum below the present height holds, before or after the panel opens: the shown panel and
// its row stay within it, while the stored height waits (the maximum set alone does not change it).
TEST_F(RowDetailPanelLimits, AMaximumBelowThePresentHeightHolds) {
  for (bool openFirst : {false, true}) {
    SCOPED_TRACE(openFirst ? "set while open" : "set while closed");
    Panel().SetMaxHeight(0);
    Panel().SetHeight(90);
    if (openFirst) {
      ASSERT_TRUE(Panel().SetVisible(true));
    }
    Panel().SetMaxHeight(40);
    if (!openFirst) {
      ASSERT_TRUE(Panel().SetVisible(true));
    }
    QApplication::processEvents();
    EXPECT_EQ(Panel().Height(), 90);
    EXPECT_LE(Control()->height(), 40);
    ExpectRowHoldsThePanel();
    Panel().SetVisible(false);
    QApplication::processEvents();
  }
}

// A panel taller than the room below its row takes the room left, down to the client bottom.
TEST_F(RowDetailPanelLimits, ATallPanelTakesTheRoomLeftBelowItsRow) {
  Panel().SetHeight(1000);
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  EXPECT_EQ(Control()->y() + Control()->height(), grid.ClientSize().height());
  EXPECT_GT(Control()->height(), 0);
}

// A fixed width that fits is kept as it is, after the sign.
TEST_F(RowDetailPanelLimits, AFixedWidthThatFitsIsKept) {
  Panel().SetWidth(150);
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  EXPECT_EQ(Control()->width(), 150);
  EXPECT_EQ(Control()->x(), grid.CellRect(grid.IndicatorOffset(), grid.Row()).left() + TRowDetailPanelX::kSignWidth);
}

// The program refuses the closing: a click on the sign leaves the panel open; allowed again, the
// click closes it.
TEST_F(RowDetailPanelLimits, ARefusedClosingKeepsThePanelOpen) {
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  int asked = 0;
  grid.OnRowDetailPanelHide = [&](TCustomDBGridX*, bool& canHide) {
    ++asked;
    canHide = false;
  };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, SignPoint());
  QApplication::processEvents();
  EXPECT_GE(asked, 1);
  EXPECT_TRUE(Panel().Visible());
  EXPECT_TRUE(Control()->isVisible());
  ExpectRowHoldsThePanel();
  grid.OnRowDetailPanelHide = nullptr;
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, SignPoint());
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight());
}

}  // namespace
}  // namespace velmora::grid
