// Painters of the edit-button faces and the check box, and the cache of painted faces.
#include "grid/base/tools/button_faces.h"

#include "grid/base/tools/graphics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace velmora::grid {
namespace {

QPalette Palette() { return QApplication::palette(); }
// The colours a style draws a face of this state in: a disabled face takes the disabled group,
// as the option a disabled widget fills for itself does, and not the active one.
QPalette PaletteFor(bool enabled) {
  QPalette palette = Palette();
  palette.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
  return palette;
}
QColor Sys(TColor c) { return ToQColor(c); }

// Sunken needs both enabled and pressed, so a pressed disabled face is drawn raised; hover is
// shown only on an enabled face that is not pressed. For example, enabled=false and pressed=true
// give State_Raised alone.
QStyle::State ButtonState(bool enabled, bool hot, bool pressed) {
  QStyle::State s = QStyle::State_None;
  if (enabled) s |= QStyle::State_Enabled;
  if (enabled && pressed) s |= QStyle::State_Sunken;
  else s |= QStyle::State_Raised;
  if (enabled && hot && !pressed) s |= QStyle::State_MouseOver;
  return s;
}

// The shared background of every face; answers the sign area.
QRect PaintBackground(QPainter& p, const QRect& rect, bool enabled, bool flat, bool hot, bool pressed) {
  // Themed faces leave the whole panel to the style and give the sign a 2-pixel inset. A 16x16
  // rect yields a 12x12 sign area at (2,2).
  if (StyleServicesEnabledX()) {
    QStyleOptionButton option;
    option.rect = rect;
    option.palette = PaletteFor(enabled);
    if (flat) {
      // The flat themed face is a tool-bar button, hot whenever it is not pressed.
      option.state = ButtonState(enabled, true, pressed) | QStyle::State_AutoRaise;
      QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p);
    } else {
      option.state = ButtonState(enabled, hot, pressed);
      QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p);
    }
    return rect.adjusted(2, 2, -2, -2);
  }
  // The classic flat face is only a fill with no bevel, so the sign area shrinks by one pixel per
  // side instead of two.
  if (flat) {
    p.fillRect(rect, Sys(clBtnFace));
    return rect.adjusted(1, 1, -1, -1);
  }
  const QBrush face = Palette().button();
  // qDrawWinButton draws the 2-pixel bevel, sunken when pressed, and fills the inside with the
  // palette's button brush.
  qDrawWinButton(&p, rect, Palette(), pressed, &face);
  return rect.adjusted(2, 2, -2, -2);
}

// Draws square dots or bars: enabled in the text colour, disabled embossed; themed as shaded
// horizontal lines.
void PaintSignRects(QPainter& p, const std::vector<QRect>& parts, bool enabled) {
  // Themed signs become one horizontal line per pixel row of each part. The coordinates are
  // relative to the part's top-left corner, which DrawShadedLinesX takes as the origin.
  if (StyleServicesEnabledX()) {
    const TColor from = enabled ? MixColorsPercentX(cl3DDkShadow, clBlack, 30) : clGrayText;
    const TColor to = enabled ? cl3DDkShadow : MixColorsPercentX(clGrayText, clWhite, 30);
    for (const QRect& r : parts) {
      std::vector<QPoint> lines;
      for (int y = 0; y < r.height(); ++y) {
        lines.push_back(QPoint(0, y));
        lines.push_back(QPoint(r.width(), y));
      }
      DrawShadedLinesX(p, r.topLeft(), lines, from, to);
    }
    return;
  }
  // The disabled classic sign is drawn twice. First comes a highlight copy offset by (1,1), then
  // the shadow-coloured copy on top, which leaves the embossed look.
  if (!enabled) {
    for (const QRect& r : parts) p.fillRect(r.translated(1, 1), Sys(clBtnHighlight));
  }
  for (const QRect& r : parts) p.fillRect(r, Sys(enabled ? clBtnText : clBtnShadow));
}

void PaintEllipsis(QPainter& p, const QRect& area, bool enabled, bool pressed) {
  // Dot size and spacing grow with the area. Width 7 gives 1-pixel dots with 1-pixel gaps (5 wide
  // in all), width 10 gives 2-pixel dots with 1-pixel gaps (8 wide), and width 12 gives 2 and 2
  // (10 wide).
  const int side = area.width() <= 7 ? 1 : 2;
  const int gap = area.width() < 12 ? 1 : 2;
  const int total = 3 * side + 2 * gap;
  const int off = pressed ? 1 : 0;
  // Pressed signs shift one pixel right and down, following the sunken face.
  const int x = area.left() + (area.width() - total) / 2 + off;
  const int y = area.top() + (area.height() - side) / 2 + off;
  std::vector<QRect> dots;
  for (int i = 0; i < 3; ++i) dots.push_back(QRect(x + i * (side + gap), y, side, side));
  PaintSignRects(p, dots, enabled);
}

