// The data grid's construction and teardown, its options and their synchronisation with the
// base grid, the indicator width, the events it fires itself, the older forms' values and the
// item list's parts.
#include "grid/data/grid/custom_db_grid.h"

#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_background_data.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/grid_line_params.h"
#include "grid/data/grid/grid_part_hooks.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/grid/record_window_math.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/form_data.h"
#include "grid/base/tools/scoped_flag.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"
#include "data/first_error.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QJsonValue>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyle>
#include <utility>

namespace velmora::grid {

namespace {

constexpr TDBGridXOptions kSizingX = dghColumnResize | dghColumnMove;

}  // namespace

DataSet* TBookmarkListX::GetDataSet() const { return grid_ ? grid_->DataLinkX().GetDataSet() : nullptr; }

TCustomDBGridX::TCustomDBGridX(QWidget* parent) : TCustomDBAxisGridX(parent) {
  // The selection cursors come once per process; a missing one stops the first grid.
  LoadGridCursorsX();
  RegisterGridLookupListsX();
  SetCenter(TDBGridXCenter::Global());
  style_ = GetDefaultDBGridXStyle();
  // Past the end of the default style a grid paints with plain colours.
  if (style_) style_->AddGrid(this);
  rowPanel_ = CreateGridRowPanelX(this);
  using ChangeX = TDBGridAreaParamsX::ChangeX;
  titleParams_ = std::make_unique<TDBGridTitleParamsX>([this](ChangeX kind) {
    if (!(options_ & dgTitles)) return;
    if (kind == ChangeX::Relayout) LayoutChanged();
    else InvalidateGrid();
  });
  titleParams_->DefaultColor = [this] { return FixedColor(); };
  titleParams_->DefaultSecondColor = [this] { return Color(); };
  indicatorParams_ = std::make_unique<TDBGridIndicatorParamsX>([this](ChangeX) { InvalidateGrid(); });
  indicatorParams_->DefaultColor = [this] { return FixedColor(); };
  footerParams_ = std::make_unique<TDBGridFooterParamsX>([this](ChangeX kind) {
    if (kind == ChangeX::Relayout) LayoutChanged();
    else InvalidateFooter();
  });
  for (TDBGridAreaParamsX* params : {static_cast<TDBGridAreaParamsX*>(titleParams_.get()),
                                     static_cast<TDBGridAreaParamsX*>(indicatorParams_.get()),
                                     static_cast<TDBGridAreaParamsX*>(footerParams_.get())}) {
    params->DefaultVertLines = [this] { return (options_ & dgColLines) != 0; };
    params->DefaultHorzLines = [this] { return (options_ & dgRowLines) != 0; };
    params->DefaultLineColor = [this] { return GridLineParams().GetActualDarkColor(); };
  }
  for (TDBGridFontParamsX* params : {static_cast<TDBGridFontParamsX*>(titleParams_.get()),
                                     static_cast<TDBGridFontParamsX*>(footerParams_.get())}) {
    params->GridFont = [this] { return TFontX{font(), clWindowText}; };
    params->GridLoading = [this] { return Loading(); };
  }
  selectedRows_ = std::make_unique<TBookmarkListX>(this);
  sumList_ = std::make_unique<TDBGridXSumList>(this);
  sumList_->SumListChanged = [this](TDBSumListProducer*) { SumListChanged(); };
  sumList_->OnRecalcAll = [this](TDBSumListProducer*) {
    if (OnSumListRecalcAll) OnSumListRecalcAll(sumList_.get());
  };
  sumList_->OnAfterRecalcAll = [this](TDBSumListProducer*) {
    if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(sumList_.get());
  };
  horzScrollBar_ = CreateScrollBar(true);
  vertScrollBar_ = CreateScrollBar(false);
  selection_ = std::make_unique<TDBGridXSelection>(this);
  savedSelection_ = std::make_unique<TDBGridXSelection>(nullptr);
  groupRowParams_ = std::make_unique<TGroupRowParamsX>(this);
  groupFooterParams_ = std::make_unique<TGroupFooterParamsX>(this);
  stFilter_ = CreateGridFilterRowX(this);
  indicatorTitle_ = CreateGridIndicatorTitleX(this);
  dataGrouping_ = std::make_unique<TDBGridXDataGroupsX>(this);
  rowDetailPanel_ = CreateGridRowDetailPanelX(this);
  emptyDataInfo_ = CreateGridEmptyDataInfoX(this);
  treeViewParams_ = std::make_unique<TGridTreeViewParamsX>(this);
  searchPanel_ = CreateGridSearchPanelX(this);
  CreateGridScrollBarPanelsX(this);

  // The vertical position is the dataset's: the grid shows only the record window.
  SetScrollBars(ssHorizontal);
  TCustomGridX::SetOptions(goColSizing | goColMoving | goEditing | goTabs | goThumbTracking | goExtendVertLines);
  ApplyBaseOptions(options_);
  SyncColumnSizing(options_, optionsX_);
  ApplyColumnSizingToBase();
  dataRowHeight_ = DefaultRowHeightFromFont();
  textLineHeight_ = MeasureGridFontX(font()).WgHeight;
  SetDefaultRowHeight(dataRowHeight_);
  indicatorWidth_ = CalcIndicatorWidth();
  UpdateHorzExtent();
  UpdateVertExtent();
  HideEditor();
  titleParams_->GridFontChanged();
  footerParams_->GridFontChanged();
  // Without a window step of its own, the grid lays itself out now: titles, indicator, a row.
  LayoutChanged();
}

TCustomDBGridX::~TCustomDBGridX() {
  destroyingGrid_ = true;
  SetCenter(nullptr);
  if (style_) style_->RemoveGrid(this);
  style_ = nullptr;
  // No notification reaches a half-destroyed grid.
  DataLinkX().SetDataSource(nullptr);
  selectedRows_->Clear();
  // Columns go while the sum list and the sorted list still exist; they touch neither now.
  Columns().Clear();
  sortMarkedColumns_.Clear();
  visibleList_.Clear();
}

std::unique_ptr<TGridAxisBarsX> TCustomDBGridX::CreateColumns() { return std::make_unique<TDBGridColumnsX>(this); }

std::unique_ptr<TAxisGridDataLinkX> TCustomDBGridX::CreateDataLink() { return std::make_unique<TGridDataLinkX>(this); }

std::unique_ptr<TScrollBarPartX> TCustomDBGridX::CreateScrollBar(bool horizontal) {
  return CreateGridScrollBarX(this, horizontal);
}

std::unique_ptr<TGridLineColorsX> TCustomDBGridX::CreateGridLineColors() {
  return std::make_unique<TDBGridLineParamsX>(this);
}

std::unique_ptr<TGridBackgroundDataX> TCustomDBGridX::CreateBackgroundData() {
  return std::make_unique<TDBGridBackgroundDataX>(this);
}

TDBGridBackgroundDataX& TCustomDBGridX::BackgroundData() const {
  return static_cast<TDBGridBackgroundDataX&>(TCustomDBAxisGridX::BackgroundData());
}

void TCustomDBGridX::SetBackgroundData(const TDBGridBackgroundDataX& value) { BackgroundData().Assign(value); }

void TCustomDBGridX::SetTreeViewParams(const TGridTreeViewParamsX& value) { treeViewParams_->Assign(value); }

TGridDataLinkX& TCustomDBGridX::GridDataLink() const { return static_cast<TGridDataLinkX&>(DataLinkX()); }

TDBAxisGridLineParamsX& TCustomDBGridX::GridLineParams() const {
  return static_cast<TDBAxisGridLineParamsX&>(GridLineColors());
}

int TCustomDBGridX::DefaultRowHeightFromFont() const {
  return DefaultDataRowHeightX(MeasureGridFontX(font()), Flat(), RowLineWidth());
}

void TCustomDBGridX::SetDataSource(DataSource* value) {
  if (value == GetDataSource()) return;
  // Bookmarks and columns of the old dataset mean nothing for the new one.
  // The selection's handler may free the grid: the switch ends there.
  const QPointer<TCustomDBGridX> alive(this);
  selectedRows_->Clear();
  if (!alive) return;
  if (selection_->SelectionType() != gstNon) selection_->Clear();
  if (!alive) return;
  TCustomDBAxisGridX::SetDataSource(value);
  sumList_->SetDataSet(value && DataLinkX().Active() ? value->GetDataSet() : nullptr);
}

// ---- options --------------------------------------------------------------------------------------------

void TCustomDBGridX::ApplyBaseOptions(TDBGridOptions value) {
  TGridOptionsX base = goThumbTracking;
  if (rowSizingAllowed_) base |= goRowSizing;
  if (optionsX_ & dghExtendVertLines) base |= goExtendVertLines;
  if (value & dgTabs) base |= goTabs;
  if (value & dgRowSelect) base |= goRowSelect;
  if (value & dgEditing) base |= goEditing;
  if (value & dgAlwaysShowEditor) base |= goAlwaysShowEditor;
  // Column sizing and moving are the synchronisation's.
  base |= GridOptions() & (goColSizing | goColMoving);
  ScopedFlagX applying(applyingBaseOptions_);
  TCustomGridX::SetOptions(base);
}

void TCustomDBGridX::SyncColumnSizing(TDBGridOptions newOptions, TDBGridXOptions newOptionsX) {
  if ((newOptions & dgColumnResize) && !(options_ & dgColumnResize)) {
    optionsX_ |= kSizingX;
  } else if (!(newOptions & dgColumnResize) && (options_ & dgColumnResize)) {
    optionsX_ &= ~kSizingX;
  } else {
    if ((newOptionsX & kSizingX) == kSizingX && (optionsX_ & kSizingX) != kSizingX) options_ |= dgColumnResize;
    if ((newOptionsX & kSizingX) != kSizingX && (optionsX_ & kSizingX) == kSizingX) options_ &= ~dgColumnResize;
  }
  if (newOptions == options_ && (options_ & dgColumnResize) && newOptionsX == optionsX_) {
    optionsX_ |= kSizingX;
    newOptionsX |= kSizingX;
  }
}

// The base grid follows the options as they end up, not the value passed in before steps 1
// and 2 changed it: else turning dgColumnResize on would switch the base grid's sizing off.
void TCustomDBGridX::ApplyColumnSizingToBase() {
  TGridOptionsX base = GridOptions() & ~(goColSizing | goColMoving);
  if (optionsX_ & dghColumnResize) base |= goColSizing;
  if (optionsX_ & dghColumnMove) base |= goColMoving;
  TCustomGridX::SetOptions(base);
}

void TCustomDBGridX::SetOptions(TDBGridOptions value) {
  if (value == options_) return;
  if (value & dgRowSelect) value &= ~(dgEditing | dgAlwaysShowEditor);
  const TDBGridOptions old = options_;
  ApplyBaseOptions(value);
  // Nothing stays selected: the records and whatever the selection held. A selection handler
  // that raises does not leave the base grid on the new options and the grid on the old ones;
  // one that frees the grid ends the setter there.
  FirstError clearing;
  if ((old & dgMultiSelect) && !(value & dgMultiSelect)) {
    const QPointer<TCustomDBGridX> alive(this);
    clearing.Run([this] { ClearSelection(); });
    if (!alive) {
      clearing.RethrowIfAny();
      return;
    }
    InvalidateAllRows();
  }
  if (!Loading()) SyncColumnSizing(value, optionsX_);
  options_ = value;
  if (!Loading()) ApplyColumnSizingToBase();
  if (value & dgIndicator) {
    indicatorOptions_ |= gioShowRowIndicatorX;
  } else {
    indicatorOptions_ &= ~gioShowRowIndicatorX;
  }
  if ((old ^ value) & kLayoutDBGridOptions) {
    // The layout pulls the view back where rows gained room: its handler may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    LayoutChanged();
    if (!alive) {
      clearing.RethrowIfAny();
      return;
    }
  }
  // The editor's own visibility, not the window's: of a hidden grid it would come back with the
  // grid although editing is off.
  if (InplaceEditor() && !InplaceEditor()->isHidden()) InvalidateEditor();
  clearing.RethrowIfAny();
}

void TCustomDBGridX::SetOptionsX(TDBGridXOptions value) {
  const TDBGridXOptions old = optionsX_;
  if (value == old) return;
  if ((old & dghMultiSortMarking) && !(value & dghMultiSortMarking)) {
    // The primary sort column keeps its marker.
    for (int i = sortMarkedColumns_.Count() - 1; i >= 1; --i) {
      sortMarkedColumns_.GetColumn(i)->Title().SetSortMarker(smNoneX);
    }
  }
  if (!Loading()) SyncColumnSizing(options_, value);
  optionsX_ = value;
  if (!Loading()) ApplyColumnSizingToBase();
  if (value & dghShowRecNo) {
    indicatorOptions_ |= gioShowRecNoX;
  } else {
    indicatorOptions_ &= ~gioShowRecNoX;
  }
  TDBAxisGridLineParamsX& lines = GridLineParams();
  const bool extendOn = (value & dghExtendVertLines) && !(old & dghExtendVertLines);
  const bool extendOff = !(value & dghExtendVertLines) && (old & dghExtendVertLines);
  if (!Loading()) {
    if (extendOn && lines.VertEmptySpaceStyle() == dessNonX) lines.SetVertEmptySpaceStyle(dessGradiendX);
    if (extendOff && lines.VertEmptySpaceStyle() != dessNonX) lines.SetVertEmptySpaceStyle(dessNonX);
  } else if (extendOff && lines.VertEmptySpaceStyle() == dessGradiendX) {
    lines.SetVertEmptySpaceStyle(dessNonX);
  }
  ApplyBaseOptions(options_);
  LayoutChanged();
}

void TCustomDBGridX::SetIndicatorOptions(TDBGridXIndicatorOptions value) {
  if (value == indicatorOptions_) return;
  indicatorOptions_ = value;
  if (value & gioShowRowIndicatorX) {
    options_ |= dgIndicator;
  } else {
    options_ &= ~dgIndicator;
  }
  if (value & gioShowRecNoX) {
    optionsX_ |= dghShowRecNo;
  } else {
    optionsX_ &= ~dghShowRecNo;
  }
  indicatorWidth_ = CalcIndicatorWidth();
  LayoutChanged();
}

void TCustomDBGridX::SetRowHeight(int value) {
  value = std::max(0, value);
  if (value == rowHeight_) return;
  rowHeight_ = value;
  LayoutChanged();
}

void TCustomDBGridX::SetRowLines(int value) {
  value = std::max(0, value);
  if (value == rowLines_) return;
  rowLines_ = value;
  LayoutChanged();
}

void TCustomDBGridX::SetRowSizingAllowed(bool value) {
  if (value == rowSizingAllowed_) return;
  rowSizingAllowed_ = value;
  TGridOptionsX base = GridOptions();
  base = value ? (base | goRowSizing) : (base & ~goRowSizing);
  TCustomGridX::SetOptions(base);
}

void TCustomDBGridX::SetFooterRowCount(int value) {
  if (value < 0 || value == footerRowCount_) return;
  footerRowCount_ = value;
  LayoutChanged();
}

// ---- indicator ------------------------------------------------------------------------------------------

bool TCustomDBGridX::HasIndicatorColumn() const {
  return (options_ & dgIndicator) || (optionsX_ & dghShowRecNo) || (indicatorOptions_ & gioShowRowselCheckboxesX);
}

int TCustomDBGridX::CalcRecNoColWidth() const {
  const DataSet* ds = DataLinkX().GetDataSet();
  const int records = ds && ds->Active() ? sumList_->GetRecordCount() : 0;
  return CalcRecNoColWidthX(records, MeasureGridFontX(SmallerByOnePointX(font())).ZeroWidth,
                            (options_ & dgIndicator) != 0);
}

int TCustomDBGridX::CalcIndicatorWidth() const {
  int width = (options_ & dgIndicator) ? kIndicatorWidth : 0;
  if ((optionsX_ & dghShowRecNo) && DataLinkX().GetDataSet()) {
    // The centre reports the record numbers' width; by default the grid's own measure.
    auto* self = const_cast<TCustomDBGridX*>(this);
    width += GridCenter(self).GetRecNoColumnWidth(self);
  }
  if (indicatorOptions_ & gioShowRowselCheckboxesX) {
    const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    width += MeasureGridFontX(SmallerByOnePointX(font())).ZeroWidth + box;
  }
  return width;
}

void TCustomDBGridX::UpdateIndicatorWidth() {
  deferredResize_ = false;
  const int width = CalcIndicatorWidth();
  indicatorWidth_ = width;
  if ((autoFitColWidths_ || (HasIndicatorColumn() && GetColWidths(0) != width)) && !Designing()) {
    LayoutChanged();
    InvalidateEditor();
  } else {
    UpdateRowCount();
    UpdateScrollBar();
    if (stFilter_->FilterEditActive()) stFilter_->UpdateFilterEdit(false);
  }
}

void TCustomDBGridX::UpdateEnded() {
  if (destroyingGrid_ || inDeferredResize_) return;
  ScopedFlagX running(inDeferredResize_);
  // A layout run here may resize the client again (a bar comes or goes): once more, no further.
  for (int pass = 0; pass < 2 && deferredResize_; ++pass) UpdateIndicatorWidth();
  // No editor shows while a layout runs: one the layout hid comes back on its cell where the grid
  // always shows it. Not one whose text it handed over unwritten: that text is the link's now.
  if (IsEditorAlwaysShown() && EditorMode() && !IsEditorVisible() && !DataLinkX().IsModified() && CanEditShow())
    UpdateEdit();
  if (std::exchange(editorAfterColumnGoes_, false)) UpdateEditorVisibility();
}

int TCustomDBGridX::CalcTitleTextHeight() const {
  return MeasureGridFontX(titleParams_->Font().Font).WgHeight + 4 + (Flat() ? 0 : 1);
}

// ---- events of the grid itself ----------------------------------------------------------------------------

void TCustomDBGridX::CellClick(TColumnX* column) {
  if (OnCellClick) OnCellClick(column);
}

void TCustomDBGridX::TitleClick(TColumnX* column) {
  if (OnTitleClick) OnTitleClick(column);
}

void TCustomDBGridX::TitleBtnClick(int col, TColumnX* column) {
  if (OnTitleBtnClick) OnTitleBtnClick(this, col, column);
}

void TCustomDBGridX::CheckButton(int col, bool& enabled) {
  if (col < 0 || col >= Columns().Count()) {
    enabled = false;
    return;
  }
  if (OnCheckButton) OnCheckButton(this, col, GetColumn(col), enabled);
}

void TCustomDBGridX::ColEnter() {
  // The entered column's input-method settings apply while the focus is in the grid.
  if (hasFocus() || isAncestorOf(QApplication::focusWidget())) UpdateIme();
  // The search panel's find goes on from the column that became current (under row select the
  // search keeps the column it found in).
  if (searchPanel_ && searchPanel_->IsSearchEditorActive() && !(Options() & dgRowSelect))
    searchPanel_->SetSearchColumn(GetSelectedIndex());
  if (OnColEnter) OnColEnter(this);
}

void TCustomDBGridX::ColExit() {
  if (OnColExit) OnColExit(this);
}

void TCustomDBGridX::ColumnMoved(int from, int to) {
  from -= indicatorOffset_;
  to -= indicatorOffset_;
  if (from < 0 || from >= Columns().Count()) return;
  // The handler may free the grid: the flag is put back only on a grid still there.
  const QPointer<TCustomDBGridX> alive(this);
  movingColumn_ = true;
  try {
    GetColumn(from)->SetIndex(to);
    if (OnColumnMoved) OnColumnMoved(this, from, to);
  } catch (...) {
    if (alive) movingColumn_ = false;
    throw;
  }
  if (!alive) return;
  movingColumn_ = false;
  if (stFilter_->FilterEditActive()) stFilter_->UpdateFilterEdit(false);
}

// ---- titles -----------------------------------------------------------------------------------------------

TFontX TCustomDBGridX::GetTitleFont() const { return titleParams_->Font(); }

void TCustomDBGridX::SetTitleFont(const TFontX& font) { titleParams_->SetFont(font); }

// Live sizing, a press waiting to drag records and the row panel's own gestures hold no grid state.
bool TCustomDBGridX::GestureRuns() const {
  return gesture_.State != MouseStateX::None || gesture_.Tracking || gesture_.LiveSizing || gesture_.DragPending ||
         rowPanel_->InGesture() || GridState() != TGridStateX::Normal;
}

void TCustomDBGridX::hideEvent(QHideEvent* event) {
  TCustomDBAxisGridX::hideEvent(event);
  // A press or drag of a grid that hides gets no release: it ends here, also when the grid had no
  // focus to lose.
  if (GestureRuns()) GuardedCall([this] { CancelMode(); });
}

void TCustomDBGridX::changeEvent(QEvent* event) {
  // A new font lays the grid out, which may pull the view back: its handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  TCustomDBAxisGridX::changeEvent(event);
  if (!alive) return;
  // Nor does one that is disabled: every gesture of its own ends as the base grid's mode does.
  if (event->type() == QEvent::EnabledChange && !isEnabled() && GestureRuns()) GuardedCall([this] { CancelMode(); });
  // The scroll-bar panels change sides with the direction.
  if (event->type() == QEvent::LayoutDirectionChange) {
    GuardedCall([this] {
      UpdateScrollBarPanels();
      // The open detail panel keeps its indent from the row's leading edge, which changed sides.
      rowDetailPanel_->UpdateRowDetailPanel();
      // So does the open filter row editor, on its column's mirrored cell.
      if (stFilter_->FilterEditActive()) stFilter_->UpdateFilterEdit(false);
      // The search panel above the titles stays beside the vertical bar, which changed sides.
      if (searchPanel_) searchPanel_->PlaceSearchPanel();
    });
  }
  // The filter row's editor has its own font and palette: it follows the grid's by hand (its
  // background leans from the window colour, its font is the grid's while the row follows it).
  if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) && stFilter_ && !destroyingGrid_)
    GuardedCall([this] { stFilter_->DressFilterEdit(); });
  if (event->type() != QEvent::FontChange) return;
  GuardedCall([this] {
    ScopedGridLayout layout(this);
    titleParams_->GridFontChanged();
    footerParams_->GridFontChanged();
  });
}

