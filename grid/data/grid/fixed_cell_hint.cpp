// Title and footer tool-tip placement.
#include "grid/data/grid/fixed_cell_hint.h"

namespace velmora::grid {

namespace {

// Integer division toward zero, as the placement rules count.
int Half(int value) { return value / 2; }

}  // namespace

FixedCellHintX CalcFixedCellHintX(const FixedCellHintInputX& in) {
  FixedCellHintX hint;
  const int left = in.Area.left();
  const int right = in.Area.left() + in.Area.width();
  const int limit = in.RightLimit;
  const int w = in.TextWidth;
  hint.Shows = !in.Fits || (in.Alignment == taRightJustify && right < limit - 2);
  if (!hint.Shows) return hint;
  int x = left - 1;
  if (in.Alignment == taRightJustify) x = limit - w - 6;
  else if (in.Alignment == taCenter) x = limit - w + Half(w) - Half(limit - left - 4) - 5;
  // Right-to-left mirrors x across the client width.
  if (in.RightToLeft) x = in.ClientWidth - x;
  hint.Pos = QPoint(x, in.Area.top() - (in.Flat ? 2 : 1));
  // MaxWidth 0 keeps the tip on one line.
  hint.MaxWidth = in.WordWrap ? in.Area.width() - 4 : 0;
  return hint;
}

}  // namespace velmora::grid
