// Groups over many distinct keys stay in key order however the records arrive: built from a
// shuffled table, then records inserted, re-keyed and deleted one at a time, in ascending and
// descending level order, Null keys first ascending and last descending. The order is checked
// against the keys themselves, not against another build.
#include "tests/grid/data/grouping/grouping_fixture.h"

#include "grid/base/tools/value_helpers.h"

#include <random>

namespace grouping_test {
namespace {

// The root's groups' keys as numbers, Null as -1, and whether every record sits in the group of
// its own key, under groups in strict key order.
struct KeyOrderShape {
  std::vector<int> keys;
  QString problem;
};

KeyOrderShape Check(GroupedTable& t, bool ascending) {
  KeyOrderShape s;
  TGroupDataTreeNodeX* root = t.Tree().GroupRoot();
  for (int i = 0; i < root->DataCount(); ++i) {
    TGroupDataTreeNodeX* g = root->GetDataItem(i);
    const int key = g->KeyValue.IsNull() ? -1 : g->KeyValue.ToString().toInt();
    if (!s.keys.empty()) {
      const bool ordered = ascending ? s.keys.back() < key : (key == -1 || (s.keys.back() != -1 && s.keys.back() > key));
      if (!ordered && s.problem.isEmpty())
        s.problem = QStringLiteral("group %1 after %2").arg(key).arg(s.keys.back());
    }
    s.keys.push_back(key);
    int last = -1;
    for (int j = 0; j < g->DataCount(); ++j) {
      TGroupDataTreeNodeX* r = g->GetDataItem(j);
      if (r->NodeType != gntRecord) continue;
      if (r->RecIndex <= last && s.problem.isEmpty()) s.problem = QStringLiteral("records out of view order in %1").arg(key);
      last = r->RecIndex;
      t.dataSet.SetRecNo(r->RecIndex + 1);
      const Variant qty = t.dataSet.FieldByName(QStringLiteral("Qty"))->Value();
      const int own = qty.IsNull() ? -1 : qty.ToString().toInt();
      if (own != key && s.problem.isEmpty())
        s.problem = QStringLiteral("record %1 with key %2 in group %3").arg(r->RecIndex).arg(own).arg(key);
    }
  }
  return s;
}

TEST(GroupKeyOrder, ManyKeysStayInOrderThroughSingleRecordChanges) {
  for (const bool ascending : {true, false}) {
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    std::mt19937 random(ascending ? 71 : 72);
    const auto key = [&]() -> Variant {
      const int k = int(random() % 61) - 1;
      return k < 0 ? Variant::Null() : Variant(k);
    };
    std::vector<GroupedTable::Row> rows;
    for (int i = 0; i < 40; ++i) rows.push_back({Variant("c"), Variant("s"), Money(1), key()});
    GroupedTable t(rows);
    t.settings.AddGroupLevel(t.Column("Qty"));
    if (!ascending) t.settings.GroupLevel(0)->SetSortOrder(soDescX);
    t.settings.SetActive(true);
    t.Tree().Rebuild();
    KeyOrderShape s = Check(t, ascending);
    ASSERT_TRUE(s.problem.isEmpty()) << "after the build: " << s.problem.toStdString();
    for (int step = 0; step < 250; ++step) {
      const int count = t.dataSet.RecordCount();
      const int op = int(random() % 3);
      if (op == 0 || count < 5) {
        t.dataSet.SetRecNo(int(random() % unsigned(count)) + 1);
        t.dataSet.Insert();
        t.dataSet.FieldByName(QStringLiteral("Qty"))->SetValue(key());
        t.dataSet.Post();
      } else if (op == 1) {
        t.Edit(int(random() % unsigned(count)), "Qty", key());
      } else {
        t.dataSet.SetRecNo(int(random() % unsigned(count)) + 1);
        t.dataSet.Delete();
      }
      s = Check(t, ascending);
      ASSERT_TRUE(s.problem.isEmpty()) << "step " << step << ": " << s.problem.toStdString();
    }
    // The level's order flipped: the same groups, the other way round, and new ones fit in.
    t.settings.GroupLevel(0)->SetSortOrder(ascending ? soDescX : soAscX);
    s = Check(t, !ascending);
    EXPECT_TRUE(s.problem.isEmpty()) << "after the flip: " << s.problem.toStdString();
    for (int step = 0; step < 60; ++step) {
      t.Edit(int(random() % unsigned(t.dataSet.RecordCount())), "Qty", key());
      s = Check(t, !ascending);
      ASSERT_TRUE(s.problem.isEmpty()) << "flipped, step " << step << ": " << s.problem.toStdString();
    }
  }
}

}  // namespace
}  // namespace grouping_test
