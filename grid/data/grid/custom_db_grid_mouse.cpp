// The data grid's mouse: title buttons that click, sort or start a column move, row selection
// by clicks and by dragging over the indicator with auto-scroll, cell rectangles, live column
// sizing, double clicks on borders and the wheel over records.
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_widths.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>

namespace velmora::grid {

namespace {

constexpr int kSelectTimerMs = 60;
// A title press that moves further than this starts a column move.
constexpr int kTitleDragThreshold = 3;
constexpr int kAreaIndicator = 0, kAreaData = 1;
constexpr int kRowTitle = 0, kRowFilter = 1, kRowData = 2;

}  // namespace

// ---- tracking and the selection timer ---------------------------------------------------------------

void TCustomDBGridX::StartMouseTracking() { tracking_ = true; }

void TCustomDBGridX::StartSelectionTimer(int interval) {
  selTimerInterval_ = std::max(0, interval);
  selTimer_.start(selTimerInterval_, this);
}

void TCustomDBGridX::StopMouseTracking() {
  selTimer_.stop();
  selTimerInterval_ = 0;
  rowDragSelect_ = false;
  if (pressedTitleCol_ >= 0 && titlePressedLook_) InvalidateCell(pressedTitleCol_, 0);
  pressedTitleCol_ = -1;
  titlePressedLook_ = false;
  tracking_ = false;
  mouseState_ = MouseStateX::None;
}

void TCustomDBGridX::CancelMode() {
  if (mouseState_ == MouseStateX::GroupingPanelDrag) EndGroupingPanelDrag(0, false, 0);
  if (mouseState_ == MouseStateX::GroupingPanelButtonDown) {
    pressedLevel_ = -1;
    InvalidateGroupingPanel();
  }
  groupDragLevel_ = -1;
  groupDragColumn_ = nullptr;
  rowPanel_->CancelMode();
  TCustomDBAxisGridX::CancelMode();
  if (mouseState_ == MouseStateX::RecordMoving) StopRecordMoving(-1, -1, false);
  liveSizing_ = false;
  dragPending_ = false;
  StopMouseTracking();
  keySelecting_ = false;
}

void TCustomDBGridX::timerEvent(QTimerEvent* event) {
  if (event->timerId() == incSearchTimer_.timerId()) {
    GuardedCall([this] { StopIncrementalSearch(); });
    return;
  }
  if (event->timerId() == moveTimer_.timerId()) {
    GuardedCall([this] { TrackRecordMoving(lastMovePoint_.x(), lastMovePoint_.y()); });
    return;
  }
  if (event->timerId() != selTimer_.timerId()) {
    TCustomDBAxisGridX::timerEvent(event);
    return;
  }
  GuardedCall([this] { TimedSelectionScroll(); });
}

void TCustomDBGridX::TimedSelectionScroll() {
  if (mouseState_ != MouseStateX::RowsByIndicator && mouseState_ != MouseStateX::Rectangle &&
      mouseState_ != MouseStateX::ColumnsByTitle) {
    selTimer_.stop();
    return;
  }
  const QPoint p = lastMovePoint_;
  const TGridDrawInfoX info = CalcDrawInfo();
  if (mouseState_ == MouseStateX::ColumnsByTitle) {
    int beyond = 0, dir = 0;
    if (p.x() > info.Horz.ShownEnd) beyond = p.x() - info.Horz.ShownEnd, dir = 1;
    else if (p.x() < info.Horz.FixedEnd) beyond = info.Horz.FixedEnd - p.x(), dir = -1;
    if (dir == 0) {
      selTimer_.stop();
      return;
    }
    const int col = std::clamp(GetSelectedIndex() + dir, 0, DBColumns().Count() - 1);
    MoveCol(col, dir, false);
    selection_->Columns().SelectShift(GetColumn(GetSelectedIndex()));
    StartSelectionTimer(200 - 10 * beyond);
    return;
  }
  const int top = RowCount() > TitleOffset() ? CellRect(0, TitleOffset()).top() : 0;
  const int bottom = std::min(info.Vert.ShownEnd, viewport()->height());
  int d = 0, dir = 0;
  if (p.y() < top) d = top - p.y(), dir = -1;
  else if (p.y() >= bottom) d = p.y() - bottom + 1, dir = 1;
  if (dir == 0) {
    selTimer_.stop();
    return;
  }
  const int records = std::clamp(d / 6, 1, 8);
  ExtendSelectionByMove(true, dir * records, mouseState_ != MouseStateX::Rectangle, false);
  StartSelectionTimer(200 - 15 * d);
}

// ---- title buttons -----------------------------------------------------------------------------------

void TCustomDBGridX::TrackTitleButton(int x, int y) {
  const TGridCoord cell = MouseCoord(x, y);
  const bool over = viewport()->rect().contains(x, y) && cell.Y == 0 && cell.X == pressedTitleCol_;
  if (over != titlePressedLook_) {
    titlePressedLook_ = over;
    InvalidateCell(pressedTitleCol_, 0);
  }
}

TColumnX* TCustomDBGridX::GetTitleButtonColumnAt(int x, int y) {
  if (!(options_ & dgTitles)) return nullptr;
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.Y != 0 || cell.X < indicatorOffset_ || cell.X - indicatorOffset_ >= DBColumns().Count()) return nullptr;
  return GetColumn(cell.X - indicatorOffset_);
}

