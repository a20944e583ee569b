// The data grid's grouping settings (its DataGrouping property): the core grouping model tied
// to the grid. The grid answers the model's questions (its columns, row heights, repaints),
// hears the in-memory table's record-view notices for the tree, and keeps the current group
// node. Grouping takes effect only over a dataset with the in-memory table interface; over any
// other the grid shows plain rows, silently.
#pragma once

#include "data/mem_table_interface.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/grouping_cursor.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;

// A grid column as grouping sees it.
class TDBGridGroupColumnX : public IGroupColumnX {
 public:
  explicit TDBGridGroupColumnX(TColumnX* column) : column_(column) {}
  TColumnX* GridColumn() const { return column_; }
  Field* GroupField() const override;
  QString GroupTitleCaption() const override;
  QString GroupDisplayText() const override;

 private:
  TColumnX* column_;
};

class TDBGridXDataGroupsX : public IGroupingHostX, public IMemTableX::RecordViewListener, public TGridDataGroupsX {
 public:
  explicit TDBGridXDataGroupsX(TCustomDBGridX* grid);
  ~TDBGridXDataGroupsX() override;

  TCustomDBGridX* Grid() const { return grid_; }
  TGroupingCursorX& Cursor() { return cursor_; }
  // The level box under the mouse in the grouping panel, -1 for none.
  int HotLevelIndex = -1;

  // Active, the grid holds the dataset's in-memory table interface and its link is active.
  bool IsGroupingWorks() const override;
  // The grouping counterpart of a grid column.
  TDBGridGroupColumnX* GroupColumnOf(TColumnX* column);
  // The grid's link changed: the settings follow its dataset and build the tree again.
  void LinkChanged();
  // A grid column is going away.
  void GridColumnDeleting(TColumnX* column);

  // --- IGroupingHostX
  bool IsLoading() const override;
  void GroupDataTreeChanged() override;
  void GroupingChanged() override;
  void ActiveChanged() override;
  void ActiveGroupingStructChanged() override;
  void LevelSortOrderChanged() override;
  void ActiveGroupLevelsRebuilt() override;
  std::vector<IGroupColumnX*> GroupColumns() const override;
  int CalcGroupNodeRowHeight(TGroupDataTreeNodeX& node) override;
  int CalcRecordHeight() override;
  void UpdateRowHeight(int flatIndex) override;
  void CurrentRowChanged(int oldRow, int newRow, TGroupDataTreeNodeX* node) override;
  void UpdateEditedData() override;
  bool CanEditData() const override;

  // --- the in-memory table's record-view notices: the grid hears them first and hands the
  // tree its part.
  void RecordViewChanged(int index, RecordViewChange kind) override;
  void TreeRecordViewChanged(int index, RecordViewChange kind) { TGridDataGroupsX::RecordViewChanged(index, kind); }

 private:
  void Relink();

  TCustomDBGridX* grid_;
  TGroupingCursorX cursor_{*this};
  IMemTableX* listenedTable_ = nullptr;
  mutable std::unordered_map<const TColumnX*, std::unique_ptr<TDBGridGroupColumnX>> columns_;
};

}  // namespace velmora::grid
