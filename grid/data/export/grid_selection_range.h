// What the grid's selection holds, read once by the export, import and delete walks: the kind
// and the records, rectangle or columns of that kind.
#pragma once

#include "data/dataset.h"

#include <vector>

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;

enum class TSelectionRangeKindX { RecordBookmarks, Rectangle, Columns, All, Non };

struct TGridSelectionRangeX {
  TSelectionRangeKindX Kind = TSelectionRangeKindX::Non;
  std::vector<Bookmark> Rows;  // in the dataset's bookmark order
  int LeftCol = -1;            // column indexes, both inclusive
  int RightCol = -1;
  Bookmark TopRow;
  Bookmark BottomRow;
  std::vector<TColumnX*> Columns;  // in column index order
};

// The grid's selection now; all is the kind the export and delete take with their all-records
// flag (the import's flag clears the selection instead).
TGridSelectionRangeX ReadGridSelectionRange(TCustomDBGridX& grid, bool all);
// Nothing selected afterwards.
void ClearGridSelectionRange(TCustomDBGridX& grid);

}  // namespace velmora::grid
