// The data grid's rows: reading one row's record without moving the dataset, and the in-memory
// mode, where every record of an in-memory table's view (or every shown node of the group
// tree) is a grid row of its own height and the grid scrolls its own rows instead of a record
// window. The record-window mode keeps its rows in custom_db_grid_layout.cpp.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/record_fit_fonts.h"
#include "grid/data/grouping/group_data_tree.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/scoped_flag.h"

#include "data/dataset.h"
#include "data/first_error.h"
#include "data/field.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace velmora::grid {

namespace {

class ScopedScrollBarHoldX {
 public:
  explicit ScopedScrollBarHoldX(TCustomGridX& grid) : grid_(grid) { grid_.LockScrollBarUpdate(); }
  ~ScopedScrollBarHoldX() { grid_.UnlockScrollBarUpdate(); }
  ScopedScrollBarHoldX(const ScopedScrollBarHoldX&) = delete;
  ScopedScrollBarHoldX& operator=(const ScopedScrollBarHoldX&) = delete;

 private:
  TCustomGridX& grid_;
};

// A fitting pass over many rows measures every font it meets once.
class ScopedFitPassX {
 public:
  explicit ScopedFitPassX(FitFontCacheX*& slot) : slot_(slot), outer_(slot) {
    if (!slot_) slot_ = &fonts_;
  }
  ~ScopedFitPassX() { slot_ = outer_; }
  ScopedFitPassX(const ScopedFitPassX&) = delete;
  ScopedFitPassX& operator=(const ScopedFitPassX&) = delete;

 private:
  FitFontCacheX*& slot_;
  FitFontCacheX* outer_;
  FitFontCacheX fonts_;
};

}  // namespace

// ---- row reads ---------------------------------------------------------------------------------------------------

bool TCustomDBGridX::AnyColumnHidesDuplicates() const {
  for (int i = 0; i < DBColumns().Count(); ++i)
    if (GetColumn(i)->Visible() && GetColumn(i)->HideDuplicates()) return true;
  return false;
}

bool TCustomDBGridX::GroupRowsShown() const {
  return dataGrouping_ && MemTableMode() && dataGrouping_->IsGroupingActive();
}

void TCustomDBGridX::BeginRowRead(int dataRow) {
  RowReadX read;
  TAxisGridDataLinkX& link = DataLinkX();
  if (link.Active()) {
    if (IMemTableX* table = MemTableMode()) {
      const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
      if (GroupRowsShown() && tree.FlatVisibleCount() > 0) {
        if (dataRow >= 0 && dataRow < tree.FlatVisibleCount()) {
          read.Node = tree.GetFlatVisibleItem(dataRow);
          // A group row reads its first record; a footer row none.
          if (read.Node->NodeType != gntFooter && read.Node->RecIndex >= 0 &&
              read.Node->RecIndex < table->VisibleRecordCount()) {
            table->BeginInstantRead(read.Node->RecIndex);
            read.Instant = true;
            read.Index = read.Node->RecIndex;
          }
        }
      } else if (dataRow >= 0 && dataRow < table->VisibleRecordCount()) {
        table->BeginInstantRead(dataRow);
        read.Instant = true;
        read.Index = dataRow;
      }
    } else {
      read.SavedActive = link.ActiveRecord();
      link.SetActiveRecord(dataRow);
    }
  }
  rowReads_.push_back(read);
}

void TCustomDBGridX::EndRowRead() {
  if (rowReads_.empty()) return;
  const RowReadX read = rowReads_.back();
  rowReads_.pop_back();
  TAxisGridDataLinkX& link = DataLinkX();
  if (read.Instant) {
    DataSet* ds = link.GetDataSet();
    if (IMemTableX* table = ds ? ds->MemTable() : nullptr) table->EndInstantRead();
  } else if (read.SavedActive >= 0 && link.Active()) {
    link.SetActiveRecord(read.SavedActive);
  }
}

IMemTableX* TCustomDBGridX::LookupValuesTable() const {
  IMemTableX* table = MemTableMode();
  return table && !table->TreeViewMode() ? table : nullptr;
}

int TCustomDBGridX::ReadRecordIndex() const {
  for (auto read = rowReads_.rbegin(); read != rowReads_.rend(); ++read) {
    if (read->Instant) return read->Index;
  }
  const IMemTableX* table = MemTableMode();
  if (!table) return -1;
  // Another reader of the table (the group tree filing a record, a footer pass) may have the
  // fields show a record other than the current one: the record the fields show counts.
  const DataSet* ds = DataLinkX().GetDataSet();
  const int shown = ds ? ds->RecNo() : 0;
  return shown > 0 ? shown - 1 : table->CurrentIndex();
}

