// Moving and editing in grouping mode, without the widget: every move the cursor makes in the
// dataset is bracketed by the syncing flag, and every flag and stored key is cleared again on
// every path, also when the dataset raises.
#include "grid/data/grouping/grouping_cursor.h"

#include "data/dataset.h"
#include "data/first_error.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/instant_read.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace velmora::grid {

namespace {

// The chosen group's keys live only as long as the insert that asked for them.
class ScopedNewRecordKeys {
 public:
  ScopedNewRecordKeys(TGridDataGroupsX& settings, std::vector<Variant> keys)
      : settings_(settings), alive_(settings.Life().Watch()) {
    settings_.SetNewRecordKeyValues(std::move(keys));
  }
  // The new record's handlers may free the grid, and the settings with it.
  ~ScopedNewRecordKeys() {
    if (!alive_.expired()) settings_.ClearNewRecordKeyValues();
  }
  ScopedNewRecordKeys(const ScopedNewRecordKeys&) = delete;
  ScopedNewRecordKeys& operator=(const ScopedNewRecordKeys&) = delete;

 private:
  TGridDataGroupsX& settings_;
  std::weak_ptr<const void> alive_;
};

bool IsEditing(const DataSet& dataSet) {
  const DataSetState state = dataSet.State();
  return state == dsEdit || state == dsInsert || state == dsSetKey;
}

}  // namespace

TGroupingCursorX::TGroupingCursorX(TGridDataGroupsX& settings) : settings_(settings) {}

TGridGroupDataTreeX& TGroupingCursorX::Tree() const { return settings_.GroupDataTree(); }

TGroupDataTreeNodeX* TGroupingCursorX::CurrentDataNode() const {
  return Tree().RemovalCount() == removalsSeen_ ? current_ : nullptr;
}

bool TGroupingCursorX::IsInTree(const TGroupDataTreeNodeX* node) const {
  if (!node) return false;
  // Compared by address only: a node that left the tree is never read.
  for (TGroupDataTreeNodeX* n = static_cast<TGroupDataTreeNodeX*>(Tree().GetFirst()); n; n = Tree().NextNode(n))
    if (n == node) return true;
  return false;
}

void TGroupingCursorX::TreeChanged() {
  if (settingNode_ || syncing_) {
    // The mover sets the current row itself afterwards; a node gone meanwhile is never read.
    if (Tree().RemovalCount() != removalsSeen_) {
      current_ = nullptr;
      currentRow_ = -1;
    }
    return;
  }
  // Inside the table's notice of a post or delete the row is found again without moving the
  // dataset, which is still in the middle of that operation. The host's handling of the row
  // found (a panel's hide handler) may free the grid, and this cursor with it.
  std::optional<ScopedFlagX> quiet;
  if (settings_.InRecordViewChange())
    quiet.emplace(syncing_, [alive = settings_.Life().Watch()] { return !alive.expired(); });
  if (current_ && Tree().RemovalCount() == removalsSeen_) {
    const int row = Tree().IndexOfFlatVisibleItem(current_);
    if (row >= 0) {
      currentRow_ = row;
      return;
    }
    SelectShownNode(current_, false);
    return;
  }
  current_ = nullptr;
  currentRow_ = -1;
  IMemTableX* table = settings_.MemTable();
  if (!table || !settings_.IsGroupingWorks()) return;
  if (KeepsEditedRow()) {
    // The dataset stays on the record being edited or inserted: moving would post or drop it.
    FollowRecord(table->CurrentIndex());
    return;
  }
  GotoRecordRow(table->CurrentIndex(), false);
}

bool TGroupingCursorX::KeepsEditedRow() const {
  const DataSet* dataSet = settings_.GetDataSet();
  return dataSet && IsEditing(*dataSet) && !settings_.InRecordViewChange();
}

void TGroupingCursorX::FollowRecord(int recordIndex) {
  // The host's handling of the row reached may free the grid, and the cursor with it.
  ScopedFlagX syncing(syncing_, [alive = settings_.Life().Watch()] { return !alive.expired(); });
  GotoRecordRow(recordIndex, KeepsEditedRow());
}

void TGroupingCursorX::GotoRecordRow(int recordIndex, bool expand) {
  TGroupDataTreeNodeX* node = recordIndex >= 0 ? Tree().FindRecordNode(recordIndex) : nullptr;
  if (!node) {
    current_ = nullptr;
    currentRow_ = -1;
    return;
  }
  if (expand)
    SetCurrentNode(node, true);
  else
    SelectShownNode(node, true);
}