void PaintPlusMinus(QPainter& p, const QRect& area, bool plus, bool flat, bool enabled, bool pressed) {
  const int s = std::min(area.width(), area.height());
  // The bar starts at 4/7 of the shorter side with a third of that as thickness. Its parity is
  // then matched to the side so it centres evenly, and for a plus also to the thickness so the
  // crossing bar centres on it. For side 11, flat, plus: l=6, t=2, flat makes 5, and the parity
  // with t makes 6.
  int l = std::max(1, s * 4 / 7);
  const int t = std::max(1, l / 3);
  if (flat) --l;
  if ((l & 1) != (s & 1)) ++l;
  if (plus && (l & 1) != (t & 1)) l += s < 12 ? 1 : -1;
  l = std::max(l, 1);
  const int off = pressed ? 1 : 0;
  const int x = area.left() + (area.width() - l) / 2 + off;
  const int y = area.top() + (area.height() - t) / 2 + off;
  std::vector<QRect> bars{QRect(x, y, l, t)};
  // The vertical bar is offset by l/2-t/2 right and up. With l=6 and t=2 it spans rows y-2..y+3 at
  // columns x+2..x+3, crossing the horizontal bar at its middle.
  if (plus) bars.push_back(QRect(x + (l / 2 - t / 2), y - (l / 2 - t / 2), t, l));
  PaintSignRects(p, bars, enabled);
}

// How a triangle is coloured: the frame control's arrow (disabled: embossed), the alternative
// arrow (disabled: the grey text colour), or the themed shading.
enum class ArrowInk { FrameControl, Alt, Shaded };

// A filled triangle of horizontal lines, d wide at its base, centred in the face.
void PaintTriangle(QPainter& p, const QRect& face, int d, bool down, bool enabled, bool pressed,
                   ArrowInk ink) {
  // A triangle d wide has d/2+1 rows, one pixel narrower at each end per row. For d=7 that is 4
  // rows with insets 0 to 3. An up arrow reverses the insets so the apex is on top.
  const int lines = d / 2 + 1;
  const int off = pressed ? 1 : 0;
  const int x0 = face.left() + (face.width() - d) / 2 + off;
  const int y0 = face.top() + (face.height() - lines) / 2 + off;
  std::vector<QPoint> pts;
  for (int i = 0; i < lines; ++i) {
    const int inset = down ? i : lines - 1 - i;
    // The points are made relative to the face's top-left corner, because DrawShadedLinesX adds
    // that origin back.
    pts.push_back(QPoint(x0 + inset - face.left(), y0 + i - face.top()));
    pts.push_back(QPoint(x0 + d - inset - face.left(), y0 + i - face.top()));
  }
  if (ink == ArrowInk::Shaded) {
    TColor from = enabled ? MixColorsPercentX(cl3DDkShadow, clBlack, 30) : clGrayText;
    TColor to = enabled ? cl3DDkShadow : MixColorsPercentX(clGrayText, clWhite, 30);
    // An up arrow takes the two shading colours in the opposite order from a down arrow.
    if (!down) std::swap(from, to);
    DrawShadedLinesX(p, face.topLeft(), pts, from, to);
    return;
  }
  // Only the frame-control ink embosses when disabled: a highlight copy at (1,1) under a shadow
  // copy. The alternative ink falls through to the plain grey text colour below.
  if (!enabled && ink == ArrowInk::FrameControl) {
    DrawShadedLinesX(p, face.topLeft() + QPoint(1, 1), pts, clBtnHighlight, clBtnHighlight);
    DrawShadedLinesX(p, face.topLeft(), pts, clBtnShadow, clBtnShadow);
    return;
  }
  const TColor color = enabled ? clWindowText : clGrayText;
  DrawShadedLinesX(p, face.topLeft(), pts, color, color);
}

int AltArrowWidth(const QRect& face) {
  // The width steps with the shorter side: 19 or more gives 9, 16 to 18 gives 7, 12 to 15 gives 5
  // (also any smaller themed face), and otherwise 3. A 14x20 face gets 5.
  const int s = std::min(face.width(), face.height());
  if (s >= 19) return 9;
  if (s >= 16) return 7;
  if (s >= 12 || StyleServicesEnabledX()) return 5;
  return 3;
}

