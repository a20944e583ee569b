// The group data tree over a real in-memory table: key order with Nulls, records in view order,
// records moving between groups as their keys change, expanded state across rebuilds, inserting
// into a chosen group, footer rows in the flat list, and a seeded run of changes after which
// the tree always equals a fresh build.
#include "tests/grid/data/grouping/grouping_fixture.h"

#include <random>

using namespace grouping_test;

namespace {

using Row = GroupedTable::Row;
const Variant kNull = Variant::Null();

TEST(GroupDataTreeTest, NullKeysComeFirstAscendingAndLastDescending) {
  GroupedTable t({{"b", "x", 1, 1}, {kNull, "x", 2, 1}, {"a", "x", 3, 1}, {"b", "y", 4, 1}});
  t.GroupBy({"Cat"});
  EXPECT_EQ(Dump(t.Tree()),
            QStringLiteral("G  (1)\n  R 1\nG a (1)\n  R 2\nG b (2)\n  R 0\n  R 3\n"));
  t.settings.GroupLevel(0)->SetSortOrder(soDescX);
  EXPECT_EQ(Dump(t.Tree()), QStringLiteral("G b (2)\n  R 0\n  R 3\nG a (1)\n  R 2\nG  (1)\n  R 1\n"));
  // A rebuild keeps the order; a record filed later finds its place by binary search.
  t.Tree().Rebuild();
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("b a "));
  t.Edit(2, "Cat", "c");
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("c b "));
}

TEST(GroupDataTreeTest, EqualKeysShareTheDeepestGroupInViewOrder) {
  GroupedTable t({{"a", "x", 1, 1}, {"b", "y", 1, 1}, {"a", "x", 1, 1}, {"a", "y", 1, 1}, {"a", "x", 1, 1}});
  t.settings.SetDefaultStateExpanded(true);
  t.GroupBy({"Cat", "Sub"});
  EXPECT_EQ(Dump(t.Tree()), QStringLiteral("G a (2)+\n"
                                           "  G x (3)+\n    R 0\n    R 2\n    R 4\n"
                                           "  G y (1)+\n    R 3\n"
                                           "G b (1)+\n  G y (1)+\n    R 1\n"));
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("a x 0 2 4 y 3 b y 1"));
  EXPECT_EQ(t.Group(0)->RecIndex, 0);
  EXPECT_EQ(t.Tree().FlatIndexOfRecIndex(3), 5);
}

TEST(GroupDataTreeTest, AChangedSecondKeyMovesTheRecordAndDropsEmptiedGroups) {
  GroupedTable t({{"a", "x", 1, 1}, {"b", "y", 1, 1}, {"a", "x", 1, 1}});
  t.GroupBy({"Cat", "Sub"});
  t.Edit(1, "Sub", "x");  // b/y empties, and with it b
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G a (1)\n  G x (2)\n    R 0\n    R 2\nG b (1)\n  G x (1)\n    R 1\n"));
  t.Edit(1, "Cat", "a");
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G a (1)\n  G x (3)\n    R 0\n    R 1\n    R 2\n"));
  // A change that leaves the keys as they were moves nothing.
  const int changes = t.host.treeChanges;
  t.Edit(1, "Qty", 5);
  EXPECT_EQ(t.host.treeChanges, changes);
  // Deleting shifts the later records down.
  t.dataSet.SetRecNo(1);
  t.dataSet.Delete();
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G a (1)\n  G x (2)\n    R 0\n    R 1\n"));
}

TEST(GroupDataTreeTest, ExpandedStateSurvivesARebuildAndNewGroupsFollowTheDefault) {
  GroupedTable t({{"a", "x", 1, 1}, {"b", "x", 1, 1}, {"e", "x", 1, 1}});
  t.dataSet.SetFilter(QStringLiteral("Cat <> 'e'"));
  t.dataSet.SetFiltered(true);
  t.GroupBy({"Cat"});
  t.Group(1)->SetExpanded(true);
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("a b 1"));
  // The filter's end resets the view: a full build, in which only the new group e follows
  // the default.
  t.settings.SetDefaultStateExpanded(true);
  t.dataSet.SetFiltered(false);
  EXPECT_EQ(Dump(t.Tree()), QStringLiteral("G a (1)\n  R 0\nG b (1)+\n  R 1\nG e (1)+\n  R 2\n"));
  // A record that moves into a new group after its post finds the default too.
  t.settings.SetDefaultStateExpanded(false);
  t.Edit(0, "Cat", "f");
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("b 1 e 2 f"));
}

