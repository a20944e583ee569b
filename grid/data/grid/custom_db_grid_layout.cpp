// The data grid's record window: the layout pass, the row count that sizes the data link's
// buffers to the whole rows that fit, the reactions to each dataset notification, moving the
// current column, saving and restoring the position, and the repaint requests of a scroll.
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_grouping.h"

#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/grid/record_window_math.h"

#include "grid/base/axis/axis_routines.h"
#include "grid/base/grid/grid_support.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/scoped_flag.h"

#include "data/dataset.h"
#include "data/field.h"
#include "data/first_error.h"

#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cstdlib>
#include <optional>
#include <utility>

namespace velmora::grid {

namespace {

// The base grid's auto-scroll directions, as TimedScroll receives them.
constexpr int kScrollUp = 4;
constexpr int kScrollDown = 8;

class ScopedScrollBarLockX {
 public:
  explicit ScopedScrollBarLockX(TCustomGridX& grid) : grid_(&grid) { grid_->LockScrollBarUpdate(); }
  // A handler run inside may free the grid: nothing is left to unlock then.
  ~ScopedScrollBarLockX() {
    if (grid_) grid_->UnlockScrollBarUpdate();
  }
  ScopedScrollBarLockX(const ScopedScrollBarLockX&) = delete;
  ScopedScrollBarLockX& operator=(const ScopedScrollBarLockX&) = delete;

 private:
  QPointer<TCustomGridX> grid_;
};

// A notification after the detail panel's hide raised does not ask the panel again; the flag is
// as before once the notification ends, unless the grid went meanwhile.
auto PanelHideRaisedWhile(bool& flag, bool raised, const QPointer<TCustomDBGridX>& alive) {
  const bool was = std::exchange(flag, flag || raised);
  return qScopeGuard([&flag, was, alive] {
    if (alive) flag = was;
  });
}

}  // namespace

int TCustomDBGridX::TitleOffset() const { return ((options_ & dgTitles) ? 1 : 0) + (IsFilterRowVisible() ? 1 : 0); }

bool TCustomDBGridX::IsFilterRowVisible() const {
  return stFilter_ && stFilter_->Visible() && stFilter_->Location() == stflUnderTitleFilterX;
}

int TCustomDBGridX::RowLineWidth() const { return (options_ & dgRowLines) ? GridLineWidth() : 0; }
int TCustomDBGridX::ColLineWidth() const { return (options_ & dgColLines) ? GridLineWidth() : 0; }

// ---- layout pass ------------------------------------------------------------------------------------------

void TCustomDBGridX::InternalLayout() {
  if (Loading() || Destroying() || destroyingGrid_) return;
  std::optional<ScopedScrollBarLockX> lock(std::in_place, *this);
  // Widths, fonts and options may all change what a record's row needs.
  rowHeightsPending_ = true;
  // New fixed rows or columns put the base grid's current cell on the first column; the
  // column the user was on stays current (no column exit or entry happened).
  const int keepColumn = rowPanel_->Active() ? -1 : Col() - indicatorOffset_;
  // An editor open on that column stays open on it (shown again once the layout ends).
  const bool editorOpen = EditorMode() && IsEditorVisible();
  const int editorRow = Row() - FixedRows();
  const Bookmark editorRecord = editorOpen ? EditedRecord() : Bookmark();
  indicatorOffset_ = HasIndicatorColumn() ? 1 : 0;
  // The columns dropped there, and the rows and the current cell moved in view below, run handlers
  // (selection, top-left) that may free the grid (its window closed).
  const QPointer<TCustomDBGridX> alive(this);
  TCustomDBAxisGridX::InternalLayout();
  if (!alive) return;

  // Visible columns in collection order; FrozenCols counts visible columns only.
  TDBGridColumnsX& columns = DBColumns();
  visibleList_.Clear();
  VisibleColumns().clear();
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnX* column = columns.GetColumn(i);
    if (!column->Visible()) continue;
    visibleList_.Add(column);
    VisibleColumns().push_back(column);
  }
  const int visible = visibleList_.Count();
  // At least one visible column stays scrollable; hidden columns among the frozen ones and
  // directly after them go with them, those after the next visible one do not.
  const int frozenVisible = std::min(frozenCols_, std::max(0, visible - 1));
  int hiddenFrozen = 0;
  for (int i = 0, shown = 0; i < columns.Count() && shown <= frozenVisible; ++i) {
    if (columns.GetColumn(i)->Visible()) ++shown;
    else if (shown <= frozenVisible) ++hiddenFrozen;
  }
  columns.FirstVisibleAfterFrozen = frozenCols_ < visible ? visibleList_.GetColumn(frozenCols_) : nullptr;
  columns.SetLastVisibleColumn(visible > 0 ? visibleList_.GetColumn(visible - 1) : nullptr);

  // Fixed, frozen and contra columns.
  const bool active = DataLinkX().Active() || columns.GetState() == csCustomizedX;
  int fixed = indicatorOffset_;
  int frozen = 0;
  int contra = 0;
  int colCount = indicatorOffset_ + columns.Count();
  if (active) {
    frozen = frozenVisible;
    if (frozen > 0) frozen += hiddenFrozen;
    fixed = indicatorOffset_ + frozen;
    // The setting counts visible columns; the base grid fixes raw ones, so hidden columns
    // after and among the last visible ones go with them.
    int contraVisible = std::clamp(contraColCountSetting_, 0, std::max(0, visible - frozenVisible - 1));
    for (int i = columns.Count() - 1; i >= 0 && contraVisible > 0; --i) {
      ++contra;
      if (columns.GetColumn(i)->Visible()) --contraVisible;
    }
    colCount -= contra;
  }
  // In row panel mode every column shares one raw column.
  if (rowPanel_->Active()) {
    fixed = indicatorOffset_;
    frozen = contra = 0;
    colCount = indicatorOffset_ + 1;
  }
  colCount = std::max(colCount, fixed + 1);
  if (FixedCols() >= colCount) SetFixedCols(0);
  SetColCount(colCount);
  SetContraColCount(contra);
  SetFixedCols(fixed);
  SetFrozenColCount(frozen);
  SetFixedCols(fixed);

