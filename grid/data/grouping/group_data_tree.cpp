// The group data tree over an in-memory table's view. Footer values are kept per group as
// accumulated (not yet finalised) values, so that a single-record change recomputes only the
// groups on its paths and merges upwards; with footer event handlers, whose rules are unknown,
// every change takes the full pass over the records.
#include "grid/data/grouping/group_data_tree.h"

#include "grid/base/tools/value_helpers.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/instant_read.h"

#include "data/data_types.h"

#include <algorithm>
#include <functional>
#include <type_traits>

namespace velmora::grid {

namespace {

// Scoped update bracket for this tree that hands the base scope the settings' life watch along
// with the tree, so every bracket in this file is built the same way.
class TreeUpdate : public ScopedTreeUpdate<TGridGroupDataTreeX> {
 public:
  explicit TreeUpdate(TGridGroupDataTreeX& tree) : ScopedTreeUpdate(tree, tree.Settings().Life().Watch()) {}
};

// The static cast holds because the constructor's node factory makes every node of this list a
// TGroupDataTreeNodeX.
TGroupDataTreeNodeX* AsGroupNode(TBaseTreeNodeX* node) { return static_cast<TGroupDataTreeNodeX*>(node); }

// Equality goes element by element through VarCompareX, so keys only need to compare as 0, not be
// identical. Vectors of different lengths never match, so a record read under another number of
// levels is always refiled.
bool SameKeys(const std::vector<Variant>& a, const std::vector<Variant>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (VarCompareX(a[i], b[i]) != 0) return false;
  return true;
}

// A change stopped because a handler took nodes out of the tree under it or changed the levels.
struct ChangedUnderneath {};

// One default Variant per column item of the footer; a null footer gives an empty vector, so the
// loops bounded by its size do nothing.
std::vector<Variant> UnassignedValues(const TGridDataGroupFooterX* footer) {
  return std::vector<Variant>(footer ? size_t(footer->ColumnItemsCount()) : 0);
}

}  // namespace

// --- TGridGroupDataTreeX: handlers called while nodes are held

template <typename F>
auto TGridGroupDataTreeX::CallOut(F&& call) -> decltype(call()) {
  // Snapshot before the handler runs. Any node removal during the call bumps the count, and then
  // pointers the caller still holds may no longer name live nodes.
  const quint64 removals = RemovalCount();
  // Levels changed by a handler: the change that follows them left the tree as it should be.
  const quint64 levels = settings_.ActiveLevelsGeneration();
  // A handler that freed the grid, and the tree with it, ends the whole step silently.
  const std::weak_ptr<const void> alive = settings_.Life().Watch();
  // An expired watch means the grid was freed, so DataSetAbort is thrown instead; Change does not
  // catch it, and it unwinds the whole step.
  const auto changed = [&] {
    if (alive.expired()) throw DataSetAbort();
    return RemovalCount() != removals || settings_.ActiveLevelsGeneration() != levels;
  };
  // The void and the value-returning handlers share one check. A result is returned only when the
  // tree was left alone; otherwise it is dropped with the throw.
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    if (changed()) throw ChangedUnderneath{};
  } else {
    auto result = call();
    if (changed()) throw ChangedUnderneath{};
    return result;
  }
}

// Runs one change. Only ChangedUnderneath is swallowed; DataSetAbort and handler exceptions pass
// on to the caller.
template <typename F>
void TGridGroupDataTreeX::Change(F&& change) {
  try {
    change();
  } catch (const ChangedUnderneath&) {
    // Whoever emptied or rebuilt the tree meanwhile left it as it wants it.
  }
}

// --- TGroupDataTreeNodeX

bool TGroupDataTreeNodeX::IsLastRecordInGroup() const {
  // True only for a record node that is its group's last data item. A record directly under no
  // parent gives false.
  const TGroupDataTreeNodeX* parent = GroupParent();
  return NodeType == gntRecord && parent && parent->DataCount() > 0 && parent->GetDataItem(parent->DataCount() - 1) == this;
}

// Heights are measured lazily: the stored value is returned until the node is marked obsolete.
int TGroupDataTreeNodeX::GetRowHeight() {
  if (heightObsolete_) SetRowHeight(CalcRowHeight());
  return rowHeight_;
}

// Group and footer nodes are measured by the host from the node itself. A record is measured from
// table content, so the table must read that record first. Without a host or a table the height is
// 0.
int TGroupDataTreeNodeX::CalcRowHeight() {
  const auto* tree = static_cast<const TGridGroupDataTreeX*>(Owner());
  IGroupingHostX* host = tree->Settings().Host();
  if (!host) return 0;
  if (NodeType != gntRecord) return host->CalcGroupNodeRowHeight(*this);
  IMemTableX* table = tree->Settings().MemTable();
  if (!table) return 0;
  // Positions the table's read on this record for the scope, so CalcRecordHeight measures this
  // record and not the cursor's.
  ScopedInstantRead read(table, RecIndex);
  return host->CalcRecordHeight();
}

// Storing clears the obsolete mark, so the next GetRowHeight returns this value without measuring.
void TGroupDataTreeNodeX::SetRowHeight(int height) {
  rowHeight_ = height;
  heightObsolete_ = false;
}

// An empty node returns at once. After sorting the whole range, the children are renumbered so
// their indexes match the new order; recursion applies the same comparison at every depth below.
void TGroupDataTreeNodeX::SortData(qintptr parameter, bool recurse, const Comparison& comparison) {
  if (DataCount() == 0) return;
  SortRange(0, DataCount() - 1, parameter, comparison);
  RenumberChildren();
  if (recurse)
    for (int i = 0; i < DataCount(); ++i) GetDataItem(i)->SortData(parameter, recurse, comparison);
}

