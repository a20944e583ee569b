// A column's filter: parsing with the column's data kind, key and pick-list translation, the
// display and edit texts, and the check state of its value list.
#include "grid/data/grid/st_column_filter.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/grid_title_params.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/field_value_list.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"

#include <algorithm>

namespace velmora::grid {

namespace {

// Null tests carry no operand.
bool IsNullTest(TSTFilterOperatorX op) { return op == fopNullX || op == fopNotNullX; }

// Doubles inner quotes inside single quotes; for example, it's becomes 'it''s'.
QString Quoted(const QString& text) {
  QString doubled = text;
  doubled.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString OperandDisplay(TSTFilterOperatorX op, const Variant& operand) {
  if (op == fopInX || op == fopNotInX) {
    QStringList parts;
    const std::vector<Variant> values =
        operand.IsArray() ? operand.Elements() : std::vector<Variant>{operand};
    // An in-list shows each value quoted, and nulls as Null; for example, 1 and null give "
    // ('1',Null)".
    for (const Variant& v : values) parts << (v.IsNull() ? QStringLiteral("Null") : Quoted(v.ToString()));
    return QLatin1String(" (") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  if (operand.IsNull()) return QStringLiteral("Null");
  return Quoted(operand.ToString());
}

QString ConditionDisplay(TSTFilterOperatorX op, const Variant& operand) {
  if (op == fopNullX) return QStringLiteral("=Null");
  if (op == fopNotNullX) return QStringLiteral("<>Null");
  // Other operators show their display text followed by the quoted operand.
  return FilterOperatorDisplayText(op) + OperandDisplay(op, operand);
}

std::vector<Variant> OperandValues(const Variant& operand) {
  if (operand.IsArray()) return operand.Elements();
  // An empty operand gives no values; a single value gives a list of one.
  if (operand.IsEmpty()) return {};
  return {operand};
}

// The value rows of a list, by index.
bool IsValueRow(const TFilterListItemsX& items, int row) {
  return row >= 0 && row < int(items.size()) && items[size_t(row)].kind == fliValueX;
}

}  // namespace

TSTFilterDataKindX FilterDataKindOfField(const Field* field) {
  if (!field) return fdkNoneX;
  // Maps the field type to the kind the filter parses with; types not listed, such as strings,
  // fall to the string kind.
  switch (field->DataType()) {
    // The filter's number kind; the cell editor's narrower numeric list is its own question.
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended: return fdkNumberX;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return fdkDateTimeX;
    case ftBoolean: return fdkBooleanX;
    // Values the filter language cannot write.
    case ftUnknown:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftReference:
    case ftDataSet:
    case ftInterface:
    case ftIDispatch:
    case ftOraTimeStamp:
    case ftConnection:
    case ftParams:
    case ftStream:
    case ftTimeStampOffset:
    case ftObject:
    case ftSingle: return fdkNoneX;
    default: return fdkStringX;
  }
}

QString FilterExpressionDisplayText(const TSTFilterExpressionX& e) {
  // No first operator means no filter text at all.
  if (e.FirstOperator == fopNoneX) return QString();
  QString text = ConditionDisplay(e.FirstOperator, e.FirstOperand);
  // The second condition is shown only with an And or Or conjunction and a second operator.
  if ((e.Conjunction == fopAndX || e.Conjunction == fopOrX) && e.SecondOperator != fopNoneX)
    text += QLatin1Char(' ') + FilterOperatorSqlText(e.Conjunction) + QLatin1Char(' ') +
            ConditionDisplay(e.SecondOperator, e.SecondOperand);
  return text;
}

QString FormatFilterValueList(TSTFilterOperatorX op, const Variant& operand, const TSTColumnFilterX* filter) {
  const bool list = op == fopInX || op == fopNotInX;
  // With key translation on, each key is shown as its list text.
  const bool shown = filter && filter->TranslatesKeys();
  QStringList parts;
  for (const Variant& v : OperandValues(operand)) {
    const QString text = shown ? filter->ShownOfKey(v) : v.ToString();
    const QString upper = text.toUpper();
    // A value is quoted when it holds a comma inside an in-list, begins or ends with a space,
    // begins with a quote, is OR or AND, or ends with the word OR or AND, in any case; for
    // example, Smith, J in a list becomes 'Smith, J'.
    const bool quote = (list && text.contains(QLatin1Char(','))) || text.startsWith(QLatin1Char(' ')) ||
                       text.startsWith(QLatin1Char('\'')) || text.endsWith(QLatin1Char(' ')) ||
                       upper.endsWith(QLatin1String(" OR")) || upper.endsWith(QLatin1String(" AND")) ||
                       upper == QLatin1String("OR") || upper == QLatin1String("AND");
    parts << (quote ? Quoted(text) : text);
  }
  // Values are joined by commas with no spaces.
  return parts.join(QLatin1Char(','));
}

// ---- TSTColumnFilterX ----------------------------------------------------------------------------------------------

TSTColumnFilterX::TSTColumnFilterX(TColumnX* column) : column_(column) {}

TSTColumnFilterX::~TSTColumnFilterX() = default;

void TSTColumnFilterX::Assign(const TSTColumnFilterX& source) {
  // Self-assignment is a no-op.
  if (&source == this) return;
  DataField = source.DataField;
  // Goes through the setters, so the grid reacts and a changed list source drops the value list.
  SetVisible(source.Visible());
  KeyField = source.KeyField;
  ListField = source.ListField;
  SetListSource(source.ListSource());
}

void TSTColumnFilterX::SetVisible(bool value) {
  // An unchanged value does not touch the grid.
  if (visible_ == value) return;
  visible_ = value;
  TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr;
  if (!grid) return;
  grid->InvalidateGrid();
  if (!value) {
    // The title list of this column closes with its button; the filter row's editor leaves a cell
    // that no longer filters, its text going to this filter.
    TFilterRowPartX& row = grid->STFilterPart();
    if (row.TitleFilterListOpen() && row.TitleListColumn() == column_) row.CloseTitleFilterList(false);
    if (row.FilterEditActive() && row.FilterEditColumn() == column_->Index()) row.HideFilterEdit();
  }
  // Multi-level titles measure the caption beside a button drawn in every title: it came or went.
  if (grid->TitleParams().MultiTitle() && grid->STFilterPart().FilterButtonDrawTime() == fbdtAlwaysX &&
      grid->TitleFilterButtonWidth() > 0)
    grid->LayoutChanged();
}

void TSTColumnFilterX::SetListSource(DataSource* value) {
  if (ListSource() == value) return;
  // The cached value list was built from the old source, so it is dropped.
  listLink_.SetDataSource(value);
  DropValueList();
}

void TSTColumnFilterX::SetValueList(std::unique_ptr<IMemTableDataFieldValueListX> list) {
  valueList_ = std::move(list);
}

void TSTColumnFilterX::DropValueList() { valueList_.reset(); }

TSTFilterDataKindX TSTColumnFilterX::ExpressionDataKind() const {
  if (!column_) return fdkStringX;
  // Lookup columns, key-translated lists and columns with both key and pick items all parse as
  // strings, before the field's own type is asked.
  if (column_->LookupParams().GetLookupActive()) return fdkStringX;
  // Values chosen from a list dataset are its shown texts, turned into keys afterwards.
  if (TranslatesKeys()) return fdkStringX;
  if (column_->HasKeyItems() && column_->HasPickItems()) return fdkStringX;
  const Field* field = column_->GetField();
  // A field the filter language cannot write (a blob) stays none: its column adds nothing.
  return field ? FilterDataKindOfField(field) : fdkStringX;
}

void TSTColumnFilterX::SetExpressionText(const QString& text) {
  TSTFilterExpressionX parsed;
  parsed.DataKind = ExpressionDataKind();
  // The centre decides what a bare value means: keys match exactly, the rest by data kind. A grid
  // whose own centre went is answered by the global one.
  TCustomDBGridX* grid = column_ ? column_->Grid() : nullptr;
  // Without a grid the default operator is 0.
  const int defaultOperator = grid ? GridCenter(grid).GetSTFilterDefaultOperator(grid, column_, parsed) : 0;
  // A parse error leaves parsed unused: the column keeps what it had and the caller hears why.
  ParseFilterExpression(text, parsed, defaultOperator);
  // Pick-list mapping applies only when no list source gives the values.
  if (!ListSource()) MapPickListValues(parsed);
  if (TranslatesKeys() || (column_ && column_->LookupParams().GetLookupActive())) {
    auto translate = [this](TSTFilterOperatorX op, Variant& operand) {
      // Operators with no operand are left as they are.
      if (op == fopNoneX || IsNullTest(op)) return;
      if (operand.IsArray()) {
        std::vector<Variant> keys;
        for (const Variant& v : operand.Elements()) keys.push_back(TranslateToKey(v));
        operand = Variant(std::move(keys));
      } else {
        operand = TranslateToKey(operand);
      }
    };
    translate(parsed.FirstOperator, parsed.FirstOperand);
    translate(parsed.SecondOperator, parsed.SecondOperand);
  }
  // Stored only after a successful parse, with the text as typed, then the grid is repainted.
  expression_ = parsed;
  expressionText_ = text;
  if (grid) grid->InvalidateGrid();
}

void TSTColumnFilterX::MapPickListValues(TSTFilterExpressionX& e) const {
  if (!column_ || !column_->HasKeyItems() || !column_->HasPickItems()) return;
  const QStringList& picks = column_->PickList();
  const QStringList& keys = column_->KeyList();
  auto map = [&](TSTFilterOperatorX op, Variant& operand) {
    // Acts only on operators ordered from fopEqualX through fopNotInX in the enumeration.
    if (op < fopEqualX || op > fopNotInX) return;
    auto one = [&](const Variant& v) -> Variant {
      const int i = picks.indexOf(v.ToString());
      // A pick text becomes the key at the same index; for example, picks Yes and No with keys Y
      // and N turn No into N. Texts not in the picks stay as they are.
      return i >= 0 && i < keys.size() ? Variant(keys[i]) : v;
    };
    if (operand.IsArray()) {
      std::vector<Variant> mapped;
      for (const Variant& v : operand.Elements()) mapped.push_back(one(v));
      operand = Variant(std::move(mapped));
    } else if (!operand.IsEmpty()) {
      operand = one(operand);
    }
  };
  map(e.FirstOperator, e.FirstOperand);
  map(e.SecondOperator, e.SecondOperand);
}

const Field* TSTColumnFilterX::LookupField() const {
  const Field* field = column_ ? column_->GetField() : nullptr;
  // Only a lookup-kind field counts.
  return field && field->Kind() == fkLookup ? field : nullptr;
}

QString TSTColumnFilterX::FilterKeyField() const {
  // The explicit KeyField wins, then the lookup field's key fields, then the column's lookup key
  // names.
  if (!KeyField.isEmpty()) return KeyField;
  if (const Field* field = LookupField()) return field->LookupKeyFields();
  if (column_ && column_->LookupParams().GetLookupActive()) return column_->LookupParams().GetLookupKeyFieldNames();
  return QString();
}

DataSet* TSTColumnFilterX::FilterListDataSet() const {
  if (DataSource* source = ListSource()) return source->GetDataSet();
  if (const Field* field = LookupField()) return field->LookupDataSet();
  if (column_ && column_->LookupParams().GetLookupActive()) return column_->LookupParams().GetLookupDataSet();
  return nullptr;
}

QString TSTColumnFilterX::FilterListField() const {
  if (!ListField.isEmpty()) return ListField;
  if (const Field* field = LookupField()) return field->LookupResultField();
  if (column_ && column_->LookupParams().GetLookupActive())
    return column_->LookupParams().GetLookupDisplayFieldName();
  return QString();
}

bool TSTColumnFilterX::TranslatesKeys() const {
  DataSet* list = FilterListDataSet();
  // All three, a key field, an active list dataset and a list field, are needed.
  return !FilterKeyField().isEmpty() && list && list->Active() && !FilterListField().isEmpty();
}

Variant TSTColumnFilterX::TranslateToKey(const Variant& shown) const {
  DataSet* list = FilterListDataSet();
  // Under the same conditions as TranslatesKeys; otherwise the shown value is used as it is.
  if (!list || !list->Active() || FilterKeyField().isEmpty() || FilterListField().isEmpty()) return shown;
  // A shown value the list does not hold matches nothing.
  return list->Lookup(FilterListField(), shown, FilterKeyField());
}

QString TSTColumnFilterX::ShownOfKey(const Variant& key) const {
  DataSet* list = FilterListDataSet();
  if (!list || !list->Active()) return key.ToString();
  // The reverse lookup: from key to list text.
  return list->Lookup(FilterKeyField(), key, FilterListField()).ToString();
}

QString TSTColumnFilterX::GetExpressionText() const {
  // Without a list source this is the usual display text; with one, it is the first operand's
  // values as a quoted comma list, with keys shown as list texts.
  if (!ListSource()) return FilterExpressionDisplayText(expression_);
  QStringList parts;
  for (const Variant& v : OperandValues(expression_.FirstOperand))
    parts << Quoted(TranslatesKeys() ? ShownOfKey(v) : v.ToString());
  // A single value is shown bare: the outer quotes go and doubled quotes are undone, so 'it''s'
  // becomes it's.
  if (parts.size() == 1) return parts.front().mid(1, parts.front().size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
  return parts.join(QLatin1Char(','));
}

QString TSTColumnFilterX::GetFilterFieldName() const {
  // Without a column only DataField is known.
  if (!column_) return DataField;
  QString name;
  if (column_->LookupParams().GetLookupActive())
    name = column_->LookupParams().GetKeyFieldNames();
  else
    name = column_->FieldName();
  // DataField overrides the column's name; otherwise a lookup field's key fields replace it.
  if (!DataField.isEmpty()) name = DataField;
  else if (const Field* field = LookupField()) name = field->KeyFields();
  return name;
}

Variant TSTColumnFilterX::GetFirstOperandValue() const {
  // With a key field the operand holds keys, so null is returned instead.
  return FilterKeyField().isEmpty() ? expression_.FirstOperand : Variant::Null();
}

// ---- checks and expressions --------------------------------------------------------------------------------------

void TSTColumnFilterX::CheckItemsFromExpression(const TFilterListItemsX& items) {
  // Every check is reset to the current item count before the expression sets any.
  Checked.assign(items.size(), false);
  const TSTFilterExpressionX& e = expression_;
  std::vector<Variant> values;
  // Only in, equals, and equals OR equals produce checks; any other operator leaves all rows
  // unchecked.
  if (e.FirstOperator == fopInX) {
    values = OperandValues(e.FirstOperand);
  } else if (e.FirstOperator == fopEqualX) {
    values.push_back(e.FirstOperand);
    if (e.Conjunction == fopOrX && e.SecondOperator == fopEqualX) values.push_back(e.SecondOperand);
  }
  QStringList texts;
  for (const Variant& v : values) texts << (TranslatesKeys() ? ShownOfKey(v) : v.ToString());
  // With key and pick items the stored operands are keys, so row texts are mapped to keys before
  // comparing.
  const bool pickMapped = !ListSource() && column_ && column_->HasKeyItems() && column_->HasPickItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind != fliValueX) continue;
    QString text = items[i].text;
    if (pickMapped) {
      const int pick = column_->PickList().indexOf(text);
      if (pick >= 0 && pick < column_->KeyList().size()) text = column_->KeyList()[pick];
    }
    if (texts.contains(text)) Checked[i] = true;
  }
}

QString TSTColumnFilterX::ExpressionFromCheckedItems(const TFilterListItemsX& items) const {
  const TSTFilterDataKindX kind = ExpressionDataKind();
  // For number, date and boolean kinds a blank row stands for null, not an empty string.
  const bool blankIsNull = kind == fdkNumberX || kind == fdkDateTimeX || kind == fdkBooleanX;
  QStringList listed;
  bool checkedBlank = false;
  for (size_t i = 0; i < items.size() && i < Checked.size(); ++i) {
    if (!Checked[i] || items[i].kind != fliValueX) continue;
    if (blankIsNull && items[i].text.isEmpty()) {
      checkedBlank = true;
      continue;
    }
    listed << Quoted(items[i].text);
  }
  QString text;
  if (listed.size() == 1)
    text = QLatin1Char('=') + listed.front();
  else if (listed.size() > 1)
    text = QLatin1String("in (") + listed.join(QLatin1Char(',')) + QLatin1Char(')');
  // For example, A, B and the blank row checked give "in ('A','B') OR =Null ".
  if (checkedBlank) text = text.isEmpty() ? QStringLiteral("=Null") : text + QLatin1String(" OR =Null ");
  return text;
}

QString TSTColumnFilterX::ChooseValueRow(const TFilterListItemsX& items, int row) {
  // A row that holds no value toggles nothing, and the text is just rebuilt.
  if (!IsValueRow(items, row)) return ExpressionFromCheckedItems(items);
  Checked.resize(items.size(), false);
  // Without KeepOtherChecks the list acts as a single choice.
  if (!KeepOtherChecks) std::fill(Checked.begin(), Checked.end(), false);
  Checked[size_t(row)] = !Checked[size_t(row)];
  LastCheckedRow = row;
  return ExpressionFromCheckedItems(items);
}

QString TSTColumnFilterX::ApplyRange(const TFilterListItemsX& items, int row) {
  Checked.resize(items.size(), false);
  if (RangeAnchor >= 0 && RangeAnchor < int(items.size()) && row >= 0 && row < int(items.size())) {
    // Every value row in the range takes the opposite of the anchor's current state; for example,
    // with anchor 2 unchecked and row 5, the value rows 2 to 5 all become checked.
    const bool target = !Checked[size_t(RangeAnchor)];
    const int from = std::min(RangeAnchor, row), to = std::max(RangeAnchor, row);
    for (int i = from; i <= to; ++i)
      if (items[size_t(i)].kind == fliValueX) Checked[size_t(i)] = target;
    LastCheckedRow = row;
  }
  // The anchor is cleared even when the range was not applied.
  RangeAnchor = RangeEnd = -1;
  return ExpressionFromCheckedItems(items);
}

// ---- terms -----------------------------------------------------------------------------------------------------------

std::vector<TGridFilterTermX> GridFilterTerms(TCustomDBGridX& grid, bool useOrigin, const TColumnX* skip) {
  std::vector<TGridFilterTermX> terms;
  for (int i = 0; i < grid.Columns().Count(); ++i) {
    TColumnX* column = grid.GetColumn(i);
    if (column == skip) continue;
    Field* field = nullptr;
    // An active lookup with key fields filters on its first key field.
    if (column->LookupParams().GetLookupActive() && !column->LookupParams().GetKeyFields().empty())
      field = column->LookupParams().GetKeyFields().front();
    else
      field = column->GetField();
    if (!field) continue;
    const TSTColumnFilterX& filter = column->STFilter();
    const TSTFilterExpressionX& e = filter.Expression();
    // Columns whose kind cannot be written, or that have no condition, add no term.
    if (e.DataKind == fdkNoneX || e.FirstOperator == fopNoneX) continue;
    TGridFilterTermX term;
    // The field's origin is used only when asked, when it is not empty and when no explicit
    // DataField overrides it.
    term.fieldName = useOrigin && !field->Origin().isEmpty() && filter.DataField.isEmpty() ? field->Origin()
                                                                                          : filter.GetFilterFieldName();
    term.expression = e;
    terms.push_back(std::move(term));
  }
  return terms;
}

}  // namespace velmora::grid
