// The cell grid's mouse: a small state machine (selecting, sizing a row or column with an
// inverted line, moving one with the shared marker) fed by presses, moves, releases, a timer
// and cancels; cell presses and clicks for descendants, double clicks a cell may refuse, hot
// tracking and the split cursors over sizable borders.
#include "grid/base/grid/custom_grid.h"

#include "grid/base/grid/drag_windows.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>

namespace velmora::grid {

namespace {

constexpr int kTimerInterval = 60;
constexpr int kSlowMoveInterval = 360;
constexpr int kMaxSpeedRoom = 200;

// Directions of the selection's auto-scroll.
enum ScrollDirectionX : int { sdLeft = 1, sdRight = 2, sdUp = 4, sdDown = 8 };

// Only for the buttons IsClickButtonX lets through.
TMouseButtonX ButtonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return mbRight;
  if (button == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

bool IsMoving(TGridStateX state) {
  return state == TGridStateX::RowMoving || state == TGridStateX::ColMoving;
}

bool IsSizing(TGridStateX state) {
  return state == TGridStateX::RowSizing || state == TGridStateX::ColSizing;
}

bool Valid(const TGridCoord& cell) { return cell.X >= 0 && cell.Y >= 0; }

}  // namespace

// ---- hooks with their base answers --------------------------------------------------------------

bool TCustomGridX::BeginColumnDrag(int&, int&, const QPoint&) { return true; }
bool TCustomGridX::BeginRowDrag(int&, int&, const QPoint&) { return true; }
bool TCustomGridX::CheckColumnDrag(int&, int&, const QPoint&) { return true; }
bool TCustomGridX::CheckRowDrag(int&, int&, const QPoint&) { return true; }

bool TCustomGridX::EndColumnDrag(int& origin, int& destination, const QPoint&) {
  // Moving right with the marker before the target drops in front of it.
  if (origin < destination && !moveAfter_) --destination;
  return true;
}

bool TCustomGridX::EndRowDrag(int&, int&, const QPoint&) { return true; }

bool TCustomGridX::CanReportCellClick(const QPoint& pos) {
  return gridState_ == TGridStateX::Normal && pos.x() >= 0 && pos.y() >= 0;
}

bool TCustomGridX::CellAcceptsDoubleClick(const TGridCoord&, TMouseButtonX, int, const QPoint&,
                                          const QPoint&) {
  return true;
}

bool TCustomGridX::AcceptsDoubleClick(TMouseButtonX button, int shift, const QPoint& pos) {
  const TGridCoord cell = CalcCoordFromPoint(pos.x(), pos.y(), CalcDrawInfo());
  if (cell.X == -1 || cell.Y == -1) return true;
  const QRect r = CellRect(cell.X, cell.Y);
  return CellAcceptsDoubleClick(cell, button, shift, pos, pos - r.topLeft());
}

void TCustomGridX::CellMouseClick(const TGridCoord& cell, TMouseButtonX button, int shift,
                                  const QRect& cellRect, const QPoint& gridPos,
                                  const QPoint& cellPos) {
  bool processed = false;
  // The handler may free the grid (its window closed on the click).
  const QPointer<TCustomGridX> alive(this);
  if (OnCellMouseClick) OnCellMouseClick(this, cell, button, shift, cellPos.x(), cellPos.y(), processed);
  if (alive && !processed) DefaultCellMouseClick(cell, button, shift, cellRect, gridPos, cellPos);
}

void TCustomGridX::CellMouseDown(const TGridCoord& cell, TMouseButtonX button, int shift,
                                 const QRect& cellRect, const QPoint& gridPos,
                                 const QPoint& cellPos) {
  bool processed = false;
  const QPointer<TCustomGridX> alive(this);
  if (OnCellMouseDown) OnCellMouseDown(this, cell, button, shift, cellPos.x(), cellPos.y(), processed);
  if (alive && !processed) DefaultCellMouseDown(cell, button, shift, cellRect, gridPos, cellPos);
}

void TCustomGridX::DefaultCellMouseClick(const TGridCoord&, TMouseButtonX, int, const QRect&,
                                         const QPoint&, const QPoint&) {}
void TCustomGridX::DefaultCellMouseDown(const TGridCoord&, TMouseButtonX, int, const QRect&,
                                        const QPoint&, const QPoint&) {}

void TCustomGridX::Click() {
  if (OnClick) OnClick(this);
}

void TCustomGridX::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// ---- the timer ----------------------------------------------------------------------------------

void TCustomGridX::StartTimer(int interval) {
  timerInterval_ = interval;
  timer_.start(interval, this);
}

void TCustomGridX::StopTimer() {
  timer_.stop();
  timerInterval_ = 0;
}

void TCustomGridX::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  GuardedCall([&] { WMTimer(); });
}

void TCustomGridX::FlushPaints() {
  if (isVisible()) viewport()->repaint();
}

// ---- sizing line --------------------------------------------------------------------------------

void TCustomGridX::CalcSizingLineBounds(const TGridDrawInfoX& layout, int& from, int& to) {
  if (gridState_ == TGridStateX::ColSizing) {
    from = layout.Vert.NearIndent;
    to = HasOption(goExtendVertLines) ? layout.Vert.ContraEnd : layout.Vert.PaintEnd;
  } else if (layout.RightToLeft) {
    from = layout.Horz.ContraEnd;
    to = layout.Horz.ContraEnd - layout.Horz.PaintEnd;
  } else {
    from = layout.Horz.NearIndent;
    to = layout.Horz.PaintEnd;
  }
}

void TCustomGridX::DrawSizingLine(const TGridDrawInfoX& layout) {
  // An inverted line: drawn a second time it is gone again.
  if (sizingLineShown_) {
    sizingLineShown_ = false;
    viewport()->update(sizingLineRect_);
    return;
  }
  int from = 0, to = 0;
  CalcSizingLineBounds(layout, from, to);
  if (from > to) std::swap(from, to);
  sizingLineRect_ = gridState_ == TGridStateX::RowSizing ? RectX(from, sizingPos_, to, sizingPos_ + 1)
                                                         : RectX(sizingPos_, from, sizingPos_ + 1, to);
  sizingLineShown_ = true;
  viewport()->update(sizingLineRect_);
}

void TCustomGridX::DrawSizingLineOn(QPainter& painter) {
  if (!sizingLineShown_) return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(sizingLineRect_, Resolve(clWindow));
  painter.restore();
}

int TCustomGridX::NewCellSize(const TGridAxisLayoutX& a, int index, int pos) const {
  if (index >= a.CellCount) {
    // Contra cells are sized from their near border; the first one's is the boundary line,
    // which stands in pixels of its own also where the cells' lines lie inside their extents.
    const int end = LinePos(a, index) + a.Extent(index);
    const int line = index == a.CellCount ? a.ContraCellStart - a.ContraStart : a.LineWidth;
    return end - line - pos;
  }
  const qint64 start = index < a.FixedCount ? a.NearIndent + a.Span(0, index)
                                            : a.FirstShownStart + a.Span(a.FirstShownCell, index);
  return int(pos - start);
}

// ---- the move marker ----------------------------------------------------------------------------

void TCustomGridX::HideMoveLine() { GridMoveLineX()->HideLine(); }

void TCustomGridX::ShowMoveMarker() {
  const TGridDrawInfoX info = CalcDrawInfo();
  QPoint point;
  bool vertical = false;
  int length = 0;
  if (gridState_ == TGridStateX::RowMoving) {
    const int top = LinePos(info.Vert, movePos_);
    const int y = moveIndex_ < movePos_ ? top + info.Vert.Extent(movePos_) : top;
    point = QPoint(info.Horz.NearIndent, y);
    length = info.Horz.PaintEnd - info.Horz.NearIndent;
    if (info.RightToLeft) point.setX(info.Horz.ClientSize - info.Horz.PaintEnd);
  } else {
    const int left = LinePos(info.Horz, movePos_);
    int x = moveAfter_ ? left + info.Horz.Extent(movePos_) : left - 1;
    if (info.RightToLeft) x = info.Horz.ClientSize - 1 - x;
    point = QPoint(x, info.Vert.NearIndent);
    vertical = true;
    length = (HasOption(goExtendVertLines) ? info.Vert.ContraEnd : info.Vert.PaintEnd) -
             info.Vert.NearIndent;
  }
  TGridMoveLineX* line = GridMoveLineX();
  // Shown again it would be claimed twice.
  if (line->GetVisible() && line->CapturedBy() == this) line->MoveToClientPoint(viewport(), point);
  else line->ShowLine(viewport(), point, vertical, length, this);
}

void TCustomGridX::StartColumnMoving(int col, int x, const TGridDrawInfoX& layout, int y) {
  moveIndex_ = col;
  movePos_ = std::max(CalcCoordFromPoint(x, y, layout).X, layout.Horz.FirstShownCell);
  const int p = layout.RightToLeft ? layout.Horz.ClientSize - x : x;
  moveAfter_ = ColumnDropSide(layout.Horz, movePos_, p);
  gridState_ = TGridStateX::ColMoving;
  FlushPaints();
  ShowMoveMarker();
  StartTimer(kTimerInterval);
}

void TCustomGridX::StartRowMoving(int row) {
  moveIndex_ = movePos_ = row;
  gridState_ = TGridStateX::RowMoving;
  FlushPaints();
  ShowMoveMarker();
  StartTimer(kTimerInterval);
}

bool TCustomGridX::ColumnDropSide(const TGridAxisLayoutX& a, int target, int p) const {
  const bool after = moveIndex_ < target;
  if (a.Extent(moveIndex_) >= 1) return after;
  // A zero-width column dropped on the first column after the zero-width run that follows it
  // goes before that column when the mouse is in its left half.
  int next = moveIndex_ + 1;
  while (next < a.CellCount && a.Extent(next) < 1) ++next;
  if (target != next) return after;
  const int start = LinePos(a, target);
  return p < start + a.Extent(target) / 2 ? false : after;
}

void TCustomGridX::DragStep(bool columns, const QPoint& point) {
  // The view's scroll and the check hook may free the grid (a handler closed its window).
  const QPointer<TCustomGridX> alive(this);
  TGridDrawInfoX info = CalcDrawInfo();
  const TGridAxisLayoutX* a = columns ? &info.Horz : &info.Vert;
  int p = columns ? point.x() : point.y();
  if (columns && info.RightToLeft) p = info.Horz.ClientSize - p;
  const int raw = CalcAxisCoordX(*a, p);
  int target = raw;
  bool side = columns ? ColumnDropSide(*a, target, p) : false;
  if (target == movePos_ && (!columns || side == moveAfter_)) return;
  if (a->FirstCellOffset == 0 && movePos_ == a->FixedCount && p < a->FixedEnd) return;
  if (movePos_ == a->CellCount - 1 && p > a->ShownEnd) return;
  const int bar = columns ? SB_HORZ : SB_VERT;
  if (p < a->FixedEnd) {
    if (movePos_ > a->FixedCount || a->FirstCellOffset != 0) {
      ModifyScrollBar(bar, SB_LINEUP, false, 0);
      if (!alive) return;
      FlushPaints();
      info = CalcDrawInfo();
      a = columns ? &info.Horz : &info.Vert;
    }
    target = a->FirstShownCell;
  } else if (p >= a->LastFullCellEnd) {
    if (movePos_ == a->LastFullCell && movePos_ != a->CellCount - 1) {
      ModifyScrollBar(bar, SB_LINEDOWN, false, 0);
      if (!alive) return;
      FlushPaints();
      info = CalcDrawInfo();
      a = columns ? &info.Horz : &info.Vert;
    }
    target = a->LastFullCell;
  } else if (target == -1) {
    target = movePos_;
  }
  // Past the last column the raw cell is none: the side follows the column the marker goes to,
  // so a column dragged beyond the far end drops after the last one.
  if (columns && target != raw) side = ColumnDropSide(*a, target, p);
  const bool accepted = columns ? CheckColumnDrag(moveIndex_, target, point)
                                : CheckRowDrag(moveIndex_, target, point);
  if (!alive) return;
  if (accepted) {
    movePos_ = target;
    if (columns) moveAfter_ = side;
  }
  ShowMoveMarker();
}

// ---- mouse down, move, up -----------------------------------------------------------------------

void TCustomGridX::MouseDown(TMouseButtonX button, int shift, int x, int y) {
  // A click or double-click handler, or one the editor or a cell move runs, may free the grid.
  const QPointer<TCustomGridX> alive(this);
  HideEdit();
  if (!alive) return;
  // A grid that cannot take the focus skips this step and still takes the press; one that
  // could but did not become the active control takes none.
  if (!designing_ && focusPolicy() != Qt::NoFocus) {
    setFocus(Qt::MouseFocusReason);
    if (!alive || !IsActiveControl()) return;
  }
  bool rowMoveStarted = false;
  if (button == mbLeft && (shift & ssDoubleX)) {
    DblClick();
  } else if (button == mbLeft) {
    const TGridDrawInfoX info = CalcDrawInfo();
    CalcSizingState(x, y, info, gridState_, sizingIndex_, sizingPos_, sizingOfs_);
    if (IsSizing(gridState_)) {
      if (gridState_ == TGridStateX::ColSizing && info.RightToLeft) {
        sizingPos_ = info.Horz.ClientSize - sizingPos_;
        // The offset was taken on the mirrored axis; the line follows the screen x.
        sizingOfs_ = -sizingOfs_;
      }
      DrawSizingLine(info);
      return;
    }
    const TGridCoord cell = CalcCoordFromPoint(x, y, info);
    const QPoint point(x, y);
    const bool outside = cell.X < fixedCols_ - frozenColCount_ || cell.Y < fixedRows_ - frozenRowCount_ ||
                         cell.X >= colCount_ || cell.Y >= rowCount_;
    if (outside) {
      if (HasOption(goRowMoving) && cell.X >= 0 && cell.X < fixedCols_ && cell.Y >= fixedRows_ &&
          cell.Y < rowCount_) {
        moveIndex_ = movePos_ = cell.Y;
        if (BeginRowDrag(moveIndex_, movePos_, point) && alive) {
          gridState_ = TGridStateX::RowMoving;
          FlushPaints();
          ShowMoveMarker();
          StartTimer(kTimerInterval);
          rowMoveStarted = true;
        }
      } else if (HasOption(goColMoving) && cell.Y >= 0 && cell.Y < fixedRows_ &&
                 cell.X >= fixedCols_ && cell.X < colCount_) {
        int origin = cell.X, destination = cell.X;
        if (BeginColumnDrag(origin, destination, point) && alive) StartColumnMoving(origin, x, info, y);
      }
    } else if (HasOption(goEditing)) {
      if (cell == current_) {
        ShowEditor();
      } else {
        MoveCurrentCell(cell.X, cell.Y, true, true, true);
        if (alive) UpdateEdit();
      }
      if (!alive) return;
      Click();
    } else {
      gridState_ = TGridStateX::Selecting;
      StartTimer(kTimerInterval);
      if (shift & ssShiftX) MoveAnchor(cell, true);
      else MoveCurrentCell(cell.X, cell.Y, true, true, true);
    }
  }
  if (!alive) return;
  try {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  } catch (...) {
    // The handler's failure stays inside it; a row move it interrupted loses its marker.
    // A freed grid let its marker go as it went.
    if (rowMoveStarted && alive) HideMoveLine();
  }
}

void TCustomGridX::MouseMove(int shift, int x, int y) {
  Q_UNUSED(shift);
  if (IsSizing(gridState_)) {
    const TGridDrawInfoX info = CalcDrawInfo();
    DrawSizingLine(info);
    sizingPos_ = (gridState_ == TGridStateX::RowSizing ? y : x) + sizingOfs_;
    DrawSizingLine(info);
  }
  // Only a selection or a move holds the hot cell; a sized border lets it follow the pointer.
  if (gridState_ != TGridStateX::Selecting && !IsMoving(gridState_)) {
    UpdateHotTrack(x, y);
    return;
  }
  const TGridDrawInfoX info = CalcDrawInfo();
  const TGridCoord cell = CalcCoordFromPoint(x, y, info);
  const bool counts =
      designing_ ||
      (cell.X >= fixedCols_ - frozenColCount_ && cell.Y >= fixedRows_ - frozenRowCount_ &&
       cell.X <= std::min(info.Horz.LastFullCell + 1, colCount_ - 1) &&
       cell.Y <= std::min(info.Vert.LastFullCell + 1, rowCount_ - 1));
  if (!counts) return;
  switch (gridState_) {
    case TGridStateX::Selecting:
      if (!(cell == anchor_)) MoveAnchor(cell, true);
      break;
    case TGridStateX::RowMoving:
      DragStep(false, QPoint(x, y));
      break;
    case TGridStateX::ColMoving:
      DragStep(true, QPoint(x, y));
      break;
    default:
      break;
  }
}

void TCustomGridX::MouseUp(TMouseButtonX button, int shift, int x, int y) {
  Q_UNUSED(button);
  const QPoint point(x, y);
  // A click's handler, or one of a moved column or row, may free the grid (its window closed).
  const QPointer<TCustomGridX> alive(this);
  try {
    switch (gridState_) {
      case TGridStateX::Selecting:
        MouseMove(shift, x, y);
        if (!alive) return;
        StopTimer();
        UpdateEdit();
        if (!alive) return;
        Click();
        break;
      case TGridStateX::RowSizing:
      case TGridStateX::ColSizing: {
        const TGridDrawInfoX info = CalcDrawInfo();
        DrawSizingLine(info);
        if (gridState_ == TGridStateX::ColSizing && info.RightToLeft)
          sizingPos_ = info.Horz.ClientSize - sizingPos_;
        const bool cols = gridState_ == TGridStateX::ColSizing;
        const int size = NewCellSize(cols ? info.Horz : info.Vert, sizingIndex_, sizingPos_);
        // A size of 1 or less is a slip, not a resize.
        if (size > 1) {
          if (cols) SetColWidths(sizingIndex_, size);
          else SetRowHeights(sizingIndex_, size);
        }
        break;
      }
      case TGridStateX::RowMoving:
      case TGridStateX::ColMoving: {
        const bool cols = gridState_ == TGridStateX::ColMoving;
        HideMoveLine();
        StopTimer();
        int from = moveIndex_, to = movePos_;
        const bool agreed = cols ? EndColumnDrag(from, to, point) : EndRowDrag(from, to, point);
        if (!alive) return;
        if (agreed && from != to) {
          if (cols) MoveColumn(from, to);
          else MoveRow(from, to);
          if (!alive) return;
        }
        UpdateEdit();
        break;
      }
      case TGridStateX::Normal:
        UpdateEdit();
        break;
    }
  } catch (...) {
    // A step that raised before the timer was stopped leaves none running in the normal state.
    if (alive) {
      StopTimer();
      gridState_ = TGridStateX::Normal;
    }
    throw;
  }
  if (alive) gridState_ = TGridStateX::Normal;
}

void TCustomGridX::CancelMode() {
  switch (gridState_) {
    case TGridStateX::Selecting:
      StopTimer();
      break;
    case TGridStateX::RowSizing:
    case TGridStateX::ColSizing:
      if (sizingLineShown_) DrawSizingLine(CalcDrawInfo());
      break;
    case TGridStateX::RowMoving:
    case TGridStateX::ColMoving:
      HideMoveLine();
      StopTimer();
      break;
    case TGridStateX::Normal:
      break;
  }
  gridState_ = TGridStateX::Normal;
}

void TCustomGridX::hideEvent(QHideEvent* event) {
  QAbstractScrollArea::hideEvent(event);
  // A hidden grid hears no release: a drag ends here, not applied, as a focus loss ends it (a
  // grid that takes no focus has none to lose).
  if (gridState_ != TGridStateX::Normal) GuardedCall([&] { CancelMode(); });
}

void TCustomGridX::TimedScroll(int directions) {
  TGridCoord anchor = anchor_;
  if ((directions & sdLeft) && anchor.X > fixedCols_) --anchor.X;
  if ((directions & sdRight) && anchor.X < colCount_ - 1) ++anchor.X;
  if ((directions & sdUp) && anchor.Y > fixedRows_) --anchor.Y;
  if ((directions & sdDown) && anchor.Y < rowCount_ - 1) ++anchor.Y;
  if (!(anchor == anchor_)) MoveAnchor(anchor, true);
}

int TCustomGridX::ColumnMoveInterval(int x, const TGridDrawInfoX& info, bool movedForward) const {
  if (movePos_ < fixedCols_) return kTimerInterval;
  // How fast the view runs grows with how far the cursor is outside, against the room there is.
  auto speed = [](int room, int distance) {
    room = std::min(room, kMaxSpeedRoom);
    distance = std::min(distance, room);
    return kTimerInterval + int(1.5 * room / (distance > 10 ? distance - 10 : 1));
  };
  const bool rtl = info.RightToLeft;
  const int w = info.Horz.ClientSize;
  auto screenX = [&](int logical) { return viewport()->mapToGlobal(QPoint(rtl ? w - logical : logical, 0)).x(); };
  const int cursor = viewport()->mapToGlobal(QPoint(rtl ? w - x : x, 0)).x();
  const QRect desktop = screen() ? screen()->virtualGeometry() : QRect(0, 0, 0, 0);
  if (x < info.Horz.FixedEnd) {
    const int edge = screenX(info.Horz.FixedEnd);
    const int room = rtl ? desktop.x() + desktop.width() - edge : edge - desktop.x();
    return speed(room, std::abs(edge - cursor));
  }
  if (x >= info.Horz.ScrollAreaEnd || !movedForward) {
    if (x <= info.Horz.ScrollAreaEnd) return kTimerInterval;
    const int edge = screenX(info.Horz.ScrollAreaEnd);
    const int room = rtl ? edge - desktop.x() : desktop.x() + desktop.width() - edge;
    return speed(room, std::abs(cursor - edge));
  }
  return kSlowMoveInterval;
}

void TCustomGridX::WMTimer() {
  if (gridState_ != TGridStateX::Selecting && !IsMoving(gridState_)) return;
  // The grid holds the mouse for the whole drag, so the last move it saw is where the cursor is.
  const QPoint p = lastMousePos_;
  const TGridDrawInfoX info = CalcDrawInfo();
  switch (gridState_) {
    case TGridStateX::Selecting: {
      int directions = 0;
      if (info.RightToLeft) {
        const int w = info.Horz.ClientSize;
        if (p.x() < w - info.Horz.LastFullCellEnd) directions |= sdRight;
        else if (p.x() > w - info.Horz.FixedEnd) directions |= sdLeft;
      } else {
        if (p.x() < info.Horz.FixedEnd) directions |= sdLeft;
        else if (p.x() > info.Horz.LastFullCellEnd) directions |= sdRight;
      }
      if (p.y() < info.Vert.FixedEnd) directions |= sdUp;
      else if (p.y() > info.Vert.LastFullCellEnd) directions |= sdDown;
      if (directions != 0) TimedScroll(directions);
      break;
    }
    case TGridStateX::RowMoving:
      DragStep(false, p);
      break;
    case TGridStateX::ColMoving: {
      const int firstShown = topLeft_.X, scrollPos = horzScrollPos_;
      const QPointer<TCustomGridX> alive(this);
      DragStep(true, p);
      if (!alive) return;
      const bool forward = topLeft_.X > firstShown || horzScrollPos_ > scrollPos;
      const int x = info.RightToLeft ? info.Horz.ClientSize - p.x() : p.x();
      StartTimer(ColumnMoveInterval(x, CalcDrawInfo(), forward));
      break;
    }
    default:
      break;
  }
}

// ---- hot tracking -------------------------------------------------------------------------------

void TCustomGridX::UpdateHotTrack(int x, int y) {
  if (designing_) return;
  const TGridCoord cell = CalcCoordFromPoint(x, y, CalcDrawInfo());
  const TGridCoord none{-1, -1};
  if (CanHotTrackCell(cell)) {
    if (!(cell == hotCell_)) {
      if (Valid(hotCell_)) InvalidateCell(hotCell_.X, hotCell_.Y);
      InvalidateCell(cell.X, cell.Y);
      hotCell_ = cell;
    }
  } else if (!(hotCell_ == none)) {
    InvalidateCell(hotCell_.X, hotCell_.Y);
    hotCell_ = none;
  }
  if (Valid(hotCell_)) hotCellOffset_ = QPoint(x, y) - CellRect(hotCell_.X, hotCell_.Y).topLeft();
  TGridHotTrackSpotX& spot = NewHotTrackSpot();
  CalcHotTrackSpot(spot, x, y);
  if (!HotTrackSpotsEqual(spot, HotTrackSpot())) {
    InvalidateHotTrackSpot(spot);
    InvalidateHotTrackSpot(HotTrackSpot());
    HotTrackSpot().Assign(spot);
  }
}

void TCustomGridX::CalcHotTrackSpot(TGridHotTrackSpotX& spot, int x, int y) {
  const TGridCoord cell = CalcCoordFromPoint(x, y, CalcDrawInfo());
  if (!CanHotTrackCell(cell)) {
    spot.Col = spot.Row = -1;
    return;
  }
  spot.Col = cell.X;
  spot.Row = cell.Y;
  if (!Valid(cell)) return;
  const QRect r = CellRect(cell.X, cell.Y);
  spot.X = x - r.left() + (cell.X == topLeft_.X ? leftColOffset_ : 0);
  spot.Y = y - r.top() + (cell.Y == topLeft_.Y ? topRowOffset_ : 0);
}

bool TCustomGridX::HotTrackSpotsEqual(const TGridHotTrackSpotX& a, const TGridHotTrackSpotX& b) {
  return a.Col == b.Col && a.Row == b.Row;
}

void TCustomGridX::InvalidateHotTrackSpot(const TGridHotTrackSpotX& spot) {
  if (spot.Col >= 0 && spot.Row >= 0) InvalidateCell(spot.Col, spot.Row);
}

void TCustomGridX::UpdateCursor() {
  const TGridStateX state = gridState_ != TGridStateX::Normal
                                ? gridState_
                                : GetSizingStateAt(lastHitTestPoint_.x(), lastHitTestPoint_.y());
  if (state == TGridStateX::RowSizing) viewport()->setCursor(Qt::SplitVCursor);
  else if (state == TGridStateX::ColSizing) viewport()->setCursor(Qt::SplitHCursor);
  else viewport()->unsetCursor();
}

// ---- Qt's mouse events --------------------------------------------------------------------------

void TCustomGridX::ReportCellMouse(bool click, const TGridCoord& cell, TMouseButtonX button,
                                   int shift, const QPoint& pos) {
  const QRect r = CellRect(cell.X, cell.Y);
  const QPoint inCell = pos - r.topLeft();
  if (click) CellMouseClick(cell, button, shift, r, pos, inCell);
  else CellMouseDown(cell, button, shift, r, pos, inCell);
}

void TCustomGridX::ButtonDown(QMouseEvent* event, int extraShift) {
  const QPoint p = event->position().toPoint();
  const TMouseButtonX button = ButtonOf(event->button());
  const int shift = ShiftStateOfX(event->modifiers()) | extraShift;
  lastMousePos_ = p;
  TGridCoord cell{-1, -1};
  // Typed text its mask refuses keeps the editor and the focus: the press goes no further.
  if (inplaceEditor_ && inplaceCol_ != -1) {
    try {
      inplaceEditor_->CheckBeforeHiding();
    } catch (...) {
      mouseDownCell_ = cell;
      throw;
    }
  }
  // A press may open a menu that waits; an item of it may free the grid meanwhile.
  QPointer<TCustomGridX> alive(this);
  if (button == mbLeft) {
    cell = CalcCoordFromPoint(p.x(), p.y(), CalcDrawInfo());
    mouseDownCell_ = cell;
    MouseDown(button, shift, p.x(), p.y());
    if (!alive) return;
  } else {
    MouseDown(button, shift, p.x(), p.y());
    if (!alive) return;
    cell = CalcCoordFromPoint(p.x(), p.y(), CalcDrawInfo());
    mouseDownCell_ = cell;
  }
  if (inplaceEditor_) inplaceEditor_->SetLastClickTime(event->timestamp());
  if (cell.X < 0 && cell.Y < 0) {
    mouseDownCell_ = TGridCoord{-1, -1};
    return;
  }
  ReportCellMouse(false, cell, button, shift, p);
}

void TCustomGridX::mousePressEvent(QMouseEvent* event) {
  if (!IsClickButtonX(event->button())) {
    event->ignore();
    return;
  }
  // The press that completes a double click is followed by the double-click event itself.
  if (event->flags() & Qt::MouseEventCreatedDoubleClick) return;
  GuardedCall([&] { ButtonDown(event, 0); });
}

void TCustomGridX::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    const QPoint p = event->position().toPoint();
    lastMousePos_ = p;
    lastHitTestPoint_ = p;
    // A drag step's hook or scroll may free the grid.
    const QPointer<TCustomGridX> alive(this);
    MouseMove(ShiftStateOfX(event->modifiers()), p.x(), p.y());
    if (alive) UpdateCursor();
  });
}

