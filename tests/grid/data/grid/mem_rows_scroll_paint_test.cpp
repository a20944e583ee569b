// An in-memory table's rows scrolled after their layout changed (row panels gone, a column
// hidden, group rows shown): what the screen shows equals a fresh paint, whichever way the user
// scrolls (the thumb held and dragged, the arrow or trough held, the wheel, the keys) and
// whatever the bar's visible mode.
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <functional>
#include <string>

namespace velmora::grid {
namespace {

// Pixels where the screen differs from a fresh paint of the grid. The style's own scroll bars are
// left out: a bar part repainted alone may blend a translucent outline once more than a whole
// paint does.
int OffFreshPaint(TDBGridX& grid, QRect* where) {
  QImage screen = OnScreen(&grid).convertToFormat(QImage::Format_RGB32);
  QImage fresh = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (screen.size() != fresh.size()) return screen.width() * screen.height();
  for (QScrollBar* bar : grid.findChildren<QScrollBar*>())
    if (bar->isVisible()) {
      const QRect area(bar->mapTo(&grid, QPoint(0, 0)), bar->size());
      for (QImage* image : {&screen, &fresh}) QPainter(image).fillRect(area, Qt::black);
    }
  int off = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (screen.pixel(x, y) != fresh.pixel(x, y)) {
        ++off;
        *where |= QRect(x, y, 1, 1);
      }
  return off;
}

std::string Where(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The layout change a case makes once the grid shows.
struct Change {
  const char* name;
  bool rowPanelsFirst;  // the grid opens in row panels
  std::function<void(TDBGridX&)> run;
};

const Change kChanges[] = {
    {"row panels gone, a column hidden", true,
     [](TDBGridX& g) {
       g.RowPanel().SetActive(false);
       g.GetColumn(1)->SetVisible(false);
     }},
    {"row panels gone", true, [](TDBGridX& g) { g.RowPanel().SetActive(false); }},
    {"a column hidden", false, [](TDBGridX& g) { g.GetColumn(1)->SetVisible(false); }},
    {"group rows, a column hidden", false,
     [](TDBGridX& g) {
       g.DataGrouping().SetDefaultStateExpanded(true);
       g.DataGrouping().AddGroupLevel(g.DataGrouping().GroupColumnOf(g.GetColumn(2)));
       g.DataGrouping().SetActive(true);
       g.GetColumn(1)->SetVisible(false);
     }},
};

// Two hundred records in a grid with a footer, a fixed column and multi-select, as the
// program's lists of items show.
struct PaintWorld {
  void Open(const Change& change, bool pixels, TScrollBarVisibleModeX mode) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger},
                                    {"Name", mfcString, ftWideString, 40},
                                    {"Cat", mfcString, ftWideString, 20},
                                    {"Qty", mfcNumeric, ftInteger}});
    static const char* const cats[] = {"a", "b", "a", "c", "b"};
    for (int i = 1; i <= 200; ++i)
      memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i), QString::fromLatin1(cats[i % 5]), i % 7});
    source.SetDataSet(&ds);
    ds.Open();
    for (const char* name : {"ID", "Name", "Cat", "Qty"})
      grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    grid.SetFrozenCols(1);
    grid.SetOptions(grid.Options() | dgMultiSelect | dgRowLines | dgColLines);
    grid.SetOptionsX(grid.OptionsX() | dghHotTrack);
    grid.SetFooterRowCount(1);
    grid.SumList().SetActive(true);
    grid.VertScrollBar().SetSmoothStep(pixels);
    grid.VertScrollBar().SetVisibleMode(mode);
    if (change.rowPanelsFirst) grid.RowPanel().SetActive(true);
    ShowGrid(grid, source, 420, 300);
    grid.setFocus();
    QApplication::processEvents();
    change.run(grid);
    QApplication::processEvents();
    bar = grid.verticalScrollBar();
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
  QScrollBar* bar = nullptr;
};

struct BarCase {
  const char* name;
  bool pixels;
};
constexpr BarCase kBars[] = {{"whole rows", false}, {"pixels", true}};

