// The size grip of drop-downs: shape, corner, painting and host resizing.
#include "grid/base/tools/size_grip.h"

#include "grid/base/tools/color.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace velmora::grid {

TSizeGripX::TSizeGripX(QWidget* parent) : QWidget(parent) {
  resize(VerticalScrollBarWidthX(), HorizontalScrollBarHeightX());
  setAutoFillBackground(false);
  UpdateWindowRegion();
}

QWidget* TSizeGripX::HostControl() const { return host_ ? host_.data() : parentWidget(); }

void TSizeGripX::SetHostControl(QWidget* host) {
  host_ = host;
  UpdatePosition();
}

void TSizeGripX::SetPosition(int corner) {
  if (corner_ == corner) return;
  corner_ = corner;
  UpdateWindowRegion();
  update();
}

void TSizeGripX::SetTriangleWindow(bool value) {
  if (triangle_ == value) return;
  triangle_ = value;
  UpdateWindowRegion();
}

void TSizeGripX::ChangePositionForDirection(int direction) {
  SetPosition(GripCornerForDirectionX(corner_, direction));
}

// Corners are numbered 0 top-left, 1 top-right, 3 bottom-left; any other value is treated as
// bottom-right. In triangle mode only the half of the square on the corner's side shows and takes
// the mouse.
void TSizeGripX::UpdateWindowRegion() {
  const int w = width(), h = height();
  if (triangle_) {
    QPolygon triangle;
    switch (corner_) {
      case 0: triangle << QPoint(w - 1, 0) << QPoint(0, 0) << QPoint(0, h - 1); break;
      case 1: triangle << QPoint(w, h - 1) << QPoint(w, 0) << QPoint(1, 0); break;
      case 3: triangle << QPoint(w, h) << QPoint(0, h) << QPoint(0, 0); break;
      default: triangle << QPoint(0, h) << QPoint(w, h) << QPoint(w, 0); break;
    }
    setMask(QRegion(triangle, Qt::WindingFill));
  } else {
    clearMask();
  }
  // A new size or corner moves the grip too, so it is placed again here.
  UpdatePosition();
  // Corners 0 and 2 lie on the falling diagonal and get that cursor; the other two get the rising
  // one.
  setCursor(corner_ == 0 || corner_ == 2 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
}

// The host's corner is worked out in the host's own coordinates and then mapped into the parent's
// when the host is another widget. Example: a 200x100 host, a 16x16 grip and the bottom-right
// corner give (184, 84).
void TSizeGripX::UpdatePosition() {
  const QWidget* host = HostControl();
  if (!host) return;
  const int hw = host->width(), hh = host->height();
  QPoint target;
  switch (corner_) {
    case 0: target = QPoint(0, 0); break;
    case 1: target = QPoint(hw - width(), 0); break;
    case 3: target = QPoint(0, hh - height()); break;
    default: target = QPoint(hw - width(), hh - height()); break;
  }
  if (host != parentWidget() && parentWidget()) target = parentWidget()->mapFrom(host, target);
  // The flag tells moveEvent that this move is the grip's own, so placing does not start again
  // from inside move().
  internalMove_ = true;
  move(target);
  internalMove_ = false;
}

void TSizeGripX::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A move from anywhere else snaps the grip back to the host's corner.
  if (!internalMove_) UpdatePosition();
}

void TSizeGripX::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateWindowRegion();
}

void TSizeGripX::ParentResized() {
  // A copy runs: a handler that frees the host frees this grip and its handler with it.
  if (const auto handler = OnParentResized) handler(this);
}

void TSizeGripX::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton) return;
    // The press and the host's rect are stored in global coordinates, so every drag step is
    // measured from the press.
    downPos_ = lastPos_ = event->globalPosition().toPoint();
    if (QWidget* host = HostControl()) {
      // A window's geometry is already on the screen; a child's origin is mapped to it.
      hostAtDown_ = host->isWindow() ? host->geometry()
                                     : QRect(host->mapToGlobal(QPoint(0, 0)), host->size());
    }
  });
}

