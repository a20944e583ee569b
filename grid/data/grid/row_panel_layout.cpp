// Row panel geometry: the layout of cells on lines and everything computed from it.
#include "grid/data/grid/row_panel_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace velmora::grid {

namespace {

// A mouse edge this close to another cell's edge takes that edge.
constexpr int kSnapPixels = 3;
// A point this many pixels or fewer from a visible cell's right or bottom edge starts a sizing.
constexpr int kSizingZone = 3;

// Halves go to the even neighbour, as the library's rounding does.
int RoundEven(double value) { return int(std::nearbyint(value)); }

bool SpansLine(const RowPanelCellX& cell, int line) {
  return line >= cell.LinePos && line < cell.LinePos + cell.LineHeight;
}

}  // namespace

int RowPanelLinePosX(int stored) { return std::max(0, stored); }

// A stored line height below 1 reads as one line.
int RowPanelLineHeightX(int stored) { return std::max(1, stored); }

int RowPanelLayoutX::LineCount() const {
  const int step = LineStep();
  if (step <= 0) return 1;
  // Ceiling division of the height by the line step; for example, height 41 with step 21 gives 2.
  // A step of zero or less counts as one line.
  return std::max(1, (Height + step - 1) / step);
}

RowPanelLayoutX LayoutRowPanelColumnsX(const std::vector<RowPanelColumnX>& columns, int lineWidth, int lineUnit,
                                       int groupIndent) {
  RowPanelLayoutX layout;
  layout.LineUnit = lineUnit;
  layout.LineWidth = lineWidth;
  layout.Indent = std::max(0, groupIndent);
  const int step = lineWidth + lineUnit;
  // Per line, the x where the next cell on that line may start.
  std::vector<int> rightEdges;
  auto edge = [&](int line) -> int& {
    // Grows the vector with zeros on demand, so an untouched line starts at x 0; the returned
    // reference is used both to read and to write.
    if (line >= int(rightEdges.size())) rightEdges.resize(size_t(line) + 1, 0);
    return rightEdges[size_t(line)];
  };
  int width = 0, height = 0;
  for (const RowPanelColumnX& column : columns) {
    RowPanelCellX cell;
    cell.LinePos = RowPanelLinePosX(column.LinePos);
    cell.LineHeight = RowPanelLineHeightX(column.LineHeight);
    cell.Visible = column.Visible;
    int left = 0;
    // A cell that spans several lines starts right of the furthest edge among all of them, so it
    // does not overlap a cell on any of those lines.
    for (int line = cell.LinePos; line < cell.LinePos + cell.LineHeight; ++line) left = std::max(left, edge(line));
    cell.Left = left;
    cell.Top = cell.LinePos * step;
    // For example, line unit 20, line width 1 and two lines give a height of 41; the minus 1 keeps
    // the cell off the next line's first pixel.
    cell.Height = cell.LineHeight * step - 1;
    cell.TitleWidth = column.Visible ? column.Width : 0;
    cell.DataLeft = left;
    cell.DataWidth = cell.TitleWidth;
    // Only a cell that starts at x 0 takes the group indent: its title widens by the indent and
    // its data cell moves right by it, while DataWidth stays the column width.
    if (left == 0 && groupIndent > 0) {
      cell.TitleWidth += groupIndent;
      cell.DataLeft += groupIndent;
    }
    for (int line = cell.LinePos; line < cell.LinePos + cell.LineHeight; ++line) {
      // A visible cell moves the edge of its lines past itself and the line width. A hidden one
      // takes no width, but still sets every line it spans to the furthest edge among them.
      edge(line) = column.Visible ? lineWidth + left + cell.TitleWidth : left;
    }
    if (column.Visible) {
      // A line's first cell reaches past its width by the group indent.
      width = std::max(width, left + cell.TitleWidth);
      height = std::max(height, cell.Top + cell.Height);
    }
    layout.Cells.push_back(cell);
  }
  layout.Width = width;
  // With no visible cell the panel is still one line unit tall.
  layout.Height = std::max(lineUnit, height);
  return layout;
}

