// Field definitions of the in-memory table: the ten definition classes (one row each in a
// table of data types, widths and sizes), the value type each keeps its values in, CastValue
// that every store into a record goes through, and the streaming of one value.
#pragma once

#include "data/data_types.h"
#include "data/variant.h"

#include <QString>

#include <optional>

namespace velmora { class Field; }
class QDataStream;

namespace velmora::grid {

class TMTDataStructX;

// The definition classes.
enum TMTFieldClassX : quint8 {
  mfcBase,
  mfcString,
  mfcNumeric,
  mfcDateTime,
  mfcBlob,
  mfcBoolean,
  mfcInterface,
  mfcVariant,
  mfcRefObject,
  mfcSQLTimeStamp,
};
constexpr int kFieldClassCount = 10;

// The type a definition keeps its values in. Types the data layer's Variant has no counterpart
// for (small, 8-bit and unsigned integers, fixed-point BCD, time stamps, interfaces) are held
// in the nearest one, with the range checked on the way in.
enum class TMTValueTypeX : quint8 {
  Error,  // no value can be stored
  Empty,
  Any,  // kept as given
  Boolean,
  Smallint,
  Integer,
  LongWord,
  Shortint,
  Byte,
  Int64,
  Double,
  Currency,
  Date,
  String,
  WideString,
  Bytes,
};

TMTValueTypeX ValueTypeOf(FieldType type);
// The value in the given type: Null stays Null, Any keeps the value, bytes into a string type
// read as UTF-8; a value without such a reading, or out of the type's range, raises the
// platform's variant conversion text.
Variant CastValue(const Variant& source, TMTValueTypeX type);

// The class that mirrors a platform field type; none for cursor, ADT, array, reference,
// dataset and the types from connection on.
std::optional<TMTFieldClassX> FieldClassFor(FieldType type);
QString FieldClassName(TMTFieldClassX fieldClass);

class TMTDataFieldX {
 public:
  explicit TMTDataFieldX(TMTFieldClassX fieldClass);
  TMTDataFieldX(const TMTDataFieldX&) = delete;
  TMTDataFieldX& operator=(const TMTDataFieldX&) = delete;

  TMTFieldClassX FieldClass() const { return class_; }
  TMTDataStructX* DataStruct() const { return struct_; }
  // The component name, derived from FieldName and unique within the structure.
  const QString& Name() const { return name_; }
  // A text made from a GUID at creation: records follow a definition through restructuring by
  // it. Serial: the structure's counter at creation.
  const QString& Identifier() const { return identifier_; }
  qint64 SerialNumber() const { return serial_; }

  const QString& FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  FieldAlignment Alignment() const;
  void SetAlignment(FieldAlignment alignment);
  const QString& DefaultExpression() const { return defaultExpression_; }
  void SetDefaultExpression(const QString& text) { Set(defaultExpression_, text); }
  const QString& DisplayLabel() const { return displayLabel_; }
  void SetDisplayLabel(const QString& text) { Set(displayLabel_, text); }
  // The width set (above 0), else the class's default.
  int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }
  int StoredDisplayWidth() const { return displayWidth_; }
  void SetDisplayWidth(int width) { Set(displayWidth_, width); }
  int DefaultDisplayWidth() const;
  const QString& EditMask() const { return editMask_; }
  void SetEditMask(const QString& mask) { Set(editMask_, mask); }
  bool Required() const { return required_; }
  void SetRequired(bool required) { Set(required_, required); }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { Set(visible_, visible); }
  // Numeric definitions only; the others answer False and ignore a set.
  bool AutoIncrement() const { return autoIncrement_; }
  void SetAutoIncrement(bool on);
  bool HasSize() const;
  int Size() const { return size_; }
  // Raises "Invalid field size" where the class or type has no size, even for the same value.
  void SetSize(int size);

  FieldType DataType() const { return dataType_; }
  // Takes a platform type the class can hold; "Can not assign DataType from Field" (the base
  // class: "Can't assign DataType from Field") for another.
  void AssignDataType(FieldType type);
  TMTValueTypeX ValueVarType() const { return valueType_; }

  // The class's own properties (each class reads the ones of its row).
  bool FixedChar() const { return fixedChar_; }
  void SetFixedChar(bool on) { Set(fixedChar_, on); }
  bool Transliterate() const { return transliterate_; }
  void SetTransliterate(bool on) { Set(transliterate_, on); }
  const QString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& format) { Set(displayFormat_, format); }
  const QString& EditFormat() const { return editFormat_; }
  void SetEditFormat(const QString& format) { Set(editFormat_, format); }
  bool Currency() const { return currency_; }
  void SetCurrency(bool on) { Set(currency_, on); }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value) { Set(maxValue_, value); }
  double MinValue() const { return minValue_; }
  void SetMinValue(double value) { Set(minValue_, value); }
  int Precision() const { return precision_; }
  void SetPrecision(int precision) { Set(precision_, precision); }
  bool GraphicHeader() const { return graphicHeader_; }
  void SetGraphicHeader(bool on) { Set(graphicHeader_, on); }
  const QString& DisplayValues() const { return displayValues_; }
  void SetDisplayValues(const QString& values) { Set(displayValues_, values); }

  // Copies the common properties, then the class's own when the source is of the same class.
  void Assign(const TMTDataFieldX& source);
  // To and from a dataset field of the data layer (what it has of these properties).
  void AssignPropsFromField(const Field& field);
  void AssignPropsToField(Field& field) const;

  // One value on a stream: binary types as a length and the bytes, the others as a tagged
  // value. ReadValue raises "Invalid property value" for a value of the wrong shape.
  void WriteValue(const Variant& value, QDataStream& out) const;
  Variant ReadValue(QDataStream& in) const;

 private:
  friend class TMTDataStructX;

  template <typename T>
  void Set(T& member, const T& value) {
    if (member == value) return;
    member = value;
    Changed();
  }
  void Changed();
  void SetDataTypeValue(FieldType type);
  // The component name from the field name: A-Z, a-z, 0-9 and "_" kept; a class prefix where it
  // would be empty or start with a digit; 2, 3, ... appended until no other definition has it.
  QString DeriveName(const QString& fieldName) const;

  TMTFieldClassX class_;
  TMTDataStructX* struct_ = nullptr;
  QString name_;
  QString identifier_;
  qint64 serial_ = 0;

  QString fieldName_;
  int alignment_ = -1;  // -1: the class's default
  QString defaultExpression_;
  QString displayLabel_;
  int displayWidth_ = 0;
  QString editMask_;
  bool required_ = false;
  bool visible_ = true;
  bool autoIncrement_ = false;
  int size_ = 0;
  FieldType dataType_ = ftUnknown;
  TMTValueTypeX valueType_ = TMTValueTypeX::Error;

  bool fixedChar_ = false;
  bool transliterate_ = true;
  QString displayFormat_;
  QString editFormat_;
  bool currency_ = false;
  double maxValue_ = 0;
  double minValue_ = 0;
  int precision_ = 15;
  bool graphicHeader_ = true;
  QString displayValues_;
};

}  // namespace velmora::grid
