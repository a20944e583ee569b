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

// ---- TDBGridXScrollBar -----------------------------------------------------------------------------------------------

TDBGridXScrollBar::TDBGridXScrollBar(TCustomDBGridX* grid, int kind) : TScrollBarPartX(grid, kind) {}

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
  if (Grid()) extBar_->removeEventFilter(Grid());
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
    // The grid takes the wheel over a vertical bar of records, and the bar's menu.
    if (grid) bar->installEventFilter(grid);
    const int kind = kind_;
    QScrollBar* b = bar;
    // The grid writes its horizontal position mirrored right to left, as to its own bar, so it
    // reads the outside bar's moves back the same way.
    // Once the grid has moved, or could not (a record that cannot be left), the thumb shows
    // where the grid stands, the value it wrote or the one it kept, not where Qt's step went.
    const auto showGridPosition = [b] {
      if (b->isSliderDown()) return;
      const QSignalBlocker quiet(b);
      b->setSliderPosition(b->value());
    };
    QObject::connect(bar, &QAbstractSlider::actionTriggered, grid, [grid, b, kind, showGridPosition](int action) {
      const int code = SliderActionToScrollCode(*b, action);
      GuardedCall([&] { grid->ModifyScrollBar(kind, code, true, b->sliderPosition()); });
      showGridPosition();
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, grid, [grid, b, kind, showGridPosition] {
      GuardedCall([&] { grid->ModifyScrollBar(kind, SB_THUMBPOSITION, true, b->sliderPosition()); });
      showGridPosition();
    });
    // A bar freed while it serves: the grid's own bar takes its place again at once.
    QObject::connect(bar, &QObject::destroyed, grid, [this, grid] {
      extBar_ = nullptr;
      if (grid->IsDestroyingGrid()) return;
      GuardedCall([&] {
        grid->UpdateScrollBar();
        if (kind_ == SB_HORZ) grid->RestoreOwnHorzScrollBar();
        grid->LayoutChanged();
      });
    });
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
  if (appliedTo_.data() != static_cast<QObject*>(extBar_.data()) || appliedPanel_ != panel) appliedMode_.reset();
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
  const ScopedScrollRangeUpdateX rangeUpdate(*grid);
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

}  // namespace velmora::grid
