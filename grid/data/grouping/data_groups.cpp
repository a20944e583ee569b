// The grouping settings: levels and their active list, defaults, footers and the hand-over of a
// chosen group's keys to a record being inserted.
#include "grid/data/grouping/data_groups.h"

#include "grid/base/tools/error_reporter.h"

#include "data/dataset.h"
#include "grid/base/tools/scoped_flag.h"
#include "data/field.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/instant_read.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace velmora::grid {


// --- TGridDataGroupLevelX

TGridDataGroupLevelX::TGridDataGroupLevelX(TGridDataGroupsX& settings) : settings_(settings) {}

int TGridDataGroupLevelX::Index() const { return settings_.IndexOfLevel(this); }

void TGridDataGroupLevelX::SetColumn(IGroupColumnX* column) {
  if (column == column_) return;
  column_ = column;
  settings_.LevelsUpdate();
}

void TGridDataGroupLevelX::SetSortOrder(TSortOrderX order) {
  if (order == sortOrder_) return;
  sortOrder_ = order;
  settings_.LevelSortOrderChanged(*this);
}

int TGridDataGroupLevelX::RowHeight() const {
  return rowHeightStored_ ? rowHeight_ : settings_.GroupRowDefValues().RowHeight();
}

void TGridDataGroupLevelX::SetRowHeight(int height) {
  const bool changed = !rowHeightStored_ || height != rowHeight_;
  rowHeight_ = height;
  rowHeightStored_ = true;
  if (changed) Changed();
}

void TGridDataGroupLevelX::SetRowHeightStored(bool stored) {
  if (stored == rowHeightStored_) return;
  rowHeightStored_ = stored;
  // Marked as its own, the level keeps the default it showed; unmarked, it shows the default.
  rowHeight_ = settings_.GroupRowDefValues().RowHeight();
  Changed();
}

int TGridDataGroupLevelX::RowLines() const {
  return rowLinesStored_ ? rowLines_ : settings_.GroupRowDefValues().RowLines();
}

void TGridDataGroupLevelX::SetRowLines(int lines) {
  const bool changed = !rowLinesStored_ || lines != rowLines_;
  rowLines_ = lines;
  rowLinesStored_ = true;
  if (changed) Changed();
}

void TGridDataGroupLevelX::SetRowLinesStored(bool stored) {
  if (stored == rowLinesStored_) return;
  rowLinesStored_ = stored;
  rowLines_ = settings_.GroupRowDefValues().RowLines();
  Changed();
}

bool TGridDataGroupLevelX::FooterInGroupRow() const { return settings_.GroupRowDefValues().FooterInGroupRow(); }

void TGridDataGroupLevelX::GetKeyValue(Variant& keyValue) {
  const Field* field = column_ ? column_->GroupField() : nullptr;
  keyValue = field && field->GetDataSet()->Active() ? field->Value() : Variant::Null();
  if (keyValue.IsUnassigned()) keyValue = Variant::Null();
  if (column_ && column_->OnGroupGetKeyValue) column_->OnGroupGetKeyValue(*column_, keyValue);
  if (column_ && OnGetKeyValue) OnGetKeyValue(*this, keyValue);
}

void TGridDataGroupLevelX::GetKeyValueAsText(TGroupDataTreeNodeX* node, QString& text) {
  // A copy: a handler that closes the dataset frees the node with the tree's other nodes.
  const Variant key = node->KeyValue;
  text = column_ ? column_->GroupDisplayText() : key.ToString();
  if (column_ && column_->OnGroupGetKeyValueAsText) column_->OnGroupGetKeyValueAsText(node, key, text);
  if (OnGetKeyValueAsText) OnGetKeyValueAsText(node, key, text);
}

void TGridDataGroupLevelX::GetGroupRowText(TGroupDataTreeNodeX* node, QString& text) {
  text.clear();
  if (column_) text = column_->GroupTitleCaption() + QStringLiteral(": ");
  text += node->Text() + QStringLiteral(" (") + QString::number(node->DataCount()) + QLatin1Char(')');
  if (settings_.OnDataGroupGetRowText) settings_.OnDataGroupGetRowText(node, text);
  if (OnGetGroupRowText) OnGetGroupRowText(node, text);
}

