// The data grid as forms place it; all of its behaviour is the custom grid's.
#pragma once

#include "grid/data/grid/custom_db_grid.h"

namespace velmora::grid {

class TDBGridX : public TCustomDBGridX {
 public:
  using TCustomDBGridX::TCustomDBGridX;
};

}  // namespace velmora::grid