TColumnX* TCustomDBGridX::GetFieldColumns(const QString& fieldName) const {
  return static_cast<TColumnX*>(GetFieldAxisBars(fieldName));
}

// A stored list with gaps (1 and 3) would leave empty places: the list closes them, the
// titles renumbered 1..n in their stored order.
void TCustomDBGridX::RebuildSortMarkedColumns() {
  std::vector<TColumnX*> marked;
  for (int i = 0; i < Columns().Count(); ++i) {
    if (GetColumn(i)->Title().SortIndex > 0) marked.push_back(GetColumn(i));
  }
  std::stable_sort(marked.begin(), marked.end(), [](TColumnX* a, TColumnX* b) {
    return a->Title().SortIndex < b->Title().SortIndex;
  });
  sortMarkedColumns_.Clear();
  for (size_t i = 0; i < marked.size(); ++i) {
    marked[i]->Title().SortIndex = int(i) + 1;
    sortMarkedColumns_.Add(marked[i]);
  }
}

void TCustomDBGridX::ColumnDeleting(TAxisBarX* column) {
  // Also while the grid goes: the selection outlives the columns and clears itself last.
  const QPointer<TCustomDBGridX> alive(this);
  selection_->ColumnDeleting(static_cast<TColumnX*>(column));
  // The selection's handler may have freed the grid.
  if (!alive || destroyingGrid_) return;
  // A title dragged over the grouping panel drops nothing once its column is gone.
  if (groupDragColumn_ == column) groupDragColumn_ = nullptr;
  sortMarkedColumns_.Remove(static_cast<TColumnX*>(column));
  if (stFilter_->FilterEditActive() && stFilter_->FilterEditColumn() == column->Index()) editorAfterColumnGoes_ = true;
  stFilter_->ColumnDeleting(static_cast<TColumnX*>(column));
  dataGrouping_->GridColumnDeleting(static_cast<TColumnX*>(column));
}