void PaintStyleArrow(QPainter& p, QStyle::PrimitiveElement element, const QRect& area, bool enabled,
                     bool hot, bool pressed) {
  QStyleOption option;
  // The arrow's rect moves with the pressed face, one pixel right and down, as the painted signs
  // do.
  option.rect = area.translated(pressed ? 1 : 0, pressed ? 1 : 0);
  option.palette = PaletteFor(enabled);
  option.state = ButtonState(enabled, hot, pressed);
  QApplication::style()->drawPrimitive(element, &option, &p);
}

void PaintKind(QPainter& p, ButtonFaceKindX kind, const QRect& rect, bool enabled, bool flat,
               bool hot, bool pressed, bool lowerHalf) {
  const bool themed = StyleServicesEnabledX();
  switch (kind) {
    case ButtonFaceKindX::Ellipsis:
      PaintEllipsis(p, PaintBackground(p, rect, enabled, flat, hot, pressed), enabled, pressed);
      break;
    case ButtonFaceKindX::Plus:
    case ButtonFaceKindX::Minus: {
      const QRect area = PaintBackground(p, rect, enabled, flat, hot, pressed);
      if (!themed && !flat) p.fillRect(area, Sys(clBtnFace));
      PaintPlusMinus(p, area, kind == ButtonFaceKindX::Plus, flat, enabled, pressed);
      break;
    }
    case ButtonFaceKindX::DropDown: {
      const QRect area = PaintBackground(p, rect, enabled, flat, hot, pressed);
      if (themed) {
        PaintStyleArrow(p, QStyle::PE_IndicatorArrowDown, area, enabled, hot, pressed);
      } else {
        // The classic drop-down arrow is 7 wide once the shorter side reaches 16, otherwise 5. It
        // is centred in the whole face rect, not in the sign area.
        PaintTriangle(p, rect, AltArrowWidth(rect) >= 7 ? 7 : 5, true, enabled, pressed, ArrowInk::FrameControl);
      }
      break;
    }
    case ButtonFaceKindX::UpDown: {
      const QRect area = PaintBackground(p, rect, enabled, flat, hot, pressed);
      // The style's spin arrow is used only when the sign area is at least 5 pixels tall.
      if (themed && area.height() >= 5) {
        PaintStyleArrow(p, lowerHalf ? QStyle::PE_IndicatorSpinDown : QStyle::PE_IndicatorSpinUp,
                        area, enabled, hot, pressed);
      } else if (themed) {
        // Halves of a short flat button leave the style's spin arrow no room to draw in.
        PaintTriangle(p, rect, 3, lowerHalf, enabled, pressed, ArrowInk::Shaded);
      } else {
        // The classic spin arrow is capped at 5 wide. A face whose shorter side is 20 would get 9
        // from AltArrowWidth but draws 5.
        PaintTriangle(p, rect, std::min(AltArrowWidth(rect), 5), lowerHalf, enabled, pressed, ArrowInk::FrameControl);
      }
      break;
    }
    case ButtonFaceKindX::AltDropDown:
    case ButtonFaceKindX::AltUpDown: {
      // The alternative faces ignore the sign area and centre the triangle in the whole rect. The
      // upper half of AltUpDown points up, and every other part points down.
      PaintBackground(p, rect, enabled, flat, hot, pressed);
      const bool down = kind == ButtonFaceKindX::AltDropDown || lowerHalf;
      PaintTriangle(p, rect, AltArrowWidth(rect), down, enabled, pressed, themed ? ArrowInk::Shaded : ArrowInk::Alt);
      break;
    }
    // Check boxes are painted by DrawCheckBoxX; this switch draws nothing for them.
    case ButtonFaceKindX::CheckBox: break;
  }
}

void DrawEdgeThin(QPainter& p, const QRect& r, bool sunken) {
  // Line width 1 and mid width 0 give a single-pixel raised or sunken frame.
  qDrawShadeRect(&p, r, Palette(), sunken, 1, 0, nullptr);
}

void PaintCached(QPainter& p, const QRect& target, const ButtonBitmapInfoX& key) {
  // An empty target is skipped, so no zero-sized face enters the cache.
  if (target.isEmpty()) return;
  const QPixmap& face = ButtonsBitmapCache().GetButtonBitmap(key);
  // The key was built from this same rect, so the pixmap's logical size equals the target.
  p.drawPixmap(target, face);
}

