// A scroll bar's own menu (a right click on the bar) on the grid's own bar, an outside bar and
// the panel's: on the vertical bar "Scroll here", "Top", "Bottom", "Page down" move the record
// as the thumb and the trough do, over a dataset that numbers its records and one that does not;
// on the horizontal bar "Scroll here" and the edges scroll the columns.
#include "tests/grid/base/bar_menu.h"
#include "tests/grid/data/tools/vert_bar_of_kind.h"

#include "grid/data/tools/scroll_bar_panel.h"

#include "grid/base/tools/error_reporter.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace velmora::grid {
namespace {

TEST(VertBarMenu, TheBarsMenuMovesTheRecord) {
  for (const bool numbered : {true, false}) {
    for (const char* kind : VertBarOfKind::kKinds) {
      SCOPED_TRACE(std::string(numbered ? "numbered, " : "unnumbered, ") + kind);
      VertBarOfKind g(numbered, kind);
      QScrollBar* bar = g.bar;
      ASSERT_TRUE(bar->isVisible());
      const QPoint middle = bar->rect().center();

      ASSERT_TRUE(PickFromBarMenu(bar, middle, QStringLiteral("Bottom")));
      EXPECT_EQ(g.Id(), 60) << "bottom";
      ASSERT_TRUE(PickFromBarMenu(bar, middle, QStringLiteral("Top")));
      EXPECT_EQ(g.Id(), 1) << "top";
      ASSERT_TRUE(PickFromBarMenu(bar, middle, QStringLiteral("Page down")));
      EXPECT_GT(g.Id(), 1) << "a page down";

      g.ds.First();
      // Near the bar's lower end: far down the records, and the thumb shows where the record is.
      const QPoint low(middle.x(), bar->height() * 7 / 8);
      ASSERT_TRUE(PickFromBarMenu(bar, low, QStringLiteral("Scroll here")));
      EXPECT_GT(g.Id(), numbered ? 30 : 1) << "scroll here";
      if (numbered) {
        EXPECT_EQ(bar->value(), g.Id()) << "the thumb stands on the record";
      }
    }
  }
}

TEST(HorzBarMenu, TheBarsMenuScrollsTheColumns) {
  for (const char* kind : VertBarOfKind::kKinds) {
    SCOPED_TRACE(kind);
    const bool outside = kind == std::string("outside bar");
    GridDb d(10);
    RecordingGrid grid;
    ShowGrid(grid, d.source, 180, 200);
    d.items.Open();
    QScrollBar outsideBar(Qt::Horizontal);
    outsideBar.resize(180, 16);
    QScrollBar* bar = ShowHorzBarOfKind(grid, outsideBar, kind);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(bar->isEnabled());
    ASSERT_GT(bar->width(), 100);
    const int first = grid.LeftCol();
    const QPoint middle = bar->rect().center();

    ASSERT_TRUE(PickFromBarMenu(bar, middle, QStringLiteral("Right edge")));
    const int last = grid.LeftCol();
    EXPECT_GT(last, first) << "right edge";
    ASSERT_TRUE(PickFromBarMenu(bar, middle, QStringLiteral("Left edge")));
    EXPECT_EQ(grid.LeftCol(), first) << "left edge";
    const QPoint far(bar->width() - 20, middle.y());
    ASSERT_TRUE(PickFromBarMenu(bar, far, QStringLiteral("Scroll here")));
    EXPECT_GT(grid.LeftCol(), first) << "scroll here";
    TCustomGridX::ScrollInfoX info;
    grid.GetScrollBarInfo(SB_HORZ, info);
    EXPECT_EQ(bar->value(), info.Pos) << "the thumb stands where the columns are";
    if (outside) grid.HorzScrollBar().SetExtScrollBar(nullptr);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Sixty numbered records in a shown grid whose vertical bar is its own, an outside one or the
// panel's; the grid's error reports are kept.
struct VertBarBench {
  explicit VertBarBench(const std::string& kind) {
    ShowGrid(grid, d.source);
    d.items.Open();
    outsideBar.resize(16, 200);
    if (kind == "outside bar") {
      outsideBar.show();
      grid.VertScrollBar().SetExtScrollBar(&outsideBar);
    }
    if (kind == "panel bar") grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    QApplication::processEvents();
    bar = kind == "outside bar" ? &outsideBar
          : kind == "panel bar" ? VertPanelControl(grid)->ScrollBar()
                                : grid.verticalScrollBar();
    previous = SetErrorReporter([this](const QString& message) { errors << message; });
  }
  ~VertBarBench() {
    SetErrorReporter(previous);
    grid.VertScrollBar().SetExtScrollBar(nullptr);
  }
  int Id() { return d.F("ID")->AsInteger(); }
  QRect Thumb() { return ScrollBarPart(bar, QStyle::SC_ScrollBarSlider); }

  GridDb d{60};
  RecordingGrid grid;
  QScrollBar outsideBar{Qt::Vertical};
  QScrollBar* bar = nullptr;
  QStringList errors;
  ErrorReporter previous;
};

// The thumb dragged with tracking and let go where the record already followed it: the next
// "Scroll here" is a new move of its own, not the end of that drag.
TEST(VertBarMenu, ScrollHereAfterATrackedDragMovesTheRecord) {
  for (const char* kind : {"own bar", "outside bar", "panel bar"}) {
    SCOPED_TRACE(kind);
    VertBarBench b(kind);
    ASSERT_TRUE(b.bar->isVisible());
    const QRect thumb = b.Thumb();
    ASSERT_TRUE(thumb.isValid());
    QTest::mousePress(b.bar, Qt::LeftButton, {}, thumb.center());
    const QPoint to = thumb.center() + QPoint(0, b.bar->height() / 4);
    QMouseEvent move(QEvent::MouseMove, to, b.bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.bar, &move);
    const int dragged = b.Id();
    ASSERT_GT(dragged, 1);
    QTest::mouseRelease(b.bar, Qt::LeftButton, {}, to);
    ASSERT_EQ(b.Id(), dragged);

    const QPoint low(b.bar->rect().center().x(), b.bar->height() * 7 / 8);
    ASSERT_TRUE(PickFromBarMenu(b.bar, low, QStringLiteral("Scroll here")));
    EXPECT_GT(b.Id(), dragged) << "scroll here";
    EXPECT_EQ(b.bar->value(), b.Id()) << "the thumb stands on the record";
  }
}

// A record being edited whose post the dataset refuses stays where it is whatever the bar's menu
// asks: the record, its typed value and the thumb on its number.
TEST(VertBarMenu, ARefusedPostKeepsTheRecordAndTheThumbOnIt) {
  for (const char* kind : {"own bar", "outside bar", "panel bar"}) {
    for (const char* entry : {"Scroll here", "Bottom", "Page down", "Scroll down"}) {
      SCOPED_TRACE(std::string(kind) + ", " + entry);
      VertBarBench b(kind);
      ASSERT_TRUE(b.bar->isVisible());
      b.d.items.SetRecNo(5);
      b.d.items.Edit();
      b.d.F("Name")->SetAsString(QStringLiteral("typed"));
      const Subscription refusal =
          b.d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetError("not now"); });
      const QPoint low(b.bar->rect().center().x(), b.bar->height() * 7 / 8);
      ASSERT_TRUE(PickFromBarMenu(b.bar, low, QString::fromLatin1(entry)));
      QApplication::processEvents();
      EXPECT_EQ(b.errors.size(), 1) << b.errors.join(u';').toStdString();
      EXPECT_EQ(b.Id(), 5);
      EXPECT_EQ(b.d.items.State(), dsEdit);
      EXPECT_EQ(b.d.F("Name")->AsString(), QStringLiteral("typed"));
      EXPECT_EQ(b.bar->value(), 5) << "the thumb stays on the record";
      EXPECT_EQ(b.bar->sliderPosition(), 5);
      b.d.items.Cancel();
    }
  }
}

}  // namespace
}  // namespace velmora::grid
