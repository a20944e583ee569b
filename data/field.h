// One column of a dataset as the grid, the data-aware edits and the program see it: name,
// labels and looks, the platform's data type, and the value of the dataset's active record
// read and written in the types and texts of that data type.
#pragma once

#include "data/data_types.h"
#include "data/life_token.h"
#include "data/variant.h"

#include <QString>

namespace velmora {

class DataSet;

// What a dataset knows of a column when it opens.
struct FieldDef {
  QString name;
  FieldType dataType = ftUnknown;
  int size = 0;       // characters of a string field; decimals of a BCD field (values round to them)
  int precision = 0;  // significant digits of a BCD or float field, 0 for the default
  bool readOnly = false;
  bool required = false;
  QString origin;  // "table.column" the values come from; empty for an expression
};

class Field {
 public:
  Field(DataSet* owner, const FieldDef& def, int index);
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  DataSet* GetDataSet() const { return owner_; }
  const LifeToken& Life() const { return life_; }
  const QString& FieldName() const { return def_.name; }
  // The place in the dataset's field list, which the program may change while the dataset is
  // open; FieldNo stays the 1-based column of the store the values come from.
  int Index() const { return index_; }
  // Moves the field to that place of the list (clamped into it); the links hear of a layout
  // change when the place changes.
  void SetIndex(int index);
  int FieldNo() const { return slot_ + 1; }
  FieldType DataType() const { return def_.dataType; }
  // Every field of this layer holds data; no dataset here defines calculated or lookup fields.
  FieldKind Kind() const { return fkData; }
  QString KeyFields() const { return QString(); }
  QString LookupKeyFields() const { return QString(); }
  QString LookupResultField() const { return QString(); }
  DataSet* LookupDataSet() const { return nullptr; }
  int Size() const { return def_.size; }
  int Precision() const { return def_.precision; }
  bool Required() const { return def_.required; }
  const QString& Origin() const { return def_.origin; }

  bool IsNumeric() const;
  bool IsBlob() const;
  bool IsText() const;  // string and memo types: the ones text filters and partial keys read

  // Looks, set by the program after the dataset opens (fields live until it closes).
  QString DisplayLabel() const { return displayLabel_.isEmpty() ? def_.name : displayLabel_; }
  // A change tells the open dataset's controls: grid titles show the label.
  void SetDisplayLabel(const QString& label);
  int DisplayWidth() const;
  void SetDisplayWidth(int width) { displayWidth_ = width; }
  FieldAlignment Alignment() const;
  void SetAlignment(FieldAlignment alignment) { alignment_ = alignment; }
  bool Visible() const { return visible_; }
  // A change tells the open dataset's controls: grids lay their columns out again.
  void SetVisible(bool visible);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Numeric fields: the format of DisplayText (FormatFloat rules); empty for the default.
  const QString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
  // The platform's Currency flag: shown with two decimals in the default text.
  bool IsCurrency() const { return currency_; }
  void SetCurrency(bool currency) { currency_ = currency; }
  // The mask an edit bound to this field takes when it has none of its own.
  const QString& EditMask() const { return editMask_; }
  void SetEditMask(const QString& mask) { editMask_ = mask; }
  // Integer, float and money fields: the range an edit keeps typed values in (both 0: none).
  // Other fields answer 0 and keep nothing.
  double MinValue() const { return minValue_; }
  double MaxValue() const { return maxValue_; }
  void SetMinValue(double value);
  void SetMaxValue(double value);
  // Whether a typed character can be part of this field's text: integer fields take digits
  // and signs, float and money fields also the profile's decimal point and the exponent mark;
  // every other field takes any character.
  bool IsValidChar(QChar ch) const;

  // The value of the dataset's active record (the record a data link's active record or a
  // record filter points at, else the current one; the edit buffer while editing it).
  Variant Value() const;
  bool IsNull() const { return Value().IsEmpty(); }
  // Null reads as empty text, 0 and False.
  QString AsString() const;
  qint64 AsLargeInt() const;
  int AsInteger() const { return int(AsLargeInt()); }
  double AsFloat() const;
  Currency AsCurrency() const;
  bool AsBoolean() const;
  double AsDateTime() const;
  // The shown text: DisplayFormat for numbers, "(WIDEMEMO)" style for blobs, "" for Null.
  QString DisplayText() const;
  // The edit text: the value without display format.
  QString Text() const;

  // Writes need the dataset in edit or insert state. A value is converted to the field's type;
  // one that does not convert raises the platform's text ("'x' is not a valid integer value").
  void SetValue(const Variant& value);
  void SetAsString(const QString& text);
  void SetAsInteger(qint64 value) { SetValue(Variant(value)); }
  void SetAsFloat(double value) { SetValue(Variant(value)); }
  void SetAsCurrency(Currency value) { SetValue(Variant(value)); }
  void SetAsBoolean(bool value) { SetValue(Variant(value)); }
  void SetAsDateTime(double days) { SetValue(Variant::FromDateTime(days)); }
  // Parses text the way a user types it; an empty text clears a non-text field.
  void SetText(const QString& text);
  void Clear() { SetValue(Variant::Null()); }

  bool CanModify() const;
  // Asks the data links to focus the control that shows this field.
  void FocusControl();

  // The value converted to this field's type, or a DataSetError with the platform's text.
  Variant Convert(const Variant& value) const;
  // The text a value gets in this field's type (used for DisplayText and Text).
  QString FormatValue(const Variant& value, bool display) const;

 private:
  LifeToken life_;
  friend class DataSet;

  DataSet* owner_;
  FieldDef def_;
  int index_;
  int slot_;  // the column of the records' values
  QString displayLabel_;
  int displayWidth_ = -1;
  int alignment_ = -1;
  bool visible_ = true;
  bool readOnly_;
  QString displayFormat_;
  bool currency_ = false;
  QString editMask_;
  double minValue_ = 0;
  double maxValue_ = 0;
};

}  // namespace velmora
