// Reads the grid's selection into the form the export, import and delete walks share.
#include "grid/data/export/grid_selection_range.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_selection.h"

namespace velmora::grid {

// With all set, the selection is not read: the kind is All and every other member keeps its
// default.
TGridSelectionRangeX ReadGridSelectionRange(TCustomDBGridX& grid, bool all) {
  TGridSelectionRangeX range;
  if (all) {
    range.Kind = TSelectionRangeKindX::All;
    return range;
  }
  TDBGridXSelection& selection = grid.Selection();
  switch (selection.SelectionType()) {
    case gstRecordBookmarks: {
      range.Kind = TSelectionRangeKindX::RecordBookmarks;
      const TBookmarkListX& rows = selection.Rows();
      // The bookmarks are copied in the order the selection's list holds them.
      for (int i = 0; i < rows.Count(); ++i) range.Rows.push_back(rows.Items(i));
      break;
    }
    case gstRectangle: {
      range.Kind = TSelectionRangeKindX::Rectangle;
      // The rectangle's bounds are copied as the selection holds them. Nothing here checks that
      // left is not past right.
      const TDBGridXSelectionRect& rect = selection.Rect();
      range.LeftCol = rect.LeftCol();
      range.RightCol = rect.RightCol();
      range.TopRow = rect.TopRow();
      range.BottomRow = rect.BottomRow();
      break;
    }
    case gstColumns:
      range.Kind = TSelectionRangeKindX::Columns;
      for (int i = 0; i < selection.Columns().Count(); ++i) range.Columns.push_back(selection.Columns().GetColumn(i));
      break;
    case gstAll:
      range.Kind = TSelectionRangeKindX::All;
      break;
    // gstNon leaves kind Non, columns at -1 and empty bookmarks and lists.
    case gstNon:
      break;
  }
  return range;
}

void ClearGridSelectionRange(TCustomDBGridX& grid) { grid.Selection().Clear(); }

}  // namespace velmora::grid
