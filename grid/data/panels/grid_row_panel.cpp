// Row panel mode: layout of the columns on lines, painting of the panel cells, and the mouse:
// a press on a data cell selects record and column, a title press clicks, drags the cell to
// another place or, on an edge, sizes the cell's width or height.
#include "grid/data/panels/grid_row_panel.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/tool_parts.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/panels/row_detail_panel.h"

#include "grid/base/grid/drag_windows.h"
#include "grid/base/grid/grid_layout.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/scoped_flag.h"

#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <cstdlib>

namespace velmora::grid {

namespace {

// A title press that moves further than this starts dragging the cell.
constexpr int kDragThreshold = 3;

// The grid's column at `index`, or nullptr when the columns made anew are fewer.
TColumnX* ColumnAt(const TCustomDBGridX& grid, int index) {
  return index >= 0 && index < grid.DBColumns().Count() ? grid.GetColumn(index) : nullptr;
}
constexpr int kRowTitle = 0, kRowFilter = 1, kRowData = 2, kRowFooter = 4;
constexpr int kAreaData = 1;
constexpr int kScrollTimerMs = 60;
const TColor kMarkerColor = TColor::Rgb(0x80, 0x80, 0x80);

// Opens a column-collection update; its end lays the grid out once.
class ScopedColumnsUpdateX {
 public:
  explicit ScopedColumnsUpdateX(TDBGridColumnsX& columns) : columns_(columns) { columns_.BeginUpdate(); }
  ~ScopedColumnsUpdateX() { columns_.EndUpdate(); }
  ScopedColumnsUpdateX(const ScopedColumnsUpdateX&) = delete;
  ScopedColumnsUpdateX& operator=(const ScopedColumnsUpdateX&) = delete;

 private:
  TDBGridColumnsX& columns_;
};

// A client x along the grid's horizontal axis, which runs from the right right to left.
int AxisX(const TGridDrawInfoX& info, int x) { return info.RightToLeft ? info.Horz.ClientSize - x : x; }

}  // namespace

TGridRowPanelX::TGridRowPanelX(TCustomDBGridX* grid) : TRowPanelPartX(grid) {}

TGridRowPanelX::~TGridRowPanelX() = default;

void TGridRowPanelX::SetActive(bool value) {
  if (active_ == value) return;
  TCustomDBGridX* grid = Grid();
  // The view moved back runs its top-left handler, which may free the grid and this panel part
  // with it (its window closed): the switch ends there.
  const QPointer<TCustomDBGridX> alive(grid);
  // Only the mode scrolls by pixels: the columns come back unscrolled, from a whole column.
  if (!value && grid->GetLeftColOffset() != 0) {
    grid->ScrollByPixels(-grid->GetLeftColOffset(), 0);
    if (!alive) return;
  }
  active_ = value;
  if (active_) {
    TColumnsXList& visible = grid->VisibleColumnsList();
    selectedColumn_ = visible.Count() > 0 ? visible.GetColumn(0)->Index() : 0;
    if (grid->ColCount() > grid->IndicatorOffset()) {
      grid->MoveCurrentCell(grid->IndicatorOffset(), grid->Row(), true, true, false);
      if (!alive) return;
    }
  }
  grid->LayoutChanged();
  if (alive && active_) ScrollColumnIntoView(selectedColumn_);
}

// ---- geometry -----------------------------------------------------------------------------------------------------

void TGridRowPanelX::LayoutRowPanelColumns() {
  TCustomDBGridX* grid = Grid();
  TDBGridColumnsX& columns = grid->DBColumns();
  std::vector<RowPanelColumnX> input;
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnX* column = columns.GetColumn(i);
    input.push_back({column->InRowLinePos(), column->InRowLineHeight(), column->GetWidth(), column->Visible()});
  }
  // Cells that start a line take the group indent of a grouped grid.
  layout_ = LayoutRowPanelColumnsX(input, grid->GridLineWidth(), grid->CalcTitleTextHeight(), grid->GroupIndent());
  for (int i = 0; i < columns.Count(); ++i) columns.GetColumn(i)->InRow = layout_.Cells[size_t(i)];
}

void TGridRowPanelX::ScaleRowPanelColumnWidths(int oldTotal, int newTotal) {
  TDBGridColumnsX& columns = Grid()->DBColumns();
  // The line widths between the cells make one pass land a pixel or two off: a few more passes
  // from the new extent bring the right edge to the new total.
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<int> widths;
    for (int i = 0; i < columns.Count(); ++i) widths.push_back(columns.GetColumn(i)->GetWidth());
    const std::vector<int> scaled = ScaleRowPanelColumnWidthsX(layout_, widths, oldTotal, newTotal);
    if (scaled != widths) {
      ScopedColumnsUpdateX update(columns);
      for (int i = 0; i < columns.Count(); ++i) {
        if (scaled[size_t(i)] != widths[size_t(i)]) columns.GetColumn(i)->SetWidth(std::max(1, scaled[size_t(i)]));
      }
    }
    LayoutRowPanelColumns();
    if (scaled == widths || layout_.Width == oldTotal || layout_.Width == newTotal) break;
    oldTotal = layout_.Width;
  }
}

