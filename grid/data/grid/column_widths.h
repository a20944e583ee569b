// Column width arithmetic as pure functions over plain numbers: the fitting of auto-fit columns
// into the client width, and the scaling of widths that keeps their total exact.
#pragma once

#include <vector>

namespace velmora::grid {

struct ColumnFitX {
  int Width = 0;
  // The width the column had when fitting started: its weight.
  int BaseWidth = 0;
  int MinWidth = 0;  // 0: no limit
  int MaxWidth = 0;  // 0: no limit
  bool AutoFit = true;
};

// A width within the limits: MaxWidth first, then raised to MinWidth.
int ClampColumnWidthX(const ColumnFitX& column, int width);

// The widths the visible columns get: every auto-fit column a share of what the others leave
// of max(client, minTotal) less deductions (indicator, lines), by its base width; a column its
// limits stop is fixed and the rest share again; the last free column takes the rounding rest.
// With base widths that sum to 0 the free columns share equally.
std::vector<int> FitColumnWidthsX(const std::vector<ColumnFitX>& columns, int clientWidth, int minTotal,
                                  int deductions);

// Widths scaled by m/d so that their total scales exactly: each column gets the scaled running
// sum after it less the scaled running sum before it.
std::vector<int> ScaleColumnWidthsX(const std::vector<int>& widths, int m, int d);

// Live sizing under auto-fit: a dragged border may only go where every column after the sized
// one keeps one pixel and its grid line inside the visible extent.
bool LiveSizingLineAllowedX(int lineX, int visibleExtent, int columnsAfter, int gridLineWidth);

}  // namespace velmora::grid
