// A column's lookup settings: the grid record's key fields matched against the key fields of a
// lookup dataset, the cell showing that dataset's display field for the matching record. Two
// links watch the grid's data source and the lookup dataset; an optional cache holds every
// (key, display) pair sorted by key and is read again after the lookup data changed.
#pragma once

#include "grid/base/tools/field_value_list.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/life_token.h"
#include "data/variant.h"

#include <QString>

#include <utility>
#include <vector>

namespace velmora { class DataSet; }
namespace velmora { class Field; }

namespace velmora::grid {

class TAxisBarX;

// The sorted (key, display) pairs of a lookup dataset.
class TLookupListX {
 public:
  void Clear() { pairs_.clear(); }
  void Add(Variant key, Variant display) { pairs_.emplace_back(std::move(key), std::move(display)); }
  // Stable, by VarCompareX; keys that cannot be compared do not stop it.
  void Sort();
  // The first pair whose key equals the key, else where it would go.
  int FindKeyValueIndex(const Variant& key, bool& found) const;
  // Null when no pair has the key.
  Variant Value(const Variant& key) const;
  int Count() const { return int(pairs_.size()); }

 private:
  std::vector<std::pair<Variant, Variant>> pairs_;
};

class TDBLookupDataX {
 public:
  explicit TDBLookupDataX(TAxisBarX* column);
  virtual ~TDBLookupDataX();
  TDBLookupDataX(const TDBLookupDataX&) = delete;
  TDBLookupDataX& operator=(const TDBLookupDataX&) = delete;

  TAxisBarX* Column() const { return column_; }

  QString GetKeyFieldNames() const;
  void SetKeyFieldNames(const QString& value);
  bool LookupCache() const { return lookupCache_; }
  void SetLookupCache(bool value);
  DataSet* GetLookupDataSet() const;
  void SetLookupDataSet(DataSet* value);
  QString GetLookupDisplayFieldName() const;
  void SetLookupDisplayFieldName(const QString& value);
  QString GetLookupKeyFieldNames() const;
  void SetLookupKeyFieldNames(const QString& value);

  // The resolved fields. A dataset closed and opened while its controls were disabled made new
  // ones unheard: they are bound again by name; empty (nullptr) while that cannot be done.
  std::vector<Field*> GetKeyFields() const;
  std::vector<Field*> GetLookupKeyFields() const;
  Field* GetLookupDisplayField() const;
  bool GetLookupActive() const { return lookupActive_; }
  bool GetLookupDefined() const { return lookupDefined_; }
  bool LookupFieldBound() const { return lookupFieldBound_; }
  DataLink& DataLinkX() { return dataLink_; }
  DataSource& ListDataSource() { return listDataSource_; }
  const TLookupListX& Cache() const { return cache_; }
  // How often the cache was filled from the lookup dataset.
  int CacheBuildCount() const { return cacheBuilds_; }

  void RefreshDataFields() { UpdateDataFields(); }
  Variant GetLookupDisplayValue();
  void Assign(const TDBLookupDataX& source);

 protected:
  virtual void KeyFieldsChanged() { UpdateDataFields(); }
  // The lookup dataset's records changed: the column's kept texts are read again.
  virtual void ListDataChanged();
  virtual void UpdateDataFields();
  virtual void UpdateListFields();
  virtual void UpdateLookupDataSet();

 private:
  void CheckNotBound() const;
  void CheckCircular() const;
  void SetLookupFieldBound(bool bound);
  bool IsActive() const;
  void UpdateLookupDefined();
  void UpdateLookupActive();
  void RebuildCache();
  Field* ColumnField() const;
  DataSource* GridDataSource() const;
  void ListEvent(DataEventKind event);
  void SetListDataSet(DataSet* dataSet);
  void WatchListDataSet();
  void RebindFreedFields() const;

  TAxisBarX* column_;
  TDataLinkX dataLink_;
  DataSource listDataSource_;
  TDataLinkX listLink_;
  QString keyFieldNames_;
  // Fields live from their dataset's open to its close: held weakly.
  mutable std::vector<WeakRef<Field>> keyFields_;
  bool lookupActive_ = false;
  bool lookupCache_ = true;
  // Its owner may free it at any time, open or closed.
  WeakRef<DataSet> lookupDataSet_;
  mutable WeakRef<Field> lookupDisplayField_;
  QString lookupDisplayFieldName_;
  bool lookupFieldBound_ = false;
  bool lookupDefined_ = false;
  QString lookupKeyFieldNames_;
  mutable std::vector<WeakRef<Field>> lookupKeyFields_;
  mutable bool listReady_ = false;
  TLookupListX cache_;
  mutable bool cacheStale_ = true;
  bool rebuilding_ = false;
  bool settingList_ = false;
  WeakRef<DataSet> watched_;
  std::vector<Subscription> watches_;
  QString builtView_;
  int cacheBuilds_ = 0;
  bool updating_ = false;
};

}  // namespace velmora::grid