void TGroupingCursorX::SelectShownNode(TGroupDataTreeNodeX* node, bool select) {
  if (!node) {
    current_ = nullptr;
    currentRow_ = -1;
    return;
  }
  SetCurrentNode(ShownStandIn(node), select);
}

TGroupDataTreeNodeX* TGroupingCursorX::ShownStandIn(TGroupDataTreeNodeX* node) const {
  // A footer hidden, or drawn inside its group's row, gives no row of its own: its group's row
  // stands for it, as for a node inside a collapsed group.
  const auto shown = [this](const TGroupDataTreeNodeX* n) {
    return Tree().IsNodeShown(n, true) && (n->NodeType != gntFooter || Tree().IndexOfFlatVisibleItem(n) >= 0);
  };
  while (node->GroupParent() && node->GroupParent() != Tree().GroupRoot() && !shown(node)) node = node->GroupParent();
  return node;
}

void TGroupingCursorX::SetCurrentNode(TGroupDataTreeNodeX* node, bool select) {
  (void)select;  // a group or footer row never extends a selection; the grid keeps its rules
  // The host's handlers and the dataset's may free the grid, and the cursor with it.
  const std::weak_ptr<const void> alive = settings_.Life().Watch();
  const TGroupDataTreeNodeX* before = current_;
  TGroupDataTreeNodeX* const left = CurrentDataNode();
  const quint64 removalsBefore = Tree().RemovalCount();
  {
    ScopedFlagX setting(settingNode_);
    if (node && node->Owner() == &Tree()) {
      current_ = node;
      removalsSeen_ = Tree().RemovalCount();
      Tree().ExpandParents(node);
    }
  }
  TGroupDataTreeNodeX* now = CurrentDataNode();
  int target = now ? Tree().IndexOfFlatVisibleItem(now) : -1;
  if (target < 0) target = Tree().FlatVisibleCount() > 0 ? 0 : -1;
  IGroupingHostX* host = settings_.Host();
  FirstError told;
  if (target != currentRow_) {
    const int old = currentRow_;
    currentRow_ = target;
    // The host's handling of the new row may raise after it followed (a panel's hide handler):
    // the dataset still goes to the node, and the error comes after.
    if (host) told.Run([&] { host->CurrentRowChanged(old, target, now); });
    if (alive.expired()) {
      told.RethrowIfAny();
      return;
    }
    const quint64 removals = Tree().RemovalCount();
    try {
      SyncDataSetToNode();
    } catch (...) {
      if (!alive.expired()) StayWithRefusedMove(left, removalsBefore);
      throw;
    }
    if (alive.expired()) {
      told.RethrowIfAny();
      return;
    }
    // Leaving a pending record dropped it: a node left the tree, and the current row with it.
    // The row is found again from the record the dataset now stands on.
    IMemTableX* table = settings_.MemTable();
    if (Tree().RemovalCount() != removals && !CurrentDataNode() && !syncing_ && table) {
      GotoRecordRow(table->CurrentIndex(), false);
      told.RethrowIfAny();
      return;
    }
    // A scroll handler that folded away or hid the row just reached (the tree left the row to
    // the mover then): its nearest shown ancestor stands for it, as had that come first.
    now = CurrentDataNode();
    if (now && !syncing_ && Tree().IndexOfFlatVisibleItem(now) < 0) {
      TGroupDataTreeNodeX* standIn = ShownStandIn(now);
      if (standIn != now) {
        SetCurrentNode(standIn, select);
        told.RethrowIfAny();
        return;
      }
    }
  }
  // After the sync: the editor shows the record the row now stands on, also when a new record
  // took the row of the one before it.
  now = CurrentDataNode();
  if (host) host->CurrentNodeSettled(now, now != before);
  told.RethrowIfAny();
}

void TGroupingCursorX::StayWithRefusedMove(TGroupDataTreeNodeX* left, quint64 removalsBefore) {
  IMemTableX* table = settings_.MemTable();
  const TGroupDataTreeNodeX* record = CurrentRowRecord();
  if (!table || (record && record->RecIndex == table->CurrentIndex())) return;
  // The dataset stayed where it was (a scroll handler refused): so does the row shown current,
  // found again without moving the dataset. The host's handling of that row may free the grid,
  // and the cursor with it.
  ScopedFlagX quiet(syncing_, [alive = settings_.Life().Watch()] { return !alive.expired(); });
  // A row folded away meanwhile stays folded: the dataset's record is then found shown.
  if (left && Tree().RemovalCount() == removalsBefore && Tree().IndexOfFlatVisibleItem(left) >= 0)
    SetCurrentNode(left, false);
  else
    GotoRecordRow(table->CurrentIndex(), false);
}

