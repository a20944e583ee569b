// The sum list's virtual record list: the bookmarks of its dataset's records in the order of
// the last full pass, giving record numbers to a dataset that cannot number its records.
#pragma once

#include "grid/base/tools/bookmark_list.h"

namespace velmora::grid {

class TDBSumListProducer;

class TSLBookmarkListX : public TBMListX {
 public:
  explicit TSLBookmarkListX(const TDBSumListProducer* producer) : producer_(producer) {}

 protected:
  DataSet* GetDataSet() const override;

 private:
  const TDBSumListProducer* producer_;
};

}  // namespace velmora::grid
