// The data grid's row geometry as pure functions: the default data row height from the font
// and the row settings, the fixed height above and below the data rows, the number of whole
// data rows that fit (the record window), the record-number width of the indicator and the
// reference row that saving a position measures from. Tests call them without a window.
#pragma once

#include "grid/data/grid/grid_font_metrics.h"

#include <vector>

namespace velmora::grid {

struct DataRowMetricsX {
  int DataRowHeight = 0;
  int TextLineHeight = 0;
  // The row settings as the fit-to-text rule leaves them (unchanged otherwise).
  int RowHeight = 0;
  int RowLines = 0;
};

// RowHeight and RowLines as the grid holds them (never negative); lineWidth is the grid line
// when horizontal row lines are on, else 0.
DataRowMetricsX CalcDataRowMetricsX(const GridFontMetricsX& m, int rowHeight, int rowLines, bool flat,
                                    int lineWidth, bool fitToText);

// The default row height of a new grid: "Wg" + 3 (+1 flat) + the row line.
int DefaultDataRowHeightX(const GridFontMetricsX& m, bool flat, int lineWidth);

struct FixedRowsHeightX {
  bool Titles = true;
  int TitleRowHeight = 0;
  int FilterRows = 0;
  int FilterRowHeight = 0;
  int FooterRows = 0;
  int DataRowHeight = 0;
  int LineWidth = 0;
  // The footer rows' own heights where they have them (lines, a larger footer font); the rest
  // take the data row height.
  std::vector<int> FooterRowHeights;
};
// The height the title, filter and footer rows take from the client height.
int CalcFixedRowsHeightX(const FixedRowsHeightX& p);

// Whole data rows only, at least one.
int CalcBufferCountX(int clientHeight, int outBoundaryIndents, int fixedHeight, int dataRowHeight, int lineWidth);

// The record numbers' width in the indicator: as many "0" as the record count has digits, + 2,
// + 2 more without the row indicator, at least 11.
int CalcRecNoColWidthX(int recordCount, int zeroWidth, bool rowIndicator);

// How far the middle record of a window of recordCount records lies below the active one
// (the upper of the two middle ones for an even count).
int ReferenceDistanceX(int recordCount, int activeRecord);

}  // namespace velmora::grid
