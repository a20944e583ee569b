// A column footer's settings and the aggregate it keeps in the grid's sum list.
#include "grid/data/grid/column_footer.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_sum_list.h"

#include "data/field.h"

namespace velmora::grid {

// Marks the grid's footer invalid, since a new footer can change what the footer rows show; a
// column outside a grid skips this.
TColumnFooterX::TColumnFooterX(TColumnX* column) : column_(column) {
  if (TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr) grid->InvalidateFooter();
}

// The aggregate is released first; while the grid itself is being destroyed, the footer is not
// invalidated.
TColumnFooterX::~TColumnFooterX() {
  FreeSum();
  TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr;
  if (grid && !grid->IsDestroyingGrid()) grid->InvalidateFooter();
}

// The pointer is cleared before the removal, so the footer no longer refers to the aggregate.
// While the grid is being destroyed, the aggregate is not removed from the sum list; only the
// pointer is dropped.
void TColumnFooterX::FreeSum() {
  if (!sum_) return;
  TDBSum* sum = sum_;
  sum_ = nullptr;
  TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr;
  if (grid && !grid->IsDestroyingGrid()) grid->SumList().SumCollection().Remove(sum);
}

void TColumnFooterX::Changed() {
  if (column_) column_->Changed(false);
}

// Follows the column field's alignment, or left-justified when the column has no field.
FieldAlignment TColumnFooterX::DefaultAlignment() const {
  const Field* field = column_ ? column_->GetField() : nullptr;
  return field ? field->Alignment() : taLeftJustify;
}

// A footer colour of clDefault in the grid's footer parameters means the grid's own colour;
// outside a grid the result is clWindow.
TColor TColumnFooterX::DefaultColor() const {
  TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr;
  if (!grid) return clWindow;
  const TColor color = grid->FooterParams().Color();
  return color == clDefault ? grid->Color() : color;
}

TFontX TColumnFooterX::DefaultFont() const {
  TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr;
  if (grid) return grid->FooterParams().Font();
  return column_ ? column_->Font() : TFontX{};
}

// A font change notifies the column with true, where the other settings pass false.
void TColumnFooterX::SetFont(const TFontX& font) {
  if (font_.Set(font) && column_) column_->Changed(true);
}

bool TColumnFooterX::DefaultToolTips() const {
  TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr;
  return grid ? grid->ColumnDefValues().Footer.ToolTips : false;
}

// Setting the same type does nothing; otherwise the aggregates are brought in step through the
// column before the change is reported.
void TColumnFooterX::SetValueType(TFooterValueType value) {
  if (value == valueType_) return;
  valueType_ = value;
  if (column_) column_->EnsureSumValues();
  Changed();
}

// There is no equality check, so every call re-syncs the aggregates and reports a change.
void TColumnFooterX::SetFieldName(const QString& value) {
  fieldName_ = value;
  if (column_) column_->EnsureSumValues();
  Changed();
}

void TColumnFooterX::SetValue(const QString& value) {
  value_ = value;
  Changed();
}

void TColumnFooterX::SetDisplayFormat(const QString& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  Changed();
}

void TColumnFooterX::SetEndEllipsis(bool value) {
  endEllipsis_ = value;
  Changed();
}

void TColumnFooterX::SetWordWrap(bool value) {
  wordWrap_ = value;
  Changed();
}

void TColumnFooterX::SetAlignment(FieldAlignment value) {
  if (alignment_.Set(value)) Changed();
}

void TColumnFooterX::SetColor(TColor value) {
  if (color_.Set(value)) Changed();
}

// Example: fvtCount sets goCount with an empty field name. fvtAvg with an empty fieldName_
// averages the column's own field. Any other value type frees the aggregate. An existing aggregate
// is reconfigured in place. A new one is added and set up within one update of the collection,
// which is ended once it is set up.
void TColumnFooterX::EnsureSumValue() {
  TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr;
  if (!grid) return;
  const bool aggregate = valueType_ == fvtSum || valueType_ == fvtAvg || valueType_ == fvtCount;
  if (!aggregate) {
    FreeSum();
    return;
  }
  const auto setUp = [this](TDBSum& sum) {
    if (valueType_ == fvtCount) {
      sum.SetGroupOperation(goCount);
      sum.SetFieldName(QString());
    } else {
      sum.SetGroupOperation(valueType_ == fvtSum ? goSum : goAvg);
      sum.SetFieldName(fieldName_.isEmpty() ? column_->FieldName() : fieldName_);
    }
  };
  if (sum_) {
    setUp(*sum_);
    return;
  }
  TDBSumCollection& sums = grid->SumList().SumCollection();
  ScopedSumUpdate update(sums);
  sum_ = sums.Add();
  setUp(*sum_);
  update.End();
}

// Clearing assigned_ drops the alignment, colour, tool-tip and font settings at once, because all
// four keep their flags in its bits 0 to 3. The other fields stay as they are.
void TColumnFooterX::RestoreDefaults() {
  assigned_ = 0;
  Changed();
}

// Alignment, colour and font are copied only where the source set them, so the target keeps its
// own otherwise. Tool tips are copied as the source's resolved value, default included. The value
// type and field name go through their setters, so the aggregate follows the source.
void TColumnFooterX::Assign(const TColumnFooterX& source) {
  if (source.alignment_.Assigned()) SetAlignment(source.Alignment());
  if (source.color_.Assigned()) SetColor(source.Color());
  if (source.font_.Assigned()) SetFont(source.Font());
  endEllipsis_ = source.endEllipsis_;
  SetValueType(source.valueType_);
  SetFieldName(source.fieldName_);
  value_ = source.value_;
  wordWrap_ = source.wordWrap_;
  SetDisplayFormat(source.displayFormat_);
  SetToolTips(source.ToolTips());
  Changed();
}

}  // namespace velmora::grid
