// The column model: field binding by name, assignable settings with their default sources and
// setter rules, restoring defaults, copying, and the owning collection.
#include "grid/base/axis/axis_bar.h"

#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/axis/column_title.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/axis/popup_data_list.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/dataset.h"
#include "data/field.h"

#include <QGuiApplication>


namespace velmora::grid {

namespace {

bool IsWordWrapType(FieldType type) {
  switch (type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftWideString:
    case ftOraClob:
    case ftWideMemo:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Only the collection is stored here. Init builds the title, lookup data, buttons and the other
// parts, and AddColumn calls it right after the factory, so those members stay null until then.
TAxisBarX::TAxisBarX(TGridAxisBarsX* collection) : collection_(collection) {}

// Both image-list connections are cut, so a change or destruction of the list after this column is
// gone no longer repaints the grid for it.
TAxisBarX::~TAxisBarX() {
  QObject::disconnect(imageListConnection_);
  QObject::disconnect(imageListGoneConnection_);
}

// The parts made by virtual factories come after construction, so a descendant's factory is
// the one used.
void TAxisBarX::Init() {
  // With a grid, the cell parameters come from the grid's own factory. Without one, the base
  // parameter type is used.
  TCustomDBAxisGridX* grid = GetGrid();
  cellParams_ = grid ? grid->CreateColCellParams() : std::make_unique<TAxisColCellParamsX>();
  dynProps_ = std::make_unique<TDynVarsX>();
  // Without a grid, DefaultFont returns font_ itself, so a column built outside a grid keeps its
  // default-constructed font.
  font_ = DefaultFont();
  title_ = CreateTitle();
  // The factory decides the type of every button that editButtons_->Add() makes, including the
  // copies Assign adds, so each one is a TVisibleEditButtonX.
  editButtons_ = std::make_unique<TEditButtonsX>(
      nullptr, [](TEditButtonsX* owner) -> std::unique_ptr<TEditButtonX> {
        return std::make_unique<TVisibleEditButtonX>(owner);
      });
  // A change to any button is reported as a change of this column alone (allItems false).
  editButtons_->OnChange = [this](TEditButtonX*) { Changed(false); };
  // A column is no widget: its row keeps a colour of its own (the window colour) and hands it to
  // the list it drops down, where it paints in that list's palette.
  specRow_ = std::make_unique<TSpecRowX>();
  specRow_->OnChange = [this](TSpecRowX*) { SpecRowChanged(); };
  dropDownBox_ = std::make_unique<TColumnDropDownBoxX>(this);
  mruList_ = std::make_unique<TMRUListX>();
  dropDownFormParams_ = std::make_unique<TDropDownFormCallParamsX>();
  // A change to the drop-down form parameters only repaints the grid. Nothing is reported through
  // the collection.
  dropDownFormParams_->OnChange = [this](TDropDownFormCallParamsX*) {
    if (TCustomDBAxisGridX* g = GetGrid()) g->InvalidateGrid();
  };
  // The lookup data comes last. GetField and SetField call lookupData_->RefreshDataFields, so
  // binding a field needs Init to have run.
  lookupData_ = CreateLookupData();
}

std::unique_ptr<TAxisBarTitleX> TAxisBarX::CreateTitle() { return std::make_unique<TAxisBarTitleX>(this); }

std::unique_ptr<TDBLookupDataX> TAxisBarX::CreateLookupData() { return std::make_unique<TDBLookupDataX>(this); }

// Null for a column outside a collection, or when the collection has no grid.
TCustomDBAxisGridX* TAxisBarX::GetGrid() const { return collection_ ? collection_->Grid() : nullptr; }

// -1 for a column outside a collection.
int TAxisBarX::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

QString TAxisBarX::GetDisplayName() const {
  return fieldName_.isEmpty() ? QStringLiteral("TAxisBarX") : fieldName_;
}

QString TAxisBarX::GetPersistName() const {
  // A column at index 2 bound to "Price" gives "Column_2_Price". The name follows the index, so it
  // changes when columns move; FindColumnByPersistName matches this exact text.
  return QStringLiteral("Column_") + QString::number(Index()) + QLatin1Char('_') + fieldName_;
}

// SetWordWrap and SetTextEditing pass this as the force flag, so values read while the grid loads
// are marked assigned even when they equal the default.
bool TAxisBarX::InGridLoading() const {
  const TCustomDBAxisGridX* grid = GetGrid();
  return grid && grid->Loading();
}

// ---- field binding ------------------------------------------------------------------------------

Field* TAxisBarX::GetField() {
  TCustomDBAxisGridX* grid = GetGrid();
  DataSet* ds = grid ? grid->DataLinkX().GetDataSet() : nullptr;
  // Fields exist only while their dataset is open: a source that went away unheard, or a
  // closed dataset, leaves the column nothing to hold on to.
  if (!ds || !ds->Active()) {
    // The weak reference is dropped, so a reopened dataset is searched again by name.
    field_.reset();
    return nullptr;
  }
  // A live cached field is returned without a name lookup.
  if (Field* field = field_.get()) return field;
  if (fieldName_.isEmpty()) return nullptr;
  // On a hit, the field is cached and the name is replaced by the field's own FieldName. The
  // lookup data then refreshes its fields. On a miss, field_ stays empty and the next call
  // searches again.
  if (Field* found = ds->FindField(fieldName_)) {
    field_ = WeakRef<Field>(found);
    fieldName_ = found->FieldName();
    lookupData_->RefreshDataFields();
  }
  return field_.get();
}

void TAxisBarX::SetField(Field* field) {
  // Setting the same field again returns at once, with no change report.
  if (field == field_.get()) return;
  field_ = WeakRef<Field>(field);
  // The lookup data is refreshed when a field is bound, or when it is cleared and no field name is
  // left to bind by.
  if (field) {
    fieldName_ = field->FieldName();
    lookupData_->RefreshDataFields();
  } else if (fieldName_.isEmpty()) {
    lookupData_->RefreshDataFields();
  }
  // Clearing the field of a default (unstored) column also clears its name and restores every
  // setting.
  if (!field && IsDefaultColumn()) {
    fieldName_.clear();
    RestoreDefaults();
  }
  Changed(false);
}

void TAxisBarX::ForgetField() { field_.reset(); }

// The dataset is searched only outside loading, for a non-empty name and an active dataset;
// otherwise found is null. The name is stored first, so SetField(null) keeps it unless the column
// is a default one. Changed is reported here as well, even when SetField returned early.
void TAxisBarX::SetFieldName(const QString& name) {
  Field* found = nullptr;
  TCustomDBAxisGridX* grid = GetGrid();
  if (grid && !grid->Loading() && !name.isEmpty()) {
    DataSet* ds = grid->DataLinkX().GetDataSet();
    if (ds && ds->Active()) found = ds->FindField(name);
  }
  fieldName_ = name;
  SetField(found);
  Changed(false);
}

void TAxisBarX::SetIndex(int value) {
  // A column outside a collection cannot move.
  if (!collection_) return;
  const int current = Index();
  TCustomDBAxisGridX* grid = GetGrid();
  // In default state with an active link, the field takes the dataset index of the field now shown
  // at value.
  if (grid && collection_->IsDefaultState() && grid->DataLinkX().Active()) {
    // The columns show the dataset's fields in field order, so the field moves with its column
    // (to the place of the field now shown at value); the layout that follows keeps that order.
    Field* own = GetField();
    const Field* there = grid->DataLinkX().GetFields(value);
    if (own && there) own->SetIndex(there->Index());
  }
  // This is reported only for a real, in-range move. Notify sends the same call with 0 for an
  // added column and 1 for one being extracted.
  if (value != current && value >= 0 && value < collection_->Count()) {
    collection_->ColumnListChanged(this, 2);
  }
  // The layout may have placed the column already.
  collection_->Move(Index(), value);
}

// Returns a field only for a default column in a grid with an active link. SetAlignment and
// SetReadOnly then write to the field instead of the column.
Field* TAxisBarX::DefaultColumnField() {
  TCustomDBAxisGridX* grid = GetGrid();
  if (!IsDefaultColumn() || !grid || !grid->DataLinkX().Active()) return nullptr;
  return GetField();
}

// ---- defaults -------------------------------------------------------------------------------------

FieldAlignment TAxisBarX::DefaultAlignment() {
  Field* field = GetField();
  // Without a bound field the default is left-justified.
  return field ? field->Alignment() : taLeftJustify;
}

TColor TAxisBarX::DefaultColor() const {
  const TCustomDBAxisGridX* grid = GetGrid();
  // Without a grid the default is clWindow.
  return grid ? grid->Color() : clWindow;
}

TFontX TAxisBarX::DefaultFont() const {
  const TCustomDBAxisGridX* grid = GetGrid();
  return grid ? grid->GridFont() : font_;
}

TImeModeX TAxisBarX::DefaultImeMode() const {
  const TCustomDBAxisGridX* grid = GetGrid();
  // Without a grid, the default is the column's own value. SetImeMode with that same value then
  // leaves an unassigned column unassigned.
  return grid ? grid->ImeMode : imeMode_.Own();
}

QString TAxisBarX::DefaultImeName() const {
  const TCustomDBAxisGridX* grid = GetGrid();
  return grid ? grid->ImeName : imeName_.Own();
}

bool TAxisBarX::DefaultReadOnly() {
  const TCustomDBAxisGridX* grid = GetGrid();
  const Field* field = GetField();
  // Read-only by default when either the grid or the field is read-only.
  return (grid && grid->ReadOnly()) || (field && field->ReadOnly());
}

bool TAxisBarX::DefaultWordWrap() {
  const Field* field = GetField();
  // Word wrap is on by default only inside a grid, for a field of one of the string or memo types.
  return GetGrid() && field && IsWordWrapType(field->DataType());
}

bool TAxisBarX::DefaultCheckboxes() {
  const Field* field = GetField();
  // A boolean field shows checkboxes by default.
  return field && field->DataType() == ftBoolean;
}

TBiDiModeX TAxisBarX::DefaultBiDiMode() const {
  const TCustomDBAxisGridX* grid = GetGrid();
  return grid ? grid->BiDiMode() : biDiMode_.Own();
}

bool TAxisBarX::DefaultTextEditing() {
  const TColumnValueKindX kind = GetValueDisplayKind();
  // Image and checkbox cells offer no text editing by default.
  return kind != vkImageX && kind != vkCheckboxX;
}

bool TAxisBarX::DefaultLimitTextToListValues() {
  const TColumnValueKindX kind = GetValueDisplayKind();
  // Text is limited to the list by default only for lookup and key pick-list columns, and only
  // while no OnNotInList handler is set.
  return (kind == vkLookupX || kind == vkKeyPickListX) && !OnNotInList;
}

// Picks one flag from the grid's column default values through a captureless function, and gives
// false without a grid. The getters and Is...Stored tests below use it as their default.
bool TAxisBarX::ColumnDefValue(bool (*pick)(const TAxisBarDefValuesX&)) const {
  const TCustomDBAxisGridX* grid = GetGrid();
  return grid ? pick(grid->ColumnDefValues()) : false;
}

TTextLayoutX TAxisBarX::ColumnDefLayout() const {
  const TCustomDBAxisGridX* grid = GetGrid();
  // Without a grid the default layout is tlTop.
  return grid ? grid->ColumnDefValues().Layout() : tlTop;
}

// ---- getters and setters --------------------------------------------------------------------------

FieldAlignment TAxisBarX::Alignment() { return alignment_.Get(DefaultAlignment()); }

void TAxisBarX::SetAlignment(FieldAlignment value) {
  // A default column writes through to its field and leaves alignment_ unassigned. The change is
  // reported even when the value is the same.
  if (Field* field = DefaultColumnField()) {
    field->SetAlignment(value);
    Changed(false);
    return;
  }
  if (alignment_.Set(value)) Changed(false);
}

void TAxisBarX::SetColor(TColor value) {
  if (color_.Set(value)) Changed(false);
}

const TFontX& TAxisBarX::Font() {
  // An unassigned font is refreshed from the default on every read, so it follows later changes of
  // the grid font.
  if (!IsAssigned(avFont)) {
    const TFontX def = DefaultFont();
    // Kept in step with the default without counting as a change.
    if (!(font_ == def)) font_ = def;
  }
  return font_;
}

void TAxisBarX::SetFont(const TFontX& font) {
  // Any call marks the font assigned, even with a font equal to the current one.
  font_ = font;
  FontChanged();
}

void TAxisBarX::FontChanged() {
  // The bit is set directly, since the font is not a TAssignedValueX. The title gets a chance to
  // refresh a font that follows the column's.
  assigned_ |= 1u << avFont;
  if (title_) title_->RefreshDefaultFont();
  Changed(false);
}

void TAxisBarX::RefreshDefaultFont() {
  // An assigned font is left alone. An unassigned one takes the current default.
  if (!IsAssigned(avFont)) font_ = DefaultFont();
}

void TAxisBarX::SetImeMode(TImeModeX value) {
  // The change is reported even when SetAgainstDefault did not take the value.
  imeMode_.SetAgainstDefault(value, DefaultImeMode());
  Changed(false);
}

void TAxisBarX::SetImeName(const QString& value) {
  imeName_.SetAgainstDefault(value, DefaultImeName());
  Changed(false);
}

void TAxisBarX::SetReadOnly(bool value) {
  if (Field* field = DefaultColumnField()) {
    field->SetReadOnly(value);
    Changed(false);
    return;
  }
  if (readOnly_.Set(value)) Changed(false);
}

void TAxisBarX::SetWordWrap(bool value) {
  // While the grid loads, the value is taken and marked assigned even when it equals the default.
  wordWrap_.SetAgainstDefault(value, DefaultWordWrap(), InGridLoading());
  Changed(false);
}

QString TAxisBarX::LookupDisplayFields() const {
  // Without lookup data, the default is an empty name.
  return lookupDisplayFields_.Get(lookupData_ ? lookupData_->GetLookupDisplayFieldName() : QString());
}

void TAxisBarX::SetLookupDisplayFields(const QString& value) {
  lookupDisplayFields_.SetAgainstDefault(value, lookupData_->GetLookupDisplayFieldName());
  // The popup list gets the value passed in, not the effective one.
  if (popupDataList_) popupDataList_->SetListFieldNames(value);
  Changed(false);
}

bool TAxisBarX::IsLookupDisplayFieldsStored() const {
  return lookupDisplayFields_.StoredAgainst(lookupData_->GetLookupDisplayFieldName());
}

void TAxisBarX::SetCheckboxes(bool value) {
  if (checkboxes_.Set(value)) Changed(false);
}

bool TAxisBarX::AlwaysShowEditButton() const {
  // An unassigned value reads the grid's column default, or false without a grid.
  return alwaysShowEditButton_.Get(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.AlwaysShowEditButton(); }));
}
void TAxisBarX::SetAlwaysShowEditButton(bool value) {
  if (alwaysShowEditButton_.Set(value)) Changed(false);
}
bool TAxisBarX::IsAlwaysShowEditButtonStored() const {
  return alwaysShowEditButton_.StoredAgainst(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.AlwaysShowEditButton(); }));
}