std::vector<int> ScaleRowPanelColumnWidthsX(const RowPanelLayoutX& layout, const std::vector<int>& widths,
                                            int oldTotal, int newTotal) {
  std::vector<int> result = widths;
  // The group indent is no column's width: it stays as it is and the widths share the rest.
  const int indent = layout.Indent;
  // Guards the division below; the widths come back unchanged.
  if (oldTotal - indent <= 0) return result;
  const double a = oldTotal - indent, b = newTotal - indent;
  const int w = layout.LineWidth;
  for (size_t i = 0; i < widths.size() && i < layout.Cells.size(); ++i) {
    const int left = std::max(0, layout.Cells[i].Left - indent);
    // The new right edge and the new left edge are each rounded, then subtracted, so neighbouring
    // cells keep meeting. For example, going from 200 to 300 with line width 1, a cell at 0 with
    // width 99 gets 150 - 0 - 1 = 149, and the next cell at 100 with width 99 gets 300 - 150 - 1 =
    // 149.
    result[i] = RoundEven((widths[i] + left + w) / a * b) - RoundEven(b * left / a) - w;
  }
  return result;
}

std::vector<int> SortColumnsByRowPanelPositionX(const RowPanelLayoutX& layout) {
  std::vector<int> order(layout.Cells.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps collection order among cells with equal left, top and visibility.
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    const RowPanelCellX& a = layout.Cells[size_t(x)];
    const RowPanelCellX& b = layout.Cells[size_t(y)];
    if (a.Left != b.Left) return a.Left < b.Left;
    if (a.Top != b.Top) return a.Top < b.Top;
    return !a.Visible && b.Visible;
  });
  return order;
}

int RowPanelCellAtX(const RowPanelLayoutX& layout, QPoint point, bool dataGeometry, bool colLines, bool rowLines,
                    bool rightToLeft) {
  // Mirrored as the cells are painted: pixel x of the panel shows pixel Width - 1 - x.
  if (rightToLeft) point.setX(layout.Width - 1 - point.x());
  for (size_t i = 0; i < layout.Cells.size(); ++i) {
    const RowPanelCellX& cell = layout.Cells[i];
    if (!cell.Visible) continue;
    QRect r = dataGeometry ? cell.DataRect() : cell.TitleRect();
    // Column and row lines count as part of the cell they follow, so a click on a line hits that
    // cell.
    if (colLines) r.setWidth(r.width() + layout.LineWidth);
    if (rowLines) r.setHeight(r.height() + layout.LineWidth);
    if (r.contains(point)) return int(i);
  }
  return -1;
}

QRect RowPanelDataRectX(const RowPanelLayoutX& layout, int column, bool rightToLeft) {
  QRect r = layout.Cells[size_t(column)].DataRect();
  // Mirrors within the panel; for example, with width 300, a rect at left 10 with width 50 moves
  // to left 240.
  if (rightToLeft) r.moveLeft(layout.Width - r.left() - r.width());
  return r;
}

int RowPanelTitleCellAtX(const RowPanelLayoutX& layout, QPoint point, bool widen, bool colLines, bool rowLines,
                         QRect* rect) {
  for (size_t i = 0; i < layout.Cells.size(); ++i) {
    const RowPanelCellX& cell = layout.Cells[i];
    // Edges are part of the cell: right and bottom are inclusive here.
    int right = cell.Left + cell.TitleWidth, bottom = cell.Top + cell.Height;
    if (widen && colLines) right += layout.LineWidth;
    if (widen && rowLines) bottom += layout.LineWidth;
    // Built from two corners, so the rectangle includes both the right and the bottom edge.
    const QRect r(QPoint(cell.Left, cell.Top), QPoint(right, bottom));
    // The rectangle is written for each cell tried, hidden ones included, so on -1 it holds the
    // last cell's rectangle.
    if (rect) *rect = r;
    if (point.x() >= cell.Left && point.x() <= right && point.y() >= cell.Top && point.y() <= bottom) return int(i);
  }
  return -1;
}

