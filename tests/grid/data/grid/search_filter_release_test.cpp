// A search applied with the panel (Ctrl+F, text, Enter) filters only the dataset the grid shows
// while it shows it: closing and reopening that dataset, or switching the grid to another one
// (a query or an in-memory table), leaves every record of the first one visible again.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/search_panel.h"

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

int Records(DataSet& ds) {
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) ++n;
  ds.First();
  return n;
}

class SearchFilterReleaseTest : public ::testing::Test {
 protected:
  SearchFilterReleaseTest() {
    AddFields(table, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
    AddFields(otherTable, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
    for (int i = 1; i <= 20; ++i) {
      AddRow(table, {i, QStringLiteral("item %1").arg(i)});
      AddRow(otherTable, {i, QStringLiteral("货品 %1").arg(i)});
    }
    tableSource.SetDataSet(&tableSet);
    otherTableSource.SetDataSet(&otherTableSet);
  }
  // A grid of its own showing the source, the search panel enabled.
  static void Show(RecordingGrid& grid, DataSource& source) {
    source.GetDataSet()->Open();
    ShowGrid(grid, source, 420, 260);
    grid.SearchPanel().SetEnabled(true);
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
  }
  // The user searches "TEM 1" and applies it with Enter: items 1 and 10..19 stay.
  static void Search(RecordingGrid& grid) {
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(grid.SearchPanel().IsSearchEditorActive());
    QWidget* body = grid.SearchPanel().Control()->FindEdit()->Body();
    QTest::keyClicks(body, QStringLiteral("TEM 1"));
    QTest::keyClick(body, Qt::Key_Return);
    ASSERT_TRUE(grid.SearchPanel().SearchFilterInstalled());
  }

  GridDb d{20};
  GridDb other{3};
  TMemTableDataX table, otherTable;
  MemTableDataSet tableSet{&table}, otherTableSet{&otherTable};
  DataSource tableSource, otherTableSource;
};

TEST_F(SearchFilterReleaseTest, AReopenedDatasetShowsAllItsRecords) {
  struct Case {
    const char* name;
    DataSource* source;
  };
  for (const Case& c : {Case{"query", &d.source}, Case{"in-memory table", &tableSource}}) {
    SCOPED_TRACE(c.name);
    DataSet& ds = *c.source->GetDataSet();
    RecordingGrid grid;
    Show(grid, *c.source);
    Search(grid);
    EXPECT_EQ(Records(ds), 11);
    ds.Close();
    EXPECT_FALSE(grid.SearchPanel().SearchFilterInstalled());
    ds.Open();
    EXPECT_EQ(Records(ds), 20);
    EXPECT_FALSE(ds.Filtered());
    // The grid shows the records, not one empty row.
    EXPECT_GT(grid.RowCount() - grid.TitleOffset(), 5);
    EXPECT_EQ(grid.IdAtRow(grid.TitleOffset()), 1);
    grid.SetDataSource(nullptr);
  }
}

TEST_F(SearchFilterReleaseTest, ADatasetTheGridLeftIsNoLongerFiltered) {
  struct Case {
    const char* name;
    DataSource* first;
    DataSource* next;
  };
  for (const Case& c : {Case{"query to query", &d.source, &other.source},
                        Case{"in-memory table to in-memory table", &tableSource, &otherTableSource},
                        Case{"query to in-memory table", &d.source, &otherTableSource}}) {
    SCOPED_TRACE(c.name);
    DataSet& first = *c.first->GetDataSet();
    DataSet& next = *c.next->GetDataSet();
    next.Open();
    RecordingGrid grid;
    Show(grid, *c.first);
    Search(grid);
    EXPECT_EQ(Records(first), 11);
    grid.SetDataSource(c.next);
    QApplication::processEvents();
    EXPECT_FALSE(grid.SearchPanel().SearchFilterInstalled());
    EXPECT_EQ(Records(first), 20);
    EXPECT_FALSE(first.Filtered());
    EXPECT_EQ(Records(next), next.RecordCount());
    grid.SetDataSource(nullptr);
    first.Close();
    next.Close();
  }
}

}  // namespace
}  // namespace velmora::grid
