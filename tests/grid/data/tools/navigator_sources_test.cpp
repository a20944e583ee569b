// The navigator strip of the scroll-bar panel and the sources under it: a data source freed while
// the strip serves it, a grid freed with its detail panel open (run under valgrind or AddressSanitizer
// too), the grid given another data source, and an edit typed into the grid.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/navigator_panel.h"
#include "grid/data/tools/scroll_bar_panel.h"

namespace velmora::grid {
namespace {

TEST(FreedSourcesUnderTools, AFreedDataSourceLeavesTheNavigatorDisabledAndHarmless) {
  GridDb d(20);
  RecordingGrid grid;
  auto source = std::make_unique<DataSource>();
  source->SetDataSet(&d.items);
  ShowGrid(grid, *source, 520, 260);
  d.items.Open();
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = HorzPanelControl(grid)->Navigator();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->ButtonEnabled(nbNextX));
  source.reset();
  QApplication::processEvents();
  for (int b = 0; b < kNavButtonCount; ++b) EXPECT_FALSE(nav->ButtonEnabled(b)) << b;
  EXPECT_TRUE(nav->RecordsInfoText().isEmpty());
  QTest::mouseClick(nav, Qt::LeftButton, {}, nav->ButtonRect(nbNextX).center());
  nav->BtnClick(nbNextX);
  QApplication::processEvents();
  EXPECT_EQ(d.items.RecNo(), 1);
  grid.repaint();
}

TEST(FreedSourcesUnderTools, AGridFreedWithItsDetailPanelOpenAsksNoHandler) {
  GridDb d(20);
  d.items.Open();
  int hides = 0;
  {
    auto grid = std::make_unique<RecordingGrid>();
    ShowGrid(*grid, d.source, 500, 300);
    grid->RowDetailPanel().SetActive(true);
    ASSERT_TRUE(grid->RowDetailPanel().SetVisible(true));
    grid->OnRowDetailPanelHide = [&hides](TCustomDBGridX*, bool&) { ++hides; };
    auto* child = new QWidget(grid->RowDetailPanel().Control()->Contents());
    child->show();
    QApplication::processEvents();
    grid.reset();
  }
  EXPECT_EQ(hides, 0);
  // The dataset goes on without the grid.
  d.items.Next();
  d.items.Close();
}

// The grid given another data source in panel mode: the navigator strip follows the new dataset.
TEST(StripFollowsTheGrid, TheNavigatorFollowsTheGridsNewDataSource) {
  GridDb first(20);
  GridDb second(7);
  RecordingGrid grid;
  ShowGrid(grid, first.source, 520, 260);
  first.items.Open();
  second.items.Open();
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = HorzPanelControl(grid)->Navigator();
  ASSERT_EQ(nav->RecordsInfoText(), QStringLiteral("20"));
  grid.SetDataSource(&second.source);
  QApplication::processEvents();
  EXPECT_EQ(nav->RecordsInfoText(), QStringLiteral("7"));
  second.items.Last();
  QApplication::processEvents();
  EXPECT_FALSE(nav->ButtonEnabled(nbNextX));
  EXPECT_TRUE(nav->ButtonEnabled(nbPriorX));
  QTest::mouseClick(nav, Qt::LeftButton, {}, nav->ButtonRect(nbFirstX).center());
  EXPECT_EQ(second.items.RecNo(), 1);
  EXPECT_EQ(first.items.RecNo(), 1);
  first.items.Last();  // the old dataset moves: the strip does not follow it
  QApplication::processEvents();
  EXPECT_FALSE(nav->ButtonEnabled(nbFirstX));
  EXPECT_TRUE(nav->ButtonEnabled(nbNextX));
}

// Editing started by typing into the grid and ended by Esc: the strip's post and cancel buttons
// follow.
TEST(StripFollowsTheGrid, TheStripFollowsAnEditTypedIntoTheGrid) {
  GridDb d(10);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 520, 260);
  d.items.Open();
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  grid.setFocus();
  grid.SetSelectedIndex(1);  // Name
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = HorzPanelControl(grid)->Navigator();
  ASSERT_FALSE(nav->ButtonEnabled(nbPostX));
  QTest::keyClick(&grid, Qt::Key_Z);
  QApplication::processEvents();
  ASSERT_EQ(d.items.State(), dsEdit);
  EXPECT_TRUE(nav->ButtonEnabled(nbPostX));
  EXPECT_TRUE(nav->ButtonEnabled(nbCancelX));
  EXPECT_FALSE(nav->ButtonEnabled(nbEditX));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_FALSE(nav->ButtonEnabled(nbPostX));
  EXPECT_TRUE(nav->ButtonEnabled(nbEditX));
}

}  // namespace
}  // namespace velmora::grid
