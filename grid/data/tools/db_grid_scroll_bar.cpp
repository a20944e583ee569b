// The data grid's scroll bars: the settings objects, the vertical bar driven by the dataset
// position, an outside bar attached through its signals, and the grid's vertical scroll
// actions, which move the dataset rather than the rows.
#include "grid/data/tools/db_grid_scroll_bar.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/tools/scroll_bar_panel.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/size_grip_panel.h"

#include "grid/base/grid/grid_support.h"
#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/value_helpers.h"

#include "data/dataset.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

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
    p.Pos = s.Inserting ? s.CurrentPos : s.RecNo;
    return p;
  }
  p.Min = 0;
  p.Page = 0;
  p.Max = 4;
  p.Pos = s.Bof ? 0 : s.Eof ? 4 : 2;
  return p;
}

int SliderActionToScrollCode(const QScrollBar& bar, int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    // While the thumb is held it tracks; the move a release makes is the final position.
    case QAbstractSlider::SliderMove: return bar.isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION;
    default: return SB_ENDSCROLL;
  }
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

// ---- TDBGridXScrollBar -----------------------------------------------------------------------------------------------

TDBGridXScrollBar::TDBGridXScrollBar(TCustomDBGridX* grid, int kind) : TDBGridPartX(grid), kind_(kind) {}

TDBGridXScrollBar::~TDBGridXScrollBar() { DetachExtScrollBar(); }

void TDBGridXScrollBar::SetVisible(bool value) { SetVisibleMode(value ? sbAutoShowX : sbNeverShowX); }

void TDBGridXScrollBar::SetVisibleMode(TScrollBarVisibleModeX value) {
  if (visibleMode_ == value) return;
  visibleMode_ = value;
  if (extBar_) extBar_->setVisible(Visible());
  VisibleChanged();
}

void TDBGridXScrollBar::SetSmoothStep(bool value) {
  if (smoothStep_ == value) return;
  smoothStep_ = value;
  SmoothStepChanged();
}

void TDBGridXScrollBar::VisibleChanged() {
  TCustomDBGridX* grid = Grid();
  if (!grid || grid->IsDestroyingGrid()) return;
  grid->UpdateScrollBar();
  grid->LayoutChanged();
}

bool TDBGridXScrollBar::NeedsScrolling(const TVertScrollParamsX& p) const {
  switch (visibleMode_) {
    case sbAlwaysShowX: return true;
    case sbNeverShowX: return false;
    case sbAutoShowX: break;
  }
  return p.Max - p.Min + 1 > p.Page && p.Max > p.Min;
}

void TDBGridXScrollBar::DetachExtScrollBar() {
  if (!extBar_) return;
  QObject::disconnect(extBar_, nullptr, Grid(), nullptr);
  extBar_->setProperty(kExtScrollBarOwnerProperty, QVariant());
  extBar_ = nullptr;
}

void TDBGridXScrollBar::SetExtScrollBar(QScrollBar* bar) {
  if (bar == extBar_) return;
  TCustomDBGridX* grid = Grid();
  if (bar) {
    const QVariant owner = bar->property(kExtScrollBarOwnerProperty);
    if (owner.isValid() && owner.value<QObject*>() && owner.value<QObject*>() != grid)
      throw GridLibraryError(QStringLiteral("Possible ") + bar->objectName() +
                             QStringLiteral(" already attached to the other control."));
  }
  DetachExtScrollBar();
  extBar_ = bar;
  if (bar) {
    bar->setProperty(kExtScrollBarOwnerProperty, QVariant::fromValue<QObject*>(grid));
    const int kind = kind_;
    QScrollBar* b = bar;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, grid, [grid, b, kind](int action) {
      const int code = SliderActionToScrollCode(*b, action);
      GuardedCall([&] { grid->ModifyScrollBar(kind, code, false, b->sliderPosition()); });
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, grid, [grid, b, kind] {
      GuardedCall([&] { grid->ModifyScrollBar(kind, SB_THUMBPOSITION, false, b->sliderPosition()); });
    });
    QObject::connect(bar, &QObject::destroyed, grid, [this] { extBar_ = nullptr; });
    bar->setVisible(Visible());
  }
  if (grid && !grid->IsDestroyingGrid()) {
    grid->UpdateScrollBar();
    if (kind_ == SB_HORZ) {
      grid->UpdateHorzExtScrollBar();
      grid->RestoreOwnHorzScrollBar();
    }
    grid->LayoutChanged();
  }
}

