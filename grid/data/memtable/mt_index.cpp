// Index maintenance: binary search for the first key not below a key, the unique-key checks
// before a record enters or is posted, and the entry moves that keep the order after each
// change. Among equal keys a record's entry is the one holding its record index.
#include "grid/data/memtable/mt_index.h"

#include "data/data_types.h"
#include "grid/data/memtable/memory_record.h"
#include "grid/data/memtable/mt_data_struct.h"
#include "grid/data/memtable/records_list.h"

#include <QStringList>

#include <algorithm>
#include <exception>

namespace velmora::grid {

namespace {

const QString kNotComparable = QStringLiteral("TMTIndexX.FindKeyValueIndex: values is not comparable.");

// Results are read from the first argument's side: kLess means a sorts before b.
enum : int { kEqual = 0, kLess = 1, kGreater = 2, kNotComparableKeys = 3 };

}  // namespace

// Arrays compare element by element and the first difference decides. Example: [1, Null] against
// [1, 5] gives kEqual for the first elements, then kLess because Null sorts before any value. Two
// Nulls are equal. Mixed array and plain values, empty arrays, arrays of different lengths, or
// vrNotEqual give kNotComparableKeys.
int CompareKeys(const Variant& a, const Variant& b) {
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray() || !b.IsArray()) return kNotComparableKeys;
    const auto& x = a.Elements();
    const auto& y = b.Elements();
    if (x.empty() || x.size() != y.size()) return kNotComparableKeys;
    for (size_t i = 0; i < x.size(); ++i) {
      const int c = CompareKeys(x[i], y[i]);
      if (c != kEqual) return c;
    }
    return kEqual;
  }
  if (a.IsNull() || b.IsNull()) {
    if (a.IsNull() && b.IsNull()) return kEqual;
    return a.IsNull() ? kLess : kGreater;
  }
  switch (Variant::Compare(a, b)) {
    case vrEqual: return kEqual;
    case vrLessThan: return kLess;
    case vrGreaterThan: return kGreater;
    case vrNotEqual: return kNotComparableKeys;
  }
  return kNotComparableKeys;
}

// Array keys are flattened with ", ", so [1, "a"] becomes "1, a".
QString KeyToText(const Variant& key) {
  if (!key.IsArray()) return key.ToString();
  QStringList parts;
  for (const Variant& e : key.Elements()) parts << KeyToText(e);
  return parts.join(QStringLiteral(", "));
}

TMTIndexX::TMTIndexX(TRecordsListX& list) : list_(list) {}

// Deactivating drops every entry; activating rebuilds from all records.
void TMTIndexX::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active_) {
    Rebuild();
  } else {
    items_.clear();
  }
}

void TMTIndexX::SetFieldNames(const QString& names) {
  if (names == fieldNames_) return;
  fieldNames_ = names;
  // An inactive index keeps only the names; it resolves them when it is activated.
  if (active_) Rebuild();
}

void TMTIndexX::ResolveFields() {
  fields_.clear();
  // The array form is chosen by the ';' alone, so "A;" gives a one-element array key, not a plain
  // value. fields_ holds positions in the structure, and an unknown name raises from GetFieldList.
  multiField_ = fieldNames_.contains(u';');
  const TMTDataStructX& s = list_.DataStruct();
  for (TMTDataFieldX* f : s.GetFieldList(fieldNames_)) fields_.push_back(s.FieldIndex(f->FieldName()));
}

Variant TMTIndexX::KeyOf(const TMemoryRecordX& record, bool beforeEdit) const {
  const TDataValueVersionX version = beforeEdit ? dvvCurValueX : dvvValueX;
  // A single field with no ';' uses the plain value; every other case builds an array in the order
  // of fields_.
  if (!multiField_ && fields_.size() == 1) return record.GetDataValue(fields_[0], version);
  std::vector<Variant> values;
  values.reserve(fields_.size());
  for (int f : fields_) values.push_back(record.GetDataValue(f, version));
  return Variant(std::move(values));
}

