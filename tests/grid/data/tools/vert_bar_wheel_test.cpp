// The wheel turned over the data grid's vertical bar, its own, an outside one or the panel's: the bar's
// positions are record numbers or top/middle/bottom, not rows, so a notch there moves the record
// as a notch over the cells does, never to an end. Over a horizontal bar the same.
#include "tests/grid/data/tools/vert_bar_of_kind.h"

#include "tests/grid/base/wheel_turn.h"

namespace velmora::grid {
namespace {

TEST(VertBarWheel, ANotchOverTheBarMovesOneRecordAsOverTheCells) {
  for (const bool numbered : {true, false}) {
    for (const char* kind : VertBarOfKind::kKinds) {
      SCOPED_TRACE(std::string(numbered ? "numbered, " : "unnumbered, ") + kind);
      VertBarOfKind g(numbered, kind);
      ASSERT_TRUE(g.bar->isVisible());
      for (int i = 1; i < 20; ++i) g.ds.Next();
      ASSERT_EQ(g.Id(), 20);
      const QPoint middle = g.bar->rect().center();
      TurnWheelOver(g.bar, -1, 1, middle);
      EXPECT_EQ(g.Id(), 21) << "a notch down";
      TurnWheelOver(g.bar, 1, 1, middle);
      TurnWheelOver(g.bar, 1, 1, middle);
      EXPECT_EQ(g.Id(), 19) << "two notches up";
      // Over the cells the same.
      TurnWheelOver(g.grid.viewport(), -1, 1, g.grid.viewport()->rect().center());
      EXPECT_EQ(g.Id(), 20) << "a notch over the cells";
    }
  }
}

// Over a horizontal bar, of pixels or of whole columns, a notch moves the record as over the
// cells, and the columns stay where they were.
TEST(VertBarWheel, ANotchOverAHorizontalBarMovesTheRecordAsOverTheCells) {
  for (const bool smooth : {true, false}) {
    for (const char* kind : VertBarOfKind::kKinds) {
      SCOPED_TRACE(std::string(smooth ? "pixels, " : "whole columns, ") + kind);
      const bool outside = kind == std::string("outside bar");
      GridDb d(30);
      RecordingGrid grid;
      ShowGrid(grid, d.source, 240, 200);
      d.items.Open();
      for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
      grid.HorzScrollBar().SetSmoothStep(smooth);
      QScrollBar outsideBar(Qt::Horizontal);
      outsideBar.resize(200, 16);
      QScrollBar* bar = ShowHorzBarOfKind(grid, outsideBar, kind);
      ASSERT_TRUE(bar->isVisible());
      ASSERT_TRUE(bar->isEnabled());
      const int left = grid.LeftCol();
      const auto id = [&] { return d.F("ID")->AsInteger(); };
      TurnWheelOver(bar, -1, 1, bar->rect().center());
      EXPECT_EQ(id(), 2) << "a notch down";
      TurnWheelOver(bar, 1, 1, bar->rect().center());
      EXPECT_EQ(id(), 1) << "a notch up";
      EXPECT_EQ(grid.LeftCol(), left);
      EXPECT_EQ(grid.GetLeftColOffset(), 0);
      if (outside) grid.HorzScrollBar().SetExtScrollBar(nullptr);
    }
  }
}

// A disabled grid moves no record for a turn over any of its vertical bars, as it moves none for a
// turn over its cells; enabled again, the turn over the bar moves it.
TEST(VertBarWheel, ADisabledGridMovesNoRecordForATurnOverItsBar) {
  for (const char* kind : VertBarOfKind::kKinds) {
    SCOPED_TRACE(kind);
    VertBarOfKind g(true, kind);
    ASSERT_TRUE(g.bar->isVisible());
    for (int i = 1; i < 20; ++i) g.ds.Next();
    g.grid.setEnabled(false);
    QApplication::processEvents();
    TurnWheelOver(g.grid.viewport(), -1, 1, g.grid.viewport()->rect().center());
    TurnWheelOver(g.bar, -1, 1, g.bar->rect().center());
    EXPECT_EQ(g.Id(), 20);
    g.grid.setEnabled(true);
    QApplication::processEvents();
    TurnWheelOver(g.bar, -1, 1, g.bar->rect().center());
    EXPECT_EQ(g.Id(), 21);
  }
}

// The grid's own bar, always shown and disabled because every record fits: the grid is enabled,
// and a notch over its bar moves the record as over the cells.
TEST(VertBarWheel, ABarDisabledForWantOfRangeStillTurnsTheEnabledGrid) {
  GridDb d(5);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 300);
  d.items.Open();
  grid.VertScrollBar().SetVisibleMode(sbAlwaysShowX);
  QApplication::processEvents();
  QScrollBar* bar = grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  ASSERT_FALSE(bar->isEnabled());
  TurnWheelOver(bar, -1, 1, bar->rect().center());
  EXPECT_EQ(d.F("ID")->AsInteger(), 2);
}

}  // namespace
}  // namespace velmora::grid
