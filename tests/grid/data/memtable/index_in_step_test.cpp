// Indexes of the record list where a step could leave them out of step: automatic values given
// after the unique check, a consumer that makes records while an insert is handed over, one index
// of several failing to rebuild, text keys that only differ in case or in characters outside the
// basic plane, and a post refused by a unique index through the dataset.
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/mem_table_streaming.h"

#include "data/field.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QDataStream>

#include <algorithm>
#include <limits>

using namespace velmora;
using namespace velmora::grid;
using memtable_test::AddFields;
using memtable_test::AddRow;
using memtable_test::ErrorOf;

namespace {

// Every entry names a record holding its key, the keys are in order, and each record has one.
void ExpectEntriesInStep(TRecordsListX& list, const TMTIndexX& index, int field) {
  ASSERT_EQ(index.Count(), list.Count());
  std::vector<int> seen(size_t(list.Count()), 0);
  for (int i = 0; i < index.Count(); ++i) {
    const TIndexItemX& item = index.GetItems(i);
    if (i > 0) {
      ASSERT_NE(CompareKeys(index.GetItems(i - 1).KeyValue, item.KeyValue), 2) << "order at " << i;
    }
    ASSERT_GE(item.RecIndex, 0) << "entry " << i;
    ASSERT_LT(item.RecIndex, list.Count()) << "entry " << i;
    ++seen[size_t(item.RecIndex)];
    ASSERT_EQ(list.GetRec(item.RecIndex)->Data[size_t(field)], item.KeyValue) << "entry " << i;
  }
  for (int n : seen) ASSERT_EQ(n, 1);
}

TMTIndexX* AddActiveIndex(TMemTableDataX& data, const char* fields, bool unique) {
  TMTIndexX* index = data.RecordsList().Indexes().Add();
  index->SetFieldNames(QString::fromUtf8(fields));
  index->PrimaryKey = unique;
  index->SetActive(true);
  return index;
}

// A primary key on an automatic field: the number the counter gives a new record is refused when
// a stored record already holds it, before the record enters the list.
TEST(IndexInStep, AnAutomaticValueThatRepeatsAStoredKeyIsRefused) {
  TMemTableDataX data;
  AddFields(data, {{"ID", mfcNumeric, ftAutoInc}, {"Name", mfcString, ftWideString, 20}});
  TMTIndexX* index = AddActiveIndex(data, "ID", true);
  TRecordsListX& list = data.RecordsList();
  // Stored records keep their numbers; the counter has not moved past them.
  for (int id : {-1, -2}) {
    TMemoryRecordX* r = list.NewRecord();
    r->Data = {Variant(id), Variant("stored")};
    list.LoadRecord(r);
  }
  EXPECT_EQ(ErrorOf([&] { AddRow(data, {Variant::Null(), "new"}); }),
            QStringLiteral("Unique key violation \r FieldNames: ID\r Value: \"-1\""));
  EXPECT_EQ(list.Count(), 2);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *index, 0));
  // The counter moved on: the next number is free.
  data.AutoIncrement().SetCurValue(-3);
  TMemoryRecordX* r = AddRow(data, {Variant::Null(), "new"});
  EXPECT_EQ(r->Data[0], Variant(-3));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *index, 0));
}

// A consumer that applies changes elsewhere makes and drops scratch records of the same list
// while an insert is handed to it; the inserted record still enters whole.
class ScratchMaker : public TMemTableDataConsumerX {
 public:
  void DataRecordChanged(TMemoryRecordX*, int, int) override {}
  bool HasApplyHandler() const override { return true; }
  void ApplyShadow(TMemTableDataShadowX& shadow) override {
    TRecordsListX& list = shadow.ShadowOwner().RecordsList();
    std::vector<TMemoryRecordX*> made;
    for (int i = 0; i < 40; ++i) made.push_back(list.NewRecord());
    for (TMemoryRecordX* r : made) list.DiscardRecord(r);
  }
};