TEST(GroupDataTreeTest, InsertingIntoAChosenGroupTakesItsKeysAndShowsItsPath) {
  GroupedTable t({{"a", "x", 1, 1}, {"a", "y", 1, 1}, {"b", "x", 1, 1}});
  t.GroupBy({"Cat", "Sub"});
  t.cursor.GotoRecordRow(0, false);
  TGroupDataTreeNodeX* ay = t.Group(0)->GetDataItem(1);
  t.cursor.InsertRecordInGroup(ay);
  EXPECT_EQ(t.dataSet.State(), dsInsert);
  EXPECT_EQ(t.dataSet.FieldByName(QStringLiteral("Cat"))->Value(), Variant("a"));
  EXPECT_EQ(t.dataSet.FieldByName(QStringLiteral("Sub"))->Value(), Variant("y"));
  EXPECT_FALSE(t.dataSet.Modified());
  EXPECT_TRUE(t.settings.NewRecordKeyValues().empty());
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("a x y 1 2 b"));
  EXPECT_EQ(t.cursor.CurrentDataNode()->RecIndex, 2);
  t.dataSet.Post();
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G a (2)\n  G x (1)\n    R 0\n  G y (2)\n    R 1\n    R 2\nG b (1)\n  G x (1)\n    R 3\n"));
  // A plain insert without a chosen group has no keys: the Null groups.
  t.dataSet.First();
  t.dataSet.Insert();
  EXPECT_EQ(Dump(t.Tree(), true).section(QLatin1Char('\n'), 0, 1), QStringLiteral("G  (1)\n  G  (1)"));
  t.dataSet.Cancel();
  EXPECT_EQ(t.Group(0)->Text(), QStringLiteral("a"));
}

TEST(GroupDataTreeTest, FooterRowsFollowVisibilityAndTheInRowSetting) {
  GroupedTable t({{"a", "x", 1, 1}, {"a", "y", 2, 1}, {"b", "x", 3, 1}});
  t.settings.SetDefaultStateExpanded(true);
  t.GroupBy({"Cat"});
  TGridDataGroupFooterX* first = t.settings.AddFooter();
  t.settings.AddFooter()->SetVisible(true);
  EXPECT_EQ(first->ColumnItemsCount(), 5);
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("a 0 1 F b 2 F"));
  first->SetVisible(true);
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("a 0 1 F F b 2 F F"));
  t.settings.GroupRowDefValues().SetFooterInGroupRow(true);
  EXPECT_EQ(Flat(t.Tree()), QStringLiteral("a 0 1 F b 2 F"));
  // Every group and the root keep one footer node per footer.
  EXPECT_EQ(t.Group(0)->FooterCount(), 2);
  EXPECT_EQ(t.Tree().GroupRoot()->FooterCount(), 2);

  // Down from three footers to one: only footer nodes go.
  t.settings.AddFooter();
  t.settings.DeleteFooter(2);
  t.settings.DeleteFooter(1);
  t.settings.DeleteFooter(0);
  t.settings.AddFooter();
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G a (2)\n  R 0\n  R 1\n  F ||||\nG b (1)\n  R 2\n  F ||||\ntotal ||||\n"));
  t.settings.AddFooter();
  t.settings.AddFooter();
  t.settings.DeleteFooter(2);
  t.settings.DeleteFooter(1);
  EXPECT_EQ(t.Group(0)->DataCount(), 2);
  EXPECT_EQ(t.Group(0)->FooterCount(), 1);
}

