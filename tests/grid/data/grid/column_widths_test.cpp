// Column widths: the fitting and scaling arithmetic as tables, then a shown grid that refits on
// resize, shares a dragged border's change, measures its records within a time limit read on
// an injected clock, and refuses frozen and contra counts it cannot keep.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_widths.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include "grid/base/grid/grid_support.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace velmora::grid {
namespace {

TEST(ColumnFitting, SharesByBaseWidthWithinLimits) {
  ExpectFittedWidths({
      {"the last takes the rounding rest", {{0, 100}, {0, 100}, {0, 100}}, 301, 0, 0, {100, 100, 101}},
      {"by weight", {{0, 100}, {0, 300}}, 400, 0, 0, {100, 300}},
      {"deductions first", {{0, 100}, {0, 100}}, 212, 0, 12, {100, 100}},
      {"a fixed column keeps its width", {{50, 50, 0, 0, false}, {0, 10}, {0, 30}}, 250, 0, 0, {50, 50, 150}},
      // The capped column is marked and the others share the rest in a second round.
      {"max width refits", {{0, 100, 0, 60}, {0, 100}, {0, 100}}, 300, 0, 0, {60, 120, 120}},
      {"min width refits", {{0, 10, 80}, {0, 100}, {0, 100}}, 210, 0, 0, {80, 65, 65}},
      // The client is narrower than the minimum: the minimum is filled and the grid scrolls.
      {"min total", {{0, 100}, {0, 100}}, 100, 400, 0, {200, 200}},
      // Base widths all gone to 0: an equal share, not a division by zero.
      {"zero bases share equally", {{0, 0}, {0, 0}, {0, 0}}, 100, 0, 0, {33, 33, 34}},
      {"no room", {{0, 100}, {0, 100}}, 10, 0, 30, {0, 0}},
      // Rounded up to 488 of 487 with the last column at 0: the pixel comes off the one before.
      {"a rest the last cannot give", {{0, 300}, {0, 300}, {0, 1284}, {0, 0}}, 487, 0, 0, {78, 78, 331, 0}},
  });
}

TEST(ColumnFitting, ScalingKeepsTheTotalExact) {
  struct Case {
    std::vector<int> widths;
    int m, d;
    std::vector<int> expected;
  } cases[] = {
      {{25, 25, 25}, 3, 2, {38, 37, 38}},  // 113 in all, not 3 x 38
      {{64, 64}, 1, 1, {64, 64}},
      {{100, 33}, 1, 2, {50, 17}},
      {{}, 3, 2, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleColumnWidthsX(c.widths, c.m, c.d), c.expected);
}

class ColumnWidthsTest : public ::testing::Test {
 protected:
  ColumnWidthsTest() {
    d.items.Open();
    ShowGrid(grid, d.source, 500, 200);
  }
  int CellWidth(int dataCol) { return grid.GetColWidths(dataCol + grid.IndicatorOffset()); }
  int Sum() {
    int total = grid.GetColWidths(0);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) total += CellWidth(i);
    return total;
  }

  GridDb d{30};
  RecordingGrid grid;
};

TEST_F(ColumnWidthsTest, AutoFitFillsTheClientAndFollowsResizes) {
  grid.SetAutoFitColWidths(true);
  EXPECT_EQ(Sum(), grid.viewport()->width());
  grid.resize(700, 200);
  QApplication::processEvents();
  EXPECT_EQ(Sum(), grid.viewport()->width());
  // Off again: the widths they had when fitting began.
  const int before = grid.GetColumn(0)->PropWidth();
  grid.SetAutoFitColWidths(false);
  EXPECT_EQ(grid.GetColumn(0)->GetWidth(), before);
}

TEST_F(ColumnWidthsTest, DraggedBorderMovesTheNextOrTheWholeRightPart) {
  for (TColumnX* c : {grid.GetColumn(0), grid.GetColumn(1), grid.GetColumn(2), grid.GetColumn(3)}) c->SetWidth(100);
  grid.SetAutoFitColWidths(true);
  struct Case {
    bool wholeRight;
    std::vector<int> bases;  // after column 0 grew from 100 to 150
  } cases[] = {
      {false, {150, 50, 100, 100}},  // only the next one gives
      {true, {150, 83, 83, 83}},     // the right part gives in proportion
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetPropWidth(100);
    grid.LayoutChanged();
    grid.SetOptionsX(c.wholeRight ? grid.OptionsX() | dghResizeWholeRightPart : grid.OptionsX() & ~dghResizeWholeRightPart);
    const int old = grid.GetColumn(0)->GetWidth();
    grid.SetColWidths(grid.IndicatorOffset(), old * 3 / 2);
    std::vector<int> bases;
    for (int i = 0; i < 4; ++i) bases.push_back(grid.GetColumn(i)->PropWidth());
    EXPECT_EQ(bases, c.bases) << c.wholeRight;
    EXPECT_EQ(Sum(), grid.viewport()->width());
  }
}

// A width set by code while the columns fit becomes the column's weight, the next column giving
// the difference: the column keeps about that width and the columns still fill the client.
TEST_F(ColumnWidthsTest, AWidthSetByCodeUnderAutoFitIsKept) {
  for (TColumnX* c : {grid.GetColumn(0), grid.GetColumn(1), grid.GetColumn(2), grid.GetColumn(3)}) c->SetWidth(100);
  grid.SetAutoFitColWidths(true);
  const int old = grid.GetColumn(0)->GetWidth();
  grid.GetColumn(0)->SetWidth(old * 3 / 2);
  QApplication::processEvents();
  EXPECT_NEAR(grid.GetColumn(0)->GetWidth(), old * 3 / 2, 1);
  EXPECT_EQ(grid.GetColumn(0)->PropWidth(), 150);
  EXPECT_EQ(grid.GetColumn(1)->PropWidth(), 50);
  EXPECT_EQ(Sum(), grid.viewport()->width());
}

// A minimum fitting width above the client width, set while the grid shows: the columns share
// the minimum and the grid scrolls to reach them.
TEST_F(ColumnWidthsTest, AMinimumFitWidthAboveTheClientScrolls) {
  grid.SetAutoFitColWidths(true);
  ASSERT_EQ(Sum(), grid.viewport()->width());
  grid.SetMinAutoFitWidth(1200);
  QApplication::processEvents();
  EXPECT_EQ(Sum(), 1200);
  QScrollBar* bar = grid.horizontalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_GT(bar->maximum(), 0);
  grid.SetMinAutoFitWidth(0);
  QApplication::processEvents();
  EXPECT_EQ(Sum(), grid.viewport()->width());
}

TEST_F(ColumnWidthsTest, AColumnsOwnWidthIsShownWithoutANewLayout) {
  // A dragged border is written back into the column.
  TColumnX* name = grid.GetColumn(1);
  grid.SetColWidths(1 + grid.IndicatorOffset(), 77);
  EXPECT_EQ(name->GetWidth(), 77);
  // With the dataset closed behind held controls, the grid's own columns stay until the
  // controls come back, also when a column's width changes (no layout against missing fields).
  const int count = grid.DBColumns().Count();
  ScopedDisableControls held(d.items);
  d.items.Close();
  name->SetWidth(123);
  EXPECT_EQ(CellWidth(1), 123);
  ASSERT_EQ(grid.DBColumns().Count(), count);
  EXPECT_EQ(grid.GetColumn(1), name);
}

TEST_F(ColumnWidthsTest, MeasuringStopsAtTheTimeLimit) {
  // The long name is in record 25; each record costs 100 ms on the grid's clock.
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'a much much longer name than all the others' WHERE ID = 25"));
  d.items.Close();
  d.items.Open();
  qint64 now = 0;
  grid.ClockMs = [&] { return now += 100; };
  TColumnX* name = grid.GetColumn(1);
  grid.OptimizeColumnsWidth(name, 2000);
  const int limited = name->GetWidth();
  now = 0;
  grid.OptimizeColsWidth({name}, -1, 0);
  const int full = name->GetWidth();
  EXPECT_LT(limited, full);
  EXPECT_EQ(full, 5 + QFontMetrics(name->Font().Font).horizontalAdvance(
                          QStringLiteral("a much much longer name than all the others")));
  // The position survives the walk.
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
  // A double click on the border measures with the centre's limit (no clock limit reached here).
  grid.ClockMs = [] { return qint64(0); };
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  name->SetWidth(30);
  const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right() + 1, title.center().y()));
  EXPECT_EQ(name->GetWidth(), full);
}

