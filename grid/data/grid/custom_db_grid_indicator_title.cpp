// The indicator title cell as a button: a press shows it pressed and pops up the menu the
// grid or its centre builds; without a title button it selects every record or clears the
// selection.
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_center.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/popup_menu.h"

#include <QMouseEvent>
#include <QPointer>

namespace velmora::grid {

namespace {

// While the menu is open: the press that closes it over the grid is not replayed to the grid,
// so closing the menu on the indicator title does not open it again.
class NoReplayOverGridX : public QObject {
 public:
  NoReplayOverGridX(QMenu* menu, QWidget* grid) : menu_(menu), grid_(grid) { menu_->installEventFilter(this); }
  // The menu is shared: the next opening starts with its closing presses replayed again.
  ~NoReplayOverGridX() override {
    if (!menu_) return;
    menu_->removeEventFilter(this);
    menu_->setAttribute(Qt::WA_NoMouseReplay, false);
  }
  NoReplayOverGridX(const NoReplayOverGridX&) = delete;
  NoReplayOverGridX& operator=(const NoReplayOverGridX&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == menu_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!menu_->rect().contains(mouse->position().toPoint()))
        TakeMouseClickMessageX(menu_, grid_, *mouse);
    }
    return false;
  }

 private:
  QPointer<QMenu> menu_;
  QPointer<QWidget> grid_;
};

}  // namespace

void TCustomDBGridX::PopupMenuAt(TPopupMenuX* menu, const QPoint& globalPos, bool wait) {
  if (OnPopupMenu) OnPopupMenu(menu, globalPos);
  else if (wait) menu->exec(globalPos);
  else menu->popup(globalPos);
}

bool TCustomDBGridX::IndicatorTitleDown() const {
  return gesture_.State == MouseStateX::IndicatorTitle && gesture_.PressedTitleCol == 0 && gesture_.TitlePressedLook;
}

void TCustomDBGridX::IndicatorTitleMenuHook(TPopupMenuX*& menu) { GridCenter(this).BuildIndicatorTitleMenu(this, menu); }

void TCustomDBGridX::IndicatorTitleMouseDown(const TGridCoord& cell, TMouseButtonX, int, int x, int y) {
  if (!indicatorTitle_->TitleButton()) {
    if ((options_ & dgMultiSelect) && DataLinkX().Active() && (allowedSelections_ & (gstRecordBookmarks | gstAll))) {
      if (selection_->SelectionType() != gstNon) ClearSelection();
      else SelectAllByUser(allowedSelections_ & gstAll);
    }
    return;
  }
  gesture_.State = MouseStateX::IndicatorTitle;
  gesture_.PressedTitleCol = cell.X;
  gesture_.TitlePressedLook = true;
  InvalidateCell(cell.X, cell.Y);
  TPopupMenuX* menu = nullptr;
  if (OnBuildIndicatorTitleMenu) OnBuildIndicatorTitleMenu(this, menu);
  else IndicatorTitleMenuHook(menu);
  if (menu && !menu->actions().isEmpty()) {
    RunIndicatorTitleMenu(menu, cell);
    return;
  }
  // No menu: the title is a plain button held down; its release clicks nothing.
  StartMouseTracking();
  TrackTitleButton(x, y);
}

void TCustomDBGridX::RunIndicatorTitleMenu(TPopupMenuX* menu, const TGridCoord& cell) {
  const QRect r = CellRect(cell.X, cell.Y);
  const QPoint at = viewport()->mapToGlobal(QPoint(r.left(), r.bottom() + 1));
  QPointer<TCustomDBGridX> alive(this);
  QPointer<TPopupMenuX> open(menu);
  {
    NoReplayOverGridX noReplay(menu, viewport());
    PopupMenuAt(menu, at, true);
  }
  // A menu nobody owns was made for this opening.
  if (open && !open->parent() && open != SharedIndicatorTitleMenuX()) open->deleteLater();
  if (!alive) return;
  gesture_.State = MouseStateX::None;
  gesture_.PressedTitleCol = -1;
  gesture_.TitlePressedLook = false;
  InvalidateCell(cell.X, cell.Y);
}

}  // namespace velmora::grid
