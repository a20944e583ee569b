// Geometry of the cell grid: every pixel decision goes through the draw info computed here. The
// walks cover only the fixed, frozen, shown and contra cells; sums over scrolled-out cells come
// from the extents' prefix sums.
#include "grid/base/grid/grid_layout.h"

#include "grid/base/tools/graphics.h"

#include <algorithm>

namespace velmora::grid {

namespace {

void CalcContraData(TGridAxisLayoutX& a, const TGridAxisParamsX& p, int size) {
  a.ExtentOf = p.Extents;
  a.LineWidth = p.LineWidth;
  a.GridLineWidth = p.GridLineWidth;
  a.CellCount = p.CellCount;
  a.ContraCount = p.ContraCount;
  a.FullCount = p.CellCount + p.ContraCount;
  a.NearIndent = p.NearIndent;
  a.FarIndent = p.FarIndent;
  a.ContraEnd = size - p.FarIndent;
  a.ContraStart = a.ContraEnd - int(a.Span(a.CellCount, a.FullCount));
  const int boundary = p.ContraCount > 0 && p.BoundaryLine ? p.GridLineWidth : 0;
  a.ContraStart -= boundary;
  a.ContraCellStart = a.ContraStart + std::max(a.LineWidth, boundary);
}

void CalcFixedData(TGridAxisLayoutX& a, const TGridAxisParamsX& p) {
  a.FixedCount = p.FixedCount;
  a.FixedEnd = a.NearIndent + int(a.Span(0, p.FixedCount));
  a.FrozenCount = p.FrozenCount;
  a.FrozenStart = a.FixedEnd - int(a.Span(p.FixedCount - p.FrozenCount, p.FixedCount));
  a.FirstShownCell = p.FirstShownCell;
  a.FirstCellOffset = p.FirstCellOffset;
  a.FirstShownStart = a.FixedEnd - p.FirstCellOffset;
}

void CalcAxis(TGridAxisLayoutX& a, int size) {
  a.ClientSize = size;
  a.ScrollAreaEnd = a.ContraStart;
  a.ShownEnd = a.FirstShownStart;
  a.LastFullCellEnd = a.FixedEnd;
  a.LastFullCell = a.FirstShownCell;
  for (int i = a.FirstShownCell; i < a.CellCount; ++i) {
    const int end = a.ShownEnd + a.Extent(i) + a.LineWidth;
    if (end > a.ScrollAreaEnd) {
      a.ShownEnd = a.ScrollAreaEnd;
      break;
    }
    a.LastFullCell = i;
    a.LastFullCellEnd = end;
    a.ShownEnd = end;
  }
  a.PaintEnd = a.ContraCount == 0 ? a.ShownEnd : a.ContraEnd;
}

// No scrolled cell shows whole: the view cuts the first one (the last full cell by index then).
// Asked of that cell itself: one without extent (a hidden column) fits and ends where it starts,
// so where the last full cell ends does not tell.
bool NoScrolledCellWhole(const TGridAxisLayoutX& a) {
  return a.FirstShownCell >= a.CellCount ||
         a.FirstShownStart + a.Extent(a.FirstShownCell) + a.LineWidth > a.ScrollAreaEnd;
}

int SearchCells(const TGridAxisLayoutX& a, int from, int to, int start, int pos) {
  int p = start;
  for (int i = from; i < to; ++i) {
    p += a.Extent(i) + a.LineWidth;
    if (p > pos) return i;
  }
  return -1;
}

}  // namespace

TGridDrawInfoX CalcDrawInfoXY(const TGridLayoutParamsX& params, int width, int height) {
  TGridDrawInfoX info;
  info.RightToLeft = params.RightToLeft;
  CalcContraData(info.Horz, params.Horz, width);
  CalcContraData(info.Vert, params.Vert, height);
  CalcFixedData(info.Horz, params.Horz);
  CalcFixedData(info.Vert, params.Vert);
  CalcAxis(info.Horz, width);
  CalcAxis(info.Vert, height);
  return info;
}

int CalcAxisCoordX(const TGridAxisLayoutX& a, int pos) {
  if (pos < a.NearIndent) return -1;
  if (pos < a.FixedEnd) return SearchCells(a, 0, a.FixedCount, a.NearIndent, pos);
  // Without a boundary line the contra cells start at the contra start itself.
  if (pos > a.ContraStart || pos >= a.ContraCellStart)
    return SearchCells(a, a.CellCount, a.FullCount, a.ContraCellStart, pos);
  return SearchCells(a, a.FirstShownCell, a.CellCount, a.FirstShownStart, pos);
}

namespace {

int MirroredColumnAt(const TGridAxisLayoutX& a, int x) {
  const int pos = a.ClientSize - x;
  if (pos < 0) return -1;
  if (pos < a.FixedEnd) return SearchCells(a, 0, a.FixedCount, 0, pos);
  return SearchCells(a, a.FirstShownCell, a.CellCount, a.FirstShownStart, pos);
}

}  // namespace

TGridCoord CalcCoordFromPoint(int x, int y, const TGridDrawInfoX& info) {
  const int col = info.RightToLeft ? MirroredColumnAt(info.Horz, x) : CalcAxisCoordX(info.Horz, x);
  return TGridCoord{col, CalcAxisCoordX(info.Vert, y)};
}

TGridCoord MouseCoordX(int x, int y, const TGridDrawInfoX& info) {
  const TGridCoord c = CalcCoordFromPoint(x, y, info);
  if (c.X == -1 || c.Y == -1) return TGridCoord{-1, -1};
  return c;
}

int LinePos(const TGridAxisLayoutX& a, int index) {
  qint64 pos;
  if (index < a.FixedCount) {
    pos = a.NearIndent + a.Span(0, index);
  } else if (index < a.CellCount) {
    if (index < a.FirstShownCell) return a.NearIndent;
    pos = a.FirstShownStart + a.Span(a.FirstShownCell, index);
  } else {
    pos = a.ContraCellStart + a.Span(a.CellCount, index);
  }
  return pos > a.ContraEnd ? 0 : int(pos);
}

bool CalcAxisSpanX(const TGridAxisLayoutX& a, int first, int last, bool includeLine, int& start,
                   int& end) {
  if (first > a.FullCount + 1) first = a.FullCount;
  if (first >= a.FixedCount && first < a.FirstShownCell) {
    if (last >= a.FixedCount && last < a.FirstShownCell) return false;
    first = a.FirstShownCell;
  }
  if (last > a.LastFullCell) {
    if (last < a.CellCount) {
      // The view cuts the cell after the last full one; with no scrolled cell whole, the first
      // shown one (the last full cell then), and the cells after it have no place.
      const bool noneWhole = NoScrolledCellWhole(a);
      if (noneWhole && first > a.LastFullCell && first < a.CellCount) return false;
      last = !noneWhole && a.LastFullCell + 1 < a.CellCount ? a.LastFullCell + 1 : a.LastFullCell;
    } else if (last >= a.FullCount) {
      last = a.FullCount - 1;
    }
  }
  // A fixed cell starting at or past the client's end is not shown (its start reads 0, which
  // would put it over the first cell), nor are the cells after it short of the contra ones.
  if (first < a.FixedCount && last < a.CellCount && a.NearIndent + a.Span(0, first) >= a.ContraEnd)
    return false;
  start = LinePos(a, first);
  end = LinePos(a, last) + a.Extent(last);
  if (last >= a.CellCount) end = std::min(end, a.ContraEnd);
  else if (last >= a.FixedCount) end = std::min(end, a.ScrollAreaEnd);
  // A range from the fixed cells on covers them whole, also where the client is too small to show
  // a scrolled cell after them (the scrolled end lies before the fixed end then).
  if (first < a.FixedCount && last >= a.FixedCount) end = std::max(end, a.FixedEnd);
  // Scrolled cells show below the fixed ones; contra cells keep their place at the far end, over
  // the fixed cells where the client is too small for both.
  if (first >= a.FixedCount && first < a.CellCount && start < a.FixedEnd) start = a.FixedEnd;
  if (includeLine) end += a.GridLineWidth;
  return end > start;
}

namespace {

bool RangeStartsPastView(const TGridAxisLayoutX& a, int first, int last) {
  return first > a.LastFullCell + 1 && !(a.ContraCount > 0 && last >= a.CellCount);
}

}  // namespace

QRect GridRectToScreenRect(const TGridDrawInfoX& info, const TGridCellRectX& r, bool includeLine,
                           bool mirror) {
  if (r.Right < r.Left || r.Bottom < r.Top) return EmptyRectX();
  if (RangeStartsPastView(info.Horz, r.Left, r.Right)) return EmptyRectX();
  if (RangeStartsPastView(info.Vert, r.Top, r.Bottom)) return EmptyRectX();
  int left, right, top, bottom;
  if (!CalcAxisSpanX(info.Horz, r.Left, r.Right, includeLine, left, right)) return EmptyRectX();
  if (!CalcAxisSpanX(info.Vert, r.Top, r.Bottom, includeLine, top, bottom)) return EmptyRectX();
  if (mirror && info.RightToLeft) {
    const int w = info.Horz.ClientSize;
    std::tie(left, right) = std::pair(w - right, w - left);
  }
  return RectX(left, top, right, bottom);
}

QRect CellRectX(const TGridDrawInfoX& info, int col, int row, bool mirror) {
  return GridRectToScreenRect(info, MakeGridRectX(col, row, col, row), false, mirror);
}

int CalcMaxTopLeft(const TGridAxisLayoutX& a, int start) {
  int line = a.ScrollAreaEnd + a.LineWidth;
  int result = start;
  for (int i = start; i >= a.FixedCount; --i) {
    const int extent = a.Extent(i);
    if (extent <= 0) continue;
    line -= extent + a.LineWidth;
    if (line < a.FixedEnd) {
      if (result == start && a.Extent(start) <= 0) result = i;
      break;
    }
    result = i;
  }
  return result;
}

TGridCoord CalcMaxTopLeftCellX(const TGridCoord& cell, const TGridDrawInfoX& info) {
  return TGridCoord{CalcMaxTopLeft(info.Horz, cell.X), CalcMaxTopLeft(info.Vert, cell.Y)};
}

int CalcMaxTopLeftOffset(const TGridAxisLayoutX& a, int target) {
  int c = a.ScrollAreaEnd;
  for (int j = target; j >= a.FixedCount; --j) {
    const int extent = a.Extent(j);
    if (extent <= 0) continue;
    c -= extent + a.LineWidth;
    if (c <= a.FixedEnd) return j == target ? 0 : a.FixedEnd - c;
  }
  return 0;
}

int VisibleCellCountX(const TGridAxisLayoutX& a) { return a.LastFullCell - a.FirstShownCell + 1; }

namespace {

constexpr int kColSizingZone = 7;
constexpr int kRowSizingZone = 5;

// Tries the borders along one axis; fills the hit and answers true on one.
bool SizingAlong(const TGridAxisLayoutX& a, int pos, int zone, TGridSizingHitX& hit) {
  const int w = a.LineWidth;
  const int z = std::max(zone, w);
  const int e = w >= z ? 0 : (z - w) / 2;
  auto near = [&](int border) { return pos >= border - e && pos <= border - e + z; };
  auto take = [&](int border, int index) {
    hit.Pos = border;
    hit.Ofs = border - pos;
    hit.Index = index;
    return true;
  };
  // A cell's border is the first pixel of the line after it.
  int start = a.FrozenStart;
  for (int i = a.FixedCount - a.FrozenCount; i < a.FixedCount; ++i) {
    const int border = start + a.Extent(i);
    if (border > a.ShownEnd) break;
    if (near(border)) return take(border, i);
    start = border + w;
  }
  start = a.FirstShownStart;
  for (int i = a.FirstShownCell; i < a.CellCount; ++i) {
    const int border = start + a.Extent(i);
    if (border > a.ShownEnd) break;
    if (near(border)) return take(border, i);
    start = border + w;
  }
  if (a.ScrollAreaEnd == a.ShownEnd && pos >= a.ScrollAreaEnd - e && pos <= a.ScrollAreaEnd)
    return take(a.ScrollAreaEnd, a.LastFullCell + (NoScrolledCellWhole(a) ? 0 : 1));
  if (a.ContraCount > 0) {
    if (pos >= a.ContraStart && pos <= a.ContraStart + e) return take(a.ContraStart, a.CellCount);
    // Contra cells are sized from their near border: the border after cell k belongs to k + 1.
    start = a.ContraCellStart;
    for (int i = a.CellCount; i < a.FullCount - 1; ++i) {
      const int border = start + a.Extent(i);
      if (border > a.PaintEnd) break;
      if (near(border)) return take(border, i + 1);
      start = border + w;
    }
  }
  return false;
}

}  // namespace

TGridSizingHitX CalcSizingStateX(int x, int y, const TGridDrawInfoX& info, TGridOptionsX options) {
  TGridSizingHitX hit;
  const int xm = info.RightToLeft ? info.Horz.ClientSize - x : x;
  if ((options & goColSizing) && xm > info.Horz.FrozenStart && y >= info.Vert.NearIndent &&
      y < info.Vert.FrozenStart) {
    if (SizingAlong(info.Horz, xm, kColSizingZone, hit)) hit.State = TGridStateX::ColSizing;
  } else if ((options & goRowSizing) && y > info.Vert.FrozenStart && xm < info.Horz.FrozenStart) {
    if (SizingAlong(info.Vert, y, kRowSizingZone, hit)) hit.State = TGridStateX::RowSizing;
  }
  if (hit.State == TGridStateX::Normal) hit = TGridSizingHitX{};
  return hit;
}

}  // namespace velmora::grid
