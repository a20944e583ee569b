// The data grid's column: widths, footers and the binding of their aggregates.
#include "grid/data/grid/column.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/panel_parts.h"
#include "grid/base/axis/axis_cell_paint.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/axis/popup_data_list.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/st_column_filter.h"
#include "grid/data/grouping/group_footers.h"

#include "data/dataset.h"
#include "data/field.h"

#include <algorithm>
#include <utility>

namespace velmora::grid {

TColumnX::TColumnX(TGridAxisBarsX* collection) : TBaseColumnX(collection) {}

// The footer list is released before the single footer, and both before the base destructor runs.
TColumnX::~TColumnX() {
  footers_.reset();
  footer_.reset();
}

// The owning grid is taken to be a TCustomDBGridX and may be null; callers check for that.
TCustomDBGridX* TColumnX::Grid() const { return static_cast<TCustomDBGridX*>(GetGrid()); }

// The trailing side loses the edit button width. The leading side loses the tree indent, 18 pixels
// for an active row detail, the group indent (first visible column only) and the image width plus
// 5. Under right-to-left the leading side is the right edge. Example: left-to-right, first column,
// tree indent 16, image 16: left moves by 16 and then by 21.
void TColumnX::SetTextArea(QRect& rect) {
  TCustomDBGridX* grid = Grid();
  const bool rtl = grid && grid->UseRightToLeftAlignment();
  const auto cutLeading = [&](int pixels) {
    if (rtl) rect.setRight(rect.right() - pixels);
    else rect.setLeft(rect.left() + pixels);
  };
  if (AlwaysShowEditButton()) {
    if (rtl) rect.setLeft(rect.left() + GetEditButtonsWidth());
    else rect.setRight(rect.right() - GetEditButtonsWidth());
  }
  TColumnsXList* visible = grid ? &grid->VisibleColumnsList() : nullptr;
  if (visible && visible->Count() > 0 && visible->GetColumn(0) == this) {
    cutLeading(grid->GetTreeIndent());
    if (grid->RowDetailPart().Active()) cutLeading(18);
    if (grid->GroupRowsShown()) cutLeading(grid->GroupIndent());
  }
  if (ImageList() && ShowImageAndText()) cutLeading(ImageList()->Width() + 5);
}

void TColumnX::GetColCellParams(bool editMode, TAxisColCellParamsX& params) {
  // The grid-wide hook runs before the column's own handler, so the column's handler sees the
  // grid's changes and can override them.
  if (TCustomDBGridX* grid = Grid()) GridCenter(grid).ColumnCellParamsHook(grid, this, editMode, params);
  if (OnGetCellParams) OnGetCellParams(this, editMode, params);
}

std::unique_ptr<TAxisBarTitleX> TColumnX::CreateTitle() { return std::make_unique<TColumnTitleX>(this); }

std::unique_ptr<TColumnFooterX> TColumnX::CreateFooter() { return std::make_unique<TColumnFooterX>(this); }

std::unique_ptr<TColumnFootersX> TColumnX::CreateFooters() { return std::make_unique<TColumnFootersX>(this); }

std::unique_ptr<TSTColumnFilterX> TColumnX::CreateSTFilter() { return std::make_unique<TSTColumnFilterX>(this); }

TSTColumnFilterX& TColumnX::STFilter() const {
  // Built on first access through CreateSTFilter, even from const callers; the same holds for
  // Footer and Footers below.
  if (!stFilter_) stFilter_ = const_cast<TColumnX*>(this)->CreateSTFilter();
  return *stFilter_;
}

void TColumnX::SetSTFilter(const TSTColumnFilterX& value) { STFilter().Assign(value); }

TColumnFooterX& TColumnX::Footer() const {
  if (!footer_) footer_ = const_cast<TColumnX*>(this)->CreateFooter();
  return *footer_;
}

TColumnFootersX& TColumnX::Footers() const {
  if (!footers_) footers_ = const_cast<TColumnX*>(this)->CreateFooters();
  return *footers_;
}

TColumnFooterX& TColumnX::UsedFooter(int index) const {
  TColumnFootersX& footers = Footers();
  // An index inside the footer list picks that footer. Any other index, -1 included, falls back to
  // the single Footer.
  return index >= 0 && index < footers.Count() ? *footers.GetFooter(index) : Footer();
}

// Ensures the sum value of the single footer and of each listed footer; it runs when a field is
// bound.
void TColumnX::EnsureSumValues() {
  Footer().EnsureSumValue();
  for (int i = 0; i < Footers().Count(); ++i) Footers().GetFooter(i)->EnsureSumValue();
}

Field* TColumnX::GetField() {
  Field* field = TBaseColumnX::GetField();
  // boundField_ remembers the last field seen, so the sums are ensured only when a different
  // non-null field appears. Repeated reads of the same field do nothing more.
  if (field != boundField_) {
    boundField_ = field;
    if (field) EnsureSumValues();
  }
  return field;
}

void TColumnX::SetField(Field* field) {
  TBaseColumnX::SetField(field);
  boundField_ = field;
  // A grid-made column records its current width as its proportional width when a field is bound.
  if (field && IsDefaultColumn()) propWidth_ = GetWidth();
  EnsureSumValues();
}

// ---- widths ----------------------------------------------------------------------------------------

int TColumnX::GetDefaultWidth() const {
  // No grid gives 64 and no field gives the grid's default column width. Otherwise the width is
  // DisplayWidth*(ZeroWidth-Overhang)+Overhang+4. Example: 10 characters, ZeroWidth 7, Overhang 0
  // gives 74.
  TCustomDBGridX* grid = Grid();
  if (!grid) return 64;
  auto* self = const_cast<TColumnX*>(this);
  const Field* field = self->GetField();
  if (!field) return grid->DefaultColWidth();
  const GridFontMetricsX m = MeasureGridFontX(self->Font().Font);
  return field->DisplayWidth() * (m.ZeroWidth - m.Overhang) + m.Overhang + 4;
}

// An assigned width wins. Otherwise the default is worked out again on every call.
int TColumnX::GetWidth() const { return IsAssigned(avWidth) ? width_ : GetDefaultWidth(); }

void TColumnX::OptimizeWidth() {
  // Asks the grid to optimize the width of this column alone.
  if (TCustomDBGridX* grid = Grid()) grid->OptimizeColsWidth({this}, -1, 0);
}

int TColumnX::CalcCellHeight() {
  TCustomDBGridX* grid = Grid();
  if (!grid) return 0;
  const int rowHeight = grid->DataRowHeight();
  // Without dghAutoFitRowHeight every cell takes the grid's data row height.
  if (!(grid->OptionsX() & dghAutoFitRowHeight)) return rowHeight;
  if (GetValueDisplayKind() == vkGraphicX && grid->DrawGraphicData()) {
    // A picture narrower than it is wide in the cell shrinks as it is drawn; an unreadable one
    // keeps the row's usual height.
    QImage picture;
    try {
      picture = LoadPictureFromFieldX(GetField());
    } catch (const EInvalidGraphicX&) {
      return rowHeight;
    }
    if (picture.isNull() || picture.width() <= 0) return rowHeight;
    const int width = GetWidth();
    // Example: a 200x100 picture in a 50-pixel column gives 100*50/200 = 25. In a 300-pixel column
    // it keeps 100. This branch does not raise the result to the row height.
    return width < picture.width() ? qRound(double(picture.height()) * width / picture.width()) : picture.height();
  }
  // The text as painted: the grid's and the column's cell-parameter hooks may change it.
  TFontX font = Font();
  TColCellParamsX params;
  params.Text = GetDisplayText();
  params.Alignment = Alignment();
  params.Background = Color();
  params.Font = &font;
  if (grid->OnGetCellParams) grid->OnGetCellParams(grid, this, font, params.Background, TGridDrawState());
  GetColCellParams(false, params);
  // The margin is 4 plus the edit button width, the tree indent on the first visible column, and
  // the image width plus 4. The width left for text is never below 1.
  int margin = 4;
  if (AlwaysShowEditButton()) margin += GetEditButtonsWidth();
  TColumnsXList& visible = grid->VisibleColumnsList();
  if (visible.Count() > 0 && visible.GetColumn(0) == this) margin += grid->GetTreeIndent();
  if (ImageList() && ShowImageAndText()) margin += ImageList()->Width() + 4;
  const bool wrap = WordWrap();
  // With word wrap off, an empty string is measured instead of the text.
  const int textHeight =
      grid->FitTextHeight(font.Font, std::max(1, GetWidth() - margin), wrap, wrap ? params.Text : QString());
  // The result is never below the row height. A taller text adds 1 on a flat grid or 3 otherwise,
  // plus the row line width.
  if (textHeight <= rowHeight) return rowHeight;
  return textHeight + (grid->Flat() ? 1 : 3) + grid->RowLineWidth();
}

// Sum needs a numeric or boolean field and Avg a numeric one. Count, Max, Min, static text and
// custom accept any bound field. No field, or gfvNonX, gives false.
bool TColumnX::CanShowGroupFooterValue(TGroupFooterValueTypeX kind) {
  const Field* field = GetField();
  if (!field) return false;
  switch (kind) {
    case gfvSumX: return field->IsNumeric() || field->DataType() == ftBoolean;
    case gfvAvgX: return field->IsNumeric();
    case gfvCountX:
    case gfvMaxX:
    case gfvMinX:
    case gfvStaticTextX:
    case gfvCustomX: return true;
    case gfvNonX: return false;
  }
  return false;
}

int TColumnX::GetDisplayWidth() const {
  TCustomDBGridX* grid = Grid();
  if (!grid || !Visible()) return GetWidth();
  TColumnsXList& shown = grid->VisibleColumnsList();
  const bool first = shown.Count() > 0 && shown.GetColumn(0) == this;
  // Only the first visible column adds the group indent. A hidden column, or a column with no
  // grid, reports its plain width.
  return GetWidth() + (first ? grid->GroupIndent() : 0);
}

int TColumnX::ClampWidth(int width) const {
  // As SetWidth does: the maximum first, then raised to the minimum, which wins when the two
  // contradict each other.
  if (maxWidth_ > 0 && maxWidth_ < width) width = maxWidth_;
  if (minWidth_ > 0 && width < minWidth_) width = minWidth_;
  return width;
}

void TColumnX::SetWidth(int value) {
  TCustomDBGridX* grid = Grid();
  if (IsDefaultColumn() && grid) {
    // A grid-made column's width is its field's display width.
    if (Field* field = WritesFieldDisplayWidth() ? GetField() : nullptr) {
      const GridFontMetricsX m = MeasureGridFontX(Font().Font);
      if (m.ZeroWidth > 0) {
        // Example: value 74, AverageCharWidth 6, Overhang 0, ZeroWidth 7 gives (74+3-0-3)/7 = 10.
        // The ZeroWidth check keeps the division from dividing by zero.
        field->SetDisplayWidth((value + m.AverageCharWidth / 2 - m.Overhang - 3) / m.ZeroWidth);
      }
    }
    // During the grid's data-link layout an unassigned width is not stored; only the field's
    // display width changes.
    if (grid->InDataLinkLayout() && !IsAssigned(avWidth)) return;
  }
  // The width is stored only if one was assigned before or the value differs from the default, and
  // never for -1. The avWidth bit then makes GetWidth return width_.
  if ((IsAssigned(avWidth) || value != GetDefaultWidth()) && value != -1) {
    // Limited to MaxWidth, then raised to MinWidth.
    width_ = maxWidth_ > 0 ? std::min(value, maxWidth_) : value;
    if (minWidth_ > 0) width_ = std::max(width_, minWidth_);
    AssignedValuesRef() |= 1u << avWidth;
  }
  // Change notification goes out only for a column owned by a grid.
  if (grid) Changed(false);
}

void TColumnX::SetWidthKeepingWeight(int value) {
  // Set while the column stands outside the fitting, so it moves no weight.
  const bool fitted = std::exchange(autoFitColWidth_, false);
  SetWidth(value);
  autoFitColWidth_ = fitted;
}

// A limit changed, raised or lifted too, is laid out at once: fitted columns share anew.
void TColumnX::SetMaxWidth(int value) {
  maxWidth_ = value;
  // A positive limit below the current width shrinks it at once. Zero or a negative value lifts
  // the limit without resizing, but Changed still fires.
  if (value > 0 && GetWidth() > value) SetWidthKeepingWeight(value);
  Changed(false);
}

void TColumnX::SetMinWidth(int value) {
  minWidth_ = value;
  if (value > 0 && GetWidth() < value) SetWidthKeepingWeight(value);
  Changed(false);
}

void TColumnX::SetAutoFitColWidth(bool value) {
  if (value == autoFitColWidth_) return;
  TCustomDBGridX* grid = Grid();
  // Before the flag flips, a grid that fits its widths resets this column to its proportional
  // width. This does not happen while the grid is loading or being designed.
  if (grid && grid->AutoFitColWidths() && !grid->Loading() && !grid->Designing()) SetWidthKeepingWeight(PropWidth());
  autoFitColWidth_ = value;
  Changed(false);
}

int TColumnX::PropWidth() const {
  // A negative stored value is replaced by the current width on first read.
  if (propWidth_ < 0) propWidth_ = GetWidth();
  return propWidth_;
}

void TColumnX::SetHideDuplicates(bool value) {
  if (value == hideDuplicates_) return;
  hideDuplicates_ = value;
  Changed(false);
}

void TColumnX::Assign(const TAxisBarX& source) {
  const auto* column = dynamic_cast<const TColumnX*>(&source);
  if (!column) {
    TBaseColumnX::Assign(source);
    return;
  }
  ScopedCollectionUpdate update(Collection());
  // Defaults are restored first, so values the source never assigned do not survive from before.
  RestoreDefaults();
  TBaseColumnX::Assign(source);
  // The width is copied only if the source had assigned one. Otherwise this column keeps the
  // default it computes.
  if (column->IsAssigned(avWidth)) SetWidth(column->GetWidth());
  // Copied before SetAutoFitColWidth, so any width that call sets comes from the source's
  // proportional width.
  propWidth_ = column->PropWidth();
  SetAutoFitColWidth(column->autoFitColWidth_);
  Footer().Assign(column->Footer());
  Footers().Assign(column->Footers());
  // The minimum is applied before the maximum, so a maximum set afterwards can shrink a width the
  // minimum just raised.
  SetMinWidth(column->minWidth_);
  SetMaxWidth(column->maxWidth_);
  OnGetCellParams = column->OnGetCellParams;
  SetHideDuplicates(column->hideDuplicates_);
}

}  // namespace velmora::grid

