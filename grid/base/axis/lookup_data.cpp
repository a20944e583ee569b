// Column lookup data: resolving the key, lookup key and display fields, deciding whether the
// lookup is usable, and the sorted cache of (key, display) pairs.
#include "grid/base/axis/lookup_data.h"

#include "grid/base/axis/axis_bar.h"
#include "grid/base/axis/axis_grid.h"
#include "grid/base/tools/value_helpers.h"

#include "data/dataset.h"
#include "data/field.h"
#include "data/first_error.h"

#include <algorithm>

namespace velmora::grid {

namespace {

const QString kNotComparable = QStringLiteral("TMTIndexX.FindKeyValueIndex: values is not comparable.");

int CompareKeys(const Variant& a, const Variant& b) {
  const int r = VarCompareX(a, b);
  if (r == vrNotEqual) throw GridLibraryError(kNotComparable);
  return r;
}

// All of them, or none when one was freed.
std::vector<Field*> Live(const std::vector<WeakRef<Field>>& fields) {
  std::vector<Field*> live;
  for (const WeakRef<Field>& field : fields) {
    if (!field) return {};
    live.push_back(field.get());
  }
  return live;
}

QString ViewSignature(const DataSet& list) {
  return QString::number(list.RecordCount()) + QLatin1Char(list.Filtered() ? '1' : '0') + list.Filter();
}

}  // namespace

// ---- cache -----------------------------------------------------------------------------------------

// A merge that takes from the right only when its key is less: a key that cannot be compared
// with another keeps its place among them instead of stopping the sort, and an order that is
// not consistent (such keys in it) cannot lead the merge out of its runs.
void TLookupListX::Sort() {
  const size_t n = pairs_.size();
  const auto less = [](const auto& a, const auto& b) { return VarCompareX(a.first, b.first) == vrLessThan; };
  std::vector<std::pair<Variant, Variant>> merged(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t low = 0; low < n; low += 2 * width) {
      const size_t mid = std::min(low + width, n);
      const size_t high = std::min(low + 2 * width, n);
      size_t i = low;
      size_t j = mid;
      size_t k = low;
      while (i < mid && j < high) merged[k++] = std::move(less(pairs_[j], pairs_[i]) ? pairs_[j++] : pairs_[i++]);
      while (i < mid) merged[k++] = std::move(pairs_[i++]);
      while (j < high) merged[k++] = std::move(pairs_[j++]);
    }
    pairs_.swap(merged);
  }
}

int TLookupListX::FindKeyValueIndex(const Variant& key, bool& found) const {
  // On an equal key the search goes on to the left, so it ends at the first of equal keys.
  int low = 0;
  int high = int(pairs_.size()) - 1;
  found = false;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int r = CompareKeys(pairs_[size_t(mid)].first, key);
    if (r == vrLessThan) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (r == vrEqual) found = true;
    }
  }
  return low;
}

Variant TLookupListX::Value(const Variant& key) const {
  bool found = false;
  const int index = FindKeyValueIndex(key, found);
  return found ? pairs_[size_t(index)].second : Variant::Null();
}

// ---- lookup data -------------------------------------------------------------------------------------

TDBLookupDataX::TDBLookupDataX(TAxisBarX* column) : column_(column) {
  dataLink_.OnDataEvent = [this](DataEventKind event, qintptr) {
    if (event == deUpdateState || event == deLayoutChange) UpdateDataFields();
  };
  listLink_.SetVisualControl(true);
  listLink_.OnDataEvent = [this](DataEventKind event, qintptr) { ListEvent(event); };
  listLink_.SetDataSource(&listDataSource_);
}

TDBLookupDataX::~TDBLookupDataX() {
  dataLink_.OnDataEvent = nullptr;
  listLink_.OnDataEvent = nullptr;
}

Field* TDBLookupDataX::ColumnField() const { return column_ ? column_->GetField() : nullptr; }

DataSource* TDBLookupDataX::GridDataSource() const {
  const TCustomDBAxisGridX* grid = column_ ? column_->GetGrid() : nullptr;
  return grid ? grid->GetDataSource() : nullptr;
}

QString TDBLookupDataX::GetKeyFieldNames() const {
  if (lookupFieldBound_) {
    if (const Field* f = ColumnField()) return f->KeyFields();
  }
  return keyFieldNames_;
}

