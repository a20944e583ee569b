// How the cell grid paints itself: regions in a fixed order, each with its grid lines batched
// per colour and then its visible cells handed to DrawCell; fixed 3-D edges, the focus frame,
// the empty space with its fading lines, the out-boundary bands, the background picture and the
// contra cells. Right-to-left layout paints on a mirrored canvas.
#include "grid/base/grid/custom_grid.h"

#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/painter_save.h"

#include <QPaintEvent>
#include <QScopeGuard>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <optional>

namespace velmora::grid {

namespace {

constexpr int kThemedRowOverhang = 10;

// A cell's painted rectangle: its extent less the line pixels its own lines take (grids whose
// lines follow each cell, with the base lines off) or plus the room of lines it does not draw.
QRect CellRectWithinLines(TCustomGridX& grid, int col, int row, const QRect& extent, int lineW, int lineH) {
  const bool vertLines = grid.HasOption(goVertLines), horzLines = grid.HasOption(goHorzLines);
  const bool rightLine = grid.CellHasLine(col, row, 3);
  const bool bottomLine = grid.CellHasLine(col, row, 2);
  int right = RightOf(extent), bottom = BottomOf(extent);
  if (!rightLine && vertLines) right += lineW;
  else if (rightLine && !vertLines) right -= grid.GridLineWidth();
  if (!bottomLine && horzLines) bottom += lineH;
  else if (bottomLine && !horzLines) bottom -= grid.GridLineWidth();
  return RectX(extent.left(), extent.top(), right, bottom);
}

// One region of the paint: its first cell, its pixels and its look.
struct PaintRegionX {
  int startCol;
  int startRow;
  QRect rect;
  bool fixedLook;
  bool clipAfterFixedX;
  bool clipAfterFixedY;
};

}  // namespace

QColor TCustomGridX::Resolve(TColor color) const { return ToQColor(color, &palette()); }

void TCustomGridX::UpdateStyleColors() {
  const TColor text = FromQColor(palette().color(QPalette::WindowText));
  styleColors_ = {color_, text, fixedColor_, text};
}

void TCustomGridX::paintEvent(QPaintEvent* event) {
  if (ScrollBarUpdateLocked()) {
    // Painted when the lock goes.
    lockedPaintRegion_ += event->region();
    return;
  }
  if (NeedsBufferedPaint()) bufferedPaintLatched_ = true;
  QPainter painter(viewport());
  GuardedCall([&] { PaintTo(painter, event->rect()); });
  // The line a user drags stays in sight when a cell handler raised: the pass gave the painter back.
  GuardedCall([&] { DrawSizingLineOn(painter); });
}

void TCustomGridX::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
      ResetButtonsBitmapCache();
      UpdateStyleColors();
      InvalidateGrid();
      break;
    case QEvent::EnabledChange:
      // A disabled grid hears no release either.
      if (!isEnabled() && gridState_ != TGridStateX::Normal) GuardedCall([&] { CancelMode(); });
      break;
    case QEvent::LayoutDirectionChange:
      InvalidateGrid();
      GuardedCall([&] {
        // The horizontal bar keeps its left-to-right sense and the grid mirrors its position: the
        // position is written again for the new direction, or the thumb would stand at the wrong end.
        UpdateScrollPos();
        // The cells are mirrored: an open editor goes to its cell's new place.
        RelocateEditorToItsCell();
      });
      break;
    default:
      break;
  }
}

void TCustomGridX::PaintTo(QPainter& painter, const QRect& clip) {
  if (ScrollBarUpdateLocked()) return;
  // A cell handler may paint the grid elsewhere in the middle of a pass: the pass it interrupted
  // goes on with its own canvas, clip and mirroring, also after a raise.
  const auto outer = qScopeGuard([this, canvas = canvas_, clipRect = clipRect_, mirrored = mirroredCanvas_,
                                  transform = cellTransform_] {
    canvas_ = canvas;
    clipRect_ = clipRect;
    mirroredCanvas_ = mirrored;
    cellTransform_ = transform;
  });
  canvas_ = &painter;
  clipRect_ = clip;
  Paint(painter);
}

bool TCustomGridX::InClip(const QRect& rect) const { return rect.intersects(clipRect_); }

void TCustomGridX::FillRect(const QRect& rect, TColor color) {
  canvas_->fillRect(rect, Resolve(color));
}

