// The vertical bar of a query pages by the data rows the grid shows whole, whatever stands around
// them: footer rows, the filter row, row panels, the indicator or an open detail panel. The
// trough and the Page keys move by that page both ways.
#include "tests/grid/data/tools/tools_fixture.h"

#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QScrollBar>

#include <functional>

namespace velmora::grid {
namespace {

// Data rows whose cells lie whole in the client, above the first footer row (a cell rectangle is
// cut to what shows).
int WholeDataRows(RecordingGrid& grid) {
  const int col = grid.IndicatorOffset();
  int bottom = grid.viewport()->height();
  if (grid.ContraRowCount() > 0) bottom = grid.CellRect(col, grid.RowCount()).top();
  int rows = 0;
  for (int row = grid.TitleOffset(); row < grid.RowCount(); ++row) {
    const QRect r = grid.CellRect(col, row);
    if (r.height() == grid.GetRowHeights(row) && r.top() >= 0 && r.bottom() < bottom) ++rows;
  }
  return rows;
}

struct Around {
  const char* what;
  std::function<void(RecordingGrid&)> set;
};

TEST(RecordWindowBarPage, PagesByTheWholeDataRowsShown) {
  const std::vector<Around> cases = {
      {"no footer", [](RecordingGrid&) {}},
      {"one footer row", [](RecordingGrid& g) { g.SetFooterRowCount(1); }},
      {"two footer rows", [](RecordingGrid& g) { g.SetFooterRowCount(2); }},
      {"two footer rows and the filter row",
       [](RecordingGrid& g) {
         g.SetFooterRowCount(2);
         g.STFilter().SetVisible(true);
       }},
      {"no indicator, one footer row",
       [](RecordingGrid& g) {
         g.SetOptions(g.Options() & ~dgIndicator);
         g.SetFooterRowCount(1);
       }},
      {"row panels and a footer row",
       [](RecordingGrid& g) {
         g.RowPanel().SetActive(true);
         g.SetFooterRowCount(1);
       }},
  };
  for (const Around& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(100);
    RecordingGrid grid;
    ShowGrid(grid, d.source, 400, 300);
    c.set(grid);
    d.items.Open();
    QApplication::processEvents();
    const int page = WholeDataRows(grid);
    ASSERT_GT(page, 2);
    TVertDBGridXScrollBar& vert = grid.VertScrollBar();
    QScrollBar* bar = grid.verticalScrollBar();
    EXPECT_EQ(vert.Applied(), (TVertScrollParamsX{1, 1, 100 + page - 1, page}));
    EXPECT_EQ(bar->pageStep(), page);
    EXPECT_EQ(bar->maximum(), 100);
    d.items.Last();
    QApplication::processEvents();
    EXPECT_EQ(WholeDataRows(grid), page);
    EXPECT_EQ(vert.Applied(), (TVertScrollParamsX{100, 1, 100 + page - 1, page}));
    d.items.First();
    QApplication::processEvents();

    // A click into the trough below the thumb and above it, then the Page keys.
    QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center());
    EXPECT_EQ(d.items.RecNo(), 1 + page) << "trough below";
    EXPECT_EQ(bar->value(), 1 + page);
    d.items.SetRecNo(50);
    QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarSubPage).center());
    EXPECT_EQ(d.items.RecNo(), 50 - page) << "trough above";
    grid.setFocus();
    d.items.SetRecNo(50);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_EQ(d.items.RecNo(), 50 + page) << "Page Down";
    QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_EQ(d.items.RecNo(), 50) << "Page Up";
  }
}

// An open detail panel leaves fewer rows whole on screen: the bar's page is those rows, as the
// Page keys' is.
TEST(RecordWindowBarPage, AnOpenDetailPanelLeavesTheBarThePageOfTheRowsShown) {
  GridDb d(100);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 300);
  grid.SetFooterRowCount(1);
  d.items.Open();
  grid.RowDetailPanel().SetActive(true);
  grid.RowDetailPanel().SetHeight(90);
  d.items.SetRecNo(50);
  QApplication::processEvents();
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const int page = WholeDataRows(grid);
  ASSERT_GT(page, 0);
  EXPECT_EQ(grid.VertScrollBar().Applied().Page, page);
  EXPECT_EQ(grid.verticalScrollBar()->pageStep(), page);
  EXPECT_EQ(grid.VertScrollBar().Applied().Max, 100 + page - 1);

  // The trough and the Page keys move by that page, each from the panel open on record 50.
  QScrollBar* bar = grid.verticalScrollBar();
  struct Move {
    const char* what;
    std::function<void()> act;
    int to;
  };
  const std::vector<Move> moves = {
      {"trough below", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center()); }, 50 + page},
      {"trough above", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarSubPage).center()); }, 50 - page},
      {"Page Down", [&] { QTest::keyClick(&grid, Qt::Key_PageDown); }, 50 + page},
      {"Page Up", [&] { QTest::keyClick(&grid, Qt::Key_PageUp); }, 50 - page},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    d.items.SetRecNo(50);
    grid.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
    QApplication::processEvents();
    ASSERT_EQ(grid.VertScrollBar().Applied().Page, page);
    m.act();
    EXPECT_EQ(d.items.RecNo(), m.to);
    // The panel closed with the move: the page is the whole window again.
    EXPECT_FALSE(grid.RowDetailPanel().Visible());
    EXPECT_EQ(grid.VertScrollBar().Applied().Page, WholeDataRows(grid));
  }
}

}  // namespace
}  // namespace velmora::grid