ButtonBitmapInfoX Key(const QPainter& p, const QRect& r, ButtonFaceKindX kind, bool flat,
                      bool pressed, bool hot, bool enabled, bool lowerHalf, int checkState) {
  ButtonBitmapInfoX key;
  // Negative sizes are kept as 0; the cache still makes a bitmap of at least one device pixel.
  key.width = std::max(r.width(), 0);
  key.height = std::max(r.height(), 0);
  key.kind = kind;
  key.flat = flat;
  key.pressed = pressed;
  key.hot = hot;
  key.enabled = enabled;
  key.lowerHalf = lowerHalf;
  key.checkState = quint8(checkState);
  // Without a paint device the face is keyed at ratio 1.
  key.devicePixelRatio = p.device() ? p.device()->devicePixelRatioF() : 1;
  key.themed = StyleServicesEnabledX();
  return key;
}

}  // namespace

const QPixmap& TButtonsBitmapCache::GetButtonBitmap(const ButtonBitmapInfoX& key) {
  // The lookup is a linear scan comparing whole keys. The cache gains one entry per distinct key
  // until it is cleared.
  for (const Entry& e : entries_) {
    if (e.key == key) return e.bitmap;
  }
  // The bitmap is sized in device pixels and then declared at the key's ratio. A 16x16 key at
  // ratio 1.5 becomes a 24x24 pixmap that paints as 16x16 logical pixels.
  QPixmap bitmap(QSize(std::max(1, qRound(key.width * key.devicePixelRatio)),
                       std::max(1, qRound(key.height * key.devicePixelRatio))));
  bitmap.setDevicePixelRatio(key.devicePixelRatio);
  // The face colour goes in first, so any pixel the painters leave untouched shows the button
  // face.
  bitmap.fill(Sys(clBtnFace));
  {
    // The painter lives only inside this block, so painting has ended before the bitmap is copied
    // into the cache.
    QPainter p(&bitmap);
    const QRect r(0, 0, key.width, key.height);
    if (key.kind == ButtonFaceKindX::CheckBox) {
      DrawCheckBoxX(p, r, key.checkState, key.enabled, key.flat, key.pressed, key.hot);
    } else {
      PaintButtonFaceByKindX(p, key.kind, r, key.enabled, key.flat, key.hot, key.pressed, key.lowerHalf);
    }
  }
  entries_.push_back({key, bitmap});
  // The returned reference points into the vector. It holds only until the next miss or Clear,
  // since push_back may move the entries.
  return entries_.back().bitmap;
}

TButtonsBitmapCache& ButtonsBitmapCache() {
  // A function-local static is built on first use and is shared by every face painter in the
  // process.
  static TButtonsBitmapCache cache;
  return cache;
}

void ResetButtonsBitmapCache() { ButtonsBitmapCache().Clear(); }

void PaintButtonFaceByKindX(QPainter& painter, ButtonFaceKindX kind, const QRect& rect,
                            bool enabled, bool flat, bool hot, bool pressed, bool lowerHalf) {
  if (kind == ButtonFaceKindX::CheckBox) return;
  // Classic flat faces are clipped to the rect, or one pixel inside it when hot, leaving room for
  // the thin edge drawn afterwards.
  const bool classicFlat = flat && !StyleServicesEnabledX();
  std::optional<ScopedCanvasClip> clip(std::in_place, painter,
                                       classicFlat && hot ? rect.adjusted(1, 1, -1, -1) : rect);
  QRect r = rect;
  // The classic flat face is painted larger so that its own 3-D border falls outside.
  if (classicFlat) r = r.adjusted(hot ? -1 : -2, hot ? -1 : -2, hot ? 1 : 2, hot ? 1 : 2);
  PaintKind(painter, kind, r, enabled, flat, hot, pressed, lowerHalf);
  if (classicFlat && hot) {
    // The edge goes inside the caller's own clip, which the face's clip narrowed.
    clip.reset();
    DrawEdgeThin(painter, rect, pressed);
  }
}