void TCustomDBGridX::RefreshColumnLookupValues(TColumnX* column) {
  std::vector<std::optional<Variant>>& values = column->LookupValues();
  values.clear();
  IMemTableX* table = MemTableMode();
  if (column->LookupParams().GetLookupActive() && DataLinkX().Active() && table)
    values.resize(size_t(std::max(0, table->VisibleRecordCount())));
  InvalidateGrid();
}

void TCustomDBGridX::ResetColumnLookupCache(TAxisBarX* column) {
  if (auto* own = dynamic_cast<TColumnX*>(column); own && !destroyingGrid_) RefreshColumnLookupValues(own);
}

TGroupDataTreeNodeX* TCustomDBGridX::GetReadRowNode() const {
  return rowReads_.empty() ? nullptr : rowReads_.back().Node;
}

int TCustomDBGridX::GetRecordRowCount() const {
  if (IMemTableX* table = MemTableMode())
    return GroupRowsShown() ? dataGrouping_->GroupDataTree().FlatVisibleCount() : table->VisibleRecordCount();
  const TAxisGridDataLinkX& link = DataLinkX();
  return link.Active() ? link.RecordCount() : 0;
}

namespace {
// The dataset holds an appended record that is not posted yet: it stands past the last one.
bool RecordBeingAppended(const DataSet* ds) { return ds && ds->State() == dsInsert && ds->Eof(); }
}  // namespace

bool TCustomDBGridX::IsCurrentRecordRow(int dataRow) const {
  if (IMemTableX* table = MemTableMode()) {
    if (GroupRowsShown()) {
      const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
      if (dataRow < 0 || dataRow >= tree.FlatVisibleCount()) return false;
      const TGroupDataTreeNodeX* node = tree.GetFlatVisibleItem(dataRow);
      return node->NodeType == gntRecord && node->RecIndex == table->CurrentIndex() &&
             dataRow == Row() - TitleOffset();
    }
    return dataRow >= 0 && dataRow == table->CurrentIndex() && dataRow < table->VisibleRecordCount() &&
           !RecordBeingAppended(DataLinkX().GetDataSet());
  }
  const TAxisGridDataLinkX& link = DataLinkX();
  return link.Active() && dataRow == link.ActiveRecord() && link.ActiveRecord() < link.RecordCount() &&
         !RecordBeingAppended(DataLinkX().GetDataSet());
}

int TCustomDBGridX::CurrentRecordRow() const {
  if (IMemTableX* table = MemTableMode()) {
    if (GroupRowsShown()) return dataGrouping_->Cursor().CurrentRow();
    return table->CurrentIndex();
  }
  const TAxisGridDataLinkX& link = DataLinkX();
  return link.Active() ? link.ActiveRecord() : -1;
}

ScopedRowReadX::ScopedRowReadX(TCustomDBGridX& grid, int dataRow) : grid_(grid) { grid_.BeginRowRead(dataRow); }

ScopedRowReadX::~ScopedRowReadX() { grid_.EndRowRead(); }

// ---- row heights ---------------------------------------------------------------------------------------------------

int TCustomDBGridX::CalcRowHeight(int dataRow) {
  const bool grouping = GroupRowsShown();
  if (!DataLinkX().Active() || (!(optionsX_ & dghAutoFitRowHeight) && !grouping)) return dataRowHeight_;
  ScopedRowReadX read(*this, dataRow);
  if (grouping) {
    if (TGroupDataTreeNodeX* node = GetReadRowNode()) {
      if (node->NodeType != gntRecord) return node->GetRowHeight();
      // A record node's height is measured on the record read just now.
      return CalcRecordHeight();
    }
  }
  return CalcRecordHeight();
}

bool TCustomDBGridX::RowsFitTheirRecords() const {
  return (optionsX_ & dghAutoFitRowHeight) && MemTableMode() && DataLinkX().Active();
}

int TCustomDBGridX::CalcRecordHeight() {
  int height = dataRowHeight_;
  if (optionsX_ & dghAutoFitRowHeight) {
    height = 0;
    // Outside a fitting pass one record measures with fonts of its own.
    ScopedFitPassX pass(fitFonts_);
    for (int i = 0; i < visibleList_.Count(); ++i) height = std::max(height, visibleList_.GetColumn(i)->CalcCellHeight());
  }
  if (OnGetRowHeight) OnGetRowHeight(this, height);
  return height;
}

