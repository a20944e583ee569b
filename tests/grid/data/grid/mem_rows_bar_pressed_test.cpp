// The vertical bar of an in-memory table under a held mouse button: an arrow or the trough held
// goes on stepping, and no scroll takes the bar away and back under the user's hand. In whole rows and by pixels, with
// group rows and without.
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QByteArray>
#include <QStyle>

#include <functional>
#include <string>

namespace velmora::grid {
namespace {

// Counts the resizes of the grid's viewport: the bar coming or going moves its edge.
class ResizeCounter : public QObject {
 public:
  using QObject::QObject;
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) ++count;
    return false;
  }
};

struct Mode {
  const char* name;
  bool pixels;
  bool grouped;
};
constexpr Mode kModes[] = {
    {"whole rows", false, false},
    {"whole rows, group rows", false, true},
    {"pixels", true, false},
    {"pixels, group rows", true, true},
};

// An in-memory table of many records shown in a grid, one world a case.
struct BarWorld {
  void Open(const Mode& mode) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 200}});
    for (int i = 1; i <= 200; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
    grid.VertScrollBar().SetSmoothStep(mode.pixels);
    ShowGrid(grid, source, 400, 300);
    if (mode.grouped) {
      grid.DataGrouping().SetDefaultStateExpanded(true);
      grid.DataGrouping().AddGroupLevel(grid.DataGrouping().GroupColumnOf(grid.GetColumn(1)));
      grid.DataGrouping().SetActive(true);
    }
    grid.setFocus();
    QApplication::processEvents();
    bar = grid.verticalScrollBar();
    grid.viewport()->installEventFilter(&resizes);
  }
  void Release(Qt::MouseButton button, QPoint at) {
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    QApplication::processEvents();
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
  QScrollBar* bar = nullptr;
  ResizeCounter resizes;
};

// An arrow or the trough below the thumb held down steps again and again until let go, as the
// platform's bars repeat; a single step leaves the bar where it stands.
TEST(MemRowsBarPressed, AHeldArrowOrTroughGoesOnStepping) {
  for (const Mode& mode : kModes) {
    for (const QStyle::SubControl part : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarAddPage}) {
      SCOPED_TRACE(std::string(mode.name) + (part == QStyle::SC_ScrollBarAddLine ? ", arrow" : ", trough"));
      BarWorld fresh;
      fresh.Open(mode);
      QScrollBar* b = fresh.bar;
      ASSERT_TRUE(b->isVisible());
      const QRect area = ScrollBarPart(b, part);
      ASSERT_TRUE(area.isValid());
      // Low in the trough: the thumb has pages to go before it reaches the pointer.
      const QPoint at = part == QStyle::SC_ScrollBarAddPage ? QPoint(area.center().x(), area.bottom() - 2) : area.center();
      int steps = 0;
      QObject::connect(b, &QAbstractSlider::actionTriggered, b, [&](int) { ++steps; });
      QTest::mousePress(b, Qt::LeftButton, {}, at);
      EXPECT_EQ(fresh.resizes.count, 0) << "the bar went and came back under the press";
      const bool repeated = QTest::qWaitFor([&] { return steps >= 3; }, 5000);
      fresh.Release(Qt::LeftButton, at);
      EXPECT_TRUE(repeated) << "steps while held: " << steps;
      EXPECT_EQ(b->value(), b->sliderPosition());
      EXPECT_TRUE(b->isVisible());
    }
  }
}