void TGridRowPanelX::SortColumnsByRowPanelPosition() {
  if (!active_) return;
  TDBGridColumnsX& columns = Grid()->DBColumns();
  const std::vector<int> order = SortColumnsByRowPanelPositionX(layout_);
  std::vector<TColumnX*> sorted;
  for (int index : order) sorted.push_back(columns.GetColumn(index));
  ScopedColumnsUpdateX update(columns);
  for (int i = 0; i < int(sorted.size()); ++i) sorted[size_t(i)]->SetIndex(i);
}

void TGridRowPanelX::SetSelectedColumn(int index) {
  if (index == selectedColumn_) return;
  selectedColumn_ = index;
  TCustomDBGridX* grid = Grid();
  // Every record's panel draws its cell of the selected column as the current column's (a
  // selected record shows it selected, a hot cell there loses its hot look), and the current
  // column's title is marked under visual styles.
  grid->InvalidateCol(grid->IndicatorOffset());
}

void TGridRowPanelX::ScrollColumnIntoView(int index) {
  if (!active_ || index < 0 || index >= int(layout_.Cells.size()) || !layout_.Cells[size_t(index)].Visible) return;
  TCustomDBGridX* grid = Grid();
  const TGridDrawInfoX info = grid->CalcDrawInfo();
  const TGridAxisLayoutX& horz = info.Horz;
  if (grid->IndicatorOffset() < horz.FixedCount) return;
  // Along the axis from the grid's near side, as the panel is painted (mirrored right to left).
  const RowPanelCellX& cell = layout_.Cells[size_t(index)];
  const int left = LinePos(horz, grid->IndicatorOffset()) + cell.DataLeft;
  const int right = left + cell.DataWidth + layout_.LineWidth;
  int dx = 0;
  if (left < horz.FixedEnd) dx = left - horz.FixedEnd;
  else if (right > horz.ScrollAreaEnd) dx = std::min(right - horz.ScrollAreaEnd, left - horz.FixedEnd);
  if (dx != 0) grid->ScrollByPixels(dx, 0);
}

QRect TGridRowPanelX::CellDrawRect(const TCellTypeX& type, const QRect& rect) const {
  if (type.ColArea != kAreaData || type.RowArea != kRowData || selectedColumn_ < 0 ||
      selectedColumn_ >= int(layout_.Cells.size()))
    return rect;
  // The cell where the panel paints it; only its part in view of the row's cell.
  const QRect cell = RowPanelDataRectX(layout_, selectedColumn_, Grid()->UseRightToLeftAlignment());
  return cell.translated(PanelOrigin(0).x(), rect.top()).intersected(rect);
}

// ---- hit tests ----------------------------------------------------------------------------------------------------

QPoint TGridRowPanelX::PanelOrigin(int row) const {
  const TCustomDBGridX* grid = Grid();
  // Where the whole panel starts, also when it is scrolled sideways or wider than the client:
  // the grid's cell rectangle is only the part in view.
  const TGridDrawInfoX info = grid->CalcDrawInfo();
  const int col = grid->IndicatorOffset();
  int x = LinePos(info.Horz, col);
  if (info.RightToLeft) x = info.Horz.ClientSize - x - info.Horz.Extent(col);
  return {x, grid->CellRect(col, row).top()};
}

QPoint TGridRowPanelX::LayoutPoint(int x, int y, int row) const {
  QPoint point = QPoint(x, y) - PanelOrigin(row);
  if (Grid()->UseRightToLeftAlignment()) point.setX(layout_.Width - 1 - point.x());
  return point;
}

QRect TGridRowPanelX::DropMarkerRect() const {
  QRect marker = RowPanelDropMarkerRectX(layout_, dropTarget_);
  if (Grid()->UseRightToLeftAlignment()) marker.moveLeft(layout_.Width - 1 - marker.left());
  return marker.translated(PanelOrigin(TitleRow()));
}

int TGridRowPanelX::TitleRow() const { return 0; }

int TGridRowPanelX::RowPanelCellAt(int x, int y, bool dataGeometry) {
  TCustomDBGridX* grid = Grid();
  const TGridCoord cell = grid->MouseCoord(x, y);
  if (cell.X != grid->IndicatorOffset() || cell.Y < 0) return -1;
  const QPoint origin = PanelOrigin(cell.Y);
  const TDBGridOptions options = grid->Options();
  return RowPanelCellAtX(layout_, QPoint(x, y) - origin, dataGeometry, options & dgColLines, options & dgRowLines,
                         grid->UseRightToLeftAlignment());
}

