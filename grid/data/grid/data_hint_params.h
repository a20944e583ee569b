// What a data cell's tool tip will be: the grid fills it from the hint request, the grid's and
// the column's OnDataHintShow may change any of it, and the tip shows as it is left.
#pragma once

#include "grid/base/axis/axis_types.h"
#include "grid/base/grid/grid_types.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

namespace velmora::grid {

struct TDBGridXDataHintParams {
  // Client coordinates of the tip's top left.
  QPoint HintPos;
  // The widest the tip may grow (0: as wide as its text).
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  int ReshowTimeout = 0;
  // How long the tip stays (-1: until the mouse leaves the cursor rectangle).
  int HideTimeout = -1;
  // The tip stays while the mouse is inside this rectangle.
  QRect CursorRect;
  TFontX HintFont;
  QString HintStr;
};

class TCustomDBGridX;
class TColumnX;

// The grid's and the column's hint events: the mouse in client coordinates, the grid cell, the
// mouse inside the cell; a handler that sets processed ends the step.
using TDBGridXDataHintShowEventX = std::function<void(TCustomDBGridX*, QPoint cursorPos, TGridCoord cell,
                                                      QPoint inCellPos, TColumnX*, TDBGridXDataHintParams&,
                                                      bool& processed)>;
using TDBGridXHintShowPauseEventX = std::function<void(TCustomDBGridX*, QPoint cursorPos, TGridCoord cell,
                                                       QPoint inCellPos, TColumnX*, int& pause, bool& processed)>;

}  // namespace velmora::grid