  ComputeRowMetrics();
  ComputeTitleRowHeight();
  CalcFooterRowHeights();
  // The grouping panel's boxes take the title height; the panel's height follows them.
  if (dataGrouping_->GroupPanelVisible()) CalcGroupingPanelLayout();
  UpdateGroupingPanelHeight();
  if (rowPanel_->Active()) {
    rowPanel_->LayoutRowPanelColumns();
    if (autoFitColWidths_ && !Designing()) {
      const int available = ClientSize().width() - (indicatorOffset_ > 0 ? CalcIndicatorWidth() + GridLineWidth() : 0);
      rowPanel_->ScaleRowPanelColumnWidths(rowPanel_->RowPanelWidth(), available - GridLineWidth());
    }
    dataRowHeight_ = rowPanel_->RowPanelHeight();
    if (options_ & dgTitles) titleRowHeight_ = rowPanel_->RowPanelHeight();
    std::fill(footerParams_->RowHeights.begin(), footerParams_->RowHeights.end(), rowPanel_->RowPanelHeight());
  } else if (autoFitColWidths_ && !Designing()) {
    FitColumnWidths();
    // Bands span the fitted widths, and a wrapped band caption's height follows them.
    if (titleParams_->MultiTitle()) {
      ComputeTitleRowHeight();
      if (dataGrouping_->GroupPanelVisible()) CalcGroupingPanelLayout();
      UpdateGroupingPanelHeight();
    }
  }
  UpdateColWidths();
  const int leftCol = LeftCol();
  UpdateRowCount();
  if (!alive) return;
  if ((options_ & dgRowSelect) && leftCol < ColCount() && leftCol >= FixedCols()) SetLeftCol(leftCol);
  if (!alive) return;
  UpdateActive();
  if (!alive) return;
  const int keepRaw = indicatorOffset_ + keepColumn;
  if (keepColumn >= 0 && !rowPanel_->Active() && keepRaw != Col() && keepRaw < ColCount() &&
      keepColumn < Columns().Count() && GetColumn(keepColumn)->Visible()) {
    MoveCurrentCell(keepRaw, Row(), true, !(options_ & dgRowSelect), false);
    if (!alive) return;
  }
  // As row panels all columns share one raw column.
  const bool editorColumn = rowPanel_->Active() ? Col() == indicatorOffset_ : keepColumn >= 0 && Col() == keepRaw;
  if (editorOpen && !EditorMode() && editorColumn && StillOnEditedRow(editorRecord, editorRow))
    TCustomDBAxisGridX::ShowEditor();
  // Columns gone or moved: the search panel's find stands in the column now current.
  if (searchPanel_ && searchPanel_->IsSearchEditorActive() && !(options_ & dgRowSelect))
    searchPanel_->SetSearchColumn(GetSelectedIndex());
  if (stFilter_->FilterEditActive() && !movingColumn_) stFilter_->UpdateFilterEdit(false);
  // A list opened by a title's button closes when the button is gone (the grouping panel's
  // buttons stay with their boxes).
  if (stFilter_->TitleFilterListOpen() && panelFilterLevel_ < 0) {
    TColumnX* listed = stFilter_->TitleListColumn();
    if (!listed || !(options_ & dgTitles) || !listed->Visible()) stFilter_->CloseTitleFilterList(false);
  }
  rowDetailPanel_->UpdateRowDetailPanel();
  InvalidateAllRows();
  // The bars held still during the layout; the columns may now overflow the client or fit it.
  lock.reset();
  UpdateScrollRange();
}

void TCustomDBGridX::ComputeRowMetrics() {
  const DataRowMetricsX r = CalcDataRowMetricsX(MeasureGridFontX(font()), rowHeight_, rowLines_, Flat(),
                                                RowLineWidth(), (optionsX_ & dghFitRowHeightToText) != 0);
  dataRowHeight_ = r.DataRowHeight;
  textLineHeight_ = r.TextLineHeight;
  rowHeight_ = r.RowHeight;
  rowLines_ = r.RowLines;
}

bool TCustomDBGridX::RowsHoldSeveralLines() const {
  const GridFontMetricsX m = MeasureGridFontX(font());
  return dataRowHeight_ > m.ExternalLeading + m.CharHeight + m.InternalLeading + CellTextMargin();
}

void TCustomDBGridX::ComputeTitleRowHeight() {
  if (!(options_ & dgTitles)) return;
  // The tallest title font decides.
  QFont tallest = titleParams_->Font().Font;
  int wg = 0;
  for (int i = 0; i < Columns().Count(); ++i) {
    const QFont f = GetColumn(i)->Title().Font().Font;
    const int h = MeasureGridFontX(f).WgHeight;
    if (h > wg) {
      wg = h;
      tallest = f;
    }
  }
  const GridFontMetricsX m = MeasureGridFontX(tallest);
  if (wg == 0) wg = m.WgHeight;
  titleRowHeight_ = wg + CellTextMargin();
  if (titleParams_->RowHeight() > 0 || titleParams_->RowLines() > 0) {
    const int lines = titleParams_->RowLines();
    titleRowHeight_ = (lines > 0 ? lines * m.CharHeight + m.ExternalLeading + 2 : 0) + titleParams_->RowHeight();
    if (options_ & dgRowLines) ++titleRowHeight_;
  }
  BuildHeadTree();
}

