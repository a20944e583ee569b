// Records, the record list and indexes: value versions through edit, post and cached updates,
// the "not accessible" errors, the shadow hand-over, unique keys, bulk loads under suspension,
// and a seeded random run that checks an index with equal keys against a sorted reference.
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/records_list.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <algorithm>
#include <map>
#include <random>

using namespace velmora;
using namespace velmora::grid;
using memtable_test::AddFields;
using memtable_test::AddRow;
using memtable_test::ErrorOf;

namespace {

// Exercises the record list of an in-memory table: value versions of a record as it is edited,
// posted and merged, deletes under cached updates, the codes and shadows a consumer receives, and
// index upkeep. Every fixture test starts from the same two fields: Name is field 0 and Qty is
// field 1. Records come from AddRow and are then driven through Edit, SetDataValue and Post, with
// MergeChanges accepting cached changes. ExpectInStep checks index invariants after each change,
// and the random run calls it after every one of its steps.
const QString kOldNot = QStringLiteral("TMemoryRecordX.GetDataValues: Old values is not accessible.");
// Both messages are compared whole; the versions test shortens them to "old" and "edit", so any
// change to the thrown text shows up as a mismatch.
const QString kEditNot = QStringLiteral("TMemoryRecordX.GetDataValues: Edit values is not accessible.");

class RecordsListTest : public ::testing::Test {
 protected:
  RecordsListTest() { AddFields(data_, {{"Name", mfcString, ftString}, {"Qty", mfcNumeric, ftInteger}}); }
  TRecordsListX& List() { return data_.RecordsList(); }
  TMemTableDataX data_;
};

TEST_F(RecordsListTest, VersionsFollowEditPostAndCachedUpdates) {
  // Cached updates go on before the add, so the new record is tracked as inserted.
  List().SetCachedUpdates(true);
  TMemoryRecordX* r = AddRow(data_, {"a", 1});
  EXPECT_EQ(r->UpdateStatus, rusInserted);
  // GetRec(0) is r, the only record; merging accepts the insert, so the run starts with no pending
  // change.
  List().GetRec(0)->MergeChanges();  // accepted: an unmodified record from here
  ASSERT_EQ(r->UpdateStatus, rusUnmodified);

  // Each step, then the values of Qty each version reads ("old" / "edit": not accessible).
  const struct {
    const char* step;
    std::function<void()> run;
    const char* cur;
    const char* edit;
    const char* old;
    const char* oldest;
    // Expected UpdateStatus after the step.
    TRecordUpdateStatusX status;
    // Expected number of non-null entries in PendingList after the step.
    int pending;
  } steps[] = {
      {"browse", [] {}, "1", "edit", "old", "1", rusUnmodified, 0},
      {"edit", [r] { r->Edit(); }, "1", "1", "old", "1", rusUnmodified, 0},
      {"write 2", [r] { r->SetDataValue(1, dvvEditValueX, 2); }, "1", "2", "old", "1", rusUnmodified, 0},
      {"post", [r] { r->Post(); }, "2", "edit", "1", "1", rusModified, 1},
      {"second edit", [r] {
         // Old stays "1" after this second post, not "2": the old values saved by the first post
         // are kept.
         r->Edit();
         r->SetDataValue(1, dvvValueX, 3);
         r->Post();
       }, "3", "edit", "1", "1", rusModified, 1},
      {"merge", [r] { r->MergeChanges(); }, "3", "edit", "old", "3", rusUnmodified, 0},
  };
  // A read that throws one of the two not-accessible errors becomes a short token, so each table
  // row compares plain strings; any other error passes through as its message and shows in the
  // failure.
  auto text = [r](TDataValueVersionX v) {
    try {
      return r->GetDataValue(1, v).ToString();
    } catch (const DataSetError& e) {
      if (e.Message() == kOldNot) return QStringLiteral("old");
      if (e.Message() == kEditNot) return QStringLiteral("edit");
      return e.Message();
    }
  };
  // Steps run in order, each starting from the state the previous one left.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.run();
    EXPECT_EQ(text(dvvCurValueX), QString::fromUtf8(s.cur));
    EXPECT_EQ(text(dvvEditValueX), QString::fromUtf8(s.edit));
    EXPECT_EQ(text(dvvOldValueX), QString::fromUtf8(s.old));
    EXPECT_EQ(text(dvvOldestValue), QString::fromUtf8(s.oldest));
    EXPECT_EQ(r->UpdateStatus, s.status);
    EXPECT_EQ(std::count_if(List().PendingList().begin(), List().PendingList().end(), [](auto* p) { return p; }),
              s.pending);
  }
  // After the merge the record is browsing, so Post without Edit throws.
  EXPECT_EQ(ErrorOf([r] { r->Post(); }), QStringLiteral("Dataset not in edit or insert mode"));
  // Index 2 is past the two fields.
  EXPECT_EQ(ErrorOf([r] { r->GetDataValue(2, dvvValueX); }), QStringLiteral("List index out of bounds (2)"));
  // Names match regardless of case and come back in the order asked: Qty then Name gives {3, "a"}.
  EXPECT_EQ(r->GetDataValues(QStringLiteral("qty;NAME"), dvvValueX), Variant(std::vector<Variant>{3, "a"}));
  EXPECT_EQ(ErrorOf([r] { r->GetDataValues(QStringLiteral("Nope"), dvvValueX); }),
            QStringLiteral("DataStruct: Field 'Nope' not found"));
}

