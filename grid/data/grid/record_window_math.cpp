// The row geometry rules of the data grid, without a window.
#include "grid/data/grid/record_window_math.h"

#include "grid/data/grid/db_grid_types.h"

#include <algorithm>

namespace velmora::grid {

DataRowMetricsX CalcDataRowMetricsX(const GridFontMetricsX& m, int rowHeight, int rowLines, bool flat,
                                    int lineWidth, bool fitToText) {
  DataRowMetricsX r;
  r.RowHeight = std::max(0, rowHeight);
  r.RowLines = std::max(0, rowLines);
  // The padding under the text is 1 pixel when flat and 3 otherwise, plus the row line; for
  // example, not flat with a 1-pixel line gives 4.
  const int extra = (flat ? 1 : 3) + lineWidth;
  const int wg = std::max(1, m.WgHeight);
  if (r.RowHeight > 0 || r.RowLines > 0) {
    r.TextLineHeight = m.ExternalLeading + m.CharHeight;
    // Explicit settings stack that many text lines (external leading plus char height each) on top
    // of the extra RowHeight pixels, with no padding added.
    r.DataRowHeight = r.TextLineHeight * r.RowLines + r.RowHeight;
  } else {
    r.TextLineHeight = wg;
    r.DataRowHeight = wg + extra;
  }
  if (fitToText) {
    const int lines = (r.DataRowHeight - extra) / wg;
    const int rest = (r.DataRowHeight - extra) % wg;
    // Rounds the space above the padding to whole "Wg" lines. A remainder up to half a line is
    // dropped unless that would leave no line at all; for example, wg 16, extra 4 and height 30
    // give 26 = 1 line rest 10, which rounds up to 2 lines, so the height becomes 36.
    r.DataRowHeight = (rest <= wg / 2 && lines > 0 ? lines : lines + 1) * wg + extra;
    r.RowLines = (r.DataRowHeight - extra) / wg;
    // After fitting, RowHeight holds the padding and RowLines the fitted line count.
    r.RowHeight = extra;
  }
  return r;
}

int DefaultDataRowHeightX(const GridFontMetricsX& m, bool flat, int lineWidth) {
  return m.WgHeight + (flat ? 1 : 3) + lineWidth;
}

int CalcFixedRowsHeightX(const FixedRowsHeightX& p) {
  int h = 0;
  if (p.Titles) h += p.TitleRowHeight + p.LineWidth;
  h += p.FilterRows * (p.FilterRowHeight + p.LineWidth);
  for (int i = 0; i < p.FooterRows; ++i)
    h += (i < int(p.FooterRowHeights.size()) ? p.FooterRowHeights[size_t(i)] : p.DataRowHeight) + p.LineWidth;
  // Footers add one more line width below them.
  if (p.FooterRows > 0) h += p.LineWidth;
  return h;
}

int CalcBufferCountX(int clientHeight, int outBoundaryIndents, int fixedHeight, int dataRowHeight, int lineWidth) {
  const int step = std::max(1, dataRowHeight + lineWidth);
  // The step is at least 1, so a zero row height cannot divide by zero, and the result is at least
  // one row even when nothing fits.
  return std::max(1, (clientHeight - outBoundaryIndents - fixedHeight) / step);
}

int CalcRecNoColWidthX(int recordCount, int zeroWidth, bool rowIndicator) {
  int digits = 1;
  // Counts decimal digits; for example, 12345 records give 5 and 0 gives 1.
  for (int n = std::max(0, recordCount); n >= 10; n /= 10) ++digits;
  int width = digits * zeroWidth + 2;
  if (!rowIndicator) width += 2;
  return std::max(width, kIndicatorWidth);
}

int ReferenceDistanceX(int recordCount, int activeRecord) {
  // For example, 5 records with the active one at 7 give 7 - 2 + 0 = 5; 4 records give 7 - 2 + 1 =
  // 6.
  return activeRecord - recordCount / 2 + (recordCount + 1) % 2;
}

}  // namespace velmora::grid
