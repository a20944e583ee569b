// Group footers: the aggregate rules of a column item, its text, and the binding of items to
// the grid's columns.
#include "grid/data/grouping/group_footers.h"

#include "data/field.h"
#include "data/format_float.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/group_data_tree.h"

#include <algorithm>
#include <cmath>

namespace velmora::grid {

namespace {

const QString kStaticText = QStringLiteral("StaticText");
// The value a custom item's accumulator takes on every record; a handler that processes the
// aggregate event can replace it.
const QString kCustom = QStringLiteral("Custom");
// The format for averages when the item has no format of its own; it wins over the column's format
// too, as it is applied after that fallback.
const QString kAverageFormat = QStringLiteral("0.####");
// Indexed by TGroupFooterValueTypeX: entry 0 (gfvNonX) is empty, and only entries gfvSumX to
// gfvMinX are read, so static and custom items never index it.
const QString kFunctionNames[] = {QString(), QStringLiteral("Sum = "), QStringLiteral("Avg = "),
                                  QStringLiteral("Cnt = "), QStringLiteral("Max = "), QStringLiteral("Min = ")};

// Variant addition with the platform's promotion: whole numbers stay whole, currency stays
// exact, anything with a fraction becomes a double; text adds as text only to text.
Variant VarAdd(const Variant& a, const Variant& b) {
  using T = Variant::Type;
  // The value a static-text item's accumulator takes, on the first record and on every later one
  // alike.
  if (a.type() == T::String && b.type() == T::String) return Variant(a.AsStringRef() + b.AsStringRef());
  const bool whole = (a.type() == T::Int || a.type() == T::Bool) && (b.type() == T::Int || b.type() == T::Bool);
  // Int and Bool operands add as a 64-bit whole number, e.g. Int 3 + Int 4 gives 7 with no
  // fraction.
  if (whole) return Variant(*a.TryToInt64() + *b.TryToInt64());
  // Currency wins when either side is currency and neither is a double or a string; if either
  // conversion fails, the double path below is tried.
  const bool money = (a.type() == T::Currency || b.type() == T::Currency) && a.type() != T::Double &&
                     b.type() != T::Double && a.type() != T::String && b.type() != T::String;
  if (money) {
    const auto x = a.TryToCurrency();
    const auto y = b.TryToCurrency();
    if (x && y) return Variant(*x + *y);
  }
  // Every other mix is added as doubles; an operand that cannot become a double throws.
  const auto x = a.TryToDouble();
  const auto y = b.TryToDouble();
  if (!x || !y) throw GridLibraryError(QStringLiteral("Invalid variant operation"));
  return Variant(*x + *y);
}

// Plain double division; its only caller rules out a zero count before dividing.
Variant VarDivide(const Variant& a, const Variant& b) {
  const auto x = a.TryToDouble();
  const auto y = b.TryToDouble();
  if (!x || !y) throw GridLibraryError(QStringLiteral("Invalid variant operation"));
  return Variant(*x / *y);
}

// An average's sum and count. A handler may have left a value of another shape: reading it fails
// as indexing a variant that is no array does.
const std::vector<Variant>& AverageParts(const Variant& a) {
  // An average accumulator must be an array holding at least a sum and a count; any other shape
  // throws.
  const std::vector<Variant>& e = a.Elements();
  if (!a.IsArray() || e.size() < 2) throw GridLibraryError(QStringLiteral("Invalid variant operation"));
  return e;
}

// a < v for the maximum, a > v for the minimum; values that do not compare fail as the
// platform's comparison does.
bool Exceeds(const Variant& a, const Variant& v, int relation) {
  // Any result other than equal, less or greater means the values do not compare, and that throws.
  const int r = VarCompareX(a, v);
  if (r != vrEqual && r != vrLessThan && r != vrGreaterThan)
    throw GridLibraryError(QStringLiteral("Invalid variant operation"));
  return r == relation;
}

// Integer field types; an average over them is formatted as a float so that its fraction is kept.
bool IsWholeNumberField(const Field& field) {
  switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- TGridDataGroupFooterColumnItemX

TGridDataGroupFooterColumnItemX::TGridDataGroupFooterColumnItemX(TGridDataGroupFooterX& footer, IGroupColumnX* column)
    : footer_(footer) {
  // Binding in the constructor caches the field name at once, so SyncColumnItems can compare names
  // from the start.
  Bind(column);
}

void TGridDataGroupFooterColumnItemX::Bind(IGroupColumnX* column) {
  // A null column, or a column without a field, leaves an empty field name.
  column_ = column;
  const Field* field = column ? column->GroupField() : nullptr;
  fieldName_ = field ? field->FieldName() : QString();
}

// Changed only repaints, through the footer to the settings; ValuesChanged below asks the settings
// to recompute the footer values.
void TGridDataGroupFooterColumnItemX::Changed() { footer_.Changed(); }

void TGridDataGroupFooterColumnItemX::ValuesChanged() { footer_.ValuesChanged(); }

// Alignment and format change only the text shown, so they repaint and leave the values alone;
// setting the same value does nothing.
void TGridDataGroupFooterColumnItemX::SetAlignment(Qt::Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Changed();
}

void TGridDataGroupFooterColumnItemX::SetDisplayFormat(const QString& format) {
  if (format == displayFormat_) return;
  displayFormat_ = format;
  Changed();
}

void TGridDataGroupFooterColumnItemX::SetValueType(TGroupFooterValueTypeX type) {
  // The value type decides how values are accumulated, so a change recomputes every footer value.
  if (type == valueType_) return;
  valueType_ = type;
  ValuesChanged();
}

bool TGridDataGroupFooterColumnItemX::ShowFunctionName() const {
  // Until stored, the item follows its footer, which in turn follows the footers' defaults.
  return showFunctionNameStored_ ? showFunctionName_ : footer_.ShowFunctionName();
}

void TGridDataGroupFooterColumnItemX::SetShowFunctionName(bool value) {
  // The shown prefix follows the footer until set: compare with what was shown.
  const bool before = ShowFunctionName();
  showFunctionNameStored_ = true;
  showFunctionName_ = value;
  if (value != before) Changed();
}

void TGridDataGroupFooterColumnItemX::SetShowFunctionNameStored(bool stored) {
  // Both the stored and the own value start from the footer's current value, so toggling the flag
  // alone leaves the prefix as it was.
  if (stored == showFunctionNameStored_) return;
  // Stored or not, the own value starts as the one followed so far.
  showFunctionName_ = footer_.ShowFunctionName();
  showFunctionNameStored_ = stored;
  ValuesChanged();
}

bool TGridDataGroupFooterColumnItemX::RunTimeCustomizable() const {
  return runTimeCustomizableStored_ ? runTimeCustomizable_ : footer_.RunTimeCustomizable();
}

// The run-time customizable setters store the value and send no notice.
void TGridDataGroupFooterColumnItemX::SetRunTimeCustomizable(bool value) {
  runTimeCustomizableStored_ = true;
  runTimeCustomizable_ = value;
}

void TGridDataGroupFooterColumnItemX::SetRunTimeCustomizableStored(bool stored) {
  if (stored == runTimeCustomizableStored_) return;
  runTimeCustomizable_ = footer_.RunTimeCustomizable();
  runTimeCustomizableStored_ = stored;
}

// Returns false while the host loads, so the built-in rule runs; otherwise the column's handler
// goes first and the grid's handler runs only if that one did not process the event.
template <typename Fire>
bool TGridDataGroupFooterColumnItemX::FireEvent(const Fire& fire) {
  TGridDataGroupsX& settings = footer_.Settings();
  if (settings.Host() && settings.Host()->IsLoading()) return false;
  bool processed = false;
  if (column_) fire(column_->FooterEvents, processed);
  if (!processed) fire(settings.FooterEvents, processed);
  return processed;
}

void TGridDataGroupFooterColumnItemX::Accumulate(TGroupFooterValueTypeX type, Variant& a, const Variant& v) {
  // The first value starts the accumulator: an average becomes [sum, count], e.g. 5 gives [5, 1]
  // and null gives [null, 0]; a count becomes 1, or 0 for null.
  if (a.IsUnassigned()) {
    switch (type) {
      case gfvNonX: a = Variant::Null(); break;
      case gfvSumX:
      case gfvMaxX:
      case gfvMinX: a = v; break;
      case gfvAvgX: a = Variant(std::vector<Variant>{v, Variant(v.IsNull() ? 0 : 1)}); break;
      case gfvCountX: a = Variant(v.IsNull() ? 0 : 1); break;
      case gfvStaticTextX: a = Variant(kStaticText); break;
      case gfvCustomX: a = Variant(kCustom); break;
    }
    return;
  }
  // From the second value on, nulls are skipped by sum, average, count, max and min. E.g. average
  // [5, 1] plus 3 gives [8, 2], which finalises to 4.
  switch (type) {
    // A plain item becomes an empty string after its first record, which gave it null.
    case gfvNonX: a = Variant(QString()); break;
    case gfvSumX:
      if (!v.IsNull()) a = a.IsNull() ? v : VarAdd(a, v);
      break;
    case gfvAvgX:
      if (!v.IsNull()) {
        const std::vector<Variant>& e = AverageParts(a);
        a = Variant(std::vector<Variant>{e[0].IsNull() ? v : VarAdd(e[0], v), VarAdd(e[1], Variant(1))});
      }
      break;
    case gfvCountX:
      if (!v.IsNull()) a = VarAdd(a, Variant(1));
      break;
    case gfvMaxX:
      // Max replaces the accumulator when it is less than the new value; min below replaces it
      // when it is greater.
      if (!v.IsNull() && (a.IsNull() || Exceeds(a, v, vrLessThan))) a = v;
      break;
    case gfvMinX:
      if (!v.IsNull() && (a.IsNull() || Exceeds(a, v, vrGreaterThan))) a = v;
      break;
    case gfvStaticTextX: a = Variant(kStaticText); break;
    case gfvCustomX: a = Variant(kCustom); break;
  }
}

void TGridDataGroupFooterColumnItemX::Merge(TGroupFooterValueTypeX type, Variant& a, const Variant& b) {
  // An unassigned b adds nothing; an unassigned a takes b whole, average arrays included.
  if (b.IsUnassigned()) return;
  if (a.IsUnassigned()) {
    a = b;
    return;
  }
  switch (type) {
    case gfvNonX: a = Variant(QString()); break;
    case gfvSumX:
    case gfvMaxX:
    // Merging a sum, max or min equals adding b as one more value.
    case gfvMinX: Accumulate(type, a, b); break;
    case gfvAvgX: {
      const std::vector<Variant>& x = AverageParts(a);
      const std::vector<Variant>& y = AverageParts(b);
      // A group of null values only has a null sum, so the other side's sum is kept. E.g. [8, 2]
      // merged with [6, 1] gives [14, 3].
      const Variant sum = y[0].IsNull() ? x[0] : (x[0].IsNull() ? y[0] : VarAdd(x[0], y[0]));
      a = Variant(std::vector<Variant>{sum, VarAdd(x[1], y[1])});
      break;
    }
    // Counts add, e.g. 3 and 2 give 5.
    case gfvCountX: a = VarAdd(a, b); break;
    case gfvStaticTextX:
    case gfvCustomX: break;
  }
}

void TGridDataGroupFooterColumnItemX::AggregateValue(Variant& a, TGroupDataTreeNodeX* node) {
  const Field* field = column_ ? column_->GroupField() : nullptr;
  // The field's current value is the record being read; a missing field, or an unassigned value at
  // 403, counts as null.
  const Variant v = field ? field->Value() : Variant::Null();
  if (valueType_ != gfvNonX) {
    const bool processed = FireEvent([&](TGroupFooterEventsX& events, bool& done) {
      if (events.OnDataGroupFooterAggregateValue) events.OnDataGroupFooterAggregateValue(*this, a, node, done);
    });
    // A handler that processes the event has updated a itself, and the built-in rule is skipped.
    if (processed) return;
  }
  Accumulate(valueType_, a, v.IsUnassigned() ? Variant::Null() : v);
}

void TGridDataGroupFooterColumnItemX::FinalizeValue(Variant& a) {
  if (valueType_ != gfvNonX) {
    const bool processed = FireEvent([&](TGroupFooterEventsX& events, bool& done) {
      if (events.OnDataGroupFooterFinalizeValue) events.OnDataGroupFooterFinalizeValue(*this, a, done);
    });
    if (processed) return;
  }
  // An average divides sum by count, e.g. [14, 3] gives 14/3; a count of 0, from null values only,
  // gives null.
  if (valueType_ == gfvAvgX && !a.IsUnassigned()) {
    const std::vector<Variant>& e = AverageParts(a);
    const auto count = e[1].TryToDouble();
    // A count that cannot become a double throws.
    if (!count) throw GridLibraryError(QStringLiteral("Invalid variant operation"));
    a = *count == 0 ? Variant::Null() : VarDivide(e[0], e[1]);
  } else if (valueType_ == gfvCountX && a.IsUnassigned()) {
    a = Variant(0);
  }
}

void TGridDataGroupFooterColumnItemX::GetDisplayText(const Variant& value, QString& text) {
  text.clear();
  if (valueType_ != gfvNonX) {
    Variant shown = value;
    const bool processed = FireEvent([&](TGroupFooterEventsX& events, bool& done) {
      if (events.OnDataGroupFooterToDisplayText) events.OnDataGroupFooterToDisplayText(*this, shown, text, done);
    });
    if (processed) return;
  }
  // Format precedence: the item's own format, then the column's, except that an average without
  // its own format uses kAverageFormat.
  QString format = displayFormat_;
  if (format.isEmpty() && column_) format = column_->GroupDisplayFormat();
  if (valueType_ == gfvAvgX && displayFormat_.isEmpty()) format = kAverageFormat;
  const Field* field = column_ ? column_->GroupField() : nullptr;
  // Sum, average, max and min go through the field's formatting; count, plain, static and custom
  // items show their value as plain text.
  const bool formatted = valueType_ >= gfvSumX && valueType_ <= gfvMinX && valueType_ != gfvCountX;
  if (field && formatted) {
    // An average over whole numbers keeps its fraction: the field's own rule would round it.
    const auto number = value.TryToDouble();
    // E.g. an average of 7/2 over an integer field shows "3.5" under "0.####" instead of being
    // rounded by the field's rule.
    if (valueType_ == gfvAvgX && IsWholeNumberField(*field) && number && !value.IsEmpty())
      text = FormatFloat(format, *number);
    else
      text = FormatFieldValueTextX(value, *field, format);
  } else {
    text = value.ToString();
  }
  // The prefix covers gfvSumX to gfvMinX, count included ("Cnt = ").
  if (ShowFunctionName() && valueType_ >= gfvSumX && valueType_ <= gfvMinX) text = kFunctionNames[valueType_] + text;
}

// --- TGridDataGroupFooterX

TGridDataGroupFooterX::TGridDataGroupFooterX(TGridDataGroupsX& settings) : settings_(settings) {}

// The footer's position among the settings' footers.
int TGridDataGroupFooterX::Index() const { return settings_.IndexOfFooter(this); }

void TGridDataGroupFooterX::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // A visibility change is reported to the settings, which own the set of shown footers.
  settings_.VisibleFootersChanged();
}

bool TGridDataGroupFooterX::ShowFunctionName() const {
  return showFunctionNameStored_ ? showFunctionName_ : settings_.FootersDefValues().ShowFunctionName();
}

void TGridDataGroupFooterX::SetShowFunctionName(bool value) {
  const bool before = ShowFunctionName();
  showFunctionNameStored_ = true;
  showFunctionName_ = value;
  // The items that follow the footer show the prefix or drop it: a repaint.
  if (value != before) Changed();
}

// Virtual, so that a grid's footer can make items of its own class.
std::unique_ptr<TGridDataGroupFooterColumnItemX> TGridDataGroupFooterX::CreateColumnItem(IGroupColumnX* column) {
  return std::make_unique<TGridDataGroupFooterColumnItemX>(*this, column);
}

void TGridDataGroupFooterX::SetShowFunctionNameStored(bool stored) {
  if (stored == showFunctionNameStored_) return;
  // As with the item, the own value starts from the defaults, so toggling the flag alone keeps
  // what is shown.
  showFunctionName_ = settings_.FootersDefValues().ShowFunctionName();
  showFunctionNameStored_ = stored;
  ValuesChanged();
}

bool TGridDataGroupFooterX::RunTimeCustomizable() const {
  return runTimeCustomizableStored_ ? runTimeCustomizable_ : settings_.FootersDefValues().RunTimeCustomizable();
}

void TGridDataGroupFooterX::SetRunTimeCustomizable(bool value) {
  runTimeCustomizableStored_ = true;
  runTimeCustomizable_ = value;
}

void TGridDataGroupFooterX::SetRunTimeCustomizableStored(bool stored) {
  if (stored == runTimeCustomizableStored_) return;
  runTimeCustomizable_ = settings_.FootersDefValues().RunTimeCustomizable();
  runTimeCustomizableStored_ = stored;
}

// A linear search by column pointer; -1 when the column has no item.
int TGridDataGroupFooterX::IndexOfColumn(const IGroupColumnX* column) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Column() == column) return int(i);
  return -1;
}

