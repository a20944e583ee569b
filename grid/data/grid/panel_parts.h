// What the grid core asks of the panels it owns and draws (grid/data/panels, built on the core):
// the row panel, the row detail panel, the indicator title and the empty-data notice. Each panel
// derives from its part here; the core holds and calls the part and never includes a panel, and
// the data grid's assembly (grid/data/grid_parts.cpp) makes the panels.
#pragma once

#include "grid/data/grid/db_grid_parts.h"
#include "grid/data/grid/row_panel_layout.h"

#include "grid/base/grid/grid_types.h"
#include "grid/base/tools/color.h"

#include <QRect>

class QPainter;

namespace velmora::grid {

struct TCellTypeX;
class TPopupMenuX;

enum TGridRowPanelNavKeysNavigationTypeX : quint8 { rpntRowToRowX, rpntCellToCellX };
enum TGridRowPanelTabNavigationTypeX : quint8 { rpntUpToDownPriorityX, rpntLeftToRightPriorityX };

// Row panel mode: its switch, its laid-out size, its current cell, its painting and its mouse.
class TRowPanelPartX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;

  TGridRowPanelNavKeysNavigationTypeX NavKeysNavigationType = rpntRowToRowX;
  TGridRowPanelTabNavigationTypeX TabNavigationType = rpntUpToDownPriorityX;

  virtual bool Active() const = 0;
  virtual void LayoutRowPanelColumns() = 0;
  virtual int RowPanelWidth() const = 0;
  virtual int RowPanelHeight() const = 0;
  // Where each column's title and data cell lie inside the panel.
  virtual const RowPanelLayoutX& Layout() const = 0;
  virtual void ScaleRowPanelColumnWidths(int oldTotal, int newTotal) = 0;
  virtual int SelectedColumn() const = 0;
  virtual void SetSelectedColumn(int index) = 0;
  // Where a grid row's whole panel starts in client coordinates, scrolled sideways as shown.
  virtual QPoint PanelOrigin(int row) const = 0;
  // Scrolls the panel sideways until the column's data cell shows (as much of it as fits).
  virtual void ScrollColumnIntoView(int index) { (void)index; }
  virtual QRect CellDrawRect(const TCellTypeX& type, const QRect& rect) const = 0;
  virtual RowPanelSizingX CalcRowPanelSizingState(int x, int y) = 0;
  virtual void DrawRowPanelTitleCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                     const QRect& rect) = 0;
  virtual void DrawRowPanelDataCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                    const QRect& rect) = 0;
  virtual void DrawRowPanelFooterCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                      const QRect& rect) = 0;
  virtual void PaintOverlay(QPainter& canvas) = 0;
  virtual bool MouseDown(TMouseButtonX button, int shift, int x, int y) = 0;
  virtual bool MouseMove(int shift, int x, int y) = 0;
  virtual bool MouseUp(TMouseButtonX button, int shift, int x, int y) = 0;
  virtual void CancelMode() = 0;
  // The column whose title is held down under the mouse (drawn pressed), or -1.
  virtual int HeldTitleColumn() const { return -1; }
  // A title press, sizing or cell drag of the mode runs until its release or cancel.
  virtual bool InGesture() const { return false; }
  // A level box dragged out of the grouping panel goes on as a drag of its column's cell; false
  // when the mode does not take it.
  virtual bool StartColMovingFromGroupingPanel(int column, int x, int y) {
    (void)column, (void)x, (void)y;
    return false;
  }
  // A cell drag that reaches the grouping panel ends there without a drop: the dragged column,
  // or -1 when no cell is dragged; `fromGroupingPanel` tells whether it came out of that panel.
  virtual int LeaveColMovingForGroupingPanel(bool& fromGroupingPanel) {
    fromGroupingPanel = false;
    return -1;
  }
};

// The row detail panel: open or not, the row it enlarges, the sign it paints and the keys and
// presses it takes.
class TRowDetailPartX : public TDBGridPartX {
 public:
  // The width of the expand sign strip at the left of the first data column.
  static constexpr int kSignWidth = 18;

  using TDBGridPartX::TDBGridPartX;

  virtual bool Active() const = 0;
  // The height the open panel takes below its row: Height within the limits.
  virtual int ShownHeight() const = 0;
  virtual bool Visible() const = 0;
  virtual bool SetVisible(bool value) = 0;
  virtual void UpdateRowDetailPanel() = 0;
  virtual int EnlargedRow() const = 0;
  virtual void OwnRowHeightChanged(int row, int height) = 0;
  // The height the open row has without the panel.
  virtual int OwnRowHeight() const = 0;
  virtual QRect CutToOwnHeight(QPainter& canvas, const TCellTypeX& type, int row, const QRect& rect) = 0;
  // A row without a panel keeps the cell colour where the sign would stand.
  virtual QRect DrawSignPart(QPainter& canvas, const TCellTypeX& type, int row, const QRect& rect,
                             TColor cellColor) = 0;
  virtual QRect CellDrawRect(const TCellTypeX& type, int row, const QRect& rect) const = 0;
  virtual bool RowDetailPanelSignMouseDown(int x, int y) = 0;
  virtual bool KeyDown(int key, int shift) = 0;
  // The numeric pad's *, + and - on a record row: toggle, open and close its panel.
  virtual bool PadKeyDown(int key) = 0;
};

// The indicator column's title cell settings.
class TIndicatorTitlePartX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;

  virtual TPopupMenuX* DropdownMenu() const = 0;
  virtual bool ShowDropDownSign() const = 0;
  virtual bool TitleButton() const = 0;
  virtual bool UseGlobalMenu() const = 0;
};

// The notice over an open dataset without records.
class TEmptyDataInfoPartX : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;

  virtual bool IsShown() const = 0;
  virtual void Paint(QPainter& canvas) = 0;
};

}  // namespace velmora::grid
