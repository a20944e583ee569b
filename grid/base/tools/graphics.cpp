// Shared drawing, clipping, style, metric and input helpers of the grid library.
#include "grid/base/tools/graphics.h"

#include "grid/base/tools/image_list.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::grid {
namespace {

// from + (to - from) * i / n, worked out exactly: a step that lands on a half rounds to the even
// number, as the rows and lines of a shading are given; floating point put some halves a hair low.
int Channel(int from, int to, int i, int n) {
  // The numerator is exact in 64 bits. Example: from 0 to 255, i = 1, n = 2 gives num 255, q 127,
  // r 1; 2r equals n and q is odd, so the result is 128.
  const long long num = static_cast<long long>(from) * n + static_cast<long long>(to - from) * i;
  long long q = num / n;
  long long r = num % n;
  // C++ division truncates toward zero; for a negative numerator this turns q into the floor with
  // a non-negative remainder, so the rounding test below works the same for both signs.
  if (r < 0) {
    r += n;
    --q;
  }
  if (2 * r > n || (2 * r == n && (q & 1) != 0)) ++q;
  // The result is clamped to the 0 to 255 channel range.
  return int(std::clamp(q, 0LL, 255LL));
}

// Step i of n between the two colours (i = 0 gives `from`, i = n gives `to`).
QColor Step(TColor from, TColor to, int i, int n) {
  // Both ends go through ColorToRGB before their red, green and blue channels are taken.
  const TColor a = ColorToRGB(from), b = ColorToRGB(to);
  return QColor(Channel(a.Red(), b.Red(), i, n), Channel(a.Green(), b.Green(), i, n),
                Channel(a.Blue(), b.Blue(), i, n));
}

}  // namespace

bool IsPointInRectX(const QPoint& p, const QRect& r) {
  // Both edges are inclusive, as far as RightOf and BottomOf place them.
  return r.left() <= p.x() && p.x() <= RightOf(r) && r.top() <= p.y() && p.y() <= BottomOf(r);
}

// The rectangle is empty when either extent, measured with RightOf and BottomOf, is not positive.
bool IsRectEmptyX(const QRect& r) { return !(r.left() < RightOf(r) && r.top() < BottomOf(r)); }

bool StyleServicesEnabledX() {
  const QStyle* style = QApplication::style();
  // Only a style named windows, compared without case, counts as having no style services; having
  // no application style at all also answers false.
  return style && style->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

bool IsCustomStyleActiveX() { return false; }

int MulDivX(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is taken in 64 bits, so a*b cannot overflow. Example: MulDivX(7, 1, 2) gives q 3
  // with r 1, and since 2 ≥ 2 the result is 4; MulDivX(-7, 1, 2) gives -4. A zero divisor or an
  // out-of-range result gives -1.
  const qint64 product = qint64(a) * b;
  qint64 q = product / c;
  const qint64 r = product % c;
  // Round half away from zero.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -qint64(c) : qint64(c))) q += ((product < 0) == (c < 0)) ? 1 : -1;
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return int(q);
}

QFont ScaledFontX(QFont font, int m, int d) {
  // The pixel size is scaled when set, otherwise the point size; a font with neither keeps its
  // size.
  if (font.pixelSize() > 0) font.setPixelSize(MulDivX(font.pixelSize(), m, d));
  else if (font.pointSize() > 0) font.setPointSize(MulDivX(font.pointSize(), m, d));
  return font;
}

int VerticalScrollBarWidthX() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
int HorizontalScrollBarHeightX() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
int DoubleClickTimeX() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }
int DoubleClickDistanceX() { return QGuiApplication::styleHints()->mouseDoubleClickDistance(); }