// ---- sizing zones -------------------------------------------------------------------------------------

void TCustomDBGridX::CalcSizingState(int x, int y, const TGridDrawInfoX& info, TGridStateX& state, int& index,
                                     int& pos, int& ofs) {
  if (rowPanel_->Active()) {
    // Only the panel's title cells size, by their own edges.
    const RowPanelSizingX sizing = rowPanel_->CalcRowPanelSizingState(x, y);
    state = sizing.Kind == RowPanelSizingKindX::Column ? TGridStateX::ColSizing
            : sizing.Kind == RowPanelSizingKindX::Row  ? TGridStateX::RowSizing
                                                       : TGridStateX::Normal;
    index = sizing.Column;
    ofs = sizing.Offset;
    pos = sizing.Kind == RowPanelSizingKindX::Row ? y : x;
    return;
  }
  TCustomDBAxisGridX::CalcSizingState(x, y, info, state, index, pos, ofs);
  const TGridCoord cell = MouseCoord(x, y);
  // Column borders size in the title row only; row borders inside the indicator only.
  if (state == TGridStateX::ColSizing && (cell.Y >= TitleOffset() || !(options_ & dgTitles)))
    state = TGridStateX::Normal;
  if (state == TGridStateX::RowSizing && cell.X >= indicatorOffset_) state = TGridStateX::Normal;
}

bool TCustomDBGridX::IsOverSizingLine(int x, int y) {
  TGridStateX state = TGridStateX::Normal;
  int index = 0, pos = 0, ofs = 0;
  CalcSizingState(x, y, CalcDrawInfo(), state, index, pos, ofs);
  return state == TGridStateX::ColSizing || state == TGridStateX::RowSizing;
}

// ---- press --------------------------------------------------------------------------------------------

