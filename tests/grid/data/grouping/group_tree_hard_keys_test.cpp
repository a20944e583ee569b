// The group data tree with keys that are hard to keep apart (Chinese whose double-byte form ends
// in a backslash or a brace, emoji, line breaks, empty text and Null), levels sorted either way,
// and a key handler that raises halfway through a build: the tree filed record by record always
// equals a fresh build, and a failed build leaves the dataset, the update bracket and the shown
// rows sound.
#include "tests/grid/data/grouping/grouping_fixture.h"

#include <random>
#include <set>
#include <stdexcept>

using namespace grouping_test;

namespace {

using Row = GroupedTable::Row;

// Each key of its own group; "" and Null are two groups that show the same empty text.
const std::vector<Variant>& HardKeys() {
  static const std::vector<Variant> keys = {
      Variant(QStringLiteral("乗")),       Variant(QStringLiteral("亄")),   Variant(QStringLiteral("亇")),
      Variant(QStringLiteral("乗\\亄")),   Variant(QStringLiteral("😀")),  Variant(QStringLiteral("😀😀")),
      Variant(QStringLiteral("ｚ")),       Variant(QStringLiteral("a\nb")), Variant(QStringLiteral("a\r\nb")),
      Variant(QStringLiteral("a")),        Variant(QString()),              Variant::Null(),
      Variant(QStringLiteral("{0}%1\\")),
  };
  return keys;
}

// A fresh build over the same view, grouped the same way, with every group expanded.
QString FreshFlat(GroupedTable& t, std::initializer_list<std::pair<const char*, TSortOrderX>> levels) {
  RecordingHost host;
  host.columns = t.host.columns;
  TGridDataGroupsX fresh(&host);
  fresh.SetDataSet(&t.dataSet);
  for (const auto& [name, order] : levels) fresh.AddGroupLevel(t.Column(name))->SetSortOrder(order);
  fresh.SetDefaultStateExpanded(true);
  fresh.SetActive(true);
  fresh.GroupDataTree().Rebuild();
  return Dump(fresh.GroupDataTree(), true);
}

// Every group's children in strict key order and its index on a record of its own, every record
// under the groups of its own keys.
::testing::AssertionResult SoundTree(GroupedTable& t) {
  TGridGroupDataTreeX& tree = t.Tree();
  for (auto* n = static_cast<TGroupDataTreeNodeX*>(tree.GetFirst()); n; n = tree.NextNode(n)) {
    if (n->NodeType == gntRecord) {
      const std::vector<Variant> keys = t.settings.GetKeyValuesForRecord(n->RecIndex);
      int level = int(keys.size()) - 2;
      for (const TGroupDataTreeNodeX* g = n->GroupParent(); g != tree.GroupRoot(); g = g->GroupParent(), --level)
        if (VarCompareX(g->KeyValue, keys[size_t(level)]) != 0)
          return ::testing::AssertionFailure() << "record " << n->RecIndex << " under group " << g->Text().toStdString();
    }
    if (n->NodeType != gntGroup || n->DataCount() == 0) continue;
    // A group row reads the record its index names: one of its own.
    bool own = false;
    for (auto* r = tree.NextNode(n); r && r->Level() > n->Level() && !own; r = tree.NextNode(r))
      own = r->NodeType == gntRecord && r->RecIndex == n->RecIndex;
    if (!own) return ::testing::AssertionFailure() << "group " << n->Text().toStdString() << " names record " << n->RecIndex;
    for (int i = 1; i < n->DataCount(); ++i) {
      const TGroupDataTreeNodeX* a = n->GetDataItem(i - 1);
      const TGroupDataTreeNodeX* b = n->GetDataItem(i);
      if (a->NodeType != gntGroup) continue;
      const int c = VarCompareX(a->KeyValue, b->KeyValue);
      const int before = a->DataGroupLevel->SortOrder() == soDescX ? vrGreaterThan : vrLessThan;
      if (c != before)
        return ::testing::AssertionFailure() << "groups " << a->KeyValue.DebugText().toStdString() << " and "
                                             << b->KeyValue.DebugText().toStdString() << " out of order";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(GroupTreeHardKeysTest, EveryHardKeyHasItsOwnGroupInKeyOrderAndShowsItsText) {
  for (const TSortOrderX order : {soAscX, soDescX}) {
    SCOPED_TRACE(order == soAscX ? "ascending" : "descending");
    std::vector<Row> rows;
    // Every key twice, the second time in the opposite order.
    for (const Variant& k : HardKeys()) rows.push_back({k, "x", 1, 1});
    for (auto k = HardKeys().rbegin(); k != HardKeys().rend(); ++k) rows.push_back({*k, "y", 1, 1});
    GroupedTable t(rows);
    t.settings.AddGroupLevel(t.Column("Cat"))->SetSortOrder(order);
    t.settings.SetActive(true);
    t.Tree().Rebuild();
    ASSERT_EQ(t.Tree().GroupRoot()->DataCount(), int(HardKeys().size()));
    EXPECT_TRUE(SoundTree(t));
    for (int i = 0; i < t.Tree().GroupRoot()->DataCount(); ++i) {
      const TGroupDataTreeNodeX* g = t.Group(i);
      EXPECT_EQ(g->DataCount(), 2) << g->Text().toStdString();
      EXPECT_EQ(g->Text(), g->KeyValue.ToString());
    }
    // Null first ascending, last descending.
    const int nullAt = order == soAscX ? 0 : t.Tree().GroupRoot()->DataCount() - 1;
    EXPECT_TRUE(t.Group(nullAt)->KeyValue.IsNull());
  }
}

// Records filed one by one (appended, inserted, moved between groups by an edit, deleted, and
// levels turned the other way meanwhile) end in the tree a fresh build makes.
TEST(GroupTreeHardKeysTest, RecordsFiledOneByOneEqualAFreshBuildInEitherOrder) {
  std::mt19937 random(155);
  const auto key = [&] { return HardKeys()[random() % HardKeys().size()]; };
  std::vector<Row> rows;
  for (int i = 0; i < 12; ++i) rows.push_back({key(), key(), 1, 1});
  GroupedTable t(rows);
  t.settings.SetDefaultStateExpanded(true);
  TGridDataGroupLevelX* cat = t.settings.AddGroupLevel(t.Column("Cat"));
  TGridDataGroupLevelX* sub = t.settings.AddGroupLevel(t.Column("Sub"));
  sub->SetSortOrder(soDescX);
  t.settings.SetActive(true);
  t.Tree().Rebuild();

  for (int step = 0; step < 250; ++step) {
    const int count = t.dataSet.RecordCount();
    const int op = int(random() % 6);
    if (op == 0 || count < 4) {
      if (random() % 2) {
        t.dataSet.Append();
      } else {
        t.dataSet.SetRecNo(int(random() % unsigned(count)) + 1);
        t.dataSet.Insert();
      }
      t.dataSet.FieldByName(QStringLiteral("Cat"))->SetValue(key());
      t.dataSet.FieldByName(QStringLiteral("Sub"))->SetValue(key());
      t.dataSet.Post();
    } else if (op == 1 || op == 2) {
      t.Edit(int(random() % unsigned(count)), op == 1 ? "Cat" : "Sub", key());
    } else if (op == 3) {
      t.dataSet.SetRecNo(int(random() % unsigned(count)) + 1);
      t.dataSet.Delete();
    } else if (op == 4 && random() % 8 == 0) {
      // A level turned the other way re-sorts its groups in place.
      TGridDataGroupLevelX* level = random() % 2 ? cat : sub;
      level->SetSortOrder(level->SortOrder() == soAscX ? soDescX : soAscX);
    } else {
      t.Edit(int(random() % unsigned(count)), "Qty", int(random() % 9));
    }
    ASSERT_TRUE(SoundTree(t)) << "step " << step;
    ASSERT_EQ(Dump(t.Tree(), true), FreshFlat(t, {{"Cat", cat->SortOrder()}, {"Sub", sub->SortOrder()}})) << "step " << step;
  }
}

// Every shown row is a node the tree still holds.
::testing::AssertionResult ShownRowsAreInTheTree(const TGridGroupDataTreeX& tree) {
  std::set<const TGroupDataTreeNodeX*> held;
  for (auto* n = static_cast<TGroupDataTreeNodeX*>(tree.GetFirst()); n; n = tree.NextNode(n)) held.insert(n);
  for (int r = 0; r < tree.FlatVisibleCount(); ++r)
    if (!held.count(tree.GetFlatVisibleItem(r))) return ::testing::AssertionFailure() << "row " << r << " was freed";
  return ::testing::AssertionSuccess();
}

// A key handler raising at the third record, in a full build and in the filing of single records:
// the error reaches the caller, the dataset reads its own current record again, the tree is out
// of its update bracket (a group opened by the user shows its rows), every shown row is in the
// tree; once the handler stops raising, a build is whole again.
TEST(GroupTreeHardKeysTest, AKeyHandlerRaisingHalfwayLeavesTheReadTheBracketAndTheRowsSound) {
  GroupedTable t({{"a", "x", 1, 1}, {"b", "x", 2, 1}, {"c", "x", 3, 1}, {"a", "y", 4, 1}, {"d", "y", 5, 1}});
  t.settings.AddFooter()->SetVisible(true);
  t.settings.Footer(0)->ColumnItem(3)->SetValueType(gfvSumX);
  TGridDataGroupLevelX* level = t.settings.AddGroupLevel(t.Column("Cat"));
  t.settings.SetDefaultStateExpanded(true);
  t.settings.SetActive(true);
  t.Tree().Rebuild();
  const QString whole = Dump(t.Tree());
  t.dataSet.SetRecNo(2);

  bool raise = true;
  level->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant& key) {
    if (raise && key == Variant("c")) throw std::runtime_error("no key");
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"full build", [&] { t.Tree().Rebuild(); }},
      {"record changed", [&] { t.settings.RecordViewChanged(2, rvcChanged); }},
      {"view reset", [&] { t.settings.RecordViewChanged(-1, rvcReset); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    raise = true;
    EXPECT_THROW(c.change(), std::runtime_error);
    EXPECT_EQ(t.dataSet.FieldByName(QStringLiteral("Cat"))->Value(), Variant("b"));
    EXPECT_FALSE(t.Tree().Updating());
    EXPECT_TRUE(ShownRowsAreInTheTree(t.Tree()));
    if (t.Tree().GroupRoot()->DataCount() > 0) {
      TGroupDataTreeNodeX* first = t.Group(0);
      first->SetExpanded(false);
      const int shown = t.Tree().FlatVisibleCount();
      first->SetExpanded(true);
      EXPECT_GT(t.Tree().FlatVisibleCount(), shown);
    }
    raise = false;
    t.Tree().Rebuild();
    EXPECT_EQ(Dump(t.Tree()), whole);
  }
}

}  // namespace
