// Data grouping on the data grid: over a dataset without the in-memory table interface the grid
// shows plain rows; over an in-memory table the first column takes the group indent and the
// grid's tree follows the records the user posts.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

namespace velmora::grid {
namespace {

TEST(GroupingGridTest, WithoutTheInMemoryInterfaceTheRowsStayPlain) {
  GridDb db(6);
  db.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, db.source);
  const int rows = grid.RowCount();
  const int width = grid.GetColWidths(grid.IndicatorOffset());
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(3)));
  grouping.SetActive(true);
  QApplication::processEvents();
  EXPECT_TRUE(grouping.Active());
  EXPECT_FALSE(grouping.IsGroupingWorks());
  EXPECT_EQ(grid.GroupIndent(), 0);
  EXPECT_EQ(grid.RowCount(), rows);
  EXPECT_EQ(grid.GetColWidths(grid.IndicatorOffset()), width);
  EXPECT_EQ(grouping.GroupDataTree().GroupRoot()->Count(), 0);
}

class MemTableGrid : public ::testing::Test {
 protected:
  MemTableGrid() {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Sub", mfcString, ftWideString, 20}});
    const char* rows[][2] = {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}};
    int id = 0;
    for (const auto& r : rows) memtable_test::AddRow(data_, {++id, r[0], r[1]});
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    ShowGrid(grid_, source_);
  }
  TDBGridXDataGroupsX& Grouping() { return grid_.DataGrouping(); }
  int FirstWidth() { return grid_.GetColWidths(grid_.IndicatorOffset()); }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
};

TEST_F(MemTableGrid, TwoLevelsWidenTheFirstColumn) {
  const int width = FirstWidth();
  const int second = grid_.GetColWidths(grid_.IndicatorOffset() + 1);
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2)));
  EXPECT_EQ(FirstWidth(), width);  // not active yet
  Grouping().SetActive(true);
  ASSERT_TRUE(Grouping().IsGroupingWorks());
  EXPECT_EQ(grid_.GroupIndent(), 36);
  EXPECT_EQ(FirstWidth(), width + 36);
  EXPECT_EQ(grid_.GetColWidths(grid_.IndicatorOffset() + 1), second);
  EXPECT_EQ(grid_.GetColumn(0)->GetWidth(), width);
  Grouping().SetShiftFolldataGroupRow(false);
  EXPECT_EQ(FirstWidth(), width + 18);
  // A hidden first column hands the indent to the next visible one.
  grid_.GetColumn(0)->SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetColWidths(grid_.IndicatorOffset() + 1), second + 18);
  Grouping().SetActive(false);
  EXPECT_EQ(grid_.GroupIndent(), 0);
  EXPECT_EQ(grid_.GetColWidths(grid_.IndicatorOffset() + 1), second);
}

TEST_F(MemTableGrid, TheTreeFollowsWhatTheUserPosts) {
  Grouping().SetDefaultStateExpanded(true);
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  Grouping().SetActive(true);
  TGridGroupDataTreeX& tree = Grouping().GroupDataTree();
  ASSERT_EQ(tree.GroupRoot()->DataCount(), 2);
  QString text;
  Grouping().ActiveGroupLevels(0)->GetGroupRowText(tree.GroupRoot()->GetDataItem(0), text);
  EXPECT_EQ(text, QStringLiteral("Cat: a (3)"));
  dataSet_.SetRecNo(3);
  dataSet_.Edit();
  dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue("a");
  dataSet_.Post();
  ASSERT_EQ(tree.GroupRoot()->DataCount(), 1);
  Grouping().ActiveGroupLevels(0)->GetGroupRowText(tree.GroupRoot()->GetDataItem(0), text);
  EXPECT_EQ(text, QStringLiteral("Cat: a (4)"));
  // The grid's cursor went with the dataset's record.
  EXPECT_EQ(Grouping().Cursor().CurrentDataNode()->RecIndex, 2);
  // Closing the dataset leaves grouping on and the tree empty.
  dataSet_.Close();
  EXPECT_FALSE(Grouping().IsGroupingWorks());
  EXPECT_EQ(tree.GroupRoot()->Count(), 0);
}

}  // namespace
}  // namespace velmora::grid
