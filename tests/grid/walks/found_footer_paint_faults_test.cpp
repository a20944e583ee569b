// Footer paint faults the grid walks found, each as a plain test: what the screen shows of the
// grid's footers after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_grouping.h"

namespace velmora::grid {
namespace footer_paint {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x (ID, Cat, Sub) with Qty = ID * 10, shown with a column
// of its own for each (they stay when the data goes) and a footer row.
class FooterPaint : public InMemoryTableGrid {
 protected:
  FooterPaint() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}}, 10);
    OpenTable();
    for (const char* field : {"ID", "Cat", "Sub", "Qty"}) grid_.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    grid_.SetFooterRowCount(1);
    grid_.SumList().SetActive(true);
    ShowGrid(grid_, source_, 380, 220);
    grid_.setFocus();
  }
  TColumnFooterX& FooterOf(int column) { return grid_.GetColumn(column)->Footer(); }
};

// A grid too low for its titles and its footer both: the footer row is drawn over the titles,
// and a footer changed there is shown (its repaint was cut to start below the titles, so it
// came out empty).
TEST_F(FooterPaint, FooterChangedInAGridTooLowForItsTitlesIsShown) {
  FooterOf(0).SetValueType(fvtCount);
  Grouping().SetGroupPanelVisible(true);
  grid_.resize(376, 70);
  QApplication::processEvents();
  const TGridAxisLayoutX rows = grid_.CalcDrawInfo().Vert;
  ASSERT_LT(rows.ContraCellStart, rows.FixedEnd) << "the footer row over the titles";
  ASSERT_EQ(OffFreshPaint(grid_), 0);
  const struct {
    int column;
    TFooterValueType type;
  } cases[] = {{1, fvtStaticText}, {2, fvtFieldValue}, {3, fvtSum}, {3, fvtAvg}, {0, fvtNon}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", value type " << int(c.type));
    TColumnFooterX& footer = FooterOf(c.column);
    footer.SetValueType(c.type);
    if (c.type == fvtStaticText) footer.SetValue(QStringLiteral("合计™ 瞺"));
    if (c.type == fvtFieldValue) footer.SetFieldName(QStringLiteral("Sub"));
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// A grid taken off its data keeps no totals of the data it left: a footer whose aggregate
// changes kind then shows no stale total, and neither do the footers of that kind that read
// the first total of it (the changed one's, a column away from the repaint).
TEST_F(FooterPaint, FooterChangedAfterTheGridLeftItsDataShowsNoStaleTotal) {
  FooterOf(3).SetValueType(fvtAvg);
  FooterOf(2).SetValueType(fvtCount);
  QApplication::processEvents();
  grid_.SetDataSource(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "taken off its data";
  FooterOf(3).SetValueType(fvtCount);
  QApplication::processEvents();
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "the average made a count";
}

// A record edited over a query: the totals wait for the edit to end (their pass would move the
// dataset). An aggregate changed to a count meanwhile takes the count the others hold, not its
// old total: the count footers read the first count of the list, and only its own column was
// repainted.
TEST(FooterPaintOverAQuery, FooterMadeACountWhileARecordIsEditedShowsTheCount) {
  GridDb d(10);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  grid.SumList().SetActive(true);
  ShowGrid(grid, d.source, 400, 300);
  d.items.Open();
  QApplication::processEvents();
  TColumnFooterX& price = grid.GetFieldColumns(QStringLiteral("Price"))->Footer();
  TColumnFooterX& qty = grid.GetFieldColumns(QStringLiteral("Qty"))->Footer();
  price.SetValueType(fvtSum);
  qty.SetValueType(fvtCount);
  QApplication::processEvents();
  d.items.Edit();
  d.F("Name")->SetAsString(QStringLiteral("癨 edited"));
  QApplication::processEvents();
  ASSERT_EQ(OffFreshPaint(grid), 0) << "edited";
  price.SetValueType(fvtCount);
  QApplication::processEvents();
  EXPECT_EQ(OffFreshPaint(grid), 0) << "a sum made a count";
  QString shown;
  grid.GetFooterValue(0, grid.GetFieldColumns(QStringLiteral("Qty")), shown);
  EXPECT_EQ(shown, QStringLiteral("10"));
  d.items.Cancel();
}

}  // namespace footer_paint
}  // namespace velmora::grid
