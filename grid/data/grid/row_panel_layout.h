// The geometry of row panel mode, where each record is one tall row and the columns sit on it
// as cells on horizontal lines like a small form: where every cell goes, how widths scale, the
// order of renumbering, the hit tests and what a mouse sizing or drop comes to. Pure functions
// over plain values, so tests and the grid share them without a window.
#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace velmora::grid {

// A column as the layout reads it; the read rules (a negative line is 0, a height below 1 is 1)
// are applied by RowPanelLinePosX and RowPanelLineHeightX before the values get here.
struct RowPanelColumnX {
  int LinePos = 0;
  int LineHeight = 1;
  int Width = 0;
  bool Visible = true;
};

// Where one column's cells go inside the row: its title and footer cell, and its data cell
// (which the grouping indent may push right).
struct RowPanelCellX {
  int Left = 0;
  int Top = 0;
  int TitleWidth = 0;
  int Height = 0;
  int DataLeft = 0;
  int DataWidth = 0;
  bool Visible = true;
  int LinePos = 0;
  int LineHeight = 1;
  QRect TitleRect() const { return {Left, Top, TitleWidth, Height}; }
  QRect DataRect() const { return {DataLeft, Top, DataWidth, Height}; }
  // The x just past the cell's title width: where its right line starts.
  int RightEdge() const { return Left + TitleWidth; }
  int Bottom() const { return Top + Height; }
};

struct RowPanelLayoutX {
  std::vector<RowPanelCellX> Cells;
  int LineUnit = 0;
  int LineWidth = 0;
  int Width = 0;
  int Height = 0;
  // The group indent the cells that start a line took (part of Width).
  int Indent = 0;
  // One line of the panel in pixels: the line width plus the unit.
  int LineStep() const { return LineWidth + LineUnit; }
  // Lines the arrangement covers, at least one.
  int LineCount() const;
};

int RowPanelLinePosX(int stored);
int RowPanelLineHeightX(int stored);

// Cells in collection order; a cell that starts a line takes the grouping indent.
RowPanelLayoutX LayoutRowPanelColumnsX(const std::vector<RowPanelColumnX>& columns, int lineWidth, int lineUnit,
                                       int groupIndent = 0);

// New widths that keep right edges proportional when the panel goes from oldTotal to newTotal
// pixels. An old total of 0 or less (every column hidden) scales nothing.
std::vector<int> ScaleRowPanelColumnWidthsX(const RowPanelLayoutX& layout, const std::vector<int>& widths,
                                            int oldTotal, int newTotal);

// The collection order after renumbering: by left, then top, hidden before visible.
std::vector<int> SortColumnsByRowPanelPositionX(const RowPanelLayoutX& layout);

// The first column whose cell (title or data geometry) holds the point, widened by the line
// width at the right (column lines) and the bottom (row lines); -1 for none. The point is
// relative to the panel with the horizontal offset applied.
int RowPanelCellAtX(const RowPanelLayoutX& layout, QPoint point, bool dataGeometry, bool colLines, bool rowLines,
                    bool rightToLeft);
// A column's data cell in the panel, mirrored inside the panel's width right to left.
QRect RowPanelDataRectX(const RowPanelLayoutX& layout, int column, bool rightToLeft);
// The first column whose title rectangle holds the point, edges included; the rectangle comes
// back with it. Never mirrored.
int RowPanelTitleCellAtX(const RowPanelLayoutX& layout, QPoint point, bool widen, bool colLines, bool rowLines,
                         QRect* rect);

enum class RowPanelSizingKindX { None, Column, Row };
struct RowPanelSizingX {
  RowPanelSizingKindX Kind = RowPanelSizingKindX::None;
  int Column = -1;
  // Column sizing: edge x minus the point's x; row sizing: edge y minus the point's y.
  int Offset = 0;
};
// Within 3 pixels of a title cell's right edge sizes its width, else of its bottom its height.
RowPanelSizingX CalcRowPanelSizingStateX(const RowPanelLayoutX& layout, QPoint point, bool columnSizing,
                                         bool rowSizing);

// Line heights after a cell's bottom was dragged by dy pixels: the cell and (unless only)
// every other cell ending on the same line; unchanged when the result is below one line.
std::vector<int> SizeRowPanelCellHeightX(const RowPanelLayoutX& layout, int column, int dy, bool onlyThis);
// Widths after a cell's right edge was dragged by dx pixels; an edge that comes within 3 pixels
// of another cell's right edge snaps to it; the cells ending at the same edge follow unless
// onlyThis; unchanged when the width would not stay above 1.
std::vector<int> SizeRowPanelCellWidthX(const RowPanelLayoutX& layout, const std::vector<int>& widths, int column,
                                        int dx, bool onlyThis);
// The width that brings a cell's right edge to the next cell after it on its lines, or to one
// pixel past the panel's right end.
int RowPanelFitCellWidthX(const RowPanelLayoutX& layout, int column);

// Where a dragged cell would drop: the line under y and the cell after which it goes (-1: the
// line start).
struct RowPanelDropTargetX {
  int Line = 0;
  int After = -1;
  bool operator==(const RowPanelDropTargetX&) const = default;
};
RowPanelDropTargetX CalcRowPanelDropTargetX(const RowPanelLayoutX& layout, QPoint point);
// The collection index the dragged column takes for a target.
int RowPanelDropIndexX(const RowPanelLayoutX& layout, int column, const RowPanelDropTargetX& target);
// The marker line of a target: its x and the line's top and height, relative to the panel.
QRect RowPanelDropMarkerRectX(const RowPanelLayoutX& layout, const RowPanelDropTargetX& target);

}  // namespace velmora::grid
