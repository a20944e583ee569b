// The data grid's part in data grouping: the group indent of the first column and the answer
// to a change of the grouped rows.
#include "grid/data/grid/custom_db_grid.h"

#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"

namespace velmora::grid {

namespace {
// The width of one level's band in the first column.
constexpr int kGroupLevelIndent = 18;
}  // namespace

void TCustomDBGridX::UpdateGroupIndent() {
  int indent = 0;
  if (dataGrouping_ && dataGrouping_->IsGroupingActive()) {
    const int levels = dataGrouping_->ActiveGroupLevelsCount();
    indent = kGroupLevelIndent * (dataGrouping_->ShiftFolldataGroupRow() ? levels : levels - 1);
  }
  if (indent == groupIndent_) return;
  groupIndent_ = indent;
  LayoutChanged();
}

void TCustomDBGridX::GroupDataTreeChanged() {
  if (destroyingGrid_ || Loading()) return;
  UpdateGroupIndent();
  if (!dataGrouping_->IsGroupingWorks()) return;
  dataGrouping_->Cursor().TreeChanged();
  InvalidateAllRows();
}

}  // namespace velmora::grid
