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
#include "grid/data/grid/row_panel_layout.h"
#include "grid/data/grouping/group_data_tree.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velmora::grid {

namespace {

constexpr int kSelectTimerMs = 60;
// A title press that moves further than this starts a column move.
constexpr int kTitleDragThreshold = 3;
constexpr int kAreaIndicator = 0, kAreaData = 1;
constexpr int kRowTitle = 0, kRowFilter = 1, kRowData = 2;

// The point lies on the title of grid column col; with multi-level titles only the leaf's part
// is the title's button, the bands above it are not.
bool OnTitleButtonPart(TCustomDBGridX& grid, int col, int x, int y) {
  const TGridCoord cell = grid.MouseCoord(x, y);
  if (!grid.viewport()->rect().contains(x, y) || cell.Y != 0 || cell.X != col) return false;
  return y >= grid.TitleLeafRect(col - grid.IndicatorOffset(), grid.CellRect(col, 0)).top();
}

// The grid whose press is being handed to a child: a child that does not take it passes it back
// up to that grid's viewport.
const TCustomDBGridX* forwardingGrid = nullptr;

// A left press or release handed on to a child widget, at a point of its own.
void SendMouseX(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, buttons,
                    QApplication::keyboardModifiers());
  QApplication::sendEvent(target, &event);
}

}  // namespace

// ---- tracking and the selection timer ---------------------------------------------------------------

void TCustomDBGridX::StartMouseTracking() { gesture_.Tracking = true; }

void TCustomDBGridX::StartSelectionTimer(int interval) {
  selTimerInterval_ = std::max(0, interval);
  selTimer_.start(selTimerInterval_, this);
}

void TCustomDBGridX::StopMouseTracking() {
  selTimer_.stop();
  selTimerInterval_ = 0;
  gesture_.RowDragSelect = false;
  if (gesture_.PressedTitleCol >= 0 && gesture_.TitlePressedLook) InvalidateCell(gesture_.PressedTitleCol, 0);
  gesture_.PressedTitleCol = -1;
  gesture_.TitlePressedLook = false;
  gesture_.Tracking = false;
  gesture_.State = MouseStateX::None;
}

void TCustomDBGridX::CancelMode() {
  if (gesture_.State == MouseStateX::GroupingPanelDrag) EndGroupingPanelDrag(0, false, 0);
  if (gesture_.State == MouseStateX::GroupingPanelButtonDown) {
    pressedLevel_ = -1;
    InvalidateGroupingPanel();
  }
  SetGroupDragLevel(-1);
  groupDragColumn_ = nullptr;
  rowPanel_->CancelMode();
  TCustomDBAxisGridX::CancelMode();
  stFilter_->CancelMode();
  if (gesture_.State == MouseStateX::RecordMoving) StopRecordMoving(-1, -1, false);
  EndLiveSizing();
  gesture_.DragPending = false;
  StopMouseTracking();
  keySelecting_ = false;
}

void TCustomDBGridX::timerEvent(QTimerEvent* event) {
  if (event->timerId() == incSearchTimer_.timerId()) {
    GuardedCall([this] { StopIncrementalSearch(); });
    return;
  }
  if (event->timerId() == hintHideTimer_.timerId()) {
    HideCellTip();
    return;
  }
  if (event->timerId() == hintReshowTimer_.timerId()) {
    GuardedCall([this] { ReshowCellTip(); });
    return;
  }
  if (event->timerId() == moveTimer_.timerId()) {
    GuardedCall([this] { TrackRecordMoving(gesture_.LastMovePoint.x(), gesture_.LastMovePoint.y()); });
    return;
  }
  if (event->timerId() != selTimer_.timerId()) {
    TCustomDBAxisGridX::timerEvent(event);
    return;
  }
  GuardedCall([this] { AutoScrollStep(); });
}

void TCustomDBGridX::AutoScrollStep() {
  // A step refused (a record that may not be left) is told once: the drag ends there, as when
  // the box telling it takes the mouse, instead of being tried again and told at every tick.
  const QPointer<TCustomDBGridX> alive(this);
  try {
    TimedSelectionScroll();
  } catch (...) {
    if (alive) CancelMode();
    throw;
  }
}

