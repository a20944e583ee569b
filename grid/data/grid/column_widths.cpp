// Column fitting and scaling.
#include "grid/data/grid/column_widths.h"

#include <algorithm>
#include <cstdlib>

namespace velmora::grid {

namespace {

// a * b / c in 64 bits, rounded to the nearest, halves away from zero.
int MulDivRound(long long a, long long b, long long c) {
  if (c == 0) return 0;
  const long long n = a * b;
  const long long q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
  return int((n < 0) != (c < 0) ? -q : q);
}

}  // namespace

int ClampColumnWidthX(const ColumnFitX& column, int width) {
  if (column.MaxWidth > 0) width = std::min(width, column.MaxWidth);
  if (column.MinWidth > 0) width = std::max(width, column.MinWidth);
  return width;
}

std::vector<int> FitColumnWidthsX(const std::vector<ColumnFitX>& columns, int clientWidth, int minTotal,
                                  int deductions) {
  const size_t n = columns.size();
  std::vector<int> widths(n);
  std::vector<bool> limited(n, false);
  for (size_t i = 0; i < n; ++i) widths[i] = columns[i].Width;
  int space = 0, total = 0;
  bool again = true;
  while (again) {
    again = false;
    long long fixed = 0, bases = 0;
    int free = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!columns[i].AutoFit || limited[i]) {
        fixed += widths[i];
      } else {
        bases += columns[i].BaseWidth;
        ++free;
      }
    }
    space = std::max(0, int(std::max(clientWidth, minTotal) - fixed) - deductions);
    total = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!columns[i].AutoFit || limited[i]) continue;
      // Base widths all 0 (absorbed by user sizing) would divide by zero: share equally.
      const int w = bases > 0 ? MulDivRound(columns[i].BaseWidth, space, bases) : MulDivRound(1, space, free);
      widths[i] = ClampColumnWidthX(columns[i], w);
      if (widths[i] != w) {
        limited[i] = true;
        again = true;
      }
      total += widths[i];
    }
  }
  // The rounding rest goes to the last fitting column; a rest it cannot give (it would go below
  // nothing or its minimum) comes off the columns before it, so the total never overshoots.
  int rest = space - total;
  for (size_t i = n; rest != 0 && i-- > 0;) {
    if (!columns[i].AutoFit || limited[i]) continue;
    const int w = std::max({0, columns[i].MinWidth, widths[i] + rest});
    rest -= w - widths[i];
    widths[i] = w;
  }
  return widths;
}

std::vector<int> ScaleColumnWidthsX(const std::vector<int>& widths, int m, int d) {
  std::vector<int> scaled(widths.size());
  long long before = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    const long long after = before + widths[i];
    scaled[i] = MulDivRound(after, m, d) - MulDivRound(before, m, d);
    before = after;
  }
  return scaled;
}

bool LiveSizingLineAllowedX(int lineX, int visibleExtent, int columnsAfter, int gridLineWidth) {
  return lineX < visibleExtent - std::max(0, columnsAfter) * (1 + gridLineWidth);
}

}  // namespace velmora::grid
