// Changing the grouping levels of a shown grid over an in-memory table: a level without column
// takes no depth, a changed lower level keeps the upper groups with their expanded state, and
// the current row standing on a group the change removes moves to a row still in the tree
// (run under valgrind or AddressSanitizer as well: the removed groups are freed).
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <set>

namespace velmora::grid {
namespace {

// Records 1 a/x/1, 2 a/y/1, 3 b/x/2, 4 a/x/2.
class GroupingLevelsChange : public InMemoryTableGrid {
 protected:
  GroupingLevelsChange() {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Sub", mfcString, ftWideString, 20},
                                     {"Grp", mfcNumeric, ftInteger}});
    const struct {
      const char *cat, *sub;
      int grp;
    } rows[] = {{"a", "x", 1}, {"a", "y", 1}, {"b", "x", 2}, {"a", "x", 2}};
    int id = 0;
    for (const auto& r : rows) memtable_test::AddRow(data_, {++id, r.cat, r.sub, r.grp});
    OpenTable();
    ShowGrid(grid_, source_, 500, 300);
    Grouping().SetDefaultStateExpanded(true);
    grid_.setFocus();
  }
  IGroupColumnX* By(const char* field) {
    return Grouping().GroupColumnOf(grid_.GetFieldColumns(QString::fromLatin1(field)));
  }
  // Asserts: call under ASSERT_NO_FATAL_FAILURE.
  void GroupByCatThenSub() {
    Grouping().AddGroupLevel(By("Cat"));
    Grouping().AddGroupLevel(By("Sub"));
    Grouping().SetActive(true);
    QApplication::processEvents();
    ASSERT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  }
  bool InTree(const TGroupDataTreeNodeX* node) {
    std::set<const TGroupDataTreeNodeX*> live;
    for (auto* n = static_cast<TGroupDataTreeNodeX*>(Tree().GetFirst()); n; n = Tree().NextNode(n)) live.insert(n);
    return live.count(node) > 0;
  }
};

TEST_F(GroupingLevelsChange, ALevelWithoutColumnTakesNoDepth) {
  Grouping().AddGroupLevel(By("Cat"));
  Grouping().AddGroupLevel(nullptr);
  Grouping().AddGroupLevel(By("Sub"));
  Grouping().SetActive(true);
  QApplication::processEvents();
  EXPECT_EQ(Grouping().ActiveGroupLevelsCount(), 2);
  EXPECT_EQ(grid_.GroupIndent(), 36);
  EXPECT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
}

// The second of two levels changes its column while the current row is one of its groups: the
// first level's groups stay (b still collapsed), the current row moves to a live row, and keys
// go on from there.
TEST_F(GroupingLevelsChange, ChangingTheLowerLevelKeepsTheUpperGroupsAndALiveCurrentRow) {
  ASSERT_NO_FATAL_FAILURE(GroupByCatThenSub());
  TGroupDataTreeNodeX* groupA = Flat(0);
  TGroupDataTreeNodeX* groupB = Flat(6);
  groupB->SetExpanded(false);
  grid_.SetCurrentNode(Flat(4), true);  // a / y
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a x #1 #4 y #2 b");

  Grouping().GroupLevel(1)->SetColumn(By("Grp"));
  QApplication::processEvents();
  EXPECT_EQ(Flat(0), groupA);
  EXPECT_TRUE(InTree(groupB));
  EXPECT_FALSE(groupB->Expanded());
  EXPECT_EQ(Rows(), "a 1 #1 #2 2 #4 b");
  ASSERT_NE(grid_.CurrentDataNode(), nullptr);
  EXPECT_TRUE(InTree(grid_.CurrentDataNode()));
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + Tree().IndexOfFlatVisibleItem(grid_.CurrentDataNode()));
  QTest::keyClick(&grid_, Qt::Key_Down);
  QTest::keyClick(&grid_, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_TRUE(InTree(grid_.CurrentDataNode()));

  // Swapping the two levels regroups from the top.
  Grouping().MoveGroupLevel(1, 0);
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "1 a #1 #2 2 a #4 b #3");
  EXPECT_TRUE(InTree(grid_.CurrentDataNode()));
}

// A level's sort order changed: only that level's groups turn round; the upper groups keep their
// order and expanded state, the current record keeps its row.
TEST_F(GroupingLevelsChange, ALevelsSortOrderTurnsOnlyItsOwnGroups) {
  ASSERT_NO_FATAL_FAILURE(GroupByCatThenSub());
  TGroupDataTreeNodeX* groupA = Flat(0);
  TGroupDataTreeNodeX* groupB = Flat(6);
  groupB->SetExpanded(false);
  grid_.SetCurrentNode(Flat(2), true);  // record 1
  QApplication::processEvents();
  Grouping().GroupLevel(1)->SetSortOrder(soDescX);
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a y #2 x #1 #4 b");
  EXPECT_EQ(Flat(0), groupA);
  EXPECT_EQ(Flat(6), groupB);
  EXPECT_FALSE(groupB->Expanded());
  ASSERT_TRUE(InTree(grid_.CurrentDataNode()));
  EXPECT_EQ(grid_.CurrentDataNode()->RecIndex, 0);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + Tree().IndexOfFlatVisibleItem(grid_.CurrentDataNode()));
}

}  // namespace
}  // namespace velmora::grid
