// A grid moved from one in-memory table to another (run under valgrind or AddressSanitizer as
// well): it shows the new table's records, the old table's changes no longer reach it, and the
// old table freed afterwards leaves it working; grouping follows the new table too.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/search_panel.h"

#include <memory>
#include <tuple>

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

// Two grids over one table: the first closing its detail panel as the table's records change
// may free the second (its hide handler closes the form of the other), which then hears of the
// change no more.
TEST(MemTableLinkSwitch, AGridFreedByAnotherWhileTheTableTellsAChangeHearsNoMore) {
  Table table(8, "a");
  RecordingGrid first;
  auto second = std::make_unique<RecordingGrid>();
  ShowGrid(first, table.source, 400, 260);
  ShowGrid(*second, table.source, 400, 260);
  ASSERT_TRUE(second->IsMemTableScrollEnabled());
  TRowDetailPanelX& panel = first.RowDetailPanel();
  panel.SetActive(true);
  panel.SetHeight(40);
  ASSERT_TRUE(panel.SetVisible(true));
  first.OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) { second.reset(); };
  table.ds.SetSort(QStringLiteral("[ID] DESC"));
  QApplication::processEvents();
  EXPECT_EQ(second, nullptr);
  EXPECT_FALSE(panel.Visible());
  EXPECT_EQ(first.RowCount(), first.TitleOffset() + 8);
  QTest::keyClick(&first, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(table.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
  first.repaint();
}

// A table freed while a grid shows it (grouped or not, with a search filter or not) lets the grid
// go before its parts are: a close its BeforeClose refuses, or one its AfterClose undoes by
// opening the table again, leaves the grid on no table, not on one half freed.
TEST(MemTableLinkSwitch, ATableFreedWhoseCloseIsRefusedOrUndoneLeavesTheGridWorking) {
  enum class CloseHandler { Refuses, Reopens };
  const std::tuple<CloseHandler, bool, bool> cases[] = {
      {CloseHandler::Refuses, false, false}, {CloseHandler::Refuses, true, true},
      {CloseHandler::Reopens, false, false}, {CloseHandler::Reopens, true, true}};
  for (const auto& [handler, grouped, filtered] : cases) {
    SCOPED_TRACE(::testing::Message() << "reopens " << (handler == CloseHandler::Reopens) << " grouped " << grouped);
    // The source outlives the table: the grid still sees the table when it goes.
    auto table = std::make_unique<Table>(6, "a");
    DataSource source;
    source.SetDataSet(&table->ds);
    RecordingGrid grid;
    for (const char* name : {"ID", "Cat"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    ShowGrid(grid, source, 400, 260);
    ASSERT_TRUE(grid.IsMemTableLinked());
    if (grouped) {
      TDBGridXDataGroupsX& grouping = grid.DataGrouping();
      grouping.SetDefaultStateExpanded(true);
      grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetFieldColumns(QStringLiteral("Cat"))));
      grouping.SetActive(true);
      QApplication::processEvents();
      ASSERT_TRUE(grid.GroupRowsShown());
    }
    if (filtered) {
      grid.SearchPanel().ApplySearchFilter(QStringLiteral("a1"));
      ASSERT_EQ(table->ds.RecordCount(), 3);
    }
    Subscription refusal = table->ds.BeforeClose.Subscribe([&](DataSet&) {
      if (handler == CloseHandler::Refuses) throw DataSetError(QStringLiteral("Not now"));
    });
    // Opened again while it goes, the table is offered to the grid no more.
    bool linkedWhileGoing = false;
    Subscription reopen = table->ds.AfterClose.Subscribe([&](DataSet& closed) {
      if (handler != CloseHandler::Reopens) return;
      closed.Open();
      linkedWhileGoing = grid.IsMemTableLinked() || grid.IsMemTableScrollEnabled();
    });
    table.reset();
    QApplication::processEvents();
    EXPECT_FALSE(linkedWhileGoing);
    EXPECT_FALSE(grid.IsMemTableLinked());
    EXPECT_FALSE(grid.IsMemTableScrollEnabled());
    EXPECT_FALSE(grid.DataLinkX().Active());
    grid.repaint();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    // Another table is taken and followed as before.
    Table next(4, "b");
    grid.SetDataSource(&next.source);
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsMemTableLinked());
    next.ds.Append();
    next.ds.FieldByName(QStringLiteral("ID"))->SetValue(5);
    next.ds.FieldByName(QStringLiteral("Cat"))->SetValue(QStringLiteral("b1"));
    next.ds.Post();
    QApplication::processEvents();
    if (!grouped) EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 5);
    else EXPECT_EQ(grid.DataGrouping().GroupDataTree().FlatVisibleCount(), 7);
    grid.repaint();
  }
}

}  // namespace
}  // namespace velmora::grid
