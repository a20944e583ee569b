// An outside vertical bar serving a grid over a SQLite query: it shows and hides with the
// grid's vertical bar setting, is disabled while all records fit, its thumb dragged to an end
// goes to the first or the last record, and the grid's own bar comes back when it is freed.
#include "tests/grid/data/tools/tools_fixture.h"

#include <QScrollBar>

namespace velmora::grid {
namespace {

TEST(OutsideVertBar, FollowsVisibleAndIsDisabledWhileAllRecordsFit) {
  OutsideBarGrid bench(4);
  auto& [d, grid, outside] = bench;
  QApplication::processEvents();
  EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
  EXPECT_FALSE(outside.isEnabled()) << "four records fit";
  // More records than rows: enabled.
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("INSERT INTO items (ID, Name) SELECT ID + 100, Name FROM items"));
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("INSERT INTO items (ID, Name) SELECT ID + 200, Name FROM items"));
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("INSERT INTO items (ID, Name) SELECT ID + 400, Name FROM items"));
  d.items.Requery();
  QApplication::processEvents();
  ASSERT_GT(d.items.RecordCount(), grid.RowCount());
  EXPECT_TRUE(outside.isEnabled());
  grid.VertScrollBar().SetVisible(false);
  QApplication::processEvents();
  EXPECT_FALSE(outside.isVisible());
  EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
  grid.VertScrollBar().SetVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(outside.isVisible());
  EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
  grid.VertScrollBar().SetExtScrollBar(nullptr);
}

TEST(OutsideVertBar, TheThumbAtAnEndGoesToTheFirstOrLastRecord) {
  OutsideBarGrid bench(80);
  auto& [d, grid, outside] = bench;
  QApplication::processEvents();
  d.items.SetRecNo(40);
  outside.setSliderDown(true);
  outside.setSliderPosition(outside.maximum());
  outside.setSliderDown(false);
  QApplication::processEvents();
  EXPECT_EQ(d.items.RecNo(), 80);
  outside.setSliderDown(true);
  outside.setSliderPosition(outside.minimum());
  outside.setSliderDown(false);
  QApplication::processEvents();
  EXPECT_EQ(d.items.RecNo(), 1);
  grid.VertScrollBar().SetExtScrollBar(nullptr);
}

// The outside bar freed or taken away while it serves: the grid's own bar shows the records
// again at once, on the record the user stands on.
TEST(OutsideVertBar, TheGridsOwnBarComesBackWhenTheOutsideOneGoes) {
  for (const bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "freed" : "taken away");
    GridDb d(80);
    RecordingGrid grid;
    ShowGrid(grid, d.source, 400, 260);
    d.items.Open();
    auto* outside = new QScrollBar(Qt::Vertical);
    outside->resize(16, 200);
    outside->show();
    grid.VertScrollBar().SetExtScrollBar(outside);
    d.items.SetRecNo(30);
    QApplication::processEvents();
    ASSERT_FALSE(grid.verticalScrollBar()->isVisible());
    ASSERT_EQ(outside->value(), 30);
    if (freed) {
      delete outside;
    } else {
      grid.VertScrollBar().SetExtScrollBar(nullptr);
      delete outside;
    }
    QApplication::processEvents();
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_TRUE(grid.verticalScrollBar()->isEnabled());
    EXPECT_EQ(grid.verticalScrollBar()->value(), 30);
  }
}

// The grid's own bar switched from always shown back to shown when needed: hidden while all
// records fit, and shown enabled once they no longer do.
TEST(OwnVertBar, BackFromAlwaysShownItHidesAndComesBackEnabled) {
  GridDb d(3);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 260);
  d.items.Open();
  QScrollBar* bar = grid.verticalScrollBar();
  grid.VertScrollBar().SetVisibleMode(sbAlwaysShowX);
  QApplication::processEvents();
  ASSERT_TRUE(bar->isVisible());
  ASSERT_FALSE(bar->isEnabled());
  grid.VertScrollBar().SetVisibleMode(sbAutoShowX);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  for (int i = 0; i < 5; ++i)
    SqliteTestDb::Exec(d.db.Other(), QStringLiteral("INSERT INTO items (ID, Name) SELECT ID + %1, Name FROM items").arg(1 << (i + 3)));
  d.items.Requery();
  QApplication::processEvents();
  ASSERT_GT(d.items.RecordCount(), grid.RowCount());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->isEnabled());
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace velmora::grid
