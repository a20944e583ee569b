// The grid's selected records as bookmarks in the dataset's order. Its changes keep the
// grid's selection kind in step: a first bookmark replaces another kind, the last one gone
// leaves none.
#pragma once

#include "grid/base/tools/bookmark_list.h"

namespace velmora::grid {

class TCustomDBGridX;

class TBookmarkListX : public TBMListX {
 public:
  explicit TBookmarkListX(TCustomDBGridX* grid) : grid_(grid) {}

  void SetCurrentRowSelected(bool value) override;

 protected:
  DataSet* GetDataSet() const override;
  void ItemsChanged() override;
  void Invalidate() override;

 private:
  TCustomDBGridX* grid_;
};

}  // namespace velmora::grid
