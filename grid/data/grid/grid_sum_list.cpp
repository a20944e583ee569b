// The grid's sum list.
#include "grid/data/grid/grid_sum_list.h"

#include "grid/data/grid/custom_db_grid.h"

namespace velmora::grid {

TDBGridXSumList::TDBGridXSumList(TCustomDBGridX* grid) : grid_(grid) {
  designTimeWork_ = true;
  SetActive(false);
}

bool TDBGridXSumList::OwnerLoading() const { return grid_ && grid_->Loading(); }

bool TDBGridXSumList::OwnerDesigning() const { return grid_ && grid_->Designing(); }

bool TDBGridXSumList::OwnerDestroying() const { return grid_ && grid_->IsDestroyingGrid(); }

// A designed grid takes no dataset events; it only remembers that it would.
void TDBGridXSumList::HookDataSetEvents() {
  if (OwnerDesigning()) {
    SetHooked(true);
    return;
  }
  TDBSumListProducer::HookDataSetEvents();
}

void TDBGridXSumList::UnhookDataSetEvents() {
  if (OwnerDesigning()) {
    SetHooked(false);
    return;
  }
  TDBSumListProducer::UnhookDataSetEvents();
}

}  // namespace velmora::grid
