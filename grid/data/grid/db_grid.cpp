// The data grid as forms place it: nothing of its own beyond the custom grid.
#include "grid/data/grid/db_grid.h"
