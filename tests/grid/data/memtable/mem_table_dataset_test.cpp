// The dataset over an in-memory table: the data layer's conformance suite, and what is its own:
// posts through the record list (automatic values, unique keys) and changes made through
// another consumer showing at the next requery.
#include "grid/data/memtable/mem_table_dataset.h"

#include "tests/data/dataset_conformance.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

using namespace velmora;
using namespace velmora::grid;
using memtable_test::AddFields;
using memtable_test::AddRow;

namespace {

// ID (automatic 1, 2, 3...), Name, Price (fixed-point), Qty, Flag.
std::unique_ptr<TMemTableDataX> ItemTable() {
  auto data = std::make_unique<TMemTableDataX>();
  data->AutoIncrement().SetStep(1);
  data->AutoIncrement().SetInitValue(1);
  AddFields(*data, {{"ID", mfcNumeric, ftAutoInc},
                    {"Name", mfcString, ftWideString, 255},
                    {"Price", mfcNumeric, ftBCD, 4},
                    {"Qty", mfcNumeric, ftInteger},
                    {"Flag", mfcBoolean, ftBoolean}});
  return data;
}

class MemTableConformanceFixture {
 public:
  std::unique_ptr<DataSet> Make(const std::vector<ConformanceRow>& rows) {
    tables_.push_back(ItemTable());
    TMemTableDataX& data = *tables_.back();
    for (const ConformanceRow& r : rows) AddRow(data, {Variant::Null(), r.name, r.price, r.qty, r.flag});
    return std::make_unique<MemTableDataSet>(&data);
  }

  bool HasStore() const { return true; }

  // Through a second consumer of the same table.
  bool DeleteOutside(qint64 id) {
    MemTableDataSet other(tables_.back().get());
    other.Open();
    if (!other.Locate(QStringLiteral("ID"), id, 0)) return false;
    other.Delete();
    return true;
  }

  std::optional<ConformanceRow> Stored(qint64 id) {
    MemTableDataSet other(tables_.back().get());
    other.Open();
    if (!other.Locate(QStringLiteral("ID"), id, 0)) return std::nullopt;
    return ConformanceRow{other.Fields(1)->Value(), other.Fields(2)->Value(), other.Fields(3)->Value(),
                          other.Fields(4)->Value()};
  }

 private:
  std::vector<std::unique_ptr<TMemTableDataX>> tables_;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(MemTable, DataSetConformance, ::testing::Types<MemTableConformanceFixture>);

namespace {

// The limits a definition gives its field: an integer field takes them as integers, cut toward
// zero; other numeric fields as they are.
TEST(MemTableDataSetTest, IntegerFieldsTakeTheirLimitsTruncated) {
  auto data = ItemTable();
  const struct {
    const char* field;
    double min, max;
    double fieldMin, fieldMax;
  } cases[] = {
      {"Qty", -3.7, 1000.5, -3, 1000},
      {"ID", 0.9, 99.99, 0, 99},
      {"Price", -3.7, 1000.5, -3.7, 1000.5},
  };
  for (const auto& c : cases) {
    TMTDataFieldX* definition = data->DataStruct().FieldByName(QString::fromLatin1(c.field));
    definition->SetMinValue(c.min);
    definition->SetMaxValue(c.max);
  }
  MemTableDataSet ds(data.get());
  ds.Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const Field* field = ds.FieldByName(QString::fromLatin1(c.field));
    EXPECT_EQ(field->MinValue(), c.fieldMin);
    EXPECT_EQ(field->MaxValue(), c.fieldMax);
  }
}

TEST(MemTableDataSetTest, PostsGoThroughTheRecordListWithAutomaticValuesAndUniqueKeys) {
  auto data = ItemTable();
  TMTIndexX* byName = data->RecordsList().Indexes().Add();
  byName->SetFieldNames(QStringLiteral("Name"));
  byName->UniqueKey = true;
  byName->SetActive(true);
  AddRow(*data, {Variant::Null(), "a", 1, 1, true});
  MemTableDataSet ds(data.get());
  ds.Open();

  ds.Append();
  ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("b"));
  ds.Post();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->Value(), Variant(2));  // the table's automatic value
  EXPECT_EQ(data->RecordsList().Count(), 2);

  // A post that breaks the unique index fails with the index's text; the dataset stays in
  // edit state with the user's value and the table keeps what it had.
  ds.Edit();
  ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("a"));
  try {
    ds.Post();
    ADD_FAILURE() << "post went through";
  } catch (const DataSetError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unical key violation a"));
  }
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("a"));
  EXPECT_EQ(data->RecordsList().GetRec(1)->Data[1], Variant("b"));
  EXPECT_EQ(data->RecordsList().GetRec(1)->EditState, resBrowse);
  ds.Cancel();

  ds.Append();
  ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("b"));
  EXPECT_THROW(ds.Post(), DataSetError);
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_EQ(data->RecordsList().Count(), 2);
  ds.Cancel();
}

TEST(MemTableDataSetTest, ChangesThroughAnotherConsumerShowAtTheNextRequery) {
  auto data = ItemTable();
  AddRow(*data, {Variant::Null(), "a", 1, 1, true});
  MemTableDataSet ds(data.get());
  ds.Open();
  MemTableDataSet other(data.get());
  other.Open();
  other.Append();
  other.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("from other"));
  other.Post();
  other.First();
  other.Edit();
  other.FieldByName(QStringLiteral("Qty"))->SetAsInteger(9);
  other.Post();

  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Qty"))->AsInteger(), 1);
  ds.Requery();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Qty"))->AsInteger(), 9);

  // A table going away leaves the dataset's snapshot readable and read-only.
  data.reset();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_THROW(ds.Edit(), DataSetError);
  EXPECT_THROW(ds.Requery(), DataSetError);
}

}  // namespace