void TCustomDBGridX::TimedSelectionScroll() {
  if (gesture_.State != MouseStateX::RowsByIndicator && gesture_.State != MouseStateX::Rectangle &&
      gesture_.State != MouseStateX::ColumnsByTitle) {
    selTimer_.stop();
    return;
  }
  const QPoint p = gesture_.LastMovePoint;
  const TGridDrawInfoX info = CalcDrawInfo();
  if (gesture_.State == MouseStateX::ColumnsByTitle) {
    int beyond = 0, dir = 0;
    if (p.x() > info.Horz.ShownEnd) beyond = p.x() - info.Horz.ShownEnd, dir = 1;
    else if (p.x() < info.Horz.FixedEnd) beyond = info.Horz.FixedEnd - p.x(), dir = -1;
    if (dir == 0) {
      selTimer_.stop();
      return;
    }
    const int col = std::clamp(GetSelectedIndex() + dir, 0, DBColumns().Count() - 1);
    // The column handlers may free the grid: the tick ends there.
    const QPointer<TCustomDBGridX> alive(this);
    MoveCol(col, dir, false);
    if (!alive) return;
    selection_->Columns().SelectShift(GetColumn(GetSelectedIndex()));
    if (!alive) return;
    StartSelectionTimer(200 - 10 * beyond);
    return;
  }
  const int top = RowCount() > TitleOffset() ? CellRect(0, TitleOffset()).top() : 0;
  const int bottom = std::min(info.Vert.ShownEnd, viewport()->height());
  int d = 0, dir = 0;
  if (p.y() < top) d = top - p.y(), dir = -1;
  else if (p.y() >= bottom) d = p.y() - bottom + 1, dir = 1;
  // A rectangle also runs sideways, a column a tick; the larger distance sets the pace.
  int dx = 0, dirX = 0;
  if (gesture_.State == MouseStateX::Rectangle) {
    if (p.x() >= info.Horz.ShownEnd) dx = p.x() - info.Horz.ShownEnd + 1, dirX = 1;
    else if (p.x() < info.Horz.FixedEnd) dx = info.Horz.FixedEnd - p.x(), dirX = -1;
  }
  if (dir == 0 && dirX == 0) {
    selTimer_.stop();
    return;
  }
  // The rows first: a rectangle not begun yet starts at the pressed column. The record's and the
  // column's handlers may free the grid: the tick ends there.
  const QPointer<TCustomDBGridX> alive(this);
  if (dir != 0) ExtendSelectionByMove(true, dir * std::clamp(d / 6, 1, 8), gesture_.State != MouseStateX::Rectangle, false);
  if (!alive) return;
  if (dirX != 0) {
    const int col = std::clamp(GetSelectedIndex() + dirX, 0, DBColumns().Count() - 1);
    if (col != GetSelectedIndex()) MoveCol(col, dirX, false);
    if (!alive) return;
  }
  // A group or footer row reads a record it does not show: the rectangle stays where it was.
  if (gesture_.State == MouseStateX::Rectangle && CanSelectType(gstRectangle) && !CurrentRowIsGroupNode()) {
    selection_->Rect().Select(GetSelectedIndex(), DataLinkX().GetDataSet()->GetBookmark(), true);
    if (!alive) return;
  }
  StartSelectionTimer(200 - 15 * std::max(d, dx));
}

// ---- title buttons -----------------------------------------------------------------------------------

void TCustomDBGridX::TrackTitleButton(int x, int y) {
  const bool over = OnTitleButtonPart(*this, gesture_.PressedTitleCol, x, y);
  if (over != gesture_.TitlePressedLook) {
    gesture_.TitlePressedLook = over;
    InvalidateCell(gesture_.PressedTitleCol, 0);
  }
}

TColumnX* TCustomDBGridX::GetTitleButtonColumnAt(int x, int y) {
  // Columns made from the fields have no title buttons of their own.
  if (DBColumns().IsDefaultState() || !(options_ & dgTitles)) return nullptr;
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.Y != 0 || cell.X < indicatorOffset_) return nullptr;
  if (rowPanel_->Active()) {
    // The panel's title cell holds every column: the one laid out under the point.
    const int index = RowPanelCellAtX(rowPanel_->Layout(), QPoint(x, y) - rowPanel_->PanelOrigin(0), false,
                                      options_ & dgColLines, options_ & dgRowLines, UseRightToLeftAlignment());
    return index >= 0 && index < DBColumns().Count() ? GetColumn(index) : nullptr;
  }
  return ColumnAtGridCol(cell.X);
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

// The area of the grid a press falls on, found once; each area has its own handler below.
TCustomDBGridX::PressAreaX TCustomDBGridX::PressAreaAt(TMouseButtonX button, int shift, int x, int y,
                                                        const TGridCoord& cell, const TCellTypeX& type) {
  if (button == mbLeft && (shift & ssDoubleX)) return PressAreaX::DoubleClick;
  if (IsOverSizingLine(x, y)) return PressAreaX::Sizing;
  if (cell.X < 0 || cell.Y < 0) return PressAreaX::OutsideCells;
  const bool titleRows = type.RowArea == kRowTitle || type.RowArea == kRowFilter;
  if (type.ColArea == kAreaData && type.RowArea == kRowTitle && CursorAt(x, y) == &ColumnSelectCursorX())
    return PressAreaX::ColumnSelect;
  if (titleRows && type.ColArea == kAreaIndicator && type.RowArea == kRowTitle) return PressAreaX::IndicatorTitle;
  if (titleRows) return PressAreaX::TitleRows;
  if (!DataLinkX().Active()) return PressAreaX::Inactive;
  return type.RowArea == kRowData ? PressAreaX::DataRows : PressAreaX::FooterRows;
}