bool TGridRowPanelX::IsOverRowPanelTitle(int x, int y) {
  TCustomDBGridX* grid = Grid();
  if (!(grid->Options() & dgTitles)) return false;
  const TGridCoord cell = grid->MouseCoord(x, y);
  return cell.X == grid->IndicatorOffset() && cell.Y == TitleRow() && RowPanelCellAt(x, y, false) >= 0;
}

RowPanelSizingX TGridRowPanelX::CalcRowPanelSizingState(int x, int y) {
  TCustomDBGridX* grid = Grid();
  if (!active_ || !(grid->Options() & dgTitles)) return {};
  const TGridCoord cell = grid->MouseCoord(x, y);
  if (cell.X != grid->IndicatorOffset() || cell.Y != TitleRow()) return {};
  const bool columnSizing = grid->Designing() || (grid->OptionsX() & dghColumnResize);
  const bool rowSizing = grid->Designing() ? grid->DBColumns().GetState() == csCustomizedX
                                           : grid->RowSizingAllowed() || (grid->OptionsX() & dghColumnResize);
  RowPanelSizingX sizing = CalcRowPanelSizingStateX(layout_, LayoutPoint(x, y, TitleRow()), columnSizing, rowSizing);
  // Right to left the cells are painted mirrored, their ends on the left.
  if (grid->UseRightToLeftAlignment() && sizing.Kind == RowPanelSizingKindX::Column) sizing.Offset = -sizing.Offset;
  return sizing;
}

// ---- painting -----------------------------------------------------------------------------------------------------

void TGridRowPanelX::DrawRowPanelTitleCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                           const QRect& rect) {
  DrawCells(col, row, type, state, rect, kRowTitle);
}

void TGridRowPanelX::DrawRowPanelDataCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                          const QRect& rect) {
  DrawCells(col, row, type, state, rect, kRowData);
}

void TGridRowPanelX::DrawRowPanelFooterCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                            const QRect& rect) {
  DrawCells(col, row, type, state, rect, kRowFooter);
}

