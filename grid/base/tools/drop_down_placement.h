// Where a drop-down opens next to its owner: below, or above when the work area of the owner's
// screen lacks room, aligned left, right or centre and shrunk to fit; and which corner its size
// grip takes for the direction it opened in. The geometry needs no window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace velmora::grid {

// Directions, told to the drop-down in this order: vertical first, then horizontal.
enum DropDownDirectionX : int {
  dddLeftwardsX = 0,   // extends to the left of the owner's right edge
  dddRightwardsX = 1,  // extends to the right of the owner's left edge
  dddAboveX = 2,
  dddBelowX = 3,
};

// Grip corners.
enum GripCornerX : int { gcTopLeftX = 0, gcTopRightX = 1, gcBottomRightX = 2, gcBottomLeftX = 3 };

struct DropDownPlacementX {
  QPoint pos;
  QSize size;
  std::vector<int> directions;
};

// Alignment 0 left, 1 right, 2 centre.
DropDownPlacementX CalcDropDownPlacementX(const QRect& ownerRect, const QRect& workArea,
                                          const QSize& dropDownSize, int alignment);
// Places the drop-down for an owner rectangle in screen coordinates on the available area of the
// screen nearest to it: resizes it, tells it both directions (a direction event), answers the
// position it is to be moved to.
QPoint PlaceDropDownWindowX(const QRect& ownerRect, QWidget* dropDown, int alignment);
QPoint PlaceDropDownUnderControlX(const QWidget* control, QWidget* dropDown, int alignment);
// The available geometry of the screen nearest to a rectangle.
QRect WorkAreaNearX(const QRect& rect);

int GripCornerForDirectionX(int corner, int direction);
// The host rectangle (screen coordinates) after its grip of that corner was dragged by delta
// from where the press found the host, kept inside the work area and no smaller than minimum;
// the edges away from the grip stay where they were.
QRect GripResizedGeometryX(int corner, const QRect& hostAtPress, const QPoint& delta,
                           const QRect& workArea, const QSize& minimum = QSize(0, 0));

}  // namespace velmora::grid
