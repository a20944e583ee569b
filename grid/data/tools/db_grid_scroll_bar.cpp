// The data grid's scroll bars: the settings objects, the vertical bar driven by the dataset
// position, an outside bar attached through its signals, and the grid's vertical scroll
// actions, which move the dataset rather than the rows.
#include "grid/data/tools/db_grid_scroll_bar.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/tools/search_panel.h"

#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/value_helpers.h"

#include "data/dataset.h"

#include <QScrollBar>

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
      int code = SB_ENDSCROLL;
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = b->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION; break;
        default: break;
      }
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
    grid->LayoutChanged();
  }
}

void TDBGridXScrollBar::Assign(const TDBGridXScrollBar& source) {
  SetVisible(source.Visible());
  Tracking = source.Tracking;
  SetExtScrollBar(source.ExtScrollBar());
}

// ---- horizontal and vertical -----------------------------------------------------------------------------------------

THorzDBGridXScrollBar::THorzDBGridXScrollBar(TCustomDBGridX* grid) : TDBGridXScrollBar(grid, SB_HORZ) {
  smoothStep_ = true;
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
  if (appliedTo_ != extBar_) appliedMode_.reset();
  appliedTo_ = extBar_;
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
  if (vertScrollBar_->SmoothStep() && !vertScrollBar_->ExtScrollBar()) return;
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
  TCustomDBAxisGridX::SetScrollBarInfo(SB_VERT, 1 | 2 | 4, min, max, page, pos);
}

void TCustomDBGridX::SetScrollBarInfo(int bar, int mask, int min, int max, int page, int pos) {
  if (bar == SB_VERT && !writingVertBar_ && vertScrollBar_ && !IsSmoothVertScroll()) {
    // The base grid's row range means nothing here: the bar follows the dataset.
    UpdateScrollBar();
    return;
  }
  TCustomDBAxisGridX::SetScrollBarInfo(bar, mask, min, max, page, pos);
}

int TCustomDBGridX::GetScrollBarSize(int kind) {
  const TDBGridXScrollBar* bar = kind == SB_VERT ? static_cast<TDBGridXScrollBar*>(vertScrollBar_.get())
                                                 : static_cast<TDBGridXScrollBar*>(horzScrollBar_.get());
  if (bar && bar->VisibleMode() != sbAutoShowX) return 0;
  return TCustomDBAxisGridX::GetScrollBarSize(kind);
}

bool TCustomDBGridX::IsSmoothVertScroll() { return vertScrollBar_ && vertScrollBar_->SmoothStep(); }

void TCustomDBGridX::ModifyScrollBar(int bar, int code, bool mirror, int pos) {
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  if (bar != SB_VERT || IsSmoothVertScroll() || !link.Active() || !ds || !ds->Active()) {
    TCustomDBAxisGridX::ModifyScrollBar(bar, code, mirror, pos);
    return;
  }
  if (isVisible() && focusPolicy() != Qt::NoFocus) setFocus();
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
      if (!vertScrollBar_->Tracking) break;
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

}  // namespace velmora::grid