TEST(GroupDataTreeTest, AChangeToARecordTheTreeDoesNotCarryRebuildsIt) {
  GroupedTable t({{"a", "x", 1, 1}, {"b", "x", 1, 1}});
  t.GroupBy({"Cat"});
  // The tree misses an append while grouping is off, and so falls out of step with the view.
  t.settings.SetActive(false);
  t.dataSet.Append();
  t.dataSet.FieldByName(QStringLiteral("Cat"))->SetValue("c");
  t.dataSet.Post();
  t.settings.SetActive(true);
  EXPECT_EQ(t.Tree().FindRecordNode(2), nullptr);
  t.Edit(2, "Sub", "y");
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G a (1)\n  R 0\nG b (1)\n  R 1\nG c (1)\n  R 2\n"));
  // A delete notice for such a record only shifts the later ones.
  t.settings.SetActive(false);
  t.dataSet.Append();
  t.dataSet.Post();
  t.settings.SetActive(true);
  t.dataSet.SetRecNo(4);
  t.dataSet.Delete();
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G a (1)\n  R 0\nG b (1)\n  R 1\nG c (1)\n  R 2\n"));
}

// Emptied and built again, with footers on the groups and the totals: the same tree and the
// same shown rows, with no footer node or shown row left over from before.
TEST(GroupDataTreeTest, ATreeEmptiedAndBuiltAgainIsTheSame) {
  GroupedTable t({{"a", "x", 1, 1}, {"a", "y", 2, 1}, {"b", "x", 3, 1}});
  t.settings.SetDefaultStateExpanded(true);
  t.settings.AddFooter()->ColumnItem(3)->SetValueType(gfvCountX);
  t.settings.Footer(0)->SetVisible(true);
  t.GroupBy({"Cat", "Sub"});
  const QString tree = Dump(t.Tree()), flat = Flat(t.Tree());
  ASSERT_EQ(flat, QStringLiteral("a x 0 F y 1 F F b x 2 F F"));
  for (int round = 0; round < 2; ++round) {
    t.Tree().Clear();
    EXPECT_EQ(t.Tree().FlatVisibleCount(), 0);
    EXPECT_EQ(t.Tree().GroupRoot()->FooterCount(), 0);
    ASSERT_NO_THROW(t.Tree().Rebuild());
    EXPECT_EQ(Dump(t.Tree()), tree);
    EXPECT_EQ(Flat(t.Tree()), flat);
  }
  // Grouping switched off and on, and the dataset closed and opened, go the same way.
  t.settings.SetActive(false);
  t.settings.SetActive(true);
  EXPECT_EQ(Dump(t.Tree()), tree);
  t.dataSet.Close();
  ASSERT_NO_THROW(t.dataSet.Open());
  t.settings.SetDataSet(&t.dataSet);
  EXPECT_EQ(Dump(t.Tree()), tree);
}

TEST(GroupDataTreeTest, AnEmptyViewGivesAnEmptyTree) {
  GroupedTable t({});
  t.settings.AddFooter()->ColumnItem(3)->SetValueType(gfvCountX);
  t.GroupBy({"Cat", "Sub"});
  EXPECT_EQ(t.Tree().GroupRoot()->DataCount(), 0);
  EXPECT_EQ(t.Tree().FlatVisibleCount(), 0);
  EXPECT_EQ(Dump(t.Tree()), QStringLiteral("total |||0|\n"));
  t.cursor.GotoRecordRow(0, true);
  EXPECT_EQ(t.cursor.CurrentDataNode(), nullptr);
  EXPECT_EQ(t.cursor.GroupModeMoveBy(1, false), 0);
  EXPECT_TRUE(t.cursor.AtEnd());
}

TEST(GroupDataTreeTest, LevelsChangeBelowTheFirstChangedOneOnly) {
  GroupedTable t({{"a", "x", 1, 1}, {"b", "y", 1, 1}, {"a", "y", 1, 1}});
  t.GroupBy({"Cat", "Sub", "Qty"});
  t.host.treeChanges = 0;
  t.Group(0)->SetExpanded(true);
  // A level without column takes no depth.
  t.settings.AddGroupLevel();
  EXPECT_EQ(t.settings.ActiveGroupLevelsCount(), 3);
  // The second level goes: first-level groups stay with their expanded state.
  TGroupDataTreeNodeX* a = t.Group(0);
  t.settings.DeleteGroupLevel(1);
  t.Tree().Rebuild();
  EXPECT_EQ(t.Group(0), a);
  EXPECT_EQ(Dump(t.Tree(), false).section(QLatin1Char('\n'), 0, 0), QStringLiteral("G a (1)+"));
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G a (1)\n  G 1 (2)\n    R 0\n    R 2\nG b (1)\n  G 1 (1)\n    R 1\n"));
  // Swapping the remaining two: everything is built anew.
  t.settings.MoveGroupLevel(0, 1);
  t.Tree().Rebuild();
  EXPECT_EQ(Dump(t.Tree(), true), QStringLiteral("G 1 (2)\n  G a (2)\n    R 0\n    R 2\n  G b (1)\n    R 1\n"));
}

