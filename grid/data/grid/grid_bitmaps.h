// The data grid's classic bitmaps, loaded once for every grid of the process: the indicator
// glyphs (current record, edit, insert, selected, the white arrow and that arrow on the
// incremental search's yellow) and the sort glyphs (plain markers, the drop-down sign and the
// framed markers), with the small font that writes sort indexes beside the markers.
#pragma once

#include <QFont>

namespace velmora::grid {

class TImageListX;

// Indexes of the indicator list.
enum TIndicatorBitmapX : int {
  ibArrowX = 0,
  ibEditX = 1,
  ibInsertX = 2,
  ibMultiDotX = 3,
  ibMultiArrowX = 4,
  ibArrowWhiteX = 5,
  ibArrowOnYellowX = 6,
};

// Indexes of the sort list.
enum TSortBitmapX : int {
  sbDownX = 0,
  sbUpX = 1,
  sbDropDownX = 2,
  sbDownFramedX = 3,
  sbUpFramedX = 4,
};

struct GridBitmapsX {
  TImageListX* Indicators;
  TImageListX* SortMarkers;
  // Height of "DBSMDOWNX" as loaded; the sort index font follows it.
  int SortDownHeight;
  QFont SortIndexFont;
};

// Loads the bitmaps on first use and keeps them to the end of the process.
const GridBitmapsX& GridBitmaps();

}  // namespace velmora::grid