// Every footer row alike: its fixed part and lines, else the data row when the fonts match,
// else the footer font's own line.
void TCustomDBGridX::CalcFooterRowHeights() {
  const TFontX& footerFont = footerParams_->Font();
  const GridFontMetricsX m = MeasureGridFontX(footerFont.Font);
  int height = dataRowHeight_;
  if (footerParams_->RowLines() != 0 || footerParams_->RowHeight() != 0) {
    height = footerParams_->RowHeight() + footerParams_->RowLines() * (m.CharHeight + m.ExternalLeading);
  } else if (footerFont.Font.pointSizeF() != font().pointSizeF() || footerFont.Font.pixelSize() != font().pixelSize()) {
    height = m.WgHeight + CellTextMargin();
  }
  footerParams_->RowHeights.assign(size_t(std::max(0, footerRowCount_)), height);
}

void TCustomDBGridX::UpdateColWidths() {
  for (int i = 0; i < Columns().Count(); ++i) {
    TColumnX* column = GetColumn(i);
    const int raw = indicatorOffset_ + i;
    if (raw >= GetFullColCount()) break;
    SetTabStops(raw, column->Visible());
    // The group indent widens the first visible column's cell.
    SetColWidths(raw, column->Visible() ? column->GetDisplayWidth() : 0);
  }
  if (indicatorOffset_ > 0) {
    indicatorWidth_ = CalcIndicatorWidth();
    SetColWidths(0, indicatorWidth_);
  }
  if (rowPanel_->Active() && indicatorOffset_ < GetFullColCount()) {
    SetTabStops(indicatorOffset_, true);
    SetColWidths(indicatorOffset_, rowPanel_->RowPanelWidth());
  }
}

// ---- the record window ----------------------------------------------------------------------------------------

void TCustomDBGridX::UpdateRowCount() {
  if (destroyingGrid_) return;
  if (MemTableMode()) {
    UpdateMemTableRowCount();
    return;
  }
  const int titleOffset = TitleOffset();
  const int oldRowCount = RowCount();
  // A title or filter row gone leaves its height on the row that is a data row now.
  const int oldFixedRows = FixedRows();
  if (RowCount() <= titleOffset) SetRowCount(titleOffset + 1);
  SetFixedRows(titleOffset);
  // The filter row is the frozen row the current cell may enter.
  SetFrozenRowCount(IsFilterRowVisible() ? 1 : 0);
  const int lineWidth = RowLineWidth();
  const int footers = GetTotalFooterRowCount();
  FixedRowsHeightX fixed;
  fixed.Titles = (options_ & dgTitles) != 0;
  fixed.TitleRowHeight = titleRowHeight_;
  fixed.FilterRows = IsFilterRowVisible() ? 1 : 0;
  fixed.FilterRowHeight = fixed.FilterRows ? stFilter_->CalcRowHeight() : dataRowHeight_;
  fixed.FooterRows = footers;
  fixed.DataRowHeight = dataRowHeight_;
  fixed.LineWidth = lineWidth;
  // Taller footer rows leave room for fewer records: none of the buffer's rows hides under them.
  fixed.FooterRowHeights = footerParams_->RowHeights;
  const int fixedHeight = CalcFixedRowsHeightX(fixed);

  TAxisGridDataLinkX& link = DataLinkX();
  const DataSet* ds = link.GetDataSet();
  const bool records = link.Active() && ds && !ds->IsEmpty();
  int rows = titleOffset + 1;
  if (records) {
    const int indents = OutBoundaryData().TopIndent() + OutBoundaryData().BottomIndent();
    link.SetBufferCount(CalcBufferCountX(ClientSize().height(), indents, fixedHeight, dataRowHeight_, lineWidth));
    rows = link.RecordCount() + titleOffset;
  }
  LockEditorUpdate();
  struct Unlock {
    TCustomDBAxisGridX* g;
    ~Unlock() { g->UnlockEditorUpdate(); }
  } unlock{this};
  if (Row() >= rows) MoveCurrentCell(Col(), rows - 1, true, false, false);
  SetRowCount(rows);
  SetContraRowCount(footers);
  const int rowHeight = dataRowHeight_ + lineWidth;
  if (DefaultRowHeight() != rowHeight) SetDefaultRowHeight(rowHeight);
  for (int row = titleOffset; row < std::min(oldFixedRows, rows); ++row) {
    if (GetRowHeights(row) != rowHeight && row != rowDetailPanel_->EnlargedRow()) SetRowHeights(row, rowHeight);
  }
  if ((options_ & dgTitles) && GetRowHeights(0) != titleRowHeight_ + lineWidth) {
    SetRowHeights(0, titleRowHeight_ + lineWidth);
  }
  if (fixed.FilterRows && GetRowHeights(titleOffset - 1) != fixed.FilterRowHeight + lineWidth)
    SetRowHeights(titleOffset - 1, fixed.FilterRowHeight + lineWidth);
  for (int i = 0; i < footers; ++i) {
    const std::vector<int>& heights = footerParams_->RowHeights;
    const int height = i < int(heights.size()) ? heights[size_t(i)] : dataRowHeight_;
    if (GetRowHeights(rows + i) != height + lineWidth) SetRowHeights(rows + i, height + lineWidth);
  }
  if (TopRow() != titleOffset && titleOffset < RowCount()) SetTopRow(titleOffset);
  if (records) UpdateActive();
  UpdateScrollRange();
  if (rows != oldRowCount) InvalidateAllRows();
}

void TCustomDBGridX::UpdateActive() {
  if (!insideIncSearch_) StopIncrementalSearch();
  if (MemTableMode()) {
    MemTableScrolled(0);
    return;
  }
  TAxisGridDataLinkX& link = DataLinkX();
  if (!link.Active() || Loading()) return;
  const int target = link.ActiveRecord() + TitleOffset();
  if (target != Row() && target < RowCount() && Col() < ColCount()) {
    if (!(options_ & dgAlwaysShowEditor)) HideEditor();
    MoveCurrentCell(Col(), target, false, false, false);
    InvalidateEditor();
  }
}