int TCustomDBGridX::FitTextHeight(const QFont& font, int width, bool wordWrap, const QString& text) {
  if (fitFonts_) return fitFonts_->TextHeight(font, width, wordWrap, text);
  return MeasureFitTextHeightX(font, width, wordWrap, text);
}

void TCustomDBGridX::UpdateRowHeight(int dataRow) {
  const int row = TitleOffset() + dataRow;
  if (dataRow < 0 || row >= RowCount()) return;
  int height = CalcRowHeight(dataRow);
  rowDetailPanel_->OwnRowHeightChanged(row, height + RowLineWidth());
  if (rowDetailPanel_->Visible() && row == Row() && row == rowDetailPanel_->EnlargedRow())
    height += rowDetailPanel_->ShownHeight();
  if (GetCellRowHeights(row) != height) SetCellRowHeights(row, height);
}

void TCustomDBGridX::UpdateAllRowHeights() {
  // In the in-memory mode each record row has a height of its own: all of them follow, also
  // when they only go back to the data row height.
  IMemTableX* table = MemTableMode();
  if (DataLinkX().Active() && table) {
    ScopedScrollBarHoldX hold(*this);
    ScopedFitPassX pass(fitFonts_);
    const int rows = std::min(GetRecordRowCount(), RowCount() - TitleOffset());
    for (int r = 0; r < rows; ++r) UpdateRowHeight(r);
  } else if (TitleOffset() < RowCount() && GetCellRowHeights(TitleOffset()) != dataRowHeight_) {
    SetCellRowHeights(TitleOffset(), dataRowHeight_);
  }
}

void TCustomDBGridX::RecalcRowHeights() {
  if (Loading() || destroyingGrid_) return;
  {
    // Ends before the view moves: its top-left handler may free the grid and the fonts' slot.
    ScopedFitPassX pass(fitFonts_);
    if (GroupRowsShown()) dataGrouping_->GroupDataTree().UpdateAllNodeHeights();
    UpdateAllRowHeights();
    CalcGroupFooterHeights();
    CalcFooterRowHeights();
  }
  // The grand-total and footer rows take the heights just measured.
  if (GroupRowsShown()) ApplyContraRowHeights();
  // Group rows measure nothing until the grid has a window: measured again once it has one.
  rowHeightsPending_ = GroupRowsShown() && !testAttribute(Qt::WA_WState_Created);
  // Shorter rows under a scrolled view would leave empty space below the last one.
  if (MemTableMode() && RowCount() > FixedRows() && (isVisible() || testAttribute(Qt::WA_WState_Created))) {
    const int limited = LimitTopRow(TopRow());
    if (limited != TopRow()) SetTopRow(limited);
  }
}

// ---- the in-memory mode ------------------------------------------------------------------------------------------

int TCustomDBGridX::MemTableTargetRow(IMemTableX& table) const {
  const int first = TitleOffset();
  // Grouped, the record stands on the cursor's flat row, below its group rows.
  const int index = GroupRowsShown() ? dataGrouping_->Cursor().CurrentRow() : table.CurrentIndex();
  const int target = index + first;
  return index < 0 || target >= RowCount() ? first : target;
}

void TCustomDBGridX::FollowCurrentRecord(int targetRow, bool scroll) {
  if (targetRow < 0 || targetRow >= RowCount() || Col() >= ColCount()) return;
  // Row panels too: only the view's rows scroll here, the panel's sideways offset stays.
  scroll = scroll && !movingRecordItself_;
  if (Col() < FixedCols() && FixedCols() < ColCount()) {
    const int col = Col();
    // The scroll's handler may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    MoveCurrentCell(FixedCols(), targetRow, true, false, scroll);
    if (alive) MoveCurrentCell(col, targetRow, false, false, false);
  } else {
    MoveCurrentCell(Col(), targetRow, true, false, scroll);
  }
}

void TCustomDBGridX::ApplyContraRowHeights() {
  const int footers = GetTotalFooterRowCount();
  SetContraRowCount(footers);
  const int rows = RowCount();
  // The grand-total rows of the group footers come first, measured as group footers are.
  const int groupRows = std::min(footers, GroupFooterRowCount());
  if (groupRows > 0) CalcGroupFooterHeights();
  const std::vector<int>& heights = footerParams_->RowHeights;
  for (int i = 0; i < footers; ++i) {
    int height = dataRowHeight_;
    if (i < groupRows) {
      if (i < int(groupFooterHeights_.size())) height = groupFooterHeights_[size_t(i)];
    } else if (i - groupRows < int(heights.size())) {
      height = heights[size_t(i - groupRows)];
    }
    if (GetCellRowHeights(rows + i) != height) SetCellRowHeights(rows + i, height);
  }
}