bool TAxisBarX::EndEllipsis() const {
  return endEllipsis_.Get(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.EndEllipsis(); }));
}
void TAxisBarX::SetEndEllipsis(bool value) {
  if (endEllipsis_.Set(value)) Changed(false);
}
bool TAxisBarX::IsEndEllipsisStored() const {
  return endEllipsis_.StoredAgainst(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.EndEllipsis(); }));
}

bool TAxisBarX::HighlightRequired() const {
  return highlightRequired_.Get(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.HighlightRequired(); }));
}
void TAxisBarX::SetHighlightRequired(bool value) {
  if (highlightRequired_.Set(value)) Changed(false);
}
bool TAxisBarX::IsHighlightRequiredStored() const {
  return highlightRequired_.StoredAgainst(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.HighlightRequired(); }));
}

TTextLayoutX TAxisBarX::Layout() const { return layout_.Get(ColumnDefLayout()); }
void TAxisBarX::SetLayout(TTextLayoutX value) {
  if (layout_.Set(value)) Changed(false);
}
bool TAxisBarX::IsLayoutStored() const { return layout_.StoredAgainst(ColumnDefLayout()); }

// The quiet flags: no change report.
bool TAxisBarX::AutoDropDown() const {
  return autoDropDown_.Get(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.AutoDropDown; }));
}
// Set's result is ignored, so the grid is not told. The same holds for the other quiet setters
// below.
void TAxisBarX::SetAutoDropDown(bool value) { autoDropDown_.Set(value); }
bool TAxisBarX::IsAutoDropDownStored() const {
  return autoDropDown_.StoredAgainst(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.AutoDropDown; }));
}

