#include "grid/data/grid/grid_style.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_bitmaps.h"

#include "grid/base/axis/axis_routines.h"
#include "grid/base/grid/grid_support.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>
#include <array>

namespace velmora::grid {

namespace {

TDBGridXStyle* g_defaultStyle = nullptr;
bool g_trueColor = true;

// One third and two thirds of the way, as the colour rules measure them.
constexpr double kThird = 85.33;
// The solid sort marker's rows, from a base of the box's width + 1 to a tip of two pixels.
constexpr int kSolidMarkerRows = 5;
constexpr double kTwoThirds = 170.67;

// The widget's palette with the fill colour as Button and Window. The style's pixmap cache keys
// on the palette's cache key, and every setColor on a copy gives a new one: a cell drawn with a
// fresh palette would never be found in the cache, and each draw would add another pixmap.
// So the palette made for a (widget palette, colour) pair is kept and handed out again.
const QPalette& HeaderPalette(const QPalette& base, const QColor& color) {
  struct Entry {
    qint64 baseKey = 0;
    QRgb color = 0;
    QPalette palette;
  };
  static std::array<Entry, 8> entries;
  static size_t next = 0;
  const qint64 key = base.cacheKey();
  for (const Entry& e : entries) {
    if (e.baseKey == key && e.color == color.rgba()) return e.palette;
  }
  Entry& e = entries[next];
  next = (next + 1) % entries.size();
  e.baseKey = key;
  e.color = color.rgba();
  e.palette = base;
  e.palette.setColor(QPalette::Button, color);
  e.palette.setColor(QPalette::Window, color);
  return e.palette;
}

}  // namespace

TDBGridXStyle* GetDefaultDBGridXStyle() {
  // Made on first use (before any grid is linked) and living to the end of the process.
  static bool made = false;
  if (!made) {
    made = true;
    g_defaultStyle = new TDBGridXStyle();
  }
  return g_defaultStyle;
}

TDBGridXStyle::TDBGridXStyle() {
  UpdateColorDepth();
  if (qApp) qApp->installEventFilter(this);
}

TDBGridXStyle::~TDBGridXStyle() {
  if (g_defaultStyle == this) g_defaultStyle = nullptr;
  // Last grid first: each falls back to the default style.
  while (!grids_.empty()) grids_.back()->SetStyle(nullptr);
}

bool TDBGridXStyle::eventFilter(QObject* watched, QEvent* event) {
  // A palette change is the system colour change here: the depth and the button faces follow.
  if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) GuardedCall([this] { UpdateColorDepth(); });
  return false;
}

bool TDBGridXStyle::TrueColorDisplay() { return g_trueColor; }

void TDBGridXStyle::UpdateColorDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  g_trueColor = !screen || screen->depth() > 8;
  ResetButtonsBitmapCache();
}

bool TDBGridXStyle::GetDefaultDrawFocusRect() const {
  const TGridDrawStyleX* global = GridDefaultDrawStyleX();
  return global && global->GetDrawFocusFrame();
}

bool TDBGridXStyle::IsDrawFocusRect() const { return drawFocusRectSet_ ? drawFocusRect_ : GetDefaultDrawFocusRect(); }

void TDBGridXStyle::SetIsDrawFocusRect(bool value) {
  const bool old = IsDrawFocusRect();
  drawFocusRect_ = value;
  drawFocusRectSet_ = true;
  if (old != value) NotifyGrids();
}

TColor TDBGridXStyle::GetSelectionColor() const {
  return selectionColor_ == clDefault ? clHighlight : selectionColor_;
}

TColor TDBGridXStyle::GetSelectionFontColor() const {
  return selectionFontColor_ == clDefault ? clHighlightText : selectionFontColor_;
}

TColor TDBGridXStyle::GetSelectionInactiveColor() const {
  return selectionInactiveColor_ == clDefault ? GrayColorX(GetSelectionColor()) : selectionInactiveColor_;
}

TColor TDBGridXStyle::GetHighlightMixColor(TColor a, TColor b, bool deeper) const {
  return MixAndLightenColorsX(a, b, deeper);
}

