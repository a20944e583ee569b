// A column's further footers, one per footer row; footer row i shows item i when there is one.
#pragma once

#include "grid/data/grid/column_footer.h"

#include <memory>
#include <vector>

namespace velmora::grid {

class TColumnFootersX {
 public:
  explicit TColumnFootersX(TColumnX* column) : column_(column) {}
  TColumnFootersX(const TColumnFootersX&) = delete;
  TColumnFootersX& operator=(const TColumnFootersX&) = delete;

  TColumnX* Column() const { return column_; }
  int Count() const { return int(items_.size()); }
  TColumnFooterX* GetFooter(int index) const { return items_.at(size_t(index)).get(); }
  TColumnFooterX* Add() {
    items_.push_back(std::make_unique<TColumnFooterX>(column_));
    return items_.back().get();
  }
  void Clear() { items_.clear(); }
  void Assign(const TColumnFootersX& source) {
    items_.clear();
    for (const auto& item : source.items_) Add()->Assign(*item);
  }

 private:
  TColumnX* column_;
  std::vector<std::unique_ptr<TColumnFooterX>> items_;
};

}  // namespace velmora::grid
