// The wheel turned over the data grid's vertical bar, its own, an outside one or the panel's: the bar's
// positions are record numbers or top/middle/bottom, not rows, so a notch there moves the record
// as a notch over the cells does, never to an end.
#include "tests/grid/data/tools/tools_fixture.h"

#include "tests/grid/base/wheel_turn.h"

#include "grid/data/tools/scroll_bar_panel.h"

#include <QScrollBar>

namespace velmora::grid {
namespace {

TEST(VertBarWheel, ANotchOverTheBarMovesOneRecordAsOverTheCells) {
  for (const bool numbered : {true, false}) {
    for (const char* kind : {"own bar", "outside bar", "panel bar"}) {
      SCOPED_TRACE(std::string(numbered ? "numbered, " : "unnumbered, ") + kind);
      const bool outside = kind == std::string("outside bar");
      const bool panel = kind == std::string("panel bar");
      GridDb d(60);
      UnsequencedQuery unnumbered(d.db.Main());
      unnumbered.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
      DataSource unnumberedSource(&unnumbered);
      DataSet& ds = numbered ? static_cast<DataSet&>(d.items) : unnumbered;
      RecordingGrid grid;
      ShowGrid(grid, numbered ? d.source : unnumberedSource);
      ds.Open();
      QScrollBar outsideBar(Qt::Vertical);
      outsideBar.resize(16, 200);
      if (outside) {
        outsideBar.show();
        grid.VertScrollBar().SetExtScrollBar(&outsideBar);
      }
      if (panel) grid.HorzScrollBar().ExtraPanel().SetVisible(true);
      QApplication::processEvents();
      QScrollBar* bar = outside ? &outsideBar : panel ? VertPanelControl(grid)->ScrollBar() : grid.verticalScrollBar();
      ASSERT_TRUE(bar->isVisible());
      const auto id = [&] { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); };
      for (int i = 1; i < 20; ++i) ds.Next();
      ASSERT_EQ(id(), 20);
      const QPoint middle = bar->rect().center();
      TurnWheelOver(bar, -1, 1, middle);
      EXPECT_EQ(id(), 21) << "a notch down";
      TurnWheelOver(bar, 1, 1, middle);
      TurnWheelOver(bar, 1, 1, middle);
      EXPECT_EQ(id(), 19) << "two notches up";
      // Over the cells the same.
      TurnWheelOver(grid.viewport(), -1, 1, grid.viewport()->rect().center());
      EXPECT_EQ(id(), 20) << "a notch over the cells";
      if (outside) grid.VertScrollBar().SetExtScrollBar(nullptr);
    }
  }
}

}  // namespace
}  // namespace velmora::grid