void TGridRowPanelX::DrawCells(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect,
                               int rowArea) {
  TCustomDBGridX* grid = Grid();
  QPainter& canvas = *grid->Canvas();
  const TColor fill = rowArea == kRowTitle ? grid->TitleParams().Color() : grid->Color();
  canvas.fillRect(rect, grid->Resolve(fill));
  // A grouped grid: a group row spans the whole panel; record and footer rows start with the
  // level bands and their cells follow.
  TGroupDataTreeNodeX* node = rowArea == kRowData ? grid->GroupNodeOfDataRow(type.AreaRow) : nullptr;
  if (node && node->NodeType == gntGroup) {
    grid->PaintGroupRow(canvas, node, rect, row, state);
    return;
  }
  bool fullLength = true, drawn = true, vertDrawn = true;
  TColor lineColor = clSilver, vertColor = clSilver;
  if (!node) {
    grid->GetCellLineParams(col, row, fullLength, lineColor, drawn, 2);
    if (rowArea == kRowFooter) lineColor = grid->GridLineParams().GetActualDarkColor();
    vertColor = lineColor;
    vertDrawn = drawn;
  } else if (node->NodeType == gntFooter) {
    // A group footer's cells take the footer's lines, each side its own.
    grid->GetCellLineParams(col, row, fullLength, lineColor, drawn, 2);
    grid->GetCellLineParams(col, row, fullLength, vertColor, vertDrawn, 1);
  } else {
    // A record's cells take the data lines; the row's own bottom follows the row after it.
    grid->GetCellLineParams(col, row, fullLength, lineColor, drawn, 0);
    vertColor = lineColor;
    vertDrawn = drawn;
  }
  const QColor line = grid->Resolve(lineColor), vertLine = grid->Resolve(vertColor);
  const bool rtl = grid->UseRightToLeftAlignment();
  const int rowRight = rect.left() + rect.width(), rowBottom = rect.top() + rect.height();
  const TGridCoord current = grid->Current();
  if (node) {
    int indent = grid->GroupIndent();
    if (node->NodeType == gntFooter) indent = std::min(indent, grid->GroupFooterIndent(*node));
    indent = std::clamp(indent, 0, rect.width());
    QRect bands(rect.left(), rect.top(), indent, rect.height());
    if (rtl) bands.moveLeft(rect.left() + layout_.Width - indent);
    if (indent > 0 && node->NodeType == gntFooter) grid->DrawGroupFooterIndent(canvas, node, bands);
    else if (indent > 0) grid->DrawDataRowGroupIndent(canvas, node, bands, grid->GroupNodeOfDataRow(type.AreaRow + 1));
  }
  TDBGridColumnsX& columns = grid->DBColumns();
  for (int i = 0; i < columns.Count() && i < int(layout_.Cells.size()); ++i) {
    const RowPanelCellX& cell = layout_.Cells[size_t(i)];
    if (!cell.Visible) continue;
    QRect r = rowArea == kRowData ? cell.DataRect() : cell.TitleRect();
    if (rtl) r.moveLeft(layout_.Width - r.left() - r.width());
    r.translate(rect.topLeft());
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    if (drawn && bottom < rowBottom) canvas.fillRect(QRect(r.left(), bottom, r.width() + 1, 1), line);
    // The line goes at the cell's end, which right to left is its left side: a cell that ends
    // the row there has none.
    const bool endsBeforeRowEnd = rtl ? r.left() > rect.left() : right < rowRight;
    if (vertDrawn && endsBeforeRowEnd)
      canvas.fillRect(QRect(rtl ? r.left() - 1 : right, r.top(), 1, r.height()), vertLine);
    TCellTypeX cellType = type;
    cellType.AreaCol = i;
    TGridDrawState cellState = state & ~(gdFocused | gdSelected | gdHotTrack);
    // Of a hot grid cell only the panel cell under the mouse is hot.
    if ((state & gdHotTrack) && row == hotRow_ && i == hotColumn_) cellState |= gdHotTrack;
    const bool selectedColumn = i == selectedColumn_;
    if (rowArea == kRowData) {
      const bool currentRow = row == current.Y;
      if (currentRow && selectedColumn && grid->hasFocus()) cellState |= gdFocused;
      if (currentRow && (selectedColumn || (grid->Options() & dgRowSelect))) cellState |= gdSelected;
      if (selectedColumn) cellState |= gdCurrent;
      // Only the selected column is the current cell of the record's row.
      if (node && node->NodeType == gntFooter)
        grid->PaintGroupFooterValue(canvas, node, grid->GetColumn(i), r, cellState, -1);
      else
        grid->DrawColumnDataCell(selectedColumn ? col : -1, row, cellType, cellState, r);
    } else if (rowArea == kRowFooter) {
      grid->DrawFooterCell(col, row, cellType, cellState, r);
    } else if (type.RowArea == kRowFilter) {
      grid->DrawFilterRowCell(cellType, cellState, r);
    } else {
      grid->DrawTitleCell(col, row, cellType, cellState, r);
    }
  }
}

void TGridRowPanelX::PaintOverlay(QPainter& canvas) {
  if (!active_) return;
  TCustomDBGridX* grid = Grid();
  if (gesture_ == GestureX::ColMoving && dropTargetValid_) {
    const QRect marker = DropMarkerRect();
    QPen pen(grid->Resolve(kMarkerColor));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(2);
    canvas.save();
    canvas.setPen(pen);
    canvas.drawLine(marker.left(), marker.top(), marker.left(), marker.top() + marker.height() - 1);
    canvas.restore();
  } else if ((gesture_ == GestureX::ColSizing || gesture_ == GestureX::RowSizing) && sizing_.Column >= 0) {
    // The sizing line runs along the sized cell at the mouse.
    const RowPanelCellX& cell = layout_.Cells[size_t(sizing_.Column)];
    const QPoint origin = PanelOrigin(TitleRow());
    canvas.save();
    canvas.setPen(grid->Resolve(clBlack));
    if (gesture_ == GestureX::ColSizing) {
      const int x = lastPoint_.x() + sizing_.Offset;
      canvas.drawLine(x, origin.y() + cell.Top, x, origin.y() + cell.Bottom());
    } else {
      const int y = lastPoint_.y() + sizing_.Offset;
      const bool rtl = grid->UseRightToLeftAlignment();
      const int left = rtl ? layout_.Width - cell.RightEdge() : cell.Left;
      canvas.drawLine(origin.x() + left, y, origin.x() + left + cell.RightEdge() - cell.Left, y);
    }
    canvas.restore();
  }
}

// ---- mouse --------------------------------------------------------------------------------------------------------

bool TGridRowPanelX::MouseDown(TMouseButtonX button, int shift, int x, int y) {
  if (!active_) return false;
  pressedColumn_ = pressedRow_ = -1;
  TCustomDBGridX* grid = Grid();
  const TGridCoord cell = grid->MouseCoord(x, y);
  if (cell.X < 0 || cell.Y < 0) return false;
  const TCellTypeX type = grid->GetCellType(cell.X, cell.Y);
  if (type.ColArea != kAreaData) return false;
  if (type.RowArea == kRowTitle) return RowPanelTitleMouseDown(button, shift, x, y, cell.Y);
  if (type.RowArea != kRowData || (shift & ssDoubleX)) return false;
  // A group row takes the press as in the plain grid: its sign expands or collapses it.
  const TGroupDataTreeNodeX* node = grid->GroupNodeOfDataRow(type.AreaRow);
  if (node && node->NodeType == gntGroup) return false;
  RowPanelCellMouseDown(button, shift, x, y, cell.Y);
  return true;
}