TEST(IndexInStep, ARecordMadeWhileAnInsertIsHandedOverLeavesTheInsertWhole) {
  TMemTableDataX data;
  AddFields(data, {{"Name", mfcString, ftWideString, 20}, {"Qty", mfcNumeric, ftInteger}});
  TMTIndexX* index = AddActiveIndex(data, "Qty", false);
  ScratchMaker consumer;
  consumer.SetMemTableData(&data);
  for (int i = 0; i < 5; ++i) {
    TMemoryRecordX* r = AddRow(data, {QStringLiteral("r%1").arg(i), 10 - i});
    EXPECT_EQ(data.RecordsList().GetRec(i), r);
    EXPECT_EQ(r->Index, i);
    EXPECT_EQ(r->Data[0], Variant(QStringLiteral("r%1").arg(i)));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(data.RecordsList(), *index, 1));
  consumer.SetMemTableData(nullptr);
}

// Records changed while notifications were off: one index cannot order its keys when they are
// resumed, and says so; the other index is rebuilt all the same and names the right records.
TEST(IndexInStep, AnIndexThatCannotRebuildLeavesTheOthersRebuilt) {
  TMemTableDataX data;
  AddFields(data, {{"Any", mfcVariant, ftVariant}, {"Qty", mfcNumeric, ftInteger}});
  AddActiveIndex(data, "Any", false);
  TMTIndexX* byQty = AddActiveIndex(data, "Qty", false);
  TRecordsListX& list = data.RecordsList();
  AddRow(data, {1, 10});
  AddRow(data, {2, 20});
  list.BeginUpdate();
  list.DeleteRecord(0);
  AddRow(data, {"text", 5});
  EXPECT_EQ(ErrorOf([&] { list.EndUpdate(); }),
            QStringLiteral("TMTIndexX.FindKeyValueIndex: values is not comparable."));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *byQty, 1));
  EXPECT_EQ(byQty->GetItems(0).KeyValue, Variant(5));
}

// Text keys compare by their characters: case makes a different key, characters outside the
// basic plane and symbols keep their order through inserts in the middle, edits that move a
// record past others, deletes at both ends and moves of records.
TEST(IndexInStep, HardTextKeysKeepTheirOrderThroughEveryChange) {
  TMemTableDataX data;
  AddFields(data, {{"名称", mfcString, ftWideString, 40}, {"Qty", mfcNumeric, ftInteger}});
  TMTIndexX* index = AddActiveIndex(data, "名称", true);
  TRecordsListX& list = data.RecordsList();
  const QString texts[] = {QStringLiteral("Abc"),        QStringLiteral("abc"),   QStringLiteral("表\\{}"),
                           QStringLiteral("™ mark"),     QStringLiteral("😀 x"), QStringLiteral("𠀀 ext"),
                           QStringLiteral("ｚ wide"),     QStringLiteral("")};
  for (const QString& t : texts) AddRow(data, {t, 1});
  EXPECT_EQ(ErrorOf([&] { AddRow(data, {QStringLiteral("abc"), 2}); }),
            QStringLiteral("Unique key violation \r FieldNames: 名称\r Value: \"abc\""));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *index, 0));

  TMemoryRecordX* middle = list.NewRecord();
  middle->SetDataValue(0, dvvValueX, QStringLiteral("中"));
  list.InsertRecord(middle, 3, false, false);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *index, 0));

  // The first record's key moves it past every other in the index.
  TMemoryRecordX* first = list.GetRec(0);
  first->Edit();
  first->SetDataValue(0, dvvValueX, QStringLiteral("😀😀"));
  first->Post();
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *index, 0));
  int position = -1;
  ASSERT_TRUE(index->FindKeyValueIndex(Variant(QStringLiteral("😀😀")), position));
  EXPECT_EQ(index->GetItems(position).RecIndex, 0);
  EXPECT_EQ(position, index->Count() - 3);  // before "𠀀 ext" and "ｚ wide" by UTF-16 units

  list.DeleteRecord(list.Count() - 1);
  list.DeleteRecord(0);
  list.MoveRecord(0, list.Count() - 1);
  list.MoveRecord(list.Count() - 1, 2);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *index, 0));
  std::vector<QString> ordered;
  for (int i = 0; i < index->Count(); ++i) ordered.push_back(index->GetItems(i).KeyValue.ToString());
  EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end())) << "keys by UTF-16 units";
}