void DrawCheckBoxX(QPainter& painter, const QRect& rect, int checkState, bool enabled, bool flat,
                   bool pressed, bool hot) {
  const int side = std::min(rect.width(), rect.height());
  // The box is the largest centred square. A 20x14 rect gives a 14x14 box starting 3 pixels in.
  QRect box(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2, side, side);
  const bool themed = StyleServicesEnabledX();
  std::optional<ScopedCanvasClip> clip;
  if (flat) {
    // A flat classic box grows one pixel and is clipped one pixel inside, so the clip equals the
    // original square. Themed boxes are clipped two pixels in.
    if (!themed) box = box.adjusted(-1, -1, 1, 1);
    clip.emplace(painter, box.adjusted(themed ? 2 : 1, themed ? 2 : 1, themed ? -2 : -1, themed ? -2 : -1));
  }
  if (themed) {
    QStyleOptionButton option;
    const QSize indicator = CheckBoxSizeX();
    // The style's indicator keeps its own size and is centred in the box rather than stretched to
    // it.
    option.rect = QRect(box.left() + (box.width() - indicator.width()) / 2,
                        box.top() + (box.height() - indicator.height()) / 2, indicator.width(),
                        indicator.height());
    option.palette = PaletteFor(enabled);
    option.state = ButtonState(enabled, hot, pressed);
    // 1 maps to On, 2 to NoChange, and any other value to Off.
    option.state |= checkState == 1 ? QStyle::State_On : checkState == 2 ? QStyle::State_NoChange : QStyle::State_Off;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
  } else {
    // The classic sunken box; grayed boxes show a grey mark on the face colour.
    const QBrush fill(Sys(checkState == 2 || !enabled || pressed ? clBtnFace : clWindow));
    qDrawWinPanel(&painter, box, Palette(), true, &fill);
    if (checkState != 0) {
      const QColor mark = Sys(checkState == 2 || !enabled ? clBtnShadow : clWindowText);
      // The mark keeps a pixel clear of the 2-pixel sunken frame, its pen width included.
      const int pen = std::max(1, (box.width() - 6) / 5);
      const int inset = 3 + (pen + 1) / 2;
      const QRect in = box.adjusted(inset, inset, -inset, -inset);
      painter.save();
      painter.setPen(QPen(mark, pen));
      // The polyline runs from the left middle down to a third of the way across near the bottom,
      // then up to the top-right corner.
      painter.drawPolyline(QPolygon({QPoint(in.left(), in.top() + in.height() / 2),
                                     QPoint(in.left() + in.width() / 3, in.bottom() - 1),
                                     QPoint(in.right(), in.top())}));
      painter.restore();
    }
  }
  // The clip is dropped first, because the flat frame lies outside it.
  clip.reset();
  if (flat) {
    // The flat frame is the face colour on a hot classic box and the shadow colour otherwise.
    FrameRectX(painter, box.adjusted(1, 1, -1, -1), Sys(!themed && hot ? clBtnFace : clBtnShadow));
  }
}

void PaintButtonBackgroundX(QPainter& painter, const QRect& rect, TColor color, bool enabled,
                            bool hot, bool flat, bool pressed) {
  // Only the themed look pre-fills with the caller's colour, so it shows wherever the style's
  // panel leaves pixels unpainted. Classic backgrounds ignore the colour.
  if (StyleServicesEnabledX()) painter.fillRect(rect, ToQColor(color));
  PaintBackground(painter, rect, enabled, flat, hot, pressed);
}

void PaintGlyphButtonBackgroundX(QPainter& painter, const QRect& rect, TColor backColor,
                                 bool pressed, bool flat, bool hot, bool enabled) {
  const bool themed = StyleServicesEnabledX();
  const bool classicFlat = flat && !themed;
  std::optional<ScopedCanvasClip> clip(std::in_place, painter,
                                       classicFlat && hot ? rect.adjusted(1, 1, -1, -1) : rect);
  QRect r = rect;
  if (classicFlat) r = r.adjusted(hot ? -1 : -2, hot ? -1 : -2, hot ? 1 : 2, hot ? 1 : 2);
  // clNone means no fill under the themed panel.
  if (themed && backColor != clNone) painter.fillRect(rect, ToQColor(backColor));
  PaintBackground(painter, r, enabled, flat, hot, pressed);
  if (classicFlat && hot) {
    clip.reset();
    DrawEdgeThin(painter, rect, pressed);
  }
}

