// The cell grid's geometry as pure functions of a layout record: the per-axis zones (fixed,
// frozen, scrolling, contra), point to cell, cell and range rectangles, the largest top-left
// cell and the resize hit test. Nothing here needs a window, so tests call it directly.
#pragma once

#include "grid/base/grid/grid_extents.h"
#include "grid/base/grid/grid_types.h"

#include <QRect>

namespace velmora::grid {

// What one axis of the layout is computed from.
struct TGridAxisParamsX {
  const TGridExtentsX* Extents = nullptr;
  int LineWidth = 0;  // GridLineWidth when the axis's line options are on, else 0
  int GridLineWidth = 1;
  int FixedCount = 0;
  int FrozenCount = 0;
  int CellCount = 0;
  int ContraCount = 0;
  int FirstShownCell = 0;
  int FirstCellOffset = 0;
  int NearIndent = 0;
  int FarIndent = 0;
  bool BoundaryLine = true;  // the grid's HasBoundaryLine answer for the axis
};

struct TGridLayoutParamsX {
  TGridAxisParamsX Horz;
  TGridAxisParamsX Vert;
  bool RightToLeft = false;
};

struct TGridAxisLayoutX {
  int LineWidth = 0;
  int FixedEnd = 0;
  int ShownEnd = 0;
  int ScrollAreaEnd = 0;
  int LastFullCell = 0;
  int LastFullCellEnd = 0;
  int FixedCount = 0;
  int FirstShownCell = 0;
  int CellCount = 0;
  const TGridExtentsX* ExtentOf = nullptr;
  int FrozenStart = 0;
  int FrozenCount = 0;
  int ContraCount = 0;
  int ContraStart = 0;
  // Where the first contra cell starts: past the boundary line, also when the cells' own
  // lines lie inside their extents.
  int ContraCellStart = 0;
  int ContraEnd = 0;
  int ClientSize = 0;
  int PaintEnd = 0;
  int FullCount = 0;
  int FirstCellOffset = 0;
  int FirstShownStart = 0;
  int NearIndent = 0;
  int FarIndent = 0;
  int GridLineWidth = 1;

  int Extent(int index) const { return ExtentOf ? ExtentOf->Get(index) : 0; }
  // Sum over [from, to) of extent + line width.
  qint64 Span(int from, int to) const { return ExtentOf ? ExtentOf->Sum(from, to, LineWidth) : 0; }
};

struct TGridDrawInfoX {
  TGridAxisLayoutX Horz;
  TGridAxisLayoutX Vert;
  bool RightToLeft = false;
};

TGridDrawInfoX CalcDrawInfoXY(const TGridLayoutParamsX& params, int width, int height);

// The cell along one axis under a position (left-to-right); -1 when none.
int CalcAxisCoordX(const TGridAxisLayoutX& axis, int pos);
// Each axis on its own, so one of the two may be -1.
TGridCoord CalcCoordFromPoint(int x, int y, const TGridDrawInfoX& info);
// Both or neither: (-1, -1) when either axis misses.
TGridCoord MouseCoordX(int x, int y, const TGridDrawInfoX& info);

// Start of a cell along its axis; 0 when it lies past ContraEnd.
int LinePos(const TGridAxisLayoutX& axis, int index);
// Pixel span of the cells first..last; false when empty.
bool CalcAxisSpanX(const TGridAxisLayoutX& axis, int first, int last, bool includeLine,
                   int& start, int& end);
// The range's pixels; mirrored against the client width in right-to-left layout unless the
// caller paints on a mirrored canvas.
QRect GridRectToScreenRect(const TGridDrawInfoX& info, const TGridCellRectX& rect,
                           bool includeLine, bool mirror = true);
QRect CellRectX(const TGridDrawInfoX& info, int col, int row, bool mirror = true);

// The smallest first cell for which the cells up to `start` still fit.
int CalcMaxTopLeft(const TGridAxisLayoutX& axis, int start);
TGridCoord CalcMaxTopLeftCellX(const TGridCoord& cell, const TGridDrawInfoX& info);
// How far the cell before that first cell sticks out when the target ends at the area's end.
int CalcMaxTopLeftOffset(const TGridAxisLayoutX& axis, int target);

int VisibleCellCountX(const TGridAxisLayoutX& axis);

struct TGridSizingHitX {
  TGridStateX State = TGridStateX::Normal;
  int Index = -1;
  int Pos = 0;
  int Ofs = 0;
};
// The resize hit test for effective options (the grid's, plus its design options in the form
// designer).
TGridSizingHitX CalcSizingStateX(int x, int y, const TGridDrawInfoX& info,
                                 TGridOptionsX options);

}  // namespace velmora::grid