// Through the dataset: a post a unique index refuses keeps the table and its index as they
// were; the dataset stays in edit with the user's values, and cancelling shows the stored ones.
TEST(IndexInStep, APostRefusedByAUniqueIndexChangesNothingAndCancelsCleanly) {
  TMemTableDataX data;
  AddFields(data, {{"Code", mfcString, ftWideString, 20}, {"Qty", mfcNumeric, ftInteger}});
  TMTIndexX* byCode = AddActiveIndex(data, "Code", true);
  TMTIndexX* byQty = AddActiveIndex(data, "Qty", false);
  for (const char* code : {"a", "b", "c"}) AddRow(data, {QString::fromLatin1(code), 7});
  MemTableDataSet ds(&data);
  ds.Open();
  ds.SetRecNo(3);
  ds.Edit();
  ds.FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("a"));
  ds.FieldByName(QStringLiteral("Qty"))->SetValue(1);
  EXPECT_EQ(ErrorOf([&] { ds.Post(); }), QStringLiteral("Unical key violation a"));
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Code"))->AsString(), QStringLiteral("a"));
  TMemoryRecordX* c = data.RecordsList().GetRec(2);
  EXPECT_EQ(c->Data, (TRecDataValues{Variant("c"), Variant(7)}));
  EXPECT_EQ(c->EditState, resBrowse);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(data.RecordsList(), *byCode, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(data.RecordsList(), *byQty, 1));
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Code"))->AsString(), QStringLiteral("c"));
  // The same record posted with a free key moves to the front of the Qty index.
  ds.Edit();
  ds.FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("0"));
  ds.FieldByName(QStringLiteral("Qty"))->SetValue(1);
  ds.Post();
  EXPECT_EQ(byCode->GetItems(0).RecIndex, 2);
  EXPECT_EQ(byQty->GetItems(0).RecIndex, 2);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(data.RecordsList(), *byCode, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(data.RecordsList(), *byQty, 1));
}

// Reading stored records into a table with indexes: every index in step afterwards; a key a
// unique index holds already, or a key without an order, stops the read at that record with
// the records before it loaded.
TEST(IndexInStep, StoredRecordsReadIntoIndexedTablesStopAtTheFirstRefusedKey) {
  auto stored = [](const std::vector<Variant>& keys) {
    TMemTableDataX source;
    AddFields(source, {{"Key", mfcVariant, ftVariant}, {"Qty", mfcNumeric, ftInteger}});
    for (size_t i = 0; i < keys.size(); ++i) AddRow(source, {keys[i], int(i % 3)});
    source.StoreRecords = true;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    WriteMemTableData(source, out);
    return bytes;
  };
  std::vector<Variant> scrambled;
  for (int i = 0; i < 500; ++i) scrambled.push_back(Variant((i * 7919) % 500));
  std::vector<Variant> repeated = scrambled;
  repeated[300] = repeated[120];
  std::vector<Variant> unordered = scrambled;
  unordered[200] = Variant(QStringLiteral("text"));
  const struct {
    const char* what;
    std::vector<Variant> keys;
    int loaded;
    QString error;
  } cases[] = {
      {"scrambled keys", scrambled, 500, QStringLiteral("<no error>")},
      {"a repeated key", repeated, 300,
       QStringLiteral("Unique key violation \r FieldNames: Key\r Value: \"%1\"").arg(repeated[120].ToString())},
      {"a key without an order", unordered, 200,
       QStringLiteral("TMTIndexX.FindKeyValueIndex: values is not comparable.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTableDataX data;
    AddFields(data, {{"Key", mfcVariant, ftVariant}, {"Qty", mfcNumeric, ftInteger}});
    AddRow(data, {"old", 1});
    TMTIndexX* byKey = AddActiveIndex(data, "Key", true);
    TMTIndexX* byQty = AddActiveIndex(data, "Qty", false);
    const QByteArray bytes = stored(c.keys);
    QDataStream in(bytes);
    EXPECT_EQ(ErrorOf([&] { ReadMemTableData(data, in); }), c.error);
    TRecordsListX& list = data.RecordsList();
    ASSERT_EQ(list.Count(), c.loaded);
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.GetRec(i)->Data[0], c.keys[size_t(i)]) << i;
    ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *byKey, 0));
    ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *byQty, 1));
  }
}

}  // namespace

