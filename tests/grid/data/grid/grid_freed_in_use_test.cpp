// A grid freed while the user works it: its search filtering the dataset, its filter row's
// editor or its cell editor open with typed text, its records selected. The dataset it showed
// goes on working without it and no longer hears of it; a search it had applied is gone.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include <functional>
#include <memory>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

// Counts the records by walking from First until Eof, then calls First again so the cursor is left
// on the first record rather than past the last one.
int RecordsLeft(DataSet& ds) {
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) ++n;
  ds.First();
  return n;
}

// Three rounds of event processing: events posted while one round is delivered (repaints, focus
// changes, work queued by a free or a click) are delivered by the later rounds before the next
// check.
void SettleAfterFree() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Each case puts the grid into one working state, frees it, and then checks the dataset by itself,
// on both kinds of dataset.
TEST(GridFreedInUse, TheDatasetOutlivesTheGridInEveryState) {
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&)> work;
  };
  // Centre of a data cell: IndicatorOffset shifts the column index past the indicator column, so
  // column 1 here is counted from the first data column.
  const auto cell = [](RecordingGrid& grid, int column, int row) {
    return grid.CellRect(grid.IndicatorOffset() + column, row).center();
  };
  const Case cases[] = {
      {"search applied and its editor focused",
       [](RecordingGrid& grid) {
         // Ctrl+F opens the search; the typed text and Return apply it, and the assert makes sure
         // a search filter is installed on the dataset before the grid is freed.
         grid.SearchPanel().SetEnabled(true);
         QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
         QWidget* body = grid.SearchPanel().Control()->FindEdit()->Body();
         QTest::keyClicks(body, QStringLiteral("TEM 1"));
         QTest::keyClick(body, Qt::Key_Return);
         ASSERT_TRUE(grid.SearchPanel().SearchFilterInstalled());
         // Focus goes back to the search editor so that it still holds the focus when the grid is
         // freed.
         body->setFocus();
       }},
      {"filter row editor open with typed text",
       [&](RecordingGrid& grid) {
         grid.STFilter().SetVisible(true);
         // Settling after the filter row appears lets the layout move the rows before the cell
         // rectangle is computed for the click.
         SettleAfterFree();
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell(grid, 1, 1));
         SettleAfterFree();
         ASSERT_TRUE(grid.STFilter().FilterEditActive());
         QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("item"));
       }},
      {"cell editor open with typed text",
       [&](RecordingGrid& grid) {
         // The click makes row 2 current and F2 opens the cell editor there; the typed "x" is
         // still unposted when the grid goes.
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell(grid, 1, 2));
         QTest::keyClick(&grid, Qt::Key_F2);
         SettleAfterFree();
         ASSERT_TRUE(grid.IsEditorVisible());
         QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
       }},
      {"records selected and sums on",
       [&](RecordingGrid& grid) {
         // Row select with multi-select lets the two Ctrl-clicks below select two records, while
         // the footer row and the active sum list keep sums computed over the dataset.
         grid.SetOptions(grid.Options() | dgRowSelect | dgMultiSelect);
         grid.SetFooterRowCount(1);
         grid.SumList().SetActive(true);
         for (const int row : {1, 3})
           QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cell(grid, 1, row));
         SettleAfterFree();
         ASSERT_EQ(grid.SelectedRows().Count(), 2);
       }},
      {"grouped with footers and the grouping panel",
       [&](RecordingGrid& grid) {
         TDBGridXDataGroupsX& grouping = grid.DataGrouping();
         grouping.SetGroupPanelVisible(true);
         // The grouping level is built on the grid's column 1, with a visible footer, and is
         // switched on only after the panel and the footer are set up.
         grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
         grouping.AddFooter()->SetVisible(true);
         grouping.SetActive(true);
         SettleAfterFree();
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell(grid, 1, 3));
       }},
  };
  // Every case runs once on the query source and once on the in-memory table, each time with a
  // fresh GridDb and table, so nothing carries over between runs.
  for (const bool inMemory : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (inMemory ? " (in-memory)" : " (query)"));
      GridDb db(20);
      TMemTableDataX data;
      AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
      for (int i = 1; i <= 20; ++i) AddRow(data, {i, QStringLiteral("item %1").arg(i)});
      MemTableDataSet table{&data};
      DataSource tableSource;
      tableSource.SetDataSet(&table);
      DataSource& source = inMemory ? tableSource : db.source;
      DataSet& ds = *source.GetDataSet();
      ds.Open();
      // The grid is held by unique_ptr so that reset can free it mid-test while the source and the
      // dataset stay alive.
      auto grid = std::make_unique<RecordingGrid>();
      ShowGrid(*grid, source, 420, 260);
      grid->setFocus();
      SettleAfterFree();
      c.work(*grid);
      SettleAfterFree();
      grid.reset();
      SettleAfterFree();
      // An editor freed with the grid can leave the dataset outside browse; Cancel brings it back,
      // so the count and the Edit below start from browse.
      if (ds.State() != dsBrowse) ds.Cancel();
      // Every record is there again; the dataset moves, changes and reopens on its own.
      EXPECT_EQ(RecordsLeft(ds), 20);
      ds.Next();
      ds.Edit();
      ds.FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("changed"));
      ds.Post();
      ds.Close();
      ds.Open();
      EXPECT_EQ(RecordsLeft(ds), 20);
      SettleAfterFree();
    }
  }
}