void TGridDataGroupLevelX::CollapseAll() {
  const int active = settings_.ActiveIndexOf(this);
  if (active >= 0) settings_.GroupDataTree().CollapseLevel(active + 1);
}

void TGridDataGroupLevelX::ExpandAll() {
  const int active = settings_.ActiveIndexOf(this);
  if (active >= 0) settings_.GroupDataTree().ExpandLevel(active + 1);
}

void TGridDataGroupLevelX::Changed() {
  if (settings_.Host()) settings_.Host()->GroupingChanged();
}

void TGridDataGroupLevelX::Assign(const TGridDataGroupLevelX& other) {
  column_ = other.column_;
  AssignValues(other);
  settings_.LevelsUpdate();
}

void TGridDataGroupLevelX::AssignValues(const TGridDataGroupLevelX& other) {
  sortOrder_ = other.sortOrder_;
  rowHeight_ = other.rowHeight_;
  rowHeightStored_ = other.rowHeightStored_;
  rowLines_ = other.rowLines_;
  rowLinesStored_ = other.rowLinesStored_;
  OnGetKeyValue = other.OnGetKeyValue;
  OnGetKeyValueAsText = other.OnGetKeyValueAsText;
  OnGetGroupRowText = other.OnGetGroupRowText;
}

// --- TGridDataGroupRowDefValuesX

void TGridDataGroupRowDefValuesX::SetFooterInGroupRow(bool value) {
  if (value == footerInGroupRow_) return;
  footerInGroupRow_ = value;
  settings_.RebuildGroupFooters();
}

void TGridDataGroupRowDefValuesX::SetRowHeight(int value) {
  if (value == rowHeight_) return;
  rowHeight_ = value;
  settings_.RebuildGroupFooters();
}

void TGridDataGroupRowDefValuesX::SetRowLines(int value) {
  if (value == rowLines_) return;
  rowLines_ = value;
  settings_.RebuildGroupFooters();
}

// --- TGridDataGroupsX

TGridDataGroupsX::TGridDataGroupsX(IGroupingHostX* host)
    : host_(host), tree_(std::make_unique<TGridGroupDataTreeX>(*this)) {}

TGridDataGroupsX::~TGridDataGroupsX() { tree_->Clear(); }

std::unique_ptr<TGridDataGroupFooterX> TGridDataGroupsX::CreateFooter() {
  return std::make_unique<TGridDataGroupFooterX>(*this);
}

std::shared_ptr<TGridDataGroupLevelX> TGridDataGroupsX::CreateGroupLevel() {
  return std::make_shared<TGridDataGroupLevelX>(*this);
}

void TGridDataGroupsX::SetGroupPanelVisible(bool visible) {
  groupPanelVisible_ = visible;
  if (host_) host_->GroupPanelVisibleChanged();
}

void TGridDataGroupsX::SetDataSet(DataSet* dataSet) {
  IMemTableX* const table = dataSet ? dataSet->MemTable() : nullptr;
  // Told again of the dataset it has (grouping switched on), it keeps its place among the
  // handlers of the dataset's open, taken ahead of the footers' recount that may fail there.
  const bool same = table && dataSet == dataSet_ && table == memTable_ && afterOpenSubscription_.Active();
  if (!same) {
    newRecordSubscription_.Reset();
    afterOpenSubscription_.Reset();
  }
  buildAfterOpen_ = false;
  dataSet_ = dataSet;
  memTable_ = table;
  ClearNewRecordKeyValues();
  if (!same && dataSet_ && memTable_) {
    newRecordSubscription_ = dataSet_->OnNewRecord.Subscribe([this](DataSet&) { WriteKeysIntoNewRecord(); });
    // Ahead of the dataset's other handlers: one of them failing must not leave the tree unbuilt.
    afterOpenSubscription_ = dataSet_->AfterOpen.SubscribeFirst([this](DataSet&) {
      if (!std::exchange(buildAfterOpen_, false) || !IsGroupingWorks()) return;
      // A handler run by the change may free the grid, and the settings with it.
      ScopedFlagX notice(inRecordViewChange_, [alive = life_.Watch()] { return !alive.expired(); });
      // One of the dataset's handlers: a failing footer pass must not stop the ones after it.
      GuardedCall([this] { tree_->Rebuild(); });
    });
  }
}