// ---- form data ---------------------------------------------------------------------------------------------

void TCustomDBGridX::ReadLegacyProperties(const FormData& data) {
  int number = 0;
  bool flag = false;
  if (data.Contains(QStringLiteral("VTitleMargin"))) {
    data.Read(QStringLiteral("VTitleMargin"), number);
    titleParams_->SetVTitleMargin(number);
  }
  if (data.Contains(QStringLiteral("UseMultiTitle"))) {
    data.Read(QStringLiteral("UseMultiTitle"), flag);
    titleParams_->SetMultiTitle(flag);
  }
  if (data.Contains(QStringLiteral("TitleHeight"))) {
    data.Read(QStringLiteral("TitleHeight"), number);
    titleParams_->SetRowHeight(number);
  }
  if (data.Contains(QStringLiteral("TitleLines"))) {
    data.Read(QStringLiteral("TitleLines"), number);
    titleParams_->SetRowLines(number);
  }
  if (data.Contains(QStringLiteral("FooterColor"))) {
    // Older forms hold the colour as a number or by its identifier.
    const QJsonValue value = data.Value(QStringLiteral("FooterColor"));
    TColor color;
    if (value.isDouble()) footerParams_->SetColor(TColor{quint32(value.toInteger())});
    else if (value.isString() && ColorFromTextX(value.toString(), color)) footerParams_->SetColor(color);
  }
}