void TCustomDBGridX::MouseDown(TMouseButtonX button, int shift, int x, int y) {
  // The press the grid handed on, back from a child that did not take it: handled already.
  if (forwardingGrid == this) return;
  gesture_.BeginPress(QPoint(x, y), shift);
  // A press in the grid leaves the search panel's editor.
  searchPanel_->SetSearchEditorMode(false);
  if (!Designing() && !AcquireFocus()) return;
  // A menu a press opens holds it until it closes; an item may have freed the grid by then.
  QPointer<TCustomDBGridX> alive(this);
  PressEndX end = PressEndX::Fire;
  if (!rowPanel_->MouseDown(button, shift, x, y)) {
    const TGridCoord cell = MouseCoord(x, y);
    const TCellTypeX type = cell.X >= 0 && cell.Y >= 0 ? GetCellType(cell.X, cell.Y) : TCellTypeX{};
    // A press among the records ends editing in the filter row; its text goes to its column.
    if (cell.X >= 0 && cell.Y >= 0 && type.RowArea == kRowData && stFilter_->FilterEditActive())
      stFilter_->HideFilterEdit();
    switch (PressAreaAt(button, shift, x, y, cell, type)) {
      case PressAreaX::DoubleClick: end = DoubleClickPress(shift, x, y, cell, type); break;
      case PressAreaX::Sizing: end = SizingPress(button, shift, x, y); break;
      case PressAreaX::OutsideCells: {
        // The four areas around the cells (the grouping panel lives at the top) go to the panel.
        const auto& out = OutBoundaryData();
        const QSize client = viewport()->size();
        if (x < out.LeftIndent() || y < out.TopIndent() || x >= client.width() - out.RightIndent() ||
            y >= client.height() - out.BottomIndent())
          GroupingPanelMouseDown(button, shift, x, y);
        break;
      }
      case PressAreaX::ColumnSelect: end = ColumnSelectPress(shift, type); break;
      case PressAreaX::IndicatorTitle: end = IndicatorTitlePress(button, shift, x, y, cell); break;
      case PressAreaX::TitleRows: end = TitleRowPress(button, shift, x, y, cell, type); break;
      case PressAreaX::Inactive: break;
      case PressAreaX::DataRows: end = DataRowPress(button, shift, x, y, cell, type); break;
      case PressAreaX::FooterRows: FooterRowPress(button, type); break;
    }
  }
  if (!alive) return;
  // Every press of an inactive grid is reported, also one that started a gesture of its own.
  if (end == PressEndX::Silent && !DataLinkX().Active()) end = PressEndX::Fire;
  if (end == PressEndX::Fire && OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

// Double click: a border optimises its column, elsewhere a stepped cell steps and OnDblClick.
TCustomDBGridX::PressEndX TCustomDBGridX::DoubleClickPress(int shift, int x, int y, const TGridCoord& cell,
                                                          const TCellTypeX& type) {
  TGridStateX state = TGridStateX::Normal;
  int index = 0, pos = 0, ofs = 0;
  CalcSizingState(x, y, CalcDrawInfo(), state, index, pos, ofs);
  if (state == TGridStateX::ColSizing && (optionsX_ & dghDblClickOptimizeColWidth) && index >= indicatorOffset_ &&
      index - indicatorOffset_ < DBColumns().Count()) {
    OptimizeColumnsWidth(GetColumn(index - indicatorOffset_), GridCenter(this).ColumnFitRecordLimit);
    return PressEndX::Fire;
  }
  if (cell.X >= 0 && cell.Y >= 0 && type.ColArea == kAreaData && type.RowArea == kRowData && DataLinkX().Active() &&
      type.AreaCol < DBColumns().Count()) {
    TColumnX* column = GetColumn(type.AreaCol);
    if (IsSteppedColumn(column) && column->DblClickNextVal()) {
      // The record's edit the step starts may free the grid (a handler closed its window).
      const QPointer<TCustomDBGridX> alive(this);
      StepCurrentCell(shift & ssShiftX);
      if (!alive) return PressEndX::Fire;
    }
  }
  DblClick();
  return PressEndX::Fire;
}

void TCustomDBGridX::EndLiveSizing() {
  if (!gesture_.LiveSizing) return;
  gesture_.LiveSizing = false;
  UnlockHorzScrollPos();
  UpdateScrollRange();
}

// A border: live sizing with dghTraceColSizing, else the base grid's XOR line.
TCustomDBGridX::PressEndX TCustomDBGridX::SizingPress(TMouseButtonX button, int shift, int x, int y) {
  TGridStateX state = TGridStateX::Normal;
  int index = 0, pos = 0, ofs = 0;
  CalcSizingState(x, y, CalcDrawInfo(), state, index, pos, ofs);
  gesture_.WasSizing = true;
  if ((optionsX_ & dghTraceColSizing) && button == mbLeft && state == TGridStateX::ColSizing && !Designing()) {
    gesture_.LiveSizing = true;
    // The view must not scroll back under the pointer while the column shrinks at the far end.
    LockHorzScrollPos();
    gesture_.LiveSizingCol = index;
    gesture_.LiveSizingOfs = ofs;
    return PressEndX::Silent;
  }
  TCustomDBAxisGridX::MouseDown(button, shift, x, y);
  return PressEndX::ByBase;
}

// The lowest pixels of a title select columns.
TCustomDBGridX::PressEndX TCustomDBGridX::ColumnSelectPress(int shift, const TCellTypeX& type) {
  TColumnX* column = GetColumn(type.AreaCol);
  gesture_.State = MouseStateX::ColumnsByTitle;
  StartMouseTracking();
  StartSelectionTimer(kSelectTimerMs);
  if (shift & ssShiftX) selection_->Columns().SelectShift(column);
  else if (shift & ssCtrlX) selection_->Columns().InvertSelect(column);
  else {
    InvalidateGrid();
    selection_->Columns().Select(column, false);
  }
  return PressEndX::Silent;
}

// The indicator title: the centre decides (its menu, or selecting everything), then the base.
TCustomDBGridX::PressEndX TCustomDBGridX::IndicatorTitlePress(TMouseButtonX button, int shift, int x, int y,
                                                             const TGridCoord& cell) {
  QPointer<TCustomDBGridX> alive(this);
  GridCenter(this).IndicatorTitleMouseDown(this, cell, button, shift, x, y);
  if (!alive) return PressEndX::Silent;  // MouseDown sees the grid gone too
  InvalidateEditor();
  return FixedRowsToBase(button, shift, x, y);
}

// A title or filter cell: a title button starts tracking, any other press goes to the base
// grid (which starts a column move when it may).
TCustomDBGridX::PressEndX TCustomDBGridX::TitleRowPress(TMouseButtonX button, int shift, int x, int y,
                                                       const TGridCoord& cell, const TCellTypeX& type) {
  if (type.ColArea == kAreaData && type.RowArea == kRowTitle && button == mbLeft && !Designing() &&
      type.AreaCol < DBColumns().Count() && OnTitleButtonPart(*this, cell.X, x, y)) {
    bool enabled = GetColumn(type.AreaCol)->Title().TitleButton();
    if (enabled) CheckButton(type.AreaCol, enabled);
    if (enabled) {
      StartMouseTracking();
      gesture_.PressedTitleCol = cell.X;
      TrackTitleButton(x, y);
      return PressEndX::Silent;
    }
  }
  return FixedRowsToBase(button, shift, x, y);
}

TCustomDBGridX::PressEndX TCustomDBGridX::FixedRowsToBase(TMouseButtonX button, int shift, int x, int y) {
  GridDataLink().WriteBack();
  TCustomDBAxisGridX::MouseDown(button, shift, x, y);
  return PressEndX::ByBase;
}

// A data row of an active grid: record dragging, tree signs, grouped rows, moving the current
// record and column, then rectangle and row selection and the editor.
TCustomDBGridX::PressEndX TCustomDBGridX::DataRowPress(TMouseButtonX button, int shift, int x, int y,
                                                      const TGridCoord& cell, const TCellTypeX& type) {
  // A drag of records by the indicator, or a press on a tree indentation, takes the press.
  if (button == mbLeft && (CheckBeginRecordMoving(x, y, shift, false) || CheckTreeElementClick(x, y, false))) {
    gesture_.TreeClickTaken = gesture_.State != MouseStateX::RecordMoving;
    return PressEndX::Silent;
  }
  // Grouped rows: a group row takes the press, a footer row only moves the cursor; a record
  // row is pressed as any data row, the cursor moving through the groups.
  const bool grouped = GroupRowsShown();
  const TGroupDataTreeNodeX* groupedNode = grouped ? GroupNodeOfDataRow(type.AreaRow) : nullptr;
  if (grouped && !(groupedNode && groupedNode->NodeType == gntRecord)) {
    // A group row takes the press whole; the indicator of a group footer takes none. Neither
    // is reported as a press of the records.
    if (type.ColArea == kAreaIndicator && groupedNode && groupedNode->NodeType == gntFooter)
      return PressEndX::Silent;
    // The record's move to the row and the column's handlers may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    if (GroupedRowMouseDown(button, shift, type.AreaRow, x, y) || !alive) return PressEndX::Silent;
    if (button == mbLeft && rowDetailPanel_->RowDetailPanelSignMouseDown(x, y)) return PressEndX::Fire;
    if (type.ColArea == kAreaData) {
      MoveCol(type.AreaCol, 0, false);
      if (!alive) return PressEndX::Silent;
    }
    if (button == mbLeft && (options_ & dgAlwaysShowEditor)) ShowEditor();
    return PressEndX::Fire;
  }
  DataSet* ds = DataLinkX().GetDataSet();
  const bool onIndicator = type.ColArea == kAreaIndicator;
  const bool multi = options_ & dgMultiSelect, rowSelect = options_ & dgRowSelect;
  const bool clearOption = optionsX_ & dghClearSelection;
  const bool checkBoxes = indicatorOptions_ & gioShowRowselCheckboxesX;
  const int pressedRow = type.AreaRow;
  const bool otherRow = pressedRow != CurrentRecordRow();
  const int oldCol = Col();
  const int oldIndex = GetSelectedIndex();
  const Bookmark oldRecord = ds->GetBookmark();
  GridDataLink().WriteBack();
  if (!(options_ & dgAlwaysShowEditor)) HideEditor();
  const bool extendRows = (shift & ssShiftX) && multi && (onIndicator || rowSelect);
  if (otherRow && !extendRows) {
    // A handler of the move may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    if (grouped) {
      // The grouped cursor ends the record's edit and moves to the node.
      GroupedRowMouseDown(button, shift, pressedRow, x, y);
    } else {
      // A click moves the record itself: its row is in view already.
      ScopedFlagX moving(movingRecordItself_, [&alive] { return !alive.isNull(); });
      MoveBy(pressedRow - CurrentRecordRow());
    }
    if (!alive) return PressEndX::Silent;
  }
  if (button == mbLeft && rowDetailPanel_->RowDetailPanelSignMouseDown(x, y)) return PressEndX::Fire;
  if (type.ColArea == kAreaData) {
    // The column's handlers, or the view's as it scrolls to the column, may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    MoveCol(type.AreaCol, 0, false);
    if (!alive) return PressEndX::Silent;
  }
  if (StartsPendingDrag(button, shift)) return PressEndX::Silent;

  // Rectangle selection. The selection's handler may free the grid.
  if (!(multi && rowSelect) && !onIndicator) {
    const QPointer<TCustomDBGridX> alive(this);
    StartMouseTracking();
    if (!(shift & (ssCtrlX | ssShiftX)) && clearOption) {
      const bool cellSelected = selection_->DataCellSelected(type.AreaCol, ds->GetBookmark());
      if (button != mbRight || !cellSelected) ClearSelection();
      if (!alive) return PressEndX::Silent;
    }
    if (CanSelectType(gstRectangle) && button == mbLeft && !(ds->Bof() && ds->Eof())) {
      // Shift without a rectangle spans one from the cell that was current before the press.
      if ((shift & ssShiftX) && selection_->SelectionType() != gstRectangle && oldIndex >= 0)
        selection_->Rect().Select(oldIndex, oldRecord, false);
      if (!alive) return PressEndX::Silent;
      selection_->Rect().Select(type.AreaCol, ds->GetBookmark(), shift & ssShiftX);
      if (!alive) return PressEndX::Silent;
      gesture_.State = MouseStateX::Rectangle;
    }
  }
  if (CanSelectType(gstRecordBookmarks) &&
      ((rowSelect && !checkBoxes) || onIndicator || (!CanSelectType(gstRectangle) && !checkBoxes))) {
    // A Shift press moves the record there: its handlers may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    RowSelectionPress(button, shift, pressedRow, otherRow, onIndicator);
    if (!alive) return PressEndX::Silent;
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
    // One press both opens the editor and presses its button.
    if (onButtons && InplaceEditor() && InplaceEditor()->isVisible()) ForwardPress(x, y);
  }
  if (type.ColArea == kAreaData && IsSteppedColumn(GetColumn(type.AreaCol))) gesture_.PressedCell = cell;
  return PressEndX::Fire;
}

void TCustomDBGridX::ForwardPress(int x, int y, QPoint shift) {
  x += shift.x();
  y += shift.y();
  QWidget* target = viewport()->childAt(x, y);
  if (!target) return;
  StopMouseTracking();
  gesture_.ForwardedTo = target;
  gesture_.ForwardShift = shift;
  struct Restore {
    const TCustomDBGridX* outer;
    ~Restore() { forwardingGrid = outer; }
  } restore{std::exchange(forwardingGrid, this)};
  SendMouseX(target, QEvent::MouseButtonPress, target->mapFrom(viewport(), QPoint(x, y)), Qt::LeftButton);
}

// A footer row: what the editor holds is written, and a data column's footer makes it current.
void TCustomDBGridX::FooterRowPress(TMouseButtonX button, const TCellTypeX& type) {
  GridDataLink().WriteBack();
  if (!(options_ & dgAlwaysShowEditor)) HideEditor();
  if (type.ColArea == kAreaData) {
    // The column's handlers may free the grid.
    const QPointer<TCustomDBGridX> alive(this);
    MoveCol(type.AreaCol, 0, false);
    if (!alive) return;
  }
  if (button == mbLeft && (options_ & dgAlwaysShowEditor)) ShowEditor();
}

// Row selection by a press: Shift extends, Ctrl (or a kept selection) toggles, else the
// pressed record alone; a left press then starts selecting rows by dragging.
void TCustomDBGridX::RowSelectionPress(TMouseButtonX button, int shift, int pressedRow, bool otherRow,
                                       bool onIndicator) {
  const bool clearOption = optionsX_ & dghClearSelection;
  const bool checkBoxes = indicatorOptions_ & gioShowRowselCheckboxesX;
  const bool keep = (shift & ssCtrlX) || !clearOption || checkBoxes;
  bool pressedState = true;
  // The record's move and the selection's handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if ((shift & ssShiftX) && otherRow) {
    keepSelection_ = keep;
    ExtendSelectionByMove(true, pressedRow - CurrentRecordRow(), true, false);
    if (!alive) return;
    pressedState = selectedRows_->GetCurrentRowSelected();
  } else if (button == mbLeft && keep) {
    pressedState = !selectedRows_->GetCurrentRowSelected();
    selectedRows_->SetCurrentRowSelected(pressedState);
  } else if (button == mbLeft) {
    if (clearOption) ClearSelection();
    if (!alive) return;
    selectedRows_->SetCurrentRowSelected(true);
  }
  if (!alive) return;
  if (button != mbLeft || !((options_ & dgRowSelect) || !CanSelectType(gstRectangle) || onIndicator)) return;
  StartMouseTracking();
  gesture_.RowDragSelect = true;
  keepSelection_ = keep;
  keyAnchor_ = DataLinkX().GetDataSet()->GetBookmark();
  // Rows the drag reaches take the pressed row's new state.
  keyAnchorSelected_ = keepSelection_ ? !pressedState : false;
  keySelecting_ = true;
  gesture_.State = MouseStateX::RowsByIndicator;
}

