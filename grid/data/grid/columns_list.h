// A list of columns that owns none: the grid's visible columns in display order and its
// sort-marked columns in sort order.
#pragma once

#include <algorithm>
#include <vector>

namespace velmora::grid {

class TColumnX;

class TColumnsXList {
 public:
  int Count() const { return int(items_.size()); }
  TColumnX* GetColumn(int index) const { return items_.at(size_t(index)); }
  void SetColumn(int index, TColumnX* column) { items_.at(size_t(index)) = column; }
  void Add(TColumnX* column) { items_.push_back(column); }
  void Insert(int index, TColumnX* column) { items_.insert(items_.begin() + index, column); }
  void Remove(const TColumnX* column) { items_.erase(std::remove(items_.begin(), items_.end(), column), items_.end()); }
  int IndexOf(const TColumnX* column) const {
    const auto it = std::find(items_.begin(), items_.end(), column);
    return it == items_.end() ? -1 : int(it - items_.begin());
  }
  void Exchange(int a, int b) { std::swap(items_.at(size_t(a)), items_.at(size_t(b))); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TColumnX*> items_;
};

}  // namespace velmora::grid