// ---- the drop-down list's events ---------------------------------------------------------------------

namespace velmora::grid {

namespace {

// The drop-down list is a grid of its own (the lookup grid); its events are that grid's.
TCustomDBGridX* DropDownListOf(TColumnX& column) { return dynamic_cast<TCustomDBGridX*>(column.GetPopupDataList()); }

}  // namespace

// The getter returns an empty handler when the column has no drop-down list grid. The setter does
// nothing then. The same pair pattern repeats for each event below.
TColumnX::DropDownCheckButtonEventX TColumnX::OnDropDownBoxCheckButton() {
  TCustomDBGridX* list = DropDownListOf(*this);
  return list ? list->OnCheckButton : DropDownCheckButtonEventX();
}

void TColumnX::SetOnDropDownBoxCheckButton(DropDownCheckButtonEventX handler) {
  if (TCustomDBGridX* list = DropDownListOf(*this)) list->OnCheckButton = std::move(handler);
}

TColumnX::DropDownDrawColumnCellEventX TColumnX::OnDropDownBoxDrawColumnCell() {
  TCustomDBGridX* list = DropDownListOf(*this);
  return list ? list->OnDrawColumnCell : DropDownDrawColumnCellEventX();
}

void TColumnX::SetOnDropDownBoxDrawColumnCell(DropDownDrawColumnCellEventX handler) {
  if (TCustomDBGridX* list = DropDownListOf(*this)) list->OnDrawColumnCell = std::move(handler);
}

TColumnX::DropDownGetCellParamsEventX TColumnX::OnDropDownBoxGetCellParams() {
  TCustomDBGridX* list = DropDownListOf(*this);
  return list ? list->OnGetCellParams : DropDownGetCellParamsEventX();
}

void TColumnX::SetOnDropDownBoxGetCellParams(DropDownGetCellParamsEventX handler) {
  if (TCustomDBGridX* list = DropDownListOf(*this)) list->OnGetCellParams = std::move(handler);
}

TColumnX::DropDownTitleBtnClickEventX TColumnX::OnDropDownBoxTitleBtnClick() {
  TCustomDBGridX* list = DropDownListOf(*this);
  return list ? list->OnTitleBtnClick : DropDownTitleBtnClickEventX();
}

void TColumnX::SetOnDropDownBoxTitleBtnClick(DropDownTitleBtnClickEventX handler) {
  if (TCustomDBGridX* list = DropDownListOf(*this)) list->OnTitleBtnClick = std::move(handler);
}

TColumnX::DropDownSortMarkingChangedEventX TColumnX::OnDropDownBoxSortMarkingChanged() {
  TCustomDBGridX* list = DropDownListOf(*this);
  return list ? list->OnSortMarkingChanged : DropDownSortMarkingChangedEventX();
}

void TColumnX::SetOnDropDownBoxSortMarkingChanged(DropDownSortMarkingChangedEventX handler) {
  if (TCustomDBGridX* list = DropDownListOf(*this)) list->OnSortMarkingChanged = std::move(handler);
}

void TColumnX::ApplyDropDownListFilter(DataSet* listDataSet, const QString& listFieldName, const QString& text,
                                       TLSAutoFilterTypeX filterType) {
  // When the column's text-filter handler is set, it replaces the base filtering entirely.
  if (OnDropDownBoxApplyTextFilter)
    OnDropDownBoxApplyTextFilter(Grid(), this, listFieldName, filterType, text, listDataSet);
  else
    TBaseColumnX::ApplyDropDownListFilter(listDataSet, listFieldName, text, filterType);
}

}  // namespace velmora::grid