bool TAxisBarX::DblClickNextVal() const {
  return dblClickNextVal_.Get(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.DblClickNextVal; }));
}
void TAxisBarX::SetDblClickNextVal(bool value) { dblClickNextVal_.Set(value); }
bool TAxisBarX::IsDblClickNextValStored() const {
  return dblClickNextVal_.StoredAgainst(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.DblClickNextVal; }));
}

bool TAxisBarX::ToolTips() const {
  return toolTips_.Get(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.ToolTips; }));
}
void TAxisBarX::SetToolTips(bool value) { toolTips_.Set(value); }
bool TAxisBarX::IsToolTipsStored() const {
  return toolTips_.StoredAgainst(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.ToolTips; }));
}

bool TAxisBarX::DropDownSizing() const {
  return dropDownSizing_.Get(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.DropDownSizing; }));
}
void TAxisBarX::SetDropDownSizing(bool value) { dropDownSizing_.Set(value); }
bool TAxisBarX::IsDropDownSizingStored() const {
  return dropDownSizing_.StoredAgainst(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.DropDownSizing; }));
}

bool TAxisBarX::DropDownShowTitles() const {
  return dropDownShowTitles_.Get(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.DropDownShowTitles; }));
}
void TAxisBarX::SetDropDownShowTitles(bool value) { dropDownShowTitles_.Set(value); }
bool TAxisBarX::IsDropDownShowTitlesStored() const {
  return dropDownShowTitles_.StoredAgainst(ColumnDefValue([](const TAxisBarDefValuesX& d) { return d.DropDownShowTitles; }));
}