// --- TGridGroupDataTreeX

TGridGroupDataTreeX::TGridGroupDataTreeX(TGridDataGroupsX& settings)
    : TTreeListX([](TTreeListX* owner, const QString& text, qintptr data) -> std::unique_ptr<TBaseTreeNodeX> {
        // Every node the list creates is a group data node; AsGroupNode relies on this.
        return std::make_unique<TGroupDataTreeNodeX>(owner, text, data);
      }),
      settings_(settings) {}

// Binary search over the parent's data children, which must already be ordered by KeyValue in
// sortOrder. Example, ascending keys 10, 20, 30 and key 25: 10 and 30 pass the end checks; mid 1
// (20) gives lo 1; next is (1+2)/2 = 1 = mid, so 30 is checked and the result is insert before 30.
// Key 20 returns 20 with found.
TGridGroupDataTreeX::KeyPlace TGridGroupDataTreeX::FindKeyNode(TGroupDataTreeNodeX* parent, const Variant& key,
                                                                int sortOrder) const {
  const int n = parent->DataCount();
  // With nothing to compare against, the new node becomes the parent's child.
  if (n == 0) return {nullptr, namAddChildLast, false};
  const bool ascending = sortOrder == soAscX;
  // 0 equal (or not comparable), 1 the child goes after the key, -1 before it.
  const auto side = [&](const TGroupDataTreeNodeX* child) {
    const int c = VarCompareX(child->KeyValue, key);
    if (c == 2) return ascending ? 1 : -1;
    if (c == 1) return ascending ? -1 : 1;
    return 0;
  };
  TGroupDataTreeNodeX* first = parent->GetDataItem(0);
  // The key sorts before the first child, so the node goes in front of it.
  if (side(first) > 0) return {first, namInsertBefore, false};
  TGroupDataTreeNodeX* last = parent->GetDataItem(n - 1);
  // The key sorts after the last child; namAddLast is relative to that sibling, and
  // AttachGroupNode still keeps it before the footers.
  if (side(last) < 0) return {last, namAddLast, false};
  int lo = 0;
  int hi = n - 1;
  // lo and hi are always children known to lie on either side of the key, because both ends were
  // checked above.
  int mid = (hi - lo) / 2;
  for (;;) {
    TGroupDataTreeNodeX* child = parent->GetDataItem(mid);
    const int s = side(child);
    // A child after the key becomes the new upper bound, one before it the lower bound, and an
    // equal one ends the search as found.
    if (s > 0)
      hi = mid;
    else if (s < 0)
      lo = mid;
    else
      return {child, namAddChildLast, true};
    // When the midpoint stops moving, hi is lo + 1, so the key falls between mid and the child
    // after it.
    const int next = (lo + hi) / 2;
    if (next == mid) {
      // No child after mid: the node goes after the last child.
      if (mid + 1 >= n) return {last, namAddLast, false};
      TGroupDataTreeNodeX* after = parent->GetDataItem(mid + 1);
      // The child after mid can still hold the key itself, and then it is the found group.
      if (VarCompareX(after->KeyValue, key) == 0) return {after, namAddChildLast, true};
      return {after, namInsertBefore, false};
    }
    mid = next;
  }
}

// A null target means the root. Both redirects keep footers last: adding as the last child of a
// group with footers becomes insertion before its first footer, and adding after a sibling whose
// parent has footers becomes insertion before that parent's first footer.
void TGridGroupDataTreeX::AttachGroupNode(TGroupDataTreeNodeX* node, TGroupDataTreeNodeX* target,
                                          TTreeNodeAttachModeX mode) {
  if (!target) target = GroupRoot();
  // Footer nodes stay last among a group's children.
  if (mode == namAddChildLast && target->FooterCount() > 0) {
    target = target->GetFooterItem(0);
    mode = namInsertBefore;
  } else if (mode == namAddLast && target->GroupParent() && target->GroupParent()->FooterCount() > 0) {
    target = target->GroupParent()->GetFooterItem(0);
    mode = namInsertBefore;
  }
  AddNode(node, target, mode, true);
}

// A blank node with no type or key is placed ahead of the parent's footers; the caller fills it
// in.
TGroupDataTreeNodeX* TGridGroupDataTreeX::AddChildBeforeFooters(TGroupDataTreeNodeX* parent) {
  auto* node = AsGroupNode(NewNode(QString(), 0));
  AttachGroupNode(node, parent, namAddChildLast);
  return node;
}

