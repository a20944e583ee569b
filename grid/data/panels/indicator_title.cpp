// The indicator title settings.
#include "grid/data/panels/indicator_title.h"

#include "grid/data/grid/custom_db_grid.h"

namespace velmora::grid {

// An unchanged value returns before the repaint, so setting the same flag again invalidates
// nothing.
void TDBGridXIndicatorTitle::SetShowDropDownSign(bool value) {
  if (showDropDownSign_ == value) return;
  showDropDownSign_ = value;
  Grid()->InvalidateCell(0, 0);
}

}  // namespace velmora::grid
