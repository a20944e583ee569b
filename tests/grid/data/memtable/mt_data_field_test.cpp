// Field definitions and the structure: the class table, data-type assignment, renaming with the
// component-name rule, automatic values, value conversion ranges and restructuring.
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

TEST(MTDataFieldTest, ClassesGiveTheirWidthsSizesAndValueTypes) {
  const struct {
    TMTFieldClassX fieldClass;
    FieldType type;
    int size;       // -1: left as made
    int precision;  // -1: left as made
    int width;
    bool hasSize;
    TMTValueTypeX valueType;
  } cases[] = {
      {mfcString, ftString, -1, -1, 20, true, TMTValueTypeX::String},
      {mfcString, ftWideString, 300, -1, 100, true, TMTValueTypeX::WideString},
      {mfcNumeric, ftLargeint, -1, -1, 15, false, TMTValueTypeX::Int64},
      {mfcNumeric, ftBCD, 2, 12, 13, true, TMTValueTypeX::Currency},
      {mfcNumeric, ftFMTBcd, 2, 0, 10, true, TMTValueTypeX::Currency},
      {mfcNumeric, ftInteger, -1, -1, 10, false, TMTValueTypeX::Integer},
      {mfcNumeric, ftByte, -1, -1, 10, false, TMTValueTypeX::Byte},
      {mfcDateTime, ftDateTime, -1, -1, 18, false, TMTValueTypeX::Date},
      {mfcBlob, ftGraphic, -1, -1, 10, false, TMTValueTypeX::Bytes},
      {mfcBlob, ftWideMemo, -1, -1, 10, false, TMTValueTypeX::WideString},
      {mfcBoolean, ftBoolean, -1, -1, 5, false, TMTValueTypeX::Boolean},
      {mfcInterface, ftIDispatch, -1, -1, 10, false, TMTValueTypeX::Any},
      {mfcVariant, ftVariant, -1, -1, 15, false, TMTValueTypeX::Any},
      {mfcVariant, ftVarBytes, -1, -1, 15, true, TMTValueTypeX::Bytes},
      {mfcRefObject, ftUnknown, -1, -1, 10, true, TMTValueTypeX::Integer},
      {mfcSQLTimeStamp, ftOraTimeStamp, -1, -1, 10, false, TMTValueTypeX::Date},
  };
  TMemTableDataX data;
  for (const auto& c : cases) {
    // Named by class and type, so a failing case shows which pair it was.
    SCOPED_TRACE(FieldClassName(c.fieldClass).toStdString() + " " + std::to_string(c.type));
    TMTDataFieldX* f = data.DataStruct().CreateField(c.fieldClass);
    f->AssignDataType(c.type);
    // Size and precision are set before the checks because the expected widths are given for these
    // settings, such as WideString at 300 giving 100.
    if (c.size >= 0) f->SetSize(c.size);
    if (c.precision >= 0) f->SetPrecision(c.precision);
    EXPECT_EQ(f->DataType(), c.type);
    EXPECT_EQ(f->DisplayWidth(), c.width);
    EXPECT_EQ(f->HasSize(), c.hasSize);
    EXPECT_EQ(f->ValueVarType(), c.valueType);
    if (!c.hasSize) {
      // Even setting the size it already has is refused, so the refusal is about the class and
      // type, not about the value.
      EXPECT_EQ(ErrorOf([f] { f->SetSize(f->Size()); }), QStringLiteral("Invalid field size"));
    }
    // A width that is set overrides the one derived from class and type.
    f->SetDisplayWidth(7);
    EXPECT_EQ(f->DisplayWidth(), 7);
  }
  // Entry 0 is the ftString field whose size was left as made; 20 is also its expected width.
  EXPECT_EQ(data.DataStruct().GetDataField(0)->Size(), 20);  // a new string definition
  // The numeric field is right-justified by default, while the string field is left-justified.
  EXPECT_EQ(data.DataStruct().GetDataField(2)->Alignment(), taRightJustify);
  EXPECT_EQ(data.DataStruct().GetDataField(0)->Alignment(), taLeftJustify);
}

