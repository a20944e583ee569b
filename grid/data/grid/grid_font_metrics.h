// The text metrics every data-grid rule measures with, taken from one font in one place: the
// height of "Wg", the character height and leadings, the width of "0" and the average character
// width. Qt has no overhang; it is 0.
#pragma once

#include <QFont>

namespace velmora::grid {

struct GridFontMetricsX {
  int WgHeight = 0;
  int CharHeight = 0;
  int ExternalLeading = 0;
  int InternalLeading = 0;
  int ZeroWidth = 0;
  int AverageCharWidth = 0;
  int Overhang = 0;
};

GridFontMetricsX MeasureGridFontX(const QFont& font);

// The font one point smaller that record numbers and check-box areas are measured in.
QFont SmallerByOnePointX(const QFont& font);

}  // namespace velmora::grid
