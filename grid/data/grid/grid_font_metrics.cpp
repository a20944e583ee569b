// One font, measured once for every rule of the data grid.
#include "grid/data/grid/grid_font_metrics.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

namespace velmora::grid {

GridFontMetricsX MeasureGridFontX(const QFont& font) {
  const QFontMetrics fm(font);
  GridFontMetricsX m;
  m.WgHeight = fm.height();
  m.CharHeight = fm.height();
  m.ExternalLeading = std::max(0, fm.leading());
  // The part of the line height above the em box.
  m.InternalLeading = std::max(0, fm.height() - QFontInfo(font).pixelSize());
  m.ZeroWidth = fm.horizontalAdvance(QLatin1Char('0'));
  m.AverageCharWidth = fm.averageCharWidth();
  return m;
}

QFont SmallerByOnePointX(const QFont& font) {
  QFont smaller = font;
  if (font.pointSizeF() > 1) {
    smaller.setPointSizeF(font.pointSizeF() - 1);
  } else if (font.pixelSize() > 1) {
    smaller.setPixelSize(font.pixelSize() - 1);
  }
  return smaller;
}

}  // namespace velmora::grid