// Every way the user scrolls through the bar or past it leaves the bar in place: it neither goes
// nor comes back on the way (the viewport keeps its size), and it shows where the rows stand.
TEST(MemRowsBarPressed, ScrollingNeverTakesTheBarAwayOnTheWay) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    BarWorld fresh;
    fresh.Open(mode);
    QScrollBar* b = fresh.bar;
    ASSERT_TRUE(b->isVisible());
    const auto click = [&](QStyle::SubControl part) {
      const QRect r = ScrollBarPart(b, part);
      QTest::mouseClick(b, Qt::LeftButton, {}, r.center());
    };
    struct Way {
      const char* name;
      std::function<void()> run;
    } ways[] = {
        // First, while the current row is the top one shown: once the bar has scrolled it out of
        // sight, a page down among group rows may only bring it into sight.
        {"page down key", [&] { QTest::keyClick(&fresh.grid, Qt::Key_PageDown); }},
        {"arrow down", [&] { click(QStyle::SC_ScrollBarAddLine); }},
        {"page down", [&] { click(QStyle::SC_ScrollBarAddPage); }},
        {"arrow up", [&] { click(QStyle::SC_ScrollBarSubLine); }},
        {"wheel over the bar", [&] { TurnWheelOver(b, -1, 1, b->rect().center()); }},
        {"wheel over the cells", [&] { TurnWheelOver(fresh.grid.viewport(), -1, 1, fresh.grid.viewport()->rect().center()); }},
        {"ctrl+end", [&] { QTest::keyClick(&fresh.grid, Qt::Key_End, Qt::ControlModifier); }},
        {"ctrl+home", [&] { QTest::keyClick(&fresh.grid, Qt::Key_Home, Qt::ControlModifier); }},
    };
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      // Ctrl+End and Ctrl+Home keep to the current group among group rows.
      if (mode.grouped && QByteArray(way.name).startsWith("ctrl+")) continue;
      const int before = b->value();
      fresh.resizes.count = 0;
      way.run();
      QApplication::processEvents();
      EXPECT_NE(b->value(), before) << "nothing scrolled";
      EXPECT_EQ(fresh.resizes.count, 0) << "the bar went and came back";
      EXPECT_TRUE(b->isVisible());
      EXPECT_EQ(b->value(), b->sliderPosition());
    }
  }
}

// A bar that goes while its thumb is held (a filter leaves every row in sight) lets the thumb go:
// back with the rows, its arrows, trough and wheel serve again, with tracking on and off.
TEST(MemRowsBarPressed, ABarGoneUnderAHeldThumbLetsItGo) {
  for (const Mode& mode : kModes) {
    for (const bool tracking : {true, false}) {
      SCOPED_TRACE(std::string(mode.name) + (tracking ? ", tracking" : ", not tracking"));
      BarWorld fresh;
      fresh.Open(mode);
      fresh.grid.VertScrollBar().Tracking = tracking;
      QScrollBar* b = fresh.bar;
      ASSERT_TRUE(b->isVisible());
      const QRect thumb = ScrollBarPart(b, QStyle::SC_ScrollBarSlider);
      QTest::mousePress(b, Qt::LeftButton, {}, thumb.center());
      const QPoint at = thumb.center() + QPoint(0, b->height() / 8);
      QMouseEvent move(QEvent::MouseMove, at, b->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(b, &move);
      fresh.ds.SetFilter(QStringLiteral("[ID] <= 2"));
      fresh.ds.SetFiltered(true);
      QApplication::processEvents();
      ASSERT_FALSE(b->isVisible());
      QTest::mouseRelease(fresh.grid.window(), Qt::LeftButton, {}, QPoint(1, 1));
      fresh.ds.SetFiltered(false);
      QApplication::processEvents();
      ASSERT_TRUE(b->isVisible());
      EXPECT_FALSE(b->isSliderDown()) << "the thumb still counts as held";
      for (const QStyle::SubControl part : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarAddPage}) {
        const int before = b->value();
        QTest::mouseClick(b, Qt::LeftButton, {}, ScrollBarPart(b, part).center());
        QApplication::processEvents();
        EXPECT_GT(b->value(), before) << (part == QStyle::SC_ScrollBarAddLine ? "arrow" : "trough");
        EXPECT_EQ(b->value(), b->sliderPosition());
      }
      const int before = b->value();
      TurnWheelOver(b, -1, 1, b->rect().center());
      QApplication::processEvents();
      EXPECT_GT(b->value(), before) << "wheel over the bar";
      EXPECT_EQ(b->value(), b->sliderPosition());
    }
  }
}

}  // namespace
}  // namespace velmora::grid
