// Saving an in-memory table and reading it back: every definition class with its values and
// Nulls, stored automatic values and the counter, and streams that must be refused without
// touching the table.
#include "grid/data/memtable/mem_table_streaming.h"
#include "grid/data/memtable/mt_filer.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QBuffer>
#include <QDataStream>

using namespace velmora;
using namespace velmora::grid;
using memtable_test::AddFields;
using memtable_test::AddRow;
using memtable_test::Column;
using memtable_test::ErrorOf;

namespace {

// The message the broken-stream cases expect when a case names no message of its own.
const QString kInvalid = QStringLiteral("Invalid property value");

// Writes the whole table through WriteMemTableData into a fresh array; how much is written follows
// the table's StoreStructure and StoreRecords flags, which each test sets before saving.
QByteArray Saved(TMemTableDataX& data) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  WriteMemTableData(data, out);
  return bytes;
}

// Reads into the table as it stands rather than into a new one, so a stream without structure puts
// its records into the fields the table already has, and a stream that fails is expected to leave
// the table as it was.
void Load(TMemTableDataX& data, const QByteArray& bytes) {
  QDataStream in(bytes);
  ReadMemTableData(data, in);
}

// One field of every class, several types where the class has them, and the value a record
// holds in it.
struct FieldCase {
  const char* name;
  TMTFieldClassX fieldClass;
  FieldType type;
  // The value the first record is given; automatic fields take the counter's number instead, as
  // the Seq entry's 0 does.
  Variant value;
};

// Built once on first call; its order is the field order, so index i of a record's Data belongs to
// entry i, which the round-trip loops rely on.
const std::vector<FieldCase>& AllClasses() {
  static const std::vector<FieldCase> columns = {
      {"Text", mfcString, ftString, "plain"},
      {"Wide", mfcString, ftWideString, "商品 名"},
      {"Qty", mfcNumeric, ftInteger, -17},
      {"Big", mfcNumeric, ftLargeint, qint64(1) << 50},
      {"Price", mfcNumeric, ftBCD, Variant(Currency::FromRaw(123456))},
      {"Rate", mfcNumeric, ftFloat, 0.125},
      {"Seq", mfcNumeric, ftAutoInc, 0},  // given by the counter
      {"Made", mfcDateTime, ftDateTime, Variant::FromDateTime(45123.75)},
      {"Picture", mfcBlob, ftGraphic, QByteArray("\x89PNG\0\x01", 6)},
      {"Memo", mfcBlob, ftMemo, "line 1\nline 2"},
      {"Done", mfcBoolean, ftBoolean, true},
      {"Handle", mfcInterface, ftInterface, "any value"},
      {"Anything", mfcVariant, ftVariant, 2.5},
      {"Raw", mfcVariant, ftVarBytes, QByteArray("ab\0c", 4)},
      {"Ref", mfcRefObject, ftUnknown, 99},
      {"Stamp", mfcSQLTimeStamp, ftTimeStamp, Variant::FromDateTime(45000.5)},
  };
  return columns;
}