// The previous region is returned only when clipping was already on. The new rectangle is
// intersected with the existing clip, so nested calls can only narrow it.
std::optional<QRegion> SetCanvasClipRectX(QPainter& painter, const QRect& rect) {
  std::optional<QRegion> previous;
  if (painter.hasClipping()) previous = painter.clipRegion();
  painter.setClipRect(rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  return previous;
}

// This takes what SetCanvasClipRectX returned; nullopt means there was no clip before, so clipping
// is turned off.
void RestoreCanvasClipX(QPainter& painter, const std::optional<QRegion>& previous) {
  if (previous) {
    painter.setClipRegion(*previous);
  } else {
    painter.setClipping(false);
  }
}

void FillGradientRectX(QPainter& painter, const QRect& rect, TColor top, TColor bottom) {
  // Row i takes step i of n - 1, so the first row is exactly top and the last exactly bottom.
  // Example: height 3 gives steps 0, 1 and 2 of 2. A height of 0 or 1 draws nothing.
  const int n = rect.height();
  // A rectangle with no width is a line from its left to its right: nothing to fill.
  if (n <= 1 || rect.width() <= 0) return;
  painter.save();
  for (int i = 0; i < n; ++i)
    painter.fillRect(QRect(rect.left(), rect.top() + i, rect.width(), 1), Step(top, bottom, i, n - 1));
  painter.restore();
}

TColor GradientStartColorX(TColor brush, TColor second, bool highlighted, TColor gridColor) {
  // A highlighted cell mixes the brush with clWindow by 127. Otherwise clDefault as second means a
  // gray of the brush mixed with the grid colour by 240, and any other second colour is used as it
  // is.
  if (highlighted) return MixColorsX(brush, clWindow, 127);
  return second == clDefault ? GrayColorX(MixColorsX(brush, gridColor, 240)) : second;
}

void FrameRectX(QPainter& painter, const QRect& rect, const QColor& color) {
  painter.save();
  painter.setPen(color);
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen outline covers width + 1 pixels, so the rectangle is shrunk by one to keep the
  // frame inside it.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}

void DrawFocusRectX(QWidget& widget, QPainter& painter, const QRect& rect, const QColor& background) {
  QStyleOptionFocusRect option;
  option.initFrom(&widget);
  option.rect = rect;
  // These states are added so the style draws the frame as for focus that is shown, whatever the
  // widget's own state says.
  option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
  option.backgroundColor = background;
  widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}

void DrawShadedLinesX(QPainter& painter, const QPoint& origin, const std::vector<QPoint>& points,
                      TColor from, TColor to) {
  // Points are read as start and end pairs, and an odd last point is ignored. Line k takes colour
  // step k of m - 1, so the first line is from and the last is to; a single line gets from.
  const int m = int(points.size()) / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int k = 0; k < m; ++k) {
    const QPoint a = origin + points[size_t(2 * k)];
    const QPoint b = origin + points[size_t(2 * k + 1)];
    // A polyline leaves out its last point; so does this line, and one that ends where it
    // starts draws nothing.
    if (a == b) continue;
    QPen pen(Step(from, to, k, std::max(m - 1, 1)));
    if (a.y() == b.y()) {
      painter.setPen(pen);
      // The end is pulled one pixel back toward the start, so the end point itself is left out, as
      // in a polyline.
      painter.drawLine(a, QPoint(b.x() + (b.x() > a.x() ? -1 : 1), b.y()));
    } else if (a.x() == b.x()) {
      painter.setPen(pen);
      painter.drawLine(a, QPoint(b.x(), b.y() + (b.y() > a.y() ? -1 : 1)));
    } else {
      // A slanted line, walked pixel by pixel up to its last point: the painter's own lines
      // leave out one end or the other by the way they run.
      QPolygon dots;
      // This is Bresenham's walk with dy negative. Example: a = (0,0), b = (3,1) plots (0,0),
      // (1,0), (2,1) and stops on reaching b without plotting it.
      const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
      const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
      int error = dx + dy;
      for (QPoint p = a; p != b;) {
        dots << p;
        const int twice = 2 * error;
        if (twice >= dy) {
          error += dy;
          p.rx() += sx;
        }
        if (twice <= dx) {
          error += dx;
          p.ry() += sy;
        }
      }
      painter.setPen(pen);
      painter.drawPoints(dots);
    }
  }
  painter.restore();
}

void DrawDottedLineX(QPainter& painter, const QPoint& start, int length, bool horizontal,
                     bool parity) {
  // Dots are spaced twice the pen width apart, so a one-pixel pen marks every other pixel.
  const int step = 2 * std::max(1, painter.pen().width());
  QPoint p = start;
  // The first dot must land where (x + y) & 1 equals parity. Example: start (0,0) with parity true
  // moves to (1,0) and the length shrinks by one, so lines drawn from different starts still line
  // up on one checkerboard.
  if (parity != bool((start.x() + start.y()) & 1)) {
    (horizontal ? p.rx() : p.ry()) += 1;
    --length;
  }
  for (int i = 0; i < length; i += step) {
    painter.drawPoint(horizontal ? QPoint(p.x() + i, p.y()) : QPoint(p.x(), p.y() + i));
  }
}

void DrawImageInRectX(const TImageListX* images, const QPixmap* picture, QPainter& painter,
                      const QRect& cellRect, int imageIndex, int dx, int alignment,
                      const QRect& clipRect) {
  if (!cellRect.intersects(clipRect)) return;
  // The image list's size wins over the picture; with neither, or an empty size, nothing is drawn.
  const QSize size = images ? QSize(images->Width(), images->Height())
                            : (picture ? picture->deviceIndependentSize().toSize() : QSize());
  if (size.isEmpty()) return;
  int x = cellRect.left() + dx;
  // Alignment 1 puts the image against the right edge, 2 centres it, and any other value keeps it
  // at the left. dx is added in every case, and the image is always centred vertically.
  if (alignment == 1) x = RightOf(cellRect) - size.width() + dx;
  if (alignment == 2) x = cellRect.left() + (cellRect.width() - size.width()) / 2 + dx;
  const int y = cellRect.top() + (cellRect.height() - size.height()) / 2;
  const QRect target(QPoint(x, y), size);
  const bool fits = cellRect.contains(target);
  std::optional<ScopedCanvasClip> clip;
  // A clip is set up only when the image would stick out of the cell, and it is held only for the
  // rest of this function.
  if (!fits) clip.emplace(painter, cellRect);
  if (images) {
    images->Draw(painter, x, y, imageIndex);
  } else {
    painter.drawPixmap(x, y, *picture);
  }
}

void DrawImageListImageCenteredX(QPainter& painter, const QRect& rect, const TImageListX& images,
                                 int imageIndex, bool selected) {
  // Both offsets use integer division, so for an odd leftover the extra pixel ends up on the right
  // or bottom side.
  const int x = rect.left() + (rect.width() - images.Width()) / 2;
  const int y = rect.top() + (rect.height() - images.Height()) / 2;
  const bool fits = rect.contains(QRect(x, y, images.Width(), images.Height()));
  std::optional<ScopedCanvasClip> clip;
  if (!fits) clip.emplace(painter, rect);
  images.Draw(painter, x, y, imageIndex, true, selected ? ToQColor(clHighlight) : QColor());
}

void DrawTreeElementX(QPainter& painter, const QRect& rect, int element, bool lineParity,
                      double scaleX, double scaleY, bool mirror, bool ownColors,
                      TTreeViewGlyphStyleX glyphStyle, const QPalette& palette) {
  painter.save();
  const int cx = rect.left() + rect.width() / 2;
  const int cy = rect.top() + rect.height() / 2;
  // Sizes round halves to even (std::nearbyint under the default rounding mode), as the
  // platform's Round does: at 125% the sign inset is 2, not 3.
  const auto round = [](double v) { return int(std::nearbyint(v)); };
  // The box is 2h + 1 pixels wide around the centre: at scale 1, h is 4 and the box is 9 by 9.
  const int hx = round(4 * scaleX), hy = round(4 * scaleY);
  const QRect box(cx - hx, cy - hy, 2 * hx + 1, 2 * hy + 1);
  const QColor lineColor = ownColors ? ToQColor(clBtnShadow, &palette) : painter.pen().color();
  painter.setPen(lineColor);
  // Elements 0 to 7 have a box, 4 to 7 collapsed. The low two bits give 0 lines up and down, 1 up
  // only, 2 down only, and 3 neither with no right line. Elements 8 to 11 are bare lines: 8 up,
  // down and right; 9 up and right; 10 down and right; 11 up and down.
  const bool node = element >= 0 && element <= 7;
  const int gapX = round(scaleX), gapY = round(scaleY);
  // Connecting lines first, the box then covers their middle.
  const bool up = node ? ((element & 3) == 0 || (element & 3) == 1) : (element == 8 || element == 9 || element == 11);
  const bool down = node ? ((element & 3) == 0 || (element & 3) == 2) : (element == 8 || element == 10 || element == 11);
  const bool right = node ? (element & 3) != 3 : element != 11;
  // Around a box, the lines stop one scaled gap short of it; a bare line joins at the centre row,
  // which is why the up line of a bare element is one pixel longer.
  const int top = node ? box.top() - gapY : cy;
  const int bottom = node ? BottomOf(box) + gapY - 1 : cy;
  if (up) DrawDottedLineX(painter, QPoint(cx, rect.top()), top - rect.top() + (node ? 0 : 1), false, lineParity);
  if (down) DrawDottedLineX(painter, QPoint(cx, bottom), BottomOf(rect) - bottom, false, lineParity);
  if (right) {
    const int from = node ? RightOf(box) + gapX - 1 : cx;
    // Mirrored, the side line runs from the rectangle's left edge up to the box's left side less
    // the gap, or to the centre for a bare line.
    if (mirror) {
      const int to = node ? box.left() - gapX : cx;
      DrawDottedLineX(painter, QPoint(rect.left(), cy), to - rect.left(), true, lineParity);
    } else {
      DrawDottedLineX(painter, QPoint(from, cy), RightOf(rect) - from, true, lineParity);
    }
  }
  if (node) {
    const bool collapsed = element >= 4;
    // The themed glyph is drawn only when style services are enabled; otherwise the hand-drawn box
    // is used.
    const bool themed = (glyphStyle == tvgsThemedX || glyphStyle == tvgsExplorerThemedX) &&
                        StyleServicesEnabledX();
    if (themed) {
      QStyleOption option;
      // The explorer variant hands the style a box grown by 4 pixels on each side, and the clip
      // keeps the result inside the element's rectangle.
      option.rect = glyphStyle == tvgsExplorerThemedX ? box.adjusted(-4, -4, 4, 4) : box;
      option.palette = palette;
      option.direction = mirror ? Qt::RightToLeft : Qt::LeftToRight;
      option.state = QStyle::State_Enabled | QStyle::State_Children;
      if (!collapsed) option.state |= QStyle::State_Open;
      ScopedCanvasClip clip(painter, rect);
      QApplication::style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter);
    } else {
      if (ownColors) painter.fillRect(box, ToQColor(clWindow, &palette));
      if (glyphStyle == tvgsClassicX) {
        // The frame is drawn only in the classic style; mirrored, it is shifted one pixel to the
        // left.
        painter.drawRect(box.adjusted(mirror ? -1 : 0, 0, mirror ? -2 : -1, -1));
      }
      painter.setPen(ownColors ? ToQColor(clWindowText, &palette) : lineColor);
      // The minus stroke is inset by the scaled 2 from the box's sides; only a collapsed node adds
      // the vertical stroke that makes it a plus.
      const int sx = round(2 * scaleX), sy = round(2 * scaleY);
      painter.drawLine(box.left() + sx, cy, RightOf(box) - 1 - sx, cy);
      if (collapsed) painter.drawLine(cx, box.top() + sy, cx, BottomOf(box) - 1 - sy);
    }
  }
  painter.restore();
}

