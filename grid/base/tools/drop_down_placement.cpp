// Drop-down placement next to the owner and the size grip's corner and resize rules.
#include "grid/base/tools/drop_down_placement.h"

#include "grid/base/tools/graphics.h"
#include "grid/base/tools/private_messages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace velmora::grid {

// The drop-down opens above when it would pass the work bottom but fits above, or when it fits
// above not but there is more room above than below. Example: work 0..768, owner top 700, bottom
// 720, height 200: it passes the bottom and 500 >= 0, so it opens above at y 500. With height 800
// neither side fits, 48 below is less than 700 above, so the height becomes 700 and y 0.
DropDownPlacementX CalcDropDownPlacementX(const QRect& ownerRect, const QRect& work,
                                          const QSize& dropDownSize, int alignment) {
  DropDownPlacementX result;
  int width = dropDownSize.width(), height = dropDownSize.height();
  const int ownerTop = ownerRect.top(), ownerBottom = BottomOf(ownerRect);
  const int workTop = work.top(), workBottom = BottomOf(work);
  const bool roomAbove = ownerTop - height >= workTop;
  const bool passesBottom = ownerBottom + height > workBottom;
  int y;
  if ((passesBottom && roomAbove) || (!roomAbove && workBottom - ownerBottom < ownerTop - workTop)) {
    // No room above: the height shrinks to exactly the space between the work top and the owner's
    // top.
    if (!roomAbove) height = ownerTop - workTop;
    y = ownerTop - height;
    result.directions.push_back(dddAboveX);
  } else {
    // Opened below but too tall: it is cut to the space left under the owner.
    if (passesBottom) height = workBottom - ownerBottom;
    y = ownerBottom;
    result.directions.push_back(dddBelowX);
  }
  int x = ownerRect.left();
  if (alignment == 1) x = ownerRect.left() + ownerRect.width() - width;
  // Centring example: owner left 100, width 80, drop-down width 200 gives x = 100 - 60 = 40.
  if (alignment == 2) x = ownerRect.left() - (width - ownerRect.width()) / 2;
  // The width is capped before the horizontal fit, so a drop-down wider than the work area is
  // narrowed, not only shifted.
  if (work.width() < width) width = work.width();
  int horizontal;
  // Pushed back from the right edge it extends leftwards; pushed from the left edge, rightwards.
  // Otherwise right alignment extends leftwards and left or centre rightwards.
  if (x + width > RightOf(work)) {
    x = RightOf(work) - width;
    horizontal = dddLeftwardsX;
  } else if (x < work.left()) {
    x = work.left();
    horizontal = dddRightwardsX;
  } else {
    horizontal = alignment == 1 ? dddLeftwardsX : dddRightwardsX;
  }
  // The vertical direction is always pushed first; PlaceDropDownWindowX reads front() as the
  // vertical one.
  result.directions.push_back(horizontal);
  result.pos = QPoint(x, y);
  result.size = QSize(width, height);
  return result;
}

// Takes the screen under the rectangle's centre; otherwise the screen at the least
// horizontal-plus-vertical gap from that centre, the first one winning ties. It then falls back to
// the primary screen, and to a fixed 1024x768 rectangle when there is no screen at all.
QRect WorkAreaNearX(const QRect& rect) {
  QScreen* best = QGuiApplication::screenAt(rect.center());
  if (!best) {
    int bestDistance = INT_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
      const QRect g = screen->geometry();
      // The gap is zero inside the screen's span. A centre x of 2000 against a screen whose
      // right() is 1919 gives 81.
      const int dx = std::max({g.left() - rect.center().x(), 0, rect.center().x() - g.right()});
      const int dy = std::max({g.top() - rect.center().y(), 0, rect.center().y() - g.bottom()});
      if (dx + dy < bestDistance) {
        bestDistance = dx + dy;
        best = screen;
      }
    }
  }
  if (!best) best = QGuiApplication::primaryScreen();
  return best ? best->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint PlaceDropDownWindowX(const QRect& ownerRect, QWidget* dropDown, int alignment) {
  const DropDownPlacementX placement =
      CalcDropDownPlacementX(ownerRect, WorkAreaNearX(ownerRect), dropDown->size(), alignment);
  // Resizes only when the computed size differs; the direction events follow, one per direction
  // and vertical first, before the caller moves the window.
  if (placement.size != dropDown->size()) dropDown->resize(placement.size);
  for (const int direction : placement.directions) {
    PrivateMessageEventX message(pmDropDownDirectionX, direction);
    QCoreApplication::sendEvent(dropDown, &message);
  }
  // The drop-down may keep another height than asked (a shown list cuts it to whole rows at
  // once): above, it ends on the owner's top edge all the same.
  QPoint pos = placement.pos;
  if (placement.directions.front() == dddAboveX) pos.setY(ownerRect.top() - dropDown->height());
  return pos;
}