namespace {

// Keys in a field of any type may be numbers and texts at once: a text reads as a number
// beside a number and as text beside a text, so not every two keys have an order. Reading such
// records stops where loading them one by one stops, with the same message, the same records
// and the same numbering as that loading.
TEST(IndexInStep, StoredMixedKeysStopWhereLoadingThemOneByOneStops) {
  const struct {
    const char* what;
    std::vector<Variant> keys;
    bool unique;
  } cases[] = {
      {"numbers bridged by a number's text", {10, "10", 5, "text", "abc"}, false},
      {"a fraction, a Boolean and texts", {9.5, false, "10", "9", "text"}, true},
      {"texts bridged by a number", {"10", 9, "9", "text", "abc"}, true},
      {"numbers and number texts in order", {1, 2, "3", 4, "5"}, true},
      {"a number repeated as its text", {7, "07", 8}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTableDataX source;
    AddFields(source, {{"Key", mfcVariant, ftVariant}});
    for (const Variant& k : c.keys) AddRow(source, {k});
    source.StoreRecords = true;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    WriteMemTableData(source, out);

    TMemTableDataX read, loaded;
    for (TMemTableDataX* d : {&read, &loaded}) {
      AddFields(*d, {{"Key", mfcVariant, ftVariant}});
      AddActiveIndex(*d, "Key", c.unique);
      AddRow(*d, {"old"});
    }
    QDataStream in(bytes);
    const QString readError = ErrorOf([&] { ReadMemTableData(read, in); });

    TRecordsListX& one = loaded.RecordsList();
    QString loadError = QStringLiteral("<no error>");
    one.Clear();
    for (const Variant& k : c.keys) {
      TMemoryRecordX* r = one.NewRecord();
      r->Data = {k};
      loadError = ErrorOf([&] { one.LoadRecord(r); });
      if (loadError != QStringLiteral("<no error>")) {
        one.DiscardRecord(r);
        break;
      }
    }
    EXPECT_EQ(readError.toStdString(), loadError.toStdString());
    TRecordsListX& list = read.RecordsList();
    EXPECT_EQ(list.Count(), one.Count());
    for (int i = 0; i < std::min(list.Count(), one.Count()); ++i) {
      EXPECT_EQ(list.GetRec(i)->Data, one.GetRec(i)->Data) << i;
      EXPECT_EQ(list.GetRec(i)->ID, one.GetRec(i)->ID) << i;
    }
    // A record added afterwards is refused or taken alike.
    const Variant probe = c.keys.back();
    EXPECT_EQ(ErrorOf([&] { AddRow(read, {probe}); }), ErrorOf([&] { AddRow(loaded, {probe}); }));
    EXPECT_EQ(list.Count(), one.Count());
  }
}

}  // namespace

namespace {

// A consumer that applies changes elsewhere and, while a change is handed to it, changes the
// table it watches: it adds a note record before the others when a record is deleted, or gives
// an inserted or posted record a code of its own.
class Meddler : public TMemTableDataConsumerX {
 public:
  void DataRecordChanged(TMemoryRecordX*, int, int) override {}
  bool HasApplyHandler() const override { return true; }
  void ApplyShadow(TMemTableDataShadowX& shadow) override {
    TRecordsListX& changes = shadow.RecordsList();
    if (changes.Count() == 0) return;
    TMemoryRecordX* change = changes.GetRec(0);
    if (change->UpdateStatus == rusDeleted && noteOnDelete) {
      noteOnDelete = false;  // the note's own hand-over is not noted
      TRecordsListX& list = shadow.ShadowOwner().RecordsList();
      TMemoryRecordX* note = list.NewRecord();
      note->Data = {Variant("note"), Variant(0)};
      list.InsertRecord(note, 0, false, false);
    } else if (change->UpdateStatus != rusDeleted && !codeGiven.IsNull()) {
      change->Data[0] = codeGiven;
    }
  }
  bool noteOnDelete = false;
  Variant codeGiven = Variant::Null();
};

// A record added before the others while a delete is handed over does not make the delete free
// another record: the deleted one leaves, the others and the note stay, the indexes name them.
TEST(IndexInStep, ARecordAddedWhileADeleteIsHandedOverLeavesTheRightRecordDeleted) {
  TMemTableDataX data;
  AddFields(data, {{"Code", mfcString, ftWideString, 20}, {"Qty", mfcNumeric, ftInteger}});
  TMTIndexX* byCode = AddActiveIndex(data, "Code", true);
  TMTIndexX* byQty = AddActiveIndex(data, "Qty", false);
  for (int i = 0; i < 4; ++i) AddRow(data, {QStringLiteral("c%1").arg(i), 10 + i});
  Meddler consumer;
  consumer.SetMemTableData(&data);
  TRecordsListX& list = data.RecordsList();
  consumer.noteOnDelete = true;
  list.DeleteRecord(2);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(memtable_test::Column(data, 0),
            (std::vector<Variant>{Variant("note"), Variant("c0"), Variant("c1"), Variant("c3")}));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.GetRec(i)->Index, i);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *byCode, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *byQty, 1));
  consumer.SetMemTableData(nullptr);
}