void TCustomGridX::Paint(QPainter& painter) {
  const bool rtl = UseRightToLeftAlignment();
  const int width = ClientSize().width();
  // A cell handler that raises leaves the canvas unmirrored, unclipped and with its own pen.
  ScopedPainterSaveX whole(painter);
  mirroredCanvas_ = rtl;
  if (rtl) {
    cellTransform_ = painter.transform();
    painter.translate(width, 0);
    painter.scale(-1, 1);
    clipRect_ = RectX(width - RightOf(clipRect_), clipRect_.top(), width - clipRect_.left(),
                      BottomOf(clipRect_));
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  UpdateStyleColors();
  drawInfo_ = CalcDrawInfo();
  const TGridDrawInfoX& info = drawInfo_;
  const TGridAxisLayoutX& h = info.Horz;
  const TGridAxisLayoutX& v = info.Vert;
  // The view paints opaquely, so it erases with the grid's colour itself: the space of a line
  // that is off (data lines off beside fixed lines on) is painted by nothing else.
  if (BackgroundData().GetVisible()) BackgroundData().PaintBackground(painter, info);
  else painter.fillRect(clipRect_, Resolve(color_));
  PaintOutBoundaryAreas();

  const bool contra = contraColCount_ > 0 || contraRowCount_ > 0;
  std::optional<ScopedPainterSaveX> contraClip;
  if (contra) {
    contraClip.emplace(painter);
    painter.setClipRect(RectX(0, 0, h.ContraStart, v.ContraStart), Qt::IntersectClip);
  }
  const int fc = fixedCols_, fr = fixedRows_;
  const int frozenCol = fc - frozenColCount_, frozenRow = fr - frozenRowCount_;
  const bool offsetX = leftColOffset_ > 0, offsetY = topRowOffset_ > 0;
  const PaintRegionX regions[] = {
      {0, 0, RectX(h.NearIndent, v.NearIndent, h.FixedEnd, v.FrozenStart), true, false, false},
      {0, frozenRow, RectX(h.NearIndent, v.FrozenStart, h.FrozenStart, v.FixedEnd), true, false, false},
      {frozenCol, frozenRow, RectX(h.FrozenStart, v.FrozenStart, h.FixedEnd, v.FixedEnd), false, false, false},
      {LeftCol(), 0, RectX(h.FirstShownStart, v.NearIndent, h.ShownEnd, v.FrozenStart), true, offsetX, false},
      {LeftCol(), frozenRow, RectX(h.FirstShownStart, v.FrozenStart, h.ShownEnd, v.FixedEnd), false, offsetX, false},
      {0, TopRow(), RectX(h.NearIndent, v.FirstShownStart, h.FrozenStart, v.ShownEnd), true, false, offsetY},
      {frozenCol, TopRow(), RectX(h.FrozenStart, v.FirstShownStart, h.FixedEnd, v.ShownEnd), false, false, offsetY},
      {LeftCol(), TopRow(), RectX(h.FirstShownStart, v.FirstShownStart, h.ShownEnd, v.ShownEnd), false, offsetX, offsetY},
  };
  auto regionClip = [&](const PaintRegionX& r) {
    return RectX(r.clipAfterFixedX ? h.FixedEnd : 0, r.clipAfterFixedY ? v.FixedEnd : 0,
                 h.ClientSize, v.ClientSize);
  };
  const TColor data = styleColors_[0];
  for (const PaintRegionX& r : regions) {
    if (r.rect.isEmpty()) continue;
    ScopedCanvasClip clipGuard(painter, regionClip(r));
    const TColor background = r.fixedLook ? fixedColor_ : data;
    const bool horzOn = r.fixedLook ? HasOption(goFixedHorzLines) : HasOption(goHorzLines);
    const bool vertOn = r.fixedLook ? HasOption(goFixedVertLines) : HasOption(goVertLines);
    DrawLines(info, horzOn, background, GridLineColors().GetCellLineColor(r.startCol, r.startRow),
              r.rect, r.startRow, r.startCol, vertOn);
  }
  // The frozen boundaries.
  if (frozenRowCount_ > 0 || frozenColCount_ > 0) {
    linesCache_.Clear();
    bool full = true, drawn = false;
    TColor color = GridLineColors().GetActualDarkColor();
    // Each edge runs along the other axis's frozen cells only: with none there, a line from their
    // start back to the fixed end would cover a pixel of the first scrolling cells, which a scroll
    // then carries off (a hidden last fixed column draws it in the background colour).
    if (frozenRowCount_ > 0 && h.FrozenStart < h.FixedEnd) {
      GetCellLineParams(fc - 1, fr - 1, full, color, drawn, 2);
      linesCache_.AddLine(color, h.FrozenStart, v.FixedEnd - 1, h.FixedEnd - 1, v.FixedEnd - 1);
    }
    if (frozenColCount_ > 0) {
      color = GridLineColors().GetActualDarkColor();
      GetCellLineParams(fc - 1, fr - 1, full, color, drawn, 3);
      if (v.FrozenStart < v.FixedEnd)
        linesCache_.AddLine(color, h.FixedEnd - 1, v.FrozenStart, h.FixedEnd - 1, v.FixedEnd - 1);
      if (CellHasLine(fc - 1, TopRow(), 3))
        linesCache_.AddLine(color, h.FixedEnd - 1, v.FirstShownStart, h.FixedEnd - 1, v.ShownEnd - 1);
    }
    linesCache_.Flush(painter, palette(), rtl ? 1 : 0);
  }
  for (const PaintRegionX& r : regions) {
    if (r.rect.isEmpty()) continue;
    ScopedCanvasClip clipGuard(painter, regionClip(r));
    DrawCells(info, r.startCol, r.startRow, r.rect.left(), r.rect.top(), RightOf(r.rect),
              BottomOf(r.rect), r.fixedLook ? fixedColor_ : data, r.fixedLook ? gdFixed : 0);
  }
  if (!designing_ && HasOption(goRowSelect) && defaultCellDrawing_ && IsActiveControl()) {
    const QRect sel = GridRectToScreenRect(info, GetSelection(), false, false);
    if (!sel.isEmpty()) {
      QStyleOptionFocusRect option;
      option.initFrom(this);
      option.rect = sel;
      option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
      option.backgroundColor = Resolve(clHighlight);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
  }
  if (h.ShownEnd < h.ScrollAreaEnd)
    PaintEmptyArea(-1, 0, h.ShownEnd, v.NearIndent, h.ScrollAreaEnd, v.ShownEnd, info);
  if (v.ShownEnd < v.ScrollAreaEnd) {
    PaintEmptyArea(0, 0, h.NearIndent, v.ShownEnd, h.FixedEnd - 1, v.ScrollAreaEnd, info);
    PaintEmptyArea(0, 0, h.FixedEnd, v.ShownEnd, h.ScrollAreaEnd, v.ScrollAreaEnd, info);
  }
  if (contra) {
    contraClip.reset();
    DrawContraCells(info);
  }
}

void TCustomGridX::CallDrawCell(int col, int row, const QRect& rect, TGridDrawState state) {
  if (!mirroredCanvas_) {
    DrawCell(col, row, rect, state);
    return;
  }
  const int width = drawInfo_.Horz.ClientSize;
  ScopedPainterSaveX unmirrored(*canvas_);
  canvas_->setTransform(cellTransform_);
  DrawCell(col, row, RectX(width - RightOf(rect), rect.top(), width - rect.left(), BottomOf(rect)),
           state);
}

void TCustomGridX::GetCellLineParams(int col, int row, bool& fullLength, TColor& color,
                                     bool& drawn, int side) {
  const bool vertical = side == 1 || side == 3;
  drawn = HasOption(vertical ? goVertLines : goHorzLines);
  fullLength = true;
  if (col < fixedCols_ || row < fixedRows_) color = GridLineColors().GetActualDarkColor();
  else color = vertical ? GridLineColors().DataVertColor() : GridLineColors().DataHorzColor();
}

void TCustomGridX::DrawLines(const TGridDrawInfoX& info, bool horzOn, TColor background,
                             TColor lineColor, const QRect& rect, int startRow, int startCol,
                             bool vertOn) {
  linesCache_.Clear();
  const int lineW = info.Horz.LineWidth;  // between columns
  const int lineH = info.Vert.LineWidth;  // between rows
  const bool vertLines = HasOption(goVertLines);
  const bool horzLines = HasOption(goHorzLines);
  const int fullCols = GetFullColCount(), fullRows = GetFullRowCount();
  int y = rect.top();
  for (int row = startRow; row < fullRows && y < BottomOf(rect); ++row) {
    const int height = rowHeights_.Get(row);
    int x = rect.left();
    for (int col = startCol; col < fullCols && x < RightOf(rect); ++col) {
      const int width = colWidths_.Get(col);
      bool fullV = true, drawnV = false, fullH = true, drawnH = false;
      TColor colorV = vertOn ? lineColor : background;
      TColor colorH = horzOn ? lineColor : background;
      GetCellLineParams(col, row, fullV, colorV, drawnV, 3);
      GetCellLineParams(col, row, fullH, colorH, drawnH, 2);
      // The darker line takes the crossing pixel.
      if (drawnV && drawnH && fullV && fullH && colorV != colorH) {
        if (ColorLuminanceX(ColorToRGB(colorH, &palette())) < ColorLuminanceX(ColorToRGB(colorV, &palette())))
          fullV = false;
        else
          fullH = false;
      }
      // Segments as the platform draws polylines (end point left out), stored end-inclusive; a
      // line is as many one-pixel segments side by side as it is wide, and the crossing block a
      // line gives up is as deep as the other line is wide.
      const int thick = gridLineWidth_;
      if (drawnV && width >= 0) {
        const int lx = x + width - (vertLines ? 0 : thick);
        const int end = y + height + lineH - (fullV ? 0 : thick);
        if (end > y)
          for (int i = 0; i < thick; ++i) linesCache_.AddLine(colorV, lx + i, y, lx + i, end - 1);
      }
      if (drawnH && height >= 0) {
        const int ly = y + height - (horzLines ? 0 : thick);
        const int end = x + width + (horzLines ? (fullH ? thick : 0) : (fullH ? 0 : -thick));
        if (end > x)
          for (int i = 0; i < thick; ++i) linesCache_.AddLine(colorH, x, ly + i, end - 1, ly + i);
      }
      x += width + lineW;
    }
    y += height + lineH;
  }
  linesCache_.Flush(*canvas_, palette(), UseRightToLeftAlignment() ? 1 : 0);
}

void TCustomGridX::DrawCells(const TGridDrawInfoX& info, int startCol, int startRow, int startX,
                             int startY, int stopX, int stopY, TColor color,
                             TGridDrawState includeState) {
  QPainter& p = *canvas_;
  const int lineW = info.Horz.LineWidth;
  const int lineH = info.Vert.LineWidth;
  const bool rowSelect = HasOption(goRowSelect);
  const bool active = IsActiveControl();
  const bool picture = BackgroundPictureShown();
  const TGridCellRectX selection = GetSelection();
  const QColor highlight = Resolve(clHighlight), highlightText = Resolve(clHighlightText);
  const QColor fill = Resolve(color), text = Resolve(includeState & gdFixed ? styleColors_[3] : styleColors_[1]);
  int y = startY;
  for (int row = startRow; y < stopY && row < rowCount_; ++row) {
    const int height = rowHeights_.Get(row);
    if (height <= 0 || y + height + lineH <= clipRect_.top() || y >= BottomOf(clipRect_)) {
      y += height + lineH;
      continue;
    }
    int x = startX;
    for (int col = startCol; x < stopX && col < colCount_; ++col) {
      const int width = colWidths_.Get(col);
      if (width <= 0) {
        x += width + lineW;
        continue;
      }
      const QRect rect = CellRectWithinLines(*this, col, row, QRect(x, y, width, height), lineW, lineH);
      x += width + lineW;
      if (!InClip(rect)) continue;
      TGridDrawState state = includeState;
      if (col == hotCell_.X && row == hotCell_.Y) state |= gdHotTrack;
      if (row == current_.Y && (rowSelect ? col >= fixedCols_ - frozenColCount_ : col == current_.X)) {
        state |= gdCurrent;
        if (active) state |= gdFocused;
      }
      if (selection.Contains(col, row)) state |= gdSelected;
      if (defaultCellDrawing_) {
        // Per cell: a font one cell's drawing sets must not carry into the next.
        p.setFont(font());
        const bool selectedLook = (state & gdSelected) &&
            (!(state & gdFocused) || HasOption(goDrawFocusSelected) || rowSelect);
        if (selectedLook) {
          p.fillRect(rect, highlight);
          p.setPen(highlightText);
        } else {
          // A picture shows through plain cells.
          if (!(picture && color == color_)) p.fillRect(rect, fill);
          p.setPen(text);
        }
      }
      CallDrawCell(col, row, rect, state);
      if (defaultCellDrawing_ && (state & gdFixed)) DrawFixedCellEdge(rect, lineW, lineH);
      if (defaultCellDrawing_ && !designing_ && (state & gdFocused) && !rowSelect &&
          !(HasOption(goEditing) && HasOption(goAlwaysShowEditor))) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
        option.backgroundColor = fill;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
      }
    }
    y += height + lineH;
  }
}

void TCustomGridX::DrawFixedCellEdge(const QRect& rect, int lineW, int lineH) {
  if (!Ctl3D() || !(options_ & (goFixedVertLines | goFixedHorzLines))) return;
  QRect edge = rect;
  if (!HasOption(goFixedVertLines)) edge.setWidth(edge.width() + lineW);
  else if (!HasOption(goFixedHorzLines)) edge.setHeight(edge.height() + lineH);
  DrawCellEdge(edge, true, true, false);
}

void TCustomGridX::DrawCellEdge(QRect rect, bool bottomRight, bool topLeft, bool pressed) {
  QPainter& p = *canvas_;
  const QColor light = Resolve(pressed ? clBtnShadow : clBtnHighlight);
  const QColor dark = Resolve(pressed ? clBtnHighlight : clBtnShadow);
  const int l = rect.left(), t = rect.top(), r = RightOf(rect) - 1, b = BottomOf(rect) - 1;
  if (r < l || b < t) return;
  if (flat_) {
    // The flat look: bottom and right take the cell's own colour, only top and left keep an edge.
    const QColor brush = p.brush().style() == Qt::NoBrush ? Resolve(fixedColor_) : p.brush().color();
    p.fillRect(QRect(l, b, r - l + 1, 1), brush);
    p.fillRect(QRect(r, t, 1, b - t + 1), brush);
    p.fillRect(QRect(l, t, r - l + 1, 1), light);
    if (topLeft) p.fillRect(QRect(l, t, 1, b - t + 1), light);
    return;
  }
  const bool both = bottomRight && topLeft;
  if (both || topLeft) {
    p.fillRect(QRect(l, t, r - l + 1, 1), light);
    p.fillRect(QRect(l, t, 1, b - t + 1), light);
  } else {
    p.fillRect(QRect(l, t, r - l + 1, 1), light);
  }
  if (both || bottomRight) {
    p.fillRect(QRect(l, b, r - l + 1, 1), dark);
    p.fillRect(QRect(r, t, 1, b - t + 1), dark);
  } else {
    p.fillRect(QRect(l, b, r - l + 1, 1), dark);
  }
}

void TCustomGridX::PaintEmptyArea(int col, int, int left, int top, int right, int bottom,
                                  const TGridDrawInfoX& layout) {
  if (!BackgroundPictureShown()) FillRect(RectX(left, top, right + 1, bottom + 1), styleColors_[0]);
  if (HasOption(goExtendVertLines) && col >= 0) ExtendLinesIntoEmptyArea(layout, left, right, clNone);
}

void TCustomGridX::ExtendLinesIntoEmptyArea(const TGridDrawInfoX& info, int left, int right,
                                            TColor fillColor) {
  if (!HasOption(goVertLines)) return;
  const TGridAxisLayoutX& h = info.Horz;
  const TGridAxisLayoutX& v = info.Vert;
  if (v.ContraStart <= v.ShownEnd) return;
  const TColor dark = GridLineColors().GetActualDarkColor();
  const TColor bright = GridLineColors().GetActualBrightColor();
  const TColor fade = ColorToRGB(styleColors_[0], &palette());
  const int lastRow = rowCount_ - 1;
  const bool fillGaps = fillColor != clNone && !BackgroundPictureShown();
  int previous = 0;
  auto line = [&](int x, TColor color) {
    if (fillGaps && x > previous + 1) FillRect(RectX(previous + 1, v.ShownEnd, x, v.ContraStart), fillColor);
    FillGradient(*canvas_, RectX(x, v.ShownEnd, x + 1, v.ContraStart), ColorToRGB(color, &palette()), fade);
    previous = x;
  };
  if (left <= h.FixedEnd) {
    int x = -gridLineWidth_;
    previous = x;
    for (int col = 0; col < fixedCols_ - frozenColCount_; ++col) {
      x += GetColWidths(col) + gridLineWidth_;
      if (CellHasLine(col, lastRow, 3)) line(x, dark);
    }
    if (frozenColCount_ > 0) {
      for (int col = fixedCols_ - frozenColCount_; col < fixedCols_ - 1; ++col) {
        x += GetColWidths(col) + gridLineWidth_;
        if (CellHasLine(col, lastRow, 3)) line(x, bright);
      }
      x += GetColWidths(fixedCols_ - 1) + gridLineWidth_;
      line(x, dark);
    }
  }
  if (left <= h.FixedEnd && h.FixedEnd < right) {
    int x = h.FirstShownStart - gridLineWidth_;
    previous = std::max(previous, h.FixedEnd - 1);
    for (int col = h.FirstShownCell; col <= h.LastFullCell && col < colCount_; ++col) {
      const int width = GetColWidths(col);
      if (width + gridLineWidth_ == 0) continue;
      x += width + gridLineWidth_;
      if (CellHasLine(col, lastRow, 3)) line(x, bright);
    }
  }
  if (contraColCount_ > 0 && h.ContraStart <= right) {
    int x = h.ContraStart;
    for (int col = colCount_; col < GetFullColCount(); ++col) {
      FillGradient(*canvas_, RectX(x, v.ShownEnd, x + 1, v.ContraStart),
                   ColorToRGB(col == colCount_ ? dark : bright, &palette()), fade);
      x += GetColWidths(col) + gridLineWidth_;
    }
  }
}

void TCustomGridX::DrawContraCells(const TGridDrawInfoX& info) {
  QPainter& p = *canvas_;
  const TGridAxisLayoutX& h = info.Horz;
  const TGridAxisLayoutX& v = info.Vert;
  const TColor data = styleColors_[0];
  const int fullCols = GetFullColCount(), fullRows = GetFullRowCount();
  auto cells = [&](int startCol, int startRow, const QRect& r, TColor color, TGridDrawState include,
                   bool clipAfterFixed) {
    if (r.isEmpty()) return;
    ScopedCanvasClip clipGuard(p, clipAfterFixed ? RectX(h.FixedEnd, 0, h.ClientSize, v.ClientSize)
                                                 : RectX(0, 0, h.ClientSize, v.ClientSize));
    // A cut cell at the band's end stays inside it: what it drew beyond would not move with the
    // band when the grid scrolls.
    ScopedCanvasClip bandGuard(p, r);
    const QColor fill = Resolve(color);
    const bool picture = BackgroundPictureShown();
    // Line space no line is drawn in takes the band's colour.
    if (!(picture && color == color_)) p.fillRect(r, fill);
    DrawLines(info, HasOption(include ? goFixedHorzLines : goHorzLines), color,
              GridLineColors().GetCellLineColor(startCol, startRow), r, startRow, startCol,
              HasOption(include ? goFixedVertLines : goVertLines));
    int y = r.top();
    for (int row = startRow; row < fullRows && y < BottomOf(r); ++row) {
      const int height = GetRowHeights(row);
      int x = r.left();
      for (int col = startCol; col < fullCols && x < RightOf(r); ++col) {
        const int width = GetColWidths(col);
        x += width + h.LineWidth;
        if (width <= 0 || height <= 0) continue;
        const QRect cell = CellRectWithinLines(*this, col, row, QRect(x - width - h.LineWidth, y, width, height),
                                               h.LineWidth, v.LineWidth);
        if (!InClip(cell)) continue;
        TGridDrawState state = include;
        if (col == hotCell_.X && row == hotCell_.Y) state |= gdHotTrack;
        if (defaultCellDrawing_) {
          p.setFont(font());
          // A picture shows through plain cells here too.
          if (!(picture && color == color_)) p.fillRect(cell, fill);
          p.setPen(Resolve(include ? styleColors_[3] : styleColors_[1]));
        }
        CallDrawCell(col, row, cell, state);
        if (defaultCellDrawing_ && include) DrawFixedCellEdge(cell, h.LineWidth, v.LineWidth);
      }
      y += height + v.LineWidth;
    }
  };
  // The cells start past the boundary line, as the layout places them; without one, past the
  // first contra cell's own line where that is drawn, else over the line space.
  const int rowBand = HasBoundaryLine(false) || HasOption(goHorzLines) ? v.ContraCellStart : v.ContraStart;
  const int colBand = HasBoundaryLine(true) || HasOption(goVertLines) ? h.ContraCellStart : h.ContraStart;
  const bool offsetX = leftColOffset_ > 0, offsetY = topRowOffset_ > 0;
  // The boundary line, or without one the first contra cell's own line, fills the space up to
  // where the contra cells start.
  const int rowLine = rowBand - v.ContraStart;
  const int colLine = colBand - h.ContraStart;
  const QRect whole = RectX(0, 0, h.ClientSize, v.ClientSize);
  if (contraRowCount_ > 0) {
    struct Band {
      int startCol;
      int left, right;
      bool fixedLook, clipAfterFixed;
    };
    const Band bands[] = {{0, h.NearIndent, h.FrozenStart, true, false},
                          {fixedCols_ - frozenColCount_, h.FrozenStart, h.FixedEnd, false, false},
                          {LeftCol(), h.FirstShownStart, h.ShownEnd, false, offsetX}};
    for (const Band& b : bands) {
      cells(b.startCol, rowCount_, RectX(b.left, rowBand, b.right, v.ContraEnd), b.fixedLook ? fixedColor_ : data,
            b.fixedLook ? gdFixed : 0, b.clipAfterFixed);
      if (rowLine <= 0 || b.right <= b.left) continue;
      // Above the contra rows each band's line takes the top colour of its own cells.
      ScopedCanvasClip clipGuard(p, b.clipAfterFixed ? RectX(h.FixedEnd, 0, h.ClientSize, v.ClientSize) : whole);
      bool full = true, drawn = false;
      TColor color = GridLineColors().GetContraRowBoundaryColor(rowCount_);
      GetCellLineParams(b.startCol, rowCount_, full, color, drawn, 0);
      linesCache_.Clear();
      for (int i = 0; i < rowLine; ++i)
        linesCache_.AddLine(color, b.left, v.ContraStart + i, b.right - 1, v.ContraStart + i);
      linesCache_.Flush(p, palette(), UseRightToLeftAlignment() ? 1 : 0);
    }
  }
  if (contraColCount_ > 0) {
    const int titleRows = fixedRows_ - frozenRowCount_;
    cells(colCount_, 0, RectX(colBand, v.NearIndent, h.ContraEnd, v.FrozenStart), fixedColor_, gdFixed, false);
    cells(colCount_, titleRows, RectX(colBand, v.FrozenStart, h.ContraEnd, v.FixedEnd), data, 0, false);
    const QRect afterFixedRows = offsetY ? RectX(0, v.FixedEnd, h.ClientSize, v.ClientSize) : whole;
    {
      ScopedCanvasClip clipGuard(p, afterFixedRows);
      cells(colCount_, TopRow(), RectX(colBand, v.FirstShownStart, h.ContraEnd, v.ShownEnd), data, 0, false);
    }
    if (contraRowCount_ > 0)
      cells(colCount_, rowCount_, RectX(colBand, rowBand, h.ContraEnd, v.ContraEnd), data, 0, false);
    if (colLine > 0) {
      // Before the contra columns each row's line takes that row's left colour; the crossing
      // below a row takes the colour its bottom line shares with the next row's left line.
      const TColor preset = GridLineColors().GetContraColBoundaryColor(colCount_);
      auto sideColor = [&](int row, int side) {
        bool full = true, drawn = false;
        TColor color = preset;
        GetCellLineParams(colCount_, row, full, color, drawn, side);
        return color;
      };
      auto rows = [&](int startRow, int top, int stop, const QRect& clip) {
        if (stop <= top) return;
        ScopedCanvasClip clipGuard(p, clip);
        ScopedCanvasClip bandGuard(p, RectX(0, top, h.ClientSize, stop));
        linesCache_.Clear();
        int y = top;
        for (int row = startRow; row < fullRows && y < stop; ++row) {
          const int height = GetRowHeights(row);
          const TColor left = sideColor(row, 1);
          const TColor next = sideColor(row + 1, 1);
          const TColor crossing = sideColor(row, 2) == next ? next : left;
          for (int i = 0; i < colLine; ++i) {
            if (height > 0) linesCache_.AddLine(left, h.ContraStart + i, y, h.ContraStart + i, y + height - 1);
            if (v.LineWidth > 0)
              linesCache_.AddLine(crossing, h.ContraStart + i, y + height, h.ContraStart + i,
                                  y + height + v.LineWidth - 1);
          }
          y += height + v.LineWidth;
        }
        linesCache_.Flush(p, palette(), UseRightToLeftAlignment() ? 1 : 0);
      };
      rows(0, v.NearIndent, v.FixedEnd, whole);
      rows(TopRow(), v.FirstShownStart, v.ShownEnd, afterFixedRows);
      if (contraRowCount_ > 0) rows(rowCount_, rowBand, v.ContraEnd, whole);
    }
  }
  // The corner where the contra rows meet the contra columns opens with the contra rows' line.
  if (contraRowCount_ > 0 && contraColCount_ > 0 && rowLine > 0) {
    bool full = true, drawn = false;
    TColor color = GridLineColors().GetContraRowBoundaryColor(rowCount_);
    GetCellLineParams(colCount_, rowCount_, full, color, drawn, 0);
    linesCache_.Clear();
    for (int i = 0; i < rowLine; ++i)
      linesCache_.AddLine(color, h.ContraStart, v.ContraStart + i, h.ContraEnd - 1, v.ContraStart + i);
    linesCache_.Flush(p, palette(), UseRightToLeftAlignment() ? 1 : 0);
  }
  // Empty space between the shown cells and the contra bands.
  if (!BackgroundPictureShown()) {
    if (contraRowCount_ > 0 && h.ShownEnd < h.ContraStart)
      FillRect(RectX(h.ShownEnd, v.ContraStart, h.ContraStart, v.ContraEnd), data);
    if (contraColCount_ > 0 && v.ShownEnd < v.ContraStart)
      FillRect(RectX(h.ContraStart, v.ShownEnd, h.ContraEnd, v.ContraStart), data);
  }
  if (HasOption(goExtendVertLines) && v.ShownEnd < v.ContraStart)
    ExtendLinesIntoEmptyArea(info, h.ContraStart, h.ContraEnd, clNone);
}

void TCustomGridX::PaintOutBoundaryAreas() {
  const QSize client = ClientSize();
  QRect r;
  if (outBoundaryData_->GetOutBoundaryRect(0, client, r)) PaintTopOutBoundary(r);
  if (outBoundaryData_->GetOutBoundaryRect(1, client, r)) PaintLeftOutBoundary(r);
  if (outBoundaryData_->GetOutBoundaryRect(2, client, r)) PaintBottomOutBoundary(r);
  if (outBoundaryData_->GetOutBoundaryRect(3, client, r)) PaintRightOutBoundary(r);
}

void TCustomGridX::PaintTopOutBoundary(const QRect& rect) { FillRect(rect, fixedColor_); }
void TCustomGridX::PaintLeftOutBoundary(const QRect& rect) { FillRect(rect, fixedColor_); }
void TCustomGridX::PaintBottomOutBoundary(const QRect& rect) { FillRect(rect, fixedColor_); }
void TCustomGridX::PaintRightOutBoundary(const QRect& rect) { FillRect(rect, fixedColor_); }

bool TCustomGridX::IsThemedSelectionCell(TGridDrawState state) {
  if (!StyleServicesEnabledX()) return false;
  const TGridSelectionDrawStyleX style = selectionDrawParams_->GetActualSelectionStyle();
  if (style == gsdsGridThemedX) return (state & gdFocused) != 0;
  if (style != gsdsListViewThemedX) return false;
  if (state & (gdFocused | gdCurrent)) return true;
  return HasOption(goRowSelect) && (state & gdSelected);
}

void TCustomGridX::DrawThemedSelection(int col, int row, TGridDrawState state, const QRect& rect) {
  if (!canvas_) return;
  QStyleOptionViewItem option;
  option.initFrom(this);
  option.rect = rect;
  const TGridSelectionDrawStyleX look = selectionDrawParams_->GetActualSelectionStyle();
  const bool focused = hasFocus() || IsActiveControl();
  option.state &= ~(QStyle::State_Selected | QStyle::State_Active);
  if (look == gsdsListViewThemedX) {
    if ((state & (gdSelected | gdFocused)) && focused) option.state |= QStyle::State_Selected | QStyle::State_Active;
    else if (state & (gdSelected | gdCurrent)) option.state |= QStyle::State_Selected;
    else return;
  } else {
    option.state |= QStyle::State_Selected | QStyle::State_Active;
  }
  option.showDecorationSelected = true;
  QRect clip = rect;
  if (HasOption(goRowSelect)) {
    // The row reads as one band: the element runs on under the neighbouring cells.
    if (col > fixedCols_) option.rect.setLeft(option.rect.left() - kThemedRowOverhang);
    if (col < colCount_ - 1) option.rect.setRight(option.rect.right() + kThemedRowOverhang);
    if (CellHasLine(col, row, 3)) clip.setWidth(clip.width() + 1);
  }
  ScopedCanvasClip clipGuard(*canvas_, clip);
  style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, canvas_, this);
}

void TCustomGridX::CanvasPolyline(const std::vector<QPoint>& points) {
  if (!canvas_ || points.empty()) return;
  std::vector<QPoint> moved = points;
  if (UseRightToLeftAlignment())
    for (QPoint& pt : moved) pt.rx() += 1;
  canvas_->drawPolyline(moved.data(), int(moved.size()));
}

void TCustomGridX::DrawParallelLines(int x1, int y1, int x2, int y2, int count) {
  if (!canvas_) return;
  const bool horizontal = y1 == y2;
  for (int i = 0; i < count; ++i) {
    if (horizontal) canvas_->drawLine(x1, y1 + i, x2, y2 + i);
    else canvas_->drawLine(x1 + i, y1, x2 + i, y2);
  }
}

void TCustomGridX::FillGradient(QPainter& painter, const QRect& rect, TColor top, TColor bottom) {
  // Filled pixels mirror exactly on the mirrored canvas; only cosmetic lines need the shift.
  FillGradientRectX(painter, rect, top, bottom);
}

}  // namespace velmora::grid
