// Drawing, geometry, style and input helpers every painter and window of the grid library
// shares. Rectangles follow the platform's rule: Right and Bottom lie one past the last pixel
// (QRect x + width, y + height), which is what RightOf and BottomOf give.
#pragma once

#include "grid/base/tools/color.h"

#include <QByteArray>
#include <QFont>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace velmora::grid {

class TImageListX;

inline int RightOf(const QRect& r) { return r.x() + r.width(); }
inline int BottomOf(const QRect& r) { return r.y() + r.height(); }
// A rectangle from its four edges, Right and Bottom exclusive.
inline QRect RectX(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}

// Edges included: Left <= X <= Right and Top <= Y <= Bottom.
bool IsPointInRectX(const QPoint& p, const QRect& r);
bool IsRectEmptyX(const QRect& r);
inline QRect EmptyRectX() { return QRect(0, 0, 0, 0); }
inline QSize RectSizeX(const QRect& r) { return r.size(); }
inline int IfThenIntX(bool condition, int whenTrue, int whenFalse = 0) {
  return condition ? whenTrue : whenFalse;
}
// a * b / c rounded half away from zero, computed in 64 bits; -1 for c = 0 or a result
// outside 32 bits, as the platform's MulDiv answers.
int MulDivX(int a, int b, int c);
// The font's pixel or point size times m/d, rounded as MulDivX.
QFont ScaledFontX(QFont font, int m, int d);
inline int MaxIntX(int a, int b) { return a > b ? a : b; }
inline int MinIntX(int a, int b) { return a < b ? a : b; }

// Whether the application style draws the themed look. The classic look is the Windows-like
// style; every other style counts as themed.
bool StyleServicesEnabledX();
// No custom styles exist in this program: always false. Kept so that painters read as one rule.
bool IsCustomStyleActiveX();

// Metrics of the style and the desktop.
int VerticalScrollBarWidthX();   // SM_CXVSCROLL
int HorizontalScrollBarHeightX();  // SM_CYVSCROLL
int DoubleClickTimeX();
int DoubleClickDistanceX();  // SM_CXDOUBLECLK / SM_CYDOUBLECLK

// Clipping: the canvas clip intersected with the rectangle; the previous clip (none when there
// was none) goes back on restore.
std::optional<QRegion> SetCanvasClipRectX(QPainter& painter, const QRect& rect);
void RestoreCanvasClipX(QPainter& painter, const std::optional<QRegion>& previous);

// Restores the painter's clip on every path.
class ScopedCanvasClip {
 public:
  ScopedCanvasClip(QPainter& painter, const QRect& rect)
      : painter_(painter), previous_(SetCanvasClipRectX(painter, rect)) {}
  ~ScopedCanvasClip() { RestoreCanvasClipX(painter_, previous_); }
  ScopedCanvasClip(const ScopedCanvasClip&) = delete;
  ScopedCanvasClip& operator=(const ScopedCanvasClip&) = delete;

 private:
  QPainter& painter_;
  std::optional<QRegion> previous_;
};

// Vertical gradient: row i of n gets top - i * (top - bottom) / (n - 1) per channel; a
// rectangle one pixel high draws nothing.
void FillGradientRectX(QPainter& painter, const QRect& rect, TColor top, TColor bottom);
// Where a fixed cell's gradient toward `brush` starts: its own second colour, halfway to the
// window colour when highlighted, else (second colour clDefault) a light grey of the brush and
// the grid's colour.
TColor GradientStartColorX(TColor brush, TColor second, bool highlighted, TColor gridColor);
// Points hold pairs (segment start, segment end) as offsets from the origin; segment k of m
// is drawn in from + (to - from) * k / max(m - 1, 1).
void DrawShadedLinesX(QPainter& painter, const QPoint& origin, const std::vector<QPoint>& points,
                      TColor from, TColor to);
void DrawDottedLineX(QPainter& painter, const QPoint& start, int length, bool horizontal,
                     bool parity);
// A one-pixel frame just inside the rectangle (the platform's FrameRect with a solid brush).
void FrameRectX(QPainter& painter, const QRect& rect, const QColor& color);
// The focus frame of an item the widget draws as focused. Drawn as for keyboard focus, since
// some styles draw none otherwise, whatever window holds the focus (a drop-down list never
// does).
void DrawFocusRectX(QWidget& widget, QPainter& painter, const QRect& rect, const QColor& background);

// Picture drawing. Alignment 0 left, 1 right, 2 centre; vertically centred; clipped to the
// cell when it does not fit; nothing when the cell and the clip do not meet.
void DrawImageInRectX(const TImageListX* images, const QPixmap* picture, QPainter& painter,
                      const QRect& cellRect, int imageIndex, int dx, int alignment,
                      const QRect& clipRect);
void DrawImageListImageCenteredX(QPainter& painter, const QRect& rect, const TImageListX& images,
                                 int imageIndex, bool selected);

enum TTreeViewGlyphStyleX : quint8 { tvgsDefaultX, tvgsClassicX, tvgsThemedX, tvgsExplorerThemedX };
// Elements 0..7 are nodes (0..3 expanded, 4..7 collapsed; low two bits: 0 lines up, right and
// down, 1 up and right, 2 right and down, 3 none); 8..11 are line pieces.
void DrawTreeElementX(QPainter& painter, const QRect& rect, int element, bool lineParity,
                      double scaleX, double scaleY, bool mirror, bool ownColors,
                      TTreeViewGlyphStyleX glyphStyle, const QPalette& palette);

// Graphic providers: which picture format reads a block of data. Asked front to back; the
// first answer wins. The bitmap provider ("BMP" for data beginning "BM") is registered first.
class TGraphicProviderX {
 public:
  virtual ~TGraphicProviderX() = default;
  // The format name (as the image readers spell it), empty when this provider does not know it.
  virtual QByteArray GetImageClassForStream(const QByteArray& data) const = 0;
};
class TBMPGraphicProviderX : public TGraphicProviderX {
 public:
  QByteArray GetImageClassForStream(const QByteArray& data) const override;
};
// Inserts at the front unless present; the provider must outlive its registration.
void RegisterGraphicProviderX(const TGraphicProviderX* provider);
QByteArray GetGraphicClassForDataX(const QByteArray& data);
int GraphicProvidersCountX();

// Input.
enum ShiftStateX : quint8 { ssShiftX = 1, ssAltX = 2, ssCtrlX = 4 };
int GetKeyboardShiftStateX();
// The shift state of an event's modifiers.
int ShiftStateOfX(Qt::KeyboardModifiers modifiers);
// The modifiers of a shift state, the other way round.
Qt::KeyboardModifiers ModifiersOfShiftStateX(int shift);
bool IsDoubleClickX(const QPoint& first, const QPoint& second, qint64 elapsedMs);
QPoint GetCursorPosX();
// The left, right and middle buttons; the extra ones (Back, Forward, ...) select, size and
// click nothing.
bool IsClickButtonX(Qt::MouseButton button);
// A press outside a popup that lands on the control which opens it (its client rectangle) must
// not be replayed to that control, or the click that closes the popup would reopen it: answers
// whether the press was such a one and marks the popup so.
bool TakeMouseClickMessageX(QWidget* popup, const QWidget* control, const QPoint& globalPos);
// The same for a closing press of any button: only a left press is held back; the others close
// the popup and still reach the control.
bool TakeMouseClickMessageX(QWidget* popup, const QWidget* control, const QMouseEvent& press);

}  // namespace velmora::grid