// A code the consumer gives a record while it is handed over is checked by the unique index
// like the user's own: a code another record holds is refused, inserted or posted.
TEST(IndexInStep, AKeyGivenWhileAChangeIsHandedOverIsCheckedByTheUniqueIndex) {
  TMemTableDataX data;
  AddFields(data, {{"Code", mfcString, ftWideString, 20}, {"Qty", mfcNumeric, ftInteger}});
  TMTIndexX* byCode = AddActiveIndex(data, "Code", true);
  for (int i = 0; i < 3; ++i) AddRow(data, {QStringLiteral("c%1").arg(i), i});
  Meddler consumer;
  consumer.SetMemTableData(&data);
  consumer.codeGiven = Variant("c0");
  TRecordsListX& list = data.RecordsList();
  EXPECT_EQ(ErrorOf([&] { AddRow(data, {"new", 9}); }),
            QStringLiteral("Unique key violation \r FieldNames: Code\r Value: \"c0\""));
  EXPECT_EQ(list.Count(), 3);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *byCode, 0));

  TMemoryRecordX* last = list.GetRec(2);
  last->Edit();
  last->SetDataValue(1, dvvValueX, Variant(5));
  EXPECT_EQ(ErrorOf([&] { last->Post(); }), QStringLiteral("Unical key violation c0"));
  EXPECT_EQ(last->EditState, resEditing);
  last->CancelEdit();
  EXPECT_EQ(last->Data, (TRecDataValues{Variant("c2"), Variant(2)}));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *byCode, 0));

  // A free code is taken and the index follows it.
  consumer.codeGiven = Variant("c9");
  TMemoryRecordX* added = AddRow(data, {"new", 9});
  EXPECT_EQ(added->Data[0], Variant("c9"));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesInStep(list, *byCode, 0));
  consumer.SetMemTableData(nullptr);
}

}  // namespace