DataSet* TDBLookupDataX::GetLookupDataSet() const {
  if (lookupFieldBound_) {
    if (const Field* f = ColumnField()) return f->LookupDataSet();
  }
  return lookupDataSet_.get();
}

QString TDBLookupDataX::GetLookupDisplayFieldName() const {
  if (lookupFieldBound_) {
    if (const Field* f = ColumnField()) return f->LookupResultField();
  }
  return lookupDisplayFieldName_;
}

QString TDBLookupDataX::GetLookupKeyFieldNames() const {
  if (lookupFieldBound_) {
    if (const Field* f = ColumnField()) return f->LookupKeyFields();
  }
  return lookupKeyFieldNames_;
}

void TDBLookupDataX::CheckNotBound() const {
  if (lookupFieldBound_) throw DataSetError(QStringLiteral("Property already defined by lookup field"));
  if (dataLink_.DataSourceFixed()) throw DataSetError(QStringLiteral("Operation not allowed in a DBCtrlGrid"));
}

void TDBLookupDataX::CheckCircular() const {
  const DataSource* source = GridDataSource();
  if (listLink_.Active() && source && listLink_.GetDataSet() == source->GetDataSet()) {
    throw DataSetError(QStringLiteral("Circular datalinks are not allowed"));
  }
}

void TDBLookupDataX::ListDataChanged() {
  if (column_) column_->LookupChanged();
}

void TDBLookupDataX::SetKeyFieldNames(const QString& value) {
  CheckNotBound();
  if (value == keyFieldNames_) return;
  keyFieldNames_ = value;
  KeyFieldsChanged();
}

void TDBLookupDataX::SetLookupCache(bool value) {
  if (value == lookupCache_) return;
  lookupCache_ = value;
  cacheStale_ = true;
  ListDataChanged();
}

void TDBLookupDataX::SetLookupDataSet(DataSet* value) {
  CheckNotBound();
  if (value == lookupDataSet_.get()) return;
  lookupDataSet_ = WeakRef<DataSet>(value);
  UpdateLookupDataSet();
  UpdateListFields();
}

void TDBLookupDataX::SetLookupDisplayFieldName(const QString& value) {
  CheckNotBound();
  if (value == lookupDisplayFieldName_) return;
  lookupDisplayFieldName_ = value;
  UpdateListFields();
}

void TDBLookupDataX::SetLookupKeyFieldNames(const QString& value) {
  CheckNotBound();
  if (value == lookupKeyFieldNames_) return;
  lookupKeyFieldNames_ = value;
  UpdateListFields();
}

void TDBLookupDataX::UpdateLookupDataSet() { SetListDataSet(GetLookupDataSet()); }

void TDBLookupDataX::SetListDataSet(DataSet* dataSet) {
  settingList_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{settingList_};
  listDataSource_.SetDataSet(dataSet);
}

// Data changes of the lookup dataset make the cache stale; moving through it does not.
void TDBLookupDataX::WatchListDataSet() {
  DataSet* list = listDataSource_.GetDataSet();
  if (list == watched_.get()) return;
  watched_ = WeakRef<DataSet>(list);
  watches_.clear();
  cacheStale_ = true;
  if (!list) return;
  for (Event<DataSet&>* event : {&list->AfterPost, &list->AfterDelete, &list->AfterRefresh}) {
    watches_.push_back(event->Subscribe([this](DataSet&) {
      cacheStale_ = true;
      ListDataChanged();
    }));
  }
}

void TDBLookupDataX::UpdateDataFields() {
  if (updating_) return;
  updating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{updating_};
  // A field that cannot be resolved still leaves the lookup's state as the fields now stand
  // (not usable), before the error goes to whoever changed the setting or the link.
  FirstError error;
  error.Run([&] {
    keyFields_.clear();
    CheckCircular();
    Field* field = ColumnField();
    if (field && field->Kind() == fkLookup) {
      dataLink_.SetDataSource(field->KeyFields().isEmpty() ? nullptr : GridDataSource());
      DataSet* ds = dataLink_.GetDataSet();
      if (ds && ds->Active()) keyFields_ = WeakRefs(GetFieldsArrayX(*ds, QString(), field->KeyFields()));
      SetLookupFieldBound(true);
    } else {
      dataLink_.SetDataSource(keyFieldNames_.isEmpty() ? nullptr : GridDataSource());
      DataSet* ds = dataLink_.GetDataSet();
      // A closed dataset has no fields to resolve.
      if (ds && ds->Active()) keyFields_ = WeakRefs(GetFieldsArrayX(*ds, QString(), keyFieldNames_));
      SetLookupFieldBound(false);
    }
    UpdateListFields();
  });
  updating_ = false;
  error.Run([this] {
    UpdateLookupDefined();
    UpdateLookupActive();
  });
  error.RethrowIfAny();
}