TEST_F(RecordsListTest, CachedDeletesMarkOrDropRecords) {
  // Added before cached updates are on, so this record is an ordinary one; "new", added after, is
  // an insert.
  AddRow(data_, {"kept", 1});
  List().SetCachedUpdates(true);
  TMemoryRecordX* inserted = AddRow(data_, {"new", 2});
  TMemoryRecordX* kept = List().GetRec(0);
  kept->Edit();
  kept->SetDataValue(1, dvvValueX, 5);
  kept->Post();
  // Old values exist only because the post ran under cached updates.
  ASSERT_FALSE(kept->OldData.empty());

  // An inserted record goes at once; a modified one is marked deleted and drops its old values.
  List().DeleteRecord(1);
  EXPECT_EQ(List().Count(), 1);
  EXPECT_EQ(List().FindRecordByID(inserted == kept ? 0 : 2), nullptr);
  // The modified record is only marked: Count stays 1.
  List().DeleteRecord(0);
  EXPECT_EQ(List().Count(), 1);
  EXPECT_EQ(kept->UpdateStatus, rusDeleted);
  EXPECT_TRUE(kept->OldData.empty());
  // A record already marked cannot be marked again.
  EXPECT_EQ(ErrorOf([this] { List().DeleteRecord(0); }), QStringLiteral("Can't MarkDel the Deleted record"));
  // Merging a marked record moves it from the list into DeletedList.
  kept->MergeChanges();
  EXPECT_EQ(List().Count(), 0);
  EXPECT_EQ(List().DeletedList().size(), 1u);
  EXPECT_EQ(ErrorOf([&] { List().DiscardRecord(kept); }),
            QStringLiteral("Can not delete Record if it present in DeletedList."));
}

// Records the codes consumers hear and, when it applies shadows, what each shadow holds.
class Recorder : public TMemTableDataConsumerX {
 public:
  std::vector<int> codes;
  std::vector<std::string> shadows;
  bool apply = false;
  // Every notification code is kept in arrival order.
  void DataRecordChanged(TMemoryRecordX*, int, int code) override { codes.push_back(code); }
  bool HasApplyHandler() const override { return apply; }
  // Each shadow is written as status number, ":", Name, then "<" and the old Name when old values
  // exist, for example "1:b<a".
  void ApplyShadow(TMemTableDataShadowX& shadow) override {
    TMemoryRecordX* r = shadow.RecordsList().GetRec(0);
    std::string s = std::to_string(r->UpdateStatus) + ":" + r->Data[0].ToString().toStdString();
    if (!r->OldData.empty()) s += "<" + r->OldData[0].ToString().toStdString();
    shadows.push_back(s);
    // Qty of an inserted record is set to 99; the test then reads 99 in the real record, so shadow
    // changes carry back.
    if (r->UpdateStatus == rusInserted) r->Data[1] = Variant(99);  // a handler may change values
  }
};

