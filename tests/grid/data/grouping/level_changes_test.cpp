// Changes of the grouping levels over a real in-memory table: which changes reach the grid and in
// what order, the upper groups (and their expanded state) that a change below them keeps, a
// level's own height and line values against the defaults, and key handlers that change the
// levels while a build reads them (run under AddressSanitizer as well: removed levels are freed).
#include "tests/grid/data/grouping/grouping_fixture.h"

#include <QStringList>

using namespace grouping_test;

namespace {

using Row = GroupedTable::Row;

// Writes down what the grid is told, and rebuilds the tree on a structure change as the grid does.
class EventHost : public RecordingHost {
 public:
  TGridDataGroupsX* settings = nullptr;
  QStringList events;

  void ActiveChanged() override { events << QStringLiteral("active"); }
  void ActiveGroupingStructChanged() override {
    events << QStringLiteral("struct");
    if (settings && settings->IsGroupingWorks()) settings->GroupDataTree().Rebuild();
  }
  void GroupPanelLevelsChanged() override { events << QStringLiteral("panel"); }
  void ActiveGroupLevelsRebuilt() override { events << QStringLiteral("levels"); }
  void LevelSortOrderChanged() override { events << QStringLiteral("order"); }
};

// The rows of a grid grouped by Cat, Sub and Qty over one table, with the host above.
struct ThreeLevels {
  ThreeLevels()
      : t({{"a", "x", 1, 1}, {"b", "y", 2, 1}, {"a", "y", 3, 2}, {"b", "x", 4, 2}, {"c", "x", 5, 1}}) {
    host.columns = t.host.columns;
    host.settings = &settings;
    settings.SetDataSet(&t.dataSet);
    for (const char* name : {"Cat", "Sub", "Qty"}) settings.AddGroupLevel(t.Column(name));
    settings.SetActive(true);
    settings.GroupDataTree().Rebuild();
  }
  TGridGroupDataTreeX& Tree() { return settings.GroupDataTree(); }
  TGroupDataTreeNodeX* Group(int i) { return Tree().GroupRoot()->GetDataItem(i); }
  // A fresh build grouped by the columns named.
  QString Fresh(std::initializer_list<const char*> names) {
    RecordingHost freshHost;
    freshHost.columns = t.host.columns;
    TGridDataGroupsX fresh(&freshHost);
    fresh.SetDataSet(&t.dataSet);
    for (const char* name : names) fresh.AddGroupLevel(t.Column(name));
    fresh.SetActive(true);
    fresh.GroupDataTree().Rebuild();
    return Dump(fresh.GroupDataTree(), true);
  }