void TCustomDBGridX::resizeEvent(QResizeEvent* event) {
  // Inside nested updates the size change waits for their end too: dropping it would leave
  // the rows and bars of the old size.
  if (UpdateCount() > 1) {
    QAbstractScrollArea::resizeEvent(event);
    deferredResize_ = true;
    return;
  }
  {
    // The range is refreshed below, once the row count is known.
    const ScopedScrollRangeUpdateX range(*this);
    TCustomDBAxisGridX::resizeEvent(event);
  }
  GuardedCall([this] {
    if (Loading()) return;
    if (UpdateCount() > 0) {
      deferredResize_ = true;
    } else if (!autoFitColWidths_ || Designing()) {
      UpdateScrollRange();
      UpdateRowCount();
      UpdateScrollBar();
      if (stFilter_->FilterEditActive()) stFilter_->UpdateFilterEdit(false);
    } else {
      // Fitted columns follow the client width: a new layout refits them.
      LayoutChanged();
      InvalidateEditor();
    }
    UpdateHorzExtScrollBar();
    if (IsExtScrollBarUsed()) UpdateScrollBarPanels();
    if (searchPanel_) searchPanel_->PlaceSearchPanel();
    rowDetailPanel_->UpdateRowDetailPanel();
  });
}

// ---- notifications ---------------------------------------------------------------------------------------------

void TCustomDBGridX::LinkActive(bool value) {
  DataSet* ds = DataLinkX().GetDataSet();
  // Records and grid-made columns of the closed or replaced dataset are gone with it; the
  // selection's handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  selection_->LinkActive(value);
  if (!alive) return;
  // A Shift range of the records that went starts afresh: its anchor went with them.
  keySelecting_ = false;
  keyAnchor_ = Bookmark();
  // A dataset that goes is let go at once; one that comes is taken after the grouping, whose
  // tree is built when it opens even if the footers' recount then fails.
  if (!value || destroyingGrid_) sumList_->SetDataSet(nullptr);
  // A search filter belongs to the dataset it was applied to while it stays open here: a closed
  // dataset would reopen with no record passing, another would stay filtered by this grid.
  if (searchPanel_) searchPanel_->ReleaseSearchFilterUnless(value ? ds : nullptr);
  if (destroyingGrid_) return;
  // A hide handler that raises, like a recount that fails, is told to the one who opened or
  // closed the dataset once the grid has laid out the records there are.
  FirstError recount;
  // The hide handler may free the grid: nothing of it is read then.
  if (!value) recount.Run([this] { rowDetailPanel_->SetVisible(false); });
  if (!alive) {
    recount.RethrowIfAny();
    return;
  }
  TCustomDBAxisGridX::LinkActive(value);
  dataGrouping_->LinkChanged();
  if (value) recount.Run([&] { sumList_->SetDataSet(ds); });
  // A recount handler may free the grid.
  if (!alive) {
    recount.RethrowIfAny();
    return;
  }
  for (int i = 0; i < Columns().Count(); ++i) RefreshColumnLookupValues(GetColumn(i));
  // Grouped records are ordered by the markers the grid already shows.
  if (MemTableMode() && dataGrouping_->IsGroupingActive()) SortMarkingChanged();
  // Every record becomes a row of its own: the view is taken whole.
  // Grouped rows came with the tree the grouping just built.
  if (MemTableMode() && !Loading()) {
    if (!GroupRowsShown()) RecordViewChanged(-1, rvcReset);
    UpdateRowCount();
  }
  UpdateScrollBar();
  recount.RethrowIfAny();
}

void TCustomDBGridX::MemTableModeChanged() {
  if (destroyingGrid_ || !DataLinkX().Active()) return;
  // Each step runs even after an earlier one raised: a grid stopped half-way would keep the rows
  // of the former mode. The first error then reaches the caller.
  FirstError raised;
  // As when the dataset comes: every record a row of its own, or the record window again.
  raised.Run([this] { TCustomDBAxisGridX::LayoutChanged(); });
  if (MemTableMode() && !Loading()) {
    // Grouped, the rows are the group tree's, which the record window left as it was.
    raised.Run([this] {
      if (GroupRowsShown()) GroupDataTreeChanged();
      else RecordViewChanged(-1, rvcReset);
    });
  }
  raised.Run([this] { UpdateRowCount(); });
  if (!MemTableMode()) {
    // Heights fitted to the records of a row each would stay on rows that show other records
    // as the window scrolls: the window's rows take the data row height (the detail panel's
    // row keeps its own).
    const int standard = dataRowHeight_ + RowLineWidth();
    const int first = TitleOffset();
    const int rows = std::min(RowCount(), first + DataLinkX().RecordCount());
    // A taller row left for later (a group row's) would read as one the user sized.
    const QScopedValueRollback<bool> restoring(restoringRowHeights_, true);
    for (int row = first; row < rows; ++row)
      if (GetRowHeights(row) != standard && !(rowDetailPanel_->Visible() && row == rowDetailPanel_->EnlargedRow()))
        SetRowHeights(row, standard);
  }
  UpdateScrollBar();
  InvalidateGrid();
  raised.RethrowIfAny();
}

