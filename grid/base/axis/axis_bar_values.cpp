// The value side of a column: how the current record's cell is classified, shown, offered for
// editing, written back, stepped by double clicks and checked for editability.
#include "grid/base/axis/axis_bar.h"
#include "grid/base/axis/popup_data_list.h"

#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/axis_routines.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/dataset.h"
#include "data/field.h"
#include "data/format_float.h"
#include "foundation/text/format.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPointer>
#include <QStyle>

namespace velmora::grid {

namespace {

bool IsCheckNumberType(FieldType type) { return type != ftWord && IsNumericFieldTypeX(type); }

// The index of a text in a pick list: matched without letter case, as the list's default.
int PickIndex(const QStringList& list, const QString& text) { return IndexOfTextInStringsX(list, text, itoIgnoreCaseX); }

}  // namespace

// Memo text counts only when the field is a memo type and the grid draws memo text; with no field
// or no grid the answer is false.
bool TAxisBarX::AllowsMemoText(const Field* field) const {
  const TCustomDBAxisGridX* grid = GetGrid();
  return field && IsMemoFieldTypeX(field->DataType()) && grid && grid->DrawMemoText();
}

// The checks run in priority order, so the first match wins: a column with Checkboxes set is a
// checkbox even with a lookup, and an image list shows as images only while ShowImageAndText is
// off. A pick list alone gives vkPickListX, while key and pick lists together give vkKeyPickListX
// only after the image check.
TColumnValueKindX TAxisBarX::GetValueDisplayKind() {
  if (Checkboxes()) return vkCheckboxX;
  if (lookupData_->GetLookupDefined()) return vkLookupX;
  if (dropDownBox_->ListSource()) return vkListSourceX;
  const Field* field = GetField();
  const TCustomDBAxisGridX* grid = GetGrid();
  if (field && field->DataType() == ftGraphic && grid && grid->DrawGraphicData()) return vkGraphicX;
  if (HasPickItems() && !HasKeyItems()) return vkPickListX;
  if (imageList_ && !showImageAndText_) return vkImageX;
  if (HasKeyItems() && HasPickItems()) return vkKeyPickListX;
  return vkTextX;
}

QString TAxisBarX::GetDisplayText() {
  const TCustomDBAxisGridX* grid = GetGrid();
  // An active lookup on an active link shows the looked-up text. The special row's text replaces
  // it when the key values equal the special row's value, or when ShowIfNotInKeyList is set and
  // nothing was found.
  if (lookupData_->GetLookupActive() && grid && grid->DataLinkX().Active()) {
    const Variant display = lookupData_->GetLookupDisplayValue();
    const TSpecRowX& special = *specRow_;
    if (special.Visible() &&
        (VarEqualsX(GetFieldsArrayValueX(lookupData_->GetKeyFields()), special.Value()) ||
         (special.ShowIfNotInKeyList() && display.IsEmpty()))) {
      return special.CellText(0);
    }
    return display.ToString();
  }
  Field* field = GetField();
  if (!field || GetValueDisplayKind() == vkImageX) return QString();
  // The field's text is matched exactly against the key list and shown as the pick item at the
  // same index. With keys ["A","B"] and picks ["Alpha","Beta"], "B" shows "Beta"; "C" shows the
  // pick at NotInKeyListIndex if that index is in range, otherwise nothing.
  if (HasKeyItems()) {
    const int i = keyList_->indexOf(field->Text());
    const int pickCount = pickList_ ? int(pickList_->size()) : 0;
    if (i >= 0 && i < pickCount) return pickList_->at(i);
    if (notInKeyListIndex_ >= 0 && notInKeyListIndex_ < pickCount) return pickList_->at(notInKeyListIndex_);
    return QString();
  }
  if (AllowsMemoText(field)) return field->AsString();
  return FormatFieldDisplayTextX(*field, displayFormat_);
}

// Key-list and lookup columns hand out what the user sees, not the stored key; an image column has
// no text.
QString TAxisBarX::GetDataText() {
  const TColumnValueKindX kind = GetValueDisplayKind();
  if (kind == vkImageX) return QString();
  if (HasKeyItems() || kind == vkLookupX) return GetDisplayText();
  Field* field = GetField();
  if (!field) return QString();
  if (AllowsMemoText(field)) return field->AsString();
  return field->Text();
}

// This mirrors GetDataText but returns the raw field value, or Null for image columns and columns
// without a field.
Variant TAxisBarX::GetDataValue() {
  const TColumnValueKindX kind = GetValueDisplayKind();
  if (kind == vkImageX) return Variant::Null();
  if (HasKeyItems() || kind == vkLookupX) return Variant(GetDisplayText());
  Field* field = GetField();
  if (!field) return Variant::Null();
  if (AllowsMemoText(field)) return Variant(field->AsString());
  return field->Value();
}

// The key list is searched exactly and takes precedence; the pick list is searched ignoring case.
// A non-null number field uses its own whole value, so 3 gives image 3. Any miss (-1) falls back
// to NotInKeyListIndex, which is itself -1 unless set.
int TAxisBarX::GetImageIndex() {
  Field* field = GetField();
  if (!field) return -1;
  int index = -1;
  if (HasKeyItems()) {
    index = keyList_->indexOf(field->Text());
  } else if (HasPickItems()) {
    index = PickIndex(*pickList_, field->Text());
  } else if (!field->IsNull() && IsNumericFieldTypeX(field->DataType())) {
    // The same whole-number kinds the editor's image follows.
    index = GetFieldValueAsIntegerX(field, -1);
  }
  return index == -1 ? notInKeyListIndex_ : index;
}

void TAxisBarX::FillColCellParams(TAxisColCellParamsX& params) {
  TCustomDBAxisGridX* grid = GetGrid();
  if (grid) grid->GetCellPosition(this, params.Col, params.Row);
  params.State = 0;
  // The font is copied into cellFont_ so a cell hook can change it freely. The pointer stays valid
  // after the return because it points at a member, not at a local.
  cellFont_ = Font();
  params.Font = &cellFont_;
  params.Background = Color();
  params.Alignment = Alignment();
  params.ImageIndex = GetImageIndex();
  params.Text = GetDisplayText();
  params.CheckboxState = GetColumnCheckboxStateX(this);
  params.ReadOnly = ReadOnly();
  params.TextEditing = TextEditing();
  params.BlankCell = false;
}

bool TAxisBarX::IsTextEditingAllowed() {
  FillColCellParams(*cellParams_);
  // While the grid is loading the hook is skipped, and the answer comes from the column's own
  // settings only.
  if (!InGridLoading()) GetColCellParams(false, *cellParams_);
  return cellParams_->TextEditing;
}

bool TAxisBarX::CanEditCells() {
  const TCustomDBAxisGridX* grid = GetGrid();
  if (!visible_ || ReadOnly() || !grid || !grid->DataLinkX().Active()) return false;
  // An active lookup makes the column editable even without a field of its own, because it writes
  // its key fields.
  if (lookupData_->GetLookupActive()) return true;
  const Field* field = GetField();
  return field && field->Kind() != fkCalculated && !IsFieldOrLookupKeysReadOnlyX(field);
}

// Steps 1 to 3 of the edit permission: grid, link, column, the item and its kind.
static bool ModifyPermission(TAxisBarX& column, bool memoException) {
  TCustomDBAxisGridX* grid = column.GetGrid();
  // The permission starts from the column's ReadOnly. Without a grid the final line returns false
  // whatever else holds.
  bool answer = !column.ReadOnly();
  if (grid) {
    const TAxisGridDataLinkX& link = grid->DataLinkX();
    answer = answer && !grid->ReadOnly() && link.Active() && !link.ReadOnly();
  }
  TDBLookupDataX& lookup = column.LookupParams();
  Field* item = nullptr;
  if (lookup.GetLookupActive()) {
    const std::vector<Field*>& keys = lookup.GetKeyFields();
    // A lookup needs key field names and every key field modifiable; its first key field then
    // stands in as the item whose type is checked.
    answer = answer && !lookup.GetKeyFieldNames().isEmpty() && AllFieldsCanModifyX(keys);
    item = keys.empty() ? nullptr : keys.front();
  } else {
    item = column.GetField();
  }
  if (!item) return false;
  // A blob can be edited only as memo text, and only when the caller allows that exception;
  // SetNextFieldValue passes false, so memo values are never stepped.
  const bool memo = memoException && IsMemoFieldTypeX(item->DataType()) && grid && grid->DrawMemoText();
  answer = answer && item->CanModify() && (!item->IsBlob() || memo);
  return answer && grid && grid->IsRecordEditAllowed();
}

bool TAxisBarX::OwnModifyPermission() { return ModifyPermission(*this, true); }

bool TAxisBarX::CanModify(bool editNow) {
  // The cell hook receives ReadOnly already set to the inverse of the permission and may turn it
  // either way; its final value decides.
  bool answer = ModifyPermission(*this, true);
  FillColCellParams(*cellParams_);
  cellParams_->ReadOnly = !answer;
  GetColCellParams(true, *cellParams_);
  answer = !cellParams_->ReadOnly;
  TCustomDBAxisGridX* grid = GetGrid();
  if (editNow && answer && grid) {
    // With editNow the dataset is put into edit state, and the answer becomes whether the link
    // really entered editing.
    TAxisGridDataLinkX& link = grid->DataLinkX();
    // A handler of the edit's start may free the grid, and this column with it.
    const QPointer<TCustomDBAxisGridX> alive(grid);
    link.Edit();
    if (!alive) return false;
    answer = link.Editing();
    if (answer) link.Modified();
  }
  return answer;
}

bool TAxisBarX::IsValidChar(QChar ch) {
  Field* field = GetField();
  // Without a field, any character is valid only when an OnUpdateData handler exists to take the
  // text. A key-list column accepts every character, because its text is a pick item, not the
  // field's value.
  if (!field) return bool(OnUpdateData);
  if (HasKeyItems()) return true;
  return field->IsValidChar(ch);
}

QString TAxisBarX::RemoveInvalidChars(const QString& text) {
  QString kept;
  for (const QChar ch : text) {
    if (IsValidChar(ch)) kept += ch;
  }
  return kept;
}

// Text and value are taken by value because the handler may rewrite them before the write.
void TAxisBarX::UpdateDataValues(QString text, Variant value, bool useText) {
  TCustomDBAxisGridX* grid = GetGrid();
  if (!grid) return;
  TAxisGridDataLinkX& link = grid->DataLinkX();
  // The write handler, or a listener of the record's change, may free the grid (its window
  // closed on the value) or this column: neither is reached afterwards.
  const QPointer<TCustomDBAxisGridX> gridAlive(grid);
  const WeakRef<TAxisBarX> alive(this);
  const auto gone = [&] { return !gridAlive || !alive; };
  // The link must not write this cell again while the value goes in.
  const bool setFlag = !link.InUpdateData();
  struct Flag {
    TAxisGridDataLinkX& link;
    bool set;
    const QPointer<TCustomDBAxisGridX>& grid;
    ~Flag() {
      if (set && grid) link.SetInUpdateData(false);
    }
  } flag{link, setFlag, gridAlive};
  if (setFlag) link.SetInUpdateData(true);

  bool handled = false;
  if (OnUpdateData) OnUpdateData(this, text, value, useText, handled);
  if (gone()) return;
  Field* field = GetField();
  // A handled write skips the field entirely. Without text, an active lookup writes the value into
  // its key fields by name; otherwise the value goes into the field.
  if (!handled && (field || lookupData_->GetLookupActive())) {
    if (!useText) {
      if (lookupData_->GetLookupActive()) {
        SetDataSetFieldsValueX(*link.GetDataSet(), lookupData_->GetKeyFieldNames(), value);
      } else {
        field->SetValue(value);
      }
    } else if (AllowsMemoText(field)) {
      field->SetAsString(text);
    } else if (field) {
      // A field-less lookup column takes keys only: its text names no field to go into.
      field->SetText(text);
    }
  }
  if (gone()) return;
  // A handled write is the handler's own: the text joins no recent-values list.
  if (!handled && mruList_->AutoAdd && mruList_->Active() && grid->IsEditorVisible()) mruList_->Add(text);
}

void TAxisBarX::SetNextFieldValue(double step) {
  TCustomDBAxisGridX* grid = GetGrid();
  if (!grid) return;
  // The grid's shared cell parameters are filled here, not the column's own, and the memo
  // exception is off.
  bool allowed = ModifyPermission(*this, false);
  TAxisColCellParamsX& params = grid->ColCellParams();
  FillColCellParams(params);
  params.ReadOnly = !allowed;
  GetColCellParams(true, params);
  if (params.ReadOnly) return;
  TAxisGridDataLinkX& link = grid->DataLinkX();
  // A handler of the edit's start may free the grid, and this column with it.
  const QPointer<TCustomDBAxisGridX> alive(grid);
  link.Edit();
  if (!alive || !link.Editing()) return;
  // Whether the link was already modified before this step is read before Modified() marks it, and
  // is passed along with the step.
  const bool textPending = link.IsModified();
  link.Modified();
  link.ChangeLeavingNoText(textPending, [&] { StepFieldValue(step); });
}

void TAxisBarX::StepFieldValue(double step) {
  TCustomDBAxisGridX* grid = GetGrid();
  Field* field = GetField();
  // The visible editor's text is preferred over the field's text; it is passed as text only to the
  // handler and the recent-values list.
  const QString text = grid->IsEditorVisible() && grid->InplaceEditor() ? grid->InplaceEditor()->Text()
                       : field                                          ? field->Text()
                                                                        : QString();
  // Only a step of exactly 1 moves forward through lists; any other step moves back.
  const bool forward = step == 1;
  const TColumnValueKindX kind = GetValueDisplayKind();
  if (kind == vkCheckboxX) {
    // Checked becomes unchecked; unchecked and the undetermined state 2 both become checked.
    SetColumnCheckboxStateX(this, GetColumnCheckboxStateX(this) == 1 ? 0 : 1);
    return;
  }
  if ((kind == vkKeyPickListX || kind == vkImageX) && HasKeyItems() && field) {
    const QStringList& keys = *keyList_;
    const int i = keys.indexOf(field->Text());
    QString next;
    if (forward) {
      // HasKeyItems guarantees the list is not empty. With keys [a,b,c]: from b forward gives c,
      // from c forward wraps to a, an unknown value forward gives a, and from a or an unknown
      // value backward gives c.
      next = (i < 0 || i == keys.size() - 1) ? keys.first() : keys.at(i + 1);
    } else {
      next = (i <= 0) ? keys.last() : keys.at(i - 1);
    }
    UpdateDataValues(text, Variant(next), false);
    return;
  }
  if (kind == vkPickListX && field) {
    const QStringList& picks = *pickList_;
    const int i = PickIndex(picks, field->Text());
    // With picks [x,y,z], x backward wraps to z and y forward gives z; a pick-list kind always has
    // items, so first() and last() are never reached on an empty list.
    const bool wraps = forward ? (i < 0 || i == picks.size() - 1) : i <= 0;
    const QString next = wraps ? (forward ? picks.first() : picks.last()) : picks.at(forward ? i + 1 : i - 1);
    // A wrap-around goes straight into the field; the other steps through the update hook and
    // the recent values.
    if (wraps) field->SetText(next);
    else UpdateDataValues(next, Variant(next), true);
    return;
  }
  if (kind == vkLookupX) {
    DataSet* list = lookupData_->GetLookupDataSet();
    if (!list || !list->Active()) return;
    const std::vector<Field*>& keys = lookupData_->GetKeyFields();
    // Null or missing keys start at the first list row, so in a list of several rows a forward
    // step lands on the second row.
    bool anyNull = keys.empty();
    for (const Field* key : keys) anyNull = anyNull || key->IsNull();
    if (anyNull) {
      list->First();
    } else if (!list->Locate(lookupData_->GetLookupKeyFieldNames(), GetFieldsArrayValueX(keys), 0)) {
      list->First();
    }
    // Running off either end wraps to the other end, so the lookup cycles through the list
    // dataset.
    if (forward) {
      list->Next();
      if (list->Eof()) list->First();
    } else {
      list->Prior();
      if (list->Bof()) list->Last();
    }
    UpdateDataValues(text, list->FieldValues(lookupData_->GetLookupKeyFieldNames()), false);
    return;
  }
  if (field && IsNumericFieldTypeX(field->DataType())) {
    // A null field becomes zero because the step cancels out; otherwise the step is added, so 4
    // with step -1 becomes 3.
    const double value = field->IsNull() ? -step + step : field->AsFloat() + step;
    try {
      UpdateDataValues(text, Variant(value), false);
    } catch (const DataSetError&) {
      // a value the field refuses leaves the cell as it was
    }
  }
}

int TAxisBarX::FindPickListItem(const QString& text, bool partial) {
  // PickList() creates the list on first read. The search is case-sensitive first, and ignores
  // case only when CaseInsensitiveTextSearch is set.
  const QStringList& picks = PickList();
  const int base = partial ? itoPartialX : 0;
  int index = IndexOfTextInStringsX(picks, text, base);
  if (index < 0 && CaseInsensitiveTextSearch) index = IndexOfTextInStringsX(picks, text, base | itoIgnoreCaseX);
  return index;
}

int TAxisBarX::GetEditButtonsWidth() {
  TCustomDBAxisGridX* grid = GetGrid();
  const bool flat = grid && grid->Flat();
  // Flat buttons get one extra pixel each when style services are off.
  const int flatExtra = StyleServicesEnabledX() ? 0 : 1;
  const int scrollWidth = grid ? grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
  const int defaultWidth = flat ? FlatButtonWidthX(scrollWidth, true) + flatExtra : scrollWidth;
  // A simple edit style reserves no default button. Example: a non-flat grid with a 16-pixel
  // scroll extent, a non-simple style and one visible button of width 20 gives 16 + 20 = 36; a
  // button of width 0 counts as 16.
  int width = GetColumnEditStyleX(this) == esSimpleX ? 0 : defaultWidth;
  for (int i = 0; i < editButtons_->Count(); ++i) {
    const TEditButtonX* button = editButtons_->EditButtons(i);
    if (!button->Visible()) continue;
    width += button->Width() > 0 ? button->Width() + (flat ? flatExtra : 0) : defaultWidth;
  }
  return width;
}

bool TAxisBarX::CanWordWrap(int height) {
  if (!WordWrap()) return false;
  const QFont font = Font().Font;
  const QFontMetrics metrics(font);
  const TCustomDBAxisGridX* grid = GetGrid();
  const int margin = grid ? grid->CellTextMargin() : 0;
  // The line height counts the room above the em box once more: a row only just one line high
  // does not wrap.
  const int internalLeading = std::max(0, metrics.height() - QFontInfo(font).pixelSize());
  // Example: margin 2, leading 0, line height 16 and pixel size 13 give an internal leading of 3,
  // for a total of 21. A row 21 high does not wrap, while a row 22 high does.
  return margin + std::max(0, metrics.leading()) + metrics.height() + internalLeading < height;
}

QString TAxisBarX::GetDropDownListFieldName() {
  // Outside list-source mode the lookup's display field names the list field. Otherwise the first
  // configured list field is used, then a list field named like the column's field, then the
  // dataset's first field.
  if (GetValueDisplayKind() != vkListSourceX) return lookupData_->GetLookupDisplayFieldName();
  const QString first = dropDownBox_->GetFirstListFieldName();
  if (!first.isEmpty()) return first;
  DataSet* list = GetColumnListDataSetX(this);
  if (!list || list->FieldCount() == 0) return QString();
  if (list->FindField(fieldName_)) return fieldName_;
  return list->Fields(0)->FieldName();
}

void TAxisBarX::ApplyDropDownListFilter(DataSet* listDataSet, const QString& listFieldName,
                                        const QString& text, TLSAutoFilterTypeX filterType) {
  if (!listDataSet) return;
  // Empty text clears the filter expression but leaves the Filtered flag as it was.
  if (text.isEmpty()) {
    listDataSet->SetFilter(QString());
    return;
  }
  // The list dataset's own wildcard for "any characters".
  listDataSet->SetFilter(DropDownListFilterTextX(listFieldName, text, filterType, DataSetLikeWildcardX(listDataSet)));
  listDataSet->SetFiltered(true);
}

// ---- free functions -------------------------------------------------------------------------------

QString DropDownListFilterTextX(const QString& listFieldName, const QString& text, TLSAutoFilterTypeX filterType,
                                const QString& wildcard) {
  // Single quotes are doubled, so O'Neil becomes O''Neil. With wildcard % and text ab, "contains"
  // gives [F] like '%ab%' and the other filter types give [F] like 'ab%'.
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('[') + listFieldName + QStringLiteral("] like '") +
         (filterType == lsftContainsX ? wildcard : QString()) + quoted + wildcard + QLatin1Char('\'');
}

QString FormatFieldDisplayTextX(const Field& field, const QString& format) {
  // Without a format the field's own display text is used; with one, a null shows nothing, and a
  // type that is neither a number nor a date or time shows nothing either.
  if (format.isEmpty()) return field.DisplayText();
  if (field.IsNull()) return QString();
  // Every number kind, large integers and expression columns among them, takes the format.
  if (field.IsNumeric()) return FormatFloat(format, field.AsFloat());
  switch (field.DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return FormatDateTimePattern(format, day_number::ToDateTime(field.AsDateTime()));
    default:
      return QString();
  }
}

bool MatchKeyListValueX(const QString& values, const QString& text) {
  // Values holds ';'-separated alternatives compared without letter case, so "Y;yes;1" matches
  // "YES".
  if (values.isEmpty() && text.isEmpty()) return true;
  // An empty value between separators, or after the last one, matches an empty text.
  const QStringList parts = values.split(QLatin1Char(';'));
  for (const QString& part : parts) {
    if (part.compare(text, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The result is 0 for unchecked, 1 for checked and 2 for undetermined. With no field it is 0; a
// null boolean or number field gives 2.
int GetColumnCheckboxStateX(TAxisBarX* column) {
  Field* field = column->GetField();
  if (!field) return 0;
  const bool keys = column->HasKeyItems();
  if (field->DataType() == ftBoolean && !keys) {
    if (field->IsNull()) return 2;
    return field->AsBoolean() ? 1 : 0;
  }
  if (IsCheckNumberType(field->DataType()) && !keys) {
    if (field->IsNull()) return 2;
    // Only exactly 1 checks a number field, so 2 or -1 read as unchecked. ftWord fields are
    // excluded by IsCheckNumberType and fall through to the key list.
    return field->AsFloat() == 1 ? 1 : 0;
  }
  const QString text = field->Text();
  const QStringList& list = column->KeyList();
  // Key-list entry 0 lists the checked values and entry 1 the unchecked ones; entry 0 is tested
  // first, and text matching neither gives 2.
  if (!list.isEmpty() && MatchKeyListValueX(list.at(0), text)) return 1;
  if (list.size() > 1 && MatchKeyListValueX(list.at(1), text)) return 0;
  return 2;
}

void SetColumnCheckboxStateX(TAxisBarX* column, int state) {
  Field* field = column->GetField();
  if (!field) return;
  // State 2 writes Null through the update hook.
  if (state == 2) {
    column->UpdateDataVariant(Variant::Null());
    return;
  }
  const bool checked = state == 1;
  // A boolean field takes true or false whether or not key items exist.
  if (field->DataType() == ftBoolean) {
    column->UpdateDataVariant(Variant(checked));
  } else if (IsCheckNumberType(field->DataType()) && !column->HasKeyItems()) {
    column->UpdateDataVariant(Variant(checked ? 1 : 0));
  } else {
    const QStringList& list = column->KeyList();
    const int index = checked ? 0 : 1;
    // The first alternative of the key entry is written, so "Y;yes" checked writes "Y"; a missing
    // entry writes empty text.
    const QString value = index < list.size() ? list.at(index).section(QLatin1Char(';'), 0, 0) : QString();
    column->UpdateDataText(value);
  }
}

QString GetColumnEditMaskX(TAxisBarX* column) {
  const TCustomDBAxisGridX* grid = column->GetGrid();
  if (!grid || !grid->DataLinkX().Active()) return QString();
  // The column's own mask wins; the field's mask applies only without key items, and nothing
  // applies while the link is inactive.
  if (!column->EditMask().isEmpty()) return column->EditMask();
  const Field* field = column->GetField();
  return field && !column->HasKeyItems() ? field->EditMask() : QString();
}

QString GetColumnEditTextX(TAxisBarX* column) {
  TCustomDBAxisGridX* grid = column->GetGrid();
  if (!grid || !grid->DataLinkX().Active()) {
    if (grid) grid->SetGridEditText(QString());
    return QString();
  }
  QString text;
  TDBLookupDataX& lookup = column->LookupParams();
  Field* field = column->GetField();
  // A lookup with key names edits the special row's value when that row applies, found by
  // searching the lookup for the key rather than by empty display text, and otherwise the key
  // values; the text is the displayed lookup text.
  if (lookup.GetLookupDefined() && !lookup.GetKeyFieldNames().isEmpty()) {
    const TSpecRowX& special = column->DropDownSpecRow();
    const Variant keys = GetFieldsArrayValueX(lookup.GetKeyFields());
    if (special.Visible() && (VarEqualsX(keys, special.Value()) || (special.ShowIfNotInKeyList() && !LookupKeyFoundX(column)))) {
      grid->SetEditValue(special.Value());
    } else {
      grid->SetEditValue(keys);
    }
    text = column->GetDisplayText();
  } else if (field) {
    grid->SetEditValue(Variant::Null());
    // For a field column the edit value is cleared, and key items show the pick text at the key's
    // index, or nothing.
    if (column->HasKeyItems()) {
      const int i = column->KeyList().indexOf(field->Text());
      text = i >= 0 && i < column->PickList().size() ? column->PickList().at(i) : QString();
    } else if (IsMemoFieldTypeX(field->DataType()) && grid->DrawMemoText()) {
      text = CrLfLineBreaksX(field->AsString());
    } else {
      text = field->Text();
    }
  }
  // The hook sees fresh parameters holding only the text and a copy of the grid's font, in edit
  // mode; whatever text it leaves becomes the grid's edit text.
  TAxisColCellParamsX params;
  params.Text = text;
  TFontX font = grid->GridFont();
  params.Font = &font;
  column->GetColCellParams(true, params);
  grid->SetGridEditText(params.Text);
  return params.Text;
}

void SetGridEditTextX(TAxisBarX* column, const QString& text) {
  if (TCustomDBAxisGridX* grid = column->GetGrid()) grid->SetGridEditText(text);
}

DataSet* GetColumnListDataSetX(TAxisBarX* column) {
  // A list source takes precedence over a defined lookup.
  if (DataSource* source = column->DropDownBox().ListSource()) return source->GetDataSet();
  if (column->LookupParams().GetLookupDefined()) return column->LookupParams().GetLookupDataSet();
  return nullptr;
}

DataSet* GetColumnFieldLookupDataSetX(TAxisBarX* column) {
  const Field* field = column->GetField();
  return field ? field->LookupDataSet() : nullptr;
}

bool LookupKeyFoundX(TAxisBarX* column) {
  const Field* field = column->GetField();
  const TDBLookupDataX& lookup = column->LookupParams();
  // A field that is itself a lookup field uses its own lookup dataset below; any other column with
  // an active lookup searches that lookup's dataset.
  if ((!field || field->Kind() != fkLookup) && lookup.GetLookupActive()) {
    // A lookup of the column's own, also of a column without a field (it shows the looked-up
    // text all the same): its key fields in its lookup dataset, a text key in any letter case.
    DataSet* own = lookup.GetLookupDataSet();
    if (!own || !own->Active()) return false;
    const QString names = lookup.GetLookupKeyFieldNames();
    return !own->Lookup(names, GetFieldsArrayValueX(lookup.GetKeyFields()), names, loCaseInsensitive).IsEmpty();
  }
  DataSet* list = field ? field->LookupDataSet() : nullptr;
  if (!list || !list->Active()) return false;
  // The keys are read from the field's dataset by its key field names and searched in the list
  // under the lookup's key names.
  const Variant keys = field->GetDataSet()->FieldValues(field->KeyFields());
  // Locate moves the list; the key is looked up without moving it.
  return !list->Lookup(field->LookupKeyFields(), keys, field->LookupKeyFields(), loCaseInsensitive).IsEmpty();
}

bool LookupFieldHasValueX(Field* field) {
  if (!field) return false;
  // A lookup field whose list dataset is missing or inactive counts as empty even if it holds a
  // value.
  if (field->Kind() == fkLookup) {
    const DataSet* list = field->LookupDataSet();
    if (!list || !list->Active()) return false;
  }
  return !field->IsNull();
}

// For example, cbsAuto on a read-only date field skips the calendar and gives esDropDownX only
// with a drop-down form set, else esSimpleX.
TEditStyleX GetColumnEditStyleX(TAxisBarX* column) {
  const bool lookup = column->LookupParams().GetLookupActive();
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  const bool pick = kind == vkPickListX || kind == vkKeyPickListX;
  const bool listSource = kind == vkListSourceX;
  const Field* field = column->GetField();
  const bool date = field && (field->DataType() == ftDate || field->DataType() == ftDateTime ||
                              field->DataType() == ftTimeStamp);
  const bool readOnly = column->ReadOnly();
  const TDropDownFormCallParamsX& form = column->DropDownFormParams();
  switch (column->ButtonStyle()) {
    case cbsAuto:
      if (lookup) return esDataListX;
      if (pick && !readOnly) return esPickListX;
      if (listSource) return esListSourceX;
      if (date && !readOnly) return esDateCalendarX;
      if (form.DropDownForm() || !form.DropDownFormClassName().isEmpty()) return esDropDownX;
      return esSimpleX;
    case cbsEllipsis:
      return esEllipsisX;
    case cbsNone:
      return esSimpleX;
    case cbsUpDown:
      return esUpDownX;
    case cbsDropDown:
      if (lookup) return esDataListX;
      if (pick && !readOnly) return esPickListX;
      if (listSource) return esListSourceX;
      return esDropDownX;
    case cbsAltUpDown:
      return esAltUpDownX;
    case cbsAltDropDown:
      if (lookup) return esAltDataListX;
      if (pick && !readOnly) return esAltPickListX;
      if (listSource) return esAltListSourceX;
      if (!field) return esAltDropDownX;
      // Unlike cbsAuto, the alternate drop-down offers the calendar even when the column is
      // read-only.
      if (date) return esAltDateCalendarX;
      return esAltDropDownX;
  }
  // This is reached only for a button style outside the listed cases.
  return esSimpleX;
}

}  // namespace velmora::grid