RowPanelSizingX CalcRowPanelSizingStateX(const RowPanelLayoutX& layout, QPoint point, bool columnSizing,
                                         bool rowSizing) {
  RowPanelSizingX result;
  // Width sizing is tested first, so near a corner it wins over height sizing.
  if (columnSizing) {
    for (size_t i = 0; i < layout.Cells.size(); ++i) {
      const RowPanelCellX& cell = layout.Cells[i];
      if (!cell.Visible) continue;
      if (std::abs(point.x() - cell.RightEdge()) <= kSizingZone && point.y() >= cell.Top && point.y() < cell.Bottom()) {
        // The offset lets the drag keep the distance between the grab point and the edge.
        return {RowPanelSizingKindX::Column, int(i), cell.RightEdge() - point.x()};
      }
    }
  }
  if (rowSizing) {
    for (size_t i = 0; i < layout.Cells.size(); ++i) {
      const RowPanelCellX& cell = layout.Cells[i];
      if (!cell.Visible) continue;
      if (std::abs(point.y() - cell.Bottom()) <= kSizingZone && point.x() >= cell.Left &&
          point.x() < cell.RightEdge()) {
        return {RowPanelSizingKindX::Row, int(i), cell.Bottom() - point.y()};
      }
    }
  }
  return result;
}

std::vector<int> SizeRowPanelCellHeightX(const RowPanelLayoutX& layout, int column, int dy, bool onlyThis) {
  std::vector<int> heights;
  for (const RowPanelCellX& cell : layout.Cells) heights.push_back(cell.LineHeight);
  if (column < 0 || column >= int(layout.Cells.size()) || layout.LineUnit <= 0) return heights;
  const RowPanelCellX& sized = layout.Cells[size_t(column)];
  // Rounds the dragged height to whole line units. For example, unit 20, one line and dy 15 give
  // 35 / 20 = 1.75, which is 2 lines; dy 9 gives 1.45, which is 1 line.
  const int lines = RoundEven(double(layout.LineUnit * sized.LineHeight + dy) / layout.LineUnit);
  if (lines < 1) return heights;
  const int delta = lines - sized.LineHeight;
  const int bottomLine = sized.LinePos + sized.LineHeight;
  if (!onlyThis) {
    for (size_t i = 0; i < layout.Cells.size(); ++i) {
      const RowPanelCellX& cell = layout.Cells[i];
      // Other cells whose bottom line is the same move by the same number of lines, never below
      // one.
      if (int(i) != column && cell.LinePos + cell.LineHeight == bottomLine) {
        heights[i] = std::max(1, cell.LineHeight + delta);
      }
    }
  }
  heights[size_t(column)] = lines;
  return heights;
}

std::vector<int> SizeRowPanelCellWidthX(const RowPanelLayoutX& layout, const std::vector<int>& widths, int column,
                                        int dx, bool onlyThis) {
  std::vector<int> result = widths;
  if (column < 0 || column >= int(layout.Cells.size()) || column >= int(widths.size())) return result;
  const RowPanelCellX& sized = layout.Cells[size_t(column)];
  const int oldRight = sized.RightEdge();
  int newRight = oldRight + dx;
  for (size_t i = 0; i < layout.Cells.size(); ++i) {
    const RowPanelCellX& cell = layout.Cells[i];
    // Cells already ending at the old edge are skipped, or the edge would snap to where it was.
    if (int(i) == column || !cell.Visible || cell.RightEdge() == oldRight) continue;
    // The first cell in collection order within 3 pixels wins, not the nearest.
    if (std::abs(cell.RightEdge() - newRight) <= kSnapPixels) {
      newRight = cell.RightEdge();
      break;
    }
  }
  const int delta = newRight - oldRight;
  // The change is refused whole when the dragged width would end at 1 or less.
  if (widths[size_t(column)] + delta <= 1) return result;
  if (!onlyThis) {
    for (size_t i = 0; i < layout.Cells.size() && i < widths.size(); ++i) {
      if (int(i) != column && layout.Cells[i].Visible && layout.Cells[i].RightEdge() == oldRight) {
        result[i] = std::max(1, widths[i] + delta);
      }
    }
  }
  result[size_t(column)] = widths[size_t(column)] + delta;
  return result;
}