void TCustomDBGridX::UpdateMemTableRowCount() {
  if (destroyingGrid_) return;
  IMemTableX* table = MemTableMode();
  const int titleOffset = TitleOffset();
  const auto keepCurrentInside = [this](int rows) {
    if (Row() >= rows && rows > 0) MoveCurrentCell(Col(), rows - 1, false, false, false);
  };
  if (RowCount() <= titleOffset) {
    keepCurrentInside(titleOffset + 1);
    SetRowCount(titleOffset + 1);
  }
  // The scrollable rows keep their number when the fixed rows change.
  if (FixedRows() > titleOffset) {
    for (int surplus = FixedRows() - titleOffset; surplus > 0; --surplus) {
      SetFixedRows(FixedRows() - 1);
      if (RowCount() > titleOffset + 1) DeleteRow(titleOffset);
    }
  } else if (FixedRows() < titleOffset) {
    const int missing = titleOffset - FixedRows();
    SetRowCount(RowCount() + missing);
  }
  SetFixedRows(titleOffset);
  SetFrozenRowCount(IsFilterRowVisible() && (options_ & dgTitles) ? 1 : 0);

  if (options_ & dgTitles) SetCellRowHeights(0, titleRowHeight_);
  if (IsFilterRowVisible()) SetCellRowHeights(titleOffset - 1, stFilter_->CalcRowHeight());
  const bool grouping = GroupRowsShown();
  if (table && table->TreeViewMode() && !(optionsX_ & dghAutoFitRowHeight) && !grouping) {
    const int rowHeight = dataRowHeight_ + RowLineWidth();
    if (DefaultRowHeight() != rowHeight) SetDefaultRowHeight(rowHeight);
    if (options_ & dgTitles) SetCellRowHeights(0, titleRowHeight_);
    if (IsFilterRowVisible()) SetCellRowHeights(titleOffset - 1, stFilter_->CalcRowHeight());
    const int rows = titleOffset + (DataLinkX().Active() ? std::max(1, table->VisibleRecordCount()) : 1);
    keepCurrentInside(rows);
    SetRowCount(rows);
  }
  ApplyContraRowHeights();

  if (isVisible() || testAttribute(Qt::WA_WState_Created)) {
    // The view's top-left handler may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    const int limited = LimitTopRow(TopRow());
    if (limited != TopRow() && limited < RowCount()) SetTopRow(limited);
    if (!alive) return;
    const bool linked = table && DataLinkX().Active();
    if (rowHeightsPending_ && linked && RowCount() - titleOffset == GetRecordRowCount()) RecalcRowHeights();
    if (!alive) return;
    // A title or filter row shown or hidden moves every data row: the current cell follows its record.
    // Grouped rows not laid out yet are placed by their layout.
    const int groupRow = grouping ? dataGrouping_->Cursor().CurrentRow() : 0;
    if (linked && groupRow >= 0 && titleOffset + groupRow < RowCount()) {
      const int target = MemTableTargetRow(*table);
      if (target != Row()) {
        InvalidateRow(Row());
        FollowCurrentRecord(target, true);
        if (!alive) return;
        InvalidateRow(Row());
      }
    }
  }
  FetchMissingRecords();
  UpdateScrollRange();
  InvalidateAllRows();
}

void TCustomDBGridX::SetTopRow(int value) {
  // Every record a row: a top row past the last possible one would leave empty space under the
  // last row. Limited before the move, so the rows never scroll there and back.
  if (MemTableMode() && !destroyingGrid_ && RowCount() > FixedRows() &&
      (isVisible() || testAttribute(Qt::WA_WState_Created)))
    value = LimitTopRow(value);
  TCustomDBAxisGridX::SetTopRow(value);
}

void TCustomDBGridX::ScrollRowToMiddle(int row) {
  if (!MemTableMode() || row < FixedRows() || row >= RowCount()) return;
  const int top = LimitTopRow(std::max(FixedRows(), row - VisibleDataRowCount() / 2));
  if (top != TopRow()) SetTopRow(top);
}