// ---- move ---------------------------------------------------------------------------------------------

void TCustomDBGridX::RowDragTo(int dataRow, bool leftButton) {
  const int distance = dataRow - CurrentRecordRow();
  if (distance != 0)
    ExtendSelectionByMove(leftButton, distance, gesture_.State != MouseStateX::Rectangle, false);
}

void TCustomDBGridX::MouseMove(int shift, int x, int y) {
  gesture_.LastMovePoint = QPoint(x, y);
  gesture_.LastMoveShift = shift;
  if (gesture_.DragPending) {
    if ((QPoint(x, y) - gesture_.PressPoint).manhattanLength() >= QApplication::startDragDistance()) StartPlatformDrag();
    return;
  }
  if (gesture_.State == MouseStateX::GroupingPanelDrag) {
    TrackGroupingPanelDrag(shift, x, y);
    // The hot cell keeps following the pointer.
    TCustomDBAxisGridX::MouseMove(shift, x, y);
    return;
  }
  if (gesture_.State == MouseStateX::GroupingPanelButtonDown) {
    TrackGroupingPanelButton(shift, x, y);
    return;
  }
  if (GridState() == TGridStateX::ColMoving && dataGrouping_->GroupPanelVisible() && y >= 0 &&
      y < OutBoundaryData().TopIndent()) {
    // A column move that reaches the area above the titles becomes a drag over the panel.
    const int draggedLevel = GroupDragLevelNow();
    TColumnX* column = draggedLevel >= 0 ? dataGrouping_->GridLevel(draggedLevel)->GridColumn() : ColumnAtGridCol(MoveIndex());
    TCustomDBAxisGridX::CancelMode();
    groupDragColumn_ = column;
    StartGroupingPanelDrag(shift, x, y);
    TCustomDBAxisGridX::MouseMove(shift, x, y);
    return;
  }
  if (rowPanel_->Active() && dataGrouping_->GroupPanelVisible() && y >= 0 && y < OutBoundaryData().TopIndent()) {
    // A panel cell dragged up to the grouping panel becomes a drag over it, as a column does.
    bool fromGroupingPanel = false;
    const int moving = rowPanel_->LeaveColMovingForGroupingPanel(fromGroupingPanel);
    if (moving >= 0) {
      if (!fromGroupingPanel) SetGroupDragLevel(-1);
      const int draggedLevel = GroupDragLevelNow();
      groupDragColumn_ = draggedLevel >= 0 ? dataGrouping_->GridLevel(draggedLevel)->GridColumn() : GetColumn(moving);
      StartGroupingPanelDrag(shift, x, y);
      TCustomDBAxisGridX::MouseMove(shift, x, y);
      return;
    }
  }
  if (rowPanel_->MouseMove(shift, x, y)) return;
  if (gesture_.TitleHeld()) {
    const QPoint moved = QPoint(x, y) - gesture_.PressPoint;
    if ((std::abs(moved.x()) > kTitleDragThreshold || std::abs(moved.y()) > kTitleDragThreshold) &&
        gesture_.State != MouseStateX::IndicatorTitle && (optionsX_ & dghColumnMove)) {
      // The press becomes a column move of the base grid, replayed at its own point.
      StopMouseTracking();
      TCustomDBAxisGridX::MouseDown(mbLeft, shift, gesture_.PressPoint.x(), gesture_.PressPoint.y());
      TCustomDBAxisGridX::MouseMove(shift, x, y);
      return;
    }
    TrackTitleButton(x, y);
    // The base grid's own move follows (hot tracking).
    TCustomDBAxisGridX::MouseMove(shift, x, y);
    return;
  }
  if (gesture_.State == MouseStateX::RecordMoving) {
    const QPointer<TCustomDBGridX> alive(this);
    TrackRecordMoving(x, y);
    if (!alive) return;
    // The hot cell keeps following the pointer.
    TCustomDBAxisGridX::MouseMove(shift, x, y);
    return;
  }
  if (gesture_.LiveSizing) {
    const TGridDrawInfoX info = CalcDrawInfo();
    const QRect cellRect = CellRect(gesture_.LiveSizingCol, 0);
    // The offset was taken on the axis that runs from the grid's leading edge: a mirrored grid
    // measures from its right side.
    const int at = info.RightToLeft ? info.Horz.ClientSize - x : x;
    const int leading = info.RightToLeft ? info.Horz.ClientSize - cellRect.right() - 1 : cellRect.left();
    // A contra column is sized from its near border, as the released line sizes it.
    const bool contra = gesture_.LiveSizingCol >= info.Horz.CellCount;
    const int line = at + gesture_.LiveSizingOfs;
    const int width = std::max(1, contra ? NewCellSize(info.Horz, gesture_.LiveSizingCol, line) : line - leading);
    if (autoFitColWidths_ && !Designing()) {
      // The columns after the sized one must keep room inside the visible extent.
      int after = 0;
      for (int raw = gesture_.LiveSizingCol + 1; raw < GetFullColCount(); ++raw)
        if (raw - indicatorOffset_ < DBColumns().Count() && GetColumn(raw - indicatorOffset_)->Visible()) ++after;
      const int lineWidth = (options_ & dgColLines) ? GridLineWidth() : 0;
      if (!LiveSizingLineAllowedX(contra ? line : leading + width, info.Horz.ClientSize, after, lineWidth)) return;
    }
    SetColWidths(gesture_.LiveSizingCol, width);
    return;
  }
  if (gesture_.State == MouseStateX::RowsByIndicator || gesture_.State == MouseStateX::Rectangle) {
    const TGridDrawInfoX info = CalcDrawInfo();
    const int top = CellRect(0, TitleOffset()).top();
    const int bottom = std::min(info.Vert.ShownEnd, viewport()->height());
    const bool beside = gesture_.State == MouseStateX::Rectangle && (x >= info.Horz.ShownEnd || x < info.Horz.FixedEnd);
    if (y >= top && y < bottom) {
      // The row follows at once; beside the columns the timer runs on sideways.
      if (!beside) selTimer_.stop();
      const TGridCoord cell = MouseCoord(std::clamp(x, 0, viewport()->width() - 1), y);
      if (cell.Y >= TitleOffset() && cell.Y < RowCount()) {
        // The row first: a rectangle not begun yet starts at the pressed column. The record's and
        // the column's handlers may free the grid: the move ends there.
        const QPointer<TCustomDBGridX> alive(this);
        try {
          RowDragTo(cell.Y - TitleOffset(), true);
          if (!alive) return;
          if (gesture_.State == MouseStateX::Rectangle && !beside && cell.X >= indicatorOffset_ &&
              cell.X - indicatorOffset_ != GetSelectedIndex()) {
            MoveCol(cell.X - indicatorOffset_, 0, false);
            if (!alive) return;
          }
          if (gesture_.State == MouseStateX::Rectangle && CanSelectType(gstRectangle) && !CurrentRowIsGroupNode()) {
            selection_->Rect().Select(GetSelectedIndex(), DataLinkX().GetDataSet()->GetBookmark(), true);
            if (!alive) return;
          }
        } catch (...) {
          // A refused move within the rows ends the drag as a refused auto-scroll step does:
          // told once, not again at every move of the mouse still held.
          if (alive) CancelMode();
          throw;
        }
      }
    }
    if ((beside || y < top || y >= bottom) && !selTimer_.isActive()) {
      // Its moves' handlers may free the grid.
      const QPointer<TCustomDBGridX> alive(this);
      AutoScrollStep();
      if (!alive) return;
    }
    TCustomDBAxisGridX::MouseMove(shift, x, y);
    return;
  }
  if (gesture_.State == MouseStateX::ColumnsByTitle) {
    if (TColumnX* column = ColumnAtGridCol(MouseCoord(x, y).X)) {
      selTimer_.stop();
      // The selection's handler may free the grid.
      const QPointer<TCustomDBGridX> alive(this);
      selection_->Columns().SelectShift(column);
      if (!alive) return;
    } else if (!selTimer_.isActive()) {
      // Its column move's handlers may free the grid.
      const QPointer<TCustomDBGridX> alive(this);
      AutoScrollStep();
      if (!alive) return;
    }
    TCustomDBAxisGridX::MouseMove(shift, x, y);
    return;
  }
  if (GridState() == TGridStateX::Normal && !gesture_.Tracking) TrackGroupingPanelHotLevel(x, y);
  TCustomDBAxisGridX::MouseMove(shift, x, y);
}