TColor TDBGridXStyle::GetDefaultSubtitleRowColor(TCustomDBGridX* grid) const {
  return MixColorsX(grid->Color(), grid->FixedColor(), 8);
}

TColor TDBGridXStyle::GetGroupingPanelColor(TCustomDBGridX* grid) const {
  return MixColorsX(grid->FixedColor(), cl3DDkShadow, 24);
}

TColor TDBGridXStyle::GetSubtitleRowColor(TCustomDBGridX* grid) const {
  TColor color = GetDefaultSubtitleRowColor(grid);
  if (OnGetSubtitleRowColor) OnGetSubtitleRowColor(grid, color);
  return color;
}

bool TDBGridXStyle::GetCellHighlightColors(const CellHighlightInputX& in, TColor& background, TColor& fontColor,
                                           TGridDrawState& state) const {
  const TColor start = background;
  const bool HF = in.gridFocused && in.highlightFocus && !in.filterEditorShown;
  const bool AS = in.alwaysShowSelection, RS = in.rowSelect, TC = in.trueColor;
  bool highlighted = false;
  bool hf = HF;
  if (in.dataLinkActive && in.inSelection) {
    state |= gdSelected;
    highlighted = true;
  } else {
    bool selected = (state & gdSelected) != 0;
    if (in.rowHighlight && in.currentRow && !in.currentCol && !in.gridHasSelection &&
        (HF || AS || in.editorFocused)) {
      selected = true;
      hf = true;
    }
    const bool allowed = !in.updating || RS;
    if (selected) highlighted = (AS || hf) && allowed;
    else if (in.currentRow) highlighted = RS && (AS || hf) && allowed;
    if (highlighted) state |= gdSelected;
  }
  // The style's selection panel is drawn over a themed cell: its own colour is only tinted
  // toward the selection, and the text takes the colour that reads on the panel.
  const TColor B = in.themedSelection ? (in.inSelection ? MixColorsX(start, GetSelectionColor(), kThird) : start)
                                      : GetSelectionColor();
  const TColor F = GetSelectionFontColor();
  const bool onCurrent = in.currentRow && (in.currentCol || RS);
  // The hot cell, or its whole row where rows are highlighted.
  const bool hotSpot = in.hot && (in.hotCol || in.rowHighlight || RS);
  if (highlighted && in.focusInside) {
    if (onCurrent && !in.searchActive) {
      background = B;
      fontColor = F;
    } else if (luminateSelection_ && TC) {
      if (!onCurrent || in.hot) background = GetHighlightMixColor(background, B, true);
      if (hotSpot) background = MixColorsX(background, B, kThird);
      if (in.searchActive) background = MixColorsX(background, GetSelectionInactiveColor(), kThird);
    } else {
      background = B;
      fontColor = F;
    }
  } else if (highlighted) {
    if (onCurrent && (hf || AS)) {
      if (!in.themedSelection) {
        fontColor = F;
        background = GetSelectionInactiveColor();
        if (hotSpot) background = MixColorsX(background, GetHighlightMixColor(start, B, true), kTwoThirds);
      }
    } else if (TC) {
      background = GetHighlightMixColor(background, clBtnShadow, false);
      if (hotSpot) background = MixColorsX(background, GetHighlightMixColor(start, B, true), kTwoThirds);
    } else {
      background = clBtnFace;
    }
  } else if (in.hot && TC) {
    if (in.rowHighlight || RS) {
      background = GetHighlightMixColor(background, B, true);
      if (!in.hotCol || RS) background = MixColorsX(background, start, kTwoThirds);
    } else if (in.hotCol) {
      background = GetHighlightMixColor(background, B, true);
    }
  }
  // Only the cell the search runs in, also when whole rows are selected.
  if (highlighted && in.searchActive && in.currentRow && in.searchCol) {
    background = MixColorsX(B, GetSelectionInactiveColor(), kTwoThirds);
    fontColor = F;
  }
  return highlighted;
}

void TDBGridXStyle::GetPlainSelectionColors(bool darkLook, bool focusInside, TColor& background, TColor& fontColor) {
  if (darkLook) {
    background = MixColorsX(TColor::Rgb(0x40, 0x40, 0x40), clHighlight, 63);
    fontColor = clWhite;
  } else if (focusInside) {
    background = clHighlight;
    fontColor = clHighlightText;
  } else {
    background = clBtnFace;
  }
}

