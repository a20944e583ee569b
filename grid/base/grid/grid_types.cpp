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

int MulDivX(int a, int b, int c) {
  if (c == 0) return -1;
  const qint64 p = qint64(a) * b;
  // Rounded half away from zero, as the platform's MulDiv does.
  const qint64 q = (std::llabs(p) + std::llabs(qint64(c)) / 2) / std::llabs(qint64(c));
  return int((p < 0) != (c < 0) ? -q : q);
}

}  // namespace velmora::grid
