// An index under cached updates with a seeded run of inserts anywhere,
// edits, deletes (marked, or dropped for inserted records), accepted changes (a marked record
// moves to the deleted list) and record moves: after every step each entry names the record
// that holds its key, the entries are in key order, and exactly the records not marked deleted
// have one.
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/records_list.h"

#include "grid/base/tools/value_helpers.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <algorithm>
#include <random>
#include <set>

using namespace velmora;
using namespace velmora::grid;

namespace {

void ExpectIndexMatchesRecords(TRecordsListX& list, const TMTIndexX& index) {
  std::multiset<int> named;
  for (int i = 0; i < index.Count(); ++i) {
    const TIndexItemX& item = index.GetItems(i);
    ASSERT_GE(item.RecIndex, 0) << "entry " << i;
    ASSERT_LT(item.RecIndex, list.Count()) << "entry " << i;
    EXPECT_EQ(list.GetRec(item.RecIndex)->Data[1], item.KeyValue) << "entry " << i;
    if (i > 0) {
      // 2: the entry before is greater.
      EXPECT_NE(VarCompareX(index.GetItems(i - 1).KeyValue, item.KeyValue), 2) << "order at " << i;
    }
    named.insert(item.RecIndex);
  }
  std::multiset<int> expected;
  for (int r = 0; r < list.Count(); ++r)
    if (list.GetRec(r)->UpdateStatus != rusDeleted) expected.insert(r);
  EXPECT_EQ(named, expected);
}

TEST(IndexUnderCachedUpdates, CachedUpdatesRunKeepsTheIndexInStep) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"Name", mfcString, ftString}, {"Qty", mfcNumeric, ftInteger}});
  TRecordsListX& list = data.RecordsList();
  TMTIndexX* index = list.Indexes().Add();
  index->SetFieldNames(QStringLiteral("Qty"));
  index->SetActive(true);
  for (int i = 0; i < 6; ++i) memtable_test::AddRow(data, {QStringLiteral("r%1").arg(i), i % 3});
  list.SetCachedUpdates(true);
  std::mt19937 random(77);
  for (int step = 0; step < 800; ++step) {
    SCOPED_TRACE(step);
    const int action = int(random() % 6);
    const Variant qty(int(random() % 5));
    if (action <= 1 || list.Count() < 3) {
      TMemoryRecordX* r = list.NewRecord();
      r->SetDataValue(1, dvvValueX, qty);
      list.InsertRecord(r, int(random() % (list.Count() + 1)), false, action == 0);
    } else if (action == 2) {
      TMemoryRecordX* r = list.GetRec(int(random() % list.Count()));
      if (r->UpdateStatus == rusDeleted) continue;
      r->Edit();
      r->SetDataValue(1, dvvValueX, qty);
      r->Post();
    } else if (action == 3) {
      const int at = int(random() % list.Count());
      if (list.GetRec(at)->UpdateStatus == rusDeleted) continue;
      list.DeleteRecord(at);
    } else if (action == 4) {
      // Accept the changes of one pending record.
      std::vector<TMemoryRecordX*> pending;
      for (TMemoryRecordX* r : list.PendingList())
        if (r) pending.push_back(r);
      if (pending.empty()) continue;
      pending[random() % pending.size()]->MergeChanges();
    } else {
      const int from = int(random() % list.Count()), to = int(random() % list.Count());
      list.MoveRecord(from, to);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectIndexMatchesRecords(list, *index));
    if (HasFailure()) return;
  }
}

}  // namespace
