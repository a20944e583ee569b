// Footer sums of a grid that shows group rows: folding groups hides records, not their totals,
// and edits and deletes through the grouped grid move the totals by their record.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include <utility>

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

// The footers' recount fails while the grouped dataset opens again (a handler of the recount
// throws once): the open is told of it, and the group rows are those of the records read.
TEST(FooterSumsGroupedReopen, ARecountThatFailsOnOpeningLeavesTheGroupRowsBuilt) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "the recount fails" : "the recount counts");
    TMemTableDataX data;
    AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
    MemTableDataSet dataSet(&data);
    DataSource source;
    source.SetDataSet(&dataSet);
    RecordingGrid grid;
    // Columns of its own, which the grouping keeps across a reopen.
    for (const char* field : {"ID", "Cat", "Sub"})
      grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    grid.SetFooterRowCount(1);
    grid.GetColumn(0)->Footer().SetValueType(fvtSum);
    grid.GetColumn(1)->Footer().SetValueType(fvtCount);
    dataSet.Open();
    ShowGrid(grid, source, 600, 320);
    grid.DataGrouping().SetDefaultStateExpanded(true);
    grid.DataGrouping().AddGroupLevel(grid.DataGrouping().GroupColumnOf(grid.GetColumn(1)));
    grid.DataGrouping().SetActive(true);
    grid.SumList().SetActive(true);
    QApplication::processEvents();
    ASSERT_EQ(ShownRows(grid.DataGrouping().GroupDataTree()), "a #1 #2 #4 b #3");
    dataSet.Close();
    memtable_test::AddRow(data, {5, "b", "y"});
    bool fail = refuse;
    grid.OnSumListRecalcAll = [&](TDBGridXSumList*) {
      if (std::exchange(fail, false)) throw DataSetError(QStringLiteral("no recount now"));
    };
    try {
      dataSet.Open();
    } catch (const DataSetError&) {
    }
    ASSERT_TRUE(dataSet.Active());
    EXPECT_EQ(ShownRows(grid.DataGrouping().GroupDataTree()), "a #1 #2 #4 b #3 #5");
    EXPECT_NO_THROW(grid.viewport()->grab());
    grid.SumList().RecalcAll();
    QString sum, count;
    grid.GetFooterValue(0, grid.GetColumn(0), sum);
    grid.GetFooterValue(0, grid.GetColumn(1), count);
    EXPECT_EQ((sum + u' ' + count).toStdString(), "15 5");
  }
}

}  // namespace
}  // namespace velmora::grid