void TCustomDBGridX::DataChanged() {
  if (inDataChanged_ || destroyingGrid_) return;
  // The detail panel's hide handler may free the grid: nothing of it is read then.
  const QPointer<TCustomDBGridX> alive(this);
  const ScopedFlagX inside(inDataChanged_, [&alive] { return !alive.isNull(); });
  // A change that leaves no current record, or moved it to another record than the one the
  // link saw last, closes the detail panel. A hide handler that raises does not keep the rows
  // on the records that went: its error comes once they show the records as they are.
  FirstError closing;
  // The table's reset just before this change asked already and was refused by a raise; a change
  // that finds another record current is a step of its own.
  const DataSet* current = DataLinkX().GetDataSet();
  const bool raisedInReset = std::exchange(panelHideRaisedInReset_, false) && current &&
                             current->GetBookmark() == panelHideRaisedInResetOn_;
  if (rowDetailPanel_->Visible() && !raisedInReset) {
    const TAxisGridDataLinkX& link = DataLinkX();
    const DataSet* data = link.GetDataSet();
    if (!link.Active() || !data || data->IsEmpty() ||
        (!GroupRowsShown() && data->GetBookmark() != link.SavedBookmark()) || !IsCurrentRecordRow(CurrentRecordRow()))
      closing.Run([this] { rowDetailPanel_->SetVisible(false); });
  }
  if (!alive) {
    closing.RethrowIfAny();
    return;
  }
  const auto restore = PanelHideRaisedWhile(panelHideRaised_, closing.Raised() || raisedInReset, alive);
  TCustomDBAxisGridX::DataChanged();
  if (Designing() && sumList_->Active()) sumList_->RecalcAll();
  // The rows counted again and their follow of the record move the view: a top-left handler that
  // raises there does not keep the current row on the record the dataset left; its error comes
  // once the rows show the records as they are.
  closing.Run([this] {
    if (CalcIndicatorWidth() != indicatorWidth_) {
      UpdateIndicatorWidth();
    } else {
      UpdateRowCount();
    }
  });
  if (!alive) {
    closing.RethrowIfAny();
    return;
  }
  // In the in-memory mode the rows' follow of the record scrolls the view, whose top-left
  // handler may free the grid too.
  closing.Run([this] { UpdateActive(); });
  if (!alive) {
    closing.RethrowIfAny();
    return;
  }
  UpdateScrollBar();
  const DataSet* ds = DataLinkX().GetDataSet();
  if (selectedRows_->Count() > 0 && ds && ds->State() != dsEdit && ds->State() != dsInsert) {
    // Records that went leave the selection: its handler may free the grid.
    selectedRows_->Refresh();
    if (!alive) {
      closing.RethrowIfAny();
      return;
    }
  }
  InvalidateEditor();
  rowDetailPanel_->UpdateRowDetailPanel();
  InvalidateAllRows();
  closing.RethrowIfAny();
}

void TCustomDBGridX::Scroll(int distance) {
  TAxisGridDataLinkX& link = DataLinkX();
  if (!link.Active() || destroyingGrid_) return;
  // The dataset has moved: a hide handler that raises does not keep the current row on the
  // record it left; its error comes once the rows have followed.
  FirstError closing;
  // The hide handler may free the grid: nothing of it is read then.
  const QPointer<TCustomDBGridX> alive(this);
  if (!panelHideRaised_) closing.Run([this] { rowDetailPanel_->SetVisible(false); });
  if (!alive) {
    closing.RethrowIfAny();
    return;
  }
  // The rows' scroll runs the view's handlers, which may free the grid too.
  const auto restore = PanelHideRaisedWhile(panelHideRaised_, closing.Raised(), alive);
  {
    // One the application keeps open goes with the record, to the row it now stands on.
    const auto follow = qScopeGuard([&] {
      if (alive && rowDetailPanel_->Visible()) rowDetailPanel_->UpdateRowDetailPanel();
    });
    if (MemTableMode()) MemTableScrolled(distance);
    else ScrollRecordWindow(distance);
  }
  closing.RethrowIfAny();
}

void TCustomDBGridX::ScrollRecordWindow(int distance) {
  TAxisGridDataLinkX& link = DataLinkX();
  const QRect before = RowRect(Row());
  if (link.ActiveRecord() >= RowCount() - TitleOffset()) UpdateRowCount();
  UpdateActive();
  UpdateScrollBar();
  if ((optionsX_ & dghShowRecNo) && CalcIndicatorWidth() != indicatorWidth_) UpdateIndicatorWidth();
  if (BackgroundPictureShown()) {
    InvalidateAllRows();
    return;
  }
  InvalidateArea(before);
  InvalidateArea(RowRect(Row()));
  if (distance != 0) {
    if (IsEditorVisible()) HideEditor();
    const int dataRows = RowCount() - TitleOffset();
    if (std::abs(distance) > dataRows) {
      InvalidateAllRows();
      if (options_ & dgAlwaysShowEditor) ShowEditor();
      return;
    }
    const int step = dataRowHeight_ + RowLineWidth();
    const QRect first = RowRect(TitleOffset());
    const QRect last = RowRect(RowCount() - 1);
    ScrollRows(-distance * step, QRect(first.topLeft(), last.bottomRight()));
    if (HasIndicatorColumn()) InvalidateArea(RowRect(Row()));
    // The hot look moved up with the rows; the row under the mouse shows another record.
    const int hot = HotTrackRow();
    if (hot >= TitleOffset() && hot < RowCount()) {
      if (hot - distance >= TitleOffset() && hot - distance < RowCount()) InvalidateArea(RowRect(hot - distance));
      InvalidateArea(RowRect(hot));
    }
    if (options_ & dgAlwaysShowEditor) ShowEditor();
    // The top row shows every value, also one it hid as equal to the record above.
    if (AnyColumnHidesDuplicates()) InvalidateArea(RowRect(TitleOffset()));
  }
  InvalidateFooter();
}

void TCustomDBGridX::CurrentCellMoved(const TGridCoord& oldCurrent) {
  TCustomDBAxisGridX::CurrentCellMoved(oldCurrent);
  // A record's move repaints its rows elsewhere; the filter row made current moves no record.
  if (oldCurrent.Y == Row() || !HasIndicatorColumn()) return;
  InvalidateCell(0, oldCurrent.Y);
  InvalidateCell(0, Row());
}

void TCustomDBGridX::EditingChanged() {
  TCustomDBAxisGridX::EditingChanged();
  if ((options_ & dgIndicator) && !destroyingGrid_) InvalidateArea(RowRect(Row()));
}