  GroupedTable t;
  EventHost host;
  TGridDataGroupsX settings{&host};
};

// Each change below the first level keeps the first level's group nodes with their expanded
// state, tells the grid once (active levels, then the structure) and leaves the tree a fresh build
// over the new levels would make. A change that leaves the active levels as they were tells nothing.
TEST(LevelChanges, AChangeBelowTheFirstLevelKeepsItsGroupsAndTellsTheGridOnce) {
  struct Case {
    const char* what;
    std::function<void(ThreeLevels&)> change;
    std::initializer_list<const char*> levels;  // empty: the levels stay as they were
  };
  const Case cases[] = {
      {"second level's column changed", [](ThreeLevels& g) { g.settings.GroupLevel(1)->SetColumn(g.t.Column("Price")); },
       {"Cat", "Price", "Qty"}},
      {"second and third swapped", [](ThreeLevels& g) { g.settings.MoveGroupLevel(2, 1); }, {"Cat", "Qty", "Sub"}},
      {"second deleted", [](ThreeLevels& g) { g.settings.DeleteGroupLevel(1); }, {"Cat", "Qty"}},
      {"third's column cleared", [](ThreeLevels& g) { g.settings.GroupLevel(2)->SetColumn(nullptr); }, {"Cat", "Sub"}},
      {"a fourth added", [](ThreeLevels& g) { g.settings.AddGroupLevel(g.t.Column("ID")); }, {"Cat", "Sub", "Qty", "ID"}},
      {"a level without column added", [](ThreeLevels& g) { g.settings.AddGroupLevel(); }, {}},
      {"the same column set again", [](ThreeLevels& g) { g.settings.GroupLevel(1)->SetColumn(g.t.Column("Sub")); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreeLevels g;
    g.Group(1)->SetExpanded(true);
    const std::vector<TGroupDataTreeNodeX*> firsts = {g.Group(0), g.Group(1), g.Group(2)};
    g.host.events.clear();
    c.change(g);
    const bool same = c.levels.size() == 0;
    EXPECT_EQ(g.host.events.join(QLatin1Char(' ')), same ? QString() : QStringLiteral("levels struct"));
    ASSERT_EQ(g.Tree().GroupRoot()->DataCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g.Group(i), firsts[size_t(i)]) << "group " << i;
      EXPECT_EQ(g.Group(i)->Expanded(), i == 1) << "group " << i;
    }
    EXPECT_EQ(Dump(g.Tree(), true), same ? g.Fresh({"Cat", "Sub", "Qty"}) : g.Fresh(c.levels));
  }
}

// With grouping off, a change of the levels reaches the grouping panel (which shows them all the
// same) but not the rows; switched on, the rows follow the levels as they are now.
TEST(LevelChanges, WithGroupingOffTheLevelsReachOnlyThePanel) {
  ThreeLevels g;
  g.settings.SetActive(false);
  g.host.events.clear();
  g.settings.MoveGroupLevel(0, 2);
  EXPECT_EQ(g.host.events.join(QLatin1Char(' ')), QStringLiteral("levels panel"));
  g.host.events.clear();
  g.settings.SetActive(true);
  EXPECT_EQ(g.host.events.join(QLatin1Char(' ')), QStringLiteral("active"));
  g.Tree().Rebuild();
  EXPECT_EQ(Dump(g.Tree(), true), g.Fresh({"Sub", "Qty", "Cat"}));
}

// Settings copied onto themselves stay as they were: levels, their columns and the rows.
TEST(LevelChanges, SettingsCopiedOntoThemselvesKeepTheirLevels) {
  ThreeLevels g;
  g.settings.SetGroupPanelVisible(true);
  const QString rows = Dump(g.Tree(), true);
  g.settings.Assign(g.settings);
  ASSERT_EQ(g.settings.GroupLevelsCount(), 3);
  EXPECT_EQ(g.settings.ActiveGroupLevelsCount(), 3);
  EXPECT_EQ(g.settings.GroupLevel(2)->Column(), g.t.Column("Qty"));
  EXPECT_TRUE(g.settings.Active());
  EXPECT_TRUE(g.settings.GroupPanelVisible());
  EXPECT_EQ(Dump(g.Tree(), true), rows);
}

// Marking a level's height or lines as its own, without giving a value, keeps the value the level
// shows; taking the mark away again gives the default back, and a later default follows.
TEST(LevelChanges, MarkingAValueAsTheLevelsOwnKeepsTheValueShown) {
  struct Case {
    const char* what;
    std::function<void(TGridDataGroupRowDefValuesX&, int)> setDefault;
    std::function<int(const TGridDataGroupLevelX&)> value;
    std::function<void(TGridDataGroupLevelX&, bool)> setStored;
    std::function<void(TGridDataGroupLevelX&, int)> set;
  };
  const Case cases[] = {
      {"height", [](TGridDataGroupRowDefValuesX& d, int v) { d.SetRowHeight(v); },
       [](const TGridDataGroupLevelX& l) { return l.RowHeight(); },
       [](TGridDataGroupLevelX& l, bool s) { l.SetRowHeightStored(s); }, [](TGridDataGroupLevelX& l, int v) { l.SetRowHeight(v); }},
      {"lines", [](TGridDataGroupRowDefValuesX& d, int v) { d.SetRowLines(v); },
       [](const TGridDataGroupLevelX& l) { return l.RowLines(); },
       [](TGridDataGroupLevelX& l, bool s) { l.SetRowLinesStored(s); }, [](TGridDataGroupLevelX& l, int v) { l.SetRowLines(v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost host;
    TGridDataGroupsX settings(&host);
    TGridDataGroupLevelX* level = settings.AddGroupLevel();
    c.setDefault(settings.GroupRowDefValues(), 5);
    EXPECT_EQ(c.value(*level), 5);
    c.setStored(*level, true);
    EXPECT_EQ(c.value(*level), 5);
    c.setDefault(settings.GroupRowDefValues(), 6);
    EXPECT_EQ(c.value(*level), 5);
    c.setStored(*level, false);
    EXPECT_EQ(c.value(*level), 6);
    // The default value set as the level's own is its own all the same.
    c.set(*level, 6);
    c.setDefault(settings.GroupRowDefValues(), 7);
    EXPECT_EQ(c.value(*level), 6);
  }
}

// A key handler that changes the levels while a build reads the keys of a record: the build
// stops reading through the levels it started with (one of them freed by the change), and the
// tree is what a build over the levels as they are now makes.
TEST(LevelChanges, AKeyHandlerThatChangesTheLevelsHalfwayThroughABuild) {
  struct Case {
    const char* what;
    std::function<void(TGridDataGroupsX&, GroupedTable&)> change;
    std::initializer_list<const char*> after;
  };
  const Case cases[] = {
      {"the level after it deleted", [](TGridDataGroupsX& s, GroupedTable&) { s.DeleteGroupLevel(1); }, {"Cat"}},
      {"the level after it cleared", [](TGridDataGroupsX& s, GroupedTable&) { s.GroupLevel(1)->SetColumn(nullptr); }, {"Cat"}},
      {"a level added", [](TGridDataGroupsX& s, GroupedTable& t) { s.AddGroupLevel(t.Column("Qty")); }, {"Cat", "Sub", "Qty"}},
      {"the levels swapped", [](TGridDataGroupsX& s, GroupedTable&) { s.MoveGroupLevel(1, 0); }, {"Sub", "Cat"}},
  };
  for (const Case& c : cases) {
    for (const bool built : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (built ? ", over a built tree" : ", first build"));
      ThreeLevels g;
      g.settings.DeleteGroupLevel(2);
      if (!built) g.Tree().Clear();
      int calls = 0;
      g.settings.GroupLevel(0)->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) {
        if (++calls == 3) c.change(g.settings, g.t);
      };
      g.Tree().Rebuild();
      for (int i = 0; i < g.settings.GroupLevelsCount(); ++i) g.settings.GroupLevel(i)->OnGetKeyValue = nullptr;
      EXPECT_EQ(Dump(g.Tree(), true), g.Fresh(c.after));
    }
  }
}

// The first level's column changed over as many first-level groups as records: the change takes
// about what a fresh build of the groups takes (it took thirty builds and more at 40000 groups,
// each group taken off the front of the list and the rest numbered again), and leaves the groups
// such a build makes.
TEST(LevelChanges, AChangeOverManyGroupsGivesTheTreeOfAFreshBuild) {
  // Many first-level groups: the old level's nodes all go at once (their cost is measured in
  // bench/grouping_bench.cpp).
  std::vector<Row> rows;
  for (int i = 0; i < 40000; ++i)
    rows.push_back({Variant(QStringLiteral("c%1").arg(i % 7)), Variant(QStringLiteral("s%1").arg(i % 3)), Money(i), Variant(i)});
  GroupedTable t(rows);
  EventHost host;
  host.columns = t.host.columns;
  TGridDataGroupsX settings(&host);
  host.settings = &settings;
  settings.SetDataSet(&t.dataSet);
  settings.AddGroupLevel(t.Column("Price"));
  settings.AddGroupLevel(t.Column("Cat"));
  settings.SetActive(true);
  TGridGroupDataTreeX& tree = settings.GroupDataTree();
  for (const char* column : {"ID", "Price", "ID"}) {
    settings.GroupLevel(0)->SetColumn(t.Column(column));
    ASSERT_EQ(settings.ActiveGroupLevelsCount(), 2);
    EXPECT_EQ(settings.ActiveGroupLevels(0)->Column(), t.Column(column));
    EXPECT_EQ(tree.GroupRoot()->DataCount(), 40000);
    const QString changed = Dump(tree, true);
    tree.Clear();
    tree.Rebuild();
    EXPECT_EQ(changed, Dump(tree, true)) << column;
  }
}

}  // namespace