// ---- release ------------------------------------------------------------------------------------------

void TCustomDBGridX::MouseUp(TMouseButtonX button, int shift, int x, int y) {
  // A click's handler, or one a record or column move runs, may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if (QWidget* target = gesture_.ForwardedTo) {
    // The press went on to the editor's button: so does its release.
    gesture_.ForwardedTo = nullptr;
    SendMouseX(target, QEvent::MouseButtonRelease, target->mapFrom(viewport(), QPoint(x, y) + gesture_.ForwardShift),
               Qt::NoButton);
    return;
  }
  if (gesture_.State == MouseStateX::GroupingPanelDrag) {
    EndGroupingPanelDrag(x, true, y);
    return;
  }
  if (gesture_.State == MouseStateX::GroupingPanelButtonDown) {
    GroupingPanelTitleButtonUp();
    return;
  }
  if (gesture_.State == MouseStateX::RecordMoving) {
    StopRecordMoving(x, y, true);
    if (alive) TCustomDBAxisGridX::MouseUp(button, shift, x, y);
    return;
  }
  if (rowPanel_->MouseUp(button, shift, x, y)) {
    if (!alive) return;
    StopMouseTracking();
    TCustomDBAxisGridX::MouseUp(button, shift, x, y);
    return;
  }
  if (GroupRowsShown() && gesture_.State == MouseStateX::None && !gesture_.DragPending && !gesture_.LiveSizing &&
      GridState() == TGridStateX::Normal) {
    // A group row's press was taken whole: its release clicks no cell either.
    const TGridCoord at = MouseCoord(x, y);
    const TGroupDataTreeNodeX* node = nullptr;
    if (at.X >= 0 && at.Y >= 0) {
      const TCellTypeX type = GetCellType(at.X, at.Y);
      if (type.RowArea == kRowData) node = GroupNodeOfDataRow(type.AreaRow);
    }
    if (node && node->NodeType == gntGroup) {
      StopMouseTracking();
      gesture_.PressedCell = {-1, -1};
      TCustomDBAxisGridX::MouseUp(button, shift, x, y);
      return;
    }
  }
  if (gesture_.DragPending) EndPendingDrag(shift);
  if (!alive) return;
  if (gesture_.LiveSizing) {
    EndLiveSizing();
    return;
  }
  // The indicator title held as a plain button clicks no title.
  const bool indicatorTitle = gesture_.State == MouseStateX::IndicatorTitle;
  gesture_.State = MouseStateX::None;
  keySelecting_ = false;
  const TGridCoord cell = MouseCoord(x, y);
  if (gesture_.TitleHeld()) {
    const int pressed = gesture_.PressedTitleCol;
    const bool same = OnTitleButtonPart(*this, pressed, x, y);
    StopMouseTracking();
    TColumnX* column = ColumnAtGridCol(pressed);
    if (same && !indicatorTitle && column) TitleSortClick(column, shift & ssCtrlX);
    if (!alive) return;
  }
  StopMouseTracking();
  const TGridStateX before = GridState();
  const bool sized = gesture_.WasSizing || before == TGridStateX::ColSizing || before == TGridStateX::RowSizing ||
                     before == TGridStateX::ColMoving || before == TGridStateX::RowMoving;
  TCustomDBAxisGridX::MouseUp(button, shift, x, y);
  if (!alive) return;
  TColumnX* released = cell.Y >= 0 ? ColumnAtGridCol(cell.X) : nullptr;
  if (button == mbLeft && !sized && released) {
    const TCellTypeX type = GetCellType(cell.X, cell.Y);
    if (type.RowArea == kRowTitle || type.RowArea == kRowFilter) TitleClick(released);
    else if (type.RowArea == kRowData && !gesture_.TreeClickTaken) CellClick(released);
    if (!alive) return;
  }
  // Last: a click on a check-box or image cell steps it.
  if (DataLinkX().Active() && cell.X >= 0 && cell.Y >= 0) SteppedCellReleased(cell, button, shift);
  else gesture_.PressedCell = {-1, -1};
}