// The thumb held and dragged down in several moves: the screen is a fresh paint at every move
// and after the release.
TEST(MemRowsScrollPaint, ADraggedThumbLeavesNoStalePixel) {
  for (const BarCase& bar : kBars)
    for (const Change& change : kChanges)
      for (const bool tracking : {true, false}) {
        SCOPED_TRACE(std::string(bar.name) + ", " + change.name + (tracking ? ", tracking" : ", not tracking"));
        PaintWorld w;
        w.Open(change, bar.pixels, sbAutoShowX);
        w.grid.VertScrollBar().Tracking = tracking;
        QScrollBar* b = w.bar;
        ASSERT_TRUE(b->isVisible());
        const QRect thumb = ScrollBarPart(b, QStyle::SC_ScrollBarSlider);
        QPoint at = thumb.center();
        QTest::mousePress(b, Qt::LeftButton, {}, at);
        for (int i = 0; i < 6; ++i) {
          // A few rows a move: the rows' pixels scroll rather than repaint whole.
          at += QPoint(0, 1 + i % 2);
          QMouseEvent move(QEvent::MouseMove, at, b->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(b, &move);
          QApplication::processEvents();
          QRect where;
          EXPECT_EQ(OffFreshPaint(w.grid, &where), 0) << "move " << i << " within " << Where(where) << " top " << w.grid.TopRow();
        }
        QTest::mouseRelease(b, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_FALSE(b->isSliderDown());
        EXPECT_GT(b->value(), b->minimum()) << "the drag scrolled nothing";
        QRect where;
        EXPECT_EQ(OffFreshPaint(w.grid, &where), 0) << "after the release within " << Where(where);
      }
}

// Every other way of scrolling, in each of the bar's visible modes (a bar never shown still
// scrolls the rows by the wheel and the keys).
TEST(MemRowsScrollPaint, ArrowsTroughWheelAndKeysLeaveNoStalePixel) {
  struct Mode {
    const char* name;
    TScrollBarVisibleModeX mode;
  };
  const Mode modes[] = {{"always", sbAlwaysShowX}, {"as needed", sbAutoShowX}, {"never", sbNeverShowX}};
  for (const BarCase& bar : kBars)
    for (const Change& change : kChanges)
      for (const Mode& mode : modes) {
        SCOPED_TRACE(std::string(bar.name) + ", " + change.name + ", " + mode.name);
        struct Way {
          const char* name;
          bool needsBar;
          std::function<void(PaintWorld&)> run;
        };
        const auto hold = [](QScrollBar* b, QStyle::SubControl part) {
          const QRect area = ScrollBarPart(b, part);
          const QPoint at = part == QStyle::SC_ScrollBarAddPage ? QPoint(area.center().x(), area.bottom() - 2) : area.center();
          int steps = 0;
          const QMetaObject::Connection counting =
              QObject::connect(b, &QAbstractSlider::actionTriggered, b, [&](int) { ++steps; });
          QTest::mousePress(b, Qt::LeftButton, {}, at);
          const bool repeated = QTest::qWaitFor([&] { return steps >= 3; }, 5000);
          QTest::mouseRelease(b, Qt::LeftButton, {}, at);
          QObject::disconnect(counting);
          EXPECT_TRUE(repeated) << "steps while held: " << steps;
        };
        const Way ways[] = {
            {"arrow held", true, [&](PaintWorld& w) { hold(w.bar, QStyle::SC_ScrollBarAddLine); }},
            {"trough held", true, [&](PaintWorld& w) { hold(w.bar, QStyle::SC_ScrollBarAddPage); }},
            {"wheel over the cells",
             false,
             [](PaintWorld& w) { TurnWheelOver(w.grid.viewport(), -2, 1, w.grid.viewport()->rect().center()); }},
            {"page down keys", false,
             [](PaintWorld& w) {
               QTest::keyClick(&w.grid, Qt::Key_PageDown);
               QTest::keyClick(&w.grid, Qt::Key_PageDown);
             }},
            {"down keys", false,
             [](PaintWorld& w) {
               for (int i = 0; i < 30; ++i) QTest::keyClick(&w.grid, Qt::Key_Down);
             }},
        };
        for (const Way& way : ways) {
          SCOPED_TRACE(way.name);
          if (way.needsBar && mode.mode == sbNeverShowX) continue;
          PaintWorld w;
          w.Open(change, bar.pixels, mode.mode);
          EXPECT_EQ(w.bar->isVisible(), mode.mode != sbNeverShowX);
          // A bar never shown holds no range: the rows' own pixel offset tells a scroll by less than a row.
          const int topBefore = w.grid.TopRow(), offsetBefore = w.grid.verticalScrollBar()->value(),
                    pixelsBefore = w.grid.GetTopRowOffset();
          way.run(w);
          QApplication::processEvents();
          EXPECT_TRUE(w.grid.TopRow() != topBefore || w.grid.verticalScrollBar()->value() != offsetBefore ||
                      w.grid.GetTopRowOffset() != pixelsBefore)
              << "nothing scrolled; top row " << w.grid.TopRow() << ", offset " << w.grid.GetTopRowOffset();
          QRect where;
          EXPECT_EQ(OffFreshPaint(w.grid, &where), 0) << "within " << Where(where);
        }
      }
}

}  // namespace
}  // namespace velmora::grid
