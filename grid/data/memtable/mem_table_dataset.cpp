// MemTableDataSet: the table's structure becomes the fields and its records the snapshot; posts
// go through the record list (automatic values, unique keys); the in-memory table interface
// answers from the view: record-view notifications, instant reads, aggregates, distinct values,
// record filters by handle, record moving and the tree.
#include "grid/data/memtable/mem_table_dataset.h"

#include "data/field.h"
#include "data/filter_expression.h"
#include "grid/data/memtable/memory_record.h"
#include "grid/data/memtable/mt_index.h"
#include "grid/data/memtable/records_list.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velmora::grid {

namespace {

const QString kNoData = QStringLiteral("No in-memory table data");
const QString kCannotLocate = QStringLiteral(
    "Row cannot be located for updating. Some values may have been changed since it was last read.");
const QString kFieldsChanged = QStringLiteral("The table's fields changed since the dataset was opened");

// Order of distinct values: Null first, then numbers, text (by UTF-16 units), bytes, arrays.
bool DistinctLess(const Variant& a, const Variant& b) {
  auto rank = [](const Variant& v) {
    if (v.IsEmpty()) return 0;
    if (v.IsNumeric()) return 1;
    if (v.type() == Variant::Type::String) return 2;
    return v.type() == Variant::Type::Bytes ? 3 : 4;
  };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb;
  if (ra == 3) return a.AsBytes() < b.AsBytes();
  return Variant::Compare(a, b) == vrLessThan;
}

// A key value as a hash key for the tree (its type and its text).
QString TreeKey(const Variant& v) { return QString::number(int(v.type())) + u':' + v.ToString(); }

}  // namespace

MemTableDataSet::MemTableDataSet(TMemTableDataX* data) { SetMemTableData(data); }

MemTableDataSet::~MemTableDataSet() {
  // Closed here, while this class still answers the base's calls.
  try {
    Close();
  } catch (...) {
    // a subscriber failing on close must not end the program from a destructor
  }
  if (MemTableData()) MemTableData()->DetachConsumer(this);
}

void MemTableDataSet::SetData(TMemTableDataX* data) {
  Close();
  SetMemTableData(data);
}

TRecordsListX& MemTableDataSet::Records() const {
  if (!MemTableData()) Error(kNoData);
  return MemTableData()->RecordsList();
}

// --- store

