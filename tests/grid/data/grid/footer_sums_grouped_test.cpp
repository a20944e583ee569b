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

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x (ID, Cat, Sub) in a grid with columns of its own (which
// the grouping keeps across a reopen), grouped by Cat and expanded, with a group footer summing
// the IDs and grid footers summing and counting them, shown. The footers are switched on before
// the grouping or after it.
struct GroupedWithOwnColumns {
  explicit GroupedWithOwnColumns(bool footersFirst = false) {
    AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
    source.SetDataSet(&dataSet);
    for (const char* field : {"ID", "Cat", "Sub"})
      grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
    grid.SetFooterRowCount(1);
    grid.GetColumn(0)->Footer().SetValueType(fvtSum);
    grid.GetColumn(1)->Footer().SetValueType(fvtCount);
    dataSet.Open();
    ShowGrid(grid, source, 600, 420);
    if (footersFirst) grid.SumList().SetActive(true);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    TGridDataGroupFooterX* footer = grouping.AddFooter();
    idItem = footer->IndexOfColumn(grouping.GroupColumnOf(grid.GetColumn(0)));
    footer->ColumnItem(idItem)->SetValueType(gfvSumX);
    footer->SetVisible(true);
    grouping.SetActive(true);
    grid.SumList().SetActive(true);
    QApplication::processEvents();
  }
  ~GroupedWithOwnColumns() { source.SetDataSet(nullptr); }
  TGridGroupDataTreeX& Tree() { return grid.DataGrouping().GroupDataTree(); }
  std::string Rows() { return ShownRows(Tree()); }
  std::string GroupTotals() {
    std::string totals;
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r) {
      const TGroupDataTreeNodeX* node = Tree().GetFlatVisibleItem(r);
      if (node->NodeType != gntFooter) continue;
      if (!totals.empty()) totals += ' ';
      totals += node->FooterValues[size_t(idItem)].ToString().toStdString();
    }
    return totals;
  }
  std::string Footers() {
    QString sum, count;
    grid.GetFooterValue(0, grid.GetColumn(0), sum);
    grid.GetFooterValue(0, grid.GetColumn(1), count);
    return (sum + u' ' + count).toStdString();
  }
  void GoToFlat(int r) {
    grid.SetCurrentNode(Tree().GetFlatVisibleItem(r), true);
    QApplication::processEvents();
  }
  Field* Id() { return dataSet.FieldByName(QStringLiteral("ID")); }

  TMemTableDataX data;
  MemTableDataSet dataSet{&data};
  DataSource source;
  RecordingGrid grid;
  int idItem = -1;
};

// The records come back another way while grouped, and the recount of the grid's footers fails
// once or not: the rows, the group footers, the grid's footers and the grid's row count are
// those of the records read, as a grid that was given them afresh shows.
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
   for (const bool footersFirst : {false, true}) {
    for (const bool refuse : {false, true}) {
      SCOPED_TRACE(std::string(c.step) + (refuse ? ", the recount fails" : "") +
                   (footersFirst ? ", footers on before the grouping" : ""));
      TMemTableDataX otherData;
      AddCatSubRecords(otherData, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}, {"b", "y"}});
      MemTableDataSet other(&otherData);
      other.Open();
      GroupedWithOwnColumns g(footersFirst);
      ASSERT_EQ(g.Rows(), "a #1 #2 #4 f b #3 f");
      memtable_test::AddRow(g.data, {5, "b", "y"});
      bool fail = refuse;
      g.grid.OnSumListRecalcAll = [&](TDBGridXSumList*) {
        if (std::exchange(fail, false)) throw DataSetError(QStringLiteral("no recount now"));
      };
      try {
        switch (c.how) {
          case kReopen:
            g.dataSet.Close();
            g.dataSet.Open();
            break;
          case kRequery:
            // As the program's windows do: the footers are recounted after the records are read.
            g.dataSet.Requery();
            g.grid.SumList().RecalcAll();
            break;
          case kFilter:
            fail = false;
            g.dataSet.Requery();
            g.grid.SumList().RecalcAll();
            fail = refuse;
            g.dataSet.SetFilter(QStringLiteral("ID > 1"));
            g.dataSet.SetFiltered(true);
            break;
          case kSwitchSource: g.source.SetDataSet(&other); break;
          case kReopenDisabled: {
            g.dataSet.DisableControls();
            const auto enable = qScopeGuard([&] { g.dataSet.EnableControls(); });
            g.dataSet.Close();
            g.dataSet.Open();
            break;
          }
        }
      } catch (const DataSetError&) {
      }
      QApplication::processEvents();
      EXPECT_EQ(g.Rows(), c.rows);
      EXPECT_EQ(g.GroupTotals(), c.groupTotals);
      const int laidOut = g.grid.RowCount();
      g.grid.UpdateRowCount();
      EXPECT_EQ(laidOut, g.grid.RowCount()) << "rows the grid lays out";
      // The footers a failed recount left are brought up to date by the next one.
      if (refuse) g.grid.SumList().RecalcAll();
      EXPECT_EQ(g.Footers(), c.footers);
      EXPECT_NO_THROW(g.grid.viewport()->grab());
    }
   }
  }
}

// The application reads its records again from inside its own handler of a post or a delete
// (closing and opening the dataset) while the grid is grouped: the rows, the group footers and
// the grid's footers are those of the records read, and the next edit moves the totals once.
TEST(FooterSumsGroupedReopen, RecordsReadAgainInsideAPostOrDeleteHandlerKeepGroupsAndTotals) {
  GroupedWithOwnColumns g;
  ASSERT_EQ(g.Rows(), "a #1 #2 #4 f b #3 f");
  bool reread = false;
  int added = 4;
  const auto readAgain = [&](DataSet& ds) {
    if (!std::exchange(reread, false)) return;
    ++added;
    memtable_test::AddRow(g.data, {added, "b", "y"});
    ds.Close();
    ds.Open();
  };
  Subscription afterPost = g.dataSet.AfterPost.Subscribe(readAgain);
  Subscription afterDelete = g.dataSet.AfterDelete.Subscribe(readAgain);
  // Record 1 gets ID 11 and is posted; the handler reads the records and a new one, 5 in b.
  g.GoToFlat(1);
  ASSERT_EQ(g.Id()->AsInteger(), 1);
  g.dataSet.Edit();
  g.Id()->SetAsInteger(11);
  reread = true;
  g.dataSet.Post();
  QApplication::processEvents();
  EXPECT_EQ(g.Rows(), "a #1 #2 #4 f b #3 #5 f");
  EXPECT_EQ(g.GroupTotals(), "17 8");
  EXPECT_EQ(g.Footers(), "25 5");
  // Then record 2 goes, and the handler reads them again with a sixth (ID 6, in b).
  g.GoToFlat(2);
  ASSERT_EQ(g.Id()->AsInteger(), 2);
  reread = true;
  g.dataSet.Delete();
  QApplication::processEvents();
  EXPECT_EQ(g.Rows(), "a #1 #3 f b #2 #4 #5 f");
  EXPECT_EQ(g.GroupTotals(), "15 14");
  EXPECT_EQ(g.Footers(), "29 5");
  g.GoToFlat(1);
  ASSERT_EQ(g.Id()->AsInteger(), 11);
  g.dataSet.Edit();
  g.Id()->SetAsInteger(111);
  g.dataSet.Post();
  EXPECT_EQ(g.GroupTotals(), "115 14");
  EXPECT_EQ(g.Footers(), "129 5");
  EXPECT_NO_THROW(g.grid.viewport()->grab());
}

}  // namespace
}  // namespace velmora::grid