// A double click on a selected column's border fits every selected column; on a column outside
// the selection it fits that column alone.
TEST_F(ColumnWidthsTest, ADoubleClickedBorderFitsTheSelectedColumnsWhenItIsOneOfThem) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  TColumnX* name = grid.GetColumn(1);
  TColumnX* price = grid.GetColumn(2);
  TColumnX* qty = grid.GetColumn(3);
  struct Case {
    std::vector<TColumnX*> selected;
    bool priceFits;
  } cases[] = {{{price, qty}, false}, {{name, price}, true}};
  for (const Case& c : cases) {
    for (TColumnX* column : {name, price, qty}) column->SetWidth(150);
    grid.Selection().Columns().Select(c.selected[0], false);
    grid.Selection().Columns().Select(c.selected[1], true);
    const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right() + 1, title.center().y()));
    EXPECT_LT(name->GetWidth(), 150);
    EXPECT_EQ(price->GetWidth() < 150, c.priceFits);
    EXPECT_EQ(qty->GetWidth(), 150);
  }
}

TEST_F(ColumnWidthsTest, FrozenAndContraCountsThatCannotBeKeptRaise) {
  struct Case {
    bool frozen;
    int value;
    const char* error;  // none: accepted
  } cases[] = {
      {true, -1, "Grid index out of range"},
      {true, 4, "Frozen column count must be less than scrollable column count"},
      {true, 1, nullptr},
      {false, -1, "Grid index out of range"},
      {false, 3, "Contra column count must be less than scrollable column count"},
      {false, 1, nullptr},
  };
  for (const Case& c : cases) {
    try {
      if (c.frozen) grid.SetFrozenCols(c.value);
      else grid.SetContraColCountSetting(c.value);
      EXPECT_EQ(c.error, nullptr) << c.value;
    } catch (const EInvalidGridOperationX& e) {
      ASSERT_NE(c.error, nullptr) << c.value;
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
    }
  }
  EXPECT_EQ(grid.FrozenCols(), 1);
  EXPECT_EQ(grid.ContraColCount(), 1);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The vertical bar coming with more records narrows the client: fitted columns follow it.
TEST(ColumnWidthsBar, FittedColumnsFollowTheVerticalBarComingAndGoing) {
  GridDb d(2);
  RecordingGrid grid;
  grid.SetAutoFitColWidths(true);
  d.items.Open();
  ShowGrid(grid, d.source, 500, 200);
  auto sum = [&] {
    int total = grid.GetColWidths(0);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) total += grid.GetColWidths(i + grid.IndicatorOffset());
    return total;
  };
  const int wide = grid.viewport()->width();
  EXPECT_EQ(sum(), wide);
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.Fill(40);
  d.items.Requery();
  QApplication::processEvents();
  ASSERT_LT(grid.viewport()->width(), wide);
  EXPECT_EQ(sum(), grid.viewport()->width());
  // Fewer records again: the bar goes and the columns widen.
  d.db.Exec(QStringLiteral("DELETE FROM items WHERE ID > 2"));
  d.items.Requery();
  QApplication::processEvents();
  EXPECT_EQ(grid.viewport()->width(), wide);
  EXPECT_EQ(sum(), wide);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

class FittedWidthsTest : public ::testing::Test {
 protected:
  int Sum(RecordingGrid& g) {
    int total = g.GetColWidths(0);
    for (int i = 0; i < g.DBColumns().Count(); ++i)
      if (g.GetColumn(i)->Visible()) total += g.GetColWidths(i + g.IndicatorOffset());
    return total;
  }
  GridDb d{3};
};

// The minimum is already set when the grid first shows: the columns fill it and the bar reaches them.
TEST_F(FittedWidthsTest, AMinimumSetBeforeShowingScrollsOverTheWholeTotal) {
  RecordingGrid grid;
  grid.SetAutoFitColWidths(true);
  grid.SetMinAutoFitWidth(1200);
  d.items.Open();
  ShowGrid(grid, d.source, 500, 200);
  QScrollBar* bar = grid.horizontalScrollBar();
  // Scrolled to its end, the bar shows the last column's right line at the client's edge.
  auto lastEdgeAtTheEnd = [&] {
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    const int raw = grid.DBColumns().Count() - 1 + grid.IndicatorOffset();
    return grid.CellRect(raw, 1).right() + 1;
  };
  for (int width : {500, 600}) {
    grid.resize(width, 200);
    QApplication::processEvents();
    EXPECT_EQ(Sum(grid), 1200);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(lastEdgeAtTheEnd(), grid.viewport()->width()) << width;
  }
  // A minimum equal to the client scrolls nothing.
  grid.resize(500, 200);
  QApplication::processEvents();
  grid.SetMinAutoFitWidth(grid.viewport()->width());
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(Sum(grid), grid.viewport()->width());
  // Back to the client: nothing left to scroll, no bar.
  grid.SetMinAutoFitWidth(0);
  QApplication::processEvents();
  EXPECT_EQ(Sum(grid), grid.viewport()->width());
  EXPECT_FALSE(bar->isVisible());
  grid.resize(620, 200);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
}

// The navigator panel holds the right band of the client: the fitted columns end where it starts.
TEST_F(FittedWidthsTest, FittedColumnsEndAtTheScrollBarPanel) {
  GridDb many(40);
  RecordingGrid grid;
  grid.SetAutoFitColWidths(true);
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  many.items.Open();
  ShowGrid(grid, many.source, 500, 200);
  const int right = grid.OutBoundaryData().RightIndent();
  ASSERT_GT(right, 0);
  EXPECT_EQ(Sum(grid), grid.viewport()->width() - right);
  auto scrolls = [&] {
    TCustomGridX::ScrollInfoX info;
    grid.GetScrollBarInfo(SB_HORZ, info);
    return info.Max > info.Min && (info.Page == 0 || info.Max - info.Min + 1 > int(info.Page));
  };
  EXPECT_FALSE(scrolls());
  grid.SetAutoFitColWidths(false);
  for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(300);
  QApplication::processEvents();
  EXPECT_TRUE(scrolls());
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  EXPECT_FALSE(scrolls());
  grid.resize(450, 200);
  QApplication::processEvents();
  EXPECT_FALSE(scrolls());
}

// Columns wider than the client get a bar; once fitting brings them inside, the bar goes, also
// after a dragged border and a resize.
TEST_F(FittedWidthsTest, NoBarStaysWhenFittedColumnsNoLongerOverflow) {
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 500, 200);
  for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(300);
  QApplication::processEvents();
  QScrollBar* bar = grid.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  EXPECT_EQ(Sum(grid), grid.viewport()->width());
  EXPECT_FALSE(bar->isVisible());
  // A border dragged far right: the next layout fits again and no bar is left behind.
  const QRect title = grid.CellRect(grid.IndicatorOffset() + 2, 0);
  const QPoint border(title.right() + 1, title.center().y());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border);
  QTest::mouseMove(grid.viewport(), border + QPoint(200, 0));
  QTest::mouseMove(grid.viewport(), border + QPoint(400, 0));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(400, 0));
  QApplication::processEvents();
  EXPECT_EQ(Sum(grid), grid.viewport()->width());
  EXPECT_FALSE(bar->isVisible());
  grid.resize(450, 200);
  QApplication::processEvents();
  EXPECT_EQ(Sum(grid), grid.viewport()->width());
  EXPECT_FALSE(bar->isVisible());
}

