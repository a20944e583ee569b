// What incremental search adds to a painted grid: the glyph the indicator shows for the
// current record, and the typed prefix painted yellow over the start of the searched cell's
// text, where that text stands whatever its alignment.
#pragma once

#include "data/data_types.h"

#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

namespace velmora::grid {

enum TIndicatorGlyphKindX : quint8 {
  igkCurrentX = 0,
  igkSelectedX = 1,
  igkEditX = 2,
  igkInsertX = 3,
  igkIncSearchX = 4,
};

// The glyph of the current record's indicator cell by the dataset's state.
TIndicatorGlyphKindX IndicatorGlyphKindX(DataSetState state, bool selected, bool incSearch);

// The box the first prefixLength characters of text take when the cell text is written into
// rect with margins dx, dy, alignment (0 left, 1 right, 2 centre) and layout (0 top, 1 centre,
// 2 bottom) on one line. Empty for no prefix.
QRect IncSearchPrefixBoxX(const QRect& rect, int dx, int dy, const QString& text, int prefixLength, int alignment,
                          int layout, const QFontMetrics& fm);

// The prefix in black on yellow over the cell text drawn in the painter's font, the text written
// as DrawAlignedTextX writes it with the same arguments.
void DrawIncSearchPrefixX(QPainter& painter, const QRect& rect, int dx, int dy, const QString& text,
                          int prefixLength, int alignment, int layout, bool wordWrap, bool endEllipsis,
                          bool rightToLeft);

}  // namespace velmora::grid
