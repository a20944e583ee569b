// Field definitions: the class table (data types, default types, widths, sizes), the value type
// of each platform type, value conversion with range checks, renaming with the component-name
// rule, and value streaming.
#include "grid/data/memtable/mt_data_field.h"

#include "data/field.h"
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mt_data_struct.h"
#include "grid/data/memtable/mt_filer.h"

#include <QDataStream>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace velmora::grid {

namespace {

const QString kCanNotAssign = QStringLiteral("Can not assign DataType from Field");
const QString kCantAssign = QStringLiteral("Can't assign DataType from Field");
const QString kInvalidFieldSize = QStringLiteral("Invalid field size");

// One definition class: its stored class name, the data type a new field of it starts with, and
// the types AssignDataType accepts (blob excepted).
struct ClassRow {
  const char* name;
  FieldType defaultType;
  std::initializer_list<FieldType> types;  // the data types its data-type property offers
};

// One row per definition class, in TMTFieldClassX order.
const ClassRow kClasses[kFieldClassCount] = {
    {"TMTDataFieldX", ftUnknown, {}},
    {"TMTStringDataFieldX", ftString,
     {ftString, ftFixedChar, ftWideString, ftGuid, ftFixedWideChar, ftOraInterval}},
    {"TMTNumericDataFieldX", ftSmallint,
     {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc, ftLargeint, ftFMTBcd,
      ftLongWord, ftShortint, ftByte, ftExtended}},
    {"TMTDateTimeDataFieldX", ftDate, {ftDate, ftTime, ftDateTime}},
    {"TMTBlobDataFieldX", ftBlob,
     {ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftOraBlob, ftOraClob,
      ftWideMemo}},
    {"TMTBooleanDataFieldX", ftBoolean, {ftBoolean}},
    {"TMTInterfaceDataFieldX", ftInterface, {ftInterface, ftIDispatch}},
    {"TMTVariantDataFieldX", ftVariant, {ftVariant, ftBytes, ftVarBytes}},
    {"TMTRefObjectFieldX", ftUnknown, {ftUnknown}},
    {"TMTSQLTimeStampDataFieldX", ftTimeStamp, {ftTimeStamp, ftOraTimeStamp}},
};

// Linear search of the class's offered types; the base class offers none, so this is false for it.
bool Offers(TMTFieldClassX c, FieldType type) {
  const auto& types = kClasses[c].types;
  return std::find(types.begin(), types.end(), type) != types.end();
}

bool IsBcd(FieldType t) { return t == ftBCD || t == ftFMTBcd; }

// Binary types are streamed as raw bytes by WriteValue and ReadValue instead of through the
// generic filer value.
bool IsBinaryType(FieldType t) {
  switch (t) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet: return true;
    default: return false;
  }
}

// The platform's names of variant types, as its conversion errors show them.
QString TypeName(TMTValueTypeX t) {
  switch (t) {
    case TMTValueTypeX::Error: return QStringLiteral("Error");
    case TMTValueTypeX::Empty: return QStringLiteral("Empty");
    case TMTValueTypeX::Any: return QStringLiteral("Variant");
    case TMTValueTypeX::Boolean: return QStringLiteral("Boolean");
    case TMTValueTypeX::Smallint: return QStringLiteral("Smallint");
    case TMTValueTypeX::Integer: return QStringLiteral("Integer");
    case TMTValueTypeX::LongWord: return QStringLiteral("LongWord");
    case TMTValueTypeX::Shortint: return QStringLiteral("ShortInt");
    case TMTValueTypeX::Byte: return QStringLiteral("Byte");
    case TMTValueTypeX::Int64: return QStringLiteral("Int64");
    case TMTValueTypeX::Double: return QStringLiteral("Double");
    case TMTValueTypeX::Currency: return QStringLiteral("Currency");
    case TMTValueTypeX::Date: return QStringLiteral("Date");
    case TMTValueTypeX::String: return QStringLiteral("String");
    case TMTValueTypeX::WideString: return QStringLiteral("OleStr");
    case TMTValueTypeX::Bytes: return QStringLiteral("Array Byte");
  }
  return QString();
}

