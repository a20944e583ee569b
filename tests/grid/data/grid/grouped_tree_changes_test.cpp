// A grouped grid whose tree changes under collapsed groups: a record filed into another group by
// other code, the records of a collapsed current group deleted one by one, and a level sorted the
// other way. The current row stays a shown row that holds the dataset's record, and each group
// keeps its own open or closed state.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"

namespace velmora::grid {
namespace {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat, expanded, shown and focused.
class GroupedTreeChanges : public CatSubTableGrid {
 protected:
  GroupedTreeChanges() {
    ShowGrid(grid_, source_, 500, 300);
    Group(1);
  }
  // The current row is shown and is the dataset's record, or the group row it is hidden under.
  ::testing::AssertionResult CurrentHoldsTheRecord() {
    TGroupDataTreeNodeX* current = Current();
    if (!current) return ::testing::AssertionFailure() << "no current row";
    const int flat = Tree().IndexOfFlatVisibleItem(current);
    if (flat < 0) return ::testing::AssertionFailure() << "the current row is not shown";
    if (grid_.Row() != grid_.TitleOffset() + flat)
      return ::testing::AssertionFailure() << "grid row " << grid_.Row() << ", current row " << flat;
    const TGroupDataTreeNodeX* record = Tree().FindRecordNode(dataSet_.RecNo() - 1);
    for (const TGroupDataTreeNodeX* n = record; n; n = n->GroupParent())
      if (n == current) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the current row does not hold record " << CurrentId();
  }
  void SetCat(int id, const char* cat) {
    ASSERT_TRUE(dataSet_.Locate(QStringLiteral("ID"), Variant(id), 0));
    dataSet_.Edit();
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(QString::fromLatin1(cat));
    dataSet_.Post();
    QApplication::processEvents();
  }
};

TEST_F(GroupedTreeChanges, ARecordRefiledFromACollapsedGroupStaysTheCurrentRow) {
  struct Case {
    const char* cat;
    const char* rows;  // a new group opens as the default says; the others stay closed
  };
  // Into the other group, into a new group, and back into its own.
  const Case cases[] = {{"b", "a b"}, {"c", "a b c #4"}, {"a", "a b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cat);
    for (int r = Tree().FlatVisibleCount() - 1; r >= 0; --r)
      if (Flat(r)->NodeType == gntGroup) Flat(r)->SetExpanded(false);
    QApplication::processEvents();
    SetCat(4, c.cat);
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_TRUE(CurrentHoldsTheRecord());
    EXPECT_EQ(Rows(), c.rows);
  }
}

TEST_F(GroupedTreeChanges, DeletingTheRecordsOfACollapsedCurrentGroupLeavesAShownRow) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  GoToFlat(0);
  Key(Qt::Key_Minus, Qt::KeypadModifier);
  ASSERT_EQ(Rows(), "a b #3");
  ASSERT_EQ(CurrentFlat(), 0);
  for (const int id : {2, 4, 1}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(dataSet_.Locate(QStringLiteral("ID"), Variant(id), 0));
    QApplication::processEvents();
    dataSet_.Delete();
    QApplication::processEvents();
    EXPECT_TRUE(CurrentHoldsTheRecord());
  }
  EXPECT_EQ(Rows(), "b #1");  // record 3, now the first of the view
  EXPECT_EQ(CurrentId(), 3);
}

TEST_F(GroupedTreeChanges, ALevelSortedTheOtherWayKeepsEachGroupsStateAndTheCurrentRecord) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  GoToFlat(5);  // record 3
  Flat(0)->SetExpanded(false);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a b #3");
  Grouping().GridLevel(0)->SetSortOrder(soDescX);
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "b #3 a");
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_TRUE(CurrentHoldsTheRecord());
  Grouping().GridLevel(0)->SetSortOrder(soAscX);
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a b #3");
  EXPECT_TRUE(CurrentHoldsTheRecord());
  // Opening a again shows its records in view order.
  GoToFlat(0);
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
}

// The arrow toward the sign closes a group row and the one away from it opens it, in either
// direction of the layout; the current row stays on the group.
TEST_F(GroupedTreeChanges, ArrowsCloseAndOpenAGroupTowardAndAwayFromItsSign) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid_.setLayoutDirection(direction);
    QApplication::processEvents();
    const int toward = direction == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left;
    const int away = direction == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
    GoToFlat(4);  // group b
    Key(toward);
    EXPECT_EQ(Rows(), "a #1 #2 #4 b");
    EXPECT_EQ(CurrentFlat(), 4);
    Key(away);
    EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
    EXPECT_EQ(CurrentFlat(), 4);
    EXPECT_EQ(CurrentId(), 3);
  }
}

}  // namespace
}  // namespace velmora::grid
