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

// Slots by tree key value: whole numbers by value, other values by their type and text.
class TreeKeyIndex {
 public:
  explicit TreeKeyIndex(size_t size) { numbers_.reserve(qsizetype(size)); }
  void Set(const Variant& key, int slot) {
    if (key.type() == Variant::Type::Int) {
      numbers_.insert(key.AsInt(), slot);
    } else {
      others_.insert(Text(key), slot);
    }
  }
  int Find(const Variant& key) const {
    return key.type() == Variant::Type::Int ? numbers_.value(key.AsInt(), -1) : others_.value(Text(key), -1);
  }

 private:
  static QString Text(const Variant& v) { return QString::number(int(v.type())) + u':' + v.ToString(); }
  QHash<qint64, int> numbers_;
  QHash<QString, int> others_;
};

// A number in ten-thousandths, rounded ties to even (NaN is 0; past any money total it stops at
// 10^36, so that adding many of them stays inside 128 bits).
__int128 ExactTenThousandths(double number) {
  constexpr __int128 kEnd = __int128(1'000'000'000'000'000'000) * 1'000'000'000'000'000'000;
  const long double raw = static_cast<long double>(number) * Currency::kScale;
  if (std::isnan(raw)) return 0;
  if (raw >= static_cast<long double>(kEnd)) return kEnd;
  if (raw <= -static_cast<long double>(kEnd)) return -kEnd;
  return static_cast<__int128>(std::nearbyintl(raw));
}

// An exact total as money: clamped to the range's ends.
Currency ClampedMoney(__int128 raw) {
  return Currency::FromRaw(qint64(std::clamp<__int128>(raw, -Currency::kMaxRaw, Currency::kMaxRaw)));
}

// n / d rounded ties to even (d > 0).
__int128 RoundedQuotient(__int128 n, qint64 d) {
  const bool negative = n < 0;
  const __int128 a = negative ? -n : n;
  __int128 q = a / d;
  const __int128 twice = (a % d) * 2;
  if (twice > d || (twice == d && (q & 1))) ++q;
  return negative ? -q : q;
}

}  // namespace

MemTableDataSet::MemTableDataSet(TMemTableDataX* data) { SetMemTableData(data); }

MemTableDataSet::~MemTableDataSet() {
  // A table going away is offered to no grid, also one that an AfterClose opens it for again.
  destroying_ = true;
  // Closed here, while this class still answers the base's calls.
  try {
    Close();
  } catch (...) {
    // a subscriber failing on close must not end the program from a destructor
  }
  // A BeforeClose that refused, or an AfterClose that opened it again, left it open: the grids
  // holding it let it go now, not once its listeners and tree are gone.
  CloseGoingAway();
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
  if (TreeViewMode()) treeChange_ = TreeChange::Inserted;
  return record->ID;
}

void MemTableDataSet::InternalUpdate(qint64 key, const std::vector<Variant>& oldValues, std::vector<Variant>& values) {
  TRecordsListX& list = Records();
  if (int(values.size()) != list.FieldCount()) Error(kFieldsChanged);
  TMemoryRecordX* record = list.FindRecordByID(key);
  if (!record) Error(kCannotLocate);
  record->Edit();
  try {
    for (size_t i = 0; i < values.size(); ++i) record->SetDataValue(int(i), dvvValueX, values[i]);
    record->Post();
  } catch (...) {
    // The table keeps what it had; the dataset stays in edit state with the user's values. A
    // consumer that refused the post may have removed the record first: it is looked up again.
    if (TMemoryRecordX* still = list.FindRecordByID(key)) still->CancelEdit();
    throw;
  }
  // Another consumer may have removed the record while the post was handed to it.
  record = list.FindRecordByID(key);
  if (!record) Error(kCannotLocate);
  values = record->Data;
  if (TreeViewMode()) {
    // Only a new key or parent key moves records in the tree.
    const auto moved = [&](const QString& field) {
      const size_t i = size_t(FieldIndexOf(field));
      return !(oldValues[i] == values[i]) || oldValues[i].type() != values[i].type();
    };
    if (moved(treeKey_) || moved(treeParent_)) treeChange_ = TreeChange::Relinked;
  }
}

void MemTableDataSet::InternalDelete(qint64 key) {
  TRecordsListX& list = Records();
  // A record another consumer deleted already is gone as asked.
  if (TMemoryRecordX* record = list.FindRecordByID(key)) list.DeleteRecord(record->Index);
  if (TreeViewMode()) {
    const int index = ViewIndexOfKey(key);
    deletedSlot_ = index >= 0 ? ViewSlot(index) : -1;
    treeChange_ = TreeChange::Deleted;
  }
}