void TDBGridXScrollBar::Assign(const TDBGridXScrollBar& source) {
  SetVisible(source.Visible());
  Tracking = source.Tracking;
  SetExtScrollBar(source.ExtScrollBar());
}

// ---- horizontal and vertical -----------------------------------------------------------------------------------------

THorzDBGridXScrollBar::THorzDBGridXScrollBar(TCustomDBGridX* grid)
    : TDBGridXScrollBar(grid, SB_HORZ), extraPanel_(grid) {
  smoothStep_ = true;
}

// ---- the extra panel ---------------------------------------------------------------------------------------------------

void TDBGridXScrollBarPanel::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  TCustomDBGridX* grid = Grid();
  if (!grid || grid->IsDestroyingGrid()) return;
  // Both bars go to (or come back from) their panels.
  grid->UpdateScrollBarPanels();
  grid->UpdateScrollBar();
  grid->UpdateScrollRange();
  grid->LayoutChanged();
}

TNavButtonSetX TDBGridXScrollBarPanel::NavigatorButtons() const {
  const TDBGridXScrollBarPanelControl* panel = Grid() ? HorzPanelControl(*Grid()) : nullptr;
  return panel ? panel->Navigator()->VisibleButtons() : kAllNavButtons;
}

void TDBGridXScrollBarPanel::SetNavigatorButtons(TNavButtonSetX value) {
  if (TDBGridXScrollBarPanelControl* panel = Grid() ? HorzPanelControl(*Grid()) : nullptr)
    panel->Navigator()->SetVisibleButtons(value);
}

TGridSBItemsX TDBGridXScrollBarPanel::VisibleItems() const {
  const TDBGridXScrollBarPanelControl* panel = Grid() ? HorzPanelControl(*Grid()) : nullptr;
  return panel ? panel->Navigator()->VisibleItems() : kDefaultSBItems;
}

void TDBGridXScrollBarPanel::SetVisibleItems(TGridSBItemsX value) {
  if (TDBGridXScrollBarPanelControl* panel = Grid() ? HorzPanelControl(*Grid()) : nullptr)
    panel->Navigator()->SetVisibleItems(value);
}

void THorzDBGridXScrollBar::SmoothStepChanged() {
  if (TCustomDBGridX* grid = Grid()) {
    grid->UpdateHorzExtent();
    grid->UpdateScrollRange();
  }
}

TVertDBGridXScrollBar::TVertDBGridXScrollBar(TCustomDBGridX* grid) : TDBGridXScrollBar(grid, SB_VERT) {}

void TVertDBGridXScrollBar::SmoothStepChanged() {
  if (TCustomDBGridX* grid = Grid()) {
    grid->UpdateVertExtent();
    grid->UpdateScrollRange();
    grid->LayoutChanged();
  }
}

void TVertDBGridXScrollBar::SetVertParams(const TVertScrollParamsX& params) {
  TCustomDBGridX* grid = Grid();
  TVertScrollParamsX p = params;
  // The bar's own maximum is the last first position: the platform range less the page.
  const auto qtMax = [](const TVertScrollParamsX& v) { return v.Page > 0 ? std::max(v.Min, v.Max - v.Page + 1) : v.Max; };
  const bool panel = !extBar_ && grid->IsExtScrollBarUsed();
  if (appliedTo_ != extBar_ || appliedPanel_ != panel) appliedMode_.reset();
  appliedTo_ = extBar_;
  appliedPanel_ = panel;
  if (panel) {
    // The panel's own bar takes the values; the grid's bar stays hidden.
    if (TDBGridXScrollBarPanelControl* control = VertPanelControl(*grid)) {
      if (!(p == applied_ && appliedMode_ == visibleMode_)) ++writes_;
      control->SetParams(p.Pos, p.Min, p.Page, p.Max);
    }
    applied_ = p;
    appliedMode_ = visibleMode_;
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
      grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->UpdateScrollBarPanels();
    return;
  }
  if (QScrollBar* bar = extBar_) {
    if (p == applied_ && appliedMode_ == visibleMode_) return;
    ++writes_;
    const QSignalBlocker quiet(bar);
    bar->setPageStep(0);
    bar->setRange(p.Min, qtMax(p));
    bar->setValue(std::clamp(p.Pos, p.Min, qtMax(p)));
    bar->setPageStep(p.Page);
    bar->setEnabled(p.Max - p.Min + 1 > p.Page && p.Max > p.Min);
    applied_ = p;
    appliedMode_ = visibleMode_;
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
      grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return;
  }
  if (visibleMode_ == sbNeverShowX) p.Max = p.Min;
  if (p == applied_ && appliedMode_ == visibleMode_) return;
  ++writes_;
  grid->BeginScrollRangeUpdate();
  struct End {
    TCustomDBGridX* g;
    ~End() { g->EndScrollRangeUpdate(); }
  } end{grid};
  grid->WriteVertScrollBar(p.Min, p.Max, p.Page, p.Pos);
  const bool range = qtMax(p) > p.Min;
  Qt::ScrollBarPolicy policy = Qt::ScrollBarAlwaysOff;
  if (visibleMode_ == sbAlwaysShowX || (visibleMode_ == sbAutoShowX && range)) policy = Qt::ScrollBarAlwaysOn;
  if (grid->verticalScrollBarPolicy() != policy) grid->setVerticalScrollBarPolicy(policy);
  // Always shown without a range: disabled instead of hidden.
  grid->verticalScrollBar()->setEnabled(range);
  applied_ = p;
  appliedMode_ = visibleMode_;
}