void TCustomDBGridX::RecordChanged(Field* field) {
  TCustomDBAxisGridX::RecordChanged(field);
  if (!destroyingGrid_) InvalidateCurrentRecordElsewhere();
}

void TCustomDBGridX::UpdateData() {
  // The data link hears nothing of the grid's own writes, and a refused post repaints nothing
  // after them: every cell of the record and a footer showing a written field follow here, also
  // when a write throws.
  const QPointer<TCustomDBGridX> alive(this);
  const auto repaint = qScopeGuard([this, &alive] {
    // The write's handlers may have freed the grid.
    if (!alive || destroyingGrid_) return;
    InvalidateRowCellsX(this, Row());
    InvalidateCurrentRecordElsewhere();
  });
  TCustomDBAxisGridX::UpdateData();
}

void TCustomDBGridX::InvalidateCurrentRecordElsewhere() {
  // Over a group row the record the dataset stands on shows in a row of its own.
  const TGroupDataTreeNodeX* current = GroupRowsShown() ? CurrentDataNode() : nullptr;
  if (current && current->NodeType != gntRecord) {
    if (IMemTableX* table = MemTableMode()) {
      const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
      const int flat = tree.IndexOfFlatVisibleItem(tree.FindRecordNode(table->CurrentIndex()));
      if (flat >= 0 && TitleOffset() + flat != Row()) InvalidateRow(TitleOffset() + flat);
    }
  }
  // A footer may show a value of the current record.
  if (FooterRowCount() > 0) InvalidateFooter();
}

bool TCustomDBGridX::IsSmoothHorzScroll() {
  if (rowPanel_->Active()) return true;
  // An outside bar keeps the base answer: its range counts columns. The panel strip shows the
  // grid's own values, pixels included, so it scrolls as the grid's own bar would.
  if (!horzScrollBar_ || horzScrollBar_->ExtScrollBar()) return TCustomDBAxisGridX::IsSmoothHorzScroll();
  return horzScrollBar_->SmoothStep();
}

QRect TCustomDBGridX::CalcCellDrawRect(int col, int row) {
  QRect rect = TCustomDBAxisGridX::CalcCellDrawRect(col, row);
  if (rect.isEmpty()) return rect;
  const TCellTypeX type = GetCellType(col, row);
  if (rowPanel_->Active()) return rowPanel_->CellDrawRect(type, rect);
  // Takes pixels off the cell's leading edge (its right right to left).
  const auto cutLeading = [&](int pixels) {
    if (UseRightToLeftAlignment()) rect.setRight(rect.right() - pixels);
    else rect.setLeft(rect.left() + pixels);
  };
  if (type.RowArea == 2 && type.ColArea == 1 && GroupRowsShown() && visibleList_.Count() > 0 &&
      visibleList_.GetColumn(0)->Index() == type.AreaCol) {
    // The first column's own part: after the level bands (at the right edge right to left) and
    // above the row's line, which the grid leaves to the bands there.
    cutLeading(std::min(groupIndent_, rect.width()));
    if (GridLineParams().GetDataHorzLines()) rect.setBottom(rect.bottom() - GridLineWidth());
  }
  if (type.RowArea == 2 && type.ColArea == 1 && rowDetailPanel_->Active() && TreeShown() &&
      visibleList_.GetColumn(0)->Index() == type.AreaCol && type.AreaRow < GetRecordRowCount()) {
    // The detail sign follows the tree's indentation: the cell's own part starts past both.
    int indent = 0;
    {
      ScopedRowReadX read(*this, type.AreaRow);
      indent = std::min(GetTreeIndent(), rect.width());
    }
    cutLeading(indent);
  }
  return rowDetailPanel_->CellDrawRect(type, row, rect);
}

// ---- repaint requests ----------------------------------------------------------------------------------------------

QRect TCustomDBGridX::RowRect(int row) const {
  const QRect cell = CellRect(0, row);
  if (cell.isEmpty()) return {};
  return QRect(0, cell.top(), ClientSize().width(), cell.height());
}

void TCustomDBGridX::InvalidateArea(const QRect& rect) {
  if (!rect.isEmpty()) viewport()->update(rect);
}

void TCustomDBGridX::InvalidateAllRows() { InvalidateGrid(); }

void TCustomDBGridX::ScrollRows(int dy, const QRect& rect) {
  // The centred notice would be scrolled away with the rows: repaint instead.
  if (emptyDataInfo_->IsShown()) InvalidateAllRows();
  else if (!rect.isEmpty()) viewport()->scroll(0, dy, rect);
}

void TCustomDBGridX::InvalidateFooter() {
  if (destroyingGrid_) return;
  const int footers = GetTotalFooterRowCount();
  for (int i = 0; i < footers; ++i) InvalidateArea(RowRect(RowCount() + i));
}

// ---- moving -----------------------------------------------------------------------------------------------------

int TCustomDBGridX::MoveBy(int distance) {
  // An open detail panel closes first; one that stays open keeps the record.
  if (rowDetailPanel_->Visible() && !rowDetailPanel_->SetVisible(false)) return 0;
  if (GroupRowsShown()) return GroupModeMoveBy(distance, false);
  return DataLinkX().MoveBy(distance);
}

bool TCustomDBGridX::IsEof() const {
  return GroupRowsShown() ? dataGrouping_->Cursor().AtEnd() : DataLinkX().Eof();
}

bool TCustomDBGridX::IsBof() const {
  return GroupRowsShown() ? dataGrouping_->Cursor().AtStart() : DataLinkX().Bof();
}

int TCustomDBGridX::GetSelectedIndex() {
  return rowPanel_->Active() ? rowPanel_->SelectedColumn() : Col() - indicatorOffset_;
}

void TCustomDBGridX::SetSelectedIndex(int index) { MoveCol(index, 0, false); }

