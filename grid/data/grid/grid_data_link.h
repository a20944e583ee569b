// The data grid's data link: the axis grid's link, marking the layout changes the dataset
// started so that default column widths keep following their fields meanwhile.
#pragma once

#include "grid/base/axis/axis_grid.h"

namespace velmora::grid {

class TCustomDBGridX;

class TGridDataLinkX : public TAxisGridDataLinkX {
 public:
  explicit TGridDataLinkX(TCustomDBGridX* grid);
  TCustomDBGridX* DBGrid() const { return dbGrid_; }

 protected:
  void LayoutChanged() override;

 private:
  TCustomDBGridX* dbGrid_;
};

}  // namespace velmora::grid