void TGridDataGroupsX::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (host_) host_->ActiveChanged();
}

void TGridDataGroupsX::SetShiftFolldataGroupRow(bool shift) {
  if (shift == shiftFolldataGroupRow_) return;
  shiftFolldataGroupRow_ = shift;
  if (host_) host_->GroupingChanged();
}

bool TGridDataGroupsX::IsGroupingWorks() const { return active_ && memTable_ && dataSet_ && dataSet_->Active(); }

// --- levels

TGridDataGroupLevelX* TGridDataGroupsX::AddGroupLevel(IGroupColumnX* column) {
  levels_.push_back(CreateGroupLevel());
  TGridDataGroupLevelX* level = levels_.back().get();
  if (column)
    level->SetColumn(column);
  else
    LevelsUpdate();
  return level;
}

void TGridDataGroupsX::DeleteGroupLevel(int index) {
  levels_.erase(levels_.begin() + index);
  LevelsUpdate();
}

void TGridDataGroupsX::MoveGroupLevel(int from, int to) {
  if (from == to) return;
  std::shared_ptr<TGridDataGroupLevelX> level = levels_.at(size_t(from));
  levels_.erase(levels_.begin() + from);
  levels_.insert(levels_.begin() + std::clamp(to, 0, int(levels_.size())), std::move(level));
  LevelsUpdate();
}

int TGridDataGroupsX::IndexOfLevel(const TGridDataGroupLevelX* level) const {
  for (size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].get() == level) return int(i);
  return -1;
}

int TGridDataGroupsX::ActiveIndexOf(const TGridDataGroupLevelX* level) const {
  for (size_t i = 0; i < activeLevels_.size(); ++i)
    if (activeLevels_[i].get() == level) return int(i);
  return -1;
}

void TGridDataGroupsX::LevelsUpdate() { CheckActiveLevelsChanged(); }

void TGridDataGroupsX::ColumnDeleted(IGroupColumnX* column) {
  // A level that loses its column changes the structure, whose handler may free the grid, and
  // these settings with it.
  const std::weak_ptr<const void> alive = life_.Watch();
  for (const auto& level : std::vector(levels_)) {
    if (level->Column() != column) continue;
    level->SetColumn(nullptr);
    if (alive.expired()) return;
  }
  for (const auto& footer : footers_)
    for (int i = footer->ColumnItemsCount() - 1; i >= 0; --i)
      if (footer->ColumnItem(i)->Column() == column) footer->ColumnItem(i)->Bind(nullptr);
}

void TGridDataGroupsX::CheckActiveLevelsChanged() {
  int k = 0;
  bool changed = false;
  for (const auto& level : levels_) {
    if (!level->Column()) continue;
    if (k < ActiveGroupLevelsCount() && activeLevels_[size_t(k)] == level && activeColumns_[size_t(k)] == level->Column()) {
      ++k;
      continue;
    }
    changed = true;
    break;
  }
  if (!changed && k == ActiveGroupLevelsCount()) return;
  tree_->DeleteLevelNodes(k + 1);
  tree_->BeginUpdate();
  IMemTableX* table = memTable_;
  if (table) table->BeginUpdate();
  // Ending the table's update builds the groups again, whose key handlers may free the grid, and
  // the settings with it.
  const std::weak_ptr<const void> alive = life_.Watch();
  try {
    RebuildActiveGroupLevels();
  } catch (...) {
    if (table) table->EndUpdate(true);
    if (!alive.expired()) tree_->EndUpdate(true);
    throw;
  }
  if (table) {
    // Built once, by the structure change below, so that a failing key event is told once.
    std::optional<ScopedFlagX> built;
    if (active_ && host_) built.emplace(structureFollows_, [alive] { return !alive.expired(); });
    table->EndUpdate(true);
  }
  if (alive.expired()) return;
  tree_->EndUpdate();
  if (!host_) return;
  if (active_) host_->ActiveGroupingStructChanged();
  else host_->GroupPanelLevelsChanged();
}

