// How the cell grid moves its view: whole cells on a 0..127 bar or pixels on an extent-sized
// one, the bars kept in step with the view, contents shifted instead of repainted where they can
// be, and scroll-bar actions, the wheel and pan gestures mapped onto the scroll codes.
#include "grid/base/grid/custom_grid.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGestureEvent>
#include <QPanGesture>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace velmora::grid {

namespace {

constexpr int kWholeCellRange = 127;

}  // namespace

// ---- pixel bookkeeping --------------------------------------------------------------------------

void TCustomGridX::UpdateHorzExtent() {
  const int line = AxisLineWidth(true);
  horzScrollExtent_ = int(colWidths_.Sum(fixedCols_, colCount_, line));
  horzScrollPos_ = int(colWidths_.Sum(fixedCols_, topLeft_.X, line)) + leftColOffset_;
  const TGridDrawInfoX info = CalcDrawInfo();
  horzPageSize_ = std::max(0, info.Horz.ScrollAreaEnd - info.Horz.FixedEnd);
}

void TCustomGridX::UpdateVertExtent() {
  const int line = AxisLineWidth(false);
  vertScrollExtent_ = int(rowHeights_.Sum(fixedRows_, rowCount_, line));
  vertScrollPos_ = int(rowHeights_.Sum(fixedRows_, topLeft_.Y, line)) + topRowOffset_;
  const TGridDrawInfoX info = CalcDrawInfo();
  vertPageSize_ = std::max(0, info.Vert.ScrollAreaEnd - info.Vert.FixedEnd);
}

int TCustomGridX::GetHorzScrollStep() { return std::max(1, horzPageSize_ / 20); }
int TCustomGridX::GetVertScrollStep() { return std::max(1, vertPageSize_ / 20); }

bool TCustomGridX::CellsExceedSize(int size, bool rows) {
  const TGridExtentsX& extents = rows ? rowHeights_ : colWidths_;
  const int full = rows ? GetFullRowCount() : GetFullColCount();
  return extents.Sum(0, full, AxisLineWidth(!rows)) > size;
}

void TCustomGridX::ColWidthsChanged() {
  // A view pulled back inside a narrower range runs the top-left handler, which may free the grid.
  const QPointer<TCustomGridX> alive(this);
  UpdateScrollRange();
  if (alive) UpdateEdit();
}

void TCustomGridX::RowHeightsChanged() {
  // A view pulled back inside a shorter range runs the top-left handler, which may free the grid.
  const QPointer<TCustomGridX> alive(this);
  UpdateScrollRange();
  if (alive) UpdateEdit();
}

// ---- moving the top-left cell -------------------------------------------------------------------

void TCustomGridX::SetLeftCol(int value) {
  if (value != topLeft_.X) MoveTopLeft(value, topLeft_.Y);
}

void TCustomGridX::SetTopRow(int value) {
  if (value != topLeft_.Y) MoveTopLeft(topLeft_.X, value);
}

void TCustomGridX::MoveTopLeft(int left, int top) {
  if (left == topLeft_.X && top == topLeft_.Y) return;
  // No flush of pending paints first: the viewport's scroll moves the waiting region with the
  // pixels.
  const TGridCoord old = topLeft_;
  const int oldLeftOffset = leftColOffset_, oldTopOffset = topRowOffset_;
  topLeft_ = TGridCoord{left, top};
  if (left != old.X) leftColOffset_ = 0;
  if (top != old.Y) topRowOffset_ = 0;
  TopLeftMoved(old, oldLeftOffset, oldTopOffset);
}

bool TCustomGridX::AxisMoveDistance(const TGridAxisLayoutX& a, int o, int n, int oo, int no,
                                    int& move) const {
  const qint64 limit = a.ShownEnd - a.FixedEnd;
  if (o < n) {
    const qint64 d = -oo + a.Span(o, n);
    if (d > limit) return false;
    move = -int(no + d);
  } else {
    const qint64 d = oo + a.Span(n, o);
    if (d > limit) return false;
    move = int(d - no);
  }
  return true;
}

void TCustomGridX::TopLeftMoved(const TGridCoord& oldTopLeft, int oldLeftOffset,
                                int oldTopOffset) {
  UpdateScrollPos();
  const TGridDrawInfoX info = CalcDrawInfo();
  int dx = 0, dy = 0;
  const bool inReach =
      AxisMoveDistance(info.Horz, oldTopLeft.X, topLeft_.X, oldLeftOffset, leftColOffset_, dx) &&
      AxisMoveDistance(info.Vert, oldTopLeft.Y, topLeft_.Y, oldTopOffset, topRowOffset_, dy);
  if (!inReach) InvalidateGrid();
  else if (dx != 0 || dy != 0) ScrollDataArea(dx, dy, info);
  if (inReach && dy != 0) RepaintFrozenEdgeOfRows(oldTopLeft.Y, info);
  TopLeftChanged();
}

