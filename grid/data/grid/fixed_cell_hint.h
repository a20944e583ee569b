// Where a title's or a footer's tool tip goes: over the cell text, so that the tip shows the
// whole text where the cell shows part of it. Pure arithmetic over the measured text.
#pragma once

#include "grid/base/axis/axis_types.h"

#include "data/data_types.h"

#include <QPoint>
#include <QRect>
#include <QString>

namespace velmora::grid {

struct FixedCellHintInputX {
  QRect Area;           // the text area of the cell
  int RightLimit = 0;   // the cell's left edge plus the column width, less the right margin
  int TextWidth = 0;    // measured in the area (wrapped when WordWrap)
  bool Fits = true;     // the measured text fits the area
  FieldAlignment Alignment = taLeftJustify;
  bool WordWrap = false;
  bool Flat = false;
  bool RightToLeft = false;
  int ClientWidth = 0;
};

struct FixedCellHintX {
  bool Shows = false;
  QPoint Pos;         // client point of the tip's top-left
  int MaxWidth = 0;   // 0: one line
};

// A title's or footer's text as the grid measures it for a tip: the area, the rectangle measured
// (turned for vertical captions) and the right limit of the column.
struct FixedCellTextX {
  QRect Area;
  QRect Measured;
  int RightLimit = 0;
  QString Text;
  TFontX Font;
  FieldAlignment Alignment = taLeftJustify;
  bool WordWrap = false;
  bool EndEllipsis = false;
};

// A tip shows when the text does not fit, or for right-aligned text that the area stops more
// than 2 pixels short of its right limit (a sort marker or a filter button took the room).
FixedCellHintX CalcFixedCellHintX(const FixedCellHintInputX& in);

}  // namespace velmora::grid