void TDBGridXStyle::GetSelectionColors(bool selected, bool darkLook, bool focusInside, TColor& background,
                                       TColor& fontColor) const {
  if (!selected) return;
  if (darkLook) {
    GetPlainSelectionColors(true, focusInside, background, fontColor);
  } else if (focusInside) {
    if (luminateSelection_ && TrueColorDisplay()) {
      background = GetHighlightMixColor(background, clHighlight, true);
    } else {
      background = clHighlight;
      fontColor = clHighlightText;
    }
  } else {
    background = TrueColorDisplay() ? GetHighlightMixColor(background, clBtnShadow, false) : clBtnFace;
  }
}

// ---- sort markers ------------------------------------------------------------------------------------------------

TSortMarkerStyleX TDBGridXStyle::ResolveSortMarkerStyle(TSortMarkerStyleX style) const {
  return style == smstDefaultX ? (DefaultSortMarkerStyle == smstDefaultX ? smstFrameX : DefaultSortMarkerStyle)
                               : style;
}

QSize TDBGridXStyle::GetSortMarkerSize(TSortMarkerStyleX style) const {
  switch (ResolveSortMarkerStyle(style)) {
    case smstSolidX: return QSize(9, 5);
    case smstThemeDefinedX: {
      const int w = qApp ? qApp->style()->pixelMetric(QStyle::PM_HeaderMarkSize) : 9;
      return QSize(std::max(5, w - 2), std::max(5, w / 2 + 1));
    }
    case smstClassicX:
    case smst3DFrameX: return QSize(8, 7);
    default: return QSize(7, 8);
  }
}

void TDBGridXStyle::DrawSortMarker(QPainter& painter, TSortMarkerStyleX style, const QRect& r, bool highlighted,
                                   int marker, TColor darkLine, bool plainDark) const {
  if (marker != 1 && marker != 2) return;
  const bool down = marker == 1;
  const QPalette palette = qApp->palette();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
  const int mid = l + w / 2;
  switch (ResolveSortMarkerStyle(style)) {
    case smstThemeDefinedX: {
      QStyleOptionHeader option;
      option.rect = r;
      option.sortIndicator = down ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
      option.palette = palette;
      qApp->style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &painter);
      break;
    }
    case smstSolidX: {
      // Row by row, each two pixels narrower: the base one pixel wider than the box, the tip two.
      const TColor pen = highlighted ? GetSelectionFontColor()
                         : plainDark ? darkLine
                                     : MixColorsX(darkLine, cl3DDkShadow, 128);
      const QColor c = ToQColor(pen, &palette);
      for (int i = 0; i < kSolidMarkerRows; ++i) {
        const int y = down ? t + i : t + kSolidMarkerRows - 1 - i;
        painter.fillRect(QRect(l + i, y, w + 1 - 2 * i, 1), c);
      }
      break;
    }
    case smstClassicX:
      GridBitmaps().SortMarkers->Draw(painter, l, t, down ? sbDownFramedX : sbUpFramedX);
      break;
    case smst3DFrameX: {
      // A hollow triangle: shadow on the side away from the light, highlight on the other.
      const QColor dark = ToQColor(MixColorsX(darkLine, cl3DDkShadow, 85), &palette);
      const QColor light = ToQColor(clWindow, &palette);
      if (down) {
        painter.setPen(dark);
        painter.drawLine(l, t, l + w - 1, t);
        painter.drawLine(l, t, mid, t + h - 1);
        painter.setPen(light);
        painter.drawLine(l + w - 1, t, mid, t + h - 1);
      } else {
        painter.setPen(light);
        painter.drawLine(l, t + h - 1, l + w - 1, t + h - 1);
        painter.drawLine(l + w - 1, t + h - 1, mid, t);
        painter.setPen(dark);
        painter.drawLine(l, t + h - 1, mid, t);
      }
      break;
    }
    default: {
      // The frame: an outlined triangle (in the selection text colour on a selected title).
      const QColor c =
          ToQColor(highlighted ? GetSelectionFontColor() : MixColorsX(darkLine, cl3DDkShadow, 50), &palette);
      painter.setPen(c);
      // Lines with both ends drawn: the outline fills the box from its first row and column to
      // its last.
      const int base = down ? t : t + h - 1, tip = down ? t + h - 1 : t;
      painter.drawLine(l, base, l + w - 1, base);
      painter.drawLine(l, base, mid, tip);
      painter.drawLine(l + w - 1, base, mid, tip);
      break;
    }
  }
  painter.restore();
}

