// The incremental-search look of the data grid.
#include "grid/data/grid/inc_search_paint.h"

#include "grid/base/tools/color.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/text_draw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <vector>

namespace velmora::grid {

namespace {

// $0000FFFF: the search's yellow.
constexpr TColor kSearchYellow = TColor::Rgb(255, 255, 0);

}  // namespace

TIndicatorGlyphKindX IndicatorGlyphKindX(DataSetState state, bool selected, bool incSearch) {
  switch (state) {
    case dsEdit: return igkEditX;
    case dsInsert: return igkInsertX;
    case dsBrowse: return selected ? igkSelectedX : incSearch ? igkIncSearchX : igkCurrentX;
    default: return igkCurrentX;
  }
}

QRect IncSearchPrefixBoxX(const QRect& rect, int dx, int dy, const QString& text, int prefixLength, int alignment,
                          int layout, const QFontMetrics& fm) {
  const int length = std::min<int>(prefixLength, int(text.size()));
  if (length <= 0 || rect.isEmpty()) return QRect();
  // Placed as the grid's one-line cell text is: the margin on the left, three pixels on the
  // right, centred on the middle; the prefix then sits over the start of that text.
  const int width = fm.horizontalAdvance(text);
  int x = rect.left() + dx;
  if (alignment == 1) x = RightOf(rect) - width - 3;
  if (alignment == 2) x = rect.left() + rect.width() / 2 - width / 2;
  int y = rect.top();
  const int textHeight = fm.height();
  if (layout != 0 && textHeight < rect.height() - dy)
    y = layout == 1 ? (rect.top() + BottomOf(rect) - textHeight) / 2 - dy : BottomOf(rect) - textHeight - 2 * dy;
  return QRect(x, y + dy, fm.horizontalAdvance(text.left(length)), textHeight);
}

void DrawIncSearchPrefixX(QPainter& painter, const QRect& rect, int dx, int dy, const QString& text,
                          int prefixLength, int alignment, int layout, bool wordWrap, bool endEllipsis,
                          bool rightToLeft) {
  // The typed letters are marked where the cell's text shows them, whichever way it reads, and
  // redrawn there in the shapes and places the cell gave them.
  const std::vector<QRect> boxes =
      TextLeadBoxesX(painter, rect, dx, dy, text, prefixLength, alignment, layout, wordWrap, endEllipsis, rightToLeft);
  if (boxes.empty()) return;
  QRegion marked;
  for (const QRect& box : boxes) marked += box;
  painter.save();
  painter.setClipRect(rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  for (const QRect& box : boxes) painter.fillRect(box, ToQColor(kSearchYellow));
  painter.setClipRegion(marked, Qt::IntersectClip);
  painter.setPen(Qt::black);
  DrawAlignedTextX(painter, rect, false, dx, dy, text, alignment, layout, wordWrap, endEllipsis, 0, 0, rightToLeft,
                   !wordWrap);
  painter.restore();
}

}  // namespace velmora::grid
