// What the grid core takes from the parts built on it, without including them: the lookup list
// its lookup cells drop down and the clipboard operations its keys and edit actions call. The
// assembly of the data grid (grid/data/grid_parts.cpp, above the core and its parts) supplies
// both, so the core stays below the lookup grid and the clipboard unit.
#pragma once

#include "grid/data/grid/db_grid_selection.h"

namespace velmora::grid {

// Makes lookup cells of every grid open the lookup grid's drop-down list; idempotent.
void RegisterGridLookupListsX();
// The clipboard unit's operations, the grid's default ones.
TDBGridXClipboardOps GridPartsClipboardOpsX();

}  // namespace velmora::grid