void TCustomGridX::RelocateEditorToItsCell() {
  // Only an editor loaded for its cell follows it: one hidden with its text handed over would
  // come back with that old text (and its undo history) for no cell, its changes going nowhere.
  if (editorMode_ && inplaceEditor_ && inplaceCol_ != -1 && inplaceRow_ != -1 && CanEditShow())
    inplaceEditor_->RelocateToRect(CalcCellDrawRect(current_.X, current_.Y));
}

void TCustomGridX::TopLeftChanged() {
  RelocateEditorToItsCell();
  const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
  UpdateHotTrack(mouse.x(), mouse.y());
}

void TCustomGridX::ScrollRect(int dx, int dy, const QRect& rect) {
  if (rect.isEmpty()) return;
  viewport()->scroll(dx, dy, rect);
  // The scroll moves the pixels of the children over the rectangle but not the children (a
  // detail panel, the editor): both their place and where their pixels went are painted again.
  for (QObject* object : viewport()->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || !child->isVisible() || child->isWindow()) continue;
    const QRect place = child->geometry();
    if (place.intersects(rect)) viewport()->update(QRegion(place & rect) + (place.translated(dx, dy) & rect));
  }
}

void TCustomGridX::ScrollDataArea(int dx, int dy, const TGridDrawInfoX& layout) {
  if (BackgroundPictureShown()) {
    InvalidateGrid();
    return;
  }
  const TGridAxisLayoutX& h = layout.Horz;
  const TGridAxisLayoutX& v = layout.Vert;
  const int w = h.ClientSize;
  const bool rtl = layout.RightToLeft;
  auto piece = [&](int left, int top, int right, int bottom, int sx, int sy) {
    QRect r = RectX(left, top, right, bottom);
    if (rtl) {
      r = RectX(w - right, top, w - left, bottom);
      sx = -sx;
    }
    ScrollRect(sx, sy, r);
  };
  if (dx == 0) {
    piece(h.NearIndent, v.FixedEnd, h.ContraEnd, v.ScrollAreaEnd, 0, dy);
  } else if (dy == 0) {
    piece(h.FixedEnd, v.NearIndent, h.ScrollAreaEnd, v.ContraEnd, dx, 0);
  } else {
    piece(h.FixedEnd, v.NearIndent, h.ScrollAreaEnd, v.FixedEnd, dx, 0);
    piece(h.NearIndent, v.FixedEnd, h.FixedEnd, v.ScrollAreaEnd, 0, dy);
    piece(h.FixedEnd, v.FixedEnd, h.ScrollAreaEnd, v.ScrollAreaEnd, dx, dy);
    piece(h.FixedEnd, v.ScrollAreaEnd, h.ScrollAreaEnd, v.ContraEnd, dx, 0);
    piece(h.ScrollAreaEnd, v.FixedEnd, h.ContraEnd, v.ScrollAreaEnd, 0, dy);
  }
  // Where the line before the contra columns meets the line above the footers, its pixel takes
  // after the columns beside it, which a sideways scroll moved: that line is painted again.
  if (dx != 0 && h.ContraCellStart > h.ContraStart) {
    QRect line = RectX(h.ContraStart, v.NearIndent, h.ContraCellStart, v.ContraEnd);
    if (rtl) line = RectX(w - h.ContraCellStart, v.NearIndent, w - h.ContraStart, v.ContraEnd);
    viewport()->update(line);
  }
  if (HasOption(goRowSelect)) InvalidateGridRect(GetSelection());
}

void TCustomGridX::RepaintFrozenEdgeOfRows(int oldTopRow, const TGridDrawInfoX& layout) {
  if (frozenColCount_ <= 0 || fixedCols_ <= 0 || oldTopRow == topLeft_.Y) return;
  if (oldTopRow < fixedRows_ || oldTopRow >= rowCount_ || topLeft_.Y >= rowCount_) return;
  const int col = fixedCols_ - 1;
  if (CellHasLine(col, oldTopRow, 3) == CellHasLine(col, topLeft_.Y, 3)) return;
  const TGridAxisLayoutX& h = layout.Horz;
  const TGridAxisLayoutX& v = layout.Vert;
  QRect edge = RectX(h.FixedEnd - 1, v.FixedEnd, h.FixedEnd, v.ScrollAreaEnd);
  if (layout.RightToLeft) edge = RectX(h.ClientSize - h.FixedEnd, v.FixedEnd, h.ClientSize - h.FixedEnd + 1, v.ScrollAreaEnd);
  viewport()->update(edge);
}

void TCustomGridX::ScrollData(int dx, int dy) { ScrollDataArea(dx, dy, CalcDrawInfo()); }

