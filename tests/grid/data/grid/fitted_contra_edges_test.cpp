// Fitted columns beside contra columns, frozen columns, boundaries and the navigator band: the
// columns end where the data area ends, the last scrolled column ends before the contra band and
// nothing is left to scroll; the rounding rest of the shares never overshoots.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/axis/grid_line_params.h"
#include "grid/base/grid/grid_types.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_widths.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/scroll_bar_panel.h"

#include <QScrollBar>

#include <string>

namespace velmora::grid {
namespace {

bool Scrolls(RecordingGrid& g) {
  TCustomGridX::ScrollInfoX info;
  g.GetScrollBarInfo(SB_HORZ, info);
  return info.Max > info.Min && (info.Page == 0 || info.Max - info.Min + 1 > int(info.Page));
}

// Every pairing of indicator, column lines, drawn boundaries, frozen and contra counts and the
// navigator band: the contra column closes the data area at its right edge, the scrolled column
// before it ends at or before the contra band, and no horizontal range is left.
TEST(FittedContraColumns, FillTheDataAreaWithoutAScrollRangeUnderEveryLineSetting) {
  struct Case {
    bool indicator, colLines, boundaries;
    int frozen, contra;
    bool panel;
  } cases[] = {
      {false, true, false, 0, 1, false}, {true, true, false, 0, 2, false}, {false, false, true, 0, 1, false},
      {true, false, true, 1, 1, false},  {true, true, true, 1, 1, false},  {true, true, false, 0, 1, true},
      {false, true, true, 1, 2, true},   {true, false, false, 1, 1, true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string("indicator ") + (c.indicator ? "on" : "off") + ", lines " +
                             (c.colLines ? "on" : "off") + ", boundaries " + (c.boundaries ? "on" : "off") +
                             ", frozen " + std::to_string(c.frozen) + ", contra " + std::to_string(c.contra) +
                             ", panel " + (c.panel ? "on" : "off");
    SCOPED_TRACE(what);
    GridDb d(40);
    d.items.Open();
    RecordingGrid grid;
    if (c.panel) grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    ShowGrid(grid, d.source, 437, 220);
    auto o = grid.Options();
    o = c.indicator ? (o | dgIndicator) : (o & ~dgIndicator);
    o = c.colLines ? (o | dgColLines) : (o & ~dgColLines);
    grid.SetOptions(o);
    grid.GridLineParams().SetGridBoundaries(c.boundaries);
    grid.SetFrozenCols(c.frozen);
    grid.SetContraColCountSetting(c.contra);
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
    ASSERT_EQ(grid.ContraColCount(), c.contra);
    const int dataRight = grid.viewport()->width() - grid.OutBoundaryData().RightIndent();
    const int lastRaw = grid.IndicatorOffset() + grid.DBColumns().Count() - 1;
    const int firstContraRaw = lastRaw - c.contra + 1;
    const int row = grid.TitleOffset();
    const QRect last = grid.CellRect(lastRaw, row);
    const QRect contra = grid.CellRect(firstContraRaw, row);
    const QRect scrolled = grid.CellRect(firstContraRaw - 1, row);
    EXPECT_EQ(last.right() + 1, dataRight);
    ASSERT_FALSE(scrolled.isEmpty());
    EXPECT_EQ(scrolled.width(), grid.GetColWidths(firstContraRaw - 1)) << "the last scrolled column is cut";
    EXPECT_LE(scrolled.right(), contra.left());
    // Fitting leaves no gap of more than the boundary's line either.
    EXPECT_GE(scrolled.right() + 2, contra.left());
    EXPECT_FALSE(Scrolls(grid));
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    // A resize refits to the same end.
    grid.resize(391, 220);
    QApplication::processEvents();
    EXPECT_EQ(grid.CellRect(lastRaw, row).right() + 1, grid.viewport()->width() - grid.OutBoundaryData().RightIndent());
    EXPECT_FALSE(Scrolls(grid));
  }
}

// A border dragged under fitting beside the contra column (with and without column lines): the
// dragged column takes the new width, the contra column after it gives the difference, and the
// columns still end at the client's edge with nothing to scroll.
TEST(FittedContraColumns, ABorderDraggedBeforeTheContraColumnIsTakenFromIt) {
  for (const bool lines : {true, false}) {
    SCOPED_TRACE(lines ? "lines" : "no lines");
    GridDb d(10);
    d.items.Open();
    RecordingGrid grid;
    ShowGrid(grid, d.source, 437, 220);
    grid.SetOptions(lines ? (grid.Options() | dgColLines) : (grid.Options() & ~dgColLines));
    grid.SetContraColCountSetting(1);
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
    const int priceRaw = grid.IndicatorOffset() + 2;
    const int contraRaw = priceRaw + 1;
    const int price = grid.GetColWidths(priceRaw), contra = grid.GetColWidths(contraRaw);
    const QRect title = grid.CellRect(priceRaw, 0);
    const QPoint border(title.right(), title.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border);
    QTest::mouseMove(grid.viewport(), border - QPoint(15, 0));
    QTest::mouseMove(grid.viewport(), border - QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border - QPoint(30, 0));
    QApplication::processEvents();
    EXPECT_NEAR(grid.GetColWidths(priceRaw), price - 30, 1);
    EXPECT_NEAR(grid.GetColWidths(contraRaw), contra + 30, 1);
    EXPECT_EQ(grid.CellRect(contraRaw, grid.TitleOffset()).right() + 1, grid.viewport()->width());
    EXPECT_FALSE(Scrolls(grid));
  }
}

// The grid shown 437 by 220 with its columns fitted, beside the bar's extra panel shown without
// items.
void ShowFittedBesideAnEmptyPanel(RecordingGrid& grid, GridDb& d) {
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
  ShowGrid(grid, d.source, 437, 220);
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
}

// In panel mode the right band is there only while the vertical panel bar can move: with three
// records it is 0 and the fitted columns reach the client's edge; with many it comes, and the
// columns end where it begins.
TEST(FittedPanelBand, TheColumnsFollowTheRightBandComingAndGoing) {
  for (const int records : {3, 40}) {
    SCOPED_TRACE(records);
    GridDb d(records);
    d.items.Open();
    RecordingGrid grid;
    ShowFittedBesideAnEmptyPanel(grid, d);
    const int band = grid.OutBoundaryData().RightIndent();
    if (records == 3) {
      EXPECT_EQ(band, 0);
    } else {
      EXPECT_GT(band, 0);
    }
    const int lastRaw = grid.IndicatorOffset() + grid.DBColumns().Count() - 1;
    EXPECT_EQ(grid.CellRect(lastRaw, grid.TitleOffset()).right() + 1, grid.viewport()->width() - band);
    EXPECT_FALSE(Scrolls(grid));
  }
  // The records grow while the grid shows: the band comes and the columns refit to it.
  GridDb d(3);
  d.items.Open();
  RecordingGrid grid;
  ShowFittedBesideAnEmptyPanel(grid, d);
  ASSERT_EQ(grid.OutBoundaryData().RightIndent(), 0);
  d.items.Close();
  d.db.Exec(QStringLiteral("INSERT INTO items SELECT ID + 100, Name, Price, Qty FROM items"));
  d.db.Exec(QStringLiteral("INSERT INTO items SELECT ID + 1000, Name, Price, Qty FROM items"));
  d.db.Exec(QStringLiteral("INSERT INTO items SELECT ID + 10000, Name, Price, Qty FROM items"));
  d.items.Open();
  QApplication::processEvents();
  const int band = grid.OutBoundaryData().RightIndent();
  EXPECT_GT(band, 0);
  const int lastRaw = grid.IndicatorOffset() + grid.DBColumns().Count() - 1;
  EXPECT_EQ(grid.CellRect(lastRaw, grid.TitleOffset()).right() + 1, grid.viewport()->width() - band);
  EXPECT_FALSE(Scrolls(grid));
}

// A minimum fitting width above the client: the columns take the minimum, the bar (the grid's own
// or the panel's) scrolls over exactly that, and at its end the last column ends at the data
// area's right edge, with or without a contra column.
TEST(FittedMinimumWidth, TheBarScrollsOverTheMinimumAndEndsAtTheLastColumn) {
  for (const bool panel : {false, true}) {
    for (const int contra : {0, 1}) {
      SCOPED_TRACE(std::string(panel ? "panel" : "own bar") + ", contra " + std::to_string(contra));
      GridDb d(40);
      d.items.Open();
      RecordingGrid grid;
      if (panel) {
        grid.HorzScrollBar().ExtraPanel().SetVisible(true);
        grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
      }
      ShowGrid(grid, d.source, 437, 220);
      grid.SetContraColCountSetting(contra);
      grid.SetAutoFitColWidths(true);
      grid.SetMinAutoFitWidth(900);
      QApplication::processEvents();
      int total = grid.GetColWidths(0);
      for (int i = 0; i < grid.DBColumns().Count(); ++i) total += grid.GetColWidths(i + grid.IndicatorOffset());
      const int boundary = contra > 0 && (grid.Options() & dgColLines) ? 1 : 0;
      EXPECT_EQ(total + boundary, 900);
      ASSERT_TRUE(Scrolls(grid));
      QScrollBar* bar = panel ? HorzPanelControl(grid)->ScrollBar() : grid.horizontalScrollBar();
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      QApplication::processEvents();
      const int dataRight = grid.viewport()->width() - grid.OutBoundaryData().RightIndent();
      const int lastRaw = grid.IndicatorOffset() + grid.DBColumns().Count() - 1;
      const QRect last = grid.CellRect(lastRaw, grid.TitleOffset());
      EXPECT_EQ(last.right() + 1, dataRight);
      const QRect before = grid.CellRect(lastRaw - 1, grid.TitleOffset());
      EXPECT_EQ(before.width(), grid.GetColWidths(lastRaw - 1));
      EXPECT_GE(before.right() + 2, last.left());
      // Back to the client's width: nothing to scroll.
      grid.SetMinAutoFitWidth(0);
      QApplication::processEvents();
      EXPECT_FALSE(Scrolls(grid));
    }
  }
}

// Fitting turned on while the view is scrolled to the right goes back to the first scrollable
// column and leaves no bar; resizes refit; turned off, every column gets back the width it had
// when fitting began, frozen and contra columns too.
TEST(FittingOnAndOff, StartsAtTheFirstScrollableColumnAndGivesTheWidthsBack) {
  GridDb d(10);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 437, 220);
  const int widths[] = {170, 230, 190, 210};
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(widths[i]);
  grid.SetFrozenCols(1);
  QApplication::processEvents();
  QScrollBar* bar = grid.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QApplication::processEvents();
  ASSERT_GT(grid.LeftCol(), grid.FixedCols());
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  EXPECT_EQ(grid.LeftCol(), grid.FixedCols());
  EXPECT_EQ(grid.GetLeftColOffset(), 0);
  EXPECT_FALSE(Scrolls(grid));
  // Shares follow the widths at turn-on (170 : 230 : 190 : 210).
  EXPECT_LT(grid.GetColumn(0)->GetWidth(), grid.GetColumn(2)->GetWidth());
  EXPECT_LT(grid.GetColumn(2)->GetWidth(), grid.GetColumn(3)->GetWidth());
  for (const int w : {600, 300}) {
    grid.resize(w, 220);
    QApplication::processEvents();
    EXPECT_FALSE(Scrolls(grid)) << w;
  }
  grid.SetAutoFitColWidths(false);
  QApplication::processEvents();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grid.GetColumn(i)->GetWidth(), widths[i]) << i;
  EXPECT_TRUE(bar->isVisible());
}

// The shares: three equal bases in 301 pixels give 100, 100, 101; a rest the last column cannot
// give because of its minimum comes off the columns before it; a column capped by its maximum is
// held at it and the others share the rest in a further round.
TEST(FittedShares, TheRoundingRestNeverOvershootsTheSpace) {
  ExpectFittedWidths({
      {"rest to the last", {{0, 100, 0, 0, true}, {0, 100, 0, 0, true}, {0, 100, 0, 0, true}}, 301, 0, 0, {100, 100, 101}},
      // 2 * 1/3 rounds to 1 each: 3 in 2; the last is held at its minimum 1, the one before gives.
      {"last held at its minimum", {{0, 1, 0, 0, true}, {0, 1, 0, 0, true}, {0, 1, 1, 0, true}}, 2, 0, 0, {1, 0, 1}},
      {"capped column", {{0, 100, 0, 60, true}, {0, 100, 0, 0, true}, {0, 100, 0, 0, true}}, 300, 0, 0, {60, 120, 120}},
      {"a fixed column last keeps its width", {{0, 1, 0, 0, true}, {0, 1, 0, 0, true}, {50, 0, 0, 0, false}}, 53, 0, 0, {2, 1, 50}},
      {"minimum total above the client", {{0, 100, 0, 0, true}, {0, 100, 0, 0, true}}, 100, 301, 1, {150, 150}},
  });
}

}  // namespace
}  // namespace velmora::grid
