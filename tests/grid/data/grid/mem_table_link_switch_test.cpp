// A grid moved from one in-memory table to another (run under valgrind or AddressSanitizer as
// well): it shows the new table's records, the old table's changes no longer reach it, and the
// old table freed afterwards leaves it working; grouping follows the new table too.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"

#include <memory>

namespace velmora::grid {
namespace {

struct Table {
  explicit Table(int records, const char* prefix) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
    for (int i = 1; i <= records; ++i)
      memtable_test::AddRow(data, {i, QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i % 2)});
    ds.Open();
    source.SetDataSet(&ds);
  }
  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
};

TEST(MemTableLinkSwitch, TheGridFollowsTheNewTableAndForgetsTheOldOne) {
  auto first = std::make_unique<Table>(30, "a");
  Table second(5, "b");
  RecordingGrid grid;
  ShowGrid(grid, first->source, 400, 260);
  ASSERT_TRUE(grid.IsMemTableScrollEnabled());
  ASSERT_EQ(grid.RowCount(), grid.TitleOffset() + 30);
  grid.SetDataSource(&second.source);
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 5);
  // The old table's changes reach the grid no more.
  first->ds.Append();
  first->ds.FieldByName(QStringLiteral("ID"))->SetValue(99);
  first->ds.Post();
  first->ds.SetSort(QStringLiteral("[ID] DESC"));
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 5);
  first.reset();
  QApplication::processEvents();
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(second.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);
  second.ds.Append();
  second.ds.FieldByName(QStringLiteral("ID"))->SetValue(6);
  second.ds.Post();
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 6);
  grid.repaint();
}

TEST(MemTableLinkSwitch, GroupingRebuildsItsTreeFromTheNewTable) {
  auto first = std::make_unique<Table>(6, "a");
  Table second(4, "b");
  RecordingGrid grid;
  // Columns of the grid's own, which stay when the dataset changes, as the level on them does.
  for (const char* name : {"ID", "Cat"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  ShowGrid(grid, first->source, 400, 260);
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetFieldColumns(QStringLiteral("Cat"))));
  grouping.SetActive(true);
  QApplication::processEvents();
  ASSERT_EQ(grouping.GroupDataTree().FlatVisibleCount(), 8);  // a0 3 records, a1 3 records
  grid.SetDataSource(&second.source);
  QApplication::processEvents();
  ASSERT_TRUE(grid.GroupRowsShown());
  EXPECT_EQ(grouping.GroupDataTree().FlatVisibleCount(), 6);  // b0: 2, 4; b1: 1, 3
  EXPECT_EQ(grouping.GroupDataTree().GetFlatVisibleItem(0)->KeyValue.ToString(), QStringLiteral("b0"));
  // The current row is the new table's current record: record 1, in group b1.
  ASSERT_NE(grid.CurrentDataNode(), nullptr);
  EXPECT_EQ(grid.CurrentDataNode()->RecIndex, 0);
  EXPECT_EQ(grid.Row(), grid.TitleOffset() + 4);
  first.reset();
  QApplication::processEvents();
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(second.ds.RecNo(), 3);
  QTest::keyClick(&grid, Qt::Key_Up);
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(grid.CurrentDataNode()->NodeType, gntGroup);
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 6);
  grid.repaint();
}

}  // namespace
}  // namespace velmora::grid