// A table with one field per entry of AllClasses, properties off their defaults on several of
// them, a full record, an all-Null record and a counter that has moved.
void Fill(TMemTableDataX& data) {
  data.SetName(QStringLiteral("Items"));
  TMTDataStructX& s = data.DataStruct();
  {
    // Changes inside this bracket are reported once, when the bracket closes, not once per field
    // and property.
    ScopedStructUpdate update(s);
    for (const FieldCase& c : AllClasses()) {
      // Each field is made from its class, then given a type that class accepts, then named; the
      // name also yields the component name that the round trip compares.
      TMTDataFieldX* f = s.CreateField(c.fieldClass);
      f->AssignDataType(c.type);
      f->SetFieldName(QString::fromUtf8(c.name));
    }
    // Each call below moves a property off its default, so a reader that fell back to defaults
    // would fail the checks after loading; Raw's size and Stamp's width are covered by the
    // field-by-field loop.
    s.FieldByName("Text")->SetSize(300);
    s.FieldByName("Text")->SetFixedChar(true);
    s.FieldByName("Wide")->SetDisplayLabel(QStringLiteral("名称"));
    s.FieldByName("Wide")->SetAlignment(taCenter);
    s.FieldByName("Qty")->SetRequired(true);
    s.FieldByName("Qty")->SetMaxValue(1000.5);
    // Qty becomes automatic as well as Seq, so both take the same counter number per record.
    s.FieldByName("Qty")->SetAutoIncrement(true);
    s.FieldByName("Price")->SetSize(2);
    s.FieldByName("Price")->SetPrecision(12);
    s.FieldByName("Price")->SetCurrency(true);
    s.FieldByName("Made")->SetDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    s.FieldByName("Picture")->SetGraphicHeader(false);
    s.FieldByName("Memo")->SetTransliterate(false);
    s.FieldByName("Done")->SetDisplayValues(QStringLiteral("是;否"));
    s.FieldByName("Raw")->SetSize(8);
    s.FieldByName("Ref")->SetVisible(false);
    s.FieldByName("Stamp")->SetDisplayWidth(25);
  }
  // With step 5 from 100, the first record takes 100, the second 105, and the counter is left at
  // 110, which the round trip expects to get back.
  data.AutoIncrement().SetStep(5);
  data.AutoIncrement().SetInitValue(100);
  std::vector<Variant> values;
  for (const FieldCase& c : AllClasses()) values.push_back(c.value);
  AddRow(data, values);  // Qty and Seq take 100 from the counter, the next record 105
  // An all-Null record: its ordinary fields stay Null, but Qty and Seq still take 105 from the
  // counter.
  AddRow(data, std::vector<Variant>(AllClasses().size(), Variant::Null()));
  // Both parts are switched on, so the stream carries the structure and the records.
  data.StoreStructure = true;
  data.StoreRecords = true;
}

