// A consumer that applies changes elsewhere removes, while a delete or a post is handed to it,
// the very record the change is about (or every record): the change ends without touching the
// gone record, the other records stay, and the indexes name exactly the records left.
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/records_list.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <functional>

using namespace velmora;
using namespace velmora::grid;
using memtable_test::AddFields;
using memtable_test::AddRow;
using memtable_test::Column;
using memtable_test::ErrorOf;

namespace {

// Acts once on the owner's records when a change of the watched kind is handed to it.
class Remover : public TMemTableDataConsumerX {
 public:
  void DataRecordChanged(TMemoryRecordX*, int, int) override {}
  bool HasApplyHandler() const override { return true; }
  void ApplyShadow(TMemTableDataShadowX& shadow) override {
    TRecordsListX& changes = shadow.RecordsList();
    if (!action || busy || changes.Count() == 0 || changes.GetRec(0)->UpdateStatus != watched) return;
    busy = true;  // the removal's own hand-over is let through
    action(shadow.ShadowOwner(), changes.GetRec(0)->Data[0]);
    busy = false;
  }
  TRecordUpdateStatusX watched = rusUnmodified;
  std::function<void(TMemTableDataX&, const Variant&)> action;
  bool busy = false;
};

void DeleteByCode(TMemTableDataX& data, const Variant& code) {
  TRecordsListX& list = data.RecordsList();
  for (int i = 0; i < list.Count(); ++i) {
    if (list.GetRec(i)->Data[0] == code) {
      list.DeleteRecord(i);
      return;
    }
  }
}

// Every entry names a record holding its key, in key order, one entry per record.
void ExpectIndexNamesRecords(TRecordsListX& list, const TMTIndexX& index, int field) {
  ASSERT_EQ(index.Count(), list.Count());
  std::vector<int> seen(size_t(list.Count()), 0);
  for (int i = 0; i < index.Count(); ++i) {
    const TIndexItemX& item = index.GetItems(i);
    if (i > 0) {
      ASSERT_NE(CompareKeys(index.GetItems(i - 1).KeyValue, item.KeyValue), 2) << "order at " << i;
    }
    ASSERT_GE(item.RecIndex, 0);
    ASSERT_LT(item.RecIndex, list.Count());
    ++seen[size_t(item.RecIndex)];
    ASSERT_EQ(list.GetRec(item.RecIndex)->Data[size_t(field)], item.KeyValue) << "entry " << i;
  }
  for (int n : seen) ASSERT_EQ(n, 1);
}

TEST(HandedOverRecordRemoved, TheChangeEndsAndTheOthersStayInStep) {
  const struct {
    const char* what;
    TRecordUpdateStatusX watched;
    bool clearAll;
    std::vector<Variant> left;
  } cases[] = {
      {"delete, the record deleted again", rusDeleted, false, {"c0", "c1", "c3"}},
      {"delete, every record cleared", rusDeleted, true, {}},
      {"post, the record deleted", rusModified, false, {"c0", "c1", "c3"}},
      {"post, every record cleared", rusModified, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTableDataX data;
    AddFields(data, {{"Code", mfcString, ftWideString, 20}, {"Qty", mfcNumeric, ftInteger}});
    TRecordsListX& list = data.RecordsList();
    TMTIndexX* byCode = list.Indexes().Add();
    byCode->SetFieldNames(QStringLiteral("Code"));
    byCode->PrimaryKey = true;
    byCode->SetActive(true);
    TMTIndexX* byQty = list.Indexes().Add();
    byQty->SetFieldNames(QStringLiteral("Qty"));
    byQty->SetActive(true);
    for (int i = 0; i < 4; ++i) AddRow(data, {QStringLiteral("c%1").arg(i), 40 - i});

    Remover consumer;
    consumer.SetMemTableData(&data);
    consumer.watched = c.watched;
    consumer.action = [&c](TMemTableDataX& owner, const Variant& code) {
      if (c.clearAll) {
        owner.ClearRecords();
      } else {
        DeleteByCode(owner, code);
      }
    };
    if (c.watched == rusDeleted) {
      EXPECT_EQ(ErrorOf([&] { list.DeleteRecord(2); }), QStringLiteral("<no error>"));
    } else {
      TMemoryRecordX* posted = list.GetRec(2);
      posted->Edit();
      posted->SetDataValue(1, dvvValueX, Variant(1));
      EXPECT_EQ(ErrorOf([&] { posted->Post(); }), QStringLiteral("<no error>"));
    }
    EXPECT_EQ(Column(data, 0), c.left);
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.GetRec(i)->Index, i);
    ASSERT_NO_FATAL_FAILURE(ExpectIndexNamesRecords(list, *byCode, 0));
    ASSERT_NO_FATAL_FAILURE(ExpectIndexNamesRecords(list, *byQty, 1));

    // The table goes on working: a new record and a delete after it.
    consumer.action = nullptr;
    AddRow(data, {"c9", 5});
    list.DeleteRecord(0);
    ASSERT_NO_FATAL_FAILURE(ExpectIndexNamesRecords(list, *byCode, 0));
    ASSERT_NO_FATAL_FAILURE(ExpectIndexNamesRecords(list, *byQty, 1));
    consumer.SetMemTableData(nullptr);
  }
}

// An insert whose new record the consumer frees, or inserts itself, while the insert is handed
// to it: the insert is refused and the list holds the record at most once.
TEST(HandedOverRecordRemoved, AnInsertWhoseRecordTheConsumerTookIsRefused) {
  for (const bool insertItself : {false, true}) {
    SCOPED_TRACE(insertItself ? "inserted by the consumer" : "freed by the consumer");
    TMemTableDataX data;
    AddFields(data, {{"Code", mfcString, ftWideString, 20}, {"Qty", mfcNumeric, ftInteger}});
    TRecordsListX& list = data.RecordsList();
    TMTIndexX* byCode = list.Indexes().Add();
    byCode->SetFieldNames(QStringLiteral("Code"));
    byCode->PrimaryKey = true;
    byCode->SetActive(true);
    for (int i = 0; i < 2; ++i) AddRow(data, {QStringLiteral("c%1").arg(i), i});
    TMemoryRecordX* fresh = list.NewRecord();
    fresh->Data = {Variant("new"), Variant(5)};
    Remover consumer;
    consumer.SetMemTableData(&data);
    consumer.watched = rusInserted;
    consumer.action = [&](TMemTableDataX& owner, const Variant&) {
      if (insertItself) {
        owner.RecordsList().InsertRecord(fresh, 0, false, false);
      } else {
        owner.RecordsList().DiscardRecord(fresh);
      }
    };
    EXPECT_EQ(ErrorOf([&] { list.InsertRecord(fresh, 1, false, false); }),
              QStringLiteral("The record is already attached to RecordsList."));
    EXPECT_EQ(Column(data, 0), insertItself ? (std::vector<Variant>{"new", "c0", "c1"})
                                            : (std::vector<Variant>{"c0", "c1"}));
    ASSERT_NO_FATAL_FAILURE(ExpectIndexNamesRecords(list, *byCode, 0));
    consumer.SetMemTableData(nullptr);
  }
}

// Through the dataset: the row being posted is deleted by the consumer the post is handed to;
// the post answers as for a row gone before it, and the table keeps the other rows.
TEST(HandedOverRecordRemoved, ADatasetPostOfARowDeletedMeanwhileSaysItCannotBeLocated) {
  TMemTableDataX data;
  AddFields(data, {{"Code", mfcString, ftWideString, 20}, {"Qty", mfcNumeric, ftInteger}});
  for (int i = 0; i < 3; ++i) AddRow(data, {QStringLiteral("c%1").arg(i), i});
  Remover consumer;
  consumer.SetMemTableData(&data);
  consumer.watched = rusModified;
  consumer.action = DeleteByCode;
  MemTableDataSet ds(&data);
  ds.Open();
  ds.Next();
  ds.Edit();
  ds.FieldByName(QStringLiteral("Qty"))->SetAsInteger(9);
  EXPECT_EQ(ErrorOf([&] { ds.Post(); }).toStdString(),
            "Row cannot be located for updating. Some values may have been changed since it was last read.");
  EXPECT_EQ(Column(data, 0), (std::vector<Variant>{"c0", "c2"}));
  ds.Cancel();
  ds.Requery();
  EXPECT_EQ(ds.RecordCount(), 2);
  consumer.SetMemTableData(nullptr);
}

// The consumer deletes the row being posted and then refuses the post (its store says the row
// is gone): the consumer's refusal is what the one who posted hears, nothing of the deleted
// record is touched afterwards (run under AddressSanitizer too), and the table keeps the rest.
TEST(HandedOverRecordRemoved, APostRefusedAfterTheConsumerDeletedItsRowTouchesNothingOfIt) {
  TMemTableDataX data;
  AddFields(data, {{"Code", mfcString, ftWideString, 20}, {"Qty", mfcNumeric, ftInteger}});
  for (int i = 0; i < 3; ++i) AddRow(data, {QStringLiteral("c%1").arg(i), i});
  Remover consumer;
  consumer.SetMemTableData(&data);
  consumer.watched = rusModified;
  consumer.action = [](TMemTableDataX& owner, const Variant& code) {
    DeleteByCode(owner, code);
    throw DataSetError(QStringLiteral("gone from the store"));
  };
  MemTableDataSet ds(&data);
  ds.Open();
  ds.Next();
  ds.Edit();
  ds.FieldByName(QStringLiteral("Qty"))->SetAsInteger(9);
  EXPECT_EQ(ErrorOf([&] { ds.Post(); }), QStringLiteral("gone from the store"));
  EXPECT_EQ(Column(data, 0), (std::vector<Variant>{"c0", "c2"}));
  consumer.busy = false;
  consumer.action = nullptr;
  ds.Cancel();
  ds.Requery();
  EXPECT_EQ(ds.RecordCount(), 2);
  consumer.SetMemTableData(nullptr);
}

}  // namespace