void TGridDataGroupsX::RebuildActiveGroupLevels() {
  ++levelsGeneration_;
  activeLevels_.clear();
  activeColumns_.clear();
  for (const auto& level : levels_) {
    if (!level->Column()) continue;
    activeLevels_.push_back(level);
    activeColumns_.push_back(level->Column());
  }
  if (host_) host_->ActiveGroupLevelsRebuilt();
}

void TGridDataGroupsX::LevelSortOrderChanged(TGridDataGroupLevelX& level) {
  const int active = ActiveIndexOf(&level);
  if (active < 0) return;
  // The rows laid out anew may run a handler that frees the grid, and these settings with it.
  const std::weak_ptr<const void> alive = life_.Watch();
  tree_->ResortLevel(active, level.SortOrder());
  if (alive.expired()) return;
  if (host_) host_->LevelSortOrderChanged();
}

// --- footers

TGridDataGroupFooterX* TGridDataGroupsX::AddFooter() {
  footers_.push_back(CreateFooter());
  TGridDataGroupFooterX* footer = footers_.back().get();
  if (!(host_ && host_->IsLoading()) && host_) footer->SyncColumnItems(host_->GroupColumns());
  VisibleFootersChanged();
  return footer;
}

void TGridDataGroupsX::DeleteFooter(int index) {
  // The tree's footer nodes name it: they go first.
  std::unique_ptr<TGridDataGroupFooterX> footer = std::move(footers_.at(size_t(index)));
  footers_.erase(footers_.begin() + index);
  if (active_) {
    tree_->RebuildFooters();
  } else {
    // Footer nodes still name the removed footer until the next build: drop them all.
    tree_->Clear();
  }
}

int TGridDataGroupsX::IndexOfFooter(const TGridDataGroupFooterX* footer) const {
  for (size_t i = 0; i < footers_.size(); ++i)
    if (footers_[i].get() == footer) return int(i);
  return -1;
}

bool TGridDataGroupsX::HasFooterHandlers() const {
  if (FooterEvents.Any()) return true;
  for (const auto& footer : footers_)
    for (int i = 0; i < footer->ColumnItemsCount(); ++i) {
      const IGroupColumnX* column = footer->ColumnItem(i)->Column();
      if (column && column->FooterEvents.Any()) return true;
    }
  return false;
}

void TGridDataGroupsX::VisibleFootersChanged() { RebuildGroupFooters(); }

void TGridDataGroupsX::RebuildGroupFooters() {
  if (active_) tree_->RebuildFooters();
}

void TGridDataGroupsX::RecalcFooterValues() {
  if (IsGroupingWorks()) {
    tree_->RecalcFooterValues();
    tree_->UpdateAllNodeHeights();
  }
}

void TGridDataGroupsX::SyncFooterColumns() {
  // Whether grouping is on or not: the items follow the columns, the nodes only when shown.
  if (!host_ || host_->IsLoading()) return;
  bool changed = false;
  const std::vector<IGroupColumnX*> columns = host_->GroupColumns();
  for (const auto& footer : footers_) changed = footer->SyncColumnItems(columns) || changed;
  if (changed && IsGroupingWorks()) tree_->RebuildFooters();
}

void TGridDataGroupsX::InitFooters() {
  if (!host_) return;
  const std::vector<IGroupColumnX*> columns = host_->GroupColumns();
  for (const auto& footer : footers_)
    for (int i = 0; i < footer->ColumnItemsCount() && i < int(columns.size()); ++i) footer->ColumnItem(i)->Bind(columns[size_t(i)]);
}

void TGridDataGroupsX::Changed() {
  if (host_) host_->GroupingChanged();
}

void TGridDataGroupsX::Assign(const TGridDataGroupsX& other) {
  // Emptying our levels would empty the source's too.
  if (&other == this) return;
  levels_.clear();
  for (const auto& level : other.levels_) {
    levels_.push_back(CreateGroupLevel());
    levels_.back()->Assign(*level);
  }
  SetGroupPanelVisible(other.groupPanelVisible_);
  LevelsUpdate();
  SetActive(other.active_);
}

// --- keys of records

