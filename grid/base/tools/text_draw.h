// Text drawing of grid cells, titles, footers and edits: one helper over QFontMetrics that
// takes the platform's text flags, aligned and wrapped cell text, text reading upwards, and
// the highlights of a search text inside a drawn cell. The painter carries font, pen (the
// font colour) and brush (the cell colour) as a canvas does.
#pragma once

#include "grid/base/tools/color.h"

#include <QRect>
#include <QString>

#include <vector>

class QFont;
class QPainter;

namespace velmora::grid {

// The platform's text flags that the library uses.
enum DrawTextFlagX : quint32 {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
  DT_RTLREADING = 0x20000,
};

// The text with each carriage return that stands alone made a line feed, so that Qt, which
// reads a return as a blank, breaks its lines where cell text is drawn broken. Whatever measures
// wrapped or multi-line cell text outside these routines measures this text.
QString LoneReturnsAsLineFeedsX(const QString& text);

// The text with every line end a blank, as one-line cell text is drawn. Whatever measures one-line
// cell text outside these routines measures this text.
QString LineEndsAsBlanksX(const QString& text);

// Alignment 0 left, 1 right, 2 centre; layout 0 top, 1 centre, 2 bottom.
inline constexpr quint32 kAlignFlags[3] = {0x840, 0x842, 0x841};
inline constexpr quint32 kAlignWrapFlags[3] = {0x850, 0x852, 0x851};

struct DrawTextParamsX {
  int leftMargin = 0;
  int rightMargin = 0;
};

// Draws (or with DT_CALCRECT measures, setting the rectangle's width and height) and answers
// the text's height.
int DrawTextX(QPainter& painter, const QString& text, QRect& rect, quint32 format);
int DrawTextExX(QPainter& painter, const QString& text, QRect& rect, quint32 format,
                const DrawTextParamsX* params);
int TextWidthByDrawTextX(QPainter& painter, const QString& text);

// The second, dithered-brush path of the original (an off-screen copy when the display cannot
// show the brush colour solid) is left out: every surface here is true colour.
void DrawAlignedTextX(QPainter& painter, const QRect& rect, bool fillRect, int dx, int dy,
                      const QString& text, int alignment, int layout, bool wordWrap,
                      bool endEllipsis, int leftMargin, int rightMargin, bool rightToLeft,
                      bool singleLine);

// The same font, bold or normal weight, outlines preferred; a font named "Default" becomes
// "MS Sans Serif".
QFont CreateVerticalFontX(const QFont& font);
// Text reading upwards; never cut (end ellipsis has no effect). Answers its length in pixels.
int DrawVerticalTextX(QPainter& painter, const QRect& rect, bool fillRect, int dx, int dy,
                      const QString& text, int alignment, int layout, bool endEllipsis,
                      bool measureOnly);

// Zero-based positions of every occurrence, overlapping ones included (searching "aa" in
// "aaaa" gives 0, 1, 2).
bool FindTextPositionsX(const QString& text, const QString& searchText, std::vector<int>& positions,
                        bool ignoreCase);
// 0 left to right, 1 right to left (a right-to-left letter or an Arabic digit first), else the
// default; 0 for an empty text.
int GetTextBiDiModeX(const QString& text, int defaultMode);

// Paints the occurrences of the search text where DrawAlignedTextX drew the cell text with
// dx = margin, dy, the same alignment, layout (0 top, 1 centre, 2 bottom) and end ellipsis
// (word-wrapped, or else on one line): each over the highlight colour in the window text colour,
// glyph on glyph. Only the visible part of a long text is laid out.
void DrawSearchTextHighlightsX(QPainter& painter, const QRect& rect, int margin, int dy,
                               const QString& cellText, int alignment, int layout, bool wordWrap,
                               const QString& searchText, bool ignoreCase, TColor highlightColor,
                               bool endEllipsis = false);

// The boxes of the first `length` letters of the text where DrawAlignedTextX drew it with the
// same margins, alignment, layout, wrapping, ellipsis and reading order: one on each line they
// reach; none for letters that do not show.
std::vector<QRect> TextLeadBoxesX(QPainter& painter, const QRect& rect, int margin, int dy, const QString& text,
                                  int length, int alignment, int layout, bool wordWrap, bool endEllipsis,
                                  bool rightToLeft);

}  // namespace velmora::grid