// Lower-bound binary search. Example: entries 1, 3, 3, 5 and key 3 give position 1 and true; key 4
// gives position 3 and false. It raises if any pair compared has no order.
bool TMTIndexX::FindKeyValueIndex(const Variant& key, int& position) const {
  size_t low = 0, high = items_.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int c = CompareKeys(items_[middle].KeyValue, key);
    if (c == kNotComparableKeys) throw DataSetError(kNotComparable);
    if (c == kLess) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  position = int(low);
  return low < items_.size() && CompareKeys(items_[low].KeyValue, key) == kEqual;
}

// Scans the run of entries equal to key, starting at its lower bound, for the one holding
// recIndex. A failed search falls through to the full scan.
int TMTIndexX::FindEntry(const Variant& key, int recIndex) const {
  int position = 0;
  bool searched = true;
  try {
    FindKeyValueIndex(key, position);
  } catch (const DataSetError&) {
    searched = false;
  }
  if (searched) {
    for (size_t i = size_t(position); i < items_.size() && CompareKeys(items_[i].KeyValue, key) == kEqual; ++i) {
      if (items_[i].RecIndex == recIndex) return int(i);
    }
  }
  // The record's values changed behind the index's back: find the entry by record index.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].RecIndex == recIndex) return int(i);
  }
  return -1;
}

void TMTIndexX::InsertItem(int position, TIndexItemX item) {
  if (position >= int(items_.size())) {
    items_.push_back(std::move(item));
  } else {
    items_.insert(items_.begin() + position, std::move(item));
  }
}

// fields_ is resolved again so that structure changes are picked up; blank names leave the index
// empty. stable_sort keeps equal keys in record order. items_ is assigned only at the end, so a
// comparison that raises leaves the index empty.
void TMTIndexX::Rebuild() {
  items_.clear();
  fields_.clear();
  if (fieldNames_.trimmed().isEmpty()) return;
  ResolveFields();
  std::vector<TIndexItemX> items;
  items.reserve(size_t(list_.Count()));
  for (int i = 0; i < list_.Count(); ++i) items.push_back({KeyOf(*list_.GetRec(i), false), i});
  std::stable_sort(items.begin(), items.end(), [](const TIndexItemX& a, const TIndexItemX& b) {
    const int c = CompareKeys(a.KeyValue, b.KeyValue);
    if (c == kNotComparableKeys) throw DataSetError(kNotComparable);
    return c == kLess;
  });
  items_ = std::move(items);
}