TColumnX* TCustomDBGridX::ColumnAtGridCol(int col) const {
  const int index = col - indicatorOffset_;
  return index >= 0 && index < Columns().Count() ? GetColumn(index) : nullptr;
}

int TCustomDBGridX::GridColOf(const TColumnX* column) const { return column->Index() + indicatorOffset_; }

void TCustomDBGridX::MoveCol(int index, int direction, bool select) {
  DataSet* ds = DataLinkX().Active() ? DataLinkX().GetDataSet() : nullptr;
  // Shift with a column move: a rectangle from the current cell, grown to the cell reached.
  const bool rectangle = select && ds && !(options_ & dgRowSelect) && CanSelectType(gstRectangle);
  // The selection's handler, the column handlers, and the view's top-left handler as the column
  // comes into view, may free the grid (its window closed): the move ends there.
  const QPointer<TCustomDBGridX> alive(this);
  if (rectangle && selection_->SelectionType() != gstRectangle) {
    selection_->Rect().Select(GetSelectedIndex(), ds->GetBookmark(), false);
    if (!alive) return;
  }
  GridDataLink().WriteBack();
  const int last = Columns().Count() - ContraColCount() - 1;
  if (last < 0) return;
  index = std::clamp(index, 0, last);
  if (direction != 0) {
    while (index >= 0 && index <= last && !GetColumn(index)->Visible()) index += direction;
    if (index < 0 || index > last) return;
  }
  const int old = GetSelectedIndex();
  if (index != old) {
    if (!inColExit_) {
      const ScopedFlagX exiting(inColExit_, [&alive] { return !alive.isNull(); });
      ColExit();
      if (!alive || GetSelectedIndex() != old) return;
    }
    if (!(options_ & dgAlwaysShowEditor)) HideEditor();
    if (rowPanel_->Active()) {
      rowPanel_->SetSelectedColumn(index);
      rowPanel_->ScrollColumnIntoView(index);
      if (!alive) return;
      // The grid cell stays the same: an editor left shown is loaded for its new panel cell.
      InvalidateEditor();
    } else if (!(options_ & dgRowSelect)) {
      const int raw = index + indicatorOffset_;
      if (raw < FixedCols() || raw >= ColCount()) {
        SetCol(raw);
      } else {
        MoveCurrentCell(raw, Row(), true, true, false);
      }
      if (!alive) return;
    }
    if (IsEditorAlwaysShown() && GetColumn(index)->GetValueDisplayKind() != vkImageX &&
        GetColumn(index)->GetValueDisplayKind() != vkCheckboxX) {
      ShowEditor();
    }
    ColEnter();
    if (!alive) return;
  }
  if (rectangle) {
    selection_->Rect().Select(GetSelectedIndex(), ds->GetBookmark(), true);
    if (!alive) return;
  }
  if (!insideIncSearch_) StopIncrementalSearch();
  const int current = GetSelectedIndex();
  DBColumns().SetCurrentColumn(current >= 0 && current < Columns().Count() ? GetColumn(current) : nullptr);
}

TColumnX* TCustomDBGridX::ColumnKeptByMove() {
  if (movingColumn_ || destroyingGrid_) return nullptr;
  // Text typed into the cell goes to the field of its own column before the columns move.
  GridDataLink().WriteBack();
  const TInplaceEdit* editor = InplaceEditor();
  const bool open = EditorMode() && IsEditorVisible();
  editorKeptByMove_ = {open, open && editor->Modified(), open ? editor->Text() : QString()};
  const int index = GetSelectedIndex();
  return index >= 0 && index < Columns().Count() ? GetColumn(index) : nullptr;
}

void TCustomDBGridX::KeepCurrentColumn(TColumnX* column) {
  // The cell moved with its column is no cell left: an editor open on it goes along, with what
  // was typed into it still the user's, checked when the user leaves the cell.
  const EditorKeptByMove kept = std::exchange(editorKeptByMove_, {});
  if (kept.open) KeepTypedTextPending();
  // The cell's exit and entry handlers may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  MoveCurrentCellToColumn(column);
  if (!alive || !kept.open) return;
  if (!EditorMode()) ShowEditor();
  if (!alive) return;
  TInplaceEdit* editor = InplaceEditor();
  if (kept.typed && editor && editor->isVisible() && editor->Text() == kept.text) editor->SetModified(true);
}

void TCustomDBGridX::MoveCurrentCellToColumn(TColumnX* column) {
  const int index = column->Index();
  if (rowPanel_->Active()) {
    // All columns share one grid column: the panel's selected column is the current cell.
    if (index < 0 || index == GetSelectedIndex()) return;
    rowPanel_->SetSelectedColumn(index);
    InvalidateEditor();
    return;
  }
  const int raw = index + indicatorOffset_;
  if (index < 0 || index == GetSelectedIndex() || raw < FixedCols() || raw >= ColCount()) return;
  MoveCurrentCell(raw, Row(), true, !(options_ & dgRowSelect), false);
}

void TCustomDBGridX::TimedScroll(int directions) {
  TAxisGridDataLinkX& link = DataLinkX();
  if (!link.Active()) return;
  if (MemTableMode() && (directions & (kScrollUp | kScrollDown))) {
    // Every record is a row: the record just above the top row or below the last whole one.
    const int target = (directions & kScrollUp) ? TopRow() - 1 : CalcDrawInfo().Vert.LastFullCell + 1;
    if (target >= FixedRows() && target < RowCount()) MoveBy(target - Row());
    directions &= ~(kScrollUp | kScrollDown);
  }
  if (directions & kScrollUp) {
    MoveBy(-(link.ActiveRecord() + 1));
    directions &= ~kScrollUp;
  }
  if (directions & kScrollDown) {
    MoveBy(link.RecordCount() - link.ActiveRecord());
    directions &= ~kScrollDown;
  }
  if (directions != 0) TCustomDBAxisGridX::TimedScroll(directions);
}