// Scaling takes the fonts the grid keeps for its footers and its grouping along; a font that
// follows its parent stays with the parent.
TEST_F(FittedWidthsTest, ScalingScalesTheFooterAndGroupingFonts) {
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 500, 200);
  auto sized = [](int px) {
    TFontX f;
    f.Font.setPixelSize(px);
    return f;
  };
  grid.FooterParams().SetFont(sized(12));
  TColumnX* name = grid.GetColumn(1);
  name->Footer().SetFont(sized(10));
  TDBGridXDataGroupsX& groups = grid.DataGrouping();
  groups.SetFont(sized(14));
  auto* level = static_cast<TDBGridXDataGroupLevelX*>(groups.AddGroupLevel());
  level->SetFont(sized(16));
  auto* footer = static_cast<TDBGridXDataGroupFooterX*>(groups.AddFooter());
  footer->SetFont(sized(20));
  auto* parented = static_cast<TDBGridXDataGroupFooterX*>(groups.AddFooter());
  const int gridPx = grid.font().pixelSize();
  grid.ChangeScale(3, 2);
  EXPECT_EQ(grid.FooterParams().Font().Font.pixelSize(), 18);
  EXPECT_EQ(name->Footer().Font().Font.pixelSize(), 15);
  EXPECT_FALSE(grid.GetColumn(2)->Footer().IsFontStored());
  EXPECT_EQ(groups.Font().Font.pixelSize(), 21);
  EXPECT_EQ(level->Font().Font.pixelSize(), 24);
  EXPECT_EQ(footer->Font().Font.pixelSize(), 30);
  EXPECT_TRUE(parented->ParentFont());
  EXPECT_EQ(grid.font().pixelSize(), gridPx);
}