namespace velmora::grid {

void TColumnX::SetIndex(int value) {
  TCustomDBGridX* grid = Grid();
  // The grid names the column to keep before re-indexing, and that column is handed back to
  // KeepCurrentColumn afterwards. A null answer skips the step.
  TColumnX* current = grid ? grid->ColumnKeptByMove() : nullptr;
  TBaseColumnX::SetIndex(value);
  if (current) grid->KeepCurrentColumn(current);
}

// ---- lookup texts ----------------------------------------------------------------------------------

Variant TColumnX::GetLookupValue() {
  TDBLookupDataX& lookup = LookupParams();
  const TSpecRowX& special = DropDownSpecRow();
  TCustomDBGridX* grid = Grid();
  // The special row's text is shown when the key fields' values equal the special row's value, or
  // when the lookup finds nothing and ShowIfNotInKeyList is set.
  if (special.Visible() && grid && grid->DataLinkX().GetDataSet() &&
      VarEqualsX(GetFieldsArrayValueX(lookup.GetKeyFields()), special.Value()))
    return Variant(special.CellText(0));
  const Variant display = lookup.GetLookupDisplayValue();
  if (display.IsEmpty() && special.Visible() && special.ShowIfNotInKeyList()) return Variant(special.CellText(0));
  return display;
}

QString TColumnX::GetDisplayText() {
  TCustomDBGridX* grid = Grid();
  if (!LookupParams().GetLookupActive() || !grid || !grid->DataLinkX().Active()) return TBaseColumnX::GetDisplayText();
  const DataSet* ds = grid->DataLinkX().GetDataSet();
  const DataSetState state = ds ? ds->State() : dsInactive;
  const bool keptState = state == dsBrowse || state == dsEdit || state == dsInsert || state == dsCalcFields ||
                         state == dsInternalCalc;
  // lookupValues_ is indexed by the grid's read-record index. It is used only with a lookup values
  // table and a browse, edit, insert or calc state; otherwise the lookup runs live.
  if (!grid->LookupValuesTable() || !keptState) return GetLookupValue().ToString();
  const int index = grid->ReadRecordIndex();
  if (index == -1) return GetLookupValue().ToString();
  // Index -1 reads live. Anything below -1, or an empty store of texts, gives an empty string.
  if (index < -1 || lookupValues_.empty()) return QString();
  // A record the kept texts do not reach yet (a change still on its way) is read afresh.
  if (size_t(index) >= lookupValues_.size()) return GetLookupValue().ToString();
  std::optional<Variant>& kept = lookupValues_[size_t(index)];
  // An entry left empty is filled by its first read and reused after that.
  if (!kept) kept = GetLookupValue();
  return kept->ToString();
}

// Keeps lookupValues_ in step with the record list. Example of a move: oldIndex 2 and index 0
// remove entry 2 and insert it at 0.
void TColumnX::RecordListChanged(int index, RecordViewChange kind, int oldIndex) {
  if (!LookupParams().GetLookupActive()) return;
  TCustomDBGridX* grid = Grid();
  if (!grid) return;
  const bool inRange = index >= 0 && size_t(index) < lookupValues_.size();
  // The fields show the current record: another record's entry is filled when it is painted.
  const auto valueAt = [&]() -> std::optional<Variant> {
    if (grid->ReadRecordIndex() == index) return GetLookupValue();
    return std::nullopt;
  };
  switch (kind) {
    case rvcInserted:
      // An index equal to the size appends the new entry.
      if (index >= 0 && size_t(index) <= lookupValues_.size())
        lookupValues_.insert(lookupValues_.begin() + index, valueAt());
      break;
    case rvcChanged:
      if (inRange) lookupValues_[size_t(index)] = valueAt();
      break;
    case rvcDeleted:
      if (inRange) lookupValues_.erase(lookupValues_.begin() + index);
      break;
    case rvcMoved:
      // Kept texts stay with their records.
      if (inRange && oldIndex >= 0 && size_t(oldIndex) < lookupValues_.size()) {
        std::optional<Variant> moved = std::move(lookupValues_[size_t(oldIndex)]);
        lookupValues_.erase(lookupValues_.begin() + oldIndex);
        lookupValues_.insert(lookupValues_.begin() + index, std::move(moved));
      }
      break;
    case rvcReset:
      // A reset has the grid refill this column's texts.
      grid->RefreshColumnLookupValues(this);
      break;
  }
}

void TColumnX::FieldValueChanged(Field* field) {
  TBaseColumnX::FieldValueChanged(field);
  TDBLookupDataX& lookup = LookupParams();
  if (!lookup.GetLookupActive()) return;
  const std::vector<Field*>& keys = lookup.GetKeyFields();
  // Only a change to the first key field, or a null field, goes on to refresh the texts.
  if (field && (keys.empty() || field != keys.front())) return;
  TCustomDBGridX* grid = Grid();
  IMemTableX* table = grid ? grid->LookupValuesTable() : nullptr;
  if (!table) return;
  const int index = table->CurrentIndex();
  // The entry at the lookup table's current index is refreshed, and the current row is repainted.
  if (index >= 0 && size_t(index) < lookupValues_.size()) lookupValues_[size_t(index)] = GetLookupValue();
  grid->InvalidateRow(grid->Row());
}

FieldAlignment TColumnX::DefaultAlignment() {
  const TDBLookupDataX& lookup = LookupParams();
  // An active lookup with a display field takes that field's alignment.
  if (lookup.GetLookupActive() && lookup.GetLookupDisplayField()) return lookup.GetLookupDisplayField()->Alignment();
  return TBaseColumnX::DefaultAlignment();
}

void TColumnX::SpecRowChanged() {
  TBaseColumnX::SpecRowChanged();
  if (TCustomDBGridX* grid = Grid()) {
    // A special-row change refreshes the lookup texts of every column in the grid, not only this
    // one.
    for (int i = 0; i < grid->Columns().Count(); ++i) grid->RefreshColumnLookupValues(grid->GetColumn(i));
  }
}

}  // namespace velmora::grid
