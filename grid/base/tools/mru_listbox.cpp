// The recent-texts drop-down's own scroll bar: range from the rows, placement beside the grip.
#include "grid/base/tools/mru_listbox.h"

#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/size_grip.h"

#include <QScrollBar>

#include <algorithm>

namespace velmora::grid {

// Uses a separate bar instead of the view's own vertical bar; the two are kept in step in both
// directions, and layingOut_ stops either side from echoing values set while the bar is being laid
// out.
TMRUListboxX::TMRUListboxX(QWidget* owner) : TPopupListboxX(owner) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->hide();
  // The list scrolls by rows; its own (hidden) bar holds the top row.
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (!layingOut_) SetTopIndex(value);
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!layingOut_) scrollBar_->setValue(value);
  });
  // Inserting, removing or resetting rows changes Count(), so the bar's range and visibility must
  // be worked out again.
  auto relayout = [this] { GuardedCall([this] { UpdateScrollBar(); }); };
  connect(model(), &QAbstractItemModel::modelReset, this, relayout);
  connect(model(), &QAbstractItemModel::rowsInserted, this, relayout);
  connect(model(), &QAbstractItemModel::rowsRemoved, this, relayout);
}

void TMRUListboxX::UpdateScrollBarPos() {
  layingOut_ = true;
  const QRect inside = contentsRect();
  const int width = VerticalScrollBarWidthX();
  int top = inside.top();
  int bottom = inside.bottom() + 1;
  const TSizeGripX* grip = SizeGrip();
  if (grip->isVisibleTo(this)) {
    // With a bottom-right grip the bar stops at the grip's top edge; with a top-right grip it
    // starts below the grip. For example, with contents 0..199 and a grip at y 185 that is 14 px
    // high, a bottom-right grip gives a height of 185.
    if (grip->Position() == gcBottomRightX) bottom = std::min(bottom, grip->y());
    else if (grip->Position() == gcTopRightX) top = std::max(top, grip->y() + grip->height());
  }
  // std::max keeps the height at zero or above when the grip covers the whole edge.
  scrollBar_->setGeometry(inside.right() + 1 - width, top, width, std::max(bottom - top, 0));
  layingOut_ = false;
}

void TMRUListboxX::UpdateScrollBar() {
  layingOut_ = true;
  // For example, a 100 px viewport with 16 px rows shows 6 rows; 10 entries then need the bar,
  // with page 6 and range 0..4.
  const int visibleRows = viewport()->height() / std::max(ItemHeight(), 1);
  const bool needed = Count() > 0 && Count() > visibleRows;
  TSizeGripX* grip = SizeGrip();
  if (needed) {
    scrollBar_->setPageStep(std::max(visibleRows, 1));
    scrollBar_->setRange(0, Count() - std::max(visibleRows, 1));
    scrollBar_->setValue(TopIndex());
    // A grip in a right-hand corner sits beside the bar and is square there.
    const bool rightCorner = grip->Position() == gcTopRightX || grip->Position() == gcBottomRightX;
    grip->SetTriangleWindow(!rightCorner);
  } else {
    grip->SetTriangleWindow(true);
  }
  // The rows end where the bar begins.
  setViewportMargins(0, 0, needed ? VerticalScrollBarWidthX() : 0, 0);
  scrollBar_->setVisible(needed);
  layingOut_ = false;
  // Placed after the flag is cleared because UpdateScrollBarPos sets and clears it itself.
  UpdateScrollBarPos();
}

void TMRUListboxX::resizeEvent(QResizeEvent* event) {
  TPopupListboxX::resizeEvent(event);
  GuardedCall([this] { UpdateScrollBar(); });
}

void TMRUListboxX::wheelEvent(QWheelEvent* event) {
  TPopupListboxX::wheelEvent(event);
  GuardedCall([this] { UpdateScrollBar(); });
}

void TMRUListboxX::DirectionChanged(int direction) {
  TPopupListboxX::DirectionChanged(direction);
  // A new direction moves the grip, so the bar's end beside it must be laid out again.
  UpdateScrollBar();
}

}  // namespace velmora::grid
