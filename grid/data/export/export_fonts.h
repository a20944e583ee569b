// The point size the HTML and RTF exports write for a font.
#pragma once

#include <QFont>

#include <cmath>

namespace velmora::grid {

// Point sizes as set; a font set in pixels counts at 96 pixels per inch.
inline int ExportFontPointSize(const QFont& font) {
  if (font.pointSize() > 0) return font.pointSize();
  if (font.pointSizeF() > 0) return int(std::lround(font.pointSizeF()));
  return font.pixelSize() > 0 ? int(std::lround(font.pixelSize() * 72.0 / 96.0)) : 0;
}

}  // namespace velmora::grid
