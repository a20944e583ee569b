// Footer sums of a grid that shows group rows: folding groups hides records, not their totals,
// and edits and deletes through the grouped grid move the totals by their record.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include <QScopeGuard>

#include <string>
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

namespace velmora::grid {
namespace {

// The records come back another way while grouped, with a group footer summing the IDs and the
// grid's footers counting them, and the recount of the grid's footers fails once or not: the
// rows, the group footers, the grid's footers and the grid's row count are those of the records
// read, as a grid that was given them afresh shows.
TEST(FooterSumsGroupedReopen, RecordsThatComeBackAnotherWayShowTheirGroupsAndTotals) {
  enum Step { kReopen, kRequery, kFilter, kSwitchSource, kReopenDisabled };
  const struct {
    const char* step;
    Step how;
    const char* rows;
    const char* groupTotals;
    const char* footers;
  } cases[] = {
      {"closed and opened", kReopen, "a #1 #2 #4 f b #3 #5 f", "7 8", "15 5"},
      {"read again", kRequery, "a #1 #2 #4 f b #3 #5 f", "7 8", "15 5"},
      {"filtered", kFilter, "a #1 #3 f b #2 #4 f", "6 8", "14 4"},
      {"another dataset", kSwitchSource, "a #1 #2 #4 f b #3 #5 f", "7 8", "15 5"},
      {"closed and opened with the controls off", kReopenDisabled, "a #1 #2 #4 f b #3 #5 f", "7 8", "15 5"},
  };
  for (const auto& c : cases) {
    for (const bool refuse : {false, true}) {
      SCOPED_TRACE(std::string(c.step) + (refuse ? ", the recount fails" : ""));
      TMemTableDataX data;
      AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
      MemTableDataSet dataSet(&data);
      TMemTableDataX otherData;
      AddCatSubRecords(otherData, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}, {"b", "y"}});
      MemTableDataSet other(&otherData);
      other.Open();
      DataSource source;
      source.SetDataSet(&dataSet);
      const auto back = qScopeGuard([&] { source.SetDataSet(nullptr); });
      RecordingGrid grid;
      for (const char* field : {"ID", "Cat", "Sub"})
        grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
      grid.SetFooterRowCount(1);
      grid.GetColumn(0)->Footer().SetValueType(fvtSum);
      grid.GetColumn(1)->Footer().SetValueType(fvtCount);
      dataSet.Open();
      ShowGrid(grid, source, 600, 420);
      TDBGridXDataGroupsX& grouping = grid.DataGrouping();
      grouping.SetDefaultStateExpanded(true);
      grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
      TGridDataGroupFooterX* footer = grouping.AddFooter();
      const int idItem = footer->IndexOfColumn(grouping.GroupColumnOf(grid.GetColumn(0)));
      footer->ColumnItem(idItem)->SetValueType(gfvSumX);
      footer->SetVisible(true);
      grouping.SetActive(true);
      grid.SumList().SetActive(true);
      QApplication::processEvents();
      ASSERT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 #4 f b #3 f");
      memtable_test::AddRow(data, {5, "b", "y"});
      bool fail = refuse;
      grid.OnSumListRecalcAll = [&](TDBGridXSumList*) {
        if (std::exchange(fail, false)) throw DataSetError(QStringLiteral("no recount now"));
      };
      try {
        switch (c.how) {
          case kReopen:
            dataSet.Close();
            dataSet.Open();
            break;
          case kRequery:
            // As the program's windows do: the footers are recounted after the records are read.
            dataSet.Requery();
            grid.SumList().RecalcAll();
            break;
          case kFilter:
            fail = false;
            dataSet.Requery();
            grid.SumList().RecalcAll();
            fail = refuse;
            dataSet.SetFilter(QStringLiteral("ID > 1"));
            dataSet.SetFiltered(true);
            break;
          case kSwitchSource: source.SetDataSet(&other); break;
          case kReopenDisabled: {
            dataSet.DisableControls();
            const auto enable = qScopeGuard([&] { dataSet.EnableControls(); });
            dataSet.Close();
            dataSet.Open();
            break;
          }
        }
      } catch (const DataSetError&) {
      }
      QApplication::processEvents();
      TGridGroupDataTreeX& tree = grouping.GroupDataTree();
      EXPECT_EQ(ShownRows(tree), c.rows);
      std::string totals;
      for (int r = 0; r < tree.FlatVisibleCount(); ++r) {
        const TGroupDataTreeNodeX* node = tree.GetFlatVisibleItem(r);
        if (node->NodeType != gntFooter) continue;
        if (!totals.empty()) totals += ' ';
        totals += node->FooterValues[size_t(idItem)].ToString().toStdString();
      }
      EXPECT_EQ(totals, c.groupTotals);
      // The footers a failed recount left are brought up to date by the next one.
      if (refuse) grid.SumList().RecalcAll();
      QString sum, count;
      grid.GetFooterValue(0, grid.GetColumn(0), sum);
      grid.GetFooterValue(0, grid.GetColumn(1), count);
      EXPECT_EQ((sum + u' ' + count).toStdString(), c.footers);
      const int laidOut = grid.RowCount();
      grid.UpdateRowCount();
      EXPECT_EQ(laidOut, grid.RowCount()) << "rows the grid lays out";
      EXPECT_NO_THROW(grid.viewport()->grab());
    }
  }
}

}  // namespace
}  // namespace velmora::grid
