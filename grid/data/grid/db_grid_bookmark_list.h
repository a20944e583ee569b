// The grid's selected records as bookmarks in the dataset's order.
#pragma once

#include "grid/base/tools/bookmark_list.h"

namespace velmora::grid {

class TCustomDBGridX;

class TBookmarkListX : public TBMListX {
 public:
  explicit TBookmarkListX(TCustomDBGridX* grid) : grid_(grid) {}

 protected:
  DataSet* GetDataSet() const override;

 private:
  TCustomDBGridX* grid_;
};

}  // namespace velmora::grid