// Names the source's type for the error text; an integer source always reads as Int64 and a string
// as UnicodeString.
QString SourceTypeName(const Variant& v) {
  switch (v.type()) {
    case Variant::Type::Unassigned: return QStringLiteral("Empty");
    case Variant::Type::Null: return QStringLiteral("Null");
    case Variant::Type::Bool: return QStringLiteral("Boolean");
    case Variant::Type::Int: return QStringLiteral("Int64");
    case Variant::Type::Double: return QStringLiteral("Double");
    case Variant::Type::Currency: return QStringLiteral("Currency");
    case Variant::Type::DateTime: return QStringLiteral("Date");
    case Variant::Type::String: return QStringLiteral("UnicodeString");
    case Variant::Type::Bytes: return QStringLiteral("Array Byte");
    case Variant::Type::Array: return QStringLiteral("Array Variant");
  }
  return QString();
}

// Builds e.g. "Overflow while converting variant of type (Int64) into type (Byte)" when 300 goes
// into a Byte field.
[[noreturn]] void CastFailed(const Variant& v, TMTValueTypeX t, bool overflow) {
  const QString pattern = overflow ? QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                                   : QStringLiteral("Could not convert variant of type (%1) into type (%2)");
  throw DataSetError(pattern.arg(SourceTypeName(v), TypeName(t)));
}

Variant CastInteger(const Variant& v, TMTValueTypeX t, qint64 low, qint64 high) {
  // A double is rounded only when TryToInt64 gives nothing for it.
  std::optional<qint64> i = v.TryToInt64();
  if (!i && v.type() == Variant::Type::Double) {
    // A double rounds to the nearest integer, ties to even, as the platform's cast does.
    const double d = std::nearbyint(v.AsDouble());
    // The bound keeps the double inside qint64's range before the cast. NaN fails both comparisons
    // and is reported as an overflow too. E.g. 2.5 rounds to 2 and 3.5 to 4.
    if (!(d >= -9.2e18 && d <= 9.2e18)) CastFailed(v, t, true);
    i = qint64(d);
  }
  if (!i) CastFailed(v, t, false);
  // The range is inclusive: Byte takes 0 and 255, while 256 or -1 raise the overflow message.
  if (*i < low || *i > high) CastFailed(v, t, true);
  return Variant(*i);
}

}  // namespace

// Maps a platform field type to the value type its values are cast to. Word and AutoInc share
// Integer, and the BCD types are held as Currency.
TMTValueTypeX ValueTypeOf(FieldType type) {
  switch (type) {
    case ftSmallint: return TMTValueTypeX::Smallint;
    case ftInteger:
    case ftWord:
    case ftAutoInc: return TMTValueTypeX::Integer;
    case ftBoolean: return TMTValueTypeX::Boolean;
    case ftFloat:
    case ftExtended: return TMTValueTypeX::Double;
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return TMTValueTypeX::Currency;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp: return TMTValueTypeX::Date;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return TMTValueTypeX::Bytes;
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo: return TMTValueTypeX::WideString;
    case ftLargeint: return TMTValueTypeX::Int64;
    case ftVariant:
    case ftInterface:
    case ftIDispatch: return TMTValueTypeX::Any;
    case ftLongWord: return TMTValueTypeX::LongWord;
    case ftShortint: return TMTValueTypeX::Shortint;
    case ftByte: return TMTValueTypeX::Byte;
    case ftUnknown:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftConnection:
    case ftParams:
    case ftStream: return TMTValueTypeX::Error;
    // A type not listed is a string type unless it sits at or after ftTimeStampOffset in the enum.
    // Those give Empty, which turns every non-null value into an unassigned one.
    default: return type >= ftTimeStampOffset ? TMTValueTypeX::Empty : TMTValueTypeX::String;
  }
}