int RowPanelFitCellWidthX(const RowPanelLayoutX& layout, int column) {
  // An out-of-range column throws here instead of reading past the cells.
  const RowPanelCellX& sized = layout.Cells.at(size_t(column));
  const int right = sized.RightEdge();
  std::optional<int> nearest;
  for (size_t i = 0; i < layout.Cells.size(); ++i) {
    const RowPanelCellX& cell = layout.Cells[i];
    if (int(i) == column || !cell.Visible || cell.Left < right) continue;
    bool shares = false;
    // A candidate must start at or right of the sized cell's edge and share at least one of its
    // lines; the smallest such left is kept.
    for (int line = sized.LinePos; line < sized.LinePos + sized.LineHeight; ++line) shares |= SpansLine(cell, line);
    if (shares && (!nearest || cell.Left < *nearest)) nearest = cell.Left;
  }
  // At the panel's end the edge goes one pixel past it.
  const int target = nearest ? *nearest - layout.LineWidth : layout.Width + 1;
  // Takes out the group indent the title carries beyond the column width. For example, the next
  // cell at 201 with line width 1, a cell at 0 and indent 10 gives 200 - 0 - 10 = 190.
  return std::max(1, target - sized.Left - (sized.TitleWidth - sized.DataWidth));
}

RowPanelDropTargetX CalcRowPanelDropTargetX(const RowPanelLayoutX& layout, QPoint point) {
  RowPanelDropTargetX target;
  const int step = std::max(1, layout.LineStep());
  // The line under y, kept within the panel's lines.
  target.Line = std::clamp(point.y() / step, 0, layout.LineCount() - 1);
  int best = -1;
  for (size_t i = 0; i < layout.Cells.size(); ++i) {
    const RowPanelCellX& cell = layout.Cells[i];
    // Only visible cells whose height, plus the row line below, covers y are considered.
    if (!cell.Visible || point.y() < cell.Top || point.y() >= cell.Bottom() + layout.LineWidth) continue;
    if (cell.RightEdge() >= point.x()) continue;
    // Of those ending left of the point, the one with the largest right edge becomes the cell to
    // drop after.
    if (best < 0 || cell.RightEdge() > layout.Cells[size_t(best)].RightEdge()) best = int(i);
  }
  target.After = best;
  return target;
}

int RowPanelDropIndexX(const RowPanelLayoutX& layout, int column, const RowPanelDropTargetX& target) {
  // A target at the line start measures from x 0.
  const int targetRight = target.After >= 0 ? layout.Cells[size_t(target.After)].RightEdge() : 0;
  int last = -1;
  for (size_t i = 0; i < layout.Cells.size(); ++i) {
    if (int(i) == column) continue;
    const RowPanelCellX& cell = layout.Cells[i];
    if (!cell.Visible) continue;
    // Only cells on the target line order the drop; the others keep their places.
    if (!SpansLine(cell, target.Line)) continue;
    // The highest collection index among cells on the target line that end at or before the
    // target's edge; the dragged column itself is left out.
    if (cell.RightEdge() <= targetRight) last = int(i);
  }
  if (target.After >= 0 && target.After != column) last = std::max(last, target.After);
  int index = last + 1;
  // The dragged column leaves its old place first, so an index after it drops by one; for example,
  // column 2 with last 4 gives 5, then 4.
  if (column < index) --index;
  return index;
}

QRect RowPanelDropMarkerRectX(const RowPanelLayoutX& layout, const RowPanelDropTargetX& target) {
  const int x = target.After >= 0 ? layout.Cells[size_t(target.After)].RightEdge() : 0;
  // A 1-pixel vertical marker at the edge, from the line's top over one line step less a pixel.
  return {x, target.Line * layout.LineStep(), 1, std::max(1, layout.LineStep() - 1)};
}

}  // namespace velmora::grid
