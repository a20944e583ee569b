// A set of dataset bookmarks kept in the dataset's own bookmark order, so that asking whether
// a record is in it is a binary search. The base of the grid's selected rows and of the other
// record sets of the library.
#pragma once

#include "data/dataset.h"

#include <functional>
#include <vector>

namespace velmora::grid {

class TBMListX {
 public:
  TBMListX() = default;
  virtual ~TBMListX();
  TBMListX(const TBMListX&) = delete;
  TBMListX& operator=(const TBMListX&) = delete;

  int GetCount() const { return int(list_.size()); }
  int Count() const { return GetCount(); }
  const Bookmark& GetItem(int index) const { return list_.at(size_t(index)); }
  const Bookmark& Items(int index) const { return GetItem(index); }

  int CompareBookmarks(const Bookmark& a, const Bookmark& b) const;
  // True when present; index is where it is or would be inserted. The same bookmark asked for
  // again while the list is unchanged is answered without comparing.
  bool Find(const Bookmark& bookmark, int& index);
  int IndexOf(const Bookmark& bookmark);
  // "Cannot perform this operation on a closed dataset" while the link is inactive.
  Bookmark GetCurrentBookmark();
  bool GetCurrentRowSelected();
  virtual void SetCurrentRowSelected(bool value);
  // EListError "List index out of bounds (%d)" outside 0..Count (insert) or 0..Count-1.
  void Insert(int index, const Bookmark& bookmark);
  void AppendBookmark(const Bookmark& bookmark) { Insert(GetCount(), bookmark); }
  void Delete(int index);
  virtual void Clear();
  void SelectAll();
  void DeleteRecords();
  // Drops the bookmarks the dataset no longer knows; answers whether any was dropped.
  bool Refresh();
  bool LinkActive() const { return linkActive_; }
  void SetLinkActive(bool value);
  using Compare = std::function<int(TBMListX& list, int a, int b)>;
  virtual void CustomSort(const Compare& compare);

  // Counts the comparisons the search made (for the remembered-search check).
  int ComparisonCount() const { return comparisons_; }

 protected:
  virtual DataSet* GetDataSet() const { return nullptr; }
  virtual void Invalidate() {}
  [[noreturn]] virtual void RaiseError(const QString& message);
  virtual void ItemsChanged();
  virtual void StateChanged() {}

 private:
  void QuickSort(int lo, int hi, const Compare& compare);

  Bookmark lastSearched_;
  bool lastResult_ = false;
  int lastIndex_ = -1;
  bool linkActive_ = false;
  std::vector<Bookmark> list_;
  mutable int comparisons_ = 0;
  // Set while the records are deleted or the list is cleared: a handler of either may free the
  // list's owner.
  bool* freedWhileDeleting_ = nullptr;
};

}  // namespace velmora::grid
