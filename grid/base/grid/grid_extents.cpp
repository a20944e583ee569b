// Custom extents of a grid axis: plain values plus a Fenwick tree, so a changed row costs
// O(log n) and an inserted or deleted one a single rebuild.
#include "grid/base/grid/grid_extents.h"

#include "grid/base/grid/grid_types.h"

#include <algorithm>

namespace velmora::grid {

// The first Set switches to custom entries, one per cell at the current count, all default, and
// builds the tree; an index outside them is then ignored.
void TGridExtentsX::Set(int index, int value) {
  if (!custom_) {
    custom_ = true;
    values_.assign(size_t(count_), default_);
    Rebuild();
  }
  if (index < 0 || index >= int(values_.size())) return;
  // Old and new values are int, so their difference is taken in 64 bits before it goes up the
  // tree.
  const qint64 delta = qint64(value) - values_[size_t(index)];
  values_[size_t(index)] = value;
  // i & (~i + 1) is the lowest set bit of i: with 8 entries and index 2 the walk adds to nodes 3,
  // 4 and 8.
  for (size_t i = size_t(index) + 1; i <= values_.size(); i += i & (~i + 1)) tree_[i - 1] += delta;
}

void TGridExtentsX::Clear() {
  custom_ = false;
  values_.clear();
  tree_.clear();
}

void TGridExtentsX::Rebuild() {
  const size_t n = values_.size();
  tree_.assign(n, 0);
  // Ascending order lets each node collect all its children before it adds its own sum to its
  // parent at i plus its lowest bit.
  for (size_t i = 1; i <= n; ++i) {
    tree_[i - 1] += values_[i - 1];
    const size_t parent = i + (i & (~i + 1));
    if (parent <= n) tree_[parent - 1] += tree_[i - 1];
  }
}

qint64 TGridExtentsX::Prefix(int n) const {
  qint64 sum = 0;
  for (size_t i = size_t(std::min(n, int(values_.size()))); i > 0; i -= i & (~i + 1))
    sum += tree_[i - 1];
  return sum;
}

qint64 TGridExtentsX::Sum(int from, int to, int line) const {
  from = std::max(from, 0);
  if (to <= from) return 0;
  const qint64 cells = to - from;
  // Without custom entries every cell is the default, so the sum is a product.
  if (!custom_) return cells * (default_ + line);
  // Cells past the custom entries read the default.
  const int n = int(values_.size());
  const qint64 inside = Prefix(std::min(to, n)) - Prefix(std::min(from, n));
  const qint64 outside = std::max(0, to - std::max(from, n));
  return inside + outside * default_ + cells * line;
}

int TGridExtentsX::FindForward(int from, qint64 pixels, int line, qint64* within) const {
  // Smallest c with Sum(from, c + 1) >= pixels; the sums grow with c for extents >= -line.
  int lo = from, hi = count_;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (Sum(from, mid + 1, line) >= pixels) hi = mid;
    else lo = mid + 1;
  }
  if (within) *within = pixels - Sum(from, lo, line);
  return lo;
}

int TGridExtentsX::FindBackward(int before, qint64 pixels, int line, int lowest,
                                qint64* sum) const {
  // Largest c in [lowest, before) with Sum(c, before) >= pixels.
  int lo = lowest, hi = before - 1;
  int found = lowest;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (Sum(mid, before, line) >= pixels) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (sum) *sum = Sum(found, before, line);
  return found;
}

void TGridExtentsX::Modify(int index, int amount) {
  if (amount == 0) return;
  const int n = count_;
  if (index < 0 || index > n) InvalidGridOperationX(kGridIndexOutOfRange);
  const qint64 m = qint64(n) + amount;
  if (m < 0) InvalidGridOperationX(kTooManyDeleted);
  if (m > kMaxEntries) InvalidGridOperationX(kGridTooLarge);
  count_ = int(m);
  if (!custom_) return;
  if (amount > 0) {
    values_.insert(values_.begin() + index, size_t(amount), default_);
  } else {
    // The end is clamped to the old count, and the resize below keeps the entries equal to the new
    // count.
    const int end = std::min(n, index - amount);
    values_.erase(values_.begin() + index, values_.begin() + end);
  }
  values_.resize(size_t(m), default_);
  Rebuild();
}

void TGridExtentsX::Move(int from, int to) {
  if (!custom_ || from == to) return;
  const int n = int(values_.size());
  if (from < 0 || from >= n || to < 0 || to >= n) return;
  // From {a, b, c, d}, Move(0, 2) gives {b, c, a, d} and Move(2, 0) gives {c, a, b, d}.
  if (from < to)
    std::rotate(values_.begin() + from, values_.begin() + from + 1, values_.begin() + to + 1);
  else
    std::rotate(values_.begin() + to, values_.begin() + from, values_.begin() + from + 1);
  Rebuild();
}

}  // namespace velmora::grid