void TCustomDBGridX::MouseDown(TMouseButtonX button, int shift, int x, int y) {
  treeClickTaken_ = false;
  dragPending_ = false;
  pressedTitleCol_ = -1;
  titlePressedLook_ = false;
  pressedCell_ = {-1, -1};
  pressPoint_ = lastMovePoint_ = QPoint(x, y);
  lastMoveShift_ = shift;
  wasSizing_ = false;
  if (!Designing() && !AcquireFocus()) return;
  if (rowPanel_->MouseDown(button, shift, x, y)) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
    return;
  }
  const TGridCoord cell = MouseCoord(x, y);
  const bool validCell = cell.X >= 0 && cell.Y >= 0;
  const TCellTypeX type = validCell ? GetCellType(cell.X, cell.Y) : TCellTypeX{};
  TAxisGridDataLinkX& link = DataLinkX();
  auto fireMouseDown = [&] {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  };

  // Double click: a border optimises its column, elsewhere OnDblClick.
  if (button == mbLeft && (shift & ssDoubleX)) {
    TGridStateX state = TGridStateX::Normal;
    int index = 0, pos = 0, ofs = 0;
    CalcSizingState(x, y, CalcDrawInfo(), state, index, pos, ofs);
    if (state == TGridStateX::ColSizing && (optionsX_ & dghDblClickOptimizeColWidth) && index >= indicatorOffset_ &&
        index - indicatorOffset_ < DBColumns().Count()) {
      OptimizeColumnsWidth(GetColumn(index - indicatorOffset_), GridCenter(this).ColumnFitRecordLimit);
    } else {
      if (validCell && type.ColArea == kAreaData && type.RowArea == kRowData && link.Active() &&
          type.AreaCol < DBColumns().Count()) {
        TColumnX* column = GetColumn(type.AreaCol);
        if (IsSteppedColumn(column) && column->DblClickNextVal()) StepCurrentCell(shift & ssShiftX);
      }
      DblClick();
    }
    fireMouseDown();
    return;
  }

  if (IsOverSizingLine(x, y)) {
    TGridStateX state = TGridStateX::Normal;
    int index = 0, pos = 0, ofs = 0;
    CalcSizingState(x, y, CalcDrawInfo(), state, index, pos, ofs);
    if ((optionsX_ & dghTraceColSizing) && button == mbLeft && state == TGridStateX::ColSizing && !Designing()) {
      liveSizing_ = true;
      liveSizingCol_ = index;
      liveSizingOfs_ = ofs;
      wasSizing_ = true;
      return;
    }
    wasSizing_ = true;
    TCustomDBAxisGridX::MouseDown(button, shift, x, y);
    return;
  }

  if (!validCell) {
    // The areas around the cells: the grouping panel lives at the top.
    if (y < OutBoundaryData().TopIndent()) GroupingPanelMouseDown(button, shift, x, y);
    fireMouseDown();
    return;
  }

  // The lowest pixels of a title select columns.
  if (type.ColArea == kAreaData && type.RowArea == kRowTitle && CursorAt(x, y) == &ColumnSelectCursorX()) {
    TColumnX* column = GetColumn(type.AreaCol);
    mouseState_ = MouseStateX::ColumnsByTitle;
    StartMouseTracking();
    StartSelectionTimer(kSelectTimerMs);
    if (shift & ssShiftX) selection_->Columns().SelectShift(column);
    else if (shift & ssCtrlX) selection_->Columns().InvertSelect(column);
    else {
      InvalidateGrid();
      selection_->Columns().Select(column, false);
    }
    return;
  }

  if (type.ColArea == kAreaData && (type.RowArea == kRowTitle || type.RowArea == kRowFilter) && !Designing()) {
    TColumnX* column = GetColumn(type.AreaCol);
    bool enabled = column->Title().TitleButton();
    if (button == mbLeft && type.RowArea == kRowTitle && enabled) CheckButton(type.AreaCol, enabled);
    if (button == mbLeft && type.RowArea == kRowTitle && enabled) {
      StartMouseTracking();
      pressedTitleCol_ = cell.X;
      TrackTitleButton(x, y);
      return;
    }
  }

  if (type.RowArea == kRowTitle || type.RowArea == kRowFilter) {
    if (type.ColArea == kAreaIndicator && type.RowArea == kRowTitle) {
      // The indicator title: with no selection it selects everything, with one it clears it.
      if ((options_ & dgMultiSelect) && link.Active() && (allowedSelections_ & (gstRecordBookmarks | gstAll))) {
        if (selection_->SelectionType() != gstNon) ClearSelection();
        else SelectAllByUser(allowedSelections_ & gstAll);
      }
      InvalidateEditor();
    }
    GridDataLink().WriteBack();
    TCustomDBAxisGridX::MouseDown(button, shift, x, y);
    return;
  }

  if (!link.Active() || (type.RowArea != kRowData)) {
    fireMouseDown();
    return;
  }

  // A drag of records by the indicator, or a press on a tree indentation, takes the press.
  if (button == mbLeft && (CheckBeginRecordMoving(x, y, shift, false) || CheckTreeElementClick(x, y, false))) {
    treeClickTaken_ = mouseState_ != MouseStateX::RecordMoving;
    return;
  }

  // Grouped rows: a group row takes the press, other rows move the cursor to them first.
  if (GroupRowsShown()) {
    if (GroupedRowMouseDown(button, shift, type.AreaRow, x, y)) {
      fireMouseDown();
      return;
    }
    if (type.ColArea == kAreaData) MoveCol(type.AreaCol, 0, false);
    if (button == mbLeft && (options_ & dgAlwaysShowEditor)) ShowEditor();
    fireMouseDown();
    return;
  }
  DataSet* ds = link.GetDataSet();
  const bool onIndicator = type.ColArea == kAreaIndicator;
  const bool multi = options_ & dgMultiSelect, rowSelect = options_ & dgRowSelect;
  const bool clearOption = optionsX_ & dghClearSelection;
  const bool checkBoxes = indicatorOptions_ & gioShowRowselCheckboxesX;
  const int pressedRow = type.AreaRow;
  const bool otherRow = pressedRow != CurrentRecordRow();
  const int oldCol = Col();
  GridDataLink().WriteBack();
  if (!(options_ & dgAlwaysShowEditor)) HideEditor();
  const bool extendRows = (shift & ssShiftX) && multi && (onIndicator || rowSelect);
  if (otherRow && !extendRows) {
    // A click moves the record itself: its row is in view already.
    ScopedFlagX moving(movingRecordItself_);
    MoveBy(pressedRow - CurrentRecordRow());
  }
  if (button == mbLeft && rowDetailPanel_->RowDetailPanelSignMouseDown(x, y)) {
    fireMouseDown();
    return;
  }
  if (type.ColArea == kAreaData) MoveCol(type.AreaCol, 0, false);
  if (StartsPendingDrag(button, shift)) return;

  // Rectangle selection.
  if (!(multi && rowSelect) && !onIndicator) {
    StartMouseTracking();
    if (!(shift & (ssCtrlX | ssShiftX)) && clearOption) {
      const bool cellSelected = selection_->DataCellSelected(type.AreaCol, ds->GetBookmark());
      if (button != mbRight || !cellSelected) ClearSelection();
    }
    if (CanSelectType(gstRectangle) && button == mbLeft && !(ds->Bof() && ds->Eof())) {
      if (shift & ssShiftX) selection_->Rect().Select(type.AreaCol, ds->GetBookmark(), true);
      else selection_->Rect().Select(type.AreaCol, ds->GetBookmark(), false);
      mouseState_ = MouseStateX::Rectangle;
    }
  }

  // Row selection.
  if (CanSelectType(gstRecordBookmarks) &&
      ((rowSelect && !checkBoxes) || onIndicator || (!CanSelectType(gstRectangle) && !checkBoxes))) {
    bool pressedState = true;
    if ((shift & ssShiftX) && otherRow) {
      keepSelection_ = (shift & ssCtrlX) || !clearOption || checkBoxes;
      ExtendSelectionByMove(true, pressedRow - CurrentRecordRow(), true, false);
      pressedState = selectedRows_->GetCurrentRowSelected();
    } else if (button == mbLeft && ((shift & ssCtrlX) || !clearOption || checkBoxes)) {
      pressedState = !selectedRows_->GetCurrentRowSelected();
      selectedRows_->SetCurrentRowSelected(pressedState);
    } else if (button == mbLeft) {
      if (clearOption) ClearSelection();
      selectedRows_->SetCurrentRowSelected(true);
    }
    if (button == mbLeft && (rowSelect || !CanSelectType(gstRectangle) || onIndicator)) {
      StartMouseTracking();
      rowDragSelect_ = true;
      keepSelection_ = (shift & ssCtrlX) || !clearOption || checkBoxes;
      keyAnchor_ = ds->GetBookmark();
      // Rows the drag reaches take the pressed row's new state.
      keyAnchorSelected_ = keepSelection_ ? !pressedState : false;
      keySelecting_ = true;
      mouseState_ = MouseStateX::RowsByIndicator;
    }
  }
  if (button == mbLeft && (options_ & dgAlwaysShowEditor)) ShowEditor();
  if (button == mbRight || onIndicator) {
    InvalidateEditor();
  } else if (type.ColArea == kAreaData) {
    // A press on the current cell or on the cell's buttons opens the editor.
    TColumnX* column = GetColumn(type.AreaCol);
    const QRect cellRect = CellRect(cell.X, cell.Y);
    const int buttons = column->GetEditButtonsWidth();
    const bool onButtons = buttons > 0 && (UseRightToLeftAlignment() ? x < cellRect.left() + buttons
                                                                     : x > cellRect.right() - buttons);
    if ((options_ & dgAlwaysShowEditor) || onButtons || (!otherRow && cell.X == oldCol)) ShowEditor();
  }
  if (type.ColArea == kAreaData) {
    if (IsSteppedColumn(GetColumn(type.AreaCol))) pressedCell_ = cell;
  }
  fireMouseDown();
}