// keys holds one key per active level plus the record's own index as the last key (ShiftRecIndexes
// keeps it so), so keys must have at least n + 1 entries. The table should be reading this record,
// because level text handlers may read it. The walk descends through matching groups and then
// creates the missing chain below the first miss.
TGroupDataTreeNodeX* TGridGroupDataTreeX::AddRecordNode(const std::vector<Variant>& keys, int recordIndex) {
  TreeUpdate update(*this);
  const int n = settings_.ActiveGroupLevelsCount();
  TGroupDataTreeNodeX* parent = GroupRoot();
  bool searching = true;
  for (int i = 0; i < n; ++i) {
    TGridDataGroupLevelX* level = settings_.ActiveGroupLevels(i);
    const Variant& key = keys[size_t(i)];
    KeyPlace place;
    if (searching) {
      place = FindKeyNode(parent, key, level->SortOrder());
      if (place.found) {
        // A group names its first record in the view, as a full build leaves it: a record
        // inserted or moved in before that one becomes it.
        if (place.node->RecIndex == -1 || recordIndex < place.node->RecIndex) place.node->RecIndex = recordIndex;
        parent = place.node;
        continue;
      }
      // The group made at this level is new, so no deeper group can exist yet. Later levels skip
      // the search and go straight under the group just made.
      searching = false;  // every deeper group is new
    }
    auto* group = AsGroupNode(NewNode(QString(), 0));
    group->DataGroupLevel = level;
    group->NodeType = gntGroup;
    group->RecIndex = recordIndex;
    group->KeyValue = key;
    if (place.node)
      AttachGroupNode(group, place.node, place.mode);
    else
      AttachGroupNode(group, parent, namAddChildLast);
    QString text;
    // A handler that removes nodes or changes levels throws out of CallOut, and Change abandons
    // the whole insert.
    CallOut([&] { level->GetKeyValueAsText(group, text); });
    group->SetText(text);
    group->SetExpanded(settings_.DefaultStateExpanded());
    group->SetHeightObsolete();
    // Each new group gets the current set of footers at once, so the dirty pass below has footer
    // nodes to fill.
    CreateFooters(group);
    parent = group;
  }

  auto* record = AsGroupNode(NewNode(QString(), 0));
  // Records under a group are ordered by record index, ascending, so they follow view order.
  const KeyPlace place = FindKeyNode(parent, keys[size_t(n)], soAscX);
  if (!place.node)
    AttachGroupNode(record, parent, namAddChildLast);
  else
    AttachGroupNode(record, place.node, place.found ? namInsertBefore : place.mode);
  record->NodeType = gntRecord;
  record->DataGroupLevel = nullptr;
  record->RecIndex = recordIndex;
  record->KeyValues = keys;
  record->KeyValue = Variant(recordIndex);
  record->SetHeightObsolete();
  // Queues the record's group and every ancestor for the next ComputeFooterValues.
  MarkFootersDirty(parent);
  return record;
}

// Removes the record, then each group it leaves empty, going upwards. This is bounded by the
// active level count and never removes the root. Returns the nearest ancestor that survives, which
// may be the root.
TGroupDataTreeNodeX* TGridGroupDataTreeX::DeleteRecordNode(TGroupDataTreeNodeX* node) {
  TGroupDataTreeNodeX* parent = node->GroupParent();
  const int index = node->RecIndex;
  DeleteNode(node, true);
  for (int i = 0; i < settings_.ActiveGroupLevelsCount() && parent && parent != GroupRoot() && parent->DataCount() == 0; ++i) {
    TGroupDataTreeNodeX* upper = parent->GroupParent();
    DeleteNode(parent, true);
    parent = upper;
  }
  // A group whose first record this was would name whatever record takes that index next, of
  // another group or none (a group row reads its record): it names the first of those it keeps.
  for (TGroupDataTreeNodeX* group = parent; group && group != GroupRoot(); group = group->GroupParent()) {
    if (group->RecIndex != index) continue;
    group->RecIndex = -1;
    // Scans the group's subtree in pre-order; it ends at the first node no deeper than the group,
    // keeping the smallest record index found there.
    for (TGroupDataTreeNodeX* n = NextNode(group); n && n->Level() > group->Level(); n = NextNode(n))
      if (n->NodeType == gntRecord && (group->RecIndex < 0 || n->RecIndex < group->RecIndex)) group->RecIndex = n->RecIndex;
  }
  // The survivor and its ancestors need new footer values; removed groups are never queued here.
  if (parent) MarkFootersDirty(parent);
  return parent;
}

// The keys are copied before the delete, because DeleteRecordNode frees the node. The read scope
// makes AddRecordNode's text handlers read this record.
void TGridGroupDataTreeX::MoveRecordNode(TGroupDataTreeNodeX* node) {
  const std::vector<Variant> keys = node->KeyValues;
  const int index = node->RecIndex;
  DeleteRecordNode(node);
  ScopedInstantRead read(settings_.MemTable(), index);
  AddRecordNode(keys, index);
}

// Every node, groups included, whose RecIndex is at least from is moved by delta. Example:
// inserting at 5 turns records 5 and 6 into 6 and 7, and a group naming 5 into one naming 6. A
// group at -1 is untouched for any from of 0 or more.
void TGridGroupDataTreeX::ShiftRecIndexes(int from, int delta) {
  ForEachNode([&](TGroupDataTreeNodeX* node) {
    if (node->RecIndex < from) return;
    node->RecIndex += delta;
    if (node->NodeType == gntRecord) {
      node->KeyValue = Variant(node->RecIndex);
      if (!node->KeyValues.empty()) node->KeyValues.back() = Variant(node->RecIndex);
    }
  });
}

// Pre-order over all children, footers included. The root itself is not visited.
void TGridGroupDataTreeX::ForEachNode(const std::function<void(TGroupDataTreeNodeX*)>& visit) const {
  const std::function<void(const TGroupDataTreeNodeX*)> walk = [&](const TGroupDataTreeNodeX* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      TGroupDataTreeNodeX* node = parent->Child(i);
      visit(node);
      if (node->Count() > 0) walk(node);
    }
  };
  walk(GroupRoot());
}

// Any exception other than ChangedUnderneath leaves the tree as the failing step left it.
void TGridGroupDataTreeX::Rebuild() {
  Change([this] { RebuildNodes(); });
}

