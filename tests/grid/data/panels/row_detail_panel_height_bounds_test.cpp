// The row detail panel on a shown grid over a SQLite query, held within its minimum and maximum:
// the scroll that opening makes, the stored height coming back when the maximum goes, the sizing
// bar dragged past either bound, and a record appended from the keyboard.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/panels/row_detail_panel.h"

namespace velmora::grid {
namespace {

class RowDetailPanelHeightBounds : public ::testing::Test {
 protected:
  RowDetailPanelHeightBounds() : d(30) {
    d.items.Open();
    ShowGrid(grid, d.source, 500, 300);
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    Panel().SetActive(true);
    QApplication::processEvents();
  }
  TRowDetailPanelX& Panel() { return grid.RowDetailPanel(); }
  QWidget* Control() { return Panel().Control(); }
  void GoToLastFullRow() {
    const TGridDrawInfoX info = grid.CalcDrawInfo();
    grid.MoveBy(info.Vert.LastFullCell - grid.TitleOffset() - grid.DataLinkX().ActiveRecord());
    QApplication::processEvents();
  }
  int PanelBottom() { return Control()->y() + Control()->height(); }

  GridDb d;
  RecordingGrid grid;
};

// Opening on the last full row scrolls just enough for the shown (capped) panel, not for the
// stored height; once the maximum goes, the stored height is shown again.
TEST_F(RowDetailPanelHeightBounds, OpeningScrollsForTheShownHeightAndTheStoredHeightComesBack) {
  Panel().SetHeight(200);
  Panel().SetMaxHeight(40);
  GoToLastFullRow();
  const int top = grid.TopRow();
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  EXPECT_LE(Control()->height(), 40);
  EXPECT_LE(PanelBottom(), grid.ClientSize().height());
  // One row less scrolled and the panel would not show whole: no more than needed.
  EXPECT_GT(grid.TopRow(), top);
  EXPECT_GT(PanelBottom() + grid.DefaultRowHeight(), grid.ClientSize().height());
  Panel().SetMaxHeight(0);
  QApplication::processEvents();
  EXPECT_EQ(Panel().Height(), 200);
  EXPECT_EQ(Control()->height(), std::min(200, grid.ClientSize().height() - Control()->y()));
  EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight() + Panel().ShownHeight());
}

// Dragging the sizing bar past the maximum or under the minimum stops at the bound.
TEST_F(RowDetailPanelHeightBounds, TheSizingBarStopsAtTheBounds) {
  Panel().SetVertSizing(true);
  Panel().SetMinHeight(30);
  Panel().SetMaxHeight(80);
  Panel().SetHeight(50);
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  auto* control = static_cast<TRowDetailPanelControlX*>(Control());
  QWidget* bar = control->SizingBar();
  ASSERT_TRUE(bar && bar->isVisible());
  struct Drag {
    int dy;
    int height;
  };
  for (const Drag drag : {Drag{100, 80}, Drag{-100, 30}, Drag{10, 40}}) {
    const QPoint press(bar->width() / 2, bar->height() / 2);
    const int before = Panel().Height();
    QTest::mousePress(bar, Qt::LeftButton, {}, press);
    // The release alone carries the whole movement, measured from where the bar was pressed.
    const QPoint release = press + QPoint(0, drag.dy);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, release);
    QApplication::processEvents();
    EXPECT_EQ(Panel().Height(), drag.dy == 10 ? before + 10 : drag.height) << drag.dy;
    EXPECT_GE(Panel().ShownHeight(), 30);
    EXPECT_LE(Panel().ShownHeight(), 80);
    EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight() + Panel().ShownHeight()) << drag.dy;
  }
}

// Down on the last record appends a new one: the pad's + and Ctrl+Down leave the panel closed
// on it; Escape drops it and the pad's + opens the panel on the last record.
TEST_F(RowDetailPanelHeightBounds, ARecordAppendedFromTheKeyboardGetsNoPanel) {
  grid.SetOptions(grid.Options() | dgEditing);
  d.items.Last();
  QApplication::processEvents();
  QTest::keyClick(&grid, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(d.items.State(), dsInsert);
  QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier);
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  EXPECT_FALSE(Control()->isVisible());
  QTest::keyClick(&grid, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_EQ(d.items.State(), dsBrowse);
  QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier);
  QApplication::processEvents();
  EXPECT_TRUE(Panel().Visible());
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 30);
}

}  // namespace
}  // namespace velmora::grid
