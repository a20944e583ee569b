// The indicator column's settings: colour, fill style, lines and the record-number step.
#pragma once

#include "grid/data/grid/grid_area_params.h"

#include "grid/base/tools/color.h"

namespace velmora::grid {

class TDBGridIndicatorParamsX : public TDBGridAreaParamsX {
 public:
  using TDBGridAreaParamsX::TDBGridAreaParamsX;
  TColor Color = clDefault;
  // Every n-th record number is written; the others get a dot. Below 1 counts as 1.
  int RecNoShowStep = 1;
};

}  // namespace velmora::grid