// The state as of the input event being handled, not the keyboard's state by now: a key typed
// ahead keeps the modifiers it was typed with.
int GetKeyboardShiftStateX() { return ShiftStateOfX(QGuiApplication::keyboardModifiers()); }

int ShiftStateOfX(Qt::KeyboardModifiers m) {
  // Only Shift, Alt and Control are mapped; Meta and the keypad flag are dropped.
  int state = 0;
  if (m & Qt::ShiftModifier) state |= ssShiftX;
  if (m & Qt::AltModifier) state |= ssAltX;
  if (m & Qt::ControlModifier) state |= ssCtrlX;
  return state;
}

Qt::KeyboardModifiers ModifiersOfShiftStateX(int shift) {
  // This is the inverse mapping; any other bits in shift are ignored.
  Qt::KeyboardModifiers m;
  if (shift & ssShiftX) m |= Qt::ShiftModifier;
  if (shift & ssAltX) m |= Qt::AltModifier;
  if (shift & ssCtrlX) m |= Qt::ControlModifier;
  return m;
}

bool IsDoubleClickX(const QPoint& first, const QPoint& second, qint64 elapsedMs) {
  // Both the time and the distance limits are inclusive.
  const int d = DoubleClickDistanceX();
  return elapsedMs <= DoubleClickTimeX() && std::abs(second.x() - first.x()) <= d &&
         std::abs(second.y() - first.y()) <= d;
}

