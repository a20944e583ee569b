// The sum list's aggregates in order. Any change of the list or of an item makes its producer
// recalculate (once at the end of an update bracket).
#pragma once

#include "grid/data/grid/db_sum.h"

#include <memory>
#include <vector>

namespace velmora::grid {

class TDBSumListProducer;

class TDBSumCollection {
 public:
  explicit TDBSumCollection(TDBSumListProducer* owner) : owner_(owner) {}
  TDBSumCollection(const TDBSumCollection&) = delete;
  TDBSumCollection& operator=(const TDBSumCollection&) = delete;

  TDBSumListProducer* Owner() const { return owner_; }
  int Count() const { return int(items_.size()); }
  TDBSum* At(int index) const { return items_.at(size_t(index)).get(); }
  TDBSum* Add();
  // Frees the item (nothing when it is not here).
  void Remove(TDBSum* item);
  void Clear();
  void Assign(const TDBSumCollection& source);
  // The first item of that operation whose field name equals the name without case.
  TDBSum* FindSum(TGroupOperation operation, const QString& fieldName) const;
  // Another item of the same operation over the same field, if any.
  const TDBSum* FindEqual(const TDBSum& item) const;

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  void Changed();

 private:
  TDBSumListProducer* owner_;
  std::vector<std::unique_ptr<TDBSum>> items_;
  int updateCount_ = 0;
  bool pending_ = false;
};

// Opens the collection's update bracket for one scope. End closes it with the recalculation,
// whose errors (a field the dataset lacks, a refused post) reach the caller; a scope left by an
// error closes it on the way out without letting a second error leave the destructor.
class ScopedSumUpdate {
 public:
  explicit ScopedSumUpdate(TDBSumCollection& c) : c_(&c) { c_->BeginUpdate(); }
  ~ScopedSumUpdate();
  ScopedSumUpdate(const ScopedSumUpdate&) = delete;
  ScopedSumUpdate& operator=(const ScopedSumUpdate&) = delete;
  void End();

 private:
  TDBSumCollection* c_;
};

}  // namespace velmora::grid
