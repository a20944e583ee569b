// Reads the grid's selection into the form the export, import and delete walks share.
#include "grid/data/export/grid_selection_range.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"

namespace velmora::grid {

TGridSelectionRangeX ReadGridSelectionRange(TCustomDBGridX& grid, bool all) {
  TGridSelectionRangeX range;
  if (all) {
    range.Kind = TSelectionRangeKindX::All;
    return range;
  }
  const TBookmarkListX& rows = grid.SelectedRows();
  if (rows.Count() > 0) {
    range.Kind = TSelectionRangeKindX::RecordBookmarks;
    for (int i = 0; i < rows.Count(); ++i) range.Rows.push_back(rows.Items(i));
  }
  return range;
}

void ClearGridSelectionRange(TCustomDBGridX& grid) { grid.SelectedRows().Clear(); }

}  // namespace velmora::grid