// ---- move ---------------------------------------------------------------------------------------------

void TCustomDBGridX::RowDragTo(int dataRow, bool leftButton) {
  const int distance = dataRow - CurrentRecordRow();
  if (distance != 0)
    ExtendSelectionByMove(leftButton, distance, mouseState_ != MouseStateX::Rectangle, false);
}

void TCustomDBGridX::MouseMove(int shift, int x, int y) {
  lastMovePoint_ = QPoint(x, y);
  lastMoveShift_ = shift;
  if (dragPending_) {
    if ((QPoint(x, y) - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) StartPlatformDrag();
    return;
  }
  if (mouseState_ == MouseStateX::GroupingPanelDrag) {
    TrackGroupingPanelDrag(shift, x, y);
    return;
  }
  if (mouseState_ == MouseStateX::GroupingPanelButtonDown) {
    TrackGroupingPanelButton(shift, x, y);
    return;
  }
  if (GridState() == TGridStateX::ColMoving && dataGrouping_->GroupPanelVisible() && y >= 0 &&
      y < OutBoundaryData().TopIndent()) {
    // A column move that reaches the area above the titles becomes a drag over the panel.
    TColumnX* column = groupDragLevel_ >= 0 && groupDragLevel_ < dataGrouping_->ActiveGroupLevelsCount()
                           ? dataGrouping_->GridLevel(groupDragLevel_)->GridColumn()
                           : (MoveIndex() - indicatorOffset_ >= 0 && MoveIndex() - indicatorOffset_ < DBColumns().Count()
                                  ? GetColumn(MoveIndex() - indicatorOffset_)
                                  : nullptr);
    TCustomDBAxisGridX::CancelMode();
    groupDragColumn_ = column;
    StartGroupingPanelDrag(shift, x, y);
    return;
  }
  if (rowPanel_->MouseMove(shift, x, y)) return;
  if (tracking_ && pressedTitleCol_ >= 0) {
    const QPoint moved = QPoint(x, y) - pressPoint_;
    if ((std::abs(moved.x()) > kTitleDragThreshold || std::abs(moved.y()) > kTitleDragThreshold) &&
        (optionsX_ & dghColumnMove)) {
      // The press becomes a column move of the base grid, replayed at its own point.
      StopMouseTracking();
      TCustomDBAxisGridX::MouseDown(mbLeft, shift, pressPoint_.x(), pressPoint_.y());
      TCustomDBAxisGridX::MouseMove(shift, x, y);
      return;
    }
    TrackTitleButton(x, y);
    return;
  }
  if (mouseState_ == MouseStateX::RecordMoving) {
    TrackRecordMoving(x, y);
    return;
  }
  if (liveSizing_) {
    const QRect cellRect = CellRect(liveSizingCol_, 0);
    const int width = std::max(1, x + liveSizingOfs_ - cellRect.left());
    if (autoFitColWidths_ && !Designing()) {
      // The columns after the sized one must keep room inside the visible extent.
      int after = 0;
      for (int raw = liveSizingCol_ + 1; raw < GetFullColCount(); ++raw)
        if (raw - indicatorOffset_ < DBColumns().Count() && GetColumn(raw - indicatorOffset_)->Visible()) ++after;
      const TGridDrawInfoX info = CalcDrawInfo();
      const int lineWidth = (options_ & dgColLines) ? GridLineWidth() : 0;
      if (!LiveSizingLineAllowedX(cellRect.left() + width, info.Horz.ClientSize, after, lineWidth)) return;
    }
    SetColWidths(liveSizingCol_, width);
    return;
  }
  if (mouseState_ == MouseStateX::RowsByIndicator || mouseState_ == MouseStateX::Rectangle) {
    const TGridDrawInfoX info = CalcDrawInfo();
    const int top = CellRect(0, TitleOffset()).top();
    const int bottom = std::min(info.Vert.ShownEnd, viewport()->height());
    if (y >= top && y < bottom) {
      selTimer_.stop();
      const TGridCoord cell = MouseCoord(std::clamp(x, 0, viewport()->width() - 1), y);
      if (cell.Y >= TitleOffset() && cell.Y < RowCount()) {
        if (mouseState_ == MouseStateX::Rectangle && cell.X >= indicatorOffset_ &&
            cell.X - indicatorOffset_ != GetSelectedIndex())
          MoveCol(cell.X - indicatorOffset_, 0, false);
        RowDragTo(cell.Y - TitleOffset(), true);
        if (mouseState_ == MouseStateX::Rectangle && CanSelectType(gstRectangle))
          selection_->Rect().Select(GetSelectedIndex(), DataLinkX().GetDataSet()->GetBookmark(), true);
      }
    } else if (!selTimer_.isActive()) {
      TimedSelectionScroll();
    }
    return;
  }
  if (mouseState_ == MouseStateX::ColumnsByTitle) {
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X >= indicatorOffset_ && cell.X - indicatorOffset_ < DBColumns().Count()) {
      selTimer_.stop();
      selection_->Columns().SelectShift(GetColumn(cell.X - indicatorOffset_));
    } else if (!selTimer_.isActive()) {
      TimedSelectionScroll();
    }
    return;
  }
  if (GridState() == TGridStateX::Normal && !tracking_) TrackGroupingPanelHotLevel(x, y);
  TCustomDBAxisGridX::MouseMove(shift, x, y);
}