// Group nodes survive so their expanded state is kept, while every record is filed anew from the
// view. Then empty groups are pruned, footers are recreated and every footer value is recomputed.
// The flat list is built last, outside the update.
void TGridGroupDataTreeX::RebuildNodes() {
  IMemTableX* table = settings_.MemTable();
  // Queued groups may be deleted below; the full pass at the end makes the list unnecessary
  // anyway.
  dirtyGroups_.clear();
  {
    TreeUpdate update(*this);
    // Groups survive with their expanded state; records are filed anew.
    std::vector<TGroupDataTreeNodeX*> groups;
    // Collected first, because deleting nodes during the NextNode walk would change the walk.
    for (auto* node = AsGroupNode(GetFirst()); node; node = NextNode(node))
      if (node->NodeType == gntGroup) groups.push_back(node);
    // Each parent is walked from its last data item, so deleting one never moves an item not yet
    // visited. Numbering is redone once by ReIndex below.
    for (TGroupDataTreeNodeX* parent : groups)
      for (int i = parent->DataCount() - 1; i >= 0; --i)
        if (parent->GetDataItem(i)->NodeType == gntRecord) DeleteNode(parent->GetDataItem(i), false);
    // With no active levels, records hang directly under the root.
    for (int i = GroupRoot()->DataCount() - 1; i >= 0; --i)
      if (GroupRoot()->GetDataItem(i)->NodeType == gntRecord) DeleteNode(GroupRoot()->GetDataItem(i), false);

    const int n = settings_.ActiveGroupLevelsCount();
    for (TGroupDataTreeNodeX* group : groups) {
      // Reset to unset, so AddRecordNode names each group's first record again.
      group->RecIndex = -1;
      group->footersDirty_ = false;
      // A group at tree level L belongs to active level L - 1. A group deeper than the active
      // count has no expected level, so an empty one there is deleted.
      const TGridDataGroupLevelX* expected = group->Level() <= n ? settings_.ActiveGroupLevels(group->Level() - 1) : nullptr;
      // Only groups without data children go here, so no later entry lies inside one.
      if (group->DataCount() == 0 && group->DataGroupLevel != expected) DeleteNode(group, false);
    }
    GroupRoot()->footersDirty_ = false;
    // Renumbers the whole tree before records are filed, so FindKeyNode works on current indexes.
    ReIndex(Root(), true, -1, -1);

    // Without a table no record is filed, and the prune below removes every kept group.
    if (table) {
      const int count = table->VisibleRecordCount();
      for (int r = 0; r < count; ++r) {
        // KeysOfReadRecord takes the keys of the record being read, so the read scope must enclose
        // the call.
        ScopedInstantRead read(table, r);
        AddRecordNode(CallOut([&] { return settings_.KeysOfReadRecord(r); }), r);
      }
    }

    // Groups no record fell into go, and so do parents they leave empty.
    const std::function<void(TGroupDataTreeNodeX*)> prune = [&](TGroupDataTreeNodeX* parent) {
      // Children are pruned before their parent is tested, so a parent emptied only by its pruned
      // sub-groups goes too.
      for (int i = parent->DataCount() - 1; i >= 0; --i) {
        TGroupDataTreeNodeX* child = parent->GetDataItem(i);
        if (child->NodeType != gntGroup) continue;
        prune(child);
        if (child->DataCount() == 0) DeleteNode(child, false);
      }
    };
    prune(GroupRoot());
    ReIndex(Root(), true, -1, -1);
    // Footers may have changed while grouping was off.
    CreateFooters(GroupRoot());
    for (auto* node = AsGroupNode(GetFirst()); node; node = NextNode(node))
      if (node->NodeType == gntGroup) CreateFooters(node);
    // AddRecordNode queued groups as it filed records, and the full pass below covers them all.
    dirtyGroups_.clear();
    for (auto* node = AsGroupNode(GetFirst()); node; node = NextNode(node)) node->footersDirty_ = false;
    GroupRoot()->footersDirty_ = false;
    // Heights are only marked; GetRowHeight measures them on demand.
    UpdateAllNodeHeights();
    // Inside the update: a pass that raises still leaves shown rows the tree holds.
    ComputeFooterValues(true);
  }
  // Built once the update scope has closed and the tree is settled.
  BuildFlatList();
}

void TGridGroupDataTreeX::RecordInserted(int index) {
  Change([&] { InsertRecord(index); });
}

// index is the view position of the new record. Existing nodes are shifted first, so nothing else
// still holds that index when the new node takes it.
void TGridGroupDataTreeX::InsertRecord(int index) {
  IMemTableX* table = settings_.MemTable();
  ShiftRecIndexes(index, 1);
  {
    TreeUpdate update(*this);
    ScopedInstantRead read(table, index);
    // A key handler that changes the tree aborts the insert through CallOut.
    std::vector<Variant> keys = CallOut([&] { return settings_.KeysOfReadRecord(index); });
    // The user's own insert (the dataset made the record at its cursor): a chosen group's keys
    // file it there; the settings write them into its fields when the dataset makes it.
    const bool inserting = table->CurrentIndex() == index;
    if (inserting) keys = settings_.TakeNewRecordKeyValues(std::move(keys));
    TGroupDataTreeNodeX* node = AddRecordNode(keys, index);
    // Expands the groups on its path so the user's new record is shown.
    if (inserting) ExpandParents(node);
    // Incremental: only the groups AddRecordNode queued are recomputed.
    ComputeFooterValues(false);
  }
  BuildFlatList();
}

void TGridGroupDataTreeX::RecordChanged(int index) {
  Change([&] { ChangeRecord(index); });
}