// The visible mode set back to shown-as-needed over records that all fit hides the bar it had
// shown disabled, and leaves it enabled: once more records come, it shows and scrolls.
namespace velmora::grid {
namespace {

TEST(RecordWindowBarPage, ABarShownAlwaysThenAsNeededComesBackEnabledWithMoreRecords) {
  GridDb d(100);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 300);
  grid.SetFooterRowCount(2);
  d.items.SetFilter(QStringLiteral("ID <= 3"));
  d.items.SetFiltered(true);
  d.items.Open();
  QApplication::processEvents();
  QScrollBar* bar = grid.verticalScrollBar();
  EXPECT_FALSE(bar->isVisible());
  grid.VertScrollBar().SetVisibleMode(sbAlwaysShowX);
  QApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(bar->isEnabled());
  grid.VertScrollBar().SetVisibleMode(sbAutoShowX);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  d.items.SetFiltered(false);
  QApplication::processEvents();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->isEnabled());
  const int page = WholeDataRows(grid);
  EXPECT_EQ(bar->pageStep(), page);
  QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center());
  EXPECT_EQ(d.items.RecNo(), 1 + page);
}

}  // namespace
}  // namespace velmora::grid

// The bar over an open detail panel: the panel resized or the grid made shorter while it is open,
// the thumb dragged to either end, and a grid too short to show one row whole.
namespace velmora::grid {
namespace {

struct OpenPanelGrid {
  OpenPanelGrid() {
    ShowGrid(grid, d.source, 400, 300);
    d.items.Open();
    grid.RowDetailPanel().SetActive(true);
    grid.RowDetailPanel().SetHeight(90);
    d.items.SetRecNo(50);
    QApplication::processEvents();
  }
  bool Open() {
    const bool opened = grid.RowDetailPanel().SetVisible(true);
    QApplication::processEvents();
    return opened;
  }
  GridDb d{100};
  RecordingGrid grid;
};

TEST(RecordWindowBarPage, TheBarFollowsTheRowsShownWhileTheOpenPanelOrTheGridChangesSize) {
  struct Change {
    const char* what;
    std::function<void(RecordingGrid&)> act;
  };
  const std::vector<Change> changes = {
      {"panel taller", [](RecordingGrid& g) { g.RowDetailPanel().SetHeight(150); }},
      {"panel shorter", [](RecordingGrid& g) { g.RowDetailPanel().SetHeight(30); }},
      {"grid shorter", [](RecordingGrid& g) { g.window()->resize(g.window()->width(), g.window()->height() - 60); }},
      {"grid taller", [](RecordingGrid& g) { g.window()->resize(g.window()->width(), g.window()->height() + 80); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    OpenPanelGrid b;
    ASSERT_TRUE(b.Open());
    const int before = WholeDataRows(b.grid);
    c.act(b.grid);
    QApplication::processEvents();
    ASSERT_TRUE(b.grid.RowDetailPanel().Visible());
    const int page = WholeDataRows(b.grid);
    EXPECT_NE(page, before) << "the change should alter the rows shown";
    EXPECT_EQ(b.grid.VertScrollBar().Applied().Page, page);
    EXPECT_EQ(b.grid.verticalScrollBar()->pageStep(), page);
    EXPECT_EQ(b.grid.verticalScrollBar()->maximum(), 100);
    EXPECT_EQ(b.grid.verticalScrollBar()->value(), 50);
  }
}

// Dragging the thumb past either end of the groove reaches the last or the first record, from a
// panel open in the middle and from one open on the last record.
TEST(RecordWindowBarPage, TheThumbDraggedToAnEndOverAnOpenPanelReachesThatEndsRecord) {
  struct Drag {
    const char* what;
    int from;
    bool down;
    int to;
  };
  const std::vector<Drag> drags = {
      {"middle to the end", 50, true, 100},
      {"middle to the start", 50, false, 1},
      {"last to the start", 100, false, 1},
  };
  for (const Drag& m : drags) {
    SCOPED_TRACE(m.what);
    OpenPanelGrid b;
    b.d.items.SetRecNo(m.from);
    QApplication::processEvents();
    ASSERT_TRUE(b.Open());
    QScrollBar* bar = b.grid.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), m.from);
    const QPoint grip = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    const QPoint end(grip.x(), m.down ? bar->height() + 200 : -200);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, QPoint(grip.x(), grip.y() + (m.down ? 5 : -5)));
    QTest::mouseMove(bar, end);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
    EXPECT_FALSE(bar->isSliderDown());
    EXPECT_EQ(b.d.items.RecNo(), m.to);
    EXPECT_EQ(bar->value(), m.to);
    EXPECT_EQ(bar->pageStep(), WholeDataRows(b.grid));
  }
}

// The last record with its panel open: the thumb stands at the end of the groove.
TEST(RecordWindowBarPage, ThePanelOpenOnTheLastRecordLeavesTheThumbAtTheEnd) {
  OpenPanelGrid b;
  b.d.items.Last();
  QApplication::processEvents();
  ASSERT_TRUE(b.Open());
  QScrollBar* bar = b.grid.verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->pageStep(), WholeDataRows(b.grid));
  const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
  const QRect addLine = ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine);
  EXPECT_TRUE(ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).isEmpty() || thumb.bottom() + 1 >= addLine.top());
}

