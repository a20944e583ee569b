// Small helpers of the grid's value types.
#include "grid/base/grid/grid_types.h"

#include <algorithm>
#include <cstdlib>

namespace velmora::grid {

TGridCellRectX GridRectOfCoordsX(const TGridCoord& a, const TGridCoord& b) {
  return TGridCellRectX{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                        std::max(a.Y, b.Y)};
}

void InvalidGridOperationX(const char* message) {
  throw EInvalidGridOperationX(QString::fromLatin1(message));
}

}  // namespace velmora::grid
