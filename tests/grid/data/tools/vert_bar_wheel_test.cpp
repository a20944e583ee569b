// The wheel turned over the data grid's vertical bar, its own, an outside one or the panel's: the bar's
// positions are record numbers or top/middle/bottom, not rows, so a notch there moves the record
// as a notch over the cells does, never to an end.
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

}  // namespace
}  // namespace velmora::grid
