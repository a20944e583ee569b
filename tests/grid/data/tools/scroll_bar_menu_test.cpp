// A scroll bar's own menu (a right click on the bar) on the grid's own bar, an outside bar and
// the panel's: on the vertical bar "Scroll here", "Top", "Bottom", "Page down" move the record
// as the thumb and the trough do, over a dataset that numbers its records and one that does not;
// on the horizontal bar "Scroll here" and the edges scroll the columns.
#include "tests/grid/data/tools/vert_bar_of_kind.h"

#include "grid/data/tools/scroll_bar_panel.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace velmora::grid {
namespace {

// Opens the bar's menu at `at` as a right click does and picks the entry named `entry` with the
// keyboard.
void PickFromBarMenu(QScrollBar* bar, const QPoint& at, const QString& entry) {
  bool picked = false;
  QTimer::singleShot(0, bar, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (action->text() != entry) continue;
      menu->setActiveAction(action);
      QTest::keyClick(menu, Qt::Key_Return);
      picked = true;
      return;
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
  QApplication::sendEvent(bar, &event);
  ASSERT_TRUE(picked) << entry.toStdString();
}

TEST(VertBarMenu, TheBarsMenuMovesTheRecord) {
  for (const bool numbered : {true, false}) {
    for (const char* kind : VertBarOfKind::kKinds) {
      SCOPED_TRACE(std::string(numbered ? "numbered, " : "unnumbered, ") + kind);
      VertBarOfKind g(numbered, kind);
      QScrollBar* bar = g.bar;
      ASSERT_TRUE(bar->isVisible());
      const QPoint middle = bar->rect().center();

      PickFromBarMenu(bar, middle, QStringLiteral("Bottom"));
      EXPECT_EQ(g.Id(), 60) << "bottom";
      PickFromBarMenu(bar, middle, QStringLiteral("Top"));
      EXPECT_EQ(g.Id(), 1) << "top";
      PickFromBarMenu(bar, middle, QStringLiteral("Page down"));
      EXPECT_GT(g.Id(), 1) << "a page down";

      g.ds.First();
      // Near the bar's lower end: far down the records, and the thumb shows where the record is.
      const QPoint low(middle.x(), bar->height() * 7 / 8);
      PickFromBarMenu(bar, low, QStringLiteral("Scroll here"));
      EXPECT_GT(g.Id(), numbered ? 30 : 1) << "scroll here";
      if (numbered) {
        EXPECT_EQ(bar->value(), g.Id()) << "the thumb stands on the record";
      }
    }
  }
}

TEST(HorzBarMenu, TheBarsMenuScrollsTheColumns) {
  for (const char* kind : {"own bar", "outside bar", "panel bar"}) {
    SCOPED_TRACE(kind);
    const bool outside = kind == std::string("outside bar");
    const bool panel = kind == std::string("panel bar");
    GridDb d(10);
    RecordingGrid grid;
    ShowGrid(grid, d.source, 180, 200);
    d.items.Open();
    QScrollBar outsideBar(Qt::Horizontal);
    outsideBar.resize(180, 16);
    if (outside) {
      outsideBar.show();
      grid.HorzScrollBar().SetExtScrollBar(&outsideBar);
    }
    if (panel) {
      // The panel's bar alone, as wide as the grid's own.
      grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
      grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    }
    grid.UpdateScrollRange();
    QApplication::processEvents();
    QScrollBar* bar = outside ? &outsideBar : panel ? HorzPanelControl(grid)->ScrollBar() : grid.horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->isEnabled());
    ASSERT_GT(bar->width(), 100);
    const int first = grid.LeftCol();
    const QPoint middle = bar->rect().center();

    PickFromBarMenu(bar, middle, QStringLiteral("Right edge"));
    const int last = grid.LeftCol();
    EXPECT_GT(last, first) << "right edge";
    PickFromBarMenu(bar, middle, QStringLiteral("Left edge"));
    EXPECT_EQ(grid.LeftCol(), first) << "left edge";
    const QPoint far(bar->width() - 20, middle.y());
    PickFromBarMenu(bar, far, QStringLiteral("Scroll here"));
    EXPECT_GT(grid.LeftCol(), first) << "scroll here";
    TCustomGridX::ScrollInfoX info;
    grid.GetScrollBarInfo(SB_HORZ, info);
    EXPECT_EQ(bar->value(), info.Pos) << "the thumb stands where the columns are";
    if (outside) grid.HorzScrollBar().SetExtScrollBar(nullptr);
  }
}

}  // namespace
}  // namespace velmora::grid
