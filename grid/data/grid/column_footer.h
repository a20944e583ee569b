// One footer of a column: nothing, a sum, average or count of the grid's dataset, a field's
// value of the current record, or a fixed text. A sum, average or count footer owns the
// matching aggregate in the grid's sum list while the column is in a grid.
#pragma once

#include "grid/data/grid/db_grid_types.h"

#include "grid/base/axis/assigned_value.h"
#include "grid/base/axis/axis_types.h"

#include "foundation/text/currency.h"

#include <QString>

namespace velmora { class Field; }

namespace velmora::grid {

class TColumnX;
class TDBSum;

class TColumnFooterX {
 public:
  explicit TColumnFooterX(TColumnX* column);
  ~TColumnFooterX();
  TColumnFooterX(const TColumnFooterX&) = delete;
  TColumnFooterX& operator=(const TColumnFooterX&) = delete;

  TColumnX* Column() const { return column_; }
  TFooterValueType ValueType() const { return valueType_; }
  void SetValueType(TFooterValueType value);
  const QString& FieldName() const { return fieldName_; }
  void SetFieldName(const QString& value);
  const QString& Value() const { return value_; }
  void SetValue(const QString& value);
  const QString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  FieldAlignment Alignment() const { return alignment_.Get(DefaultAlignment()); }
  void SetAlignment(FieldAlignment value);
  TColor Color() const { return color_.Get(DefaultColor()); }
  void SetColor(TColor value);
  // The grid's footer font until one is set (the column's font outside a grid).
  TFontX Font() const { return font_.Get(DefaultFont()); }
  void SetFont(const TFontX& font);
  bool IsFontStored() const { return font_.Assigned(); }
  bool ToolTips() const { return toolTips_.Get(DefaultToolTips()); }
  void SetToolTips(bool value) { toolTips_.Set(value); }
  FieldAlignment DefaultAlignment() const;
  TColor DefaultColor() const;
  TFontX DefaultFont() const;
  bool DefaultToolTips() const;

  // The aggregate this footer owns, while it is a sum, average or count in a grid.
  TDBSum* Sum() const { return sum_; }
  // Keeps the aggregate in step with the value type and field name.
  void EnsureSumValue();
  virtual void RestoreDefaults();
  void Assign(const TColumnFooterX& source);

 private:
  void Changed();
  void FreeSum();

  TColumnX* column_;
  quint32 assigned_ = 0;
  TFooterValueType valueType_ = fvtNon;
  QString fieldName_;
  QString value_;
  QString displayFormat_;
  bool endEllipsis_ = false;
  bool wordWrap_ = false;
  TAssignedValueX<FieldAlignment> alignment_{assigned_, 0, taLeftJustify};
  TAssignedValueX<TColor> color_{assigned_, 1, clWindow};
  TAssignedValueX<bool> toolTips_{assigned_, 2, false};
  TAssignedValueX<TFontX> font_{assigned_, 3, TFontX{}};
  TDBSum* sum_ = nullptr;
};

// The text of a sum or average of a footer: its display format, else the field's, else the
// default text of the field's type; otherType for a field type that has no sum text.
QString FooterSumTextX(const TColumnFooterX& footer, const Field& field, Currency value, const QString& otherType);

}  // namespace velmora::grid