void TDBLookupDataX::SetLookupFieldBound(bool bound) {
  if (bound == lookupFieldBound_) return;
  lookupFieldBound_ = bound;
  if (bound) {
    SetListDataSet(GetLookupDataSet());
    listLink_.SetDataSource(&listDataSource_);
  } else {
    listLink_.SetDataSource(nullptr);
    SetListDataSet(nullptr);
  }
  UpdateListFields();
}

void TDBLookupDataX::UpdateListFields() {
  // As for the key fields: a list field that cannot be resolved leaves the lookup not usable.
  FirstError error;
  error.Run([this] {
    listReady_ = false;
    lookupDisplayField_.reset();
    lookupKeyFields_.clear();
    // The unbound settings keep their dataset in the list source.
    if (!lookupFieldBound_) SetListDataSet(lookupDataSet_.get());
    listLink_.SetDataSource(&listDataSource_);
    WatchListDataSet();
    const QString keyNames = GetLookupKeyFieldNames();
    if (listLink_.Active() && !keyNames.isEmpty()) {
      CheckCircular();
      DataSet& list = *listLink_.GetDataSet();
      lookupKeyFields_ = WeakRefs(GetFieldsArrayX(list, QString(), keyNames));
      const QString display = GetLookupDisplayFieldName();
      lookupDisplayField_ = WeakRef<Field>(display.isEmpty() ? nullptr : list.FieldByName(display));
      listReady_ = !lookupKeyFields_.empty() && lookupDisplayField_;
    }
  });
  if (!updating_) {
    error.Run([this] {
      UpdateLookupDefined();
      UpdateLookupActive();
    });
  }
  error.RethrowIfAny();
}

void TDBLookupDataX::RebindFreedFields() const {
  if (AnyFreed(keyFields_)) {
    DataSet* ds = dataLink_.GetDataSet();
    const Field* field = ColumnField();
    const QString names = lookupFieldBound_ && field ? field->KeyFields() : keyFieldNames_;
    // Still closed: nothing to read until it opens again.
    if (ds && ds->Active()) {
      try {
        keyFields_ = WeakRefs(GetFieldsArrayX(*ds, QString(), names));
      } catch (const std::exception&) {
        keyFields_.clear();
      }
    }
  }
  const bool displayFreed = !lookupKeyFields_.empty() && !GetLookupDisplayFieldName().isEmpty() && !lookupDisplayField_;
  if (!AnyFreed(lookupKeyFields_) && !displayFreed) return;
  DataSet* list = listLink_.GetDataSet();
  if (!list || !list->Active()) return;
  // Its records were read again as well.
  cacheStale_ = true;
  try {
    lookupKeyFields_ = WeakRefs(GetFieldsArrayX(*list, QString(), GetLookupKeyFieldNames()));
    lookupDisplayField_ = WeakRef<Field>(list->FieldByName(GetLookupDisplayFieldName()));
    listReady_ = !lookupKeyFields_.empty() && lookupDisplayField_;
  } catch (const std::exception&) {
    // The fields are not there again: the lookup shows nothing until the link says otherwise.
    lookupKeyFields_.clear();
    lookupDisplayField_.reset();
    listReady_ = false;
  }
}

std::vector<Field*> TDBLookupDataX::GetKeyFields() const {
  RebindFreedFields();
  return Live(keyFields_);
}

std::vector<Field*> TDBLookupDataX::GetLookupKeyFields() const {
  RebindFreedFields();
  return Live(lookupKeyFields_);
}

Field* TDBLookupDataX::GetLookupDisplayField() const {
  RebindFreedFields();
  return lookupDisplayField_.get();
}

bool TDBLookupDataX::IsActive() const {
  return !keyFields_.empty() && !lookupKeyFields_.empty() && lookupDisplayField_ && dataLink_.Active() &&
         listLink_.Active();
}

void TDBLookupDataX::UpdateLookupDefined() {
  lookupActive_ = IsActive();
  const bool defined = !GetKeyFieldNames().isEmpty() && !GetLookupKeyFieldNames().isEmpty() &&
                       !GetLookupDisplayFieldName().isEmpty() && GetLookupDataSet();
  if (defined || defined != lookupDefined_) {
    lookupDefined_ = defined;
    if (column_) column_->LookupChanged();
  }
}

