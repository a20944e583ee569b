// A grouped grid over an in-memory table, shown and focused: records 1 a/x, 2 a/y, 3 b/x, 4 a/x
// (ID, Cat, Sub) grouped by Cat and expanded, the rows "a #1 #2 #4 b #3"; with the helpers that
// read the shown rows and move the current one.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/support/active_window.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"

#include <string>

namespace velmora::grid {

class GroupedByCatGrid : public ::testing::Test {
 protected:
  explicit GroupedByCatGrid(int width = 600, int height = 320) {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Sub", mfcString, ftWideString, 20}});
    const char* rows[][2] = {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}};
    int id = 0;
    for (const auto& r : rows) memtable_test::AddRow(data_, {++id, r[0], r[1]});
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    ShowGrid(grid_, source_, width, height);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    Grouping().SetActive(true);
    EXPECT_TRUE(ShowActive(&grid_));
    QApplication::processEvents();
  }
  TDBGridXDataGroupsX& Grouping() { return grid_.DataGrouping(); }
  TGridGroupDataTreeX& Tree() { return Grouping().GroupDataTree(); }
  TGroupDataTreeNodeX* Flat(int r) { return Tree().GetFlatVisibleItem(r); }
  int CurrentFlat() { return Tree().IndexOfFlatVisibleItem(grid_.CurrentDataNode()); }
  qint64 CurrentId() { return dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  // A key to whatever has the focus: the grid, or the editor or panel it opened.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid_;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }
  void GoToFlat(int r) {
    grid_.SetCurrentNode(Flat(r), true);
    QApplication::processEvents();
    ASSERT_EQ(CurrentFlat(), r);
  }
  // The shown rows: "a" for a group, "#3" for the record of ID 3, "f" for a footer.
  std::string Rows() {
    std::string text;
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r) {
      const TGroupDataTreeNodeX* node = Flat(r);
      if (!text.empty()) text += ' ';
      if (node->NodeType == gntGroup) text += node->KeyValue.ToString().toStdString();
      else if (node->NodeType == gntFooter) text += 'f';
      else text += '#' + std::to_string(node->RecIndex + 1);
    }
    return text;
  }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
};

}  // namespace velmora::grid