namespace {

// Stored keys of kinds that mix without a fault, or with one: whole numbers beside fractions,
// dates beside date-times, texts differing only in case, a NaN, in a key of one field or of two.
// Reading them gives what loading them one by one gives: the same message, records, numbers,
// index keys, and the same number for the next record made; with cached updates on as well,
// the records read carry no change marks and cached updates stay on.
TEST(IndexInStep, StoredKeysOfMixedKindsReadAsLoadedOneByOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    std::vector<Variant> keys;
    const char* fields;
    bool unique;
  } cases[] = {
      {"whole numbers and fractions", {3, 2.5, 1, 4.0, 2}, "Key", true},
      {"a whole number repeated as a fraction", {3, 2.0, 1, 2, 5}, "Key", true},
      {"dates and date-times",
       {Variant::FromDateTime(45000.5), Variant::FromDateTime(45000), Variant::FromDateTime(44999.25)},
       "Key", true},
      {"a date repeated as a date-time at midnight",
       {Variant::FromDateTime(45000), Variant::FromDateTime(45001.5), Variant::FromDateTime(45000.0)},
       "Key", true},
      {"texts differing only in case", {"b", "B", "a", "A", "ab", "AB"}, "Key", true},
      {"a NaN among fractions", {1.5, nan, 0.5, 2.5}, "Key", false},
      {"numbers and texts in the first of two fields", {1, "a", 2, "b"}, "Key;Qty", false},
      {"fractions and whole numbers in the first of two fields", {1, 1.5, 0.5, 1}, "Key;Qty", true},
  };
  for (const bool cached : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(cached ? "cached updates" : "no cached updates");
      TMemTableDataX source;
      AddFields(source, {{"Key", mfcVariant, ftVariant}, {"Qty", mfcNumeric, ftInteger}});
      for (size_t i = 0; i < c.keys.size(); ++i) AddRow(source, {c.keys[i], int(i % 2)});
      source.StoreRecords = true;
      QByteArray bytes;
      QDataStream out(&bytes, QIODevice::WriteOnly);
      WriteMemTableData(source, out);

      TMemTableDataX read, loaded;
      TMTIndexX* readIndex = nullptr;
      TMTIndexX* loadedIndex = nullptr;
      for (TMemTableDataX* d : {&read, &loaded}) {
        AddFields(*d, {{"Key", mfcVariant, ftVariant}, {"Qty", mfcNumeric, ftInteger}});
        (d == &read ? readIndex : loadedIndex) = AddActiveIndex(*d, c.fields, c.unique);
        AddRow(*d, {"old", 7});
      }
      read.RecordsList().SetCachedUpdates(cached);
      QDataStream in(bytes);
      const QString readError = ErrorOf([&] { ReadMemTableData(read, in); });
      EXPECT_EQ(read.RecordsList().CachedUpdates(), cached);

      TRecordsListX& one = loaded.RecordsList();
      one.Clear();
      QString loadError = QStringLiteral("<no error>");
      for (size_t i = 0; i < c.keys.size(); ++i) {
        TMemoryRecordX* r = one.NewRecord();
        r->Data = {c.keys[i], Variant(int(i % 2))};
        loadError = ErrorOf([&] { one.LoadRecord(r); });
        if (loadError != QStringLiteral("<no error>")) {
          one.DiscardRecord(r);
          break;
        }
      }
      EXPECT_EQ(readError.toStdString(), loadError.toStdString());
      TRecordsListX& list = read.RecordsList();
      ASSERT_EQ(list.Count(), one.Count());
      for (int i = 0; i < list.Count(); ++i) {
        const TMemoryRecordX& a = *list.GetRec(i);
        const TMemoryRecordX& b = *one.GetRec(i);
        EXPECT_EQ(a.Data.size(), b.Data.size()) << i;
        for (size_t f = 0; f < a.Data.size(); ++f) EXPECT_EQ(a.Data[f].DebugText(), b.Data[f].DebugText()) << i;
        EXPECT_EQ(a.ID, b.ID) << i;
        EXPECT_EQ(a.Index, i);
        EXPECT_EQ(a.UpdateStatus, rusUnmodified);
        EXPECT_EQ(a.EditState, resBrowse);
      }
      EXPECT_TRUE(list.PendingList().empty());
      ASSERT_EQ(readIndex->Count(), loadedIndex->Count());
      for (int i = 0; i < readIndex->Count(); ++i) {
        EXPECT_EQ(readIndex->GetItems(i).KeyValue.DebugText(), loadedIndex->GetItems(i).KeyValue.DebugText()) << i;
        const TIndexItemX& item = readIndex->GetItems(i);
        ASSERT_LT(item.RecIndex, list.Count());
        EXPECT_EQ(list.GetRec(item.RecIndex)->GetDataValues(QString::fromUtf8(c.fields), dvvValueX).DebugText(),
                  item.KeyValue.DebugText())
            << i;
      }
      TMemoryRecordX* nextRead = list.NewRecord();
      TMemoryRecordX* nextLoaded = one.NewRecord();
      EXPECT_EQ(nextRead->ID, nextLoaded->ID);
      list.DiscardRecord(nextRead);
      one.DiscardRecord(nextLoaded);
    }
  }
}

}  // namespace