void PaintEditButtonFaceX(QPainter& painter, const QRect& rect, TColor backColor,
                          ButtonFaceKindX kind, int pressedPart, bool flat, bool hot, bool enabled,
                          int checkState) {
  const bool themed = StyleServicesEnabledX();
  const QColor back = ToQColor(backColor);
  if (kind == ButtonFaceKindX::CheckBox) {
    // Square it: the longer side loses equally at both ends, an odd pixel at the bottom or right.
    QRect r = rect;
    // A 21x14 rect gives d=7: 3 pixels go from the left and 4 from the right, leaving 14x14.
    const int d = r.width() - r.height();
    if (d > 0) r = RectX(r.left() + d / 2, r.top(), RightOf(r) - (d - d / 2), BottomOf(r));
    if (d < 0) r = RectX(r.left(), r.top() + (-d) / 2, RightOf(r), BottomOf(r) - (-d - (-d) / 2));
    // A flat classic check box is cached one pixel smaller per side. Its rect then grows back for
    // the sunken hot edge or the frame in the back colour.
    if (flat && !themed) r = r.adjusted(1, 1, -1, -1);
    PaintCached(painter, r, Key(painter, r, kind, flat, pressedPart != 0, hot, enabled, false, checkState));
    if (flat) {
      if (!themed) r = r.adjusted(-1, -1, 1, 1);
      if (hot && !themed) {
        DrawEdgeThin(painter, r, true);
        return;
      }
      FrameRectX(painter, r, back);
    }
    return;
  }
  // A flat classic face that is not hot is inset one pixel and framed in the back colour. A hot
  // one is painted full size.
  const bool flatFrame = flat && !hot && !themed;
  const QRect r = flatFrame ? rect.adjusted(1, 1, -1, -1) : rect;
  if (kind == ButtonFaceKindX::UpDown || kind == ButtonFaceKindX::AltUpDown) {
    // Each half is half the height, one taken from the top and one from the bottom. With height 15
    // both are 7 rows, and the middle row is filled with the back colour below.
    const int half = r.height() / 2;
    QRect upper(r.left(), r.top(), r.width(), half);
    QRect lower(r.left(), BottomOf(r) - half, r.width(), half);
    // Themed alternative halves each grow one row toward the middle.
    if (themed && kind == ButtonFaceKindX::AltUpDown) {
      upper.setHeight(upper.height() + 1);
      lower.setTop(lower.top() - 1);
    }
    if ((r.height() & 1) || flatFrame) {
      painter.fillRect(QRect(r.left(), r.top() + half, r.width(), r.height() - 2 * half), back);
    }
    // pressedPart 1 presses only the upper half and 2 only the lower. The lowerHalf flag keeps the
    // two halves' arrows apart in the cache.
    PaintCached(painter, upper, Key(painter, upper, kind, flat, pressedPart == 1, hot, enabled, false, 0));
    PaintCached(painter, lower, Key(painter, lower, kind, flat, pressedPart == 2, hot, enabled, true, 0));
  } else {
    PaintCached(painter, r, Key(painter, r, kind, flat, pressedPart != 0, hot, enabled, false, 0));
  }
  if (flatFrame) {
    // This frame covers the one-pixel margin left by the inset with the back colour.
    FrameRectX(painter, rect, back);
  }
}

QSize CheckBoxSizeX() {
  const QStyle* style = QApplication::style();
  return QSize(style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight));
}

QRect CheckBoxRectX(const QRect& rect, int alignment, int layout) {
  const QSize size = CheckBoxSizeX();
  // The indicator is shrunk to fit a smaller rect. Alignment or layout values other than 1 and 2
  // leave it at the left or top.
  const int w = std::min(size.width(), rect.width());
  const int h = std::min(size.height(), rect.height());
  int x = rect.left(), y = rect.top();
  if (rect.width() > w) {
    if (alignment == 1) x = RightOf(rect) - w;
    // For a 40-wide rect at x 0 and a 13-wide indicator, x = 20 - 6 = 14.
    if (alignment == 2) x = rect.left() + rect.width() / 2 - w / 2;
  }
  if (rect.height() > h) {
    if (layout == 1) y = rect.top() + rect.height() / 2 - h / 2;
    if (layout == 2) y = BottomOf(rect) - h;
  }
  return QRect(x, y, w, h);
}

int FlatButtonWidthX(int width, bool flat) {
  // Flat buttons are a third wider, rounded: 15 becomes 20, and 16 becomes 21.
  return flat ? int(std::nearbyint(width * 4.0 / 3.0)) : width;
}

int DefaultEditButtonWidthX() {
  const int h = QFontMetrics(QApplication::font()).height();
  // A 16-pixel font gives 10.67, rounded to 11, which a themed look bumps to 12. A 15-pixel font
  // gives 10, which stays 10 when themed and becomes 11 when classic.
  int w = int(std::nearbyint(h / 3.0 * 2.0));
  if (StyleServicesEnabledX() ? (w & 1) : !(w & 1)) ++w;
  return std::min(w, VerticalScrollBarWidthX());
}

}  // namespace velmora::grid
