// Search highlights over wrapped text that reads right to left, for every alignment, layout and
// margin: each match is written again glyph on glyph where the cell drew it and nothing else
// changes.
#include "data/data_types.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/text_draw.h"
#include "tests/grid/base/text_highlights.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace wrapped_right_to_left_highlights {

struct WrappedCase {
  const char* what;
  QString text, search;
  int alignment, layout;
  int dx, dy;
  QSize cell;
  bool rightToLeftGrid;
};

// Draws the cell, then its highlights once in white (which must change no pixel when each match
// is written exactly on its glyphs) and once in yellow (which must show).
void ExpectWrappedHighlightsOnTheGlyphs(const WrappedCase& c) {
  SCOPED_TRACE(c.what);
  const QRect cell(QPoint(5, 3), c.cell);
  QImage drawn(cell.width() + 10, cell.height() + 6, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter p(&drawn);
    p.setPen(ToQColor(clWindowText));
    DrawAlignedTextX(p, cell, false, c.dx, c.dy, c.text, c.alignment, c.layout, true, false, 0, 0,
                     c.rightToLeftGrid, false);
  }
  ExpectHighlightsOnTheDrawnGlyphs(drawn, [&](QPainter& p, TColor colour) {
    DrawSearchTextHighlightsX(p, cell, c.dx, c.dy, c.text, c.alignment, c.layout, true, c.search, false, colour,
                              false);
  });
}

TEST(WrappedRightToLeftHighlights, LandOnTheGlyphsForEveryAlignmentAndLayout) {
  const QString mixed = QStringLiteral("שלום two עולם שלום two");
  const QString hebrewOnly = QStringLiteral("שלום עולם טוב שלום עולם");
  const WrappedCase cases[] = {
      {"left, left-to-right grid", mixed, QStringLiteral("two"), 0, 0, 2, 2, {90, 90}, false},
      {"left, right-to-left grid", mixed, QStringLiteral("two"), 0, 0, 2, 2, {90, 90}, true},
      {"centre, left-to-right grid", mixed, QStringLiteral("two"), 2, 0, 2, 2, {91, 90}, false},
      {"centre, right-to-left grid", mixed, QStringLiteral("two"), 2, 0, 2, 2, {91, 90}, true},
      {"right, bottom layout, margin 6", mixed, QStringLiteral("two"), 1, 2, 6, 3, {100, 90}, false},
      {"right, centred vertically, right-to-left grid", mixed, QStringLiteral("two"), 1, 1, 4, 2, {100, 90}, true},
      {"Hebrew words only, right", hebrewOnly, QStringLiteral("עולם"), 1, 0, 2, 2, {80, 90}, false},
      {"Hebrew words only, left, right-to-left grid", hebrewOnly, QStringLiteral("עולם"), 0, 0, 2, 2, {80, 90},
       true},
      {"Hebrew words only, centre", hebrewOnly, QStringLiteral("שלום"), 2, 0, 2, 2, {81, 90}, false},
      {"a match across the line break", hebrewOnly, QStringLiteral("טוב שלום"), 1, 0, 2, 2, {80, 90}, false},
  };
  for (const WrappedCase& c : cases) ExpectWrappedHighlightsOnTheGlyphs(c);
}

}  // namespace wrapped_right_to_left_highlights