QPoint GetCursorPosX() { return QCursor::pos(); }

bool IsClickButtonX(Qt::MouseButton button) {
  return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

bool TakeMouseClickMessageX(QWidget* popup, const QWidget* control, const QPoint& globalPos) {
  bool over = false;
  // A null or hidden control never takes the press.
  if (control && control->isVisible()) {
    // Only a press into the client area: a scroll area's frame and bars are not part of it.
    const QWidget* client = control;
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(control)) client = area->viewport();
    // And only where the control itself lies on top: a child or a widget covering it gets its
    // own press.
    over = client->rect().contains(client->mapFromGlobal(globalPos)) && QApplication::widgetAt(globalPos) == client;
  }
  // Decided anew for every closing press: a press elsewhere still reaches what lies under it.
  if (popup) popup->setAttribute(Qt::WA_NoMouseReplay, over);
  return over;
}

bool TakeMouseClickMessageX(QWidget* popup, const QWidget* control, const QMouseEvent& press) {
  // Only a left press can be taken; any other button clears the attribute, so the press that
  // closes the popup is replayed to whatever lies under it.
  if (press.button() == Qt::LeftButton) return TakeMouseClickMessageX(popup, control, press.globalPosition().toPoint());
  if (popup) popup->setAttribute(Qt::WA_NoMouseReplay, false);
  return false;
}