void TCustomGridX::ScrollCellIntoView(const TGridCoord& cell, bool horz, bool vert) {
  if (!WindowExists()) return;
  const TGridDrawInfoX info = CalcDrawInfo();
  const bool inView = cell.X >= topLeft_.X && cell.X <= info.Horz.LastFullCell &&
                      cell.Y >= topLeft_.Y && cell.Y <= info.Vert.LastFullCell &&
                      !(cell.X == topLeft_.X && leftColOffset_ > 0) &&
                      !(cell.Y == topLeft_.Y && topRowOffset_ > 0);
  if (inView) return;
  const TGridCoord old = topLeft_;
  const int oldLeftOffset = leftColOffset_, oldTopOffset = topRowOffset_;
  const TGridCoord maxTopLeft = CalcMaxTopLeftCellX(cell, info);
  // With lines, the cells from the max top-left to the target can reach up to one line width past the
  // area; the offset then belongs to that first cell itself, which already fits whole.
  const auto reachesPastArea = [](const TGridAxisLayoutX& a, int from, int target) {
    int span = 0;
    for (int i = from; i <= target; ++i)
      if (a.Extent(i) > 0) span += a.Extent(i) + a.LineWidth;
    return span > a.ScrollAreaEnd - a.FixedEnd;
  };
  auto axis = [&](const TGridAxisLayoutX& a, int target, int& first, int& offset, int fixed, int lastFull,
                  int maxFirst, int maxOffset, bool smooth) {
    if (target == first && offset > 0) {
      offset = 0;
    } else if (target < first && target >= fixed) {
      first = target;
      offset = 0;
    } else if (target > lastFull) {
      first = maxFirst;
      if (smooth) {
        offset = 0;
        if (maxFirst > fixed && maxOffset != 0 && !reachesPastArea(a, maxFirst, target)) {
          first = maxFirst - 1;
          offset = maxOffset;
        }
      }
    }
  };
  // One column wider than the view stays where its bar put it: there is no other column to bring.
  if (horz && (IsSmoothHorzScroll() || colCount_ != 1))
    axis(info.Horz, cell.X, topLeft_.X, leftColOffset_, fixedCols_, info.Horz.LastFullCell, maxTopLeft.X,
         CalcMaxTopLeftOffset(info.Horz, cell.X), IsSmoothHorzScroll());
  if (vert)
    axis(info.Vert, cell.Y, topLeft_.Y, topRowOffset_, fixedRows_, info.Vert.LastFullCell, maxTopLeft.Y,
         CalcMaxTopLeftOffset(info.Vert, cell.Y), IsSmoothVertScroll());
  TopLeftMoved(old, oldLeftOffset, oldTopOffset);
}

// ---- pixel scrolling ----------------------------------------------------------------------------

int TCustomGridX::ClampPixelDelta(const TGridAxisLayoutX& a, int delta, int offset) const {
  if (delta >= 0) {
    // The last cell may not leave empty space at the end.
    const qint64 end = qint64(a.FixedEnd) - delta - offset + a.Span(a.FirstShownCell, a.CellCount);
    if (end < a.ScrollAreaEnd) delta -= int(a.ScrollAreaEnd - end);
  } else {
    // The view cannot start before the first scrolling cell.
    const qint64 need = qint64(-offset) - delta;
    if (need > 0) {
      const qint64 before = a.Span(a.FixedCount, a.FirstShownCell);
      if (need > before) delta += int(need - before);
    }
  }
  return delta;
}

void TCustomGridX::ApplyPixelDelta(const TGridAxisLayoutX& a, int delta, int& first,
                                   int& offset) const {
  const qint64 b = qint64(delta) + offset;
  if (b >= 0) {
    qint64 within = 0;
    int cell = a.ExtentOf->FindForward(first, b, a.LineWidth, &within);
    if (cell >= a.CellCount) {
      cell = a.CellCount - 1;
      within = 0;
    }
    first = cell;
    offset = int(within);
  } else {
    qint64 sum = 0;
    const int cell = a.ExtentOf->FindBackward(first, -b, a.LineWidth, a.FixedCount, &sum);
    first = cell;
    offset = int(std::max<qint64>(0, sum + b));
  }
}

void TCustomGridX::ScrollByPixels(int dx, int dy) {
  const TGridDrawInfoX info = CalcDrawInfo();
  // One column scrolls by pixels in whole-cell mode too: its bar moves it over what does not fit.
  dx = IsSmoothHorzScroll() || colCount_ == 1 ? ClampPixelDelta(info.Horz, dx, leftColOffset_) : 0;
  dy = IsSmoothVertScroll() ? ClampPixelDelta(info.Vert, dy, topRowOffset_) : 0;
  if (dx == 0 && dy == 0) return;
  const TGridCoord old = topLeft_;
  const int oldLeftOffset = leftColOffset_, oldTopOffset = topRowOffset_;
  if (dx != 0) ApplyPixelDelta(info.Horz, dx, topLeft_.X, leftColOffset_);
  if (dy != 0) ApplyPixelDelta(info.Vert, dy, topLeft_.Y, topRowOffset_);
  if (!ScrollBarUpdateLocked()) TopLeftMoved(old, oldLeftOffset, oldTopOffset);
}

// ---- scroll-bar actions -------------------------------------------------------------------------