// --- record view

void MemTableDataSet::RecordViewChanged(int index, int kind) {
  if (treeChange_ != TreeChange::None && (kind == rvcChanged || kind == rvcDeleted)) {
    // The tree follows a post or delete at once; its rows may have moved anywhere.
    if (treeChange_ == TreeChange::Inserted) treeInput_.push_back(ViewSlot(index));
    if (treeChange_ == TreeChange::Deleted)
      treeInput_.erase(std::remove(treeInput_.begin(), treeInput_.end(), deletedSlot_), treeInput_.end());
    treeChange_ = TreeChange::None;
    RelayTree();
    index = -1;
    kind = rvcReset;
  }
  if (kind == rvcReset && fieldsFresh_ && FieldCount() > 0) {
    // Fields made from the structure take its looks; the open's own reset comes before the
    // dataset reports itself active, so that the grid's columns see them from the start.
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
  // A listener may let another go while it is told (a grid freeing a sibling grid): that one is
  // told nothing more, and one that comes meanwhile hears from the next change on.
  const std::vector<RecordViewListener*> listeners = listeners_;
  for (RecordViewListener* l : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
      l->RecordViewChanged(index, RecordViewChange(kind));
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
  // Each value is rounded to ten-thousandths and added exactly, as the grid's running totals
  // do, so a total is the same in any record order and only the answer is clamped.
  __int128 sum = 0;
  qint64 count = 0, numbers = 0;
  const Variant* low = nullptr;
  const Variant* high = nullptr;
  for (int slot : picked) {
    const Variant& v = SlotValues(slot)[size_t(field)];
    if (v.IsEmpty()) continue;
    ++count;
    if (v.type() == Variant::Type::Currency) {
      sum += v.AsCurrency().Raw();
      ++numbers;
    } else if (v.IsNumeric() && v.type() != Variant::Type::Bool) {
      sum += ExactTenThousandths(*v.TryToDouble());
      ++numbers;
    }
    if (!low || Variant::Compare(v, *low) == vrLessThan) low = &v;
    if (!high || Variant::Compare(v, *high) == vrGreaterThan) high = &v;
  }
  AggregateValues result;
  result.fill(Variant::Null());
  if (kinds & (1 << agSum) && numbers > 0) result[agSum] = Variant(ClampedMoney(sum));
  if (kinds & (1 << agCount)) result[agCount] = Variant(count);
  if (kinds & (1 << agAverage) && numbers > 0) result[agAverage] = Variant(ClampedMoney(RoundedQuotient(sum, numbers)));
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

// As a new filter text does, a changed hook stores a pending edit first: the view built again
// may leave the edited record out, and a post after that would write into the record left current.
int MemTableDataSet::InstallRecordFilter(RecordFilter filter) {
  if (Active() && Filtered()) CheckBrowseMode();
  const int handle = AddRecordFilter(std::move(filter));
  if (Active() && Filtered()) RefreshView();
  return handle;
}

void MemTableDataSet::UpdateRecordFilter(int handle, RecordFilter filter) {
  if (Active() && Filtered()) CheckBrowseMode();
  if (ReplaceRecordFilter(handle, std::move(filter)) && Active() && Filtered()) RefreshView();
}

void MemTableDataSet::UninstallRecordFilter(int handle) {
  if (Active() && Filtered()) CheckBrowseMode();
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
    // A consumer a post is handed to may remove moved records: each is looked up by its ID.
    std::vector<qint64> ids;
    for (const TMemoryRecordX* r : taken) ids.push_back(r->ID);
    for (const qint64 id : ids) {
      TMemoryRecordX* r = list.FindRecordByID(id);
      if (!r) continue;
      r->Edit();
      try {
        r->SetDataValue(parentField, dvvValueX, newParent);
        r->Post();
      } catch (...) {
        if (TMemoryRecordX* still = list.FindRecordByID(id)) still->CancelEdit();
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
  treeChange_ = TreeChange::None;
  if (!TreeViewMode()) {
    nodes_.clear();
    treeInput_.clear();
    return;
  }
  treeInput_ = order;
  order = ArrangeTree(treeInput_);
}

std::vector<int> MemTableDataSet::ArrangeTree(const std::vector<int>& input) {
  const size_t keyField = size_t(FieldIndexOf(treeKey_));
  const size_t parentField = size_t(FieldIndexOf(treeParent_));
  int maxSlot = -1;
  for (int slot : input) maxSlot = std::max(maxSlot, slot);
  nodes_.assign(size_t(maxSlot + 1), Node{});
  auto node = [this](int slot) -> Node& { return nodes_[size_t(slot)]; };

  // The first record with a key value is the one its children hang under.
  TreeKeyIndex slotOfKey(input.size());
  for (auto it = input.rbegin(); it != input.rend(); ++it) {
    const Variant& key = SlotValues(*it)[keyField];
    if (!key.IsEmpty()) slotOfKey.Set(key, *it);
  }
  auto append = [&](int& first, int& last, int slot) {
    if (last >= 0) {
      node(last).nextSibling = slot;
      node(slot).prevSibling = last;
    } else {
      first = slot;
    }
    last = slot;
  };
  int firstRoot = -1, lastRoot = -1;
  for (int slot : input) {
    const Variant& parent = SlotValues(slot)[parentField];
    const int parentSlot = parent.IsEmpty() ? -1 : slotOfKey.Find(parent);
    if (parentSlot < 0 || parentSlot == slot) {
      append(firstRoot, lastRoot, slot);
    } else {
      node(slot).parentSlot = parentSlot;
      append(node(parentSlot).firstChild, node(parentSlot).lastChild, slot);
    }
  }

  std::vector<int> view;
  view.reserve(input.size());
  std::vector<char> placed(nodes_.size(), 0);
  std::vector<std::pair<int, int>> stack;
  // Depth first, children of expanded records only.
  auto walk = [&](int root) {
    stack.assign(1, {root, 1});
    while (!stack.empty()) {
      const auto [slot, level] = stack.back();
      stack.pop_back();
      if (placed[size_t(slot)]) continue;
      placed[size_t(slot)] = 1;
      Node& n = node(slot);
      n.level = level;
      if (level == 1) n.parentSlot = -1;
      view.push_back(slot);
      if (n.firstChild < 0 || !expanded_.contains(SlotKey(slot))) continue;
      for (int k = n.lastChild; k >= 0; k = node(k).prevSibling) stack.push_back({k, level + 1});
    }
  };
  for (int root = firstRoot; root >= 0; root = node(root).nextSibling) walk(root);

  // Records on a parent cycle are reached from no root: one record of each cycle shows as a
  // root. Each record is followed up once: 1 on the path being followed, 2 done.
  std::vector<char> seen(nodes_.size(), 0);
  std::vector<int> path;
  for (int slot : input) {
    path.clear();
    int up = slot;
    while (up >= 0 && !placed[size_t(up)] && seen[size_t(up)] == 0) {
      seen[size_t(up)] = 1;
      path.push_back(up);
      up = node(up).parentSlot;
    }
    if (up >= 0 && !placed[size_t(up)] && seen[size_t(up)] == 1) walk(up);
    for (int p : path) seen[size_t(p)] = 2;
  }
  return view;
}

void MemTableDataSet::RelayTree() {
  std::vector<int> view = ArrangeTree(treeInput_);
  const int index = CursorIndex();
  const int current = index >= 0 && index < RecordCount() ? ViewSlot(index) : -1;
  if (current >= 0 && current < int(nodes_.size()) && nodes_[size_t(current)].level == 0) {
    // The record went below a collapsed one.
    int steps = 0;
    for (int p = nodes_[size_t(current)].parentSlot; p >= 0 && steps <= int(nodes_.size());
         p = nodes_[size_t(p)].parentSlot, ++steps)
      expanded_.insert(SlotKey(p));
    view = ArrangeTree(treeInput_);
  }
  ReplaceView(std::move(view));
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
  return node && node->firstChild >= 0 && expanded_.contains(SlotKey(ViewSlot(index)));
}

bool MemTableDataSet::HasChildren(int index) const {
  const Node* node = NodeAt(index);
  return node && node->firstChild >= 0;
}

bool MemTableDataSet::ParentHasNextSibling(int index, int level) const {
  const Node* node = NodeAt(index);
  if (!node || level < 1 || level > node->level) return false;
  while (node->level > level) node = &nodes_[size_t(node->parentSlot)];
  return node->nextSibling >= 0;
}

void MemTableDataSet::LevelBounds(int index, int& upper, int& dropLevel) const {
  upper = index > 0 ? TreeLevel(index - 1) : 0;
  dropLevel = std::max(1, index + 1 < RecordCount() ? TreeLevel(index + 1) : 1);
}

int MemTableDataSet::SetExpanded(int index, bool expanded) {
  const Node* node = NodeAt(index);
  if (!node || node->firstChild < 0) return 0;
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