bool TGridRowPanelX::RowPanelTitleMouseDown(TMouseButtonX button, int shift, int x, int y, int row) {
  TCustomDBGridX* grid = Grid();
  const RowPanelSizingX sizing = CalcRowPanelSizingState(x, y);
  if (shift & ssDoubleX) {
    if (sizing.Kind != RowPanelSizingKindX::Column) return false;
    RowPanelFitCellWidth(sizing.Column);
    return true;
  }
  if (button != mbLeft) return false;
  grid->GridDataLink().WriteBack();
  pressPoint_ = lastPoint_ = QPoint(x, y);
  pressedRow_ = row;
  if (sizing.Kind != RowPanelSizingKindX::None) {
    sizing_ = sizing;
    gesture_ = sizing.Kind == RowPanelSizingKindX::Column ? GestureX::ColSizing : GestureX::RowSizing;
    grid->InvalidateGrid();
    return true;
  }
  QRect rect;
  pressedColumn_ = RowPanelTitleCellAtX(layout_, LayoutPoint(x, y, row), true,
                                        grid->Options() & dgColLines, grid->Options() & dgRowLines, &rect);
  gesture_ = pressedColumn_ >= 0 ? GestureX::TitlePress : GestureX::None;
  // The title is asked whether it is a button (the grid's check may refuse); a button is tracked.
  bool titleButton =
      pressedColumn_ >= 0 && !grid->Designing() && grid->GetColumn(pressedColumn_)->Title().TitleButton();
  if (titleButton) grid->CheckButton(pressedColumn_, titleButton);
  titleButtonHeld_ = titleButton;
  SetTitleDownLook(titleButton);
  return true;
}

int TGridRowPanelX::HeldTitleColumn() const {
  return gesture_ == GestureX::TitlePress && titleButtonHeld_ && titleDownLook_ ? pressedColumn_ : -1;
}

void TGridRowPanelX::SetTitleDownLook(bool down) {
  if (down == titleDownLook_) return;
  titleDownLook_ = down;
  TCustomDBGridX* grid = Grid();
  if (pressedRow_ >= 0) grid->InvalidateCell(grid->IndicatorOffset(), pressedRow_);
}

bool TGridRowPanelX::OverPressedTitle(int x, int y) {
  TCustomDBGridX* grid = Grid();
  const TGridCoord cell = grid->MouseCoord(x, y);
  if (cell.Y != pressedRow_ || cell.X != grid->IndicatorOffset() || pressedColumn_ < 0) return false;
  QRect rect;
  return RowPanelTitleCellAtX(layout_, LayoutPoint(x, y, cell.Y), true, grid->Options() & dgColLines,
                              grid->Options() & dgRowLines, &rect) == pressedColumn_;
}

