// Widths the user sets by the mouse, seen from what stays around them: a column whose limits
// contradict each other, the record and rows in view after a double click measured the records,
// and a column taken out of the fitting.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/base/tools/graphics.h"

#include <QFontMetrics>
#include <QTest>

namespace velmora::grid {
namespace {

class SizedAndMeasured : public ::testing::Test {
 protected:
  SizedAndMeasured() {
    d.items.Open();
    ShowGrid(grid, d.source, 520, 200);
  }
  int Raw(int dataCol) const { return dataCol + grid.IndicatorOffset(); }
  QPoint Border(int dataCol) {
    const QRect title = grid.CellRect(Raw(dataCol), 0);
    return {title.right() + 1, title.center().y()};
  }
  void Drag(int dataCol, int dx) {
    const QPoint from = Border(dataCol);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), from + QPoint(dx / 2, 0));
    QTest::mouseMove(grid.viewport(), from + QPoint(dx, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    QApplication::processEvents();
  }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }

  GridDb d{40};
  RecordingGrid grid;
};

// A minimum above the maximum: the column's width is the maximum raised to the minimum, and a
// dragged border ends there too, whichever way it went, in the cell as in the column; under
// fitting such a column cannot change, so neither do the weights.
TEST_F(SizedAndMeasured, ADraggedBorderEndsWhereTheColumnsOwnLimitsPutIt) {
  const struct {
    const char* what;
    int dx;
    bool trace, fit;
  } cases[] = {
      {"wider", 60, false, false},
      {"narrower", -40, false, false},
      {"wider, live", 60, true, false},
      {"narrower, live", -40, true, false},
      {"wider, fitted", 60, false, true},
      {"narrower, fitted", -40, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SetAutoFitColWidths(false);
    grid.SetOptionsX(c.trace ? grid.OptionsX() | dghTraceColSizing : grid.OptionsX() & ~dghTraceColSizing);
    TColumnX* sized = grid.GetColumn(1);
    sized->SetMinWidth(0);
    sized->SetMaxWidth(0);
    for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(100);
    grid.SetAutoFitColWidths(c.fit);
    sized->SetMinWidth(120);
    sized->SetMaxWidth(80);
    sized->SetWidth(100);
    QApplication::processEvents();
    const int own = sized->GetWidth();
    ASSERT_EQ(own, 120);
    const int base = sized->PropWidth(), nextBase = grid.GetColumn(2)->PropWidth();
    Drag(1, c.dx);
    EXPECT_EQ(sized->GetWidth(), own);
    EXPECT_EQ(grid.GetColWidths(Raw(1)), own);
    if (c.fit) {
      EXPECT_EQ(sized->PropWidth(), base);
      EXPECT_EQ(grid.GetColumn(2)->PropWidth(), nextBase);
    }
  }
}

// Measuring walks every record and comes back: the same record stays current in the same row,
// with the same records in view, wherever the user had scrolled.
TEST_F(SizedAndMeasured, ADoubleClickedBorderKeepsTheRecordAndTheRowsInView) {
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  for (const int moveBy : {0, 3, 17, 39}) {
    SCOPED_TRACE(moveBy);
    d.items.First();
    d.items.MoveBy(moveBy);
    QApplication::processEvents();
    const qint64 id = Id();
    const int active = grid.DataLinkX().ActiveRecord();
    const qint64 top = grid.IdAtRow(grid.TitleOffset());
    grid.GetColumn(1)->SetWidth(150);
    QApplication::processEvents();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
    QApplication::processEvents();
    EXPECT_LT(grid.GetColumn(1)->GetWidth(), 150);
    EXPECT_EQ(Id(), id);
    EXPECT_EQ(grid.DataLinkX().ActiveRecord(), active);
    EXPECT_EQ(grid.IdAtRow(grid.TitleOffset()), top);
    EXPECT_EQ(grid.Row() - grid.TitleOffset(), active);
  }
}

// A column taken out of the fitting goes back to the width it had when fitting began; the
// others fill the rest of the client.
TEST_F(SizedAndMeasured, AColumnTakenOutOfTheFittingGetsItsBaseWidthBack) {
  const int widths[] = {60, 90, 120, 70};
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(widths[i]);
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  TColumnX* taken = grid.GetColumn(2);
  ASSERT_NE(taken->GetWidth(), 120);
  taken->SetAutoFitColWidth(false);
  QApplication::processEvents();
  EXPECT_EQ(taken->GetWidth(), 120);
  int total = grid.IndicatorOffset() ? grid.GetColWidths(0) : 0;
  for (int i = 0; i < 4; ++i) total += grid.GetColWidths(Raw(i));
  EXPECT_EQ(total, grid.viewport()->width());
  // Dragged now, it keeps what the pointer gave it while the others refit.
  Drag(2, 30);
  EXPECT_EQ(taken->GetWidth(), 150);
  total = grid.IndicatorOffset() ? grid.GetColWidths(0) : 0;
  for (int i = 0; i < 4; ++i) total += grid.GetColWidths(Raw(i));
  EXPECT_EQ(total, grid.viewport()->width());
}

// A double click on a border inside an all-records selection fits every column; after it the
// selection is still all.
TEST_F(SizedAndMeasured, ADoubleClickedBorderInAnAllSelectionFitsEveryColumn) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(130);
  QApplication::processEvents();
  grid.Selection().SelectAll();
  ASSERT_EQ(grid.Selection().SelectionType(), gstAll);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Border(1));
  QApplication::processEvents();
  for (int i = 0; i < 4; ++i) EXPECT_LT(grid.GetColumn(i)->GetWidth(), 130) << i;
  EXPECT_EQ(grid.Selection().SelectionType(), gstAll);
}

