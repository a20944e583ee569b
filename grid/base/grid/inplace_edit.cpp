// The in-place editor class the cell grid's factory makes; hidden until the grid shows it.
#include "grid/base/grid/inplace_edit.h"

#include "grid/base/grid/custom_grid.h"

namespace velmora::grid {

TInplaceEdit::TInplaceEdit(TCustomGridX* grid) : QLineEdit(grid ? grid->viewport() : nullptr), grid_(grid) {
  hide();
}

}  // namespace velmora::grid
