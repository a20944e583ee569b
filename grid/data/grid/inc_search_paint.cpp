// The incremental-search look of the data grid.
#include "grid/data/grid/inc_search_paint.h"

#include "grid/base/tools/color.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/text_draw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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
                          int prefixLength, int alignment, int layout) {
  const QFontMetrics fm(painter.font());
  const int length = std::min<int>(prefixLength, int(text.size()));
  QRect box = IncSearchPrefixBoxX(rect, dx, dy, text, prefixLength, alignment, layout, fm);
  if (box.isEmpty()) return;
  // A text that reads right to left begins at its right end: the prefix's letters are found
  // where the line lays them out, and drawn there in their joined shapes.
  const bool fromRight = GetTextBiDiModeX(text.left(length), 0) == 1;
  const QRect whole = fromRight ? IncSearchPrefixBoxX(rect, dx, dy, text, int(text.size()), alignment, layout, fm)
                                : QRect();
  if (fromRight) {
    QTextLayout line(text, painter.font());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(painter.layoutDirection());
    line.setTextOption(option);
    line.beginLayout();
    QTextLine only = line.createLine();
    only.setLineWidth(std::max(1, fm.horizontalAdvance(text)) * 4.0);
    line.endLayout();
    const qreal a = only.cursorToX(0), b = only.cursorToX(length);
    const int left = whole.left() + int(std::floor(std::min(a, b)));
    box = QRect(left, whole.top(), whole.left() + int(std::ceil(std::max(a, b))) - left, whole.height());
  }
  painter.save();
  painter.setClipRect(rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.fillRect(box, ToQColor(kSearchYellow));
  painter.setPen(Qt::black);
  if (fromRight) {
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(QPoint(whole.left(), whole.top() + fm.ascent()), text);
  } else {
    painter.drawText(QPoint(box.left(), box.top() + fm.ascent()), text.left(length));
  }
  painter.restore();
}

}  // namespace velmora::grid
