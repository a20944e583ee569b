// What restructuring does to the values already held: a field whose type changes inside its
// class keeps the values its new type can take and Nulls the others, text grows or shrinks with
// its size, and automatic values go on in the field that kept them when a field before it left.
// A refused rename leaves the definition as it was.
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/records_list.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

using namespace velmora;
using namespace velmora::grid;
using memtable_test::AddFields;
using memtable_test::AddRow;
using memtable_test::Column;
using memtable_test::ErrorOf;

namespace {

TEST(RestructuredValues, ATypeChangedInsideItsClassKeepsWhatTheNewTypeTakes) {
  const struct {
    const char* what;
    TMTFieldClassX fieldClass;
    FieldType from;
    int fromSize;
    FieldType to;
    int toSize;  // -1: unchanged
    std::vector<Variant> before;
    std::vector<Variant> after;
  } cases[] = {
      {"integer to small integer", mfcNumeric, ftInteger, -1, ftSmallint, -1, {7, 40000, Variant::Null()},
       {7, Variant::Null(), Variant::Null()}},
      {"integer to float", mfcNumeric, ftInteger, -1, ftFloat, -1, {7, -3}, {7.0, -3.0}},
      {"float to integer", mfcNumeric, ftFloat, -1, ftInteger, -1, {2.5, 1e12}, {2, Variant::Null()}},
      {"text to wide text, larger", mfcString, ftString, 10, ftWideString, 30,
       {QStringLiteral("abcdefghij")}, {QStringLiteral("abcdefghij")}},
      {"wide text shrinks", mfcString, ftWideString, 30, ftWideString, 4, {QStringLiteral("无线蓝牙耳机")},
       {QStringLiteral("无线蓝牙")}},
      {"date to date-time", mfcDateTime, ftDate, -1, ftDateTime, -1, {Variant::FromDateTime(45000.0)},
       {Variant::FromDateTime(45000.0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTableDataX data;
    AddFields(data, {{"V", c.fieldClass, c.from, c.fromSize}});
    for (const Variant& v : c.before) AddRow(data, {v});
    TMTDataStructX& copy = data.BeginRestruct();
    copy.GetDataField(0)->AssignDataType(c.to);
    if (c.toSize >= 0) copy.GetDataField(0)->SetSize(c.toSize);
    data.CommitRestruct();
    EXPECT_EQ(data.DataStruct().GetDataField(0)->DataType(), c.to);
    const std::vector<Variant> values = Column(data, 0);
    ASSERT_EQ(values.size(), c.after.size());
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i], c.after[i]) << i;
      EXPECT_EQ(values[i].type(), c.after[i].type()) << i;
    }
  }
}

TEST(RestructuredValues, AutomaticValuesGoOnInTheFieldThatKeepsThem) {
  TMemTableDataX data;
  AddFields(data, {{"Name", mfcString, ftWideString}, {"ID", mfcNumeric, ftAutoInc}});
  AddRow(data, {QStringLiteral("a")});
  AddRow(data, {QStringLiteral("b")});
  EXPECT_EQ(data.AutoIncFieldIndexes(), (std::vector<int>{1}));

  TMTDataStructX& copy = data.BeginRestruct();
  copy.RemoveField(copy.GetDataField(0));
  data.CommitRestruct();
  EXPECT_EQ(data.AutoIncFieldIndexes(), (std::vector<int>{0}));
  AddRow(data, {});
  EXPECT_EQ(Column(data, 0), (std::vector<Variant>{-1, -2, -3}));
}

TEST(RestructuredValues, ARefusedRenameLeavesTheDefinitionAndTheStructureAsTheyWere) {
  TMemTableDataX data;
  data.SetName(QStringLiteral("Items"));
  AddFields(data, {{"Name", mfcString, ftWideString}, {"Price", mfcNumeric, ftCurrency}});
  int changes = 0;
  data.DataStruct().OnChange = [&changes] { ++changes; };
  TMTDataFieldX* price = data.DataStruct().GetDataField(1);
  EXPECT_EQ(ErrorOf([&] { price->SetFieldName(QStringLiteral("NAME")); }),
            QStringLiteral("Items: Duplicate field name 'NAME'"));
  EXPECT_EQ(price->FieldName(), QStringLiteral("Price"));
  EXPECT_EQ(price->Name(), QStringLiteral("Price"));
  EXPECT_EQ(changes, 0);
  // The same text is no rename at all; a change of case only is one, without the check.
  price->SetFieldName(QStringLiteral("Price"));
  EXPECT_EQ(changes, 0);
  price->SetFieldName(QStringLiteral("PRICE"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(price->Name(), QStringLiteral("PRICE"));
  EXPECT_EQ(data.DataStruct().FieldIndex(QStringLiteral("price")), 1);
}

}  // namespace