std::vector<Variant> TGridDataGroupsX::GetKeyValuesForRecord(int recordIndex) {
  // Read even when the record is current: an outer read may be showing another one.
  if (!memTable_) return KeysOfReadRecord(recordIndex);
  ScopedInstantRead read(memTable_, recordIndex);
  return KeysOfReadRecord(recordIndex);
}

std::vector<Variant> TGridDataGroupsX::KeysOfReadRecord(int recordIndex) {
  for (int pass = 0;; ++pass) {
    // A copy: a handler that deletes a level frees it once the active list lets it go.
    const std::vector<std::shared_ptr<TGridDataGroupLevelX>> levels = activeLevels_;
    const quint64 generation = levelsGeneration_;
    std::vector<Variant> keys(levels.size() + 1);
    // A key handler may free the grid, and the settings with it: the keys go back unread.
    const std::weak_ptr<const void> alive = life_.Watch();
    for (size_t i = 0; i < levels.size(); ++i) {
      levels[i]->GetKeyValue(keys[i]);
      if (alive.expired()) return keys;
      if (generation != levelsGeneration_) break;
    }
    keys.back() = Variant(recordIndex);
    if (generation == levelsGeneration_ || pass > 0) return keys;
  }
}

const Variant* TGridDataGroupsX::ChosenKeys::KeyFor(const TGridDataGroupLevelX* level, const IGroupColumnX* column) const {
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].get() == level && columns[i] == column) return &keys[i];
  return nullptr;
}

void TGridDataGroupsX::SetNewRecordKeyValues(std::vector<Variant> keys) {
  newRecordKeys_ = ChosenKeys();
  // Keys read while a handler changed the levels twice belong to no levels that stand.
  if (keys.size() != activeLevels_.size() + 1) return;
  newRecordKeys_ = {activeLevels_, activeColumns_, std::move(keys)};
}

std::vector<Variant> TGridDataGroupsX::TakeNewRecordKeyValues(std::vector<Variant> keys) {
  pendingRecordKeys_ = std::exchange(newRecordKeys_, ChosenKeys());
  const ChosenKeys& chosen = pendingRecordKeys_;
  if (chosen.keys.empty() || keys.empty()) return keys;
  for (size_t i = 0; i < activeLevels_.size() && i + 1 < keys.size(); ++i)
    if (const Variant* key = chosen.KeyFor(activeLevels_[i].get(), activeColumns_[i])) keys[i] = *key;
  keys.back() = chosen.keys.back();
  return keys;
}

void TGridDataGroupsX::ClearNewRecordKeyValues() {
  newRecordKeys_ = ChosenKeys();
  pendingRecordKeys_ = ChosenKeys();
}

void TGridDataGroupsX::WriteKeysIntoNewRecord() {
  const ChosenKeys chosen = std::exchange(pendingRecordKeys_, ChosenKeys());
  if (chosen.keys.empty() || !dataSet_) return;
  // Each key goes into the column it was read from, wherever its level stands now.
  for (size_t i = 0; i < activeLevels_.size(); ++i) {
    IGroupColumnX* column = activeLevels_[i]->Column();
    const Variant* key = chosen.KeyFor(activeLevels_[i].get(), column);
    Field* field = key ? column->GroupField() : nullptr;
    if (field) field->SetValue(*key);
  }
}

void TGridDataGroupsX::RecordViewChanged(int index, RecordViewChange kind) {
  if (!IsGroupingWorks()) return;
  // A handler run by the change may free the grid, and the settings with it.
  ScopedFlagX notice(inRecordViewChange_, [alive = life_.Watch()] { return !alive.expired(); });
  switch (kind) {
    case rvcInserted: tree_->RecordInserted(index); break;
    case rvcChanged: tree_->RecordChanged(index); break;
    case rvcDeleted: tree_->RecordDeleted(index); break;
    case rvcMoved: break;
    case rvcReset:
      // Unheard by the grid (its controls disabled), an open resets the view before the
      // dataset reports itself open, when no key can be read yet.
      if (dataSet_ && !dataSet_->Active() && memTable_ && memTable_->VisibleRecordCount() > 0) {
        buildAfterOpen_ = true;
        break;
      }
      if (structureFollows_) break;
      tree_->Rebuild();
      break;
  }
}

}  // namespace velmora::grid