void TAxisBarX::SetBiDiMode(TBiDiModeX value) {
  if (biDiMode_.Set(value)) Changed(false);
}

bool TAxisBarX::UseRightToLeftReading() const {
  // Right-to-left reading applies when the application is right-to-left and the mode is anything
  // but bdLeftToRight.
  return QGuiApplication::isRightToLeft() && BiDiMode() != bdLeftToRight;
}

bool TAxisBarX::UseRightToLeftScrollBar() const {
  const TBiDiModeX mode = BiDiMode();
  // The scroll bar moves only for bdRightToLeft and bdRightToLeftNoAlign.
  return QGuiApplication::isRightToLeft() && (mode == bdRightToLeft || mode == bdRightToLeftNoAlign);
}

bool TAxisBarX::UseRightToLeftAlignment() {
  // Alignment flips only in bdRightToLeft mode. Without a field it flips; numeric, date and time,
  // and the listed object types keep their alignment, and any other type flips.
  if (!QGuiApplication::isRightToLeft() || BiDiMode() != bdRightToLeft) return false;
  const Field* field = GetField();
  if (!field) return true;
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc:
    case ftFMTBcd:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftExtended:
    case ftConnection:
    case ftParams:
    case ftStream:
    case ftObject:
    case ftSingle:
      return false;
    default:
      return true;
  }
}