// --- graphic providers

namespace {

// Both statics are made on first use, and the bitmap provider is always in the list.
std::vector<const TGraphicProviderX*>& GraphicProviders() {
  static const TBMPGraphicProviderX bitmaps;
  static std::vector<const TGraphicProviderX*> providers{&bitmaps};
  return providers;
}

}  // namespace

QByteArray TBMPGraphicProviderX::GetImageClassForStream(const QByteArray& data) const {
  // Data is recognised as BMP by its two leading bytes alone.
  return data.startsWith("BM") ? QByteArray("BMP") : QByteArray();
}

void RegisterGraphicProviderX(const TGraphicProviderX* provider) {
  std::vector<const TGraphicProviderX*>& providers = GraphicProviders();
  // A null provider or one already registered is ignored. A new one is put first, so it is asked
  // before every earlier one, the bitmap provider included.
  if (!provider || std::find(providers.begin(), providers.end(), provider) != providers.end()) return;
  providers.insert(providers.begin(), provider);
}

QByteArray GetGraphicClassForDataX(const QByteArray& data) {
  // The first non-empty answer wins; when no provider recognises the data, the result is empty.
  for (const TGraphicProviderX* provider : GraphicProviders()) {
    const QByteArray format = provider->GetImageClassForStream(data);
    if (!format.isEmpty()) return format;
  }
  return QByteArray();
}

int GraphicProvidersCountX() { return int(GraphicProviders().size()); }

}  // namespace velmora::grid
