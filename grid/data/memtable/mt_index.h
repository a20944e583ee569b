// Sorted indexes of an in-memory table: entries (key, record index) kept in key order through
// every insert, post, delete and move of the record list, refusing equal keys when unique.
#pragma once

#include "data/variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace velmora::grid {

class TMemoryRecordX;
class TRecordsListX;

struct TIndexItemX {
  Variant KeyValue;
  int RecIndex = 0;
};

// The comparison of index keys: 0 equal, 1 less, 2 greater, 3 not comparable. Null equals Null
// and is below every other value; arrays of one length compare element by element.
int CompareKeys(const Variant& a, const Variant& b);
// A key as text; an array's elements joined by ", ".
QString KeyToText(const Variant& key);

class TMTIndexX {
 public:
  explicit TMTIndexX(TRecordsListX& list);
  virtual ~TMTIndexX() = default;
  TMTIndexX(const TMTIndexX&) = delete;
  TMTIndexX& operator=(const TMTIndexX&) = delete;

  // Switching on, or a new field list, rebuilds the entries.
  bool Active() const { return active_; }
  void SetActive(bool active);
  const QString& FieldNames() const { return fieldNames_; }
  void SetFieldNames(const QString& names);
  bool UniqueKey = false;
  bool PrimaryKey = false;
  bool Unique() const { return UniqueKey || PrimaryKey; }

  int Count() const { return int(items_.size()); }
  const TIndexItemX& GetItems(int index) const { return items_.at(size_t(index)); }

  // The first position whose key is not below key, and whether an equal key is there. Raises
  // "TMTIndexX.FindKeyValueIndex: values is not comparable." for keys without an order.
  bool FindKeyValueIndex(const Variant& key, int& position) const;
  void Rebuild();
  void Clear() { items_.clear(); }
  void RecordChanged(TMemoryRecordX* record, int index, int code);
  virtual void RecordMoved(TMemoryRecordX* record, int fromIndex, int toIndex);
  virtual void InsertItem(int position, TIndexItemX item);

 private:
  Variant KeyOf(const TMemoryRecordX& record, bool beforeEdit) const;
  // The entry of the record at recIndex among those equal to key; −1 when none.
  int FindEntry(const Variant& key, int recIndex) const;
  void ResolveFields();

  TRecordsListX& list_;
  bool active_ = false;
  QString fieldNames_;
  std::vector<int> fields_;
  bool multiField_ = false;
  Variant savedKey_;
  std::vector<TIndexItemX> items_;
};

class TMTIndexesX {
 public:
  explicit TMTIndexesX(TRecordsListX& list) : list_(list) {}
  TMTIndexX* Add();
  void Delete(int index) { items_.erase(items_.begin() + index); }
  int Count() const { return int(items_.size()); }
  TMTIndexX* GetItem(int index) const { return items_.at(size_t(index)).get(); }
  void RecordChanged(TMemoryRecordX* record, int index, int code);
  void RecordMoved(TMemoryRecordX* record, int fromIndex, int toIndex);
  void ClearAll();
  // The fields may have moved: every active index finds its fields again and rebuilds (one
  // whose fields are gone holds no entries).
  void Restructured();

 private:
  TRecordsListX& list_;
  std::vector<std::unique_ptr<TMTIndexX>> items_;
};

}  // namespace velmora::grid