// The dataset or the data source freed under a grid that shows it with sums, record numbers and
// an open editor: the grid shows no records, paints, and takes the user's clicks and keys.
TEST(GridFreedInUse, TheGridOutlivesItsDatasetAndItsDataSource) {
  for (const bool inMemory : {false, true}) {
    for (const bool freeSource : {false, true}) {
      SCOPED_TRACE(std::string(inMemory ? "in-memory" : "query") + (freeSource ? ", source freed" : ", dataset freed"));
      // Both the database and the table are held by unique_ptr so that the branch below can free
      // either the source or the dataset while the grid lives on.
      auto db = std::make_unique<GridDb>(20);
      TMemTableDataX data;
      AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
      for (int i = 1; i <= 20; ++i) AddRow(data, {i, QStringLiteral("item %1").arg(i)});
      auto table = std::make_unique<MemTableDataSet>(&data);
      auto tableSource = std::make_unique<DataSource>();
      tableSource->SetDataSet(table.get());
      DataSource* source = inMemory ? tableSource.get() : &db->source;
      source->GetDataSet()->Open();
      RecordingGrid grid;
      grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
      grid.SetFooterRowCount(1);
      ShowGrid(grid, *source, 420, 260);
      grid.SumList().SetActive(true);
      grid.setFocus();
      // The editor is opened on row 2 before the free, so the grid loses its data with an editor
      // showing.
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset() + 1, 2).center());
      QTest::keyClick(&grid, Qt::Key_F2);
      SettleAfterFree();
      if (freeSource) {
        if (inMemory) tableSource.reset();
        else db.reset();
      } else if (inMemory) {
        table.reset();
      } else {
        // The query dataset is closed and detached from its source before GridDb frees the two
        // together.
        db->items.Close();
        db->source.SetDataSet(nullptr);
        db.reset();
      }
      SettleAfterFree();
      // grab forces a paint with no dataset; the click on the indicator, Down and F2 then send
      // input to a grid that has no records.
      grid.viewport()->grab();
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset(), 1).center());
      QTest::keyClick(&grid, Qt::Key_Down);
      QTest::keyClick(&grid, Qt::Key_F2);
      SettleAfterFree();
      grid.viewport()->grab();
      EXPECT_FALSE(grid.DataLinkX().Active());
    }
  }
}

}  // namespace
}  // namespace velmora::grid