TGroupDataTreeNodeX* TGroupingCursorX::CurrentRowRecord() const {
  TGroupDataTreeNodeX* record = CurrentDataNode();
  if (record && record->NodeType == gntFooter) {
    while (record && record->NodeType != gntRecord)
      record = static_cast<TGroupDataTreeNodeX*>(Tree().GetPrevious(record));
  } else {
    while (record && record->NodeType == gntGroup) record = record->DataCount() > 0 ? record->GetDataItem(0) : nullptr;
  }
  return record;
}

bool TGroupingCursorX::StandsForRecord(int recordIndex) const {
  const TGroupDataTreeNodeX* record = CurrentRowRecord();
  return record && record->RecIndex == recordIndex;
}

void TGroupingCursorX::SyncDataSetToNode() {
  DataSet* dataSet = settings_.GetDataSet();
  if (syncing_ || !dataSet || !settings_.IsGroupingWorks()) return;
  TGroupDataTreeNodeX* record = CurrentRowRecord();
  if (!record) return;
  // A new record has no record number: its own row puts the dataset nowhere, as going there
  // would drop it.
  IMemTableX* table = settings_.MemTable();
  if (dataSet->State() == dsInsert && table && table->CurrentIndex() == record->RecIndex) return;
  // A scroll handler may free the grid, and the cursor with it, before it refuses the move.
  ScopedFlagX syncing(syncing_, [alive = settings_.Life().Watch()] { return !alive.expired(); });
  const int recNo = dataSet->RecNo();
  if (recNo < 1)
    dataSet->SetRecNo(record->RecIndex + 1);
  else if (record->RecIndex + 1 != recNo)
    dataSet->MoveBy(record->RecIndex + 1 - recNo);
}

int TGroupingCursorX::MoveStartRow() const {
  const int c = CurrentDataNode() ? Tree().IndexOfFlatVisibleItem(CurrentDataNode()) : -1;
  return std::max(c, 0);
}

void TGroupingCursorX::LeaveEditForMove() {
  if (IGroupingHostX* host = settings_.Host()) host->UpdateEditedData();
  DataSet* dataSet = settings_.GetDataSet();
  if (!dataSet || !IsEditing(*dataSet)) return;
  if (dataSet->Modified())
    dataSet->Post();
  else
    dataSet->Cancel();
}

int TGroupingCursorX::GroupModeMoveBy(int distance, bool mayAppend) {
  atEnd_ = false;
  DataSet* dataSet = settings_.GetDataSet();
  IMemTableX* table = settings_.MemTable();
  const int c = MoveStartRow();
  // A handler of the post, or of the moves, may free the grid, and the cursor with it.
  const std::weak_ptr<const void> alive = settings_.Life().Watch();
  if (distance != 0) LeaveEditForMove();
  else if (IGroupingHostX* host = settings_.Host()) host->UpdateEditedData();
  if (alive.expired()) return 0;
  const int count = Tree().FlatVisibleCount();
  if (count == 0) {
    atStart_ = atEnd_ = true;
    return 0;
  }
  // A dropped new record may have shortened the list below the row the move started from.
  const auto row = [&](int target) { return Tree().GetFlatVisibleItem(std::clamp(target, 0, count - 1)); };
  if (distance < 1) {
    if (c + distance < 0) {
      atStart_ = true;
      distance = -c;
    }
    SetCurrentNode(row(c + distance), true);
  } else {
    atStart_ = false;
    if (c + distance > count - 1) {
      atEnd_ = true;
      const bool onLastRecordRow = CurrentDataNode() && CurrentDataNode()->NodeType == gntRecord &&
                                   Tree().IndexOfFlatVisibleItem(CurrentDataNode()) == count - 1;
      if (onLastRecordRow) {
        if (!mayAppend || !dataSet || !table) return 0;
        std::vector<Variant> keys = settings_.GetKeyValuesForRecord(table->CurrentIndex());
        keys.back() = Variant(keys.back().TryToInt64().value_or(0) + 1);
        {
          ScopedNewRecordKeys chosen(settings_, std::move(keys));
          ScopedFlagX syncing(syncing_, [&alive] { return !alive.expired(); });
          TGroupDataTreeNodeX* stood = CurrentDataNode();
          const int from = table->CurrentIndex();
          try {
            if (from == table->VisibleRecordCount() - 1) {
              dataSet->Append();
            } else {
              dataSet->Next();
              dataSet->Insert();
            }
          } catch (...) {
            if (!alive.expired()) SettleAfterRefusedInsert(stood, from, true);
            throw;
          }
          if (alive.expired()) return 0;
          // Still syncing: the new record's row becomes current without moving the dataset.
          GotoRecordRow(table->CurrentIndex(), true);
        }
        return 0;
      }
      distance = std::max(0, count - 1 - c);
    }
    SetCurrentNode(row(c + distance), true);
  }
  if (alive.expired()) return 0;
  SyncDataSetToNode();
  return distance;
}