// ---- release ------------------------------------------------------------------------------------------

void TCustomDBGridX::MouseUp(TMouseButtonX button, int shift, int x, int y) {
  if (mouseState_ == MouseStateX::GroupingPanelDrag) {
    EndGroupingPanelDrag(x, true, y);
    return;
  }
  if (mouseState_ == MouseStateX::GroupingPanelButtonDown) {
    GroupingPanelTitleButtonUp();
    return;
  }
  if (mouseState_ == MouseStateX::RecordMoving) {
    StopRecordMoving(x, y, true);
    TCustomDBAxisGridX::MouseUp(button, shift, x, y);
    return;
  }
  if (rowPanel_->MouseUp(button, shift, x, y)) {
    StopMouseTracking();
    TCustomDBAxisGridX::MouseUp(button, shift, x, y);
    return;
  }
  if (dragPending_) EndPendingDrag(shift);
  if (liveSizing_) {
    liveSizing_ = false;
    return;
  }
  mouseState_ = MouseStateX::None;
  keySelecting_ = false;
  const TGridCoord cell = MouseCoord(x, y);
  if (tracking_ && pressedTitleCol_ >= 0) {
    const int pressed = pressedTitleCol_;
    const bool same = viewport()->rect().contains(x, y) && cell.Y == 0 && cell.X == pressed;
    StopMouseTracking();
    if (same && pressed - indicatorOffset_ < DBColumns().Count())
      TitleSortClick(GetColumn(pressed - indicatorOffset_), shift & ssCtrlX);
  }
  StopMouseTracking();
  const TGridStateX before = GridState();
  const bool sized = wasSizing_ || before == TGridStateX::ColSizing || before == TGridStateX::RowSizing ||
                     before == TGridStateX::ColMoving || before == TGridStateX::RowMoving;
  TCustomDBAxisGridX::MouseUp(button, shift, x, y);
  if (button == mbLeft && !sized && cell.X >= indicatorOffset_ && cell.Y >= 0 &&
      cell.X - indicatorOffset_ < DBColumns().Count()) {
    TColumnX* column = GetColumn(cell.X - indicatorOffset_);
    const TCellTypeX type = GetCellType(cell.X, cell.Y);
    if (type.RowArea == kRowTitle || type.RowArea == kRowFilter) TitleClick(column);
    else if (type.RowArea == kRowData && !treeClickTaken_) CellClick(column);
  }
  // Last: a click on a check-box or image cell steps it.
  if (DataLinkX().Active() && cell.X >= 0 && cell.Y >= 0) SteppedCellReleased(cell, button, shift);
  else pressedCell_ = {-1, -1};
}

