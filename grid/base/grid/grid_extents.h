// The per-cell extents of one grid axis (column widths, row heights, tab stops): absent until a
// cell gets its own value, then one entry per cell with a prefix-sum tree beside it, so sums,
// positions and "which cell holds pixel p" never walk every row.
#pragma once

#include <QtGlobal>

#include <vector>

namespace velmora::grid {

class TGridExtentsX {
 public:
  explicit TGridExtentsX(int defaultValue = 0, int count = 0)
      : default_(defaultValue), count_(count) {}

  int Default() const { return default_; }
  void SetDefault(int value) { default_ = value; }
  // The number of cells the axis has (the full count); custom entries, when present, match it.
  int Count() const { return count_; }
  bool HasCustom() const { return custom_; }
  int CustomCount() const { return custom_ ? int(values_.size()) : 0; }

  int Get(int index) const {
    return custom_ && index >= 0 && index < int(values_.size()) ? values_[size_t(index)] : default_;
  }
  // Creates the entries at the full count, all default, on first use; the caller checks the
  // index.
  void Set(int index, int value);
  // Drops every custom entry.
  void Clear();

  // Sum over [from, to) of (extent + line); from >= to gives 0.
  qint64 Sum(int from, int to, int line) const;
  // Forward: the first cell c >= from whose cells [from, c] reach at least `pixels`, and how
  // far into c that lands (pixels - Sum(from, c)); c == Count() when the rest is too short.
  int FindForward(int from, qint64 pixels, int line, qint64* within) const;
  // Backward: the largest c < before (and >= lowest) whose cells [c, before) reach `pixels`;
  // `lowest` when even all of them are short.
  int FindBackward(int before, qint64 pixels, int line, int lowest, qint64* sum) const;

  // Grows or shrinks the axis at index: inserted entries take the default, later entries move
  // with their cells, removed cells take their entries with them. The count follows even
  // without custom entries. Raises "Grid index out of range", "Too many rows or columns
  // deleted" or "Grid too large for operation".
  void Modify(int index, int amount);
  // Brings the axis to a count at its end.
  void Resize(int count) { Modify(count_, count - count_); }
  // Moves entry `from` to `to`, the ones between one step towards `from`.
  void Move(int from, int to);

  static constexpr int kMaxEntries = 134217725;

 private:
  void Rebuild();
  qint64 Prefix(int n) const;  // sum of the first n custom values

  int default_ = 0;
  int count_ = 0;
  bool custom_ = false;
  std::vector<int> values_;
  std::vector<qint64> tree_;  // Fenwick tree over values_
};

}  // namespace velmora::grid