void TCustomDBGridX::WriteFormData(FormData& data) const {
  if (dragMode_ == dmAutomaticX) data.Write(QStringLiteral("DragMode"), QStringLiteral("dmAutomatic"));
  DefineColumnProperties(data);
}

void TCustomDBGridX::ReadFormData(const FormData& data) {
  QString dragMode;
  data.Read(QStringLiteral("DragMode"), dragMode);
  SetDragMode(dragMode == QLatin1String("dmAutomatic") ? dmAutomaticX : dmManualX);
  ReadLegacyProperties(data);
  ReadColumnProperties(data);
  RebuildSortMarkedColumns();
}

void TCustomDBGridX::Loaded() {
  SyncColumnSizing(options_, optionsX_);
  ApplyColumnSizingToBase();
  if (Columns().Count() > 0) {
    if (autoFitColWidths_ && !Designing()) {
      for (int i = 0; i < Columns().Count(); ++i) GetColumn(i)->SetPropWidth(GetColumn(i)->GetWidth());
    }
    RebuildSortMarkedColumns();
  }
  TCustomDBAxisGridX::Loaded();
  dataGrouping_->ResolveColumnNames();
  // The grouped rows were not laid out while the grid loaded.
  if (GroupRowsShown()) GroupDataTreeChanged();
  if (GetDataSource()) sumList_->Loaded();
}

// The rebuild moves the filter editor but leaves the edited column's editor and list as they are.
void TCustomDBGridX::WMDeferredLayout() {
  const int index = stFilter_->FilterEditActive() ? stFilter_->FilterEditColumn() : -1;
  if (index < 0 || index >= Columns().Count()) {
    TCustomDBAxisGridX::WMDeferredLayout();
    return;
  }
  TSTColumnFilterX& filter = GetColumn(index)->STFilter();
  const QScopedValueRollback<bool> editing(filter.ItemActionRunning, true);
  TCustomDBAxisGridX::WMDeferredLayout();
}

// ---- the item list's parts ----------------------------------------------------------------------------------

void TCustomDBGridX::RecalcFooterSums() { sumList_->RecalcAll(); }

int TCustomDBGridX::SelectedRowCount() const { return selectedRows_->Count(); }

Bookmark TCustomDBGridX::SelectedRow(int index) const { return selectedRows_->GetItem(index); }

}  // namespace velmora::grid