// Inserts, edits, deletes and cancels at random; after each step the tree, its footers and its
// flat list equal a fresh build over the same view.
TEST(GroupDataTreeTest, ASeededRunOfChangesAlwaysEqualsAFreshBuild) {
  std::mt19937 random(36);
  const char* cats[] = {"a", "b", "c", nullptr};
  const char* subs[] = {"x", "y", nullptr};
  const auto pick = [&](const char* const* from, int n) {
    const char* s = from[random() % unsigned(n)];
    return s ? Variant(s) : Variant::Null();
  };
  std::vector<Row> rows;
  for (int i = 0; i < 30; ++i) rows.push_back({pick(cats, 4), pick(subs, 3), Money(int(random() % 50) / 4.0), int(random() % 9)});
  GroupedTable t(rows);
  TGridDataGroupFooterX* footer = t.settings.AddFooter();
  footer->SetVisible(true);
  footer->ColumnItem(3)->SetValueType(gfvSumX);
  footer->ColumnItem(4)->SetValueType(gfvMaxX);
  footer->ColumnItem(0)->SetValueType(gfvCountX);
  t.GroupBy({"Cat", "Sub"});
  t.Tree().ExpandLevel(1);

  for (int step = 0; step < 300; ++step) {
    const int count = t.dataSet.RecordCount();
    const int op = int(random() % 4);
    if (op == 0 || count < 5) {
      t.dataSet.SetRecNo(int(random() % unsigned(count)) + 1);
      t.dataSet.Insert();
      t.dataSet.FieldByName(QStringLiteral("Cat"))->SetValue(pick(cats, 4));
      t.dataSet.FieldByName(QStringLiteral("Price"))->SetValue(Money(int(random() % 50) / 4.0));
      if (random() % 5 == 0)
        t.dataSet.Cancel();
      else
        t.dataSet.Post();
    } else if (op == 1) {
      t.Edit(int(random() % unsigned(count)), "Sub", pick(subs, 3));
    } else if (op == 2) {
      t.Edit(int(random() % unsigned(count)), "Qty", int(random() % 9));
    } else {
      t.dataSet.SetRecNo(int(random() % unsigned(count)) + 1);
      t.dataSet.Delete();
    }

    RecordingHost freshHost;
    freshHost.columns = t.host.columns;
    TGridDataGroupsX fresh(&freshHost);
    fresh.SetDataSet(&t.dataSet);
    TGridDataGroupFooterX* f = fresh.AddFooter();
    f->SetVisible(true);
    f->ColumnItem(3)->SetValueType(gfvSumX);
    f->ColumnItem(4)->SetValueType(gfvMaxX);
    f->ColumnItem(0)->SetValueType(gfvCountX);
    fresh.AddGroupLevel(t.Column("Cat"));
    fresh.AddGroupLevel(t.Column("Sub"));
    fresh.SetActive(true);
    fresh.GroupDataTree().Rebuild();
    ASSERT_EQ(Dump(t.Tree(), true), Dump(fresh.GroupDataTree(), true)) << "step " << step;
    fresh.GroupDataTree().ExpandLevel(1);
    fresh.GroupDataTree().ExpandLevel(2);
    TGridGroupDataTreeX& tree = t.Tree();
    tree.ExpandLevel(1);
    tree.ExpandLevel(2);
    ASSERT_EQ(Flat(tree), Flat(fresh.GroupDataTree())) << "step " << step;
  }
}

}  // namespace
