// The data grid's footer texts: aggregates from the sum list, a field of the current record or
// a fixed text, formatted by the data layer's number format, never the process locale.
#include "grid/data/grid/custom_db_grid.h"

#include "grid/data/grid/grid_sum_list.h"

#include "grid/base/axis/axis_grid.h"

#include "data/dataset.h"
#include "data/field.h"
#include "data/format_float.h"

#include <cmath>

namespace velmora::grid {

namespace {

bool IsIntegerType(FieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

// The general format with the field's precision (15 digits when none).
QString GeneralText(double value, int precision) {
  return QString::number(value, 'g', precision > 0 ? precision : 15);
}

}  // namespace

QString FooterSumTextX(const TColumnFooterX& footer, const Field& field, Currency value, const QString& otherType) {
  const QString& format = !footer.DisplayFormat().isEmpty() ? footer.DisplayFormat() : field.DisplayFormat();
  const FieldType type = field.DataType();
  if (IsIntegerType(type)) {
    return !format.isEmpty() ? FormatFloat(format, value.ToDouble())
                             : QString::number(std::trunc(value.ToDouble()), 'f', 0);
  }
  if (type == ftFloat || type == ftCurrency) {
    if (!format.isEmpty()) return FormatFloat(format, value.ToDouble());
    if (field.IsCurrency()) return value.ToFixedText(2);
    return GeneralText(value.ToDouble(), field.Precision());
  }
  if (type == ftBCD || type == ftFMTBcd) {
    if (!format.isEmpty()) return FormatFloat(format, value.ToDouble());
    if (field.IsCurrency()) return value.ToFixedText(2);
    return value.ToText();
  }
  return otherType;
}

void TCustomDBGridX::SumListChanged() {
  // With virtual records the list numbers the records: a post it numbers after the grid heard
  // of it moves the thumb only now.
  DataSet* ds = DataLinkX().GetDataSet();
  if (DataLinkX().Active() && ds && !ds->ControlsDisabled()) UpdateScrollBar();
  InvalidateFooter();
}

void TCustomDBGridX::GetFooterValue(int row, TColumnX* column, QString& text) {
  text.clear();
  const TColumnFooterX& footer = column->UsedFooter(row);
  DataSet* ds = DataLinkX().GetDataSet();
  switch (footer.ValueType()) {
    case fvtSum:
    case fvtAvg: {
      text = QStringLiteral("0");
      const QString name = footer.FieldName().isEmpty() ? column->FieldName() : footer.FieldName();
      const Field* field = ds && ds->Active() ? ds->FindField(name) : nullptr;
      if (!field) return;
      const TDBSum* sum =
          sumList_->SumCollection().FindSum(footer.ValueType() == fvtSum ? goSum : goAvg, field->FieldName());
      text = FooterSumTextX(footer, *field, sum && sumList_->Active() ? sum->SumValue : Currency(),
                            QStringLiteral("0"));
      return;
    }
    case fvtCount: {
      const TDBSum* sum = sumList_->SumCollection().FindSum(goCount, QString());
      const double value = sum && sumList_->Active() ? sum->SumValue.ToDouble() : 0.0;
      // An empty format gives the general number text.
      text = FormatFloat(footer.DisplayFormat(), value);
      return;
    }
    case fvtFieldValue:
      if (ds && ds->Active() && !footer.FieldName().isEmpty()) {
        const Field* field = ds->FieldByName(footer.FieldName());
        text = FormatFieldDisplayTextX(*field, footer.DisplayFormat());
      }
      return;
    case fvtStaticText:
      text = footer.Value();
      return;
    case fvtNon:
      return;
  }
}

}  // namespace velmora::grid