void MemTableDataSet::InternalOpen(std::vector<FieldDef>& defs, std::vector<LoadedRecord>& records) {
  TRecordsListX& list = Records();
  const TMTDataStructX& s = list.DataStruct();
  defs.clear();
  for (int i = 0; i < s.FieldCount(); ++i) {
    const TMTDataFieldX& f = *s.GetDataField(i);
    FieldDef def;
    def.name = f.FieldName();
    def.dataType = f.DataType();
    def.size = f.HasSize() ? f.Size() : 0;
    def.precision = f.FieldClass() == mfcNumeric ? f.Precision() : 0;
    def.readOnly = f.DataType() == ftAutoInc || f.AutoIncrement();
    def.required = f.Required();
    defs.push_back(def);
  }
  records.clear();
  records.reserve(size_t(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const TMemoryRecordX& r = *list.GetRec(i);
    if (r.UpdateStatus == rusDeleted) continue;
    records.push_back({r.ID, r.Data});
  }
  fieldsFresh_ = true;
}

qint64 MemTableDataSet::InternalInsert(std::vector<Variant>& values) {
  TRecordsListX& list = Records();
  if (int(values.size()) != list.FieldCount()) Error(kFieldsChanged);
  TMemoryRecordX* record = list.NewRecord();
  try {
    for (size_t i = 0; i < values.size(); ++i) record->SetDataValue(int(i), dvvValueX, values[i]);
    list.AddRecord(record);
  } catch (...) {
    list.DiscardRecord(record);
    throw;
  }
  values = record->Data;
  return record->ID;
}

void MemTableDataSet::InternalUpdate(qint64 key, const std::vector<Variant>&, std::vector<Variant>& values) {
  TRecordsListX& list = Records();
  if (int(values.size()) != list.FieldCount()) Error(kFieldsChanged);
  TMemoryRecordX* record = list.FindRecordByID(key);
  if (!record) Error(kCannotLocate);
  record->Edit();
  try {
    for (size_t i = 0; i < values.size(); ++i) record->SetDataValue(int(i), dvvValueX, values[i]);
    record->Post();
  } catch (...) {
    // The table keeps what it had; the dataset stays in edit state with the user's values.
    record->CancelEdit();
    throw;
  }
  values = record->Data;
}

void MemTableDataSet::InternalDelete(qint64 key) {
  TRecordsListX& list = Records();
  // A record another consumer deleted already is gone as asked.
  if (TMemoryRecordX* record = list.FindRecordByID(key)) list.DeleteRecord(record->Index);
}

// --- record view

void MemTableDataSet::RecordViewChanged(int index, int kind) {
  if (kind == rvcReset && fieldsFresh_ && Active()) {
    // Fields made from the structure take its looks.
    fieldsFresh_ = false;
    if (TMemTableDataX* data = MemTableData()) {
      const TMTDataStructX& s = data->DataStruct();
      for (int i = 0; i < FieldCount() && i < s.FieldCount(); ++i) s.GetDataField(i)->AssignPropsToField(*Fields(i));
    }
  }
  readStack_.clear();
  if (updateDepth_ > 0) {
    resetPending_ = true;
    return;
  }
  const std::vector<RecordViewListener*> listeners = listeners_;
  for (RecordViewListener* l : listeners) l->RecordViewChanged(index, RecordViewChange(kind));
}

void MemTableDataSet::RegisterListener(RecordViewListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void MemTableDataSet::UnregisterListener(RecordViewListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void MemTableDataSet::EndUpdate(bool refresh) {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  if (refresh || resetPending_) {
    resetPending_ = false;
    RecordViewChanged(-1, rvcReset);
  }
}

int MemTableDataSet::CurrentIndex() const { return Active() && !IsEmpty() ? CursorIndex() : -1; }

Bookmark MemTableDataSet::RecordBookmark(int index) const {
  if (!Active() || index < 0 || index >= RecordCount()) return Bookmark();
  const int slot = ViewSlot(index);
  return IsPendingSlot(slot) ? Bookmark() : Bookmark(SlotKey(slot));
}

int MemTableDataSet::IndexOfBookmark(const Bookmark& bookmark) const {
  return bookmark.IsNull() || !Active() ? -1 : ViewIndexOfKey(bookmark.Key());
}

void MemTableDataSet::BeginInstantRead(int index) {
  readStack_.push_back(ReadIndex());
  SetReadIndex(index);
}

void MemTableDataSet::EndInstantRead() {
  if (readStack_.empty()) return;
  SetReadIndex(readStack_.back());
  readStack_.pop_back();
}

// --- aggregates and distinct values

AggregateValues MemTableDataSet::Aggregate(int field, const std::vector<int>& picked, quint8 kinds) const {
  long double sum = 0;
  qint64 count = 0, numbers = 0;
  const Variant* low = nullptr;
  const Variant* high = nullptr;
  for (int slot : picked) {
    const Variant& v = SlotValues(slot)[size_t(field)];
    if (v.IsEmpty()) continue;
    ++count;
    if (v.type() == Variant::Type::Currency) {
      sum += static_cast<long double>(v.AsCurrency().Units()) / Currency::kScale;
      ++numbers;
    } else if (v.IsNumeric() && v.type() != Variant::Type::Bool) {
      sum += static_cast<long double>(*v.TryToDouble());
      ++numbers;
    }
    if (!low || Variant::Compare(v, *low) == vrLessThan) low = &v;
    if (!high || Variant::Compare(v, *high) == vrGreaterThan) high = &v;
  }
  auto money = [](long double value) {
    const auto c = Currency::FromDouble(double(value));
    return c ? Variant(*c) : Variant::Null();
  };
  AggregateValues result;
  result.fill(Variant::Null());
  if (kinds & (1 << agSum) && numbers > 0) result[agSum] = money(sum);
  if (kinds & (1 << agCount)) result[agCount] = Variant(count);
  if (kinds & (1 << agAverage) && numbers > 0) result[agAverage] = money(sum / numbers);
  if (kinds & (1 << agMin) && low) result[agMin] = *low;
  if (kinds & (1 << agMax) && high) result[agMax] = *high;
  return result;
}

AggregateValues MemTableDataSet::Aggregates(const QString& fieldName, quint8 kinds) {
  const int field = FieldIndexOf(fieldName);
  std::vector<int> picked;
  picked.reserve(size_t(RecordCount()));
  for (int i = 0; i < RecordCount(); ++i) {
    if (!IsPendingSlot(ViewSlot(i))) picked.push_back(ViewSlot(i));
  }
  return Aggregate(field, picked, kinds);
}

AggregateValues MemTableDataSet::Aggregates(const QString& fieldName, const std::vector<Bookmark>& records) {
  const int field = FieldIndexOf(fieldName);
  std::vector<int> picked;
  for (const Bookmark& b : records) {
    const int index = IndexOfBookmark(b);
    if (index >= 0) picked.push_back(ViewSlot(index));
  }
  return Aggregate(field, picked, kAllAggregates);
}

std::vector<Variant> MemTableDataSet::DistinctValues(const QString& fieldName, const QString& filterText) {
  if (!Active()) Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
  const int field = FieldIndexOf(fieldName);
  std::unique_ptr<FilterExpression> filter;
  if (!filterText.trimmed().isEmpty()) {
    filter = FilterExpression::Parse(filterText);
    filter->Bind([this](const QString& n) { return FieldIndexOf(n); });
  }
  std::vector<Variant> values;
  for (int slot : LiveSlots()) {
    const std::vector<Variant>& record = SlotValues(slot);
    if (record[size_t(field)].IsEmpty() || (filter && !filter->Matches(record))) continue;
    values.push_back(record[size_t(field)]);
  }
  std::sort(values.begin(), values.end(), DistinctLess);
  values.erase(std::unique(values.begin(), values.end(),
                           [](const Variant& a, const Variant& b) { return !DistinctLess(a, b) && !DistinctLess(b, a); }),
               values.end());
  return values;
}

// --- record filters by handle

int MemTableDataSet::InstallRecordFilter(RecordFilter filter) {
  const int handle = AddRecordFilter(std::move(filter));
  if (Active() && Filtered()) RefreshView();
  return handle;
}

void MemTableDataSet::UpdateRecordFilter(int handle, RecordFilter filter) {
  if (ReplaceRecordFilter(handle, std::move(filter)) && Active() && Filtered()) RefreshView();
}

void MemTableDataSet::UninstallRecordFilter(int handle) {
  RemoveRecordFilter(handle);
  if (Active() && Filtered()) RefreshView();
}

// --- moving

bool MemTableDataSet::MoveRecords(const std::vector<Bookmark>& records, int toRecNo, int treeLevel, bool checkOnly) {
  if (!Active() || !CanModify() || State() != dsBrowse) return false;
  // A sorted view keeps its order; only the tree's order among siblings can change there.
  if (!Sort().trimmed().isEmpty() && !TreeViewMode()) return false;
  std::vector<int> moved;  // view indexes
  for (const Bookmark& b : records) {
    const int index = IndexOfBookmark(b);
    if (index >= 0 && std::find(moved.begin(), moved.end(), index) == moved.end()) moved.push_back(index);
  }
  if (moved.empty()) return false;
  std::sort(moved.begin(), moved.end());
  const int count = RecordCount();
  const bool append = toRecNo >= count;
  int target = toRecNo;
  for (size_t i = 0; i + 1 < moved.size(); ++i) {
    if (moved[i] + 1 < toRecNo) --target;
  }
  // In the tree the records go below the ancestor, at level − 1, of the record they follow.
  Variant newParent;
  const bool relevel = TreeViewMode() && treeLevel >= 1;
  if (relevel) {
    std::vector<int> rest;
    for (int i = 0; i < count; ++i) {
      if (!std::binary_search(moved.begin(), moved.end(), i)) rest.push_back(i);
    }
    const int before = append ? int(rest.size()) - 1 : std::clamp(target - 1, 0, int(rest.size())) - 1;
    if (treeLevel == 1) {
      newParent = Variant::Null();
    } else {
      if (before < 0) return false;
      int slot = ViewSlot(rest[size_t(before)]);
      if (slot >= int(nodes_.size()) || nodes_[size_t(slot)].level < treeLevel - 1) return false;
      while (nodes_[size_t(slot)].level > treeLevel - 1) slot = nodes_[size_t(slot)].parentSlot;
      newParent = SlotValues(slot)[size_t(FieldIndexOf(treeKey_))];
    }
  }
  if (checkOnly) return true;

  TRecordsListX& list = Records();
  std::vector<TMemoryRecordX*> viewRecords;
  for (int i = 0; i < count; ++i) viewRecords.push_back(list.FindRecordByID(SlotKey(ViewSlot(i))));
  if (std::find(viewRecords.begin(), viewRecords.end(), nullptr) != viewRecords.end()) Error(kCannotLocate);
  std::vector<TMemoryRecordX*> taken, order;
  for (int i = 0; i < count; ++i) {
    (std::binary_search(moved.begin(), moved.end(), i) ? taken : order).push_back(viewRecords[size_t(i)]);
  }
  const size_t at = append ? order.size() : size_t(std::clamp(target - 1, 0, int(order.size())));
  order.insert(order.begin() + qsizetype(at), taken.begin(), taken.end());
  // The view's records take the list places the view's records held, in the new order.
  std::vector<int> places;
  for (TMemoryRecordX* r : viewRecords) places.push_back(r->Index);
  std::sort(places.begin(), places.end());
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i]->Index != places[i]) list.MoveRecord(order[i]->Index, places[i]);
  }
  if (relevel) {
    const int parentField = list.DataStruct().FieldIndex(treeParent_);
    for (TMemoryRecordX* r : taken) {
      r->Edit();
      try {
        r->SetDataValue(parentField, dvvValueX, newParent);
        r->Post();
      } catch (...) {
        r->CancelEdit();
        throw;
      }
    }
  }
  Requery();
  return true;
}