// ---- the platform drag --------------------------------------------------------------------------------

bool TCustomDBGridX::StartsPendingDrag(TMouseButtonX button, int shift) {
  if (dragMode_ != dmAutomaticX || Designing() || button != mbLeft || (shift & ssShiftX)) return false;
  dragPending_ = selection_->SelectionType() == gstAll || selectedRows_->GetCurrentRowSelected();
  return dragPending_;
}

void TCustomDBGridX::StartPlatformDrag() {
  dragPending_ = false;
  StopMouseTracking();
  QPointer<QDrag> drag = new QDrag(this);
  auto* data = new QMimeData;
  drag->setMimeData(data);
  if (OnStartDrag) OnStartDrag(this, data);
  const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
  if (drag) drag->deleteLater();
  if (OnEndDrag) OnEndDrag(this, result);
}

void TCustomDBGridX::EndPendingDrag(int shift) {
  dragPending_ = false;
  // The press only waited for a drag: as a click it toggles the record or clears the selection.
  if ((shift & ssCtrlX) && (options_ & dgRowSelect))
    selectedRows_->SetCurrentRowSelected(!selectedRows_->GetCurrentRowSelected());
  else if (optionsX_ & dghClearSelection)
    ClearSelection();
}

void TCustomDBGridX::DefaultCellMouseClick(const TGridCoord& cell, TMouseButtonX button, int shift,
                                           const QRect&, const QPoint&, const QPoint& cellPos) {
  GridCenter(this).CellMouseClick(this, QPoint(cell.X, cell.Y), int(button), shift, cellPos);
}

// ---- wheel --------------------------------------------------------------------------------------------

void TCustomDBGridX::WheelStep(bool down, int shift) {
  bool handled = false;
  if (down && OnMouseWheelDown) OnMouseWheelDown(this, handled);
  if (!down && OnMouseWheelUp) OnMouseWheelUp(this, handled);
  if (handled || !DataLinkX().Active()) return;
  (void)shift;
  MoveBy(down ? 1 : -1);
}

void TCustomDBGridX::wheelEvent(QWheelEvent* event) {
  event->accept();
  GuardedCall([&] {
    const int shift = ShiftStateOfX(event->modifiers());
    WheelNotches().Turn(event->angleDelta().y(), [&](bool up) { WheelStep(!up, shift); });
  });
}

}  // namespace velmora::grid