// ---- saved position ------------------------------------------------------------------------------------------------

void TCustomDBGridX::SaveCurrentPosition() {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  savedBookmark_ = Bookmark();
  savedDistance_ = 0;
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  if (MemTableMode()) {
    // Every record is a row: the current row keeps its distance from the top row.
    savedBookmark_ = ds->GetBookmark();
    savedDistance_ = Row() - TopRow();
    return;
  }
  savedDistance_ = ReferenceDistanceX(link.RecordCount(), link.ActiveRecord());
  const int back = MoveBy(-savedDistance_);
  savedBookmark_ = ds->GetBookmark();
  MoveBy(-back);
}

void TCustomDBGridX::RestoreCurrentPosition() {
  DataSet* ds = DataLinkX().GetDataSet();
  if (MemTableMode()) {
    {
      ScopedScrollBarLockX lock(*this);
      if (ds && !savedBookmark_.IsNull() && ds->BookmarkValid(savedBookmark_)) {
        ds->GotoBookmark(savedBookmark_);
        const int top = LimitTopRow(Row() - savedDistance_);
        if (top != TopRow()) SetTopRow(top);
      }
    }
    UpdateScrollBar();
    InvalidateAllRows();
    return;
  }
  if (!ds || savedBookmark_.IsNull() || !ds->BookmarkValid(savedBookmark_)) return;
  ds->GotoBookmark(savedBookmark_);
  MoveBy(savedDistance_);
}

void TCustomDBGridX::SaveCurrentRecordKey(const QString& fieldNames) {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  savedKey_ = Variant();
  savedDistance_ = 0;
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  if (MemTableMode()) {
    savedKey_ = ds->FieldValues(fieldNames);
    savedDistance_ = Row() - TopRow();
    return;
  }
  savedDistance_ = ReferenceDistanceX(link.RecordCount(), link.ActiveRecord());
  const int back = MoveBy(-savedDistance_);
  savedKey_ = ds->FieldValues(fieldNames);
  MoveBy(-back);
}

void TCustomDBGridX::RestoreCurrentRecordByKey(const QString& fieldNames) {
  DataSet* ds = DataLinkX().GetDataSet();
  if (!ds || !ds->Active() || savedKey_.IsUnassigned()) return;
  if (MemTableMode()) {
    {
      ScopedScrollBarLockX lock(*this);
      if (ds->Locate(fieldNames, savedKey_, 0)) {
        const int top = LimitTopRow(Row() - savedDistance_);
        if (top != TopRow()) SetTopRow(top);
      }
    }
    UpdateScrollBar();
    InvalidateAllRows();
    return;
  }
  if (ds->Locate(fieldNames, savedKey_, 0)) MoveBy(savedDistance_);
}

// ---- font, flat and row sizing -----------------------------------------------------------------------------------

void TCustomDBGridX::FlatLayoutChanged() {
  TCustomDBAxisGridX::FlatLayoutChanged();
  dataRowHeight_ = DefaultRowHeightFromFont();
  LayoutChanged();
}

// One row sized by the mouse sets the height of all rows.
void TCustomDBGridX::RowHeightsChanged() {
  if (!(optionsX_ & dghAutoFitRowHeight) && !OnGetRowHeight && rowSizingAllowed_ &&
      GridState() == TGridStateX::RowSizing && !GroupRowsShown() && !restoringRowHeights_) {
    const int first = TitleOffset();
    const int standard = dataRowHeight_ + RowLineWidth();
    for (int row = first; row < RowCount(); ++row) {
      const int height = GetRowHeights(row);
      if (height != standard && row != rowDetailPanel_->EnlargedRow()) {
        rowLines_ = 0;
        rowHeight_ = std::max(0, height - RowLineWidth());
        // The rows the layout sets one by one over an in-memory table are not sized by the
        // mouse: the rows still at the old height would take the height back.
        const QScopedValueRollback<bool> sizing(restoringRowHeights_, true);
        LayoutChanged();
        break;
      }
    }
  }
  TCustomDBAxisGridX::RowHeightsChanged();
}

// ---- painting: the footer strip right of the columns; the cells are painted in db_grid_paint.cpp ----------------------------------------------

void TCustomDBGridX::Paint(QPainter& painter) {
  coveredLines_.clear();
  paintedGroups_.clear();
  std::function<void(THeadTreeNode&)> unmark = [&](THeadTreeNode& node) {
    node.Painted = false;
    for (auto& child : node.Children) unmark(*child);
  };
  unmark(headTree_);
  paintError_.reset();
  TCustomDBAxisGridX::Paint(painter);
  if (emptyDataInfo_->IsShown()) emptyDataInfo_->Paint(painter);
  rowPanel_->PaintOverlay(painter);
  // A handler's error ends the cells of this pass and is reported once, after the base
  // grid has balanced its painter.
  if (paintError_) {
    const QString message = *paintError_;
    paintError_.reset();
    ReportError(message);
  }
  PaintRecordMovingLine(painter);
  PaintRowFocusRect(painter);
  // The footer rows right of the last column: the base grid leaves them, so they take the
  // footer colour like the rest of the footer.
  // Right to left that part lies left of the last column.
  if (GetTotalFooterRowCount() == 0) return;
  const TGridDrawInfoX info = CalcDrawInfo();
  if (info.Horz.ShownEnd < info.Horz.ScrollAreaEnd && info.Vert.ContraStart < info.Vert.ContraEnd) {
    QRect rest(QPoint(info.Horz.ShownEnd + 1, info.Vert.ContraStart), QPoint(info.Horz.ScrollAreaEnd, info.Vert.ContraEnd));
    if (UseRightToLeftAlignment()) rest.moveLeft(info.Horz.ClientSize - RightOf(rest));
    painter.fillRect(rest, Resolve(footerParams_->Color() == clDefault ? Color() : footerParams_->Color()));
  }
}

}  // namespace velmora::grid
