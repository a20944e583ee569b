// The data grid assembled: the core's hooks answered by the parts built on it.
#include "grid/data/grid/grid_parts.h"

#include "grid/data/export/grid_clipboard.h"
#include "grid/data/lookup/popup_data_grid.h"

namespace velmora::grid {

void RegisterGridLookupListsX() { RegisterLookupGridsX(); }

TDBGridXClipboardOps GridPartsClipboardOpsX() { return DefaultGridClipboardOps(); }

}  // namespace velmora::grid