TEST_F(RecordsListTest, ConsumersHearCodesAndApplyShadows) {
  Recorder recorder;
  recorder.apply = true;
  // Attaching the consumer alone yields codes 6 and 7.
  recorder.SetMemTableData(&data_);
  EXPECT_EQ(recorder.codes, (std::vector<int>{6, 7}));
  recorder.codes.clear();
  TMemoryRecordX* r = AddRow(data_, {"a", 1});
  EXPECT_EQ(r->Data[1], Variant(99));
  r->Edit();
  r->SetDataValue(0, dvvValueX, "b");
  r->Post();
  List().DeleteRecord(0);
  // The insert, edit with post, and delete yield six codes, 0 to 5, in order.
  EXPECT_EQ(recorder.codes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // One shadow per change: the insert as "2:a", the post with old "a" as "1:b<a", the delete as
  // "3:b".
  EXPECT_EQ(recorder.shadows, (std::vector<std::string>{"2:a", "1:b<a", "3:b"}));

  recorder.codes.clear();
  // Two adds under BeginUpdate are heard as the single code 7 at EndUpdate.
  List().BeginUpdate();
  AddRow(data_, {"c", 1});
  AddRow(data_, {"d", 1});
  List().EndUpdate();
  EXPECT_EQ(recorder.codes, (std::vector<int>{7}));
}

TEST_F(RecordsListTest, UniqueIndexesRefuseEqualKeysWithTheirTexts) {
  TMTIndexX* index = List().Indexes().Add();
  index->SetFieldNames(QStringLiteral("Name;Qty"));
  index->PrimaryKey = true;
  index->SetActive(true);
  AddRow(data_, {"a", 1});
  TMemoryRecordX* b = AddRow(data_, {"b", 1});
  // The refused insert leaves the list unchanged at two records.
  EXPECT_EQ(ErrorOf([this] { AddRow(data_, {"a", 1}); }),
            QStringLiteral("Unique key violation \r FieldNames: Name;Qty\r Value: \"a, 1\""));
  EXPECT_EQ(List().Count(), 2);
  b->Edit();
  b->SetDataValue(0, dvvValueX, "a");
  // The post path words its refusal differently from the insert path; both are matched exactly.
  EXPECT_EQ(ErrorOf([b] { b->Post(); }), QStringLiteral("Unical key violation a, 1"));
  // A refused post leaves the record editing, so its values can be corrected and posted again.
  EXPECT_EQ(b->EditState, resEditing);  // still editing, with its new values
  b->SetDataValue(1, dvvValueX, 2);
  b->Post();
  // Entries are sorted: ("a", 1) comes first, so b's new key ("a", 2) is entry 1.
  EXPECT_EQ(index->GetItems(1).KeyValue, Variant(std::vector<Variant>{"a", 2}));
}

TEST_F(RecordsListTest, KeysWithoutAnOrderAreRefusedBeforeTheListChanges) {
  TMemTableDataX data;
  AddFields(data, {{"Any", mfcVariant, ftVariant}});
  TMTIndexX* index = data.RecordsList().Indexes().Add();
  index->SetFieldNames(QStringLiteral("Any"));
  // Not unique, so equal keys would be accepted; only incomparable ones are refused.
  index->SetActive(true);  // equal keys allowed
  AddRow(data, {1});
  AddRow(data, {2});
  const QString refused = QStringLiteral("TMTIndexX.FindKeyValueIndex: values is not comparable.");
  // Text cannot be ordered against the integers already indexed, so the insert fails before the
  // record joins the list.
  EXPECT_EQ(ErrorOf([&] { AddRow(data, {"text"}); }), refused);
  EXPECT_EQ(data.RecordsList().Count(), 2);
  TMemoryRecordX* r = data.RecordsList().GetRec(0);
  r->Edit();
  r->SetDataValue(0, dvvValueX, "text");
  EXPECT_EQ(ErrorOf([r] { r->Post(); }), refused);
  // Cancelling restores the value 1, leaving two entries with key 1 first.
  r->CancelEdit();
  EXPECT_EQ(index->Count(), 2);
  EXPECT_EQ(index->GetItems(0).KeyValue, Variant(1));
}

// Keys in order, and every record of the list named by exactly one entry holding its key.
void ExpectInStep(TRecordsListX& list, const TMTIndexX& index, int field) {
  // Equal counts mean the index holds no entry beyond one per record.
  ASSERT_EQ(index.Count(), list.Count());
  std::vector<int> seen(size_t(list.Count()), 0);
  for (int i = 0; i < index.Count(); ++i) {
    const TIndexItemX& item = index.GetItems(i);
    if (i > 0) {
      // Each key is compared with the one before it; the result 2 must not come up for any
      // adjacent pair.
      ASSERT_NE(CompareKeys(index.GetItems(i - 1).KeyValue, item.KeyValue), 2) << "at " << i;
    }
    ASSERT_GE(item.RecIndex, 0);
    ASSERT_LT(item.RecIndex, list.Count());
    // Every record's count must end at exactly 1, which catches both duplicates and records with
    // no entry.
    ++seen[size_t(item.RecIndex)];
    // The entry's key must equal the record's current value, so keys left stale by an edit are
    // caught.
    ASSERT_EQ(list.GetRec(item.RecIndex)->Data[size_t(field)], item.KeyValue) << "entry " << i;
  }
  for (int n : seen) ASSERT_EQ(n, 1);
}

TEST_F(RecordsListTest, IndexWithEqualKeysStaysInStepThroughARandomRun) {
  TMTIndexX* index = List().Indexes().Add();
  index->SetFieldNames(QStringLiteral("Qty"));
  index->SetActive(true);
  // A fixed seed makes every run repeat exactly; another seed changes the whole sequence.
  std::mt19937 random(20240527);
  for (int step = 0; step < 600; ++step) {
    // Actions 0 and 1 insert, 2 edits and 3 deletes; with fewer than 3 records the step always
    // inserts.
    const int action = int(random() % 4);
    // About one key in nine is Null and the rest lie in 0..5, so equal keys are frequent.
    const Variant qty = random() % 9 == 0 ? Variant::Null() : Variant(int(random() % 6));
    if (action <= 1 || List().Count() < 3) {
      TMemoryRecordX* r = List().NewRecord();
      r->SetDataValue(1, dvvValueX, qty);
      // The position ranges from 0 to Count inclusive, so appends occur too.
      List().InsertRecord(r, int(random() % (List().Count() + 1)), false, action == 0);
    } else if (action == 2) {
      TMemoryRecordX* r = List().GetRec(int(random() % List().Count()));
      r->Edit();
      r->SetDataValue(1, dvvValueX, qty);
      r->Post();
    } else {
      List().DeleteRecord(int(random() % List().Count()));
    }
    SCOPED_TRACE(step);
    ASSERT_NO_FATAL_FAILURE(ExpectInStep(List(), *index, 1));
    // A fatal failure inside the helper only leaves the helper; this stops the loop at the first
    // failing step.
    if (HasFatalFailure()) return;
  }
  // Moving records renumbers the entries too.
  List().MoveRecord(0, List().Count() - 1);
  List().MoveRecord(List().Count() - 2, 1);
  ASSERT_NO_FATAL_FAILURE(ExpectInStep(List(), *index, 1));
}

// Under cached updates a record marked deleted keeps its place but has no index entry: an
// insert in front of the last records still moves every later entry along.
TEST_F(RecordsListTest, AUniqueIndexStaysInStepAroundARecordMarkedDeleted) {
  TMTIndexX* index = List().Indexes().Add();
  index->SetFieldNames(QStringLiteral("Name"));
  index->UniqueKey = true;
  index->SetActive(true);
  for (const char* name : {"a", "b", "c", "d"}) AddRow(data_, {name, 1});
  List().SetCachedUpdates(true);
  // Marking "a" deleted keeps all 4 records but leaves only 3 index entries.
  List().DeleteRecord(0);  // "a": marked, still in place
  ASSERT_EQ(List().Count(), 4);
  ASSERT_EQ(index->Count(), 3);
  // In front of "d", at an index past the number of entries.
  TMemoryRecordX* e = List().NewRecord();
  e->SetDataValue(0, dvvValueX, "e");
  // Position 3 equals the index's entry count of 3, yet "d" at record 3 must still shift to 4.
  List().InsertRecord(e, 3, false, false);
  std::map<QString, int> entries;
  for (int i = 0; i < index->Count(); ++i) {
    const TIndexItemX& item = index->GetItems(i);
    entries[item.KeyValue.ToString()] = item.RecIndex;
    EXPECT_EQ(List().GetRec(item.RecIndex)->Data[0], item.KeyValue) << "entry " << i;
  }
  // "a" has no entry; "e" takes record 3 and "d" moved to 4.
  EXPECT_EQ(entries, (std::map<QString, int>{{"b", 1}, {"c", 2}, {"d", 4}, {"e", 3}}));
  // Marking "d" deleted takes its own entry, and its key may come back.
  List().DeleteRecord(4);
  // Marking "d" removes its own entry: 4 entries drop back to 3.
  EXPECT_EQ(index->Count(), 3);
  TMemoryRecordX* d = List().NewRecord();
  d->SetDataValue(0, dvvValueX, "d");
  // The marked "d" holds no entry, so the same key is accepted again.
  EXPECT_NO_THROW(List().InsertRecord(d, List().Count(), false, true));
}

TEST_F(RecordsListTest, ThousandRecordsUnderSuspensionEndSortedByOneRebuild) {
  TMTIndexX* index = List().Indexes().Add();
  index->SetFieldNames(QStringLiteral("Name"));
  index->UniqueKey = true;
  index->SetActive(true);
  List().BeginUpdate();
  // Names are zero-padded to four digits so text order matches number order; they are added from
  // n1000 down to n0001.
  for (int i = 1000; i > 0; --i) AddRow(data_, {QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')), i});
  // The index hears nothing while suspended; EndUpdate builds every entry at once.
  EXPECT_EQ(index->Count(), 0);  // nothing heard while suspended
  List().EndUpdate();
  ASSERT_NO_FATAL_FAILURE(ExpectInStep(List(), *index, 0));
  EXPECT_EQ(index->GetItems(0).KeyValue, Variant("n0001"));
  // "n0001" was added last, so its record sits at index 999.
  EXPECT_EQ(index->GetItems(0).RecIndex, 999);
}

}  // namespace