void TCustomDBGridX::FetchMissingRecords() {
  IMemTableX* table = MemTableMode();
  if (!table || fetching_ || RowCount() <= FixedRows()) return;
  ScopedFlagX fetching(fetching_);
  const TGridDrawInfoX info = CalcDrawInfo();
  const int uncovered = info.Vert.ScrollAreaEnd - info.Vert.ShownEnd;
  if (uncovered > 0 && dataRowHeight_ > 0)
    table->FetchRecords(uncovered / dataRowHeight_ + 1);
  else if (info.Vert.LastFullCell >= RowCount() - 1)
    table->FetchRecords(1);
}

void TCustomDBGridX::MemTableScrolled(int distance) {
  if (!insideIncSearch_) StopIncrementalSearch();
  IMemTableX* table = MemTableMode();
  TAxisGridDataLinkX& link = DataLinkX();
  if (!table) return;
  if (link.Active() && GroupRowsShown()) {
    TGroupingCursorX& cursor = dataGrouping_->Cursor();
    const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
    if (distance != 0) {
      for (const int index : {table->CurrentIndex(), table->CurrentIndex() - distance}) {
        const int flat = tree.FlatIndexOfRecIndex(index);
        if (flat >= 0) InvalidateRow(TitleOffset() + flat);
      }
    }
    if (cursor.Syncing()) {
      // The cursor moved the dataset itself and repaints the rows it moves between, not the
      // footer: a group row it keeps current puts the dataset on another record.
      InvalidateFooter();
      return;
    }
    // A layout pass re-reads an unmoved dataset: a group or footer row standing for the current
    // record stays current rather than giving way to the record's own row.
    if (distance != 0 || !cursor.StandsForRecord(table->CurrentIndex())) {
      // The row's scroll into view runs the top-left handler, which may free the grid.
      const QPointer<TCustomDBGridX> alive(this);
      cursor.FollowRecord(table->CurrentIndex());
      if (!alive) return;
    }
  } else if (link.Active()) {
    InvalidateRow(Row());
    if (!Loading()) {
      const int oldTop = TopRow();
      const int target = MemTableTargetRow(*table);
      if (target != Row()) {
        if (!(options_ & dgAlwaysShowEditor)) HideEditor();
        // The view's scroll to the record runs the top-left handler, which may free the grid.
        const QPointer<TCustomDBGridX> alive(this);
        FollowCurrentRecord(target, true);
        if (!alive) return;
        InvalidateEditor();
        InvalidateRow(Row());
      }
      if (IsEditorVisible()) {
        TColumnX* column = SelectedColumn();
        if (column && column->GetField() && column->GetField()->Text() != EditText()) InvalidateEditor();
      }
      if (TopRow() != oldTop && AnyColumnHidesDuplicates()) {
        InvalidateRow(oldTop);
        InvalidateRow(TopRow());
      }
    }
  }
  InvalidateFooter();
  UpdateScrollBar();
}

void TCustomDBGridX::ScrollDataArea(int dx, int dy, const TGridDrawInfoX& layout) {
  TCustomDBAxisGridX::ScrollDataArea(dx, dy, layout);
  if (dx == 0 || destroyingGrid_) return;
  // Beside contra columns the footer rows show where the columns end (their line at the contra
  // columns' edge, or the footer colour after a shorter last column): outside the scrolled
  // strip, so a sideways scroll repaints them.
  const TGridAxisLayoutX& h = layout.Horz;
  const TGridAxisLayoutX& v = layout.Vert;
  if (h.ContraStart < h.ContraEnd && v.ContraStart < v.ContraEnd)
    viewport()->update(QRect(0, v.ContraStart, h.ClientSize, v.ContraEnd - v.ContraStart));
  // A group row's text stands at the grid's left end, not with the columns: a sideways scroll
  // moved its pixels with theirs, so the group rows repaint whole.
  if (!GroupRowsShown()) return;
  for (int row = TitleOffset(); row < RowCount(); ++row) {
    const TGroupDataTreeNodeX* node = GroupNodeOfDataRow(row - TitleOffset());
    if (node && node->NodeType == gntGroup) InvalidateRow(row);
  }
}