// With unchanged keys the record stays where it is, and only its height and footers are refreshed;
// changed keys move it.
void TGridGroupDataTreeX::ChangeRecord(int index) {
  TGroupDataTreeNodeX* node = FindRecordNode(index);
  if (!node) {
    // The tree is out of step with the view: build it again.
    RebuildNodes();
    return;
  }
  std::vector<Variant> keys = CallOut([&] { return settings_.GetKeyValuesForRecord(index); });
  if (!SameKeys(keys, node->KeyValues)) {
    // Stored before the move: MoveRecordNode refiles the record by node->KeyValues, so it has to
    // hold the new keys.
    node->KeyValues = std::move(keys);
    {
      TreeUpdate update(*this);
      MoveRecordNode(node);
      ComputeFooterValues(false);
    }
    BuildFlatList();
    return;
  }
  // The record's place is unchanged, so the flat list stays valid and is not rebuilt.
  node->SetHeightObsolete();
  MarkFootersDirty(node->GroupParent());
  ComputeFooterValues(false);
  // -1 when the row is not in the flat list (collapsed or hidden), and then no row height is
  // refreshed.
  const int flat = IndexOfFlatVisibleItem(node);
  if (IGroupingHostX* host = settings_.Host()) {
    if (flat >= 0) host->UpdateRowHeight(flat);
    host->GroupingChanged();
  }
}

void TGridGroupDataTreeX::RecordDeleted(int index) {
  Change([&] { DeleteRecord(index); });
}

// The node is deleted before the shift, so the search cannot hit a shifted neighbour. Example:
// deleting 5 removes record 5, then records 6 and 7 become 5 and 6.
void TGridGroupDataTreeX::DeleteRecord(int index) {
  {
    TreeUpdate update(*this);
    if (TGroupDataTreeNodeX* node = FindRecordNode(index)) DeleteRecordNode(node);
    ShiftRecIndexes(index + 1, -1);
    ComputeFooterValues(false);
  }
  BuildFlatList();
}

// --- footers

void TGridGroupDataTreeX::SetFooterCount(TGroupDataTreeNodeX* node, int count) {
  // New footers are appended as last children; footerCount_ counts the trailing children that are
  // footers.
  while (node->footerCount_ < count) {
    auto* footer = AsGroupNode(NewNode(QString(), 0));
    AddNode(footer, node, namAddChildLast, true);
    ++node->footerCount_;
  }
  // Footers are removed from the end, where they are kept; the Count check stops at an empty node.
  while (node->footerCount_ > count && node->Count() > 0) {
    DeleteNode(node->GetItem(node->Count() - 1), true);
    --node->footerCount_;
  }
  // The count never exceeds the node's actual children.
  node->footerCount_ = std::min(count, node->Count());
}

// Every footer node, old or new, is reinitialised: its type, its footer by position and unassigned
// values for both the shown and the accumulated sets.
void TGridGroupDataTreeX::CreateFooters(TGroupDataTreeNodeX* node) {
  const int count = settings_.FootersCount();
  SetFooterCount(node, count);
  for (int i = 0; i < count; ++i) {
    TGroupDataTreeNodeX* footer = node->GetFooterItem(i);
    footer->NodeType = gntFooter;
    footer->DataGroupFooter = settings_.Footer(i);
    footer->FooterValues = UnassignedValues(footer->DataGroupFooter);
    footer->accumulated_ = footer->FooterValues;
    footer->SetHeightObsolete();
  }
}

void TGridGroupDataTreeX::RebuildFooters() {
  Change([this] { RebuildFooterNodes(); });
}

// Groups are collected first, because CreateFooters adds and removes footer nodes and that would
// disturb the NextNode walk.
void TGridGroupDataTreeX::RebuildFooterNodes() {
  {
    TreeUpdate update(*this);
    CreateFooters(GroupRoot());
    std::vector<TGroupDataTreeNodeX*> groups;
    for (auto* node = AsGroupNode(GetFirst()); node; node = NextNode(node))
      if (node->NodeType == gntGroup) groups.push_back(node);
    for (TGroupDataTreeNodeX* group : groups) CreateFooters(group);
    UpdateAllNodeHeights();
    ComputeFooterValues(true);
  }
  BuildFlatList();
}

// Recomputes every footer value and every height without touching the nodes.
void TGridGroupDataTreeX::RecalcFooterValues() {
  Change([this] {
    {
      TreeUpdate update(*this);
      UpdateAllNodeHeights();
      ComputeFooterValues(true);
    }
    BuildFlatList();
  });
}

// Stops at an already dirty group: its ancestors were queued when it was marked. Example: a second
// record in the same group queues nothing new.
void TGridGroupDataTreeX::MarkFootersDirty(TGroupDataTreeNodeX* group) {
  for (TGroupDataTreeNodeX* g = group; g && !g->footersDirty_; g = g->GroupParent()) {
    g->footersDirty_ = true;
    dirtyGroups_.push_back(g);
  }
}

