// The in-memory table as components on the filer: the data object with its counter, the
// structure with one child per field definition (its properties from a table, each written
// only when it differs from a new definition of the same class and type), and the record list
// with its "Data" property.
#include "grid/data/memtable/mem_table_streaming.h"

#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mt_filer.h"
#include "grid/data/memtable/records_list.h"

#include <QDataStream>

#include <optional>

namespace velmora::grid {

namespace {

// The class and component names written in component headers; on reading, a child is recognised by
// either its class name or its component name.
const QString kDataClass = QStringLiteral("TMemTableDataX");
const QString kStructClass = QStringLiteral("TMTDataStructX");
const QString kListClass = QStringLiteral("TRecordsListX");
const QString kListName = QStringLiteral("RecordsList");
const QString kStepProperty = QStringLiteral("AutoIncrement.Step");
const QString kInitProperty = QStringLiteral("AutoIncrement.InitValue");
const QString kCurProperty = QStringLiteral("AutoIncCurValue");
const QString kDataProperty = QStringLiteral("Data");

// One mask bit per field class, so a property's classes are a bit set; with n classes, (1 << n) -
// 1 sets bits 0 to n - 1 and so covers every class.
constexpr unsigned Bit(TMTFieldClassX c) { return 1u << c; }
constexpr unsigned kAllClasses = (1u << kFieldClassCount) - 1;

// A persisted property of field definitions and the classes that have it. A getter answers
// Null where the definition has no such value (a size on a type without one).
struct FieldProperty {
  // The name the property has on the filer; reading matches it exactly, case included.
  const char* name;
  // Bit set of field classes that have the property; other classes neither write it nor accept it
  // when read.
  unsigned classes;
  Variant (*get)(const TMTDataFieldX&);
  void (*set)(TMTDataFieldX&, const Variant&);
};

// A definition without a size answers Null, which equals the Null of a fresh definition of the
// same type, so no size is written for it.
Variant SizeOf(const TMTDataFieldX& f) { return f.HasSize() ? Variant(f.Size()) : Variant::Null(); }

// Writing follows this table's order. Reading takes the first entry whose name matches and whose
// classes include the field's class. "Size" and "Scale" both go to the same stored size, but for
// disjoint classes, so one field has at most one of the two.
const FieldProperty kFieldProperties[] = {
    {"FieldName", kAllClasses, [](const TMTDataFieldX& f) { return Variant(f.FieldName()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetFieldName(FilerText(v)); }},
    {"Alignment", kAllClasses, [](const TMTDataFieldX& f) { return Variant(int(f.Alignment())); },
     [](TMTDataFieldX& f, const Variant& v) {
       // The number is checked against the alignment range before it is cast, so a stored
       // out-of-range value fails instead of becoming an unknown alignment.
       const int a = FilerInt(v);
       if (a < taLeftJustify || a > taCenter) InvalidPropertyValue();
       f.SetAlignment(FieldAlignment(a));
     }},
    {"DefaultExpression", kAllClasses, [](const TMTDataFieldX& f) { return Variant(f.DefaultExpression()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetDefaultExpression(FilerText(v)); }},
    {"DisplayLabel", kAllClasses, [](const TMTDataFieldX& f) { return Variant(f.DisplayLabel()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetDisplayLabel(FilerText(v)); }},
    {"DisplayWidth", kAllClasses, [](const TMTDataFieldX& f) { return Variant(f.StoredDisplayWidth()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetDisplayWidth(FilerInt(v)); }},
    {"EditMask", kAllClasses, [](const TMTDataFieldX& f) { return Variant(f.EditMask()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetEditMask(FilerText(v)); }},
    {"Required", kAllClasses, [](const TMTDataFieldX& f) { return Variant(f.Required()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetRequired(FilerBool(v)); }},
    {"Visible", kAllClasses, [](const TMTDataFieldX& f) { return Variant(f.Visible()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetVisible(FilerBool(v)); }},
    {"AutoIncrement", Bit(mfcNumeric), [](const TMTDataFieldX& f) { return Variant(f.AutoIncrement()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetAutoIncrement(FilerBool(v)); }},
    {"Size", Bit(mfcString) | Bit(mfcVariant) | Bit(mfcRefObject), SizeOf,
     [](TMTDataFieldX& f, const Variant& v) { f.SetSize(FilerInt(v)); }},
    {"Scale", Bit(mfcNumeric), SizeOf, [](TMTDataFieldX& f, const Variant& v) { f.SetSize(FilerInt(v)); }},
    {"FixedChar", Bit(mfcString), [](const TMTDataFieldX& f) { return Variant(f.FixedChar()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetFixedChar(FilerBool(v)); }},
    {"Transliterate", Bit(mfcString) | Bit(mfcBlob), [](const TMTDataFieldX& f) { return Variant(f.Transliterate()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetTransliterate(FilerBool(v)); }},
    {"DisplayFormat", Bit(mfcNumeric) | Bit(mfcDateTime) | Bit(mfcSQLTimeStamp),
     [](const TMTDataFieldX& f) { return Variant(f.DisplayFormat()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetDisplayFormat(FilerText(v)); }},
    {"EditFormat", Bit(mfcNumeric), [](const TMTDataFieldX& f) { return Variant(f.EditFormat()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetEditFormat(FilerText(v)); }},
    {"currency", Bit(mfcNumeric), [](const TMTDataFieldX& f) { return Variant(f.Currency()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetCurrency(FilerBool(v)); }},
    {"MaxValue", Bit(mfcNumeric), [](const TMTDataFieldX& f) { return Variant(f.MaxValue()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetMaxValue(FilerDouble(v)); }},
    {"MinValue", Bit(mfcNumeric), [](const TMTDataFieldX& f) { return Variant(f.MinValue()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetMinValue(FilerDouble(v)); }},
    {"Precision", Bit(mfcNumeric), [](const TMTDataFieldX& f) { return Variant(f.Precision()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetPrecision(FilerInt(v)); }},
    {"GraphicHeader", Bit(mfcBlob), [](const TMTDataFieldX& f) { return Variant(f.GraphicHeader()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetGraphicHeader(FilerBool(v)); }},
    {"DisplayValues", Bit(mfcBoolean), [](const TMTDataFieldX& f) { return Variant(f.DisplayValues()); },
     [](TMTDataFieldX& f, const Variant& v) { f.SetDisplayValues(FilerText(v)); }},
};

// The name each class gives its data-type property; the boolean and reference classes have a
// fixed type and the base class none.
const char* const kDataTypeProperty[kFieldClassCount] = {
    nullptr, "StringDataType", "NumericDataType", "DateTimeDataType", "BlobType", nullptr, "InterfaceDataType",
    "VariantDataType", nullptr, "SQLTimeStampDataFieldType",
};

// A property is its name followed by its value; an empty name is reserved for the end of a list.
void WriteProperty(const QString& name, const Variant& value, QDataStream& out) {
  WriteFilerName(name, out);
  WriteFilerValue(value, out);
}

// Every component starts with its class name and then its own name.
void WriteHeader(const QString& className, const QString& name, QDataStream& out) {
  WriteFilerName(className, out);
  WriteFilerName(name, out);
}

// An empty name closes a list of properties or of children.
void WriteEnd(QDataStream& out) { WriteFilerName(QString(), out); }

// Anything other than the closing empty name here means the stream does not have the layout this
// reader expects.
void ExpectEnd(QDataStream& in) {
  if (!ReadFilerName(in).isEmpty()) InvalidPropertyValue();
}

// Only properties that differ from a freshly made definition of the same class are written, so a
// default property takes no space. The definition ends with two list ends: one for its properties
// and one for its children.
void WriteField(const TMTDataFieldX& f, QDataStream& out) {
  WriteHeader(FieldClassName(f.FieldClass()), f.Name(), out);
  TMTDataFieldX fresh(f.FieldClass());
  if (const char* typeProperty = kDataTypeProperty[f.FieldClass()]) {
    // The data type goes first and only when it differs from the class's own default type.
    if (f.DataType() != fresh.DataType()) WriteProperty(QString::fromLatin1(typeProperty), int(f.DataType()), out);
    // The fresh definition takes the same type before the comparisons below, because some defaults
    // depend on the type (whether a size exists, for one). A reader that sets the type first
    // rebuilds the same baseline.
    fresh.AssignDataType(f.DataType());
  }
  for (const FieldProperty& p : kFieldProperties) {
    // Properties the class lacks are never written, even when their getter would answer a value.
    if (!(p.classes & Bit(f.FieldClass()))) continue;
    const Variant value = p.get(f);
    // Variant equality decides. For a definition without a size, Null on both sides counts as
    // equal.
    if (!(value == p.get(fresh))) WriteProperty(QString::fromLatin1(p.name), value, out);
  }
  WriteEnd(out);  // properties
  WriteEnd(out);  // children: none
}

void SetFieldProperty(TMTDataFieldX& f, const QString& name, const Variant& value) {
  const char* typeProperty = kDataTypeProperty[f.FieldClass()];
  // The data-type property is handled apart from the table because its name depends on the class.
  if (typeProperty && name == QLatin1String(typeProperty)) {
    const int type = FilerInt(value);
    // The type is checked against the range 0 to ftSingle before it is cast to a FieldType.
    if (type < 0 || type > ftSingle) InvalidPropertyValue();
    f.AssignDataType(FieldType(type));
    if (f.DataType() != type) InvalidPropertyValue();  // the blob class passes over foreign types
    return;
  }
  for (const FieldProperty& p : kFieldProperties) {
    if ((p.classes & Bit(f.FieldClass())) && name == QLatin1String(p.name)) {
      p.set(f, value);
      return;
    }
  }
  // Names that are unknown, or that belong only to other classes, fail the read.
  InvalidPropertyValue();
}

void ReadField(TMTDataStructX& s, const QString& className, QDataStream& in) {
  // Class names are looked up over every class; when none matches, the read fails.
  std::optional<TMTFieldClassX> fieldClass;
  for (int c = 0; c < kFieldClassCount; ++c) {
    if (FieldClassName(TMTFieldClassX(c)) == className) fieldClass = TMTFieldClassX(c);
  }
  if (!fieldClass) InvalidPropertyValue();
  ReadFilerName(in);  // the component name follows from the field name again
  // The definition joins the structure being read before its properties are set. If a property
  // then fails, the whole structure is dropped as the error unwinds.
  TMTDataFieldX& f = *s.CreateField(*fieldClass);
  for (QString name = ReadFilerName(in); !name.isEmpty(); name = ReadFilerName(in)) {
    const Variant value = ReadFilerValue(in);
    try {
      SetFieldProperty(f, name, value);
    } catch (const DataSetError&) {
      InvalidPropertyValue();  // a size on a type without one, a name given twice, ...
    }
  }
  ExpectEnd(in);
}

// The caller has already consumed the header; this reads the empty property list and then the
// fields until the closing empty name.
std::unique_ptr<TMTDataStructX> ReadStruct(QDataStream& in) {
  auto s = std::make_unique<TMTDataStructX>(nullptr);
  ExpectEnd(in);  // the structure has no properties of its own
  for (QString className = ReadFilerName(in); !className.isEmpty(); className = ReadFilerName(in))
    ReadField(*s, className, in);
  return s;
}

// Rows are decoded against the structure passed in, so a structure stored earlier in the same
// stream governs the list that follows it.
std::vector<TRecDataValues> ReadRecordsList(const TMTDataStructX& s, QDataStream& in) {
  std::vector<TRecDataValues> rows;
  for (QString name = ReadFilerName(in); !name.isEmpty(); name = ReadFilerName(in)) {
    // Only "Data" is accepted. A second "Data" would replace the rows read before it.
    if (name != kDataProperty) InvalidPropertyValue();
    rows = TRecordsListX::ReadData(s, in);
  }
  ExpectEnd(in);
  return rows;
}

}  // namespace

// Writes the data object as a header, the counter properties, optional structure and record-list
// children, and a closing end.
void WriteMemTableData(TMemTableDataX& data, QDataStream& out) {
  WriteHeader(kDataClass, data.Name(), out);
  const TAutoIncrementX& counter = data.AutoIncrement();
  const TAutoIncrementX defaults;
  if (counter.Step() != defaults.Step()) WriteProperty(kStepProperty, counter.Step(), out);
  if (counter.InitValue() != defaults.InitValue()) WriteProperty(kInitProperty, counter.InitValue(), out);
  // The current value is compared with the initial value, not with a default. For example, a
  // counter with initial value 1 that is still at 1 writes no current value.
  if (counter.CurValue() != counter.InitValue()) WriteProperty(kCurProperty, counter.CurValue(), out);
  WriteEnd(out);

  // The structure's header is followed by an empty property list, one child per field, and the end
  // of its children.
  if (data.StoreStructure) {
    const TMTDataStructX& s = data.DataStruct();
    WriteHeader(kStructClass, TMTDataStructX::Name(), out);
    WriteEnd(out);
    for (int i = 0; i < s.FieldCount(); ++i) WriteField(*s.GetDataField(i), out);
    WriteEnd(out);
  }
  if (data.StoreRecords) {
    const TRecordsListX& list = data.RecordsList();
    WriteHeader(kListClass, kListName, out);
    // A list without data writes only the end of its properties, and the reader then returns no
    // rows.
    if (list.HasData()) {
      WriteFilerName(kDataProperty, out);
      list.WriteData(out);
    }
    WriteEnd(out);
    WriteEnd(out);
  }
  // Ends the data object's children.
  WriteEnd(out);
}

void ReadMemTableData(TMemTableDataX& data, QDataStream& in) {
  // The stream must start with the data object's class name.
  if (ReadFilerName(in) != kDataClass) InvalidPropertyValue();
  const QString name = ReadFilerName(in);
  // The counter starts as a copy of the table's own counter, so a property missing from the stream
  // keeps the table's value rather than a default.
  TAutoIncrementX counter = data.AutoIncrement();
  for (QString property = ReadFilerName(in); !property.isEmpty(); property = ReadFilerName(in)) {
    const int value = FilerInt(ReadFilerValue(in));
    if (property == kStepProperty) {
      counter.SetStep(value);
    } else if (property == kInitProperty) {
      counter.SetInitValue(value);
    } else if (property == kCurProperty) {
      counter.SetCurValue(value);
    } else {
      InvalidPropertyValue();
    }
  }
  // Stored children map onto the existing structure and record list.
  std::unique_ptr<TMTDataStructX> readStruct;
  std::optional<std::vector<TRecDataValues>> rows;
  for (QString className = ReadFilerName(in); !className.isEmpty(); className = ReadFilerName(in)) {
    const QString child = ReadFilerName(in);
    // A child counts as the structure if either its class or its component name matches.
    if (className == kStructClass || child == TMTDataStructX::Name()) {
      readStruct = ReadStruct(in);
    } else if (className == kListClass || child == kListName) {
      // Without a structure earlier in the stream, rows are read against the table's current
      // structure.
      rows = ReadRecordsList(readStruct ? *readStruct : data.DataStruct(), in);
    } else {
      InvalidPropertyValue();
    }
  }

  // Nothing is applied until the whole stream has been read, so a read that fails part-way leaves
  // the table as it was.
  data.SetName(name);
  if (readStruct) data.DataStruct().Assign(*readStruct);
  if (rows) data.RecordsList().LoadData(std::move(*rows));
  // The counter is set last, so it holds the values read from the stream whatever loading the
  // records did to it.
  data.AutoIncrement() = counter;
}

}  // namespace velmora::grid