void TGridRowPanelX::RowPanelCellMouseDown(TMouseButtonX button, int shift, int x, int y, int row) {
  TCustomDBGridX* grid = Grid();
  TAxisGridDataLinkX& link = grid->DataLinkX();
  if (!link.Active()) return;
  grid->GridDataLink().WriteBack();
  if (!(grid->Options() & dgAlwaysShowEditor)) grid->HideEditor();
  const int column = RowPanelCellAt(x, y, true);
  // Whether the press hit the cell's buttons is judged where the cell was pressed: the moves
  // below may scroll it into view from under the mouse.
  const bool rtl = grid->UseRightToLeftAlignment();
  const QPoint origin = PanelOrigin(row);
  const int buttons = column >= 0 ? grid->GetColumn(column)->GetEditButtonsWidth() : 0;
  const QRect cell = column >= 0 ? RowPanelDataRectX(layout_, column, rtl).translated(origin) : QRect();
  const bool onButtons = buttons > 0 && (rtl ? x < cell.left() + buttons : x > cell.right() - buttons);
  const int dataRow = row - grid->TitleOffset();
  const bool sameCell = dataRow == grid->CurrentRecordRow() && column == selectedColumn_;
  // The record's and the column's handlers may free the grid, and this panel with it.
  const QPointer<TCustomDBGridX> alive(grid);
  if (dataRow != grid->CurrentRecordRow()) {
    // A click moves the record itself: its row is in view already and stays under the mouse,
    // so that the release finds the cell pressed.
    ScopedFlagX moving(grid->movingRecordItself_, [&alive] { return !alive.isNull(); });
    grid->MoveBy(dataRow - grid->CurrentRecordRow());
  }
  if (!alive) return;
  if (column >= 0) grid->MoveCol(column, 0, false);
  if (!alive) return;
  const TDBGridOptions options = grid->Options();
  if ((options & dgMultiSelect) && (options & dgRowSelect) && button == mbLeft) {
    TBookmarkListX& rows = grid->SelectedRows();
    // The selection's handler may free the grid, and its records with it.
    if (shift & ssCtrlX) {
      rows.SetCurrentRowSelected(!rows.GetCurrentRowSelected());
    } else {
      grid->ClearSelection();
      if (alive) rows.SetCurrentRowSelected(true);
    }
    if (!alive) return;
  }
  if (button == mbLeft && grid->RowDetailPanel().RowDetailPanelSignMouseDown(x, y)) return;
  pressedColumn_ = column;
  pressedRow_ = row;
  gesture_ = GestureX::None;
  if (button != mbLeft || column < 0) return;
  // A press on the current cell, on the cell's buttons or with the editor always shown opens it.
  if ((options & dgAlwaysShowEditor) || onButtons || sameCell) grid->ShowEditor();
  // One press both opens the editor and presses its button, wherever the moves put the cell.
  // The button stands at the editor's end, which is the cell's end unless the cell is wider
  // than the view and the editor is cut to the part in view.
  QWidget* editor = grid->InplaceEditor();
  if (!onButtons || !editor || !editor->isVisible()) return;
  const QRect placed = editor->geometry();
  const QPoint moved(rtl ? placed.left() - cell.left() : placed.right() - cell.right(),
                     PanelOrigin(grid->Row()).y() - origin.y());
  if (placed.contains(QPoint(x, y) + moved)) grid->ForwardPress(x, y, moved);
}

void TGridRowPanelX::UpdateHotColumn(int x, int y) {
  TCustomDBGridX* grid = Grid();
  const TGridCoord cell = grid->MouseCoord(x, y);
  int column = -1;
  if (cell.X == grid->IndicatorOffset() && cell.Y >= 0)
    column = RowPanelCellAt(x, y, grid->GetCellType(cell.X, cell.Y).RowArea == kRowData);
  const int row = column >= 0 ? cell.Y : -1;
  if (column == hotColumn_ && row == hotRow_) return;
  if (hotRow_ >= 0 && hotRow_ < grid->RowCount()) grid->InvalidateCell(grid->IndicatorOffset(), hotRow_);
  hotColumn_ = column;
  hotRow_ = row;
  if (row >= 0) grid->InvalidateCell(grid->IndicatorOffset(), row);
}

bool TGridRowPanelX::MouseMove(int shift, int x, int y) {
  (void)shift;
  if (!active_) return false;
  UpdateHotColumn(x, y);
  if (gesture_ == GestureX::None) return false;
  TCustomDBGridX* grid = Grid();
  lastPoint_ = QPoint(x, y);
  switch (gesture_) {
    case GestureX::TitlePress: {
      const QPoint moved = lastPoint_ - pressPoint_;
      if ((std::abs(moved.x()) > kDragThreshold || std::abs(moved.y()) > kDragThreshold) &&
          ((grid->OptionsX() & dghColumnMove) || grid->Designing())) {
        SetTitleDownLook(false);
        StartRowPanelColMoving(x, y);
      } else if (titleButtonHeld_) {
        SetTitleDownLook(OverPressedTitle(x, y));
      }
      break;
    }
    case GestureX::ColSizing:
    case GestureX::RowSizing:
      grid->InvalidateGrid();
      break;
    case GestureX::ColMoving:
      TrackColMoving(x, y);
      break;
    case GestureX::None:
      break;
  }
  return true;
}

