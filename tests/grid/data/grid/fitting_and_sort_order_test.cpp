// Fitted widths under every line and indicator setting, a dragged border of a column that does
// not fit, the current column when it is hidden, and sort indexes after a marked column goes.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

#include "grid/base/grid/grid_types.h"

#include <QScrollBar>

#include <set>

namespace velmora::grid {
namespace {

class FitProbe : public ::testing::Test {
 protected:
  FitProbe() { d.items.Open(); }
  // The right edge of the rightmost visible column's cell on the first data row.
  int RightEdge(RecordingGrid& g) {
    int last = -1;
    for (int i = 0; i < g.DBColumns().Count(); ++i)
      if (g.GetColumn(i)->Visible()) last = i;
    return g.CellRect(last + g.IndicatorOffset(), g.TitleOffset()).right() + 1;
  }
  GridDb d{3};
};

// Whatever the indicator, the column lines and the fixed column counts, fitted columns end at the
// client's right edge: the titles reach it, no strip of the grid's background is left beside them,
// and nothing is left to scroll.
TEST_F(FitProbe, FittedColumnsEndAtTheClientEdgeUnderEveryLineAndFixedSetting) {
  struct Case {
    bool indicator, colLines;
    int frozen, contra;
  } cases[] = {
      {true, true, 0, 0},  {true, false, 0, 0}, {false, true, 0, 0},
      {false, false, 0, 0}, {true, true, 1, 1}, {false, false, 1, 1},
  };
  for (const Case& c : cases) {
    RecordingGrid grid;
    ShowGrid(grid, d.source, 433, 200);
    auto o = grid.Options();
    o = c.indicator ? (o | dgIndicator) : (o & ~dgIndicator);
    o = c.colLines ? (o | dgColLines) : (o & ~dgColLines);
    grid.SetOptions(o);
    grid.SetFrozenCols(c.frozen);
    grid.SetContraColCountSetting(c.contra);
    grid.SetAutoFitColWidths(true);
    QApplication::processEvents();
    const std::string what = std::string("indicator ") + (c.indicator ? "on" : "off") + ", lines " +
                             (c.colLines ? "on" : "off") + ", frozen/contra " + std::to_string(c.frozen);
    const int width = grid.viewport()->width();
    EXPECT_EQ(RightEdge(grid), width) << what;
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible()) << what;
    // Three pixels in from the right edge the title row shows a title's fill: one of the shades
    // Name's title fades through from top to bottom (past its left-aligned text, above its line).
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect title = grid.CalcCellDrawRect(1 + grid.IndicatorOffset(), 0);
    std::set<QRgb> shades;
    for (int y = title.top(); y <= title.bottom(); ++y) shades.insert(shot.pixel(title.right() - 2, y));
    EXPECT_EQ(shades.count(shot.pixel(width - 3, title.center().y())), 1u) << what;
  }
}

// A column left out of the fitting takes the width its border was dragged to; the fitting ones
// share what is left, and the column still counts as sized once it fits again.
TEST_F(FitProbe, ADraggedColumnOutsideTheFittingKeepsItsNewWidth) {
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 200);
  grid.SetAutoFitColWidths(true);
  TColumnX* name = grid.GetColumn(1);
  name->SetAutoFitColWidth(false);
  QApplication::processEvents();
  const int raw = 1 + grid.IndicatorOffset();
  const int before = name->GetWidth();
  const QRect title = grid.CellRect(raw, 0);
  const int from = title.right() + 1;
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(from, title.center().y()));
  QTest::mouseMove(grid.viewport(), QPoint(from - 20, title.center().y()));
  QTest::mouseMove(grid.viewport(), QPoint(from - 40, title.center().y()));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(from - 40, title.center().y()));
  QApplication::processEvents();
  EXPECT_EQ(name->GetWidth(), before - 40);
  EXPECT_EQ(grid.GetColWidths(raw), before - 40);
  // A resize refits the others only.
  grid.resize(560, 200);
  QApplication::processEvents();
  EXPECT_EQ(name->GetWidth(), before - 40);
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
}

// Hiding the current column makes the first visible column current.
TEST_F(FitProbe, HidingTheCurrentColumnMakesTheFirstVisibleOneCurrent) {
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 200);
  grid.setFocus();
  grid.SetSelectedIndex(2);
  ASSERT_EQ(grid.GetSelectedIndex(), 2);
  grid.GetColumn(0)->SetVisible(false);
  grid.GetColumn(2)->SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.GetSelectedIndex(), 1);
}

// Deleting a sort-marked designed column: the remaining indexes stay the positions 1..n of the
// sorted list, so the next marker takes the next free place.
TEST_F(FitProbe, SortIndexesStayPositionsAfterAMarkedColumnIsDeleted) {
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 200);
  for (const char* f : {"ID", "Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(f));
  QApplication::processEvents();
  ASSERT_EQ(grid.DBColumns().Count(), 4);
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  for (int i = 0; i < 3; ++i) grid.GetColumn(i)->Title().SetSortMarker(smDownX);
  ASSERT_EQ(grid.GetColumn(2)->Title().SortIndex, 3);
  grid.Columns().Delete(0);  // the primary sort column goes
  TColumnX* name = grid.GetColumn(0);
  TColumnX* price = grid.GetColumn(1);
  TColumnX* qty = grid.GetColumn(2);
  ASSERT_EQ(grid.SortMarkedColumns().Count(), 2);
  EXPECT_EQ(grid.SortMarkedColumns().GetColumn(0), name);
  EXPECT_EQ(name->Title().SortIndex, 1);
  EXPECT_EQ(price->Title().SortIndex, 2);
  qty->Title().SetSortMarker(smUpX);
  EXPECT_EQ(qty->Title().SortIndex, 3);
  EXPECT_EQ(grid.SortMarkedColumns().IndexOf(qty), 2);
}

}  // namespace
}  // namespace velmora::grid