int TCustomGridX::WholeCellScroll(int bar, int code, int pos, int dir,
                                  const TGridDrawInfoX& info) {
  const bool horz = bar == SB_HORZ;
  const TGridAxisLayoutX& a = horz ? info.Horz : info.Vert;
  const int max = CalcMaxTopLeft(a, (horz ? colCount_ : rowCount_) - 1);
  const int min = horz ? fixedCols_ : fixedRows_;
  const int p = horz ? topLeft_.X : topLeft_.Y;
  const bool thumbMirrored = horz && dir < 0;
  auto step = [&](int from) {
    switch (code) {
      case SB_LINEUP: return from - dir;
      case SB_LINEDOWN: return from + dir;
      case SB_PAGEUP: return from - dir * std::max(1, from - CalcMaxTopLeft(a, from));
      case SB_PAGEDOWN: return from + dir * std::max(1, a.LastFullCell - from);
      case SB_THUMBTRACK:
        if (!HasOption(goThumbTracking)) return from;
        [[fallthrough]];
      case SB_THUMBPOSITION:
        return thumbMirrored ? max - MulDivX(pos, max - min, kWholeCellRange)
                             : min + MulDivX(pos, max - min, kWholeCellRange);
      case SB_TOP: return min;
      case SB_BOTTOM: return max;
      default: return from;
    }
  };
  int input = p;
  int result = step(p);
  // Zero-size cells are stepped over.
  while (result > min && result < max && a.Extent(result) <= 0 && result != input) {
    input = result;
    result = step(result);
  }
  return std::clamp(result, min, std::max(min, max));
}