// --- tree

void MemTableDataSet::SetTreeMode(const QString& keyField, const QString& parentKeyField) {
  if (Active() && !keyField.isEmpty()) {
    FieldByName(keyField);
    FieldByName(parentKeyField);
  }
  treeKey_ = parentKeyField.isEmpty() ? QString() : keyField;
  treeParent_ = keyField.isEmpty() ? QString() : parentKeyField;
  if (Active()) {
    CheckBrowseMode();
    RefreshView();
  }
}

void MemTableDataSet::ArrangeView(std::vector<int>& order) {
  nodes_.clear();
  if (!TreeViewMode()) return;
  const int keyField = FieldIndexOf(treeKey_);
  const int parentField = FieldIndexOf(treeParent_);
  int maxSlot = -1;
  for (int slot : order) maxSlot = std::max(maxSlot, slot);
  nodes_.assign(size_t(maxSlot + 1), Node{});
  QHash<QString, int> slotOfKey;
  for (int slot : order) {
    const Variant& key = SlotValues(slot)[size_t(keyField)];
    if (!key.IsEmpty() && !slotOfKey.contains(TreeKey(key))) slotOfKey.insert(TreeKey(key), slot);
  }
  QHash<int, std::vector<int>> children;
  std::vector<int> roots;
  for (int slot : order) {
    const Variant& parent = SlotValues(slot)[size_t(parentField)];
    const int parentSlot = parent.IsEmpty() ? -1 : slotOfKey.value(TreeKey(parent), -1);
    if (parentSlot < 0 || parentSlot == slot) {
      roots.push_back(slot);
    } else {
      children[parentSlot].push_back(slot);
      nodes_[size_t(slot)].parentSlot = parentSlot;
    }
  }
  std::vector<int> view;
  std::vector<bool> placed(nodes_.size(), false);
  // Depth first; a record on a parent cycle is reached from nowhere and shows as a root.
  auto walk = [&](int root) {
    std::vector<std::pair<int, int>> stack{{root, 1}};
    while (!stack.empty()) {
      const auto [slot, level] = stack.back();
      stack.pop_back();
      if (placed[size_t(slot)]) continue;
      placed[size_t(slot)] = true;
      Node& node = nodes_[size_t(slot)];
      node.level = level;
      if (level == 1) node.parentSlot = -1;
      view.push_back(slot);
      const auto it = children.constFind(slot);
      if (it == children.constEnd()) continue;
      node.hasChildren = true;
      const std::vector<int>& kids = *it;
      for (size_t i = 0; i < kids.size(); ++i) nodes_[size_t(kids[i])].hasNextSibling = i + 1 < kids.size();
      if (!expanded_.contains(SlotKey(slot))) continue;
      for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({*k, level + 1});
    }
  };
  for (size_t i = 0; i < roots.size(); ++i) nodes_[size_t(roots[i])].hasNextSibling = i + 1 < roots.size();
  for (int root : roots) walk(root);
  std::vector<int> strays;
  for (int slot : order) {
    if (!placed[size_t(slot)] && nodes_[size_t(slot)].level == 0) {
      // On a cycle: neither placed nor below a collapsed record.
      int up = nodes_[size_t(slot)].parentSlot;
      bool cycle = false;
      for (int steps = 0; up >= 0 && steps <= int(order.size()); ++steps) {
        if (up == slot) {
          cycle = true;
          break;
        }
        if (placed[size_t(up)]) break;
        up = nodes_[size_t(up)].parentSlot;
      }
      if (cycle) strays.push_back(slot);
    }
  }
  for (int slot : strays) walk(slot);
  order = std::move(view);
}

