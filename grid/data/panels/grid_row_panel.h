// Row panel mode: each record is one tall row in which the columns are cells on lines, like a
// small form, and the title and footer rows repeat that arrangement. The settings object holds
// the mode's switches, its laid-out geometry and the mouse gestures of the mode: moving a cell
// to another line or place by dragging its title, and sizing a cell's width or height.
#pragma once

#include "grid/data/grid/panel_parts.h"

#include "grid/base/grid/grid_types.h"

#include <QBasicTimer>
#include <QObject>

class QPainter;

namespace velmora::grid {

struct TCellTypeX;

class TGridRowPanelX : public QObject, public TRowPanelPartX {
 public:
  explicit TGridRowPanelX(TCustomDBGridX* grid);
  ~TGridRowPanelX() override;

  bool Active() const override { return active_; }
  // On: the first data column becomes current, then the grid lays itself out again.
  void SetActive(bool value);
  // Copies only Active.
  void Assign(const TGridRowPanelX& source) { SetActive(source.Active()); }

  // ---- geometry
  // Lays the columns out and writes each column's InRow geometry.
  void LayoutRowPanelColumns() override;
  const RowPanelLayoutX& Layout() const override { return layout_; }
  int RowPanelLineHeight() const { return layout_.LineUnit; }
  int RowPanelWidth() const override { return layout_.Width; }
  int RowPanelHeight() const override { return layout_.Height; }
  // Fits the arrangement into a width: the columns' widths scale, then the layout runs again.
  void ScaleRowPanelColumnWidths(int oldTotal, int newTotal) override;
  // Rewrites the columns' order by their places (left, then top, hidden first).
  void SortColumnsByRowPanelPosition();

  // ---- the current column (the grid has one raw column in this mode)
  int SelectedColumn() const override { return selectedColumn_; }
  void SetSelectedColumn(int index) override;
  void ScrollColumnIntoView(int index) override;

  // The selected column's data cell inside a data row's rectangle: where the panel editor goes.
  QRect CellDrawRect(const TCellTypeX& type, const QRect& rect) const override;

  // ---- hit tests in client coordinates
  // The column whose data cell (or title cell) is under a client point of that grid row.
  int RowPanelCellAt(int x, int y, bool dataGeometry);
  bool IsOverRowPanelTitle(int x, int y);
  RowPanelSizingX CalcRowPanelSizingState(int x, int y) override;

  // ---- painting of the one data-column cell of each row
  void DrawRowPanelTitleCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                               const QRect& rect) override;
  void DrawRowPanelDataCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                              const QRect& rect) override;
  void DrawRowPanelFooterCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                const QRect& rect) override;
  // The drop marker and the sizing line over the cells.
  void PaintOverlay(QPainter& canvas) override;

  // ---- mouse; each answers whether the mode took the event
  bool MouseDown(TMouseButtonX button, int shift, int x, int y) override;
  bool MouseMove(int shift, int x, int y) override;
  bool MouseUp(TMouseButtonX button, int shift, int x, int y) override;
  void CancelMode() override;
  int HeldTitleColumn() const override;
  bool InGesture() const override { return gesture_ != GestureX::None; }
  bool StartColMovingFromGroupingPanel(int column, int x, int y) override;
  int LeaveColMovingForGroupingPanel(bool& fromGroupingPanel) override;
  enum class GestureX : quint8 { None, TitlePress, ColSizing, RowSizing, ColMoving };
  GestureX Gesture() const { return gesture_; }
  const RowPanelDropTargetX& DropTarget() const { return dropTarget_; }
  // The grid row's panel origin in client coordinates.
  QPoint PanelOrigin(int row) const override;
  // A client point as a point of the row's panel layout: mirrored right to left, as painted.
  QPoint LayoutPoint(int x, int y, int row) const;
  // The drop marker of the current target in client coordinates.
  QRect DropMarkerRect() const;

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void DrawCells(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect, int rowArea);
  bool RowPanelTitleMouseDown(TMouseButtonX button, int shift, int x, int y, int row);
  void RowPanelCellMouseDown(TMouseButtonX button, int shift, int x, int y, int row);
  void RowPanelSizingMouseUp(int shift, int x, int y);
  void RowPanelFitCellWidth(int column);
  void StartRowPanelColMoving(int x, int y);
  void TrackColMoving(int x, int y);
  void EndColMoving();
  void InvalidateMarker();
  void SetTitleDownLook(bool down);
  // The panel cell under the mouse is the hot one of its grid cell.
  void UpdateHotColumn(int x, int y);
  bool OverPressedTitle(int x, int y);
  int TitleRow() const;

  bool active_ = false;
  RowPanelLayoutX layout_;
  int selectedColumn_ = 0;
  GestureX gesture_ = GestureX::None;
  QPoint pressPoint_;
  QPoint lastPoint_;
  int pressedColumn_ = -1;
  int pressedRow_ = -1;
  // A pressed title that is a title button is tracked: drawn down while the mouse stays on it.
  bool titleButtonHeld_ = false;
  bool titleDownLook_ = false;
  int hotColumn_ = -1;
  int hotRow_ = -1;
  RowPanelSizingX sizing_;
  RowPanelDropTargetX dropTarget_;
  bool dropTargetValid_ = false;
  // The dragged cell came out of the grouping panel: its drop ungroups the column.
  bool fromGroupingPanel_ = false;
  QBasicTimer scrollTimer_;
};

}  // namespace velmora::grid
