// A grouped grid whose dataset goes away under it: freed, its data source freed, or closed by
// a key handler in the middle of filing the records into groups. The grid shows no group row it
// no longer holds, paints and takes the user's clicks and keys, and groups again once the data is
// back.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmora::grid {
namespace {

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Clicks a cell of the first data row, presses a few keys and paints.
void WorkTheGrid(RecordingGrid& grid) {
  grid.viewport()->grab();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset()).center());
  for (const int key : {Qt::Key_Down, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Up, Qt::Key_F2})
    QTest::keyClick(&grid, Qt::Key(key), key == Qt::Key_Plus || key == Qt::Key_Minus ? Qt::KeypadModifier : Qt::NoModifier);
  Settle();
  grid.viewport()->grab();
}

TEST(GroupedDataGone, TheGroupedGridOutlivesItsDatasetAndItsDataSource) {
  for (const bool freeSource : {false, true}) {
    SCOPED_TRACE(freeSource ? "source freed" : "dataset freed");
    TMemTableDataX data;
    AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
    auto table = std::make_unique<MemTableDataSet>(&data);
    auto source = std::make_unique<DataSource>();
    source->SetDataSet(table.get());
    table->Open();
    RecordingGrid grid;
    ShowGrid(grid, *source, 500, 300);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    grouping.AddFooter()->SetVisible(true);
    grouping.SetActive(true);
    grid.setFocus();
    Settle();
    ASSERT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 #4 f b #3 f");
    // The current row is a group row whose group is closed.
    grid.SetCurrentNode(grouping.GroupDataTree().GetFlatVisibleItem(5), true);
    QTest::keyClick(&grid, Qt::Key_Minus, Qt::KeypadModifier);
    Settle();
    ASSERT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 #4 f b");
    if (freeSource)
      source.reset();
    else
      table.reset();
    Settle();
    EXPECT_EQ(grouping.GroupDataTree().FlatVisibleCount(), 0);
    EXPECT_EQ(grid.CurrentDataNode(), nullptr);
    WorkTheGrid(grid);
    EXPECT_FALSE(grid.DataLinkX().Active());
  }
}

