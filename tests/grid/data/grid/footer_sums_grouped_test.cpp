// Footer sums of a grid that shows group rows: folding groups hides records, not their totals,
// and edits and deletes through the grouped grid move the totals by their record.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

namespace velmora::grid {
namespace {

class FooterSumsGrouped : public GroupedByCatGrid {
 protected:
  FooterSumsGrouped() {
    grid_.SetFooterRowCount(1);
    grid_.GetColumn(0)->Footer().SetValueType(fvtSum);
    grid_.GetColumn(1)->Footer().SetValueType(fvtCount);
    grid_.SumList().SetActive(true);
  }
  std::string Footers() {
    QString sum, count;
    grid_.GetFooterValue(0, grid_.GetColumn(0), sum);
    grid_.GetFooterValue(0, grid_.GetColumn(1), count);
    return (sum + u' ' + count).toStdString();
  }
};

TEST_F(FooterSumsGrouped, FoldingKeepsTheTotalsAndChangesMoveThem) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  EXPECT_EQ(Footers(), "10 4");
  GoToFlat(0);
  Key(Qt::Key_Left);
  ASSERT_EQ(Rows(), "a b #3");
  EXPECT_EQ(Footers(), "10 4");
  Key(Qt::Key_Right);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  // Record 4 (in group a) gets ID 14, record 2 goes.
  GoToFlat(3);
  ASSERT_EQ(CurrentId(), 4);
  dataSet_.Edit();
  dataSet_.FieldByName(QStringLiteral("ID"))->SetAsInteger(14);
  dataSet_.Post();
  EXPECT_EQ(Footers(), "20 4");
  GoToFlat(2);
  ASSERT_EQ(CurrentId(), 2);
  dataSet_.Delete();
  EXPECT_EQ(Footers(), "18 3");
  grid_.viewport()->grab();
}

}  // namespace
}  // namespace velmora::grid