void TGroupingCursorX::InsertRecordInGroup(TGroupDataTreeNodeX* group) {
  DataSet* dataSet = settings_.GetDataSet();
  IMemTableX* table = settings_.MemTable();
  if (!group || group->NodeType != gntGroup || group->DataCount() == 0 || !dataSet || !table) return;
  const TGroupDataTreeNodeX* last = group->GetDataItem(group->DataCount() - 1);
  if (last->NodeType != gntRecord) return;
  // A key handler that changes the levels takes the group and its records out of the tree.
  const int lastIndex = last->RecIndex;
  std::vector<Variant> keys = settings_.GetKeyValuesForRecord(lastIndex);
  keys.back() = Variant(std::numeric_limits<qint32>::max());
  const bool outer = !syncing_;
  // The new record's handlers may free the grid, and the cursor with it.
  const std::weak_ptr<const void> alive = settings_.Life().Watch();
  ScopedNewRecordKeys chosen(settings_, std::move(keys));
  ScopedFlagX syncing(syncing_, [&alive] { return !alive.expired(); });
  TGroupDataTreeNodeX* stood = CurrentDataNode();
  const int from = table->CurrentIndex();
  try {
    if (table->VisibleRecordCount() == lastIndex + 1) {
      dataSet->Append();
    } else {
      dataSet->GotoBookmark(table->RecordBookmark(lastIndex));
      dataSet->Next();
      dataSet->Insert();
    }
  } catch (...) {
    if (outer && !alive.expired()) SettleAfterRefusedInsert(stood, from, false);
    throw;
  }
  if (outer && !alive.expired()) GotoRecordRow(table->CurrentIndex(), false);
}

void TGroupingCursorX::ReturnAfterRefusedInsert(int recordIndex) {
  IMemTableX* table = settings_.MemTable();
  const int now = table->CurrentIndex();
  // A record that did get into insert state is the grid's to show: a move would post or drop it.
  if (settings_.GetDataSet()->State() != dsBrowse) return;
  if (now >= 0 && recordIndex >= 0 && now != recordIndex) settings_.GetDataSet()->MoveBy(recordIndex - now);
}

void TGroupingCursorX::SettleAfterRefusedInsert(TGroupDataTreeNodeX* stood, int recordIndex, bool expand) {
  IMemTableX* table = settings_.MemTable();
  // Only the error of the insert is told: where the dataset cannot go back, the grid shows the
  // record the dataset was left on.
  try {
    ReturnAfterRefusedInsert(recordIndex);
  } catch (...) {
  }
  const int now = table->CurrentIndex();
  try {
    // A dropped new record took its node out of the tree, and the current row with it; the row
    // stood on is found again by its node, as a group or footer row stands for no record of its
    // own.
    if (settings_.GetDataSet()->State() == dsBrowse && now == recordIndex && IsInTree(stood))
      SetCurrentNode(stood, true);
    else
      GotoRecordRow(now, expand);
  } catch (...) {
    // The row has followed; the insert's refusal is the error told.
  }
}

void TGroupingCursorX::InsertWithGroupKeys() {
  DataSet* dataSet = settings_.GetDataSet();
  IMemTableX* table = settings_.MemTable();
  if (!dataSet) return;
  if (!settings_.IsGroupingWorks() || !table) {
    dataSet->Insert();
    return;
  }
  // The new record's handlers may free the grid, and the cursor with it.
  const std::weak_ptr<const void> alive = settings_.Life().Watch();
  ScopedNewRecordKeys chosen(settings_, settings_.GetKeyValuesForRecord(table->CurrentIndex()));
  ScopedFlagX syncing(syncing_, [&alive] { return !alive.expired(); });
  TGroupDataTreeNodeX* stood = CurrentDataNode();
  const int from = table->CurrentIndex();
  try {
    dataSet->Insert();
  } catch (...) {
    if (!alive.expired()) SettleAfterRefusedInsert(stood, from, true);
    throw;
  }
  if (alive.expired()) return;
  GotoRecordRow(table->CurrentIndex(), true);
}