// ---- linked grids ------------------------------------------------------------------------------------------------

void TDBGridXStyle::AddGrid(TCustomDBGridX* grid) {
  if (!HasGrid(grid)) grids_.push_back(grid);
}

void TDBGridXStyle::RemoveGrid(TCustomDBGridX* grid) {
  grids_.erase(std::remove(grids_.begin(), grids_.end(), grid), grids_.end());
}

bool TDBGridXStyle::HasGrid(TCustomDBGridX* grid) const {
  return std::find(grids_.begin(), grids_.end(), grid) != grids_.end();
}

void TDBGridXStyle::NotifyGrids() {
  const std::vector<TCustomDBGridX*> grids = grids_;
  for (TCustomDBGridX* grid : grids) grid->DrawStyleChanged();
}

// ---- fixed-cell fills --------------------------------------------------------------------------------------------

void Paint3DCellFrameX(QPainter& painter, const QRect& rect, bool flat, bool down, const QPalette& palette,
                       bool sides, bool rightSide) {
  if (rect.width() < 2 || rect.height() < 2) return;
  const QColor light = ToQColor(flat ? clBtnShadow : clBtnHighlight, &palette);
  const QColor dark = ToQColor(clBtnShadow, &palette);
  const QColor topLeft = down ? dark : light, bottomRight = down ? light : dark;
  const int l = rect.left(), t = rect.top(), r = RightOf(rect) - 1, b = BottomOf(rect) - 1;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(topLeft);
  painter.drawLine(l, t, r, t);
  if (sides) painter.drawLine(l, t, l, b);
  painter.setPen(bottomRight);
  painter.drawLine(l, b, r, b);
  if (sides && rightSide) painter.drawLine(r, t, r, b);
  painter.restore();
}