void TAxisBarX::SetTextEditing(bool value) {
  // As with word wrap, loading forces the value to be taken.
  textEditing_.SetAgainstDefault(value, DefaultTextEditing(), InGridLoading());
  Changed(false);
}

bool TAxisBarX::IsAlignmentStored() { return alignment_.StoredAgainst(DefaultAlignment()); }

// This setting keeps its own stored flag and value instead of a bit in assigned_. Unstored, it
// reads the current default.
bool TAxisBarX::LimitTextToListValues() { return limitStored_ ? limitText_ : DefaultLimitTextToListValues(); }

// Setting marks the value stored. Nothing is reported to the collection.
void TAxisBarX::SetLimitTextToListValues(bool value) {
  if (limitStored_ && limitText_ == value) return;
  limitStored_ = true;
  limitText_ = value;
}

// Switching the flag copies the current default into limitText_. Turning it on therefore keeps the
// effective value until the next set.
void TAxisBarX::SetLimitTextToListValuesStored(bool value) {
  if (value == limitStored_) return;
  limitStored_ = value;
  limitText_ = DefaultLimitTextToListValues();
}

// ---- plain settings ---------------------------------------------------------------------------------

void TAxisBarX::SetButtonStyle(TCellButtonStyleX value) {
  // Each plain setting reports only a real change.
  if (value == buttonStyle_) return;
  buttonStyle_ = value;
  Changed(false);
}

