// The small button faces of edit buttons, grid cells with buttons and check-box columns, in the
// classic 3-D look (qdrawutil panels), the themed look (QStyle primitives) and the flat look;
// the check box; and the library-wide cache that paints each distinct face once.
#pragma once

#include "grid/base/tools/color.h"

#include <QPixmap>
#include <QRect>

#include <vector>

class QPainter;

namespace velmora::grid {

enum class ButtonFaceKindX : quint8 {
  DropDown,
  Ellipsis,
  UpDown,
  CheckBox,
  Plus,
  Minus,
  AltDropDown,
  AltUpDown,
};

// Check states: 0 unchecked, 1 checked, 2 grayed.
struct ButtonBitmapInfoX {
  int width = 0;
  int height = 0;
  ButtonFaceKindX kind = ButtonFaceKindX::DropDown;
  bool flat = false;
  bool pressed = false;
  bool hot = false;
  bool enabled = true;
  bool lowerHalf = false;
  quint8 checkState = 0;
  // A face painted for one screen scale or look is not the face of another.
  qreal devicePixelRatio = 1;
  bool themed = false;
  friend bool operator==(const ButtonBitmapInfoX&, const ButtonBitmapInfoX&) = default;
};

class TButtonsBitmapCache {
 public:
  // The face of the key, painted on a miss.
  const QPixmap& GetButtonBitmap(const ButtonBitmapInfoX& key);
  int Count() const { return int(entries_.size()); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    ButtonBitmapInfoX key;
    QPixmap bitmap;
  };
  std::vector<Entry> entries_;
};

TButtonsBitmapCache& ButtonsBitmapCache();
// Empties the cache (after the palette or the style changed).
void ResetButtonsBitmapCache();

// Pressed part: 0 none, 1 upper half or whole face, 2 lower half.
void PaintEditButtonFaceX(QPainter& painter, const QRect& rect, TColor backColor,
                          ButtonFaceKindX kind, int pressedPart, bool flat, bool hot, bool enabled,
                          int checkState);
// One face (not the check box) without the cache.
void PaintButtonFaceByKindX(QPainter& painter, ButtonFaceKindX kind, const QRect& rect,
                            bool enabled, bool flat, bool hot, bool pressed, bool lowerHalf);
void DrawCheckBoxX(QPainter& painter, const QRect& rect, int checkState, bool enabled, bool flat,
                   bool pressed, bool hot);
// Button backgrounds without a sign; the caller draws a picture on top.
void PaintButtonBackgroundX(QPainter& painter, const QRect& rect, TColor color, bool enabled,
                            bool hot, bool flat, bool pressed);
void PaintGlyphButtonBackgroundX(QPainter& painter, const QRect& rect, TColor backColor,
                                 bool pressed, bool flat, bool hot, bool enabled);

// The style's check-box size (the system check-box picture's size).
QSize CheckBoxSizeX();
// Alignment 0 left, 1 right, 2 centre; layout 0 top, 1 centre, 2 bottom.
QRect CheckBoxRectX(const QRect& rect, int alignment, int layout);
int FlatButtonWidthX(int width, bool flat);
// Two thirds of the screen font's height, even when themed and odd when classic, at most the
// scroll-bar width.
int DefaultEditButtonWidthX();

}  // namespace velmora::grid