// With handlers, the full record pass is always taken. Otherwise the group pass takes only queued
// groups, unless all is set or the values left behind are stale.
void TGridGroupDataTreeX::ComputeFooterValues(bool all) {
  try {
    bool byRecords = false;
    if (settings_.FootersCount() > 0 && settings_.MemTable()) {
      byRecords = settings_.HasFooterHandlers();
      if (byRecords)
        ComputeFootersByRecords();
      else
        ComputeFootersByGroups(all || footersStale_);
    }
    // What handlers made is no built-in accumulation: once they are gone, no group pass may
    // merge it, so the next one takes every group.
    footersStale_ = byRecords;
  } catch (...) {
    // Groups after the failing one still hold values of the aggregate before: none is kept,
    // and the next pass takes every group, so that no merge meets values of another kind.
    ClearFooterValues();
    footersStale_ = true;
    // Flags are cleared with the queue, so later MarkFootersDirty calls queue groups again.
    for (TGroupDataTreeNodeX* g : dirtyGroups_) g->footersDirty_ = false;
    dirtyGroups_.clear();
    throw;
  }
  // Each flag set by MarkFootersDirty is cleared once its group has been computed.
  for (TGroupDataTreeNodeX* g : dirtyGroups_) g->footersDirty_ = false;
  dirtyGroups_.clear();
}

// Both sets are reset, so a following group pass merges only fresh accumulations.
void TGridGroupDataTreeX::ClearFooterValues() {
  const auto clear = [](TGroupDataTreeNodeX* group) {
    for (int i = 0; i < group->FooterCount(); ++i) {
      TGroupDataTreeNodeX* f = group->GetFooterItem(i);
      f->FooterValues = UnassignedValues(f->DataGroupFooter);
      f->accumulated_ = f->FooterValues;
    }
  };
  clear(GroupRoot());
  for (auto* node = AsGroupNode(GetFirst()); node; node = NextNode(node))
    if (node->NodeType == gntGroup) clear(node);
}

// Every shown value is reset. Each record then aggregates into every footer of each ancestor up to
// the root, and last each value is finalised through the handlers.
void TGridGroupDataTreeX::ComputeFootersByRecords() {
  IMemTableX* table = settings_.MemTable();
  std::vector<TGroupDataTreeNodeX*> footers;
  const auto reset = [&](TGroupDataTreeNodeX* group) {
    for (int i = 0; i < group->FooterCount(); ++i) {
      TGroupDataTreeNodeX* f = group->GetFooterItem(i);
      f->FooterValues = UnassignedValues(f->DataGroupFooter);
      footers.push_back(f);
    }
  };
  reset(GroupRoot());
  for (auto* node = AsGroupNode(GetFirst()); node; node = NextNode(node))
    if (node->NodeType == gntGroup) reset(node);

  for (auto* node = AsGroupNode(GetFirst()); node; node = NextNode(node)) {
    if (node->NodeType != gntRecord) continue;
    ScopedInstantRead read(table, node->RecIndex);
    TGroupDataTreeNodeX* child = node;
    // child is the node directly under parent on the record's path. Example: record R in group B
    // in group A: B aggregates R, A aggregates B and the root aggregates A.
    for (TGroupDataTreeNodeX* parent = node->GroupParent(); parent; child = parent, parent = parent->GroupParent()) {
      for (int i = 0; i < parent->FooterCount(); ++i) {
        TGroupDataTreeNodeX* f = parent->GetFooterItem(i);
        TGridDataGroupFooterX* footer = f->DataGroupFooter;
        // The min keeps j within both the footer's items and the values sized for it.
        const int items = std::min(footer->ColumnItemsCount(), int(f->FooterValues.size()));
        // The handler works on a copy: a handler that empties the tree frees the node's values.
        for (int j = 0; j < items; ++j) {
          Variant value = f->FooterValues[size_t(j)];
          CallOut([&] { footer->ColumnItem(j)->AggregateValue(value, child); });
          f->FooterValues[size_t(j)] = std::move(value);
        }
      }
    }
  }
  for (TGroupDataTreeNodeX* f : footers) {
    // Kept unfinalised, but the stale mark set afterwards stops any group pass from merging it.
    f->accumulated_ = f->FooterValues;
    const int items = std::min(f->DataGroupFooter->ColumnItemsCount(), int(f->FooterValues.size()));
    for (int j = 0; j < items; ++j) {
      Variant value = f->FooterValues[size_t(j)];
      TGridDataGroupFooterColumnItemX* item = f->DataGroupFooter->ColumnItem(j);
      CallOut([&] { item->FinalizeValue(value); });
      f->FooterValues[size_t(j)] = std::move(value);
    }
  }
}

// Recomputes each listed group's accumulated values from its children. The first data child
// decides how: record children are aggregated directly, group children have their accumulated
// values merged. Each group is then finalised.
void TGridGroupDataTreeX::ComputeFootersByGroups(bool all) {
  IMemTableX* table = settings_.MemTable();
  std::vector<TGroupDataTreeNodeX*> groups;
  if (all) {
    groups.push_back(GroupRoot());
    for (auto* node = AsGroupNode(GetFirst()); node; node = NextNode(node))
      if (node->NodeType == gntGroup) groups.push_back(node);
  } else {
    // Each queued group came with its ancestors, so upper groups are recomputed as well.
    groups = dirtyGroups_;
  }
  // Deepest first: an upper group merges what its sub-groups hold.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const TGroupDataTreeNodeX* a, const TGroupDataTreeNodeX* b) { return a->Level() > b->Level(); });

  // The deepest-first order means a group merges sub-groups that are already recomputed.
  for (TGroupDataTreeNodeX* group : groups) {
    for (int i = 0; i < group->FooterCount(); ++i) {
      TGroupDataTreeNodeX* f = group->GetFooterItem(i);
      // Starts from unassigned, so nothing from an earlier pass is counted twice.
      f->accumulated_ = UnassignedValues(f->DataGroupFooter);
    }
    const bool records = group->DataCount() > 0 && group->GetDataItem(0)->NodeType == gntRecord;
    for (int c = 0; c < group->DataCount(); ++c) {
      TGroupDataTreeNodeX* child = group->GetDataItem(c);
      if (records) {
        // AggregateValue is given the record while the table reads it.
        ScopedInstantRead read(table, child->RecIndex);
        for (int i = 0; i < group->FooterCount(); ++i) {
          TGroupDataTreeNodeX* f = group->GetFooterItem(i);
          TGridDataGroupFooterX* footer = f->DataGroupFooter;
          const int items = std::min(footer->ColumnItemsCount(), int(f->accumulated_.size()));
          // Called directly: this path runs only without footer handlers.
          for (int j = 0; j < items; ++j) footer->ColumnItem(j)->AggregateValue(f->accumulated_[size_t(j)], child);
        }
      } else {
        // Accumulated, not finalised, values are merged, so an upper group gets the result of
        // aggregating all its records.
        for (int i = 0; i < group->FooterCount() && i < child->FooterCount(); ++i) {
          TGroupDataTreeNodeX* f = group->GetFooterItem(i);
          const TGroupDataTreeNodeX* from = child->GetFooterItem(i);
          TGridDataGroupFooterX* footer = f->DataGroupFooter;
          const int items = std::min({footer->ColumnItemsCount(), int(f->accumulated_.size()), int(from->accumulated_.size())});
          for (int j = 0; j < items; ++j)
            TGridDataGroupFooterColumnItemX::Merge(footer->ColumnItem(j)->ValueType(), f->accumulated_[size_t(j)],
                                                   from->accumulated_[size_t(j)]);
        }
      }
    }
    FinalizeFooters(group);
  }
}

