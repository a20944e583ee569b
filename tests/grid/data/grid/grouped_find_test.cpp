// A grouped grid over an in-memory table: finding a record inside a
// collapsed group, a failed find from a group row, and deleting the record the current row
// stands on when it is the last one of its group.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

namespace velmora::grid {
namespace {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat.
class GroupedFind : public CatSubTableGrid {
 protected:
  GroupedFind() {
    grid_.SetOptions(grid_.Options() & ~dgEditing);
    ShowGrid(grid_, source_);
  }
  void Group(bool expanded) { CatSubTableGrid::Group(1, false, expanded); }
};

// "When found and data grouping is active, moves the grid to the found record's row in the
// group tree": the found record's collapsed group opens and its row becomes current, both by
// the grid's search and by incremental search typed into the grid.
TEST_F(GroupedFind, AFoundRecordInACollapsedGroupBecomesTheCurrentRow) {
  Group(false);
  ASSERT_EQ(Rows(), "a b");
  grid_.SetSelectedIndex(2);  // Sub
  ASSERT_TRUE(grid_.LocateText(QString(), QStringLiteral("y"), lfIgnoreCase, ldAll, lmWholeField, ltrAllNodes, 0));
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 2);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->NodeType, gntRecord);
  EXPECT_EQ(Current()->RecIndex, 1);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());

  grid_.SetOptionsX(grid_.OptionsX() | dghIncSearch);
  grid_.SetSelectedIndex(0);  // ID
  QTest::keyClicks(&grid_, QStringLiteral("3"));
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 3);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->NodeType, gntRecord);
  EXPECT_EQ(Current()->RecIndex, 2);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
}

// "A failed search leaves the current record and the view as before": from a group row.
TEST_F(GroupedFind, AFailedFindLeavesTheGroupRowCurrent) {
  Group(false);
  ASSERT_EQ(Rows(), "a b");
  grid_.SetCurrentNode(Tree().GetFlatVisibleItem(1), true);  // group b
  QApplication::processEvents();
  ASSERT_EQ(CurrentFlat(), 1);
  for (auto direction : {ldDown, ldUp, ldAll}) {
    SCOPED_TRACE(int(direction));
    EXPECT_FALSE(grid_.LocateText(QString(), QStringLiteral("zz"), lfIgnoreCase | lfAllColumns, direction, lmAnyPart,
                                  ltrAllNodes, 0));
    QApplication::processEvents();
    EXPECT_EQ(Rows(), "a b");
    EXPECT_EQ(CurrentFlat(), 1);
    EXPECT_EQ(Current()->NodeType, gntGroup);
  }
}

// The record of the current row goes, and with it its group: the row that becomes current is a
// live row of the flat list, and keys and painting go on (run under valgrind for freed nodes).
TEST_F(GroupedFind, DeletingTheLastRecordOfTheCurrentGroupLeavesALiveRow) {
  Group(true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  grid_.SetCurrentNode(Tree().GetFlatVisibleItem(5), true);  // record 3 in b
  QApplication::processEvents();
  ASSERT_EQ(CurrentId(), 3);
  dataSet_.Delete();
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a #1 #2 #3");  // rows by view position: record 4 moved up to the third
  ASSERT_NE(Current(), nullptr);
  EXPECT_GE(CurrentFlat(), 0);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
  for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) {
    QTest::keyClick(&grid_, Qt::Key(key));
    QApplication::processEvents();
    ASSERT_NE(Current(), nullptr);
    EXPECT_GE(CurrentFlat(), 0);
  }
  (void)grid_.grab();
}

}  // namespace
}  // namespace velmora::grid