const MemTableDataSet::Node* MemTableDataSet::NodeAt(int index) const {
  if (!TreeViewMode() || !Active() || index < 0 || index >= RecordCount()) return nullptr;
  const int slot = ViewSlot(index);
  if (slot >= int(nodes_.size()) || nodes_[size_t(slot)].level == 0) return nullptr;
  return &nodes_[size_t(slot)];
}

int MemTableDataSet::TreeLevel(int index) const {
  if (!TreeViewMode() || !Active() || index < 0 || index >= RecordCount()) return 0;
  const Node* node = NodeAt(index);
  return node ? node->level : 1;  // a record inserted since the tree was built is a root
}

bool MemTableDataSet::Expanded(int index) const {
  const Node* node = NodeAt(index);
  return node && node->hasChildren && expanded_.contains(SlotKey(ViewSlot(index)));
}

bool MemTableDataSet::HasChildren(int index) const {
  const Node* node = NodeAt(index);
  return node && node->hasChildren;
}

bool MemTableDataSet::ParentHasNextSibling(int index, int level) const {
  const Node* node = NodeAt(index);
  if (!node || level < 1 || level > node->level) return false;
  while (node->level > level) node = &nodes_[size_t(node->parentSlot)];
  return node->hasNextSibling;
}

void MemTableDataSet::LevelBounds(int index, int& upper, int& dropLevel) const {
  upper = index > 0 ? TreeLevel(index - 1) : 0;
  dropLevel = std::max(1, index + 1 < RecordCount() ? TreeLevel(index + 1) : 1);
}

int MemTableDataSet::SetExpanded(int index, bool expanded) {
  const Node* node = NodeAt(index);
  if (!node || !node->hasChildren) return 0;
  const qint64 key = SlotKey(ViewSlot(index));
  if (expanded_.contains(key) == expanded) return 0;
  CheckBrowseMode();
  if (expanded) {
    expanded_.insert(key);
  } else {
    expanded_.remove(key);
  }
  // Collapsing over the current record leaves the collapsed record current.
  const int current = CursorIndex();
  bool currentHidden = false;
  if (!expanded && current > index) {
    for (const Node* n = NodeAt(current); n && n->parentSlot >= 0; n = &nodes_[size_t(n->parentSlot)]) {
      if (n->parentSlot == ViewSlot(index)) {
        currentHidden = true;
        break;
      }
    }
  }
  const Bookmark keep = RecordBookmark(index);
  RefreshView();
  if (currentHidden) GotoBookmark(keep);
  return 0;
}

}  // namespace velmora::grid