// ---- the grid's side -------------------------------------------------------------------------------------------------

void TCustomDBGridX::UpdateScrollBar() {
  if (destroyingGrid_ || !vertScrollBar_) return;
  if (VertScrollBar().SmoothStep() && !VertScrollBar().ExtScrollBar()) return;
  if (MemTableMode()) {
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
    VertScrollBar().SetVertParams(p);
    if (searchPanel_) SearchPanel().PlaceSearchPanel();
    return;
  }
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  TDataSetScrollStateX state;
  state.Open = link.Active() && ds && ds->Active();
  if (state.Open) {
    state.Sequenced = sumList_->IsSequenced();
    state.Inserting = ds->State() == dsInsert;
    state.Bof = ds->Bof();
    state.Eof = ds->Eof();
    state.RecNo = state.Sequenced ? sumList_->GetRecNo() : 0;
    state.RecordCount = state.Sequenced ? sumList_->GetRecordCount() : 0;
    state.VisibleRows = std::max(0, RowCount() - TitleOffset() - GetTotalFooterRowCount());
    state.CurrentPos = VertScrollBar().Applied().Pos;
  }
  VertScrollBar().SetVertParams(CalcDataSetScrollParams(state));
  // The bar may have come or gone beside the search panel.
  if (searchPanel_) SearchPanel().PlaceSearchPanel();
}

void TCustomDBGridX::WriteVertScrollBar(int min, int max, int page, int pos) {
  writingVertBar_ = true;
  struct Done {
    bool& f;
    ~Done() { f = false; }
  } done{writingVertBar_};
  TCustomDBAxisGridX::SetScrollBarInfo(SB_VERT, 1 | 2 | 4, min, max, page, pos);
}

void TCustomDBGridX::SetScrollBarInfo(int bar, int mask, int min, int max, int page, int pos) {
  if (bar == SB_VERT && !writingVertBar_ && vertScrollBar_ && !IsSmoothVertScroll()) {
    // The base grid's row range means nothing here: the bar follows the dataset.
    UpdateScrollBar();
    return;
  }
  TCustomDBAxisGridX::SetScrollBarInfo(bar, mask, min, max, page, pos);
  if (bar != SB_HORZ || !horzScrollBar_) return;
  UpdateHorzExtScrollBar();
  if (!HorzScrollBar().ExtScrollBar() && IsExtScrollBarUsed()) UpdateScrollBarPanels();
}