// Frozen columns count visible ones: a hidden first column passes the frozen place on to the
// next, which stays put while the grid scrolls and still takes the current cell.
TEST_F(SizedAndMeasured, AHiddenFirstColumnPassesTheFrozenPlaceOn) {
  grid.resize(260, 200);
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(120);
  grid.GetColumn(0)->SetVisible(false);
  grid.SetFrozenCols(1);
  QApplication::processEvents();
  const QRect frozen = grid.CellRect(Raw(1), 1);
  grid.setFocus();
  grid.SetSelectedIndex(3);
  QApplication::processEvents();
  ASSERT_GT(grid.LeftCol(), grid.FixedCols());
  EXPECT_EQ(grid.CellRect(Raw(1), 1), frozen);
  for (const int expected : {2, 1, 1}) {
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.GetSelectedIndex(), expected);
  }
}

// A frozen column's border, double-clicked while the grid is scrolled, fits the frozen column,
// not the scrolled one that now stands beside it; on the mirrored grid too.
TEST_F(SizedAndMeasured, AFrozenBorderDoubleClickedWhileScrolledFitsTheFrozenColumn) {
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  grid.resize(250, 200);
  TColumnX* name = grid.GetColumn(1);
  name->OptimizeWidth();
  const int fitted = name->GetWidth();
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "mirrored" : "left to right");
    grid.SetFrozenCols(0);
    for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(130);
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.GetColumn(0)->SetVisible(false);
    grid.SetFrozenCols(1);
    QApplication::processEvents();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End);
    QApplication::processEvents();
    ASSERT_EQ(grid.GetSelectedIndex(), 3);
    ASSERT_GT(grid.LeftCol(), grid.FixedCols());
    const QRect title = grid.CellRect(Raw(1), 0);
    const QPoint border = rtl ? QPoint(title.left() - 1, title.center().y()) : QPoint(title.right() + 1, title.center().y());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border);
    QApplication::processEvents();
    EXPECT_EQ(name->GetWidth(), fitted);
    for (const int other : {2, 3}) EXPECT_EQ(grid.GetColumn(other)->GetWidth(), 130) << other;
    grid.GetColumn(0)->SetVisible(true);
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// The grid tells of a dragged border once the widths are written back: the handler reads the
// column's new width, or under fitting its new weight.
TEST_F(SizedAndMeasured, TheWidthsChangedHandlerSeesTheWrittenWidths) {
  for (const bool fit : {false, true}) {
    SCOPED_TRACE(fit ? "fitted" : "free");
    grid.SetAutoFitColWidths(false);
    for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(100);
    grid.SetAutoFitColWidths(fit);
    QApplication::processEvents();
    TColumnX* sized = grid.GetColumn(1);
    const int base = sized->PropWidth();
    const int old = sized->GetWidth();
    std::vector<std::pair<int, int>> seen;  // width and weight at each call
    grid.OnColWidthsChanged = [&](TCustomDBGridX*) { seen.emplace_back(sized->GetWidth(), sized->PropWidth()); };
    Drag(1, 30);
    grid.OnColWidthsChanged = nullptr;
    ASSERT_FALSE(seen.empty());
    if (fit) {
      EXPECT_EQ(seen.back().second, MulDivX(base, old + 30, old));
    } else {
      EXPECT_EQ(seen.back().first, old + 30);
    }
  }
}

