// Check-box and image cells: they change by stepping to the next value (Space, a click whose
// press and release hit the same cell, or a double click when the column asks for it), and
// Delete empties them, all without the in-place editor.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"

#include "grid/base/tools/graphics.h"

#include "data/field.h"

namespace velmora::grid {

bool TCustomDBGridX::IsSteppedColumn(TColumnX* column) {
  if (!column) return false;
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  return kind == vkCheckboxX || kind == vkImageX;
}

void TCustomDBGridX::StepCurrentCell(bool back) {
  TColumnX* column = SelectedColumn();
  // A group or footer row shows no cell of the record it stands on (a double click lands here
  // from any row).
  if (!IsSteppedColumn(column) || !DataLinkX().Active() || CurrentRowIsGroupNode()) return;
  // The column asks for permission itself and puts the dataset into edit mode.
  column->SetNextFieldValue(back ? -1 : 1);
}

bool TCustomDBGridX::ClearSteppedCellByKey(int key, int shift) {
  if (key != Qt::Key_Delete || (shift & ssCtrlX) || (options_ & dgRowSelect)) return false;
  TColumnX* column = SelectedColumn();
  if (!IsSteppedColumn(column)) return false;
  Field* field = column->GetField();
  TAxisGridDataLinkX& link = DataLinkX();
  const bool textPending = link.IsModified();
  if (!field || field->Required() || !column->CanModify(true)) return false;
  link.ChangeLeavingNoText(textPending, [&] { column->UpdateDataVariant(Variant::Null()); });
  return true;
}

void TCustomDBGridX::SteppedCellReleased(const TGridCoord& cell, TMouseButtonX button, int shift) {
  const TGridCoord pressed = gesture_.PressedCell;
  gesture_.PressedCell = {-1, -1};
  // A right click opens menus; only a left click steps the cell.
  if (button != mbLeft || (shift & ssDoubleX) || pressed.X < 0 || !(cell == pressed)) return;
  const TCellTypeX type = GetCellType(cell.X, cell.Y);
  if (type.ColArea != 1 || type.RowArea != 2 || type.AreaCol >= DBColumns().Count()) return;
  TColumnX* column = GetColumn(type.AreaCol);
  if (!IsSteppedColumn(column) || column->DblClickNextVal()) return;
  if (SelectedColumn() != column || type.AreaRow != CurrentRecordRow()) return;
  StepCurrentCell(shift & ssShiftX);
}

}  // namespace velmora::grid
