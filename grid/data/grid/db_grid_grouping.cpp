// The data grid's grouping settings: the grid's side of the grouping model.
#include "grid/data/grid/db_grid_grouping.h"

#include "data/dataset.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grouping/group_data_tree.h"

namespace velmora::grid {

// --- TDBGridGroupColumnX

Field* TDBGridGroupColumnX::GroupField() const { return column_->GetField(); }

QString TDBGridGroupColumnX::GroupTitleCaption() const { return column_->Title().Caption(); }

QString TDBGridGroupColumnX::GroupDisplayText() const { return column_->GetDisplayText(); }

// --- TDBGridXDataGroupsX

TDBGridXDataGroupsX::TDBGridXDataGroupsX(TCustomDBGridX* grid) : TGridDataGroupsX(this), grid_(grid) {}

TDBGridXDataGroupsX::~TDBGridXDataGroupsX() {
  if (listenedTable_) listenedTable_->UnregisterListener(this);
}

bool TDBGridXDataGroupsX::IsGroupingWorks() const {
  return Active() && grid_->IsMemTableLinked() && grid_->DataLinkX().Active() && MemTable();
}

TDBGridGroupColumnX* TDBGridXDataGroupsX::GroupColumnOf(TColumnX* column) {
  auto& slot = columns_[column];
  if (!slot) slot = std::make_unique<TDBGridGroupColumnX>(column);
  return slot.get();
}

std::vector<IGroupColumnX*> TDBGridXDataGroupsX::GroupColumns() const {
  std::vector<IGroupColumnX*> list;
  auto* self = const_cast<TDBGridXDataGroupsX*>(this);
  for (int i = 0; i < grid_->DBColumns().Count(); ++i) list.push_back(self->GroupColumnOf(grid_->GetColumn(i)));
  return list;
}

void TDBGridXDataGroupsX::GridColumnDeleting(TColumnX* column) {
  const auto it = columns_.find(column);
  if (it == columns_.end()) return;
  ColumnDeleted(it->second.get());
  // Footer items and levels no longer name it; the adapter goes with the column.
  columns_.erase(it);
}

void TDBGridXDataGroupsX::LinkChanged() { Relink(); }

void TDBGridXDataGroupsX::Relink() {
  IMemTableX* table = grid_->DataLinkX().Active() ? grid_->DataLinkX().GetDataSet()->MemTable() : nullptr;
  if (table != listenedTable_) {
    if (listenedTable_) listenedTable_->UnregisterListener(this);
    listenedTable_ = table;
    if (listenedTable_) listenedTable_->RegisterListener(this);
  }
  SetDataSet(table ? grid_->DataLinkX().GetDataSet() : nullptr);
  if (IsGroupingWorks()) {
    GroupDataTree().Rebuild();
  } else {
    GroupDataTree().Clear();
    grid_->GroupDataTreeChanged();
  }
}

bool TDBGridXDataGroupsX::IsLoading() const { return grid_->Loading(); }

void TDBGridXDataGroupsX::GroupDataTreeChanged() { grid_->GroupDataTreeChanged(); }

void TDBGridXDataGroupsX::GroupingChanged() {
  grid_->UpdateGroupIndent();
  grid_->RecalcRowHeights();
  grid_->InvalidateAllRows();
}

int TDBGridXDataGroupsX::CalcGroupNodeRowHeight(TGroupDataTreeNodeX& node) {
  return grid_->CalcGroupNodeRowHeight(node);
}

int TDBGridXDataGroupsX::CalcRecordHeight() { return grid_->CalcRecordHeight(); }

void TDBGridXDataGroupsX::UpdateRowHeight(int flatIndex) { grid_->UpdateRowHeight(flatIndex); }

void TDBGridXDataGroupsX::CurrentRowChanged(int oldRow, int newRow, TGroupDataTreeNodeX* node) {
  grid_->GroupCurrentRowChanged(oldRow, newRow, node);
}

void TDBGridXDataGroupsX::UpdateEditedData() { grid_->GridDataLink().WriteBack(); }

bool TDBGridXDataGroupsX::CanEditData() const { return grid_->CanEditGroupData(); }

void TDBGridXDataGroupsX::ActiveChanged() { Relink(); }

void TDBGridXDataGroupsX::ActiveGroupingStructChanged() {
  if (IsGroupingWorks()) GroupDataTree().Rebuild();
  grid_->GroupDataTreeChanged();
}

// The records inside the groups keep the order of the grid's sort markers: the grid applies
// them again whenever the levels or their orders change.
void TDBGridXDataGroupsX::LevelSortOrderChanged() {
  if (grid_->DataLinkX().Active()) grid_->SortMarkingChanged();
}

void TDBGridXDataGroupsX::ActiveGroupLevelsRebuilt() {
  HotLevelIndex = -1;
  if (grid_->DataLinkX().Active()) grid_->SortMarkingChanged();
}

void TDBGridXDataGroupsX::RecordViewChanged(int index, RecordViewChange kind) {
  if (grid_->IsMemTableScrollEnabled())
    grid_->RecordViewChanged(index, kind);
  else
    TGridDataGroupsX::RecordViewChanged(index, kind);
}

}  // namespace velmora::grid
