// The grid's sum list: created inactive, aggregating also while the grid is designed, and only
// for a grid that is neither loading nor being destroyed.
#pragma once

#include "grid/data/grid/sum_list_producer.h"

namespace velmora::grid {

class TCustomDBGridX;

class TDBGridXSumList : public TDBSumListProducer {
 public:
  explicit TDBGridXSumList(TCustomDBGridX* grid);
  TCustomDBGridX* Grid() const { return grid_; }

 protected:
  bool OwnerLoading() const override;
  bool OwnerDesigning() const override;
  bool OwnerDestroying() const override;
  bool CanRecalc() const override { return grid_ != nullptr; }
  void HookDataSetEvents() override;
  void UnhookDataSetEvents() override;

 private:
  TCustomDBGridX* grid_;
};

}  // namespace velmora::grid