// Records dragged in the tree to a deeper level get their new parent posted one by one; the
// consumer each post is handed to removes a moved record meanwhile (the one posted, then refusing
// its post, or the next one to go). Nothing of a removed record is touched afterwards (run under
// AddressSanitizer too); the records still there keep what the move gave them.
TEST(HandedOverRecordRemoved, ARecordMovedDeeperInTheTreeAndRemovedMeanwhileIsNotTouched) {
  const struct {
    const char* what;
    bool removePosted;  // else the other moved record goes
    const char* error;
    std::vector<Variant> left;
    std::vector<Variant> parents;
  } cases[] = {
      {"the posted record removed, its post refused", true, "gone from the store", {1, 3}, {Variant::Null(), Variant::Null()}},
      {"the next moved record removed", false, "<no error>", {1, 2}, {Variant::Null(), 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTableDataX data;
    AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Parent", mfcNumeric, ftInteger}});
    for (int id = 1; id <= 3; ++id) AddRow(data, {id, Variant::Null()});
    Remover consumer;
    consumer.SetMemTableData(&data);
    consumer.watched = rusModified;
    consumer.action = [&](TMemTableDataX& owner, const Variant& id) {
      consumer.action = nullptr;
      if (c.removePosted) {
        DeleteByCode(owner, id);
        throw DataSetError(QStringLiteral("gone from the store"));
      }
      DeleteByCode(owner, 3);
    };
    MemTableDataSet ds(&data);
    ds.Open();
    ds.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
    IMemTableX* table = ds.MemTable();
    ASSERT_EQ(table->VisibleRecordCount(), 3);
    // 2 and 3 go below 1, as its children.
    EXPECT_EQ(ErrorOf([&] { table->MoveRecords({table->RecordBookmark(1), table->RecordBookmark(2)}, 2, 2, false); }),
              QString::fromUtf8(c.error));
    EXPECT_EQ(Column(data, 0), c.left);
    EXPECT_EQ(Column(data, 1), c.parents);
    // The dataset goes on with the records left.
    ds.Requery();
    ds.SetTreeMode(QString(), QString());
    EXPECT_EQ(ds.RecordCount(), int(c.left.size()));
    consumer.SetMemTableData(nullptr);
  }
}
