// The scroll-bar panels of panel mode: their bar hands every move to the grid's scroll handling
// and then shows where the grid really went; the horizontal one keeps the navigator strip in
// front of its bar, never so wide that the bar loses room for its arrows.
#include "grid/data/tools/scroll_bar_panel.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/tools/navigator_panel.h"

#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QStyle>

namespace velmora::grid {

TControlScrollBarX::TControlScrollBarX(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setFocusPolicy(Qt::NoFocus);
}

TDBGridXScrollBarPanelControl::TDBGridXScrollBarPanelControl(TCustomDBGridX* grid, const QString& name, int kind)
    : TDBGridChildControlX(grid, name), grid_(grid), kind_(kind) {
  bar_ = new TControlScrollBarX(kind == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
  bar_->setObjectName(QStringLiteral("ScrollBar"));
  // The grid hands its horizontal position mirrored right to left, as to its own bar: the bar
  // itself must not mirror it again.
  if (kind == SB_HORZ) bar_->setLayoutDirection(Qt::LeftToRight);
  connect(bar_, &QAbstractSlider::actionTriggered, this, [this](int action) { BarAction(action); });
  connect(bar_, &QAbstractSlider::sliderReleased, this, [this] { BarAction(QAbstractSlider::SliderMove); });
  // The grid takes the wheel over the vertical bar of records, and the bar's menu.
  bar_->installEventFilter(grid);
  if (kind == SB_HORZ) {
    navigator_ = new TDBGridXNavigatorPanel(grid, this);
    navigator_->SetFlat(true);
    TDBGridXRes& res = TDBGridXRes::Instance();
    const bool styled = StyleServicesEnabledX();
    navigator_->SetImages(styled ? &res.IMList10() : &res.IMList10Bmp());
    navigator_->SetDisabledImages(styled ? &res.IMList10D() : &res.IMList10DBmp());
    navigator_->show();
    navigator_->installEventFilter(this);
  }
}

void TDBGridXScrollBarPanelControl::SetParams(int pos, int min, int page, int max) {
  // A held thumb stays where the mouse puts it, even when the range moves under it, unless the
  // grid follows it to a position of its own; its release moves the grid and sets the bar then.
  const bool keepThumb = bar_->isSliderDown() && pos == pos_;
  min_ = min;
  max_ = max;
  page_ = page;
  pos_ = pos;
  const QSignalBlocker quiet(bar_);
  // A page that covers the whole range leaves nowhere to move.
  if (min >= max || max - min + 1 <= page) {
    bar_->setEnabled(false);
    return;
  }
  bar_->setEnabled(true);
  // Qt's maximum is the last first position: the platform range less the page.
  const int qtMax = page > 0 ? std::max(min, max - page + 1) : max;
  const int thumb = bar_->sliderPosition();
  bar_->setPageStep(page);
  bar_->setRange(min, qtMax);
  bar_->setValue(std::clamp(keepThumb ? thumb : pos, min, qtMax));
  bar_->setPageStep(page);
}

void TDBGridXScrollBarPanelControl::BarAction(int action) {
  GuardedCall([&] {
    const int code = SliderActionToScrollCode(*bar_, action);
    grid_->ModifyScrollBar(kind_, code, true, bar_->sliderPosition());
  });
  if (!bar_->isSliderDown()) {
    // The bar shows where the grid went, not where Qt's own step would put it.
    const QSignalBlocker quiet(bar_);
    bar_->setSliderPosition(std::clamp(pos_, bar_->minimum(), bar_->maximum()));
  }
}

void TDBGridXScrollBarPanelControl::UpdateNavigatorButtons() {
  if (navigator_) navigator_->UpdateButtons();
}

void TDBGridXScrollBarPanelControl::UpdateNavigatorInfo() {
  if (navigator_) navigator_->UpdateInfoBoxes();
}

void TDBGridXScrollBarPanelControl::Layout() {
  int left = 0;
  if (navigator_ && navigator_->isVisibleTo(this)) {
    // The bar keeps room for its two arrows.
    navigator_->MaxWidth = std::max(0, width() - 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    navigator_->resize(navigator_->width(), height());
    navigator_->UpdateWidth();
    const int strip = navigator_->width();
    navigator_->move(isRightToLeft() ? width() - strip : 0, 0);
    left = strip;
  }
  if (isRightToLeft())
    bar_->setGeometry(0, 0, width() - left, height());
  else
    bar_->setGeometry(left, 0, width() - left, height());
}

void TDBGridXScrollBarPanelControl::resizeEvent(QResizeEvent*) { Layout(); }

bool TDBGridXScrollBarPanelControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == navigator_ && event->type() == QEvent::Resize && !laying_) {
    const QScopedValueRollback<bool> once(laying_, true);
    Layout();
  }
  return TDBGridChildControlX::eventFilter(watched, event);
}

TDBGridXScrollBarPanelControl* HorzPanelControl(const TCustomDBGridX& grid) {
  return grid.findChild<TDBGridXScrollBarPanelControl*>(QStringLiteral("HorzScrollBarPanelControl"),
                                                        Qt::FindDirectChildrenOnly);
}

TDBGridXScrollBarPanelControl* VertPanelControl(const TCustomDBGridX& grid) {
  return grid.findChild<TDBGridXScrollBarPanelControl*>(QStringLiteral("VertScrollBarPanelControl"),
                                                        Qt::FindDirectChildrenOnly);
}

}  // namespace velmora::grid