// No data row shows whole: the bar and the Page keys still move one record at a time.
TEST(RecordWindowBarPage, AGridTooShortForAWholeRowPagesByOneRecord) {
  GridDb d(100);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 300);
  d.items.Open();
  QApplication::processEvents();
  // The title and a part of the first data row.
  const int titleBottom = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).top();
  const int rowHeight = grid.GetRowHeights(grid.TitleOffset());
  const int chrome = grid.window()->height() - grid.viewport()->height();
  grid.window()->resize(grid.window()->width(), chrome + titleBottom + rowHeight / 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.viewport()->height() == titleBottom + rowHeight / 2; }));
  QApplication::processEvents();
  ASSERT_EQ(WholeDataRows(grid), 0);
  QScrollBar* bar = grid.verticalScrollBar();
  if (bar->isVisible() && bar->height() > 0) {
    EXPECT_EQ(bar->pageStep(), 1);
    EXPECT_EQ(bar->maximum(), 100);
  }
  EXPECT_EQ(grid.VertScrollBar().Applied(), (TVertScrollParamsX{1, 1, 100, 1}));
  grid.setFocus();
  d.items.SetRecNo(50);
  QTest::keyClick(&grid, Qt::Key_PageDown);
  EXPECT_EQ(d.items.RecNo(), 51);
  QTest::keyClick(&grid, Qt::Key_PageUp);
  EXPECT_EQ(d.items.RecNo(), 50);
}

}  // namespace
}  // namespace velmora::grid

// Records that all fit until a detail panel pushes the last of them out of sight: the bar comes
// while the panel is open, scrolls to the records under it, and goes once the panel closes.
namespace velmora::grid {
namespace {

TEST(RecordWindowBarPage, RecordsPushedOutOfSightByAnOpenPanelBringTheBarUntilItCloses) {
  OpenPanelGrid b;
  const int fit = WholeDataRows(b.grid);
  ASSERT_GT(fit, 6);
  b.d.items.SetFilter(QStringLiteral("ID <= %1").arg(fit));
  b.d.items.SetFiltered(true);
  QApplication::processEvents();
  QScrollBar* bar = b.grid.verticalScrollBar();
  ASSERT_FALSE(bar->isVisible());
  b.d.items.SetRecNo(2);
  QApplication::processEvents();
  ASSERT_TRUE(b.Open());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }));
  EXPECT_TRUE(b.grid.RowDetailPanel().Visible());
  const int page = WholeDataRows(b.grid);
  ASSERT_LT(page, fit);
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(bar->pageStep(), page);
  EXPECT_EQ(bar->maximum(), fit);
  EXPECT_EQ(bar->value(), 2);
  // The records under the panel are the bar's to reach: its trough moves one page on.
  QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center());
  EXPECT_EQ(b.d.items.RecNo(), 2 + page);
  EXPECT_FALSE(b.grid.RowDetailPanel().Visible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }));
  // Opened and closed again by hand: the bar comes and goes with it.
  ASSERT_TRUE(b.Open());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }));
  ASSERT_TRUE(b.grid.RowDetailPanel().SetVisible(false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isVisible(); }));
  EXPECT_EQ(b.d.items.RecNo(), 2 + page);
  EXPECT_EQ(WholeDataRows(b.grid), fit);
}

}  // namespace
}  // namespace velmora::grid