void TCustomDBGridX::UpdateHorzExtScrollBar() {
  if (!horzScrollBar_) return;
  QScrollBar* outside = HorzScrollBar().ExtScrollBar();
  TDBGridXScrollBarPanelControl* panel = !outside && IsExtScrollBarUsed() ? HorzPanelControl(*this) : nullptr;
  if (!outside && !panel) return;
  // An outside bar or the panel shows the grid's horizontal values; the grid's own bar hides.
  ScrollInfoX info;
  TCustomDBAxisGridX::GetScrollBarInfo(SB_HORZ, info);
  if (outside) WriteOutsideHorzBar(*outside, info.Min, info.Max, info.Page, info.Pos);
  if (panel) panel->SetParams(info.Pos, info.Min, info.Page, info.Max);
  if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TCustomDBGridX::RestoreOwnHorzScrollBar() {
  if (horzScrollBar_ && (HorzScrollBar().ExtScrollBar() || IsExtScrollBarUsed())) return;
  // The grid's own bar still holds the values; it shows again when it has a range.
  const QScrollBar* own = horizontalScrollBar();
  const Qt::ScrollBarPolicy policy = own->maximum() > own->minimum() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
}

bool TCustomDBGridX::IsExtScrollBarUsed() const {
  return (horzScrollBar_ && HorzScrollBar().IsPanelShown()) || (vertScrollBar_ && VertScrollBar().IsPanelShown());
}

void TCustomDBGridX::UpdateScrollBarPanels() {
  if (destroyingGrid_ || placingPanels_) return;
  const QScopedValueRollback<bool> once(placingPanels_, true);
  TDBGridXScrollBarPanelControl* horz = HorzPanelControl(*this);
  TDBGridXScrollBarPanelControl* vert = VertPanelControl(*this);
  auto* grip = findChild<TSizeGripPanelX*>(QStringLiteral("CornerScrollBarPanelControl"), Qt::FindDirectChildrenOnly);
  if (!horz || !vert || !grip) return;
  const bool panels = IsExtScrollBarUsed();
  int right = 0, bottom = 0;
  if (panels) {
    horz->Navigator()->SetDataSource(GetDataSource());
    horz->Navigator()->SetLineColor(GridLineParams().GetActualDarkColor());
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const TScrollBarVisibleModeX mode = VertScrollBar().VisibleMode();
    right = mode == sbNeverShowX || (mode == sbAutoShowX && !vert->ScrollBar()->isEnabled()) ? 0 : extent;
    bottom = extent;
  }
  TGridOutBoundaryDataX& out = OutBoundaryData();
  const bool changed = out.RightIndent() != right || out.BottomIndent() != bottom;
  if (changed) {
    out.SetRightIndent(right);
    out.SetBottomIndent(bottom);
  }
  if (!panels) {
    horz->hide();
    vert->hide();
    grip->hide();
    RestoreOwnHorzScrollBar();
  } else {
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panels sit in the viewport's right and bottom out-boundary areas.
    const QRect client = viewport()->geometry();
    const bool rtl = isRightToLeft();
    const int w = client.width(), h = client.height();
    vert->setGeometry(QRect(rtl ? 0 : w - right, 0, right, h - bottom).translated(client.topLeft()));
    horz->setGeometry(QRect(rtl ? right : 0, h - bottom, w - right, bottom).translated(client.topLeft()));
    grip->setGeometry(QRect(rtl ? 0 : w - right, h - bottom, right, bottom).translated(client.topLeft()));
    vert->setVisible(right > 0);
    grip->setVisible(right > 0);
    horz->show();
    for (QWidget* control : {static_cast<QWidget*>(vert), static_cast<QWidget*>(horz), static_cast<QWidget*>(grip)})
      control->raise();
    UpdateHorzExtScrollBar();
  }
  if (changed) LayoutChanged();
}

int TCustomDBGridX::GetScrollBarSize(int kind) {
  const TDBGridXScrollBar* bar = kind == SB_VERT ? static_cast<TDBGridXScrollBar*>(vertScrollBar_.get())
                                                 : static_cast<TDBGridXScrollBar*>(horzScrollBar_.get());
  if (bar && bar->VisibleMode() != sbAutoShowX) return 0;
  return TCustomDBAxisGridX::GetScrollBarSize(kind);
}

bool TCustomDBGridX::IsSmoothVertScroll() { return vertScrollBar_ && VertScrollBar().SmoothStep(); }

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
  const int page = std::max(1, RowCount() - TitleOffset() - GetTotalFooterRowCount());
  const bool sequenced = sumList_->IsSequenced();
  switch (code) {
    case SB_LINEUP: ds->MoveBy(-1); break;
    case SB_LINEDOWN: ds->MoveBy(1); break;
    case SB_PAGEUP: ds->MoveBy(-page); break;
    case SB_PAGEDOWN: ds->MoveBy(page); break;
    case SB_TOP: ds->First(); break;
    case SB_BOTTOM: ds->Last(); break;
    case SB_THUMBTRACK:
      if (!VertScrollBar().Tracking) break;
      [[fallthrough]];
    case SB_THUMBPOSITION:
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
  UpdateScrollBar();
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
      if (!VertScrollBar().Tracking) return;
      [[fallthrough]];
    case SB_THUMBPOSITION: target = first + pos - 1; break;
    default: return;
  }
  const int limited = LimitTopRow(target);
  if (limited != top) SetTopRow(limited);
  UpdateScrollBar();
}

}  // namespace velmora::grid