void TGroupingCursorX::CancelDataSetEdit() {
  DataSet* dataSet = settings_.GetDataSet();
  IMemTableX* table = settings_.MemTable();
  if (!dataSet) return;
  const TGroupDataTreeNodeX* node = CurrentDataNode();
  const bool lastOfGroup = settings_.IsGroupingWorks() && table && dataSet->State() == dsInsert && node &&
                           node->NodeType == gntRecord && node->IsLastRecordInGroup();
  if (!lastOfGroup) {
    dataSet->Cancel();
    return;
  }
  // Dropping the new record first: a move would post what the user meant to discard.
  const TGroupDataTreeNodeX* group = node->GroupParent();
  const int newIndex = node->RecIndex;
  int before = group->DataCount() >= 2 ? group->GetDataItem(group->DataCount() - 2)->RecIndex : -1;
  // The cancel's and the move's handlers may free the grid, and the cursor with it.
  const std::weak_ptr<const void> alive = settings_.Life().Watch();
  ScopedFlagX syncing(syncing_, [&alive] { return !alive.expired(); });
  const auto follow = [&] {
    if (alive.expired()) return;
    current_ = nullptr;
    currentRow_ = -1;
    GotoRecordRow(table->CurrentIndex(), false);
  };
  try {
    dataSet->Cancel();
  } catch (...) {
    // An after-cancel handler raised once the record was dropped, with its row: the row shows
    // the record the dataset went to.
    if (dataSet->State() != dsInsert) follow();
    throw;
  }
  if (alive.expired()) return;
  if (before > newIndex) --before;
  try {
    if (before >= 0 && before < table->VisibleRecordCount()) dataSet->SetRecNo(before + 1);
  } catch (...) {
    // The move was refused: the row shows the record the dataset stays on.
    follow();
    throw;
  }
  follow();
}

void TGroupingCursorX::ToggleLevel(TGroupDataTreeNodeX* group) {
  if (group->Expanded())
    Tree().CollapseLevel(group->Level());
  else
    Tree().ExpandLevel(group->Level());
}

TGroupRowKeyResultX TGroupingCursorX::GroupRowKeyDown(TGroupRowKeyX key, bool ctrl) {
  TGroupDataTreeNodeX* group = CurrentDataNode();
  if (!group || group->NodeType != gntGroup) return grrNotHandled;
  // Insert's new record may run handlers that free the grid, and the cursor with it.
  const std::weak_ptr<const void> alive = settings_.Life().Watch();
  switch (key) {
    case grkLeft:
      if (!group->Expanded()) return grrScrollLeft;
      group->SetExpanded(false);
      break;
    case grkRight:
      if (group->Expanded()) return grrScrollRight;
      group->SetExpanded(true);
      break;
    case grkNumStar:
      if (ctrl)
        ToggleLevel(group);
      else
        group->SetExpanded(!group->Expanded());
      break;
    case grkNumPlus:
      if (ctrl)
        Tree().ExpandLevel(group->Level());
      else
        group->SetExpanded(true);
      break;
    case grkNumMinus:
      if (ctrl)
        Tree().CollapseLevel(group->Level());
      else
        group->SetExpanded(false);
      break;
    case grkInsert: {
      const bool deepest = group->Level() == settings_.ActiveGroupLevelsCount();
      const IGroupingHostX* host = settings_.Host();
      if (deepest && host && host->CanEditData()) InsertRecordInGroup(group);
      break;
    }
  }
  if (alive.expired()) return grrHandled;
  // The group row stays current; its position may have changed.
  if (CurrentDataNode()) SelectShownNode(CurrentDataNode(), false);
  return grrHandled;
}

void TGroupingCursorX::ExpandSignClicked(TGroupDataTreeNodeX* group, bool ctrl) {
  if (!group || group->NodeType != gntGroup) return;
  // The fewer rows pull the view back, whose handler may free the grid, and the cursor with it.
  const std::weak_ptr<const void> alive = settings_.Life().Watch();
  if (ctrl)
    ToggleLevel(group);
  else
    group->SetExpanded(!group->Expanded());
  if (alive.expired()) return;
  SelectShownNode(CurrentDataNode(), false);
}

}  // namespace velmora::grid