// ---- the platform drag --------------------------------------------------------------------------------

bool TCustomDBGridX::StartsPendingDrag(TMouseButtonX button, int shift) {
  if (dragMode_ != dmAutomaticX || Designing() || button != mbLeft || (shift & ssShiftX)) return false;
  gesture_.DragPending = selection_->SelectionType() == gstAll || selectedRows_->GetCurrentRowSelected();
  return gesture_.DragPending;
}

void TCustomDBGridX::StartPlatformDrag() {
  gesture_.DragPending = false;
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
  gesture_.DragPending = false;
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
  // The handlers, and the move a notch makes (the record's scroll, the view's), may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  if (down && OnMouseWheelDown) OnMouseWheelDown(this, handled);
  if (!down && OnMouseWheelUp) OnMouseWheelUp(this, handled);
  if (!alive || handled || !DataLinkX().Active()) return;
  const int dir = down ? 1 : -1;
  // Typed text its mask refuses keeps the record, the editor and the focus, as a press does: the
  // refusal ends the turn. Written without the check, the text would be stored as it is.
  // A record window has no rows of its own to scroll: the wheel moves the record.
  if (!MemTableMode()) {
    CheckEditorBeforeLeavingCell();
    MoveBy(dir);
    return;
  }
  const bool shifted = shift & ssShiftX, ctrl = shift & ssCtrlX;
  if (shifted) {
    CheckEditorBeforeLeavingCell();
    MoveBy(ctrl ? dir * VisibleDataRowCount() : dir);
  } else if (IsSmoothVertScroll()) {
    ScrollByPixels(0, dir * (ctrl ? VertPageSize() : GetVertScrollStep()));
  } else if (ctrl) {
    MemTableVertScroll(down ? SB_PAGEDOWN : SB_PAGEUP, 0);
  } else {
    MemTableVertScroll(down ? SB_LINEDOWN : SB_LINEUP, 0);
  }
}

