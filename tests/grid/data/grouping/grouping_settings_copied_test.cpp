// Grouping settings copied onto a grid that is grouped and showing its groups: the copy replaces
// the levels the shown group rows were made for. The grid then shows, pages and paints the
// copied grouping (run under valgrind or AddressSanitizer: the replaced levels are freed).
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/grouping_cursor.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

namespace velmora::grid {
namespace {

// Two grids over the same data source with the same four field columns, so a level from either
// grid names a column of the same field; only grid_ has focus and receives the copy.
class CopiedGroupingSettings : public ::testing::Test {
 protected:
  CopiedGroupingSettings() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"c", "y"}, {"c", "y"}, {"c", "x"}}, 10);
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    for (RecordingGrid* grid : {&grid_, &other_}) {
      for (const char* name : {"ID", "Cat", "Sub", "Qty"})
        grid->DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    }
    // Both grids are shown and sized before any grouping, and grid_ takes focus so the key clicks
    // below reach it.
    ShowGrid(grid_, source_, 500, 300);
    ShowGrid(other_, source_, 500, 300);
    grid_.setFocus();
    QApplication::processEvents();
  }
  void GroupBy(RecordingGrid& grid, const std::vector<const char*>& names) {
    TDBGridXDataGroupsX& g = grid.DataGrouping();
    g.SetGroupPanelVisible(true);
    // Groups start expanded so every group row, at every level, appears in the flat visible list
    // that GroupTexts reads.
    g.SetDefaultStateExpanded(true);
    // Each level is looked up through this grid's own field column, so other_ gets levels over its
    // own columns.
    for (const char* name : names) g.AddGroupLevel(g.GroupColumnOf(grid.GetFieldColumns(QString::fromLatin1(name))));
    g.SetActive(true);
    QApplication::processEvents();
  }
  QStringList GroupTexts(RecordingGrid& grid) {
    QStringList texts;
    TGridGroupDataTreeX& tree = grid.DataGrouping().GroupDataTree();
    for (int i = 0; i < tree.FlatVisibleCount(); ++i) {
      const TGroupDataTreeNodeX* n = tree.GetFlatVisibleItem(i);
      // Only group rows are kept, indented one space per level below the first: a second-level
      // group "10" under "a" becomes " 10".
      if (n->NodeType == gntGroup) texts << QString(n->Level() - 1, QLatin1Char(' ')) + n->Text();
    }
    return texts;
  }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
  RecordingGrid other_;
};

TEST_F(CopiedGroupingSettings, CopiedLevelsReplaceTheShownGroupsAndTheGridWorksOn) {
  struct Case {
    const char* what;
    std::vector<const char*> shown, copied;
    QStringList expected;
  } cases[] = {
      {"same first level, second replaced", {"Cat", "Sub"}, {"Cat", "Qty"},
       {"a", " 10", " 20", "b", " 30", "c", " 40", " 50", " 60"}},
      {"other first level", {"Cat", "Sub"}, {"Sub"}, {"x", "y"}},
      {"same levels", {"Cat"}, {"Cat"}, {"a", "b", "c"}},
      {"levels dropped", {"Sub", "Cat"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Grouping is switched off and every level deleted on both grids, so each case starts from an
    // ungrouped grid whatever the case before left.
    grid_.DataGrouping().SetActive(false);
    other_.DataGrouping().SetActive(false);
    while (grid_.DataGrouping().GroupLevelsCount() > 0) grid_.DataGrouping().DeleteGroupLevel(0);
    while (other_.DataGrouping().GroupLevelsCount() > 0) other_.DataGrouping().DeleteGroupLevel(0);
    GroupBy(grid_, c.shown);
    GroupBy(other_, c.copied);
    // Standing on a record row inside the shown groups.
    QTest::keyClick(&grid_, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&grid_, Qt::Key_Down);
    // The copy replaces grid_'s levels while its shown rows and cursor still belong to the old
    // ones.
    grid_.DataGrouping().Assign(other_.DataGrouping());
    QApplication::processEvents();
    EXPECT_EQ(GroupTexts(grid_), c.expected);
    // Painting, moving and paging all run over the tree built for the copied levels.
    grid_.grab();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Home})
      QTest::keyClick(&grid_, key);
    grid_.grab();
    // The level boxes are the copied ones.
    EXPECT_EQ(grid_.DataGrouping().ActiveGroupLevelsCount(), int(c.copied.size()));
  }
}

}  // namespace
}  // namespace velmora::grid