// The last column hidden: the last visible one is the contra column, held at the right edge.
TEST_F(FittedWidthsTest, TheContraColumnIsTheLastVisibleOne) {
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 300, 200);
  for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
  grid.GetColumn(3)->SetVisible(false);
  grid.SetContraColCountSetting(1);
  QApplication::processEvents();
  const int priceRaw = 2 + grid.IndicatorOffset();
  const QRect price = grid.CellRect(priceRaw, 1);
  EXPECT_EQ(price.width(), 150);
  EXPECT_EQ(price.right() + 1, grid.viewport()->width());
  // Below the three records the contra column's band shows the grid's colour, as beside it.
  const QImage shot = grid.viewport()->grab().toImage();
  const QRgb background = shot.pixel(price.left() - 20, grid.viewport()->height() - 30);
  const QRect below(price.left() + 4, grid.CellRect(priceRaw, 3).bottom() + 4, price.width() - 8, 20);
  for (int y = below.top(); y <= below.bottom(); y += 3)
    for (int x = below.left(); x <= below.right(); x += 7) ASSERT_EQ(shot.pixel(x, y), background) << x << "," << y;
}

// Scrolled across to the end, the last scrollable column shows whole beside the contra column
// instead of lying partly under it.
TEST_F(FittedWidthsTest, ScrolledToTheEndTheLastScrollableColumnEndsAtTheContraColumn) {
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 300, 200);
  for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(100);
  grid.SetContraColCountSetting(1);
  QApplication::processEvents();
  grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QApplication::processEvents();
  const int contraRaw = grid.IndicatorOffset() + grid.DBColumns().Count() - 1;
  const QRect contra = grid.CellRect(contraRaw, 1);
  const QRect last = grid.CellRect(contraRaw - 1, 1);
  ASSERT_FALSE(contra.isEmpty());
  EXPECT_EQ(last.width(), 100);
  EXPECT_LE(last.right(), contra.left());
}

// More frozen columns than can be kept: the last visible column stays scrollable, also when a
// hidden column follows it.
TEST_F(FittedWidthsTest, TheLastVisibleColumnStaysScrollableUnderTooManyFrozen) {
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 300, 200);
  grid.GetColumn(1)->SetVisible(false);
  grid.GetColumn(3)->SetVisible(false);
  grid.SetFrozenCols(3);
  QApplication::processEvents();
  const int priceRaw = 2 + grid.IndicatorOffset();
  // The indicator, ID and the hidden Name beside it are fixed; Price is not.
  EXPECT_EQ(grid.FixedCols(), priceRaw);
}

}  // namespace
}  // namespace velmora::grid