void TAxisBarX::SetDisplayFormat(const QString& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  Changed(false);
}

void TAxisBarX::SetEditMask(const QString& value) {
  if (value == editMask_) return;
  editMask_ = value;
  Changed(false);
}

void TAxisBarX::SetDropDownWidth(int value) {
  if (value == dropDownWidth_) return;
  dropDownWidth_ = value;
  Changed(false);
}

void TAxisBarX::SetShowImageAndText(bool value) {
  if (value == showImageAndText_) return;
  showImageAndText_ = value;
  Changed(false);
}

void TAxisBarX::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  // Visibility reports with allItems true, unlike the other settings.
  Changed(true);
}

// This repaints the grid directly instead of reporting a column change.
void TAxisBarX::SetNotInKeyListIndex(int value) {
  if (value == notInKeyListIndex_) return;
  notInKeyListIndex_ = value;
  if (TCustomDBAxisGridX* grid = GetGrid()) grid->InvalidateGrid();
}

// The list is created on first access, so the reference is never to a null list.
QStringList& TAxisBarX::PickList() {
  if (!pickList_) pickList_ = std::make_unique<QStringList>();
  return *pickList_;
}

QStringList& TAxisBarX::KeyList() {
  if (!keyList_) keyList_ = std::make_unique<QStringList>();
  return *keyList_;
}

// Null drops the list; anything else is copied. Nothing is repainted, unlike SetKeyList.
void TAxisBarX::SetPickList(const QStringList* list) {
  if (!list) {
    pickList_.reset();
    return;
  }
  PickList() = *list;
}

void TAxisBarX::SetKeyList(const QStringList* list) {
  if (!list) {
    keyList_.reset();
  } else {
    KeyList() = *list;
  }
  if (TCustomDBAxisGridX* grid = GetGrid()) grid->InvalidateGrid();
}

void TAxisBarX::SetImageList(TImageListX* list) {
  if (list == imageList_) return;
  // The old list's connections are cut before the new one is taken, so only one list drives
  // repaints.
  QObject::disconnect(imageListConnection_);
  QObject::disconnect(imageListGoneConnection_);
  imageList_ = list;
  TCustomDBAxisGridX* grid = GetGrid();
  // The cells repaint, and an open editor lays out its text and picture again: the picture's
  // room goes with the list.
  const auto pictures = [grid] {
    grid->InvalidateGrid();
    if (TDBAxisGridInplaceEdit* editor = grid->AxisEditor(); editor && editor->isVisible()) editor->ApplyTextMargins();
  };
  if (list && grid) {
    // The grid is the connection's context, so the connection ends when the grid is destroyed.
    imageListConnection_ = QObject::connect(list, &TImageListX::Changed, grid, pictures);
    // A list destroyed under the column leaves its cells as taking it away would.
    imageListGoneConnection_ = QObject::connect(list, &QObject::destroyed, grid, pictures);
  }
  // This repaints at once, also when the list is removed (null).
  if (grid) pictures();
}

// The title and lookup data are copied into the objects Init made, so both need Init to have run.
void TAxisBarX::SetTitle(const TAxisBarTitleX& title) { title_->Assign(title); }

void TAxisBarX::SetLookupParams(const TDBLookupDataX& params) { lookupData_->Assign(params); }

int TAxisBarX::GetGridRowHeight(int index) const {
  const TCustomDBAxisGridX* grid = GetGrid();
  // Without a grid the row height is 0.
  return grid ? grid->GetRowHeights(index) : 0;
}

// ---- reports ------------------------------------------------------------------------------------------

void TAxisBarX::Changed(bool allItems) {
  // Without a collection, nothing is reported.
  if (collection_) collection_->ItemChanged(this, allItems);
}

void TAxisBarX::SpecRowChanged() {
  Changed(false);
  // The list, once made, shows the row as the column has it now.
  if (popupDataList_) popupDataList_->SetSpecRow(*specRow_);
}

void TAxisBarX::ResetLookupCache() {
  // Without a grid there is no cache to reset.
  if (TCustomDBAxisGridX* grid = GetGrid()) grid->ResetColumnLookupCache(this);
}

void TAxisBarX::SetTextArea(QRect&) {
  // The base column has no text area. Descendants override this, and calling the base version
  // throws.
  throw GridLibraryError(QStringLiteral(" TAxisBarX.SetTextArea must be realized in the inherited class."));
}