bool TGridRowPanelX::MouseUp(TMouseButtonX button, int shift, int x, int y) {
  if (!active_) return false;
  TCustomDBGridX* grid = Grid();
  const GestureX gesture = gesture_;
  gesture_ = GestureX::None;
  scrollTimer_.stop();
  lastPoint_ = QPoint(x, y);
  switch (gesture) {
    case GestureX::ColSizing:
    case GestureX::RowSizing:
      RowPanelSizingMouseUp(shift, x, y);
      grid->InvalidateGrid();
      return true;
    case GestureX::ColMoving:
      EndColMoving();
      return true;
    case GestureX::TitlePress: {
      const bool heldButton = titleButtonHeld_;
      titleButtonHeld_ = false;
      SetTitleDownLook(false);
      if (button == mbLeft && OverPressedTitle(x, y)) {
        TColumnX* pressed = grid->GetColumn(pressedColumn_);
        // The panel's title click cycles the marker without asking whether the column sorts.
        // The handlers may free the grid, and this panel with it, or make the columns anew: the
        // title click goes to the column now in the pressed one's place.
        const QPointer<TCustomDBGridX> alive(grid);
        if (heldButton) grid->TitleSortClick(pressed, shift & ssCtrlX, false);
        if (!alive) return true;
        if (TColumnX* now = ColumnAt(*grid, pressedColumn_)) grid->TitleClick(now);
      }
      return true;
    }
    case GestureX::None:
      break;
  }
  // A data press of the panel ends here: the click goes to the column under the release.
  if (pressedRow_ < 0) return false;
  const TGridCoord cell = grid->MouseCoord(x, y);
  if (cell.X != grid->IndicatorOffset() || cell.Y < 0) return false;
  const TCellTypeX type = grid->GetCellType(cell.X, cell.Y);
  if (type.RowArea != kRowData) return false;
  const int column = RowPanelCellAt(x, y, true);
  if (button == mbLeft && column >= 0 && column == pressedColumn_ && cell.Y == pressedRow_) {
    TColumnX* released = grid->GetColumn(column);
    const QPointer<TCustomDBGridX> alive(grid);
    grid->CellClick(released);
    if (!alive) return true;
    // The click's handler may have made the columns anew.
    released = ColumnAt(*grid, column);
    // A check-box cell pressed and released steps its value, Shift backwards; the column asks
    // whether it may change. Group and footer rows hold no record's cell.
    const TGroupDataTreeNodeX* node = grid->GroupNodeOfDataRow(type.AreaRow);
    if (released && released->GetValueDisplayKind() == vkCheckboxX && !released->DblClickNextVal() &&
        column == selectedColumn_ && (!node || node->NodeType == gntRecord)) {
      // The record's edit start or the value's write may free the grid, and this panel with it.
      released->SetNextFieldValue((shift & ssShiftX) ? -1 : 1);
      if (!alive) return true;
    }
  }
  pressedColumn_ = pressedRow_ = -1;
  return true;
}

void TGridRowPanelX::CancelMode() {
  if (gesture_ == GestureX::ColMoving) GridDragBoxX()->hide();
  fromGroupingPanel_ = false;
  titleButtonHeld_ = false;
  titleDownLook_ = false;
  gesture_ = GestureX::None;
  dropTargetValid_ = false;
  scrollTimer_.stop();
  Grid()->InvalidateGrid();
}

void TGridRowPanelX::RowPanelSizingMouseUp(int shift, int x, int y) {
  TCustomDBGridX* grid = Grid();
  TDBGridColumnsX& columns = grid->DBColumns();
  const bool onlyThis = shift & ssShiftX;
  if (sizing_.Column < 0 || sizing_.Column >= columns.Count()) return;
  if (sizing_.Kind == RowPanelSizingKindX::Row) {
    const std::vector<int> heights = SizeRowPanelCellHeightX(layout_, sizing_.Column, y - pressPoint_.y(), onlyThis);
    ScopedColumnsUpdateX update(columns);
    for (int i = 0; i < columns.Count(); ++i) {
      if (heights[size_t(i)] != layout_.Cells[size_t(i)].LineHeight)
        columns.GetColumn(i)->SetInRowLineHeight(heights[size_t(i)]);
    }
    return;
  }
  int dx = x - pressPoint_.x();
  if (grid->UseRightToLeftAlignment()) dx = -dx;
  std::vector<int> widths;
  for (int i = 0; i < columns.Count(); ++i) widths.push_back(columns.GetColumn(i)->GetWidth());
  const std::vector<int> sized = SizeRowPanelCellWidthX(layout_, widths, sizing_.Column, dx, onlyThis);
  ScopedColumnsUpdateX update(columns);
  for (int i = 0; i < columns.Count(); ++i) {
    if (sized[size_t(i)] != widths[size_t(i)]) columns.GetColumn(i)->SetWidth(sized[size_t(i)]);
  }
}

void TGridRowPanelX::RowPanelFitCellWidth(int column) {
  TColumnX* sized = Grid()->GetColumn(column);
  sized->SetWidth(RowPanelFitCellWidthX(layout_, column));
}

// ---- dragging a cell ----------------------------------------------------------------------------------------------

bool TGridRowPanelX::StartColMovingFromGroupingPanel(int column, int x, int y) {
  if (!active_ || column < 0 || column >= int(layout_.Cells.size())) return false;
  pressedColumn_ = column;
  pressedRow_ = TitleRow();
  pressPoint_ = lastPoint_ = QPoint(x, y);
  fromGroupingPanel_ = true;
  StartRowPanelColMoving(x, y);
  return true;
}

