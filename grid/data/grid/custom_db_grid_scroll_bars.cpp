// The grid's scroll bars: the vertical bar follows the dataset position (the record number in
// the record count, or a five-position thumb), the in-memory mode scrolls rows, an outside bar
// or a scroll-bar panel takes a bar's values, and vertical scroll actions move the dataset.
#include "grid/data/grid/custom_db_grid.h"

#include "grid/data/grid/grid_part_hooks.h"
#include "grid/data/grid/grid_sum_list.h"

#include "grid/base/grid/grid_support.h"
#include "grid/base/grid/grid_types.h"

#include "data/dataset.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace velmora::grid {

TVertScrollParamsX CalcDataSetScrollParams(const TDataSetScrollStateX& s) {
  TVertScrollParamsX p;
  if (!s.Open) {
    // Nothing to scroll.
    p.Min = 0;
    p.Max = 1;
    p.Page = 2;
    p.Pos = 0;
    return p;
  }
  if (s.Sequenced) {
    p.Min = 1;
    p.Page = s.VisibleRows;
    p.Max = s.RecordCount + p.Page - 1;
    // Every record in sight: the range is the page itself, so the bar has nothing to scroll
    // (disabled when always shown, hidden when shown as needed).
    if (s.RecordCount <= s.VisibleRows) p.Max = p.Min + std::max(0, p.Page - 1);
    p.Pos = s.Inserting ? s.CurrentPos : s.RecNo;
    return p;
  }
  p.Min = 0;
  p.Page = 0;
  p.Max = 4;
  p.Pos = s.Bof ? 0 : s.Eof ? 4 : 2;
  return p;
}

void WriteOutsideHorzBar(QScrollBar& bar, int min, int max, int page, int pos) {
  const QSignalBlocker quiet(&bar);
  if (max - min + 1 <= page || max <= min) {
    bar.setEnabled(false);
    return;
  }
  const int qtMax = page > 0 ? std::max(min, max - page + 1) : max;
  bar.setEnabled(true);
  bar.setPageStep(page);
  bar.setRange(min, std::max(qtMax, min));
  bar.setValue(std::clamp(pos, min, std::max(qtMax, min)));
}

void TCustomDBGridX::UpdateScrollBar() {
  if (destroyingGrid_ || !vertScrollBar_) return;
  if (MemTableMode()) {
    // Scrolling by pixels: the base grid's pixel ranges are the bar's, an outside bar's too (its
    // moves are taken as pixels).
    if (IsSmoothVertScroll()) return;
    // Every record is a grid row: the bar shows the top row among the data rows.
    if (!isVisible() && !testAttribute(Qt::WA_WState_Created)) return;
    const TGridDrawInfoX info = CalcDrawInfo();
    const int fixed = FixedRows();
    TVertScrollParamsX p;
    p.Min = 1;
    p.Pos = TopRow() - fixed + 1;
    p.Max = std::max(1, RowCount() - fixed);
    p.Page = std::max(1, info.Vert.LastFullCell - TopRow() + 1);
    if (optionsX_ & dghAutoFitRowHeight) {
      p.Page = 0;
      p.Max = LimitTopRow(RowCount() - 1) - fixed + 1;
    }
    vertScrollBar_->SetVertParams(p);
    if (searchPanel_) searchPanel_->PlaceSearchPanel();
    return;
  }
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  TDataSetScrollStateX state;
  state.Open = link.Active() && ds && ds->Active();
  if (state.Open) {
    state.Sequenced = sumList_->IsSequenced();
    // Inserting or a later state (a filter reading a candidate, opening): the thumb stays.
    state.Inserting = ds->State() >= dsInsert;
    state.Bof = ds->Bof();
    state.Eof = ds->Eof();
    state.RecNo = state.Sequenced ? sumList_->GetRecNo() : 0;
    state.RecordCount = state.Sequenced ? sumList_->GetRecordCount() : 0;
    // The data rows shown whole: the footer rows are contra rows past RowCount, and an open
    // detail panel pushes the window's last records out of sight.
    state.VisibleRows = VisibleDataRowCount();
    state.CurrentPos = vertScrollBar_->Applied().Pos;
  }
  vertScrollBar_->SetVertParams(CalcDataSetScrollParams(state));
  // The bar may have come or gone beside the search panel.
  if (searchPanel_) searchPanel_->PlaceSearchPanel();
}