void TCustomGridX::mouseReleaseEvent(QMouseEvent* event) {
  if (!IsClickButtonX(event->button())) {
    event->ignore();
    return;
  }
  GuardedCall([&] {
    const QPoint p = event->position().toPoint();
    const TMouseButtonX button = ButtonOf(event->button());
    const int shift = ShiftStateOfX(event->modifiers());
    lastMousePos_ = p;
    const bool report = CanReportCellClick(p);
    // A click's handler may free the grid.
    const QPointer<TCustomGridX> alive(this);
    MouseUp(button, shift, p.x(), p.y());
    if (!alive) return;
    UpdateCursor();
    if (!report) return;
    const TGridCoord cell = CalcCoordFromPoint(p.x(), p.y(), CalcDrawInfo());
    if (Valid(cell) && cell == mouseDownCell_) ReportCellMouse(true, cell, button, shift, p);
  });
}

void TCustomGridX::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!IsClickButtonX(event->button())) {
    event->ignore();
    return;
  }
  GuardedCall([&] {
    const QPoint p = event->position().toPoint();
    const TMouseButtonX button = ButtonOf(event->button());
    const int shift = ShiftStateOfX(event->modifiers());
    // A refused double click is a second plain press.
    if (!AcceptsDoubleClick(button, shift, p)) {
      ButtonDown(event, 0);
      return;
    }
    const bool report = CanReportCellClick(p);
    lastMousePos_ = p;
    QPointer<TCustomGridX> alive(this);
    MouseDown(button, shift | ssDoubleX, p.x(), p.y());
    if (!alive || !report) return;
    const TGridCoord cell = CalcCoordFromPoint(p.x(), p.y(), CalcDrawInfo());
    if (Valid(cell) && cell == mouseDownCell_) ReportCellMouse(true, cell, button, shift | ssDoubleX, p);
  });
}

}  // namespace velmora::grid