QPoint PlaceDropDownUnderControlX(const QWidget* control, QWidget* dropDown, int alignment) {
  // Owner rectangle is the control's top-left mapped to global coordinates, with the control's own
  // size.
  const QRect ownerRect(control->mapToGlobal(QPoint(0, 0)), control->size());
  return PlaceDropDownWindowX(ownerRect, dropDown, alignment);
}

// Moves the grip corner to the side the drop-down extends towards, away from the owner. For
// example, bottom-right with dddAboveX becomes top-right. A corner already on that side, or an
// unknown direction, comes back unchanged.
int GripCornerForDirectionX(int corner, int direction) {
  switch (direction) {
    case dddLeftwardsX:
      if (corner == gcTopRightX) return gcTopLeftX;
      if (corner == gcBottomRightX) return gcBottomLeftX;
      break;
    case dddRightwardsX:
      if (corner == gcTopLeftX) return gcTopRightX;
      if (corner == gcBottomLeftX) return gcBottomRightX;
      break;
    case dddAboveX:
      if (corner == gcBottomRightX) return gcTopRightX;
      if (corner == gcBottomLeftX) return gcTopLeftX;
      break;
    case dddBelowX:
      if (corner == gcTopRightX) return gcBottomRightX;
      if (corner == gcTopLeftX) return gcBottomLeftX;
      break;
    default: break;
  }
  return corner;
}

// Right-side corners grow the width by delta.x; left-side corners shrink it by delta.x and keep
// the right edge fixed. Heights work the same way with top and bottom. Example: left 100, width
// 200, dragged right by 50 gives width 250; with the work right at 320, 350 passes it by 30, so
// the width becomes 220.
QRect GripResizedGeometryX(int corner, const QRect& hostAtPress, const QPoint& delta,
                           const QRect& work, const QSize& minimum) {
  int left = hostAtPress.left(), top = hostAtPress.top();
  int width = hostAtPress.width(), height = hostAtPress.height();
  const int right = RightOf(hostAtPress), bottom = BottomOf(hostAtPress);
  if (corner == gcTopRightX || corner == gcBottomRightX) {
    width = hostAtPress.width() + delta.x();
    if (left + width > RightOf(work)) width -= left + width - RightOf(work);
    // The minimum is applied after the work-area cap, so a minimum larger than the room left wins
    // and crosses the work edge.
    width = std::max(width, minimum.width());
  } else {
    width = hostAtPress.width() - delta.x();
    if (right - width < work.left()) width -= work.left() - (right - width);
    width = std::max(width, minimum.width());
    // The left edge is recomputed from the fixed right edge after both the cap and the minimum.
    left = right - width;
  }
  if (corner == gcBottomRightX || corner == gcBottomLeftX) {
    height = hostAtPress.height() + delta.y();
    if (top + height > BottomOf(work)) height -= top + height - BottomOf(work);
    height = std::max(height, minimum.height());
  } else {
    height = hostAtPress.height() - delta.y();
    if (bottom - height < work.top()) height -= work.top() - (bottom - height);
    height = std::max(height, minimum.height());
    top = bottom - height;
  }
  return QRect(left, top, width, height);
}

}  // namespace velmora::grid
