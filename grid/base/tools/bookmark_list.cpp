// The sorted bookmark list: binary search with a remembered last answer, selection of the
// current record, bulk selection and deletion, and the drop of stale bookmarks.
#include "grid/base/tools/bookmark_list.h"

#include "data/freed_watch.h"

#include "grid/base/tools/value_helpers.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velmora::grid {

TBMListX::~TBMListX() {
  if (freedWhileDeleting_) *freedWhileDeleting_ = true;
  list_.clear();
}

int TBMListX::CompareBookmarks(const Bookmark& a, const Bookmark& b) const {
  ++comparisons_;
  if (const DataSet* ds = GetDataSet()) return DataSetCompareBookmarksX(*ds, a, b);
  // Without a dataset the keys order the list, as the dataset's own comparison does: the empty
  // bookmark before every other, never equal to the one of key 0.
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  return a.Key() < b.Key() ? -1 : (a.Key() > b.Key() ? 1 : 0);
}

bool TBMListX::Find(const Bookmark& bookmark, int& index) {
  if (lastIndex_ >= 0 && bookmark == lastSearched_) {
    index = lastIndex_;
    return lastResult_;
  }
  bool found = false;
  int lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareBookmarks(list_[size_t(mid)], bookmark);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        lo = mid;
        found = true;
      }
    }
  }
  index = lo;
  lastSearched_ = bookmark;
  lastIndex_ = lo;
  lastResult_ = found;
  return found;
}

int TBMListX::IndexOf(const Bookmark& bookmark) {
  int index = -1;
  return Find(bookmark, index) ? index : -1;
}

void TBMListX::RaiseError(const QString& message) { throw GridLibraryError(message); }

Bookmark TBMListX::GetCurrentBookmark() {
  DataSet* ds = GetDataSet();
  if (!linkActive_ || !ds) RaiseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  return ds->GetBookmark();
}

bool TBMListX::GetCurrentRowSelected() {
  int index = 0;
  return Find(GetCurrentBookmark(), index);
}

void TBMListX::SetCurrentRowSelected(bool value) {
  const Bookmark current = GetCurrentBookmark();
  int index = 0;
  if (value == Find(current, index)) return;
  if (value) {
    Insert(index, current);
  } else {
    Delete(index);
  }
}

void TBMListX::Insert(int index, const Bookmark& bookmark) {
  if (index < 0 || index > GetCount()) throw EListError(index);
  list_.insert(list_.begin() + index, bookmark);
  ItemsChanged();
}

void TBMListX::Delete(int index) {
  if (index < 0 || index >= GetCount()) throw EListError(index);
  list_.erase(list_.begin() + index);
  ItemsChanged();
}

void TBMListX::ItemsChanged() {
  lastSearched_ = Bookmark();
  lastIndex_ = -1;
}

void TBMListX::Clear() {
  if (list_.empty()) return;
  list_.clear();
  bool freed = false;
  {
    const FreedWatch watch(freedWhileDeleting_);
    ItemsChanged();
    freed = watch.Freed();
  }
  if (!freed) Invalidate();
}

void TBMListX::SelectAll() {
  DataSet* ds = GetDataSet();
  if (!linkActive_ || !ds) return;
  ScopedDisableControls disabled(*ds);
  const Bookmark keep = ds->GetBookmark();
  // The walk follows the view's order, which is not the bookmark order: collect every
  // bookmark, sort once and merge, instead of one ordered insert per record.
  std::vector<Bookmark> all;
  all.reserve(size_t(ds->RecordCount()));
  const auto merge = [&] {
    const auto less = [this](const Bookmark& a, const Bookmark& b) { return CompareBookmarks(a, b) < 0; };
    std::sort(all.begin(), all.end(), less);
    std::vector<Bookmark> merged;
    merged.reserve(list_.size() + all.size());
    std::set_union(list_.begin(), list_.end(), all.begin(), all.end(), std::back_inserter(merged), less);
    merged.erase(std::unique(merged.begin(), merged.end(),
                             [this](const Bookmark& a, const Bookmark& b) { return CompareBookmarks(a, b) == 0; }),
                 merged.end());
    const bool changed = merged.size() != list_.size();
    list_.swap(merged);
    if (changed) ItemsChanged();
  };
  try {
    ds->First();
    while (!ds->Eof()) {
      all.push_back(ds->GetBookmark());
      ds->Next();
    }
  } catch (...) {
    // A move refused halfway: the records walked so far stay selected, as when each was
    // selected on its way.
    merge();
    throw;
  }
  merge();
  if (!keep.IsNull() && ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
}

void TBMListX::DeleteRecords() {
  DataSet* ds = GetDataSet();
  if (!ds) return;
  {
    ScopedDisableControls disabled(*ds);
    const FreedWatch watch(freedWhileDeleting_);
    for (int i = GetCount() - 1; i >= 0; --i) {
      ds->GotoBookmark(list_[size_t(i)]);
      ds->Delete();
      if (watch.Freed()) return;
      Delete(i);
      if (watch.Freed()) return;
    }
  }
  StateChanged();
}

bool TBMListX::Refresh() {
  DataSet* ds = GetDataSet();
  if (!ds) return false;
  bool removed = false;
  // A dropped record's handler may free the list's owner: nothing more is dropped or told.
  const FreedWatch watch(freedWhileDeleting_);
  struct Finish {
    TBMListX& list;
    bool& removed;
    const FreedWatch& watch;
    ~Finish() {
      if (watch.Freed()) return;
      list.StateChanged();
      if (removed) list.Invalidate();
    }
  } finish{*this, removed, watch};
  ds->CheckBrowseMode();
  if (watch.Freed()) return false;
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (!DataSetBookmarkValidX(*ds, list_[size_t(i)])) {
      Delete(i);
      removed = true;
      if (watch.Freed()) return true;
    }
  }
  return removed;
}

void TBMListX::SetLinkActive(bool value) {
  {
    const FreedWatch watch(freedWhileDeleting_);
    Clear();
    if (watch.Freed()) return;
  }
  StateChanged();
  linkActive_ = value;
}

void TBMListX::CustomSort(const Compare& compare) {
  if (GetCount() <= 1) return;
  // The remembered search names a position the sort may move.
  lastSearched_ = Bookmark();
  lastIndex_ = -1;
  QuickSort(0, GetCount() - 1, compare);
}

void TBMListX::QuickSort(int lo, int hi, const Compare& compare) {
  while (lo < hi) {
    int i = lo, j = hi, p = (lo + hi) / 2;
    do {
      while (compare(*this, i, p) < 0) ++i;
      while (compare(*this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(list_[size_t(i)], list_[size_t(j)]);
        if (p == i) {
          p = j;
        } else if (p == j) {
          p = i;
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) QuickSort(lo, j, compare);
    lo = i;
  }
}

}  // namespace velmora::grid