// The shown values are a finalised copy; accumulated_ stays unfinalised so it can still be merged
// upwards.
void TGridGroupDataTreeX::FinalizeFooters(TGroupDataTreeNodeX* group) {
  for (int i = 0; i < group->FooterCount(); ++i) {
    TGroupDataTreeNodeX* f = group->GetFooterItem(i);
    f->FooterValues = f->accumulated_;
    const int items = std::min(f->DataGroupFooter->ColumnItemsCount(), int(f->FooterValues.size()));
    for (int j = 0; j < items; ++j) f->DataGroupFooter->ColumnItem(j)->FinalizeValue(f->FooterValues[size_t(j)]);
  }
}

// --- the flat list and the levels

void TGridGroupDataTreeX::BuildFlatList() {
  // The row index map is only marked stale; IndexOfFlatVisibleItem rebuilds it on its next query.
  flat_.clear();
  flatIndexFresh_ = false;
  // The walk of GetFirstVisible and GetNextVisible (expanded only), done directly on the child
  // lists: visible nodes whose ancestors are all visible and expanded, in pre-order.
  const std::function<void(const TGroupDataTreeNodeX*)> walk = [&](const TGroupDataTreeNodeX* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
      TGroupDataTreeNodeX* node = parent->Child(i);
      if (!node->Visible()) continue;
      if (node->NodeType == gntFooter) {
        // Root footers never become rows.
        if (parent == GroupRoot()) continue;
        if (!node->DataGroupFooter || !node->DataGroupFooter->Visible()) continue;
        // When the level shows its footer in the group row, the group's first footer is skipped as
        // a row.
        if (parent->DataGroupLevel && parent->DataGroupLevel->FooterInGroupRow() && parent->GetFooterItem(0) == node)
          continue;
      }
      flat_.push_back(node);
      // Only expanded nodes contribute their children.
      if (node->Expanded() && node->Count() > 0) walk(node);
    }
  };
  walk(GroupRoot());
  // The host is told after every build.
  if (IGroupingHostX* host = settings_.Host()) host->GroupDataTreeChanged();
}

// The map from node to row is built on the first query after a build; a node that is not shown
// gives -1.
int TGridGroupDataTreeX::IndexOfFlatVisibleItem(const TGroupDataTreeNodeX* node) const {
  if (!flatIndexFresh_) {
    flatIndex_.clear();
    flatIndex_.reserve(qsizetype(flat_.size()));
    for (size_t i = 0; i < flat_.size(); ++i) flatIndex_.insert(flat_[i], int(i));
    flatIndexFresh_ = true;
  }
  return flatIndex_.value(node, -1);
}

// Linear scan. A group row carries its first record's index and precedes its records, so it may be
// the row returned.
int TGridGroupDataTreeX::FlatIndexOfRecIndex(int recordIndex) const {
  for (size_t i = 0; i < flat_.size(); ++i)
    if (flat_[i]->RecIndex == recordIndex) return int(i);
  return -1;
}

// Only data children are searched, so footers are skipped.
TGroupDataTreeNodeX* TGridGroupDataTreeX::FindRecordNode(int recordIndex) const {
  // Pre-order over the child lists; record nodes have no children.
  const std::function<TGroupDataTreeNodeX*(const TGroupDataTreeNodeX*)> find =
      [&](const TGroupDataTreeNodeX* parent) -> TGroupDataTreeNodeX* {
    for (int i = 0; i < parent->DataCount(); ++i) {
      TGroupDataTreeNodeX* node = parent->GetDataItem(i);
      if (node->NodeType == gntRecord) {
        if (node->RecIndex == recordIndex) return node;
      } else if (TGroupDataTreeNodeX* found = find(node)) {
        return found;
      }
    }
    return nullptr;
  };
  return find(GroupRoot());
}