void TDBLookupDataX::UpdateLookupActive() {
  const bool active = IsActive();
  if (active || active != lookupActive_) {
    lookupActive_ = active;
    cacheStale_ = true;
    if (column_) column_->LookupChanged();
  }
}

void TDBLookupDataX::ListEvent(DataEventKind event) {
  if (settingList_ || rebuilding_) return;
  // The lookup dataset went away without being asked: its source no longer holds it.
  if (!lookupFieldBound_ && lookupDataSet_ && !listDataSource_.GetDataSet()) {
    lookupDataSet_.reset();
    watched_.reset();
    watches_.clear();
    UpdateListFields();
    return;
  }
  if (event == deUpdateState || event == deLayoutChange) {
    UpdateListFields();
  } else if (event == deDataSetChange && listDataSource_.GetDataSet() &&
             ViewSignature(*listDataSource_.GetDataSet()) != builtView_) {
    // Another filter shows other records: the texts made from them are read again.
    ListDataChanged();
  }
}

void TDBLookupDataX::RebuildCache() {
  cache_.Clear();
  cacheStale_ = false;
  DataSet* list = GetLookupDataSet();
  if (!list || !list->Active()) return;
  builtView_ = ViewSignature(*list);
  const std::vector<Field*> keys = GetFieldsArrayX(*list, QString(), GetLookupKeyFieldNames());
  Field* display = list->FieldByName(GetLookupDisplayFieldName());
  ++cacheBuilds_;
  rebuilding_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{rebuilding_};
  ScopedDisableControls disabled(*list);
  // The walk ends where it began, so other controls on the lookup dataset stay where they are.
  const Bookmark keep = list->GetBookmark();
  // A scroll hook that takes the lookup dataset anew frees the fields read: the walk stops there.
  const std::vector<WeakRef<Field>> keyRefs = WeakRefs(keys);
  const WeakRef<Field> displayRef(display);
  bool fieldsFreed = false;
  // A failed walk leaves no half cache taken for whole.
  const auto dropCache = [this] {
    cache_.Clear();
    cacheStale_ = true;
  };
  try {
    WalkThenGoBack(*list, keep, [&] {
      for (list->First(); !list->Eof(); list->Next()) {
        if (!displayRef || AnyFreed(keyRefs)) {
          fieldsFreed = true;
          break;
        }
        cache_.Add(GetFieldsArrayValueX(keys), display->Value());
      }
    });
  } catch (...) {
    dropCache();
    throw;
  }
  if (fieldsFreed) {
    dropCache();
    return;
  }
  cache_.Sort();
}

Variant TDBLookupDataX::GetLookupDisplayValue() {
  if (!dataLink_.Active() || !listReady_) return Variant::Null();
  const std::vector<Field*> keyFields = GetKeyFields();
  if (!listReady_ || keyFields.empty()) return Variant::Null();
  const Variant key = GetFieldsArrayValueX(keyFields);
  DataSet* list = GetLookupDataSet();
  // A record being edited on the lookup dataset is not walked over: that would post it.
  const bool listEditing = list && (list->State() == dsEdit || list->State() == dsInsert);
  // A filter changes which records the walk saw.
  if (list && list->Active() && ViewSignature(*list) != builtView_) cacheStale_ = true;
  if (lookupCache_ && !(cacheStale_ && listEditing)) {
    // Once more when a hook took the lookup dataset anew during the walk; a hook doing so on
    // every walk leaves the texts empty rather than walking without end.
    for (int walk = 0; walk < 2 && cacheStale_; ++walk) RebuildCache();
    return cache_.Value(key);
  }
  if (list && list->Active()) return list->Lookup(GetLookupKeyFieldNames(), key, GetLookupDisplayFieldName());
  return Variant::Null();
}

void TDBLookupDataX::Assign(const TDBLookupDataX& source) {
  SetKeyFieldNames(source.GetKeyFieldNames());
  SetLookupCache(source.LookupCache());
  SetLookupDataSet(source.GetLookupDataSet());
  SetLookupDisplayFieldName(source.GetLookupDisplayFieldName());
  SetLookupKeyFieldNames(source.GetLookupKeyFieldNames());
}

}  // namespace velmora::grid