void TAxisBarX::GetColCellParams(bool, TAxisColCellParamsX&) {
  throw GridLibraryError(QStringLiteral(" TAxisBarX.GetColCellParams must be realized in the inherited class."));
}

// ---- restoring and copying ----------------------------------------------------------------------------

void TAxisBarX::RestoreDefaults() {
  // The font's assigned state is read before the flags are cleared, so all items are reported only
  // when an assigned font goes back to the default.
  const bool hadFont = IsAssigned(avFont);
  title_->RestoreDefaults();
  // Every assigned bit is cleared at once. The own values stay, but getters read the defaults
  // again.
  assigned_ = 0;
  RefreshDefaultFont();
  pickList_.reset();
  // SetButtonStyle reports its own change only when the style was not already cbsAuto.
  SetButtonStyle(cbsAuto);
  Changed(hadFont);
  // The key list is dropped after the report, without a repaint.
  keyList_.reset();
}

// Every setting is restored first, so one the source has not assigned stays unassigned here.
// Settings copied by effective value, such as EndEllipsis or ToolTips, are always assigned
// afterwards, even when the source read them from grid defaults.
void TAxisBarX::Assign(const TAxisBarX& sourceColumn) {
  // Reading the source's effective values resolves its field; the source stays as it was.
  TAxisBarX& source = const_cast<TAxisBarX&>(sourceColumn);
  // The update scope batches the many change reports that follow.
  ScopedCollectionUpdate update(collection_);
  RestoreDefaults();
  // The field is bound by name in this column's own grid, not copied from the source.
  SetFieldName(source.FieldName());
  if (source.IsAssigned(avColor)) SetColor(source.Color());
  if (source.IsAssigned(avFont)) SetFont(source.Font());
  if (source.IsAssigned(avImeMode)) SetImeMode(source.ImeMode());
  if (source.IsAssigned(avImeName)) SetImeName(source.ImeName());
  if (source.IsAssigned(avAlignment)) SetAlignment(source.Alignment());
  if (source.IsAssigned(avReadOnly)) SetReadOnly(source.ReadOnly());
  CaseInsensitiveTextSearch = source.CaseInsensitiveTextSearch;
  // The lookup parameters are copied only while this column's lookup field is unbound.
  if (!lookupData_->LookupFieldBound()) lookupData_->Assign(source.LookupParams());
  // The limit setting is copied only when the source stores it, so a default one keeps following
  // OnNotInList.
  if (source.LimitTextToListValuesStored()) SetLimitTextToListValues(source.LimitTextToListValues());
  title_->Assign(source.Title());
  DropDownRows = source.DropDownRows;
  SetButtonStyle(source.ButtonStyle());
  SetPickList(source.pickList_.get());
  SetPopupMenu(source.PopupMenu());
  if (source.IsAssigned(avWordWrap)) SetWordWrap(source.WordWrap());
  SetEndEllipsis(source.EndEllipsis());
  SetDropDownWidth(source.DropDownWidth());
  if (source.IsAssigned(avLookupDisplayFields)) SetLookupDisplayFields(source.LookupDisplayFields());
  SetAutoDropDown(source.AutoDropDown());
  SetAlwaysShowEditButton(source.AlwaysShowEditButton());
  // Once more with the effective value, so that WordWrap is always assigned afterwards.
  wordWrap_.SetAgainstDefault(source.WordWrap(), DefaultWordWrap(), true);
  SetKeyList(source.keyList_.get());
  if (source.IsAssigned(avCheckboxes)) SetCheckboxes(source.Checkboxes());
  Increment = source.Increment;
  SetToolTips(source.ToolTips());
  Tag = source.Tag;
  SetVisible(source.Visible());
  SetImageList(source.ImageList());
  SetNotInKeyListIndex(source.NotInKeyListIndex());
  SetDblClickNextVal(source.DblClickNextVal());
  SetDropDownSizing(source.DropDownSizing());
  SetDropDownShowTitles(source.DropDownShowTitles());
  OnNotInList = source.OnNotInList;
  OnUpdateData = source.OnUpdateData;
  OnEditButtonClick = source.OnEditButtonClick;
  OnEditButtonDown = source.OnEditButtonDown;
  {
    // The buttons are deleted from the end and rebuilt from the source inside one buttons update.
    // Each copy is made by this column's factory.
    ScopedButtonsUpdate buttons(editButtons_.get());
    while (editButtons_->Count() > 0) editButtons_->Delete(editButtons_->Count() - 1);
    for (int i = 0; i < source.EditButtons().Count(); ++i) {
      editButtons_->Add()->Assign(*source.EditButtons().EditButtons(i));
    }
  }
  dropDownBox_->Assign(source.DropDownBox());
  mruList_->Assign(source.MRUList());
  SetDisplayFormat(source.DisplayFormat());
  SetEditMask(source.EditMask());
  SetShowImageAndText(source.ShowImageAndText());
  SetLayout(source.Layout());
}