// Expands each group ancestor. The flat list is rebuilt only if a state changed and no outer
// update is open; otherwise the caller builds it.
void TGridGroupDataTreeX::ExpandParents(TGroupDataTreeNodeX* node) {
  bool changed = false;
  {
    TreeUpdate update(*this);
    for (TGroupDataTreeNodeX* p = node ? node->GroupParent() : nullptr; p && p != GroupRoot(); p = p->GroupParent()) {
      changed = changed || !p->Expanded();
      p->SetExpanded(true);
    }
  }
  if (changed && !Updating()) BuildFlatList();
}

void TGridGroupDataTreeX::UpdateAllNodeHeights() {
  // Heights are measured when a row asks for its own (GetRowHeight).
  ForEachNode([](TGroupDataTreeNodeX* node) { node->SetHeightObsolete(); });
}

// Returns groups at treeLevel in pre-order, descending only through shallower groups. A level
// below 1, the root's own, gives none.
std::vector<TGroupDataTreeNodeX*> TGridGroupDataTreeX::NodesAtLevel(int treeLevel) const {
  std::vector<TGroupDataTreeNodeX*> nodes;
  if (treeLevel < 1) return nodes;
  const std::function<void(TGroupDataTreeNodeX*)> walk = [&](TGroupDataTreeNodeX* parent) {
    for (int i = 0; i < parent->DataCount(); ++i) {
      TGroupDataTreeNodeX* child = parent->GetDataItem(i);
      if (child->NodeType != gntGroup) continue;
      if (child->Level() == treeLevel)
        nodes.push_back(child);
      else if (child->Level() < treeLevel)
        walk(child);
    }
  };
  walk(GroupRoot());
  return nodes;
}

void TGridGroupDataTreeX::CollapseLevel(int treeLevel) {
  {
    TreeUpdate update(*this);
    for (TGroupDataTreeNodeX* node : NodesAtLevel(treeLevel)) node->SetExpanded(false);
  }
  BuildFlatList();
}

void TGridGroupDataTreeX::ExpandLevel(int treeLevel) {
  {
    TreeUpdate update(*this);
    for (TGroupDataTreeNodeX* node : NodesAtLevel(treeLevel)) node->SetExpanded(true);
  }
  BuildFlatList();
}

// Groups at active index i sit at tree level i + 1, so their parents at tree level i are sorted.
// Only group pairs are ordered; any other pair compares equal.
void TGridGroupDataTreeX::ResortLevel(int activeIndex, int order) {
  const TBaseTreeNodeX::Comparison compare = [order](TBaseTreeNodeX* a, TBaseTreeNodeX* b, qintptr) {
    const auto* x = AsGroupNode(a);
    const auto* y = AsGroupNode(b);
    if (x->NodeType != gntGroup) return 0;
    const int c = VarCompareX(x->KeyValue, y->KeyValue);
    // VarCompareX 1 (less) maps to -1 and 2 (greater) to 1; any other result counts as equal.
    const int result = c == 1 ? -1 : (c == 2 ? 1 : 0);
    return order == soDescX ? -result : result;
  };
  if (activeIndex == 0) {
    // Active index 0 sorts the root's own children.
    GroupRoot()->SortData(0, false, compare);
  } else {
    TreeUpdate update(*this);
    for (TGroupDataTreeNodeX* node : NodesAtLevel(activeIndex)) node->SortData(0, false, compare);
  }
  BuildFlatList();
}

// Queued groups may be among the deleted nodes, so the queue is emptied first.
void TGridGroupDataTreeX::DeleteLevelNodes(int treeLevel) {
  for (TGroupDataTreeNodeX* g : dirtyGroups_) g->footersDirty_ = false;
  dirtyGroups_.clear();
  const std::vector<TGroupDataTreeNodeX*> nodes = NodesAtLevel(treeLevel);
  if (nodes.empty()) return;
  // From the last: each leaves the end of its parent's data children, so no sibling before it
  // moves, and each parent is numbered once at the end. From the first, every deletion moved and
  // numbered all the siblings after it: a level of many groups took seconds.
  std::vector<TBaseTreeNodeX*> parents;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    TBaseTreeNodeX* parent = (*it)->GroupParent();
    // NodesAtLevel gives siblings consecutively, so each parent is recorded once for its run.
    if (parents.empty() || parents.back() != parent) parents.push_back(parent);
    DeleteNode(*it, false);
  }
  // Every parent is renumbered once, after all deletions.
  for (TBaseTreeNodeX* parent : parents) ReIndex(parent, false, -1, -1);
  // The shown rows named deleted nodes.
  flat_.clear();
  flatIndexFresh_ = false;
}

// On success the callers build the flat list themselves. Only the outermost failing update
// rebuilds it, so the shown rows don't name deleted nodes.
void TGridGroupDataTreeX::EndUpdate(bool failed) {
  --updateCount_;
  if (!failed || updateCount_ > 0) return;
  try {
    BuildFlatList();
  } catch (...) {
    // The host failed too: show nothing rather than what may be gone.
    flat_.clear();
    flatIndexFresh_ = false;
  }
}

// The root stays, so its footer count and dirty flag are reset by hand. Every cached list is
// dropped as well.
void TGridGroupDataTreeX::Clear() {
  TTreeListX::Clear();
  GroupRoot()->footerCount_ = 0;
  GroupRoot()->footersDirty_ = false;
  dirtyGroups_.clear();
  flat_.clear();
  flatIndex_.clear();
  flatIndexFresh_ = false;
}

// Outside updates the rows follow at once; inside one, whoever closes the update builds them.
void TGridGroupDataTreeX::ExpandedChanged(TBaseTreeNodeX* node) {
  TTreeListX::ExpandedChanged(node);
  if (updateCount_ == 0) BuildFlatList();
}

}  // namespace velmora::grid