void TCustomDBGridX::wheelEvent(QWheelEvent* event) {
  event->accept();
  // Open lists are popups and take their wheel themselves; the filter row's editor is offered it
  // first while it is edited.
  bool taken = false;
  GuardedCall([&] { taken = stFilter_->OfferWheel(event); });
  if (taken) return;
  // A fast turn brings several notches at once: the ones after a notch that freed the grid go
  // nowhere.
  const QPointer<TCustomDBGridX> alive(this);
  GuardedCall([&] {
    const int shift = ShiftStateOfX(event->modifiers());
    WheelNotches().Turn(event->angleDelta().y(), [&](bool up) {
      if (alive) WheelStep(!up, shift);
    });
  });
}

// The wheel over a vertical bar the grid watches (its own, an outside one, the panel's) is the
// grid's wheel. Qt's own step there would move the record by the desktop's line count, or not at
// all on the three-position thumb; a bar of pixels a few pixels only; a bar of the in-memory
// mode's rows the desktop's line count of rows, a page with Shift, and no record. The wheel
// turned over a horizontal bar is the grid's wheel too: Qt's own step there is a few pixels of a
// column, or nothing on a bar of whole columns.
bool TCustomDBGridX::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    const auto* bar = qobject_cast<QScrollBar*>(watched);
    auto* wheel = static_cast<QWheelEvent*>(event);
    const bool turned = std::abs(wheel->angleDelta().y()) > std::abs(wheel->angleDelta().x());
    if (bar && (bar->orientation() == Qt::Vertical || turned)) {
      // A disabled grid takes no wheel, over its bars as over its cells: its own bars pass it on
      // to nothing, and an outside bar's own step would move the grid still.
      if (isEnabled()) {
        wheelEvent(wheel);
        return true;
      }
      if (!isAncestorOf(bar)) return true;
    }
  }
  return TCustomDBAxisGridX::eventFilter(watched, event);
}

}  // namespace velmora::grid