// ---- collection --------------------------------------------------------------------------------------------

TGridAxisBarsX::TGridAxisBarsX(TCustomDBAxisGridX* grid, ItemFactory factory)
    : grid_(grid), factory_(std::move(factory)) {}

// Once this is set, Notify returns at once, so removals during teardown reach neither the editor
// nor the grid.
TGridAxisBarsX::~TGridAxisBarsX() { destroying_ = true; }

TAxisBarX* TGridAxisBarsX::AddColumn(bool stored) {
  // A column made outside an update lays the grid out once it is in.
  // A plain scope, not an optional: an optional's end may not throw, and a failed close goes to the caller.
  ScopedGridLayout layout(UpdateCount() == 0 ? grid_ : nullptr);
  // Without a factory, the base column type is made.
  std::unique_ptr<TAxisBarX> item = factory_ ? factory_(this) : std::make_unique<TAxisBarX>(this);
  // The stored flag is set before Init. Init reaches the grid through collection_, which the
  // constructor already holds, so the grid's factories apply before insertion.
  item->stored_ = stored;
  item->Init();
  return Insert(std::move(item));
}

// Add makes a stored (customized) column; AddDefault makes an unstored one.
TAxisBarX* TGridAxisBarsX::Add() { return AddColumn(true); }

TAxisBarX* TGridAxisBarsX::AddDefault() { return AddColumn(false); }

TAxisBarsStateX TGridAxisBarsX::GetState() const {
  // The state is judged by the first column only. It is customized when that column is stored, and
  // default for an empty collection.
  return Count() > 0 && At(0)->Stored() ? csCustomizedX : csDefaultX;
}

// Every cached field is forgotten and each lookup refreshes, so the next GetField looks the field
// up by name again.
void TGridAxisBarsX::ClearFieldBindings() {
  for (int i = 0; i < Count(); ++i) {
    At(i)->ForgetField();
    At(i)->LookupParams().RefreshDataFields();
  }
}

// Linear search; the first column whose persist name matches is returned.
TAxisBarX* TGridAxisBarsX::FindColumnByPersistName(const QString& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (At(i)->GetPersistName() == text) return At(i);
  }
  return nullptr;
}

void TGridAxisBarsX::Assign(const TGridAxisBarsX& source) {
  // The grid is laid out once, after every copy. Add makes each column stored, whatever the source
  // column was.
  ScopedGridLayout layout(grid_);
  ScopedCollectionUpdate update(this);
  Clear();
  for (int i = 0; i < source.Count(); ++i) Add()->Assign(*source.At(i));
}

void TGridAxisBarsX::Notify(TAxisBarX* item, TCollectionNotificationX action) {
  // Nothing is sent during the collection's own destruction.
  if (destroying_) return;
  if (action == cnExtractingX) {
    if (grid_) {
      // The editor, then the grid's record of the edited column, are told before ColumnDeleting,
      // which may free the grid.
      if (TDBAxisGridInplaceEdit* editor = grid_->AxisEditor()) editor->ColumnDeleting(item);
      grid_->ForgetEditedColumn(item);
      // A handler of the selection dropped with the column may free the grid and its columns.
      const std::weak_ptr<const void> alive = Life().Watch();
      grid_->ColumnDeleting(item);
      if (alive.expired()) return;
    }
    // After an expired check this is never reached, since the collection may be gone.
    ColumnListChanged(item, 1);
  } else if (action == cnAddedX) {
    ColumnListChanged(item, 0);
  }
}

}  // namespace velmora::grid