void TSizeGripX::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    QWidget* host = HostControl();
    if (!host || !(event->buttons() & Qt::LeftButton) || internalMove_) return;
    const QPoint p = event->globalPosition().toPoint();
    // A repeated point would resize to the same rect, so it is skipped.
    if (p == lastPos_) return;
    lastPos_ = p;
    const QSize before = host->size();
    // The target is built from the rect at the press plus the whole offset since then, so the
    // steps do not add up. The work area near the start rect and the host's minimum size are
    // handed along.
    const QRect target = GripResizedGeometryX(corner_, hostAtDown_, p - downPos_, WorkAreaNearX(hostAtDown_),
                                             host->minimumSize());
    if (host->isWindow()) {
      host->setGeometry(target);
    } else {
      // A child host is placed in its parent's coordinates.
      const QPoint topLeft = host->parentWidget() ? host->parentWidget()->mapFromGlobal(target.topLeft()) : target.topLeft();
      host->setGeometry(QRect(topLeft, target.size()));
    }
    // The owner is told only of a real size change, so a drag that ends at the same size tells it
    // nothing.
    if (host->size() != before) {
      // The owner told of the new size may close the list, and free this grip with it.
      const QPointer<TSizeGripX> alive(this);
      ParentResized();
      if (!alive) return;
    }
    // The host now has a new size, so the grip moves to the host's new corner.
    UpdatePosition();
  });
}

void TSizeGripX::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter p(this);
    if (StyleServicesEnabledX() && !IsCustomStyleActiveX()) {
      QStyleOptionSizeGrip option;
      option.initFrom(this);
      static constexpr Qt::Corner kCorners[] = {Qt::TopLeftCorner, Qt::TopRightCorner,
                                                Qt::BottomRightCorner, Qt::BottomLeftCorner};
      // The & 3 keeps the index inside the table. Its order matches the corner numbers, so 2 is
      // bottom-right.
      option.corner = kCorners[corner_ & 3];
      p.fillRect(rect(), palette().window());
      style()->drawControl(QStyle::CE_SizeGrip, &option, &p, this);
      return;
    }
    p.fillRect(rect(), ToQColor(clBtnFace, &palette()));
    // The classic hatch: groups of four lines parallel to the corner's diagonal.
    const QColor colours[4] = {ToQColor(clBtnHighlight, &palette()), ToQColor(clBtnShadow, &palette()),
                               ToQColor(clBtnShadow, &palette()), ToQColor(clBtnFace, &palette())};
    const int w = width(), h = height();
    // The hatch is a square as wide as the grip; the bottom corners shift it by h - w. Example:
    // with w = 16, the groups start at 1, 5, 9 and 13, so d runs from 1 to 16. For corner 0, d = 1
    // draws the full diagonal (15,0)-(0,15) and d = 16 draws a point at (0,0).
    for (int start = 1; start < w; start += 4) {
      for (int k = 0; k < 4; ++k) {
        const int d = start + k;
        p.setPen(colours[k]);
        switch (corner_) {
          case 0: p.drawLine(w - d, 0, 0, w - d); break;
          case 1: p.drawLine(d - 1, 0, w, w - d + 1); break;
          case 3: p.drawLine(0, h - w + d - 1, w - d + 1, h); break;
          default: p.drawLine(d - 1, h, w, h - w + d - 1); break;
        }
      }
    }
  });
}

void TGripSpaceX::Update(QAbstractScrollArea& area, const TSizeGripX& grip, bool wanted) {
  const int corner = grip.Position();
  // Space is reserved beside the vertical scroll bar only for a wanted grip on a right corner; -1
  // means no space.
  const int target = wanted && (corner == gcTopRightX || corner == gcBottomRightX) ? corner : -1;
  // Nothing is rebuilt while the corner stays the same and either no space is wanted or one
  // already exists.
  if (target == corner_ && (target < 0 || space_)) return;
  corner_ = target;
  // A change of corner rebuilds the space, because it is added aligned to the top or to the
  // bottom.
  delete space_;
  space_ = nullptr;
  if (target < 0) return;
  // The grip covers the frame too; the space inside the frame is what is left of its height.
  auto* space = new QWidget;
  // Example: a grip 17 high and a frame 1 wide give a 16-pixel space; a frame wider than the grip
  // gives 0.
  space->setFixedHeight(std::max(grip.height() - area.frameWidth(), 0));
  area.addScrollBarWidget(space, target == gcBottomRightX ? Qt::AlignBottom : Qt::AlignTop);
  space_ = space;
}

}  // namespace velmora::grid