TEST(MTDataFieldTest, DataTypeAssignmentTakesOnlyTheTypesOfTheClass) {
  const struct {
    TMTFieldClassX fieldClass;
    FieldType type;
    FieldType expected;  // ftCursor: refused
  } cases[] = {
      {mfcString, ftInteger, ftCursor},
      {mfcNumeric, ftString, ftCursor},
      {mfcNumeric, ftExtended, ftExtended},
      {mfcBoolean, ftInteger, ftCursor},
      {mfcDateTime, ftTime, ftTime},
      {mfcDateTime, ftTimeStamp, ftCursor},
      {mfcBlob, ftMemo, ftMemo},
      {mfcBlob, ftInteger, ftBlob},  // kept, no error
      {mfcRefObject, ftUnknown, ftUnknown},
      {mfcRefObject, ftString, ftCursor},
      {mfcVariant, ftBytes, ftBytes},
      {mfcBase, ftUnknown, ftADT},  // the base class refuses every type in its own words
  };
  // A structure without a table; fields can be created and typed on it all the same.
  TMTDataStructX s(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(FieldClassName(c.fieldClass).toStdString() + " " + std::to_string(c.type));
    TMTDataFieldX* f = s.CreateField(c.fieldClass);
    // A refusal arrives as a DataSetError and is compared by its message.
    const QString error = ErrorOf([&] { f->AssignDataType(c.type); });
    if (c.expected == ftCursor) {
      EXPECT_EQ(error, QStringLiteral("Can not assign DataType from Field"));
    } else if (c.expected == ftADT) {
      EXPECT_EQ(error, QStringLiteral("Can't assign DataType from Field"));
    } else {
      EXPECT_EQ(error, QStringLiteral("<no error>"));
      EXPECT_EQ(f->DataType(), c.expected);
    }
  }
  // FieldClassFor maps a data type to the class that holds it, and gives no class for ftDataSet.
  EXPECT_FALSE(FieldClassFor(ftDataSet).has_value());
  EXPECT_EQ(FieldClassFor(ftOraClob), mfcBlob);
  EXPECT_EQ(FieldClassFor(ftUnknown), mfcRefObject);
}