// Scaled while fitted, the columns still fill the client, in the proportions they had.
TEST_F(SizedAndMeasured, ScaledWhileFittedTheColumnsStillFillTheClient) {
  const int widths[] = {60, 90, 120, 70};
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->SetWidth(widths[i]);
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  std::vector<int> before;
  for (int i = 0; i < 4; ++i) before.push_back(grid.GetColumn(i)->GetWidth());
  grid.ChangeScale(3, 2);
  QApplication::processEvents();
  int total = grid.IndicatorOffset() ? grid.GetColWidths(0) : 0;
  for (int i = 0; i < 4; ++i) total += grid.GetColWidths(Raw(i));
  EXPECT_EQ(total, grid.viewport()->width());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(grid.GetColumn(i)->GetWidth(), before[size_t(i)], 2) << i;
}

// Grouped rows: measuring walks the records under the groups; the row the user was on, a group
// row, a record or a group's footer, stays current, and the tree keeps its open groups.
class GroupedMeasured : public CatSubTableGrid {
 protected:
  GroupedMeasured() {
    ShowGrid(grid_, source_, 600, 320);
    Group(1, true);
    grid_.SetOptionsX(grid_.OptionsX() | dghDblClickOptimizeColWidth);
  }
};

TEST_F(GroupedMeasured, ADoubleClickedBorderKeepsTheCurrentRow) {
  const std::string rows = Rows();
  ASSERT_EQ(rows, "a #1 #2 #4 f b #3 f");
  for (const int flat : {0, 2, 4, 5, 6}) {
    SCOPED_TRACE(flat);
    GoToFlat(flat);
    const qint64 id = CurrentId();
    grid_.GetColumn(2)->SetWidth(150);
    QApplication::processEvents();
    const QRect title = grid_.CellRect(grid_.IndicatorOffset() + 2, 0);
    QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right() + 1, title.center().y()));
    QApplication::processEvents();
    EXPECT_LT(grid_.GetColumn(2)->GetWidth(), 150);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(CurrentFlat(), flat);
    EXPECT_EQ(CurrentId(), id);
  }
}

// Columns of the grid's own over a closed dataset: a dragged border still writes the width into
// the column, and a double click fits the column to its title alone.
TEST(OwnColumnsClosed, ADraggedOrDoubleClickedBorderSetsTheColumn) {
  GridDb d(5);
  RecordingGrid grid;
  for (const char* name : {"ID", "Name", "Price"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  ShowGrid(grid, d.source, 500, 200);
  ASSERT_FALSE(grid.DataLinkX().Active());
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  TColumnX* name = grid.GetColumn(1);
  name->SetWidth(100);
  QApplication::processEvents();
  const int raw = 1 + grid.IndicatorOffset();
  ASSERT_EQ(grid.GetColWidths(raw), 100);
  auto border = [&] {
    const QRect title = grid.CellRect(raw, 0);
    return QPoint(title.right() + 1, title.center().y());
  };
  const QPoint from = border();
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid.viewport(), from + QPoint(20, 0));
  QTest::mouseMove(grid.viewport(), from + QPoint(40, 0));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
  QApplication::processEvents();
  EXPECT_EQ(name->GetWidth(), 140);
  EXPECT_EQ(grid.GetColWidths(raw), 140);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, border());
  QApplication::processEvents();
  const int title = 5 + QFontMetrics(name->Title().Font().Font).horizontalAdvance(name->Title().Caption());
  EXPECT_EQ(name->GetWidth(), title);
  EXPECT_EQ(grid.GetColWidths(raw), title);
}

}  // namespace
}  // namespace velmora::grid