// A handler that closes the dataset while the records are filed: the key handler as the sort's
// rebuild reaches the third record, the key text handler as a level added makes the second new
// group, a footer handler as the sort's footer pass adds the third value. The build stops without touching what the close freed, the grid shows no rows and
// works; opened again, the records are grouped as before.
TEST(GroupedDataGone, ADatasetClosedWhileItsRecordsAreFiledLeavesNoFreedRow) {
  enum Handler { KeyValue, KeyText, FooterValue };
  const struct {
    const char* what;
    Handler handler;
    const char* rowsAfter;
  } cases[] = {
      {"key handler during a sort", KeyValue, "a #1 #2 #4 f b #3 f"},
      {"key text handler during a new level", KeyText, "a x #1 #4 f y #2 f f b x #3 f f"},
      {"footer handler during a sort", FooterValue, "a #1 #2 #4 f b #3 f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTableDataX data;
    AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
    MemTableDataSet table(&data);
    DataSource source;
    source.SetDataSet(&table);
    table.Open();
    RecordingGrid grid;
    // Columns of the grid's own, so that the levels keep their columns while the dataset is closed.
    for (const char* name : {"ID", "Cat", "Sub"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    ShowGrid(grid, source, 500, 300);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    grouping.AddFooter()->SetVisible(true);
    grouping.SetActive(true);
    grid.setFocus();
    Settle();
    ASSERT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 #4 f b #3 f");

    int calls = 0;
    bool armed = true;
    QString keys;
    const auto closeAt = [&](int call) {
      if (armed && ++calls == call) {
        armed = false;
        table.Close();
      }
    };
    TDBGridGroupColumnX* sub = grouping.GroupColumnOf(grid.GetColumn(2));
    try {
      if (c.handler == KeyValue) {
        grouping.GroupLevel(0)->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) { closeAt(3); };
        table.SetSort(QStringLiteral("[ID] DESC"));
      } else if (c.handler == KeyText) {
        sub->OnGroupGetKeyValueAsText = [&](TGroupDataTreeNodeX*, const Variant&, QString&) { closeAt(2); };
        // The level's own handler comes after the column's, with the key it was given.
        grouping.AddGroupLevel()->OnGetKeyValueAsText = [&](TGroupDataTreeNodeX*, const Variant& key, QString&) {
          keys += key.ToString();
        };
        grouping.GroupLevel(1)->SetColumn(sub);
        EXPECT_EQ(keys, QStringLiteral("xy"));
      } else {
        grouping.Footer(0)->ColumnItem(0)->SetValueType(gfvSumX);
        grouping.FooterEvents.OnDataGroupFooterAggregateValue = [&](TGridDataGroupFooterColumnItemX&, Variant&,
                                                                    TGroupDataTreeNodeX*, bool&) { closeAt(3); };
        table.SetSort(QStringLiteral("[ID] DESC"));
      }
    } catch (...) {
      // Whatever the dataset makes of being closed under its own change: the grid counts here.
    }
    Settle();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(grouping.GroupDataTree().FlatVisibleCount(), 0);
    WorkTheGrid(grid);

    grouping.GroupLevel(0)->OnGetKeyValue = nullptr;
    sub->OnGroupGetKeyValueAsText = nullptr;
    if (grouping.GroupLevelsCount() > 1) grouping.GroupLevel(1)->OnGetKeyValueAsText = nullptr;
    grouping.FooterEvents.OnDataGroupFooterAggregateValue = nullptr;
    table.SetSort(QString());
    table.Open();
    Settle();
    EXPECT_EQ(ShownRows(grouping.GroupDataTree()), c.rowsAfter);
    WorkTheGrid(grid);
  }
}

// The rows and footer values the grid shows: group keys, record IDs and each footer's values.
std::string ShownRowsAndTotals(TGridGroupDataTreeX& tree) {
  std::string text = ShownRows(tree) + " |";
  const auto values = [&](const TGroupDataTreeNodeX* footer) {
    for (const Variant& v : footer->FooterValues) text += ' ' + (v.IsEmpty() ? std::string("-") : v.ToString().toStdString());
  };
  for (int r = 0; r < tree.FlatVisibleCount(); ++r)
    if (tree.GetFlatVisibleItem(r)->NodeType == gntFooter) values(tree.GetFlatVisibleItem(r));
  for (int i = 0; i < tree.GroupRoot()->FooterCount(); ++i) values(tree.GroupRoot()->GetFooterItem(i));
  return text;
}

// A handler that closes the dataset and opens it again before it returns, or closes it and
// raises: the change under way stops without touching what the close freed; what the grid shows
// after a reopen is what a fresh build of the groups shows, footer values too.
TEST(GroupedDataGone, AHandlerThatClosesTheDatasetAndReopensItOrRaisesLeavesSoundRows) {
  enum Handler { KeyValue, KeyText, FooterValue, FooterFinal };
  enum Then { Reopen, Raise };
  for (const Then then : {Reopen, Raise}) {
    for (const Handler handler : {KeyValue, KeyText, FooterValue, FooterFinal}) {
      SCOPED_TRACE(std::string(then == Reopen ? "reopened" : "raised") + ", handler " + std::to_string(int(handler)));
      TMemTableDataX data;
      AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
      MemTableDataSet table(&data);
      DataSource source;
      source.SetDataSet(&table);
      table.Open();
      RecordingGrid grid;
      for (const char* name : {"ID", "Cat", "Sub"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
      ShowGrid(grid, source, 500, 300);
      TDBGridXDataGroupsX& grouping = grid.DataGrouping();
      grouping.SetDefaultStateExpanded(true);
      grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
      grouping.AddFooter()->SetVisible(true);
      grouping.Footer(0)->ColumnItem(0)->SetValueType(gfvSumX);
      grouping.SetActive(true);
      grid.setFocus();
      Settle();
      ASSERT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 #4 f b #3 f");

      int calls = 0;
      bool armed = true;
      const auto closeAt = [&](int call) {
        if (!armed || ++calls != call) return;
        armed = false;
        table.Close();
        if (then == Raise) throw std::runtime_error("handler failed");
        table.Open();
      };
      TDBGridGroupColumnX* sub = grouping.GroupColumnOf(grid.GetColumn(2));
      try {
        if (handler == KeyValue) {
          grouping.GroupLevel(0)->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) { closeAt(3); };
          table.SetSort(QStringLiteral("[ID] DESC"));
        } else if (handler == KeyText) {
          sub->OnGroupGetKeyValueAsText = [&](TGroupDataTreeNodeX*, const Variant&, QString&) { closeAt(2); };
          grouping.AddGroupLevel(sub);
        } else if (handler == FooterValue) {
          grouping.FooterEvents.OnDataGroupFooterAggregateValue = [&](TGridDataGroupFooterColumnItemX&, Variant&,
                                                                      TGroupDataTreeNodeX*, bool&) { closeAt(3); };
          table.SetSort(QStringLiteral("[ID] DESC"));
        } else {
          grouping.FooterEvents.OnDataGroupFooterFinalizeValue = [&](TGridDataGroupFooterColumnItemX&, Variant&,
                                                                     bool&) { closeAt(2); };
          table.SetSort(QStringLiteral("[ID] DESC"));
        }
      } catch (...) {
        // What the dataset makes of a handler raising under its own change: the grid counts here.
      }
      Settle();
      EXPECT_FALSE(armed);
      WorkTheGrid(grid);
      if (!table.Active()) {
        EXPECT_EQ(grouping.GroupDataTree().FlatVisibleCount(), 0);
        table.Open();
        Settle();
      }
      const std::string shown = ShownRowsAndTotals(grouping.GroupDataTree());
      grouping.GroupDataTree().Rebuild();
      Settle();
      EXPECT_EQ(shown, ShownRowsAndTotals(grouping.GroupDataTree()));
      EXPECT_NE(shown.find("| "), std::string::npos) << shown;
      WorkTheGrid(grid);
      grouping.GroupLevel(0)->OnGetKeyValue = nullptr;
      sub->OnGroupGetKeyValueAsText = nullptr;
      grouping.FooterEvents.OnDataGroupFooterAggregateValue = nullptr;
      grouping.FooterEvents.OnDataGroupFooterFinalizeValue = nullptr;
    }
  }
}

}  // namespace
}  // namespace velmora::grid