bool TCustomGridX::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && (watched == Bar(SB_HORZ) || watched == Bar(SB_VERT)) &&
      !(focusPolicy() & Qt::TabFocus) && focusTakenByPress_ && hasFocus()) {
    // A grid that is no tab stop leaves the focus where it was when its bar is pressed, unset
    // when no widget had it.
    QPointer<QWidget> before = focusBeforePress_;
    focusBeforePress_ = nullptr;
    focusTakenByPress_ = false;
    if (before) before->setFocus(Qt::OtherFocusReason);
    else clearFocus();
  }
  if (event->type() == QEvent::Hide && (watched == Bar(SB_HORZ) || watched == Bar(SB_VERT))) {
    // A bar hidden under a held thumb gets no release (Qt keeps it down): the drag ends there,
    // as a release would end it, or the bar would take every later move as the drag's.
    auto* bar = static_cast<QScrollBar*>(watched);
    if (bar->isSliderDown()) bar->setSliderDown(false);
  }
  if (event->type() == QEvent::Wheel && isEnabled() && (watched == Bar(SB_HORZ) || watched == Bar(SB_VERT))) {
    // The bars belong to the grid: the wheel turned over them is the grid's, as over its cells.
    // Qt's own step there would move a whole-cell bar not at all (it has no page) and a bar of
    // pixels by a few pixels. A sideways tilt over the horizontal bar stays the bar's. A disabled
    // grid takes no wheel: its disabled bar lets it go on, to nothing, as its cells do.
    auto* wheel = static_cast<QWheelEvent*>(event);
    const bool turned = std::abs(wheel->angleDelta().y()) > std::abs(wheel->angleDelta().x());
    if (watched == Bar(SB_VERT) || turned) {
      wheelEvent(wheel);
      return true;
    }
  }
  if (event->type() == QEvent::ContextMenu) {
    if (auto* bar = qobject_cast<QScrollBar*>(watched)) {
      RunScrollBarMenu(bar, event);
      return true;
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

// A bar's own menu moves it by actions, which reach the grid, except "Scroll here", which only
// sets the bar's value: that is the thumb let go there, and goes the thumb's way.
void TCustomGridX::RunScrollBarMenu(QScrollBar* bar, QEvent* event) {
  const QPointer<QScrollBar> shown(bar);
  bool acted = false;
  const QMetaObject::Connection seen =
      connect(bar, &QAbstractSlider::actionTriggered, this, [&acted] { acted = true; });
  const int before = bar->value();
  static_cast<QObject*>(bar)->event(event);
  QObject::disconnect(seen);
  if (!shown || acted || shown->value() == before) return;
  // The bar goes back to where the grid stands and the thumb is let go at the place clicked, so
  // that a move the grid cannot make leaves the thumb where it was.
  const int target = shown->value();
  {
    const QSignalBlocker quiet(shown.data());
    shown->setValue(before);
  }
  shown->setSliderPosition(target);
  // A tracking bar has made the move already.
  if (shown && !shown->hasTracking()) shown->triggerAction(QAbstractSlider::SliderMove);
}

void TCustomGridX::ModifyScrollBar(int bar, int code, bool mirror, int pos) {
  // Only a tab stop takes the focus from its bar; a click-only grid leaves it where it is.
  if (isVisible() && (focusPolicy() & Qt::TabFocus) && !designing_) setFocus();
  const int dir = UseRightToLeftAlignment() && mirror ? -1 : 1;
  const bool horz = bar == SB_HORZ;
  if ((horz && (IsSmoothHorzScroll() || colCount_ == 1)) || (!horz && IsSmoothVertScroll())) {
    const int d = horz ? dir : 1;
    int page = horz ? horzPageSize_ : vertPageSize_;
    int scrollPos = horz ? horzScrollPos_ : vertScrollPos_;
    int extent = horz ? horzScrollExtent_ : vertScrollExtent_;
    int step = horz ? GetHorzScrollStep() : GetVertScrollStep();
    if (horz && !IsSmoothHorzScroll()) {
      // The pixel bookkeeping follows pixel scrolling only: the one column's figures are taken
      // from the view as it is.
      const TGridDrawInfoX info = CalcDrawInfo();
      page = std::max(0, info.Horz.ScrollAreaEnd - info.Horz.FixedEnd);
      scrollPos = leftColOffset_;
      extent = GetColWidths(0);
      step = std::max(1, page / 20);
    }
    int delta = 0;
    switch (code) {
      case SB_LINEUP: delta = -step * d; break;
      case SB_LINEDOWN: delta = step * d; break;
      case SB_PAGEUP: delta = -page * d; break;
      case SB_PAGEDOWN: delta = page * d; break;
      case SB_THUMBTRACK:
        if (!HasOption(goThumbTracking)) break;
        [[fallthrough]];
      case SB_THUMBPOSITION:
        // A mirrored bar position counts from the far end.
        delta = d < 0 ? (extent - page - pos) - scrollPos : pos - scrollPos;
        break;
      case SB_TOP: delta = -scrollPos; break;
      case SB_BOTTOM: delta = extent - page - scrollPos; break;
      default: break;
    }
    if (horz) ScrollByPixels(delta, 0);
    else ScrollByPixels(0, delta);
    return;
  }
  const TGridDrawInfoX info = CalcDrawInfo();
  const int result = WholeCellScroll(bar, code, pos, horz ? dir : 1, info);
  if (horz) MoveTopLeft(result, topLeft_.Y);
  else MoveTopLeft(topLeft_.X, result);
}

void TCustomGridX::ScrollBarAction(int bar, int action) {
  QScrollBar* sb = Bar(bar);
  int code = SB_ENDSCROLL;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
      // While the thumb is held it tracks; the move a release makes is the final position.
      code = sb->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION;
      break;
    default: break;
  }
  // The bar shows the grid's position, not the one Qt's own step would give, also when the grid
  // could not move (a record that cannot be left).
  const auto showGridPosition = [&] {
    if (sb->isSliderDown()) return;
    inBarWrite_ = true;
    sb->setSliderPosition(barInfo_[bar].Pos);
    inBarWrite_ = false;
  };
  try {
    ModifyScrollBar(bar, code, true, sb->sliderPosition());
  } catch (...) {
    showGridPosition();
    throw;
  }
  showGridPosition();
}

void TCustomGridX::ScrollBarReleased(int bar) {
  // A thumb let go where the grid already stands makes no move of its own: the drag ends here.
  const QScrollBar* sb = Bar(bar);
  if (sb->sliderPosition() == sb->value()) ModifyScrollBar(bar, SB_ENDSCROLL, true, 0);
}

// ---- scroll-bar state ---------------------------------------------------------------------------

bool TCustomGridX::WriteScrollBarValues(int bar, int mask, int min, int max, int page, int pos) {
  ScrollInfoX next = barInfo_[bar];
  if (mask & 1) {
    next.Min = min;
    next.Max = max;
  }
  if (mask & 2) next.Page = page;
  if (mask & 4) next.Pos = pos;
  const ScrollInfoX& cur = barInfo_[bar];
  if (next.Min == cur.Min && next.Max == cur.Max && next.Page == cur.Page && next.Pos == cur.Pos)
    return false;
  barInfo_[bar] = next;
  QScrollBar* sb = Bar(bar);
  // Qt's maximum is the last first position: the platform range less the page.
  const int qtMax = next.Page > 0 ? std::max(next.Min, next.Max - next.Page + 1) : next.Max;
  inBarWrite_ = true;
  sb->setRange(next.Min, qtMax);
  sb->setPageStep(next.Page);
  sb->setValue(std::clamp(next.Pos, next.Min, qtMax));
  inBarWrite_ = false;
  return true;
}

void TCustomGridX::SetScrollBarInfo(int bar, int mask, int min, int max, int page, int pos) {
  if (!WriteScrollBarValues(bar, mask, min, max, page, pos)) return;
  const ScrollInfoX& next = barInfo_[bar];
  const int qtMax = Bar(bar)->maximum();
  const bool allowed = bar == SB_HORZ ? (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
                                      : (scrollBars_ == ssVertical || scrollBars_ == ssBoth);
  // An empty range hides the bar at once, as the platform's bars do.
  const Qt::ScrollBarPolicy policy =
      allowed && qtMax > next.Min ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (bar == SB_HORZ && horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
  if (bar == SB_VERT && verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
}

void TCustomGridX::GetScrollBarInfo(int bar, ScrollInfoX& info) {
  info = barInfo_[bar];
  info.TrackPos = Bar(bar)->sliderPosition();
}

int TCustomGridX::GetScrollBarSize(int kind) {
  if (kind == SB_HORZ) {
    const bool allowed = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    return allowed && horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
               ? HorizontalScrollBarHeightX()
               : 0;
  }
  const bool allowed = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  return allowed && verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? VerticalScrollBarWidthX()
                                                                       : 0;
}

void TCustomGridX::UnlockScrollBarUpdate() {
  if (scrollBarUpdateLockCount_ == 0) return;
  if (--scrollBarUpdateLockCount_ == 0 && !lockedPaintRegion_.isEmpty()) {
    viewport()->update(lockedPaintRegion_);
    lockedPaintRegion_ = QRegion();
  }
}

void TCustomGridX::UpdateBarRange(int bar, int w, int h) {
  if (ScrollBarUpdateLocked()) return;
  const bool horz = bar == SB_HORZ;
  const bool allowed = horz ? (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
                            : (scrollBars_ == ssVertical || scrollBars_ == ssBoth);
  const bool smooth = horz ? IsSmoothHorzScroll() : IsSmoothVertScroll();
  int& offset = horz ? leftColOffset_ : topRowOffset_;
  if (!smooth && offset != 0 && !(horz && colCount_ == 1)) {
    // Whole cells from here on: the part of the first cell left scrolled out by pixels shows again.
    offset = 0;
    InvalidateGrid();
  }
  // Pixel scrolling keeps its page and position right for a bar of a descendant's own too.
  if (!allowed && !smooth) return;
  const TGridDrawInfoX info = CalcDrawInfoXY(w, h);
  const TGridAxisLayoutX& a = horz ? info.Horz : info.Vert;
  if (smooth) {
    // The page is the scrolling area only: contra cells, and panels in the right margin, would
    // hide the last cells at the end.
    const int page = std::max(0, a.ScrollAreaEnd - a.FixedEnd);
    const int extent = horz ? horzScrollExtent_ : vertScrollExtent_;
    const int largest = extent - page;
    const int current = horz ? horzScrollPos_ : vertScrollPos_;
    if (current > largest && (!horz || horzScrollLockCount_ == 0)) {
      const int back = std::max(largest, 0) - current;
      // The view pulled back runs the top-left handler, which may free the grid.
      const QPointer<TCustomGridX> alive(this);
      if (horz) ScrollByPixels(back, 0);
      else ScrollByPixels(0, back);
      if (!alive) return;
    }
    (horz ? horzPageSize_ : vertPageSize_) = page;
    int pos = horz ? horzScrollPos_ : vertScrollPos_;
    // Mirrored as the position update writes it: an unmirrored one in between would flip the
    // bar's value, and the bar with it, on every range update.
    if (horz && UseRightToLeftAlignment()) pos = extent - pos - page;
    SetScrollBarInfo(bar, 1 | 2 | 4, 0, std::max(0, extent - 1), page, pos);
    return;
  }
  if (horz && colCount_ == 1) {
    // No page: one left from pixel scrolling would shorten the thumb's run by it.
    SetScrollBarInfo(bar, 1 | 2, 0, std::max(0, GetColWidths(0) - ClientSize().width()), 0, 0);
    // A bar its owner keeps without a range (set invisible) could not scroll the column back.
    if (offset != 0 && barInfo_[bar].Max <= barInfo_[bar].Min) {
      offset = 0;
      InvalidateGrid();
    }
    return;
  }
  const int count = horz ? colCount_ : rowCount_;
  const int fixed = horz ? fixedCols_ : fixedRows_;
  const int maxFirst = CalcMaxTopLeft(a, count - 1);
  SetScrollBarInfo(bar, 1 | 2, 0, maxFirst > fixed ? kWholeCellRange : 0, 0, 0);
  int& first = horz ? topLeft_.X : topLeft_.Y;
  if (first > maxFirst) first = maxFirst;
}

void TCustomGridX::UpdateScrollRange() {
  if (scrollBars_ == ssNone || !isVisible() || IsScrollRangeUpdating()) return;
  const QSize client = ClientSize();
  int w = client.width() + GetScrollBarSize(SB_VERT);
  int h = client.height() + GetScrollBarSize(SB_HORZ);
  const TGridCoord old = topLeft_;
  const int oldLeftOffset = leftColOffset_, oldTopOffset = topRowOffset_;
  BeginScrollRangeUpdate();
  // A bar's range that pulls the view back runs the top-left handler, which may free the grid.
  const QPointer<TCustomGridX> alive(this);
  try {
    if (CellsExceedSize(h, true)) {
      h -= HorizontalScrollBarHeightX();
      UpdateBarRange(SB_VERT, w, h);
      if (!alive) return;
      w = ClientSize().width();
      UpdateBarRange(SB_HORZ, w, h);
    } else {
      if (CellsExceedSize(w, false)) w -= VerticalScrollBarWidthX();
      UpdateBarRange(SB_HORZ, w, h);
      if (!alive) return;
      h = ClientSize().height();
      UpdateBarRange(SB_VERT, w, h);
    }
    if (!alive) return;
    // The first bar was sized as if the other one would show too; when it did not, the pixel
    // page would be short of the view and the thumb could never reach the end.
    const QSize now = ClientSize();
    if (IsSmoothHorzScroll() && w != now.width()) UpdateBarRange(SB_HORZ, now.width(), now.height());
    if (!alive) return;
    if (IsSmoothVertScroll() && h != now.height()) UpdateBarRange(SB_VERT, now.width(), now.height());
    if (!alive) return;
  } catch (...) {
    if (alive) EndScrollRangeUpdate();
    throw;
  }
  UpdateScrollPos();
  EndScrollRangeUpdate();
  const bool horzMatters = !IsSmoothHorzScroll() || IsSmoothVertScroll();
  const bool vertMatters = !IsSmoothVertScroll() || IsSmoothHorzScroll();
  const bool changed = (horzMatters && old.X != topLeft_.X) || (vertMatters && old.Y != topLeft_.Y);
  // Whole cells again after pixels: the cells moved by the part of the first one that shows again,
  // and what stands over them (the editor) moves with them.
  const bool offsetDropped = (!IsSmoothHorzScroll() && oldLeftOffset != leftColOffset_) ||
                             (!IsSmoothVertScroll() && oldTopOffset != topRowOffset_);
  if (ScrollBarUpdateLocked()) return;
  if (changed) TopLeftMoved(old, leftColOffset_, topRowOffset_);
  else if (offsetDropped) TopLeftChanged();
}

void TCustomGridX::UpdateScrollPos() {
  if (!isVisible() || scrollBars_ == ssNone || ScrollBarUpdateLocked()) return;
  const TGridDrawInfoX info = CalcDrawInfo();
  const bool rtl = UseRightToLeftAlignment();
  if (IsSmoothHorzScroll()) {
    int pos = int(colWidths_.Sum(fixedCols_, topLeft_.X, AxisLineWidth(true))) + leftColOffset_;
    horzScrollPos_ = pos;
    if (rtl) pos = horzScrollExtent_ - pos - horzPageSize_;
    SetScrollBarInfo(SB_HORZ, 1 | 2 | 4, 0, std::max(0, horzScrollExtent_ - 1), horzPageSize_, pos);
  } else if (colCount_ == 1) {
    const int width = GetColWidths(0), client = ClientSize().width();
    // The column's pixel offset is its bar's position.
    singleColScrollPos_ = leftColOffset_;
    if (singleColScrollPos_ > 0 && width - singleColScrollPos_ < client) {
      // The view grew past the column's end: the column's end goes back to the view's end. No
      // bar action: a resize does not take the focus.
      ScrollByPixels(std::max(0, width - client) - singleColScrollPos_, 0);
    } else {
      const int pos = rtl ? width - client - singleColScrollPos_ : singleColScrollPos_;
      SetScrollBarInfo(SB_HORZ, 4, 0, 0, 0, pos);
    }
  } else {
    const int maxLeft = CalcMaxTopLeft(info.Horz, colCount_ - 1);
    int pos = MulDivX(topLeft_.X - fixedCols_, kWholeCellRange, maxLeft - fixedCols_);
    if (rtl) pos = kWholeCellRange - pos;
    SetScrollBarInfo(SB_HORZ, 4, 0, 0, 0, pos);
  }
  if (IsSmoothVertScroll()) {
    const int pos = int(rowHeights_.Sum(fixedRows_, topLeft_.Y, AxisLineWidth(false))) + topRowOffset_;
    vertScrollPos_ = pos;
    SetScrollBarInfo(SB_VERT, 1 | 2 | 4, 0, std::max(0, vertScrollExtent_ - 1), vertPageSize_, pos);
  } else {
    const int maxTop = CalcMaxTopLeft(info.Vert, rowCount_ - 1);
    SetScrollBarInfo(SB_VERT, 4, 0, 0, 0,
                     MulDivX(topLeft_.Y - fixedRows_, kWholeCellRange, maxTop - fixedRows_));
  }
}

// ---- wheel and gestures -------------------------------------------------------------------------

// A notch that moves the current row first checks the typed text against its mask, as a key
// does: a refusal keeps the cell, the editor and the focus, and ends the turn. Left unchecked,
// the text would be stored as it is and the refusal told as the editor goes.
void TCustomGridX::DoMouseWheelDown() {
  if (IsSmoothVertScroll()) {
    ScrollByPixels(0, GetVertScrollStep());
  } else if (current_.Y < rowCount_ - 1) {
    CheckEditorBeforeLeavingCell();
    SetRow(current_.Y + 1);
  }
}

void TCustomGridX::DoMouseWheelUp() {
  if (IsSmoothVertScroll()) {
    ScrollByPixels(0, -GetVertScrollStep());
  } else if (current_.Y > fixedRows_) {
    CheckEditorBeforeLeavingCell();
    SetRow(current_.Y - 1);
  }
}

void TCustomGridX::wheelEvent(QWheelEvent* event) {
  event->accept();
  // A fast turn brings several notches at once; a notch's handler, or its move running the
  // descendant's handlers, may free the grid: the notches after it go nowhere.
  const QPointer<TCustomGridX> alive(this);
  GuardedCall([&] {
    wheelNotches_.Turn(event->angleDelta().y(), [this, &alive](bool up) {
      if (!alive) return;
      // A copy: the handler may free the grid, and its member with it, while it runs.
      const auto handler = up ? OnMouseWheelUp : OnMouseWheelDown;
      bool handled = false;
      if (handler) handler(this, handled);
      if (alive && !handled) up ? DoMouseWheelUp() : DoMouseWheelDown();
    });
  });
}

void TCustomGridX::DoGesture(const TGestureEventInfoX& info, bool& handled) {
  if (info.GestureID != TGestureEventInfoX::kPanGestureId) return;
  handled = true;
  if (info.Begin) {
    gestureOrigin_ = info.Location;
    return;
  }
  if (info.End) return;
  // The step is the first shown cell's size; a hidden one gives no step, so nothing scrolls. Each
  // line's scroll runs handlers (the record's, the view's) that may free the grid: the pan ends
  // there.
  const QPointer<TCustomGridX> alive(this);
  auto pan = [&](int delta, int size, int bar) {
    if (size <= 0) return false;
    const int n = std::abs(delta) / size;
    if (n == 0) return false;
    for (int i = 0; i < n && alive; ++i) ModifyScrollBar(bar, delta > 0 ? SB_LINEUP : SB_LINEDOWN, true, 0);
    return true;
  };
  const int dy = info.Location.y() - gestureOrigin_.y();
  if (std::abs(dy) > 1) {
    const int h = GetRowHeights(topLeft_.Y);
    if (pan(dy, h, SB_VERT) && alive) gestureOrigin_ = QPoint(info.Location.x(), info.Location.y() + dy % h);
    return;
  }
  const int dx = info.Location.x() - gestureOrigin_.x();
  if (std::abs(dx) > 1) {
    const int w = GetColWidths(topLeft_.X);
    if (pan(dx, w, SB_HORZ) && alive) gestureOrigin_ = QPoint(info.Location.x() + dx % w, info.Location.y());
  }
}

bool TCustomGridX::viewportEvent(QEvent* event) {
  // A window shown under a still pointer hears an enter and no move: what is under the pointer is
  // hot from there, so the pointer's first move off it repaints it cold.
  if (event->type() == QEvent::Enter && gridState_ == TGridStateX::Normal) {
    GuardedCall([&] {
      const QPoint p = static_cast<QEnterEvent*>(event)->position().toPoint();
      UpdateHotTrack(p.x(), p.y());
    });
  }
  if (event->type() == QEvent::Leave) {
    GuardedCall([&] {
      // Left for a child or a popup the cursor may still read as inside: no cell is hot then.
      QPoint p = viewport()->mapFromGlobal(QCursor::pos());
      if (viewport()->rect().contains(p)) p = QPoint(-1, -1);
      UpdateHotTrack(p.x(), p.y());
    });
  }
  if (event->type() == QEvent::Gesture) {
    auto* ge = static_cast<QGestureEvent*>(event);
    if (auto* pan = static_cast<QPanGesture*>(ge->gesture(Qt::PanGesture))) {
      TGestureEventInfoX info;
      if (pan->state() == Qt::GestureStarted) panStart_ = pan->hotSpot().toPoint();
      const QPoint start = viewport()->mapFromGlobal(panStart_);
      info.Location = start + pan->offset().toPoint();
      info.Begin = pan->state() == Qt::GestureStarted;
      info.End = pan->state() == Qt::GestureFinished || pan->state() == Qt::GestureCanceled;
      bool handled = false;
      GuardedCall([&] { DoGesture(info, handled); });
      if (handled) ge->accept(pan);
      return true;
    }
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void TCustomGridX::scrollContentsBy(int, int) {}

void TCustomGridX::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  GuardedCall([&] {
    if (!IsScrollRangeUpdating()) UpdateScrollRange();
    if (UseRightToLeftAlignment() || contraColCount_ > 0 || contraRowCount_ > 0) {
      InvalidateGrid();
      // Right to left and beside contra cells, the cells move with the grid's far edge.
      RelocateEditorToItsCell();
    }
  });
}

void TCustomGridX::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  GuardedCall([&] {
    UpdateHorzExtent();
    UpdateVertExtent();
    UpdateScrollRange();
  });
}

}  // namespace velmora::grid
