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