bool TGridDataGroupFooterX::SyncColumnItems(const std::vector<IGroupColumnX*>& columns) {
  bool changed = false;
  // First, items whose column is gone are dropped, back to front so the indices still to visit
  // stay valid.
  for (int i = ColumnItemsCount() - 1; i >= 0; --i) {
    if (std::find(columns.begin(), columns.end(), items_[size_t(i)]->Column()) == columns.end()) {
      items_.erase(items_.begin() + i);
      changed = true;
    }
  }
  // Then each position i gets its column's item: kept in place (rebound if the field changed),
  // newly made, or moved from further on. E.g. items [A, B, C] and columns [C, A]: B is dropped, C
  // moves to 0, and A is then already at 1.
  for (size_t i = 0; i < columns.size(); ++i) {
    const int at = IndexOfColumn(columns[i]);
    if (at == int(i)) {
      const Field* field = columns[i]->GroupField();
      const QString name = field ? field->FieldName() : QString();
      // A field renamed under the same column only rebinds, keeping the item's settings.
      if (items_[i]->FieldName() != name) {
        items_[i]->Bind(columns[i]);
        changed = true;
      }
    } else if (at < 0) {
      // The items before i are in place already.
      items_.insert(items_.begin() + ptrdiff_t(i), CreateColumnItem(columns[i]));
      changed = true;
    } else {
      // Here the item sits after i, so erasing it shifts nothing at or before i, and reinserting
      // it puts it at i.
      std::unique_ptr<TGridDataGroupFooterColumnItemX> item = std::move(items_[size_t(at)]);
      items_.erase(items_.begin() + at);
      items_.insert(items_.begin() + ptrdiff_t(std::min(i, items_.size())), std::move(item));
      changed = true;
    }
  }
  return changed;
}

// Both notices go through the settings, which decide on the repaint or the recompute.
void TGridDataGroupFooterX::Changed() { settings_.Changed(); }

void TGridDataGroupFooterX::ValuesChanged() { settings_.RecalcFooterValues(); }

// --- TGridDataGroupFootersDefValuesX

void TGridDataGroupFootersDefValuesX::SetShowFunctionName(bool value) {
  // The defaults' prefix flag recomputes the footer values rather than only repainting.
  if (value == showFunctionName_) return;
  showFunctionName_ = value;
  settings_.RecalcFooterValues();
}

// Copies both defaults with no notice; the caller refreshes whatever depends on them.
void TGridDataGroupFootersDefValuesX::Assign(const TGridDataGroupFootersDefValuesX& other) {
  showFunctionName_ = other.showFunctionName_;
  runTimeCustomizable_ = other.runTimeCustomizable_;
}

}  // namespace velmora::grid
