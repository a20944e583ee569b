// The indicator column's settings; its painter comes later, so only the colour is kept.
#pragma once

#include "grid/base/tools/color.h"

namespace velmora::grid {

class TDBGridIndicatorParamsX {
 public:
  TDBGridIndicatorParamsX() = default;
  TDBGridIndicatorParamsX(const TDBGridIndicatorParamsX&) = delete;
  TDBGridIndicatorParamsX& operator=(const TDBGridIndicatorParamsX&) = delete;
  TColor Color = clDefault;
};

}  // namespace velmora::grid
