// The indicator column's settings: colour, fill style and the record-number step.
#pragma once

#include "grid/data/grid/grid_style.h"

#include "grid/base/tools/color.h"

namespace velmora::grid {

class TDBGridIndicatorParamsX {
 public:
  TDBGridIndicatorParamsX() = default;
  TDBGridIndicatorParamsX(const TDBGridIndicatorParamsX&) = delete;
  TDBGridIndicatorParamsX& operator=(const TDBGridIndicatorParamsX&) = delete;
  TColor Color = clDefault;
  TGridCellFillStyleX FillStyle = cfstDefaultX;
  // Every n-th record number is written; the others get a dot. Below 1 counts as 1.
  int RecNoShowStep = 1;
};

}  // namespace velmora::grid