void TCustomDBGridX::WriteVertScrollBar(int min, int max, int page, int pos) {
  writingVertBar_ = true;
  struct Done {
    bool& f;
    ~Done() { f = false; }
  } done{writingVertBar_};
  // Only the values: the bar's showing is the visible mode's, and hiding it on the way would let
  // go of a thumb, an arrow or a trough the user holds (a held arrow would stop repeating).
  WriteScrollBarValues(SB_VERT, 1 | 2 | 4, min, max, page, pos);
}

void TCustomDBGridX::SetScrollBarInfo(int bar, int mask, int min, int max, int page, int pos) {
  if (bar == SB_VERT && !writingVertBar_ && vertScrollBar_ && !IsSmoothVertScroll()) {
    // The base grid's row range means nothing here: the bar follows the dataset.
    UpdateScrollBar();
    return;
  }
  if (bar == SB_VERT && mask == (1 | 2 | 4) && !writingVertBar_ && vertScrollBar_ && IsSmoothVertScroll()) {
    // Pixel values, but the showing is still the visible mode's, and an outside bar or the panel
    // takes them in place of the grid's own bar.
    TVertScrollParamsX p;
    p.Min = min;
    p.Max = max;
    p.Page = page;
    p.Pos = pos;
    vertScrollBar_->SetVertParams(p);
    if (searchPanel_) searchPanel_->PlaceSearchPanel();
    return;
  }
  // A horizontal bar set invisible takes no room in the layout: it gets no range, so it stays hidden.
  if (bar == SB_HORZ && horzScrollBar_ && !horzScrollBar_->Visible() && !horzScrollBar_->ExtScrollBar() &&
      !IsExtScrollBarUsed())
    max = min;
  TCustomDBAxisGridX::SetScrollBarInfo(bar, mask, min, max, page, pos);
  if (bar != SB_HORZ || !horzScrollBar_) return;
  UpdateHorzExtScrollBar();
  if (!horzScrollBar_->ExtScrollBar() && IsExtScrollBarUsed()) UpdateScrollBarPanels();
}