int TGridRowPanelX::LeaveColMovingForGroupingPanel(bool& fromGroupingPanel) {
  fromGroupingPanel = fromGroupingPanel_;
  if (!active_ || gesture_ != GestureX::ColMoving) return -1;
  const int column = pressedColumn_;
  GridDragBoxX()->hide();
  InvalidateMarker();
  gesture_ = GestureX::None;
  dropTargetValid_ = false;
  fromGroupingPanel_ = false;
  scrollTimer_.stop();
  pressedColumn_ = pressedRow_ = -1;
  return column;
}

void TGridRowPanelX::StartRowPanelColMoving(int x, int y) {
  TCustomDBGridX* grid = Grid();
  gesture_ = GestureX::ColMoving;
  const RowPanelCellX& cell = layout_.Cells[size_t(pressedColumn_)];
  // A grouped column is hidden: its box takes the width it will show with.
  const int width = cell.Visible ? cell.TitleWidth : grid->GetColumn(pressedColumn_)->GetWidth();
  GridDragBoxX()->ShowAtClientPoint(grid->viewport(), QPoint(x, y), std::max(1, width), std::max(1, cell.Height));
  dropTargetValid_ = false;
  TrackColMoving(x, y);
}

void TGridRowPanelX::TrackColMoving(int x, int y) {
  TCustomDBGridX* grid = Grid();
  GridDragBoxX()->MoveToClientPoint(grid->viewport(), QPoint(x, y));
  const RowPanelDropTargetX target = CalcRowPanelDropTargetX(layout_, LayoutPoint(x, y, TitleRow()));
  if (!dropTargetValid_ || !(target == dropTarget_)) {
    InvalidateMarker();
    dropTarget_ = target;
    dropTargetValid_ = true;
    InvalidateMarker();
  }
  // Near the data area's sides the grid scrolls on a timer.
  const TGridDrawInfoX info = grid->CalcDrawInfo();
  const int along = AxisX(info, x);
  const bool nearSide = along < info.Horz.FixedEnd || along >= info.Horz.ScrollAreaEnd;
  if (nearSide && !scrollTimer_.isActive()) scrollTimer_.start(kScrollTimerMs, this);
  if (!nearSide) scrollTimer_.stop();
}

void TGridRowPanelX::timerEvent(QTimerEvent* event) {
  if (event->timerId() != scrollTimer_.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  GuardedCall([this] {
    TCustomDBGridX* grid = Grid();
    if (gesture_ != GestureX::ColMoving) {
      scrollTimer_.stop();
      return;
    }
    const TGridDrawInfoX info = grid->CalcDrawInfo();
    const int half = std::max(1, (info.Horz.ScrollAreaEnd - info.Horz.FixedEnd) / 2);
    grid->ScrollByPixels(AxisX(info, lastPoint_.x()) < info.Horz.FixedEnd ? -half : half, 0);
  });
}

void TGridRowPanelX::InvalidateMarker() {
  if (!dropTargetValid_) return;
  TCustomDBGridX* grid = Grid();
  const QRect marker = DropMarkerRect();
  grid->viewport()->update(marker.adjusted(-2, -1, 2, 1));
}

void TGridRowPanelX::EndColMoving() {
  TCustomDBGridX* grid = Grid();
  GridDragBoxX()->hide();
  InvalidateMarker();
  const bool valid = dropTargetValid_;
  dropTargetValid_ = false;
  const bool fromGroupingPanel = fromGroupingPanel_;
  fromGroupingPanel_ = false;
  if (pressedColumn_ < 0) return;
  TDBGridColumnsX& columns = grid->DBColumns();
  TColumnX* column = columns.GetColumn(pressedColumn_);
  const int index = RowPanelDropIndexX(layout_, pressedColumn_, dropTarget_);
  const bool moves = valid && dropTarget_.After != pressedColumn_ &&
                     (dropTarget_.Line != column->InRowLinePos() || index != pressedColumn_);
  if (moves) {
    ScopedColumnsUpdateX update(columns);
    column->SetInRowLinePos(dropTarget_.Line);
    // The grid keeps its current column current through the move.
    column->SetIndex(index);
  }
  if (fromGroupingPanel) {
    // Out of the grouping panel: the column shows again and its level goes.
    TDBGridXDataGroupsX& grouping = grid->DataGrouping();
    for (int i = grouping.GroupLevelsCount() - 1; i >= 0; --i) {
      if (static_cast<TDBGridXDataGroupLevelX*>(grouping.GroupLevel(i))->GridColumn() == column)
        grouping.DeleteGroupLevel(i);
    }
    column->SetVisible(true);
    grid->UpdateGroupingPanel();
  }
  grid->InvalidateGrid();
}

}  // namespace velmora::grid
