// The field structure of an in-memory table: the ordered field definitions, field look-up by
// name, nested update brackets that report one change, and assignment from another structure,
// which converts the table's records to the new fields.
#pragma once

#include "grid/data/memtable/mt_data_field.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmora::grid {

class TMemTableDataX;

class TMTDataStructX {
 public:
  explicit TMTDataStructX(TMemTableDataX* owner);
  ~TMTDataStructX();
  TMTDataStructX(const TMTDataStructX&) = delete;
  TMTDataStructX& operator=(const TMTDataStructX&) = delete;

  TMemTableDataX* Owner() const { return owner_; }
  // The component name errors are raised under.
  static const QString& Name();

  TMTDataFieldX* CreateField(TMTFieldClassX fieldClass);
  // A definition of the class that mirrors the field's type, named and set up like it; a field
  // type without a class is refused.
  TMTDataFieldX* CreateFieldFromField(const Field& field);
  void AddField(std::unique_ptr<TMTDataFieldX> field);
  std::unique_ptr<TMTDataFieldX> RemoveField(TMTDataFieldX* field);
  TMTDataFieldX* GetDataField(int index) const { return fields_.at(size_t(index)).get(); }
  int FieldCount() const { return int(fields_.size()); }
  // Names compare without case.
  TMTDataFieldX* FindField(const QString& name) const;
  // Raises "DataStruct: Field 'x' not found".
  TMTDataFieldX* FieldByName(const QString& name) const;
  int FieldIndex(const QString& name) const;
  // Names separated by ";", each one must exist.
  std::vector<TMTDataFieldX*> GetFieldList(const QString& names) const;
  // "Field name missing" or "Duplicate field name 'x'", under the data object's name.
  void CheckFieldName(const QString& name) const;

  // Replaces the fields by copies of the source's; the data object's records are converted
  // first, each value following the definition with the same identifier. Copies get fresh
  // identifiers unless keepIdentity (the restructuring copy, so that it pairs when it comes
  // back).
  void Assign(const TMTDataStructX& source, bool keepIdentity = false);
  void Clear();

  void BeginUpdate() { ++updateCount_; }
  // The outermost EndUpdate(true) reports one change.
  void EndUpdate(bool changed);
  bool Updating() const { return updateCount_ > 0; }
  bool ChangedWhileDetached() const { return changedWhileDetached_; }

  std::function<void()> OnChange;

 private:
  friend class TMTDataFieldX;
  void Changed();
  void Adopt(TMTDataFieldX* field);

  TMemTableDataX* owner_;
  std::vector<std::unique_ptr<TMTDataFieldX>> fields_;
  int updateCount_ = 0;
  qint64 nextSerial_ = 0;
  bool changedWhileDetached_ = false;
};

// A scope of BeginUpdate/EndUpdate(true).
class ScopedStructUpdate {
 public:
  explicit ScopedStructUpdate(TMTDataStructX& s) : s_(s) { s_.BeginUpdate(); }
  ~ScopedStructUpdate() { s_.EndUpdate(true); }
  ScopedStructUpdate(const ScopedStructUpdate&) = delete;
  ScopedStructUpdate& operator=(const ScopedStructUpdate&) = delete;

 private:
  TMTDataStructX& s_;
};

}  // namespace velmora::grid