TEST(MTDataFieldTest, RenamingDerivesUniqueComponentNamesAndRefusesBadNames) {
  TMemTableDataX data;
  data.SetName(QStringLiteral("Items"));
  TMTDataStructX& s = data.DataStruct();
  const struct {
    TMTFieldClassX fieldClass;
    const char* fieldName;
    const char* componentName;
  } cases[] = {
      {mfcNumeric, "1st price", "MTNumericDataFieldX1stprice"},
      {mfcString, "商品 name", "name"},
      {mfcString, "价格", "MTStringDataFieldX"},
      {mfcString, "NAME", "NAME2"},
      {mfcString, "name_3", "name_3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fieldName);
    TMTDataFieldX* f = s.CreateField(c.fieldClass);
    f->SetFieldName(QString::fromUtf8(c.fieldName));
    EXPECT_EQ(f->Name(), QString::fromUtf8(c.componentName));
  }
  // The same text again in another field of the same structure gets the next suffix.
  TMTDataFieldX* second = s.CreateField(mfcNumeric);
  // "1st  price!" reduces to "1stprice", which the first field already holds, so 2 is added.
  second->SetFieldName(QStringLiteral("1st  price!"));
  EXPECT_EQ(second->Name(), QStringLiteral("MTNumericDataFieldX1stprice2"));

  // Duplicate field names are found ignoring case, and the message begins with the table's name.
  EXPECT_EQ(ErrorOf([&] { second->SetFieldName(QStringLiteral("1ST PRICE")); }),
            QStringLiteral("Items: Duplicate field name '1ST PRICE'"));
  EXPECT_EQ(ErrorOf([&] { second->SetFieldName(QString()); }), QStringLiteral("Items: Field name missing"));
  // A new name that differs from the field's own only by case is not checked against it and is
  // taken.
  second->SetFieldName(QStringLiteral("1ST  PRICE!"));  // differs only by case: no check
  EXPECT_EQ(second->FieldName(), QStringLiteral("1ST  PRICE!"));
  // Lookup errors from the structure itself begin with "DataStruct" as its name.
  EXPECT_EQ(ErrorOf([&] { s.FieldByName(QStringLiteral("nope")); }), QStringLiteral("DataStruct: Field 'nope' not found"));
  // Indexes count from 0, so the fifth field created is at 4.
  EXPECT_EQ(s.FieldIndex(QStringLiteral("name_3")), 4);
}

TEST(MTDataFieldTest, ChangesReportOncePerUpdateBracket) {
  TMemTableDataX data;
  int changes = 0;
  data.DataStruct().OnChange = [&changes] { ++changes; };
  TMTDataFieldX* f = data.DataStruct().CreateField(mfcString);
  // Creating a field counts as one change.
  EXPECT_EQ(changes, 1);
  f->SetDisplayLabel(QStringLiteral("x"));
  f->SetDisplayLabel(QStringLiteral("x"));  // unchanged: nothing
  EXPECT_EQ(changes, 2);
  // The alignment a field already shows, its class's default or one set before: nothing.
  TMTDataFieldX* n = data.DataStruct().CreateField(mfcNumeric);
  changes = 0;
  // Numeric fields default to right: setting right reports nothing, the first center reports one
  // change and the second nothing; setting left on the string field, its default, reports nothing
  // either, so the total is 1.
  for (const FieldAlignment a : {taRightJustify, taCenter, taCenter}) n->SetAlignment(a);
  f->SetAlignment(taLeftJustify);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(n->Alignment(), taCenter);
  // The counter starts again from 2; the two changes inside the nested brackets must add just one
  // report, at the close of the outer bracket.
  changes = 2;
  {
    ScopedStructUpdate outer(data.DataStruct());
    ScopedStructUpdate inner(data.DataStruct());
    f->SetSize(40);
    f->SetRequired(true);
  }
  EXPECT_EQ(changes, 3);
  // A structure without a table has no one to report to, so it only records that it changed.
  TMTDataStructX detached(nullptr);
  detached.CreateField(mfcString);
  EXPECT_TRUE(detached.ChangedWhileDetached());
}

TEST(MTDataFieldTest, AutomaticValuesShareOneNumberPerRecord) {
  TMemTableDataX data;
  AddFields(data, {{"ID", mfcNumeric, ftAutoInc}, {"Name", mfcString, ftString}, {"Serial", mfcNumeric, ftInteger}});
  // Serial is an integer field flagged automatic; AutoIncFieldIndexes lists only the ftAutoInc
  // field, yet Serial is filled too.
  data.DataStruct().GetDataField(2)->SetAutoIncrement(true);
  // Neither ID nor Serial gets a value of its own; each record hands its one counter number to
  // both, -1 for the first and -2 for the second.
  AddRow(data, {Variant::Null(), "a"});
  AddRow(data, {Variant::Null(), "b"});
  EXPECT_EQ(Column(data, 0), (std::vector<Variant>{-1, -2}));
  EXPECT_EQ(Column(data, 2), (std::vector<Variant>{-1, -2}));
  EXPECT_EQ(data.AutoIncFieldIndexes(), (std::vector<int>{0}));

  // A set start moves the counter only while it is unused; Reset goes back to it.
  TAutoIncrementX counter;
  // While the counter is unused, a new start also moves its current value.
  counter.SetInitValue(10);
  EXPECT_EQ(counter.CurValue(), 10);
  counter.SetStep(5);
  // NextValue returns the current 10 and moves on to 15; after that, a new start no longer moves
  // the current value, and only Reset goes back to it.
  EXPECT_EQ(counter.NextValue(), 10);
  counter.SetInitValue(100);
  EXPECT_EQ(counter.CurValue(), 15);
  counter.Reset();
  EXPECT_EQ(counter.NextValue(), 100);
}

TEST(MTDataFieldTest, CastValueKeepsRangesOfTheNarrowTypes) {
  const struct {
    Variant value;
    TMTValueTypeX type;
    Variant expected;  // Unassigned: refused
  } cases[] = {
      {40000, TMTValueTypeX::Smallint, Variant()},
      {-32768, TMTValueTypeX::Smallint, -32768},
      {256, TMTValueTypeX::Byte, Variant()},
      {-1, TMTValueTypeX::LongWord, Variant()},
      {qint64(4294967295LL), TMTValueTypeX::LongWord, qint64(4294967295LL)},
      {-129, TMTValueTypeX::Shortint, Variant()},
      {2.5, TMTValueTypeX::Integer, 2},
      {"12", TMTValueTypeX::Integer, 12},
      {"abc", TMTValueTypeX::Integer, Variant()},
      {qint64(1) << 40, TMTValueTypeX::Integer, Variant()},
      {"7.25", TMTValueTypeX::Currency, Variant(Currency::FromRaw(72500))},
      {1e300, TMTValueTypeX::Currency, Variant()},
      {QByteArray("ab"), TMTValueTypeX::String, "ab"},
      {"ab", TMTValueTypeX::Bytes, QByteArray("ab")},
      {5, TMTValueTypeX::Bytes, Variant()},
      {Variant::Null(), TMTValueTypeX::Integer, Variant::Null()},
      {"x", TMTValueTypeX::Any, "x"},
      {1, TMTValueTypeX::Error, Variant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.DebugText().toStdString());
    // An unassigned expected value marks a cast that must raise DataSetError.
    if (c.expected.IsUnassigned()) {
      EXPECT_THROW(CastValue(c.value, c.type), DataSetError);
    } else {
      const Variant cast = CastValue(c.value, c.type);
      EXPECT_EQ(cast, c.expected);
      // The type is checked as well, so 4294967295 has to stay Int64 under LongWord rather than
      // come back as another type that compares equal.
      EXPECT_EQ(cast.type(), c.expected.type());
    }
  }
  // The message names the source type Int64 for the literal 40000 and the target Smallint.
  EXPECT_EQ(ErrorOf([] { CastValue(40000, TMTValueTypeX::Smallint); }),
            QStringLiteral("Overflow while converting variant of type (Int64) into type (Smallint)"));
}

TEST(MTDataFieldTest, RestructuringCarriesValuesByIdentifier) {
  TMemTableDataX data;
  AddFields(data, {{"Name", mfcString, ftWideString, 30}, {"Qty", mfcNumeric, ftInteger}, {"Note", mfcString, ftString}});
  const QString longName = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
  AddRow(data, {longName, 7, "gone"});
  AddRow(data, {Variant::Null(), 12345, "gone"});

  // Begin and commit without a change keep every value.
  data.BeginRestruct();
  // A second BeginRestruct while one is open is refused.
  EXPECT_EQ(ErrorOf([&] { data.BeginRestruct(); }), QStringLiteral("MemTableData already in RestructMode."));
  data.CommitRestruct();
  EXPECT_EQ(Column(data, 0), (std::vector<Variant>{longName, Variant::Null()}));
  EXPECT_EQ(Column(data, 1), (std::vector<Variant>{7, 12345}));

  // Name cut from 30 to 10, Note removed, Qty made anew as text, a field added.
  TMTDataStructX& copy = data.BeginRestruct();
  // Shrinking Name from 30 to 10 cuts the stored 30-character value to its first 10 characters on
  // commit.
  copy.GetDataField(0)->SetSize(10);
  copy.RemoveField(copy.GetDataField(2));
  TMTDataFieldX* qty = copy.GetDataField(1);
  // The new Qty has the old name but not the old identifier, so it pairs with nothing and starts
  // Null instead of holding 7 and 12345 as text.
  copy.RemoveField(qty);
  TMTDataFieldX* qtyText = copy.CreateField(mfcString);
  qtyText->SetFieldName(QStringLiteral("Qty"));
  qtyText->SetSize(3);
  TMTDataFieldX* added = copy.CreateField(mfcNumeric);
  added->AssignDataType(ftInteger);
  added->SetFieldName(QStringLiteral("Added"));
  data.CommitRestruct();
  EXPECT_FALSE(data.InRestructMode());

  ASSERT_EQ(data.DataStruct().FieldCount(), 3);
  EXPECT_EQ(Column(data, 0), (std::vector<Variant>{longName.left(10), Variant::Null()}));
  // A field made anew pairs with nothing: its values are Null, as are the added field's.
  EXPECT_EQ(Column(data, 1), (std::vector<Variant>{Variant::Null(), Variant::Null()}));
  EXPECT_EQ(Column(data, 2), (std::vector<Variant>{Variant::Null(), Variant::Null()}));

  // A cancelled copy changes nothing.
  TMTDataStructX& edit = data.BeginRestruct();
  // Clearing the copy and then cancelling leaves the table's fields and values as they were.
  edit.Clear();
  data.CancelRestruct();
  EXPECT_EQ(data.DataStruct().FieldCount(), 3);
  EXPECT_EQ(Column(data, 0), (std::vector<Variant>{longName.left(10), Variant::Null()}));
}

}  // namespace