TEST(MemTableStreamingTest, EveryClassRoundTripsWithItsPropertiesValuesAndNulls) {
  TMemTableDataX saved;
  Fill(saved);
  // Kept so the table read back can be saved again and compared byte for byte.
  const QByteArray bytes = Saved(saved);

  TMemTableDataX read;
  Load(read, bytes);
  EXPECT_EQ(read.Name(), QStringLiteral("Items"));
  const TMTDataStructX& s = read.DataStruct();
  // ASSERT stops the test here, so the loops below never index past the fields that were read.
  ASSERT_EQ(s.FieldCount(), int(AllClasses().size()));
  for (int i = 0; i < s.FieldCount(); ++i) {
    // Fields are compared by position, so the reader must also keep the order in which they were
    // written.
    const TMTDataFieldX& was = *saved.DataStruct().GetDataField(i);
    const TMTDataFieldX& f = *s.GetDataField(i);
    SCOPED_TRACE(f.FieldName().toStdString());
    EXPECT_EQ(f.FieldName(), was.FieldName());
    EXPECT_EQ(f.Name(), was.Name());
    EXPECT_EQ(f.FieldClass(), was.FieldClass());
    EXPECT_EQ(f.DataType(), was.DataType());
    EXPECT_EQ(f.Size(), was.Size());
    EXPECT_EQ(f.DisplayWidth(), was.DisplayWidth());
    EXPECT_EQ(f.Alignment(), was.Alignment());
  }
  EXPECT_TRUE(s.FieldByName("Text")->FixedChar());
  EXPECT_EQ(s.FieldByName("Wide")->DisplayLabel(), QStringLiteral("名称"));
  EXPECT_TRUE(s.FieldByName("Qty")->Required());
  EXPECT_TRUE(s.FieldByName("Qty")->AutoIncrement());
  EXPECT_EQ(s.FieldByName("Qty")->MaxValue(), 1000.5);
  EXPECT_EQ(s.FieldByName("Price")->Precision(), 12);
  EXPECT_TRUE(s.FieldByName("Price")->Currency());
  EXPECT_EQ(s.FieldByName("Made")->DisplayFormat(), QStringLiteral("yyyy-mm-dd"));
  EXPECT_FALSE(s.FieldByName("Picture")->GraphicHeader());
  EXPECT_FALSE(s.FieldByName("Memo")->Transliterate());
  EXPECT_EQ(s.FieldByName("Done")->DisplayValues(), QStringLiteral("是;否"));
  EXPECT_FALSE(s.FieldByName("Ref")->Visible());

  // Values keep their types; automatic fields keep the stored numbers.
  ASSERT_EQ(read.RecordsList().Count(), 2);
  for (int i = 0; i < s.FieldCount(); ++i) {
    SCOPED_TRACE(s.GetDataField(i)->FieldName().toStdString());
    const Variant& was = saved.RecordsList().GetRec(0)->Data[size_t(i)];
    const Variant& value = read.RecordsList().GetRec(0)->Data[size_t(i)];
    // The type check catches a value that compares equal but comes back as another variant type,
    // such as an Integer widened to Int64.
    EXPECT_EQ(value, was);
    EXPECT_EQ(value.type(), was.type());
    // Fields filled from the counter are skipped, because in record 1 they hold 105 and not Null.
    if (!s.GetDataField(i)->AutoIncrement() && s.GetDataField(i)->DataType() != ftAutoInc) {
      EXPECT_TRUE(read.RecordsList().GetRec(1)->Data[size_t(i)].IsNull());
    }
  }
  // The numbers come from the stream and are not handed out again on reading: 100 and 105, not new
  // counter values.
  EXPECT_EQ(Column(read, s.FieldIndex("Seq")), (std::vector<Variant>{100, 105}));
  EXPECT_EQ(read.RecordsList().GetRec(0)->UpdateStatus, rusUnmodified);

  // The counter goes on where it stood.
  EXPECT_EQ(read.AutoIncrement().CurValue(), 110);
  EXPECT_EQ(read.AutoIncrement().Step(), 5);
  EXPECT_EQ(read.AutoIncrement().InitValue(), 100);
  // Only the first field is given; Seq takes 110 from the restored counter, which then stands at
  // 115.
  AddRow(read, {"next"});
  EXPECT_EQ(read.RecordsList().GetRec(2)->Data[size_t(s.FieldIndex("Seq"))], Variant(110));

  // Saving what was read gives the same stream: nothing is lost or added on the way.
  read.StoreStructure = read.StoreRecords = true;
  // The extra record is removed and the counter put back to 110, so the table matches what was
  // saved and any difference in the bytes would come from reading or writing.
  read.RecordsList().DeleteRecord(2);
  read.AutoIncrement().SetCurValue(110);
  EXPECT_EQ(Saved(read), bytes);
}

TEST(MemTableStreamingTest, OnlyWhatIsStoredIsRead) {
  TMemTableDataX saved;
  Fill(saved);
  // Only the structure is written, so the table read back has every field but no records.
  saved.StoreRecords = false;
  TMemTableDataX read;
  Load(read, Saved(saved));
  EXPECT_EQ(read.DataStruct().FieldCount(), int(AllClasses().size()));
  EXPECT_EQ(read.RecordsList().Count(), 0);

  // Records alone go into the structure the table has.
  TMemTableDataX recordsOnly;
  AddFields(recordsOnly, {{"Name", mfcString, ftWideString}, {"Qty", mfcNumeric, ftInteger}});
  AddRow(recordsOnly, {"a", 1});
  AddRow(recordsOnly, {Variant::Null(), 2});
  recordsOnly.StoreRecords = true;
  // StoreStructure is not set here, so the stream holds only the two records.
  const QByteArray bytes = Saved(recordsOnly);
  // The table is changed after saving, to {Null,2},{"c",3}; loading must replace these records
  // with the stream's, not add to them, giving "a",Null and 1,2.
  recordsOnly.RecordsList().DeleteRecord(0);
  AddRow(recordsOnly, {"c", 3});
  Load(recordsOnly, bytes);
  EXPECT_EQ(Column(recordsOnly, 0), (std::vector<Variant>{"a", Variant::Null()}));
  EXPECT_EQ(Column(recordsOnly, 1), (std::vector<Variant>{1, 2}));
}