Variant CastValue(const Variant& source, TMTValueTypeX type) {
  // The order matters: Null stays Null for every type, Any passes anything through, and an
  // unassigned value is never converted.
  if (source.IsNull()) return Variant::Null();
  if (type == TMTValueTypeX::Any) return source;
  if (source.IsUnassigned()) return source;
  switch (type) {
    case TMTValueTypeX::Boolean:
      if (const auto b = source.TryToBool()) return Variant(*b);
      break;
    case TMTValueTypeX::Smallint: return CastInteger(source, type, -32768, 32767);
    case TMTValueTypeX::Integer:
      return CastInteger(source, type, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case TMTValueTypeX::LongWord: return CastInteger(source, type, 0, std::numeric_limits<quint32>::max());
    case TMTValueTypeX::Shortint: return CastInteger(source, type, -128, 127);
    case TMTValueTypeX::Byte: return CastInteger(source, type, 0, 255);
    case TMTValueTypeX::Int64:
      return CastInteger(source, type, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case TMTValueTypeX::Double:
      if (const auto d = source.TryToDouble()) return Variant(*d);
      break;
    case TMTValueTypeX::Currency:
      if (const auto c = source.TryToCurrency()) return Variant(*c);
      // A value that reads as a double but not as Currency is reported as an overflow, not as a
      // failed conversion.
      if (source.TryToDouble()) CastFailed(source, type, true);
      break;
    case TMTValueTypeX::Date:
      if (const auto d = source.TryToDateTime()) return Variant::FromDateTime(*d);
      break;
    case TMTValueTypeX::String:
    case TMTValueTypeX::WideString:
      // Bytes become text by decoding them as UTF-8, and Bytes made from a string encode it as
      // UTF-8. An array never becomes a string.
      if (source.type() == Variant::Type::Bytes) return Variant(QString::fromUtf8(source.AsBytes()));
      if (source.IsArray()) break;
      return Variant(source.ToString());
    case TMTValueTypeX::Bytes:
      if (source.type() == Variant::Type::Bytes) return source;
      if (source.type() == Variant::Type::String) return Variant(source.AsStringRef().toUtf8());
      break;
    case TMTValueTypeX::Empty: return Variant();
    // Error falls to the conversion failure; Any cannot reach here because it returned above.
    case TMTValueTypeX::Error:
    case TMTValueTypeX::Any: break;
  }
  CastFailed(source, type, false);
}

std::optional<TMTFieldClassX> FieldClassFor(FieldType type) {
  // ftUnknown goes to the ref-object class. The loop skips that class and starts after the base
  // class, so the first other class offering the type wins, and a type no class offers gives
  // nullopt.
  if (type == ftUnknown) return mfcRefObject;
  for (int c = mfcString; c < kFieldClassCount; ++c) {
    if (c != mfcRefObject && Offers(TMTFieldClassX(c), type)) return TMTFieldClassX(c);
  }
  return std::nullopt;
}

QString FieldClassName(TMTFieldClassX fieldClass) { return QString::fromLatin1(kClasses[fieldClass].name); }

// Every definition gets a fresh UUID string as its identifier. String fields start with size 20
// and variant fields with 16; others keep size_'s initial value.
TMTDataFieldX::TMTDataFieldX(TMTFieldClassX fieldClass)
    : class_(fieldClass), identifier_(QUuid::createUuid().toString()) {
  SetDataTypeValue(kClasses[fieldClass].defaultType);
  if (class_ == mfcString) size_ = 20;
  if (class_ == mfcVariant) size_ = 16;
}

void TMTDataFieldX::Changed() {
  if (struct_) struct_->Changed();
}

void TMTDataFieldX::SetDataTypeValue(FieldType type) {
  dataType_ = type;
  // A ref-object field always holds integers, whatever its data type.
  valueType_ = class_ == mfcRefObject ? TMTValueTypeX::Integer : ValueTypeOf(type);
}

void TMTDataFieldX::AssignDataType(FieldType type) {
  // The base class refuses every type, with its own message text.
  if (class_ == mfcBase) throw DataSetError(kCantAssign);
  if (class_ == mfcBlob) {
    // The blob class takes the whole run of types from ftBlob to ftWideMemo and keeps its type
    // for anything else.
    if (type < ftBlob || type > ftWideMemo) return;
  } else if (!Offers(class_, type)) {
    throw DataSetError(kCanNotAssign);
  }
  // Setting the current type again sends no change notice.
  if (type == dataType_) return;
  SetDataTypeValue(type);
  Changed();
}

FieldAlignment TMTDataFieldX::Alignment() const {
  // A negative stored value means none was set: numeric fields then show right-justified and all
  // others left.
  if (alignment_ >= 0) return FieldAlignment(alignment_);
  return class_ == mfcNumeric ? taRightJustify : taLeftJustify;
}

void TMTDataFieldX::SetAlignment(FieldAlignment alignment) {
  // E.g. taRightJustify set on a numeric field with no alignment stored yet is recorded but
  // signals nothing.
  const bool shownBefore = Alignment() == alignment;
  alignment_ = alignment;
  // Stored as set, but the alignment shown is no change of the structure.
  if (!shownBefore) Changed();
}

void TMTDataFieldX::SetAutoIncrement(bool on) {
  // Auto-increment is only kept by numeric definitions; on any other class the call does nothing.
  if (class_ == mfcNumeric) Set(autoIncrement_, on);
}

// Only strings, ref objects, BCD numerics and Bytes/VarBytes variants carry a size. SetSize raises
// "Invalid field size" for the rest, and Assign and AssignPropsFromField skip it.
bool TMTDataFieldX::HasSize() const {
  switch (class_) {
    case mfcString:
    case mfcRefObject: return true;
    case mfcNumeric: return IsBcd(dataType_);
    case mfcVariant: return dataType_ == ftBytes || dataType_ == ftVarBytes;
    default: return false;
  }
}

void TMTDataFieldX::SetSize(int size) {
  if (!HasSize()) throw DataSetError(kInvalidFieldSize);
  Set(size_, size);
}

int TMTDataFieldX::DefaultDisplayWidth() const {
  switch (class_) {
    // A string's width follows its size up to 100, e.g. 20 gives 20 and 250 gives 100. A BCD field
    // with precision 8 gives 9.
    case mfcString: return std::min(size_, 100);
    case mfcNumeric:
      if (dataType_ == ftLargeint) return 15;
      if (IsBcd(dataType_) && precision_ > 0) return precision_ + 1;
      return 10;
    case mfcDateTime: return 18;
    case mfcBoolean: return 5;  // the longer of "True" and "False"
    case mfcVariant: return 15;
    default: return 10;
  }
}

QString TMTDataFieldX::DeriveName(const QString& fieldName) const {
  // Keeps only ASCII letters, digits and underscore, so "Unit Price" becomes "UnitPrice".
  auto clean = [](const QString& text) {
    QString out;
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_')
        out += c;
    }
    return out;
  };
  QString base = clean(fieldName);
  // A name that cleans to nothing or starts with a digit gets the class name, minus its leading T,
  // in front; e.g. "1st" on a numeric field becomes "MTNumericDataFieldX1st".
  if (base.isEmpty() || base[0].isDigit()) {
    QString prefix = FieldClassName(class_);
    if (prefix.startsWith(u'T')) prefix.remove(0, 1);
    base = clean(prefix + base);
  }
  // Compared case-insensitively with the derived names of the structure's other fields; a field
  // outside any structure never collides.
  auto taken = [this](const QString& candidate) {
    if (!struct_) return false;
    for (int i = 0; i < struct_->FieldCount(); ++i) {
      const TMTDataFieldX* other = struct_->GetDataField(i);
      if (other != this && other->name_.compare(candidate, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  };
  QString candidate = base;
  // Suffixes count from 2: if "Price" is taken, the next tries are "Price2", "Price3" and so on.
  for (int n = 2; taken(candidate); ++n) candidate = base + QString::number(n);
  return candidate;
}

void TMTDataFieldX::SetFieldName(const QString& name) {
  if (name == fieldName_) return;
  // The owner hears of the change before anything is checked or stored.
  if (struct_ && struct_->Owner()) struct_->Owner()->StructChanging();
  // A change of case alone is not passed to the structure's name check.
  if (struct_ && name.compare(fieldName_, Qt::CaseInsensitive) != 0) struct_->CheckFieldName(name);
  fieldName_ = name;
  name_ = DeriveName(name);
  Changed();
}

void TMTDataFieldX::Assign(const TMTDataFieldX& source) {
  if (&source == this) return;
  // Across classes only the shared properties move. The data type and class-specific settings are
  // copied only between definitions of the same class, and size only when both have one.
  const bool sameClass = source.class_ == class_;
  if (sameClass) SetDataTypeValue(source.dataType_);
  fieldName_ = source.fieldName_;
  name_ = DeriveName(fieldName_);
  if (source.HasSize() && HasSize()) size_ = source.size_;
  alignment_ = source.alignment_;
  defaultExpression_ = source.defaultExpression_;
  displayLabel_ = source.displayLabel_;
  displayWidth_ = source.displayWidth_;
  editMask_ = source.editMask_;
  required_ = source.required_;
  visible_ = source.visible_;
  // Auto-increment follows the source only into a numeric definition.
  if (class_ == mfcNumeric) autoIncrement_ = source.autoIncrement_;
  if (sameClass) {
    fixedChar_ = source.fixedChar_;
    transliterate_ = source.transliterate_;
    displayFormat_ = source.displayFormat_;
    editFormat_ = source.editFormat_;
    currency_ = source.currency_;
    maxValue_ = source.maxValue_;
    minValue_ = source.minValue_;
    precision_ = source.precision_;
    graphicHeader_ = source.graphicHeader_;
    displayValues_ = source.displayValues_;
  }
  Changed();
}

void TMTDataFieldX::AssignPropsFromField(const Field& field) {
  alignment_ = field.Alignment();
  displayLabel_ = field.DisplayLabel();
  // A negative display width is stored as 0.
  displayWidth_ = std::max(field.DisplayWidth(), 0);
  required_ = field.Required();
  visible_ = field.Visible();
  editMask_ = field.EditMask();
  // An AutoInc source switches auto-increment on but never switches it off.
  if (field.DataType() == ftAutoInc && class_ == mfcNumeric) autoIncrement_ = true;
  if (class_ == mfcNumeric) {
    displayFormat_ = field.DisplayFormat();
    currency_ = field.IsCurrency();
    minValue_ = field.MinValue();
    maxValue_ = field.MaxValue();
    // A precision of 0 or less leaves the stored precision unchanged.
    if (field.Precision() > 0) precision_ = field.Precision();
  }
  if (class_ == mfcDateTime || class_ == mfcSQLTimeStamp) displayFormat_ = field.DisplayFormat();
  if (HasSize()) size_ = field.Size();
  Changed();
}

namespace {

bool IsIntegerFieldType(FieldType type) {
  switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftLongWord:
    case ftShortint: case ftByte:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TMTDataFieldX::AssignPropsToField(Field& field) const {
  // Only an alignment set on the definition is pushed, and an empty label leaves the field's own
  // label.
  if (alignment_ >= 0) field.SetAlignment(Alignment());
  if (!displayLabel_.isEmpty()) field.SetDisplayLabel(displayLabel_);
  field.SetDisplayWidth(DisplayWidth());
  field.SetVisible(visible_);
  field.SetEditMask(editMask_);
  if (class_ == mfcNumeric) {
    field.SetDisplayFormat(displayFormat_);
    field.SetCurrency(currency_);
    // An integer field's limits are whole numbers.
    const bool integer = IsIntegerFieldType(field.DataType());
    // Truncation moves toward zero: limits 2.7 and -2.7 become 2 and -2.
    field.SetMinValue(integer ? std::trunc(minValue_) : minValue_);
    field.SetMaxValue(integer ? std::trunc(maxValue_) : maxValue_);
  }
  if (class_ == mfcDateTime || class_ == mfcSQLTimeStamp) field.SetDisplayFormat(displayFormat_);
}

// --- value streaming

void TMTDataFieldX::WriteValue(const Variant& value, QDataStream& out) const {
  // Non-binary types go through the generic filer writer, nulls included.
  if (!IsBinaryType(dataType_)) {
    WriteFilerValue(value, out);
    return;
  }
  if (value.IsUnassigned()) WriteFilerValue(value, out);  // raises as for any empty value
  // Null is written as an empty binary, which ReadValue turns back into Null, so an empty byte
  // array and Null both reload as Null.
  WriteFilerBinary(value.IsNull() ? QByteArray() : CastValue(value, TMTValueTypeX::Bytes).AsBytes(), out);
}

Variant TMTDataFieldX::ReadValue(QDataStream& in) const {
  const FilerTag tag = ReadFilerTag(in);
  const Variant raw = ReadFilerValue(tag, in);  // read whole, so a refused value is skipped
  if (IsBinaryType(dataType_)) {
    // A binary field accepts only a Binary tag; any other raises "Invalid property value" once the
    // value has been read.
    if (tag != FilerTag::Binary) InvalidPropertyValue();
    if (raw.AsBytes().isEmpty()) return Variant::Null();
  } else if (raw.IsNull()) {
    return raw;
  }
  // A stored value the field cannot take reports the conversion that failed.
  return CastValue(raw, valueType_);
}

}  // namespace velmora::grid