// Code 7 rebuilds everything. The other codes need a record, and fields_ is resolved lazily when
// it is still empty.
void TMTIndexX::RecordChanged(TMemoryRecordX* record, int index, int code) {
  if (!active_ || fieldNames_.trimmed().isEmpty()) return;
  if (code == 7) {
    Rebuild();
    return;
  }
  if (!record) return;
  if (fields_.empty()) ResolveFields();
  int position = 0;
  switch (code) {
    case 0: {
      // Every active index looks the key up before the record enters, so a key without an order
      // is refused while nothing has changed yet.
      const Variant key = KeyOf(*record, false);
      if (FindKeyValueIndex(key, position) && Unique()) {
        throw DataSetError(QStringLiteral("Unique key violation \r FieldNames: ") + fieldNames_ +
                           QStringLiteral("\r Value: \"") + KeyToText(key) + u'"');
      }
      return;
    }
    case 1: {
      const Variant key = KeyOf(*record, false);
      FindKeyValueIndex(key, position);
      // Compared with the records, not the entries: a record marked deleted under cached
      // updates keeps its place without an entry, so entries past the count may still follow.
      // A record put last has nobody behind it: appends stay cheap for large loads.
      if (index < list_.Count() - 1) {
        for (TIndexItemX& item : items_) {
          if (item.RecIndex >= index) ++item.RecIndex;
        }
      }
      // Inserted at the lower bound, so the new entry comes before existing entries with an equal
      // key.
      InsertItem(position, {key, index});
      return;
    }
    case 2: {
      // savedKey_ holds the key of the beforeEdit version. Case 3 uses it to find the record's
      // entry, so for a given record case 2 must come before case 3.
      savedKey_ = KeyOf(*record, true);
      const Variant key = KeyOf(*record, false);
      const bool found = FindKeyValueIndex(key, position);
      // An equal key is allowed when it is the record's own unchanged key.
      if (Unique() && found && CompareKeys(key, savedKey_) != kEqual)
        throw DataSetError(QStringLiteral("Unical key violation ") + KeyToText(key));
      return;
    }
    case 3: {
      const Variant key = KeyOf(*record, false);
      const int entry = FindEntry(savedKey_, index);
      // No entry under the saved key or record index: the index rebuilds from scratch rather than
      // guessing.
      if (entry < 0) {
        Rebuild();
        return;
      }
      FindKeyValueIndex(key, position);
      TIndexItemX item = std::move(items_[size_t(entry)]);
      item.KeyValue = key;
      items_.erase(items_.begin() + entry);
      // Erasing an earlier entry shifts the target down by one. Example: entry 1 and position 4
      // insert at 3 after the erase.
      if (entry < position) --position;
      InsertItem(position, std::move(item));
      return;
    }
    case 5:
    case 9: {
      const int entry = FindEntry(KeyOf(*record, false), index);
      if (entry >= 0) items_.erase(items_.begin() + entry);
      // Only code 5 moves the higher record indexes down by one; code 9 drops the entry and leaves
      // the other indexes as they are.
      if (code == 5 && index < list_.Count()) {
        for (TIndexItemX& item : items_) {
          if (item.RecIndex > index) --item.RecIndex;
        }
      }
      return;
    }
    default: return;
  }
}

// Entries keep their positions because keys do not change; only record indexes shift. Example:
// moving from 5 to 2 turns 2, 3, 4 into 3, 4, 5, and the moved entry becomes 2.
void TMTIndexX::RecordMoved(TMemoryRecordX*, int fromIndex, int toIndex) {
  if (!active_ || fromIndex == toIndex) return;
  int moved = -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    TIndexItemX& item = items_[i];
    if (item.RecIndex == fromIndex) {
      moved = int(i);
    } else if (toIndex < fromIndex && item.RecIndex >= toIndex && item.RecIndex < fromIndex) {
      ++item.RecIndex;
    } else if (toIndex > fromIndex && item.RecIndex > fromIndex && item.RecIndex <= toIndex) {
      --item.RecIndex;
    }
  }
  if (moved >= 0) items_[size_t(moved)].RecIndex = toIndex;
}

TMTIndexX* TMTIndexesX::Add() {
  items_.push_back(std::make_unique<TMTIndexX>(list_));
  return items_.back().get();
}

void TMTIndexesX::RecordChanged(TMemoryRecordX* record, int index, int code) {
  if (code != 7) {
    for (const auto& item : items_) item->RecordChanged(record, index, code);
    return;
  }
  // Every index rebuilds even when one cannot order its keys, so none keeps entries of records
  // that are gone; the first failure is raised afterwards.
  std::exception_ptr failure;
  for (const auto& item : items_) {
    try {
      item->RecordChanged(record, index, code);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void TMTIndexesX::RecordMoved(TMemoryRecordX* record, int fromIndex, int toIndex) {
  for (const auto& item : items_) item->RecordMoved(record, fromIndex, toIndex);
}

// Inactive indexes are skipped. An index whose keys cannot be ordered after restructuring is
// cleared instead of raising.
void TMTIndexesX::Restructured() {
  for (const auto& item : items_) {
    if (!item->Active()) continue;
    try {
      item->Rebuild();
    } catch (const DataSetError&) {
      item->Clear();
    }
  }
}

void TMTIndexesX::ClearAll() {
  for (const auto& item : items_) item->Clear();
}

}  // namespace velmora::grid