// One value on its own: what each kind of field writes and refuses to read back.
TEST(MemTableStreamingTest, BadValuesAreRefused) {
  TMemTableDataX data;
  AddFields(data, {{"Qty", mfcNumeric, ftInteger}, {"Picture", mfcBlob, ftBlob}, {"Name", mfcString, ftString},
                   {"Small", mfcNumeric, ftSmallint}});
  const TMTDataStructX& s = data.DataStruct();
  const struct {
    const char* writer;  // the field whose WriteValue stores the value
    Variant value;
    const char* reader;  // the field that reads it back
    const char* error;   // nullptr: read back equal
  } cases[] = {
      // A value the field cannot take reports the conversion that failed.
      {"Name", "abc", "Qty", "Could not convert variant of type (UnicodeString) into type (Integer)"},
      {"Name", "12", "Qty", nullptr},
      {"Name", "abc", "Picture", "Invalid property value"},  // a binary field takes binary values only
      {"Picture", QByteArray("abc"), "Name", nullptr},
      {"Qty", 40000, "Small", "Overflow while converting variant of type (Int64) into type (Smallint)"},
      {"Qty", Variant::Null(), "Small", nullptr},
      {"Picture", Variant::Null(), "Picture", nullptr},  // length 0
      {"Qty", Variant(), "Qty", "\"TMemoryRecordX.WriteData\" - Invalid variant type - varEmpty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.writer) + " " + c.value.DebugText().toStdString() + " " + c.reader);
    const TMTDataFieldX& reader = *s.FieldByName(QString::fromLatin1(c.reader));
    QByteArray bytes;
    // Writing can raise too, as Qty does for an unassigned Variant; if nothing reached the buffer
    // the read is skipped and the write's message is the one compared.
    QString error = ErrorOf([&] {
      QDataStream out(&bytes, QIODevice::WriteOnly);
      s.FieldByName(QString::fromLatin1(c.writer))->WriteValue(c.value, out);
      // A marker after the value, so the test can check where the reader stops.
      WriteFilerValue("next", out);
    });
    if (!bytes.isEmpty()) {
      QDataStream in(bytes);
      Variant read;
      // For a value that was written, this replaces the error message with the reader's result.
      error = ErrorOf([&] { read = reader.ReadValue(in); });
      if (!c.error) {
        // The expected value is the written one cast to the reader's value type, for example "12"
        // read by Qty gives the Integer 12 and Null read by Small stays Null.
        EXPECT_EQ(read, CastValue(c.value, reader.ValueVarType()));
      }
      // Read or refused, the value was passed over whole: the next one follows.
      EXPECT_EQ(ReadFilerValue(in), Variant("next"));
    }
    EXPECT_EQ(error, c.error ? QString::fromUtf8(c.error) : QStringLiteral("<no error>"));
  }
}

// Streams that cannot be read leave structure, records and counter as they were.
TEST(MemTableStreamingTest, BrokenStreamsChangeNothing) {
  TMemTableDataX source;
  AddFields(source, {{"Name", mfcString, ftWideString}, {"Qty", mfcNumeric, ftInteger}});
  AddRow(source, {"a", 1});
  source.StoreStructure = source.StoreRecords = true;
  const QByteArray good = Saved(source);

  // Collects whatever the body writes into a new byte array.
  auto stream = [](const std::function<void(QDataStream&)>& body) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    body(out);
    return bytes;
  };
  // An object in the stream opens with its class name and then its component name.
  auto header = [](QDataStream& out, const char* cls, const char* name) {
    WriteFilerName(QString::fromLatin1(cls), out);
    WriteFilerName(QString::fromLatin1(name), out);
  };
  // An empty name closes a list of properties or a level of nesting.
  auto end = [](QDataStream& out) { WriteFilerName(QString(), out); };
  auto property = [](QDataStream& out, const char* name, const Variant& value) {
    WriteFilerName(QString::fromLatin1(name), out);
    WriteFilerValue(value, out);
  };
  using Writes = std::function<void(QDataStream&)>;
  // A table of one field of the class with the properties `field` writes and, when `values` is
  // given, one record holding what it writes.
  auto table = [&](const char* fieldClass, const Writes& field, const Writes& values) {
    // The table, the structure and the field each open with a header followed by an end; the ends
    // after the field's properties close the nesting back up to the table, and the last end closes
    // the table.
    return stream([&](QDataStream& out) {
      header(out, "TMemTableDataX", "T");
      end(out);
      header(out, "TMTDataStructX", "DataStruct");
      end(out);
      header(out, fieldClass, "F");
      field(out);
      end(out);
      end(out);
      end(out);
      if (values) {
        header(out, "TRecordsListX", "RecordsList");
        WriteFilerName(QStringLiteral("Data"), out);
        // Data is a list of lists with one inner list per record; the two List tags open them and
        // the two EndOfList tags close them, so `values` writes the values of the single record.
        out << quint8(FilerTag::List) << quint8(FilerTag::List);
        values(out);
        out << quint8(FilerTag::EndOfList) << quint8(FilerTag::EndOfList);
        end(out);
        end(out);
      }
      end(out);
    });
  };
  auto withRecord = [&](const Writes& values) {
    return table("TMTNumericDataFieldX", [&](QDataStream& out) {
      // The data type travels as an int, in the property NumericDataType.
      property(out, "NumericDataType", int(ftInteger));
      property(out, "FieldName", "Qty");
    }, values);
  };
  // A numeric field with this one property and no records part.
  auto fieldWith = [&](const char* name, const Variant& value) {
    return table("TMTNumericDataFieldX", [&](QDataStream& out) { property(out, name, value); }, nullptr);
  };

  const struct {
    const char* what;
    QByteArray bytes;
    const char* error = nullptr;  // nullptr: "Invalid property value"
  } cases[] = {
      {"cut short", good.left(good.size() - 9)},
      {"empty", QByteArray()},
      {"text in an integer field", withRecord([](QDataStream& out) { WriteFilerValue("abc", out); }),
       "Could not convert variant of type (UnicodeString) into type (Integer)"},
      {"a record short of values", withRecord([](QDataStream&) {})},
      {"a record with a value too many",
       withRecord([](QDataStream& out) {
         WriteFilerValue(1, out);
         WriteFilerValue(2, out);
       })},
      {"a size on an integer type", fieldWith("Scale", 4)},
      {"a data type the class does not have", fieldWith("NumericDataType", int(ftString))},
      {"a property of another class", fieldWith("FixedChar", true)},
      {"a property value of the wrong kind", fieldWith("Required", "yes")},
      {"an unknown field class", table("TMTWhateverFieldX", [](QDataStream&) {}, nullptr)},
  };
  // A well-formed stream from the same builders loads and replaces the structure and records, so
  // each failure below comes from its one bad part and not from the builders.
  ASSERT_NO_THROW(Load(source, withRecord([](QDataStream& out) { WriteFilerValue(7, out); })));
  EXPECT_EQ(Column(source, 0), (std::vector<Variant>{7}));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemTableDataX data;
    // A fresh table for each case, loaded from the good stream so that there is something to keep.
    Load(data, good);
    // The default counter hands out -1 and then -2 (as the automatic-value test shows), so one
    // call leaves CurValue at -2, a value a failed load must not reset.
    data.AutoIncrement().NextValue();
    EXPECT_EQ(ErrorOf([&] { Load(data, c.bytes); }), c.error ? QString::fromUtf8(c.error) : kInvalid);
    ASSERT_EQ(data.DataStruct().FieldCount(), 2);
    EXPECT_EQ(data.DataStruct().GetDataField(0)->FieldName(), QStringLiteral("Name"));
    // The structure, the record and the counter checked below must be those from the good stream
    // and the call above.
    EXPECT_EQ(Column(data, 0), (std::vector<Variant>{"a"}));
    EXPECT_EQ(data.AutoIncrement().CurValue(), -2);
  }
}

}  // namespace