void TCustomDBGridX::TopLeftChanged() {
  TCustomDBAxisGridX::TopLeftChanged();
  // The filter editor goes with its cell, not over the column that scrolled under it.
  if (stFilter_ && stFilter_->FilterEditActive() && !destroyingGrid_) stFilter_->UpdateFilterEdit(false);
  // A handler that raises does not keep the panel and the bar where the view was: its error
  // comes once they follow the view.
  FirstError raised;
  if (OnTopLeftChanged) {
    // The handler may free the grid (its window closed as the view moved).
    const QPointer<TCustomDBGridX> alive(this);
    raised.Run([this] { OnTopLeftChanged(this); });
    if (!alive) {
      raised.RethrowIfAny();
      return;
    }
  }
  // The automatic width of the detail panel ends at the last column, which moved.
  rowDetailPanel_->UpdateRowDetailPanel();
  const int oldTop = memTopRow_;
  memTopRow_ = TopRow();
  if (MemTableMode() && oldTop != memTopRow_) {
    UpdateScrollBar();
    // The topmost row always shows its value, so both rows change look; the first move has no
    // old top row on record, the new one changes look all the same.
    if (AnyColumnHidesDuplicates()) {
      if (oldTop >= 0) InvalidateRow(oldTop);
      InvalidateRow(memTopRow_);
    }
  }
  raised.RethrowIfAny();
}

void TCustomDBGridX::RecordViewChanged(int index, RecordViewChange kind, int oldIndex) {
  IMemTableX* table = MemTableMode();
  if (!table || destroyingGrid_) return;
  // A refused reset's mark spares only the data change of that same reset.
  panelHideRaisedInReset_ = false;
  for (int i = 0; i < Columns().Count(); ++i) GetColumn(i)->RecordListChanged(index, kind, oldIndex);
  const bool grouping = GroupRowsShown();
  if (table->TreeViewMode() && !(optionsX_ & dghAutoFitRowHeight) && !grouping) {
    if (kind == rvcReset && !Loading()) UpdateMemTableRowCount();
    return;
  }
  const int titleOffset = TitleOffset();
  switch (kind) {
    case rvcInserted:
      if (grouping) {
        dataGrouping_->TreeRecordViewChanged(index, kind);
      } else if (table->VisibleRecordCount() > 1) {
        SetRowCount(RowCount() + 1);
        MoveRow(RowCount() - 1, titleOffset + index);
        UpdateRowHeight(index);
        ApplyContraRowHeights();
      }
      break;
    case rvcChanged:
      if (grouping)
        dataGrouping_->TreeRecordViewChanged(index, kind);
      else
        UpdateRowHeight(index);
      break;
    case rvcDeleted:
      if (grouping) {
        dataGrouping_->TreeRecordViewChanged(index, kind);
      } else if (table->VisibleRecordCount() > 0 && titleOffset + index < RowCount()) {
        DeleteRow(titleOffset + index);
        ApplyContraRowHeights();
      }
      break;
    case rvcMoved:
      if (oldIndex >= 0 && titleOffset + oldIndex < RowCount() && titleOffset + index < RowCount())
        MoveRow(titleOffset + oldIndex, titleOffset + index);
      break;
    case rvcReset: {
      // A hide handler that raises does not keep the rows of the records that were: its error
      // comes once the rows are those of the records there are.
      FirstError closing;
      // The hide handler may free the grid: nothing of it is read then.
      const QPointer<TCustomDBGridX> alive(this);
      if (rowDetailPanel_->Visible() && !panelHideRaised_) {
        ScopedFlagX resetting(inViewReset_, [&alive] { return !alive.isNull(); });
        closing.Run([this] { rowDetailPanel_->SetVisible(false); });
      }
      if (!alive) {
        closing.RethrowIfAny();
        return;
      }
      if (closing.Raised()) {
        // Until the step ends: a reset told with no data change after it asks again next time,
        // and so does a change that finds another record current (a move the program makes).
        panelHideRaisedInReset_ = true;
        const DataSet* data = DataLinkX().GetDataSet();
        panelHideRaisedInResetOn_ = data ? data->GetBookmark() : Bookmark();
        QTimer::singleShot(0, this, [this] { panelHideRaisedInReset_ = false; });
      }
      if (grouping) {
        // The settings rebuild the tree; the rows follow through GroupDataTreeChanged.
        dataGrouping_->TreeRecordViewChanged(index, kind);
      } else {
        const int count = table->VisibleRecordCount();
        const int rows = titleOffset + std::max(1, count);
        if (Row() >= rows) MoveCurrentCell(Col(), rows - 1, false, false, false);
        SetRowCount(rows);
        ApplyContraRowHeights();
        if (!Loading()) RecalcRowHeights();
      }
      closing.RethrowIfAny();
      break;
    }
  }
}

}  // namespace velmora::grid