void TCustomDBGridX::UpdateHorzExtScrollBar() {
  if (!horzScrollBar_) return;
  QScrollBar* outside = horzScrollBar_->ExtScrollBar();
  const bool panel = !outside && IsExtScrollBarUsed() && GridScrollBarPanelsMadeX(*this);
  if (!outside && !panel) return;
  // An outside bar or the panel shows the grid's horizontal values; the grid's own bar hides.
  ScrollInfoX info;
  TCustomDBAxisGridX::GetScrollBarInfo(SB_HORZ, info);
  if (outside) WriteOutsideHorzBar(*outside, info.Min, info.Max, info.Page, info.Pos);
  if (panel) SetGridPanelParamsX(*this, SB_HORZ, info.Pos, info.Min, info.Page, info.Max);
  if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TCustomDBGridX::RestoreOwnHorzScrollBar() {
  if (horzScrollBar_ && (horzScrollBar_->ExtScrollBar() || IsExtScrollBarUsed())) return;
  // The grid's own bar still holds the values; it shows again when it has a range.
  const QScrollBar* own = horizontalScrollBar();
  const Qt::ScrollBarPolicy policy = own->maximum() > own->minimum() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
}

bool TCustomDBGridX::IsExtScrollBarUsed() const {
  return (horzScrollBar_ && horzScrollBar_->IsPanelShown()) || (vertScrollBar_ && vertScrollBar_->IsPanelShown());
}

void TCustomDBGridX::UpdateScrollBarPanels() {
  if (destroyingGrid_ || placingPanels_) return;
  const QScopedValueRollback<bool> once(placingPanels_, true);
  if (!GridScrollBarPanelsMadeX(*this)) return;
  const bool panels = IsExtScrollBarUsed();
  int right = 0, bottom = 0;
  if (panels) {
    UpdateGridPanelNavigatorX(*this);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const TScrollBarVisibleModeX mode = vertScrollBar_->VisibleMode();
    right = mode == sbNeverShowX || (mode == sbAutoShowX && !GridVertPanelBarEnabledX(*this)) ? 0 : extent;
    bottom = extent;
  }
  TGridOutBoundaryDataX& out = OutBoundaryData();
  const bool changed = out.RightIndent() != right || out.BottomIndent() != bottom;
  if (changed) {
    out.SetRightIndent(right);
    out.SetBottomIndent(bottom);
  }
  if (!panels) {
    HideGridScrollBarPanelsX(*this);
    RestoreOwnHorzScrollBar();
  } else {
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panels sit in the viewport's right and bottom out-boundary areas.
    const QRect client = viewport()->geometry();
    const bool rtl = isRightToLeft();
    const int w = client.width(), h = client.height();
    PlaceGridScrollBarPanelsX(*this, QRect(rtl ? 0 : w - right, 0, right, h - bottom).translated(client.topLeft()),
                              QRect(rtl ? right : 0, h - bottom, w - right, bottom).translated(client.topLeft()),
                              QRect(rtl ? 0 : w - right, h - bottom, right, bottom).translated(client.topLeft()),
                              right > 0);
    UpdateHorzExtScrollBar();
  }
  if (changed) LayoutChanged();
}

int TCustomDBGridX::GetScrollBarSize(int kind) {
  const TScrollBarPartX* bar = kind == SB_VERT ? vertScrollBar_.get() : horzScrollBar_.get();
  if (bar && bar->VisibleMode() != sbAutoShowX) return 0;
  return TCustomDBAxisGridX::GetScrollBarSize(kind);
}

// Pixel scrolling needs grid rows of every record: a record window moves the dataset instead.
bool TCustomDBGridX::IsSmoothVertScroll() { return vertScrollBar_ && vertScrollBar_->SmoothStep() && MemTableMode(); }

void TCustomDBGridX::ModifyScrollBar(int bar, int code, bool mirror, int pos) {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  if (bar != SB_VERT || IsSmoothVertScroll() || !link.Active() || !ds || !ds->Active()) {
    TCustomDBAxisGridX::ModifyScrollBar(bar, code, mirror, pos);
    return;
  }
  if (isVisible() && focusPolicy() != Qt::NoFocus) setFocus();
  if (MemTableMode()) {
    MemTableVertScroll(code, pos);
    return;
  }
  // One page is what Page Up and Page Down move by.
  const int page = VisibleDataRowCount();
  const bool sequenced = sumList_->IsSequenced();
  const bool afterTracking = std::exchange(thumbTracked_, false);
  // The record's move runs the dataset's handlers, which may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  switch (code) {
    // The arrows bring the record beyond the first or last visible one in: the view scrolls a row.
    case SB_LINEUP: ds->MoveBy(-link.ActiveRecord() - 1); break;
    case SB_LINEDOWN: ds->MoveBy(link.RecordCount() - link.ActiveRecord()); break;
    case SB_PAGEUP: ds->MoveBy(-page); break;
    case SB_PAGEDOWN: ds->MoveBy(page); break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    case SB_THUMBTRACK:
      if (!vertScrollBar_->Tracking || !sequenced) break;
      // The record follows the thumb by the distance between their numbers.
      ds->MoveBy(pos - sumList_->GetRecNo());
      if (alive) thumbTracked_ = true;
      break;
    case SB_THUMBPOSITION:
      if (afterTracking) break;
      if (sequenced) {
        const int count = sumList_->GetRecordCount();
        if (pos <= 1)
          ds->First();
        else if (pos >= count)
          ds->Last();
        else
          sumList_->SetRecNo(pos);
      } else {
        switch (pos) {
          case 0: ds->First(); break;
          case 1: ds->MoveBy(-page); break;
          case 3: ds->MoveBy(page); break;
          case 4: ds->Last(); break;
          default: break;
        }
      }
      break;
    default: break;
  }
  if (alive) UpdateScrollBar();
}

// The in-memory mode scrolls rows, not the dataset.
void TCustomDBGridX::MemTableVertScroll(int code, int pos) {
  const int first = FixedRows();
  const int top = TopRow();
  int target = top;
  switch (code) {
    case SB_LINEUP: target = top - 1; break;
    case SB_LINEDOWN: target = top + 1; break;
    case SB_PAGEUP: {
      // The first row of the previous page: as many rows up as make one client page.
      const TGridDrawInfoX info = CalcDrawInfo();
      const int page = std::max(1, info.Vert.LastFullCell - top + 1);
      target = top - page;
      break;
    }
    case SB_PAGEDOWN: {
      const TGridDrawInfoX info = CalcDrawInfo();
      target = std::max(top + 1, info.Vert.LastFullCell);
      break;
    }
    case SB_TOP: target = first; break;
    case SB_BOTTOM: target = RowCount() - 1; break;
    case SB_THUMBTRACK:
      if (!vertScrollBar_->Tracking) return;
      [[fallthrough]];
    case SB_THUMBPOSITION: target = first + pos - 1; break;
    default: return;
  }
  const int limited = LimitTopRow(target);
  // The top-left handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if (limited != top) SetTopRow(limited);
  if (alive) UpdateScrollBar();
}

}  // namespace velmora::grid