QRect DrawFixedCellBackgroundX(QPainter& painter, QWidget* widget, const TFixedCellFillParamsX& p, const QRect& cell,
                               bool flatGrid, bool fill, const QPalette& palette) {
  QRect r = cell;
  std::optional<ScopedCanvasClip> clip;
  if (!p.ClipRect.isEmpty()) clip.emplace(painter, p.ClipRect);
  if (p.FillStyle == cfstThemedX) {
    // A header section; its own edge shows only where the fill is to draw the border.
    // A split-button look fills the cell as it is; a split-button element frames itself all
    // round, so it reaches one pixel past every side.
    QRect f = cell;
    const auto* grid = dynamic_cast<const TCustomDBGridX*>(widget);
    const TDBGridXStyle* gridStyle = grid && grid->Style() ? grid->Style() : GetDefaultDBGridXStyle();
    const bool bothBorders = p.VertBorderInFill && p.HorzBorderInFill;
    if (!bothBorders && !p.SplitButtonFill) {
      if (gridStyle && gridStyle->ThemeTitleFillElement == gtfeSplitButtonX) {
        f.adjust(-1, -1, 1, 1);
      } else {
        if (!p.VertBorderInFill) f.setRight(f.right() + 2);
        if (!p.HorzBorderInFill) f.setBottom(f.bottom() + 2);
      }
    }
    ScopedCanvasClip cellClip(painter, cell);
    QStyleOptionHeader option;
    if (widget) option.initFrom(widget);
    option.rect = f;
    option.palette = HeaderPalette(option.palette, ToQColor(p.Color, &palette));
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (p.Down) option.state |= QStyle::State_Sunken;
    if (p.HotTrack) option.state |= QStyle::State_MouseOver;
    if (p.Highlighted) option.state |= QStyle::State_On;
    QStyle* style = widget ? widget->style() : qApp->style();
    if (p.Highlighted) painter.fillRect(cell, ToQColor(p.Color, &palette));
    else style->drawControl(QStyle::CE_HeaderSection, &option, &painter, widget);
    // Not every style draws a sunken header section: a held one is shaded darker, as themed
    // headers show a press.
    if (p.Down && !p.Highlighted) painter.fillRect(cell, QColor(0, 0, 0, 36));
    r.adjust(2, 1, -2, -1);
    if (p.HorzBorderInFill) r.setBottom(r.bottom() - 1);
    return r;
  }
  if (p.HorzBorderInFill && p.HorzLineColor != clNone) {
    painter.setPen(ToQColor(p.HorzLineColor, &palette));
    painter.drawLine(r.left(), BottomOf(r) - 1, RightOf(r) - 1, BottomOf(r) - 1);
    r.setBottom(r.bottom() - 1);
  }
  const bool raised = !flatGrid && p.FillStyle != cfstGradientX;
  const bool borderInFill = p.VertBorderInFill || p.HorzBorderInFill;
  const QColor face = ToQColor(p.Color, &palette);
  const auto line = [&painter](const QColor& color, int x1, int y1, int x2, int y2) {
    painter.setPen(color);
    painter.drawLine(x1, y1, x2, y2);
  };
  if (p.Draw3D) {
    // With a border in the fill the frame has no sides: the border takes the right edge, the
    // left one gets its own highlight below.
    Paint3DCellFrameX(painter, r, !raised, p.Down, palette, !borderInFill, raised);
    r.adjust(0, 1, 0, -1);
    if (!borderInFill) {
      if (raised) {
        r.adjust(1, 0, -1, 0);
      } else if (p.FillStyle == cfstSolidX) {
        line(face, RightOf(r) - 1, r.top(), RightOf(r) - 1, BottomOf(r) - 1);
        r.setRight(r.right() - 1);
      }
    }
  }
  if (fill) {
    if (p.FillStyle == cfstGradientX) {
      const auto* grid = dynamic_cast<const TCustomDBAxisGridX*>(widget);
      const TColor gridColor = grid ? grid->Color() : clWindow;
      FillGradientRectX(painter, r, GradientStartColorX(p.Color, p.SecondColor, p.Highlighted, gridColor), p.Color);
    } else {
      painter.fillRect(r, face);
    }
    if (p.VertBorderInFill && p.VertLineColor != clNone) {
      line(ToQColor(p.VertLineColor, &palette), RightOf(r) - 1, r.top() + 2, RightOf(r) - 1, BottomOf(r) - 3);
      r.setRight(r.right() - 1);
    }
    if (borderInFill && p.Draw3D && raised)
      line(ToQColor(clBtnHighlight, &palette), r.left(), r.top() + 2, r.left(), BottomOf(r) - 3);
    // The content keeps off the cell's sides.
    r.adjust(1, 0, -1, 0);
    if (!raised) r.setRight(r.right() - 1);
    if (!p.Draw3D) r.setLeft(r.left() + 1);
    return r;
  }
  // Without a fill only the edges the fill would have drawn are drawn.
  if (p.VertBorderInFill) {
    const int x = RightOf(r) - 1;
    line(face, x, r.top(), x, r.top() + 1);
    line(face, x, BottomOf(r) - 2, x, BottomOf(r) - 1);
    if (p.VertLineColor != clNone) line(ToQColor(p.VertLineColor, &palette), x, r.top() + 2, x, BottomOf(r) - 3);
    r.setRight(r.right() - 1);
  }
  if (borderInFill) {
    if (p.Draw3D && raised) {
      line(face, r.left(), r.top(), r.left(), r.top() + 1);
      line(face, r.left(), BottomOf(r) - 2, r.left(), BottomOf(r) - 1);
      line(ToQColor(clBtnHighlight, &palette), r.left(), r.top() + 2, r.left(), BottomOf(r) - 3);
    } else {
      line(face, r.left(), r.top(), r.left(), BottomOf(r) - 1);
    }
    r.setLeft(r.left() + 1);
  }
  return r;
}

}  // namespace velmora::grid
