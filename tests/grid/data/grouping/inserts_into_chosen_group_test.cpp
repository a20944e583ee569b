// Inserting into a chosen group with keys that are hard to keep apart (Chinese whose double-byte
// form ends in a backslash or a brace, emoji, empty text and Null), one to three levels sorted
// either way: from a record row, a group row, a footer row and down from the last row, the new
// record gets its group's keys in their own fields and is filed in that group; the keys are
// never handed to a later insert, also after a refused one.
#include "tests/grid/data/grouping/grouping_fixture.h"

#include <functional>

using namespace grouping_test;

namespace chosen_group_insert {

using Row = GroupedTable::Row;

const std::vector<Variant>& HardKeys() {
  static const std::vector<Variant> keys = {
      Variant(QStringLiteral("乗")),    Variant(QStringLiteral("亄")), Variant(QStringLiteral("亇")),
      Variant(QStringLiteral("乗\\亄")), Variant(QStringLiteral("😀")), Variant(QStringLiteral("😀😀")),
      Variant(QString()),              Variant::Null(),               Variant(QStringLiteral("{0}%1\\")),
  };
  return keys;
}

// Records in twos and threes under each key, sub keys and prices mixed, Null ones among them.
std::vector<Row> HardRows() {
  const std::vector<Variant>& k = HardKeys();
  const size_t n = k.size();
  std::vector<Row> rows;
  for (size_t i = 0; i < 2 * n + 3; ++i)
    rows.push_back({k[(i * 4) % n], k[(i * 7 + 2) % n], i % 4 == 0 ? Variant::Null() : Money(double(i % 3) + 0.5), 1});
  return rows;
}

const char* const kFields[] = {"Cat", "Sub", "Price"};

struct Chosen : GroupedTable {
  Chosen(int levels, TSortOrderX order) : GroupedTable(HardRows()) {
    settings.SetDefaultStateExpanded(true);
    settings.AddFooter()->SetVisible(true);
    for (int i = 0; i < levels; ++i) settings.AddGroupLevel(Column(kFields[i]))->SetSortOrder(order);
    settings.SetActive(true);
    Tree().Rebuild();
  }
  Variant Value(const char* field) const { return dataSet.FieldByName(QString::fromUtf8(field))->Value(); }
  // The grouped fields of the record at a view index.
  std::vector<Variant> Keys(int index) {
    const int at = dataSet.RecNo();
    dataSet.SetRecNo(index + 1);
    std::vector<Variant> keys;
    for (int i = 0; i < settings.ActiveGroupLevelsCount(); ++i) keys.push_back(Value(kFields[i]));
    dataSet.SetRecNo(at);
    return keys;
  }
  std::vector<TGroupDataTreeNodeX*> DeepestGroups() {
    std::vector<TGroupDataTreeNodeX*> groups;
    for (auto* n = static_cast<TGroupDataTreeNodeX*>(Tree().GetFirst()); n; n = Tree().NextNode(n))
      if (n->NodeType == gntGroup && n->Level() == settings.ActiveGroupLevelsCount()) groups.push_back(n);
    return groups;
  }
};

// The record being inserted holds `keys` in its grouped fields and nothing in the others, and its
// row (current) sits under the groups of those keys.
::testing::AssertionResult InsertedWith(Chosen& t, const std::vector<Variant>& keys) {
  if (t.dataSet.State() != dsInsert) return ::testing::AssertionFailure() << "not inserting";
  for (int i = 0; i < 3; ++i) {
    const Variant want = i < int(keys.size()) ? keys[size_t(i)] : Variant::Null();
    const Variant got = t.Value(kFields[i]);
    if (!(got == want))
      return ::testing::AssertionFailure() << kFields[i] << " is " << got.DebugText().toStdString() << ", not "
                                           << want.DebugText().toStdString();
  }
  const TGroupDataTreeNodeX* node = t.cursor.CurrentDataNode();
  if (!node || node->NodeType != gntRecord || node->RecIndex != t.dataSet.MemTable()->CurrentIndex())
    return ::testing::AssertionFailure() << "the new record's row is not current";
  size_t level = keys.size();
  for (const TGroupDataTreeNodeX* g = node->GroupParent(); g != t.Tree().GroupRoot(); g = g->GroupParent()) {
    if (level == 0) return ::testing::AssertionFailure() << "too deep";
    --level;
    if (!(g->KeyValue == keys[level]))
      return ::testing::AssertionFailure() << "filed under " << g->KeyValue.DebugText().toStdString() << " at level "
                                           << level;
  }
  return level == 0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "filed too high";
}

// A plain insert, made without the grid, takes no group's keys: its record is empty and filed
// under the empty groups.
::testing::AssertionResult PlainInsertTakesNoKeys(Chosen& t) {
  t.dataSet.SetRecNo(2);
  t.dataSet.Insert();
  std::vector<Variant> none(size_t(t.settings.ActiveGroupLevelsCount()), Variant::Null());
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (const char* field : kFields)
    if (!t.Value(field).IsNull()) result = ::testing::AssertionFailure() << field << " holds " << t.Value(field).DebugText().toStdString();
  t.cursor.GotoRecordRow(t.dataSet.MemTable()->CurrentIndex(), true);
  if (result) result = InsertedWith(t, none);
  t.dataSet.Cancel();
  return result;
}

struct Way {
  const char* name;
  // Makes the insert; answers the keys of the chosen group.
  std::function<std::vector<Variant>(Chosen&, TGroupDataTreeNodeX* group)> insert;
  bool atGroupsEnd;
};

const Way kWays[] = {
    {"Insert on the group row",
     [](Chosen& t, TGroupDataTreeNodeX* g) {
       const std::vector<Variant> keys = t.Keys(g->GetDataItem(g->DataCount() - 1)->RecIndex);
       t.cursor.SetCurrentNode(g, true);
       t.cursor.GroupRowKeyDown(grkInsert, false);
       return keys;
     },
     true},
    {"Insert on the footer row",
     [](Chosen& t, TGroupDataTreeNodeX* g) {
       const std::vector<Variant> keys = t.Keys(g->GetDataItem(g->DataCount() - 1)->RecIndex);
       t.cursor.SetCurrentNode(g->GetFooterItem(0), true);
       t.cursor.InsertRecordInGroup(g);
       return keys;
     },
     true},
    {"Insert on the group's first record row",
     [](Chosen& t, TGroupDataTreeNodeX* g) {
       const int index = g->GetDataItem(0)->RecIndex;
       const std::vector<Variant> keys = t.Keys(index);
       t.cursor.GotoRecordRow(index, true);
       t.cursor.InsertWithGroupKeys();
       return keys;
     },
     false},
};

TEST(ChosenGroupInsertTest, TheNewRecordTakesItsGroupsHardKeysAndIsFiledThere) {
  for (const TSortOrderX order : {soAscX, soDescX})
    for (int levels = 1; levels <= 3; ++levels)
      for (const Way& way : kWays) {
        Chosen t(levels, order);
        const QString before = Dump(t.Tree());
        const int groups = int(t.DeepestGroups().size());
        ASSERT_GT(groups, 3);
        for (int i = 0; i < groups; ++i) {
          SCOPED_TRACE(testing::Message() << way.name << ", " << levels << " levels, "
                                          << (order == soAscX ? "ascending" : "descending") << ", group " << i);
          TGroupDataTreeNodeX* g = t.DeepestGroups()[size_t(i)];
          const std::vector<Variant> keys = way.insert(t, g);
          ASSERT_TRUE(InsertedWith(t, keys));
          EXPECT_TRUE(t.settings.NewRecordKeyValues().empty());
          const TGroupDataTreeNodeX* node = t.cursor.CurrentDataNode();
          const TGroupDataTreeNodeX* parent = node->GroupParent();
          if (way.atGroupsEnd)
            EXPECT_EQ(parent->GetDataItem(parent->DataCount() - 1), node);
          else
            EXPECT_EQ(parent->GetDataItem(0), node);
          t.cursor.CancelDataSetEdit();
          ASSERT_EQ(t.dataSet.State(), dsBrowse);
          ASSERT_EQ(Dump(t.Tree()), before);
          ASSERT_TRUE(PlainInsertTakesNoKeys(t));
          ASSERT_EQ(Dump(t.Tree()), before);
        }
      }
}

// Down from the last row, a record row, appends into its group with the group's keys.
TEST(ChosenGroupInsertTest, DownFromTheLastRowAppendsWithItsGroupsHardKeys) {
  for (const TSortOrderX order : {soAscX, soDescX})
    for (int levels = 1; levels <= 3; ++levels) {
      SCOPED_TRACE(testing::Message() << levels << " levels, " << (order == soAscX ? "ascending" : "descending"));
      Chosen t(levels, order);
      t.settings.Footer(0)->SetVisible(false);
      const int last = t.Tree().FlatVisibleCount() - 1;
      t.cursor.SetCurrentNode(t.Tree().GetFlatVisibleItem(last), true);
      const TGroupDataTreeNodeX* lastRow = t.cursor.CurrentDataNode();
      ASSERT_EQ(lastRow->NodeType, gntRecord);
      const std::vector<Variant> keys = t.Keys(lastRow->RecIndex);
      EXPECT_EQ(t.cursor.GroupModeMoveBy(1, true), 0);
      ASSERT_TRUE(InsertedWith(t, keys));
      EXPECT_EQ(t.Tree().GetFlatVisibleItem(last + 1), t.cursor.CurrentDataNode());
      t.dataSet.FieldByName(QStringLiteral("Qty"))->SetValue(5);
      t.dataSet.Post();
      EXPECT_EQ(t.Keys(t.dataSet.MemTable()->CurrentIndex()), keys);
      EXPECT_TRUE(PlainInsertTakesNoKeys(t));
    }
}

// An insert the dataset refuses, before or after the new record is made, hands its keys to no
// later insert.
TEST(ChosenGroupInsertTest, ARefusedInsertLeavesNoKeysForTheNextOne) {
  enum When { kBeforeInsert, kNewRecordFirst, kNewRecordAfterGrouping };
  for (const When when : {kBeforeInsert, kNewRecordFirst, kNewRecordAfterGrouping})
    for (const Way& way : kWays) {
      SCOPED_TRACE(testing::Message() << way.name << ", refused " << int(when));
      // A handler of the new record subscribed ahead of the grouping runs before it.
      std::unique_ptr<Chosen> made;
      Subscription first;
      bool refuse = true;
      const auto refuser = [&refuse](DataSet&) {
        if (std::exchange(refuse, false)) throw DataSetAbort();
      };
      made = std::make_unique<Chosen>(2, soAscX);
      Chosen& t = *made;
      if (when == kNewRecordFirst) {
        // Subscribed again after this one: the grouping's handler comes after it.
        t.settings.SetDataSet(nullptr);
        first = t.dataSet.OnNewRecord.Subscribe(refuser);
        t.settings.SetDataSet(&t.dataSet);
        t.settings.SetActive(true);
        t.Tree().Rebuild();
      }
      Subscription later = when == kBeforeInsert ? t.dataSet.BeforeInsert.Subscribe(refuser)
                           : when == kNewRecordAfterGrouping ? t.dataSet.OnNewRecord.Subscribe(refuser)
                                                             : Subscription();
      const QString before = Dump(t.Tree());
      TGroupDataTreeNodeX* g = t.DeepestGroups()[2];
      EXPECT_THROW(way.insert(t, g), DataSetAbort);
      EXPECT_FALSE(refuse);
      EXPECT_EQ(t.dataSet.State(), dsBrowse);
      EXPECT_EQ(Dump(t.Tree()), before);
      EXPECT_TRUE(t.settings.NewRecordKeyValues().empty());
      EXPECT_TRUE(PlainInsertTakesNoKeys(t));
      // The next insert through the grid takes its own group's keys.
      TGroupDataTreeNodeX* other = t.DeepestGroups()[4];
      const std::vector<Variant> keys = way.insert(t, other);
      EXPECT_TRUE(InsertedWith(t, keys));
      t.dataSet.Cancel();
    }
}

}  // namespace chosen_group_insert
