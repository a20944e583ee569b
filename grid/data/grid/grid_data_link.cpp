// The data grid's data link.
#include "grid/data/grid/grid_data_link.h"

#include "grid/data/grid/custom_db_grid.h"

namespace velmora::grid {

TGridDataLinkX::TGridDataLinkX(TCustomDBGridX* grid) : TAxisGridDataLinkX(grid), dbGrid_(grid) {}

void TGridDataLinkX::LayoutChanged() {
  const bool old = dbGrid_->InDataLinkLayout();
  dbGrid_->SetInDataLinkLayout(true);
  struct Restore {
    TCustomDBGridX* grid;
    bool old;
    ~Restore() { grid->SetInDataLinkLayout(old); }
  } restore{dbGrid_, old};
  TAxisGridDataLinkX::LayoutChanged();
}

}  // namespace velmora::grid
