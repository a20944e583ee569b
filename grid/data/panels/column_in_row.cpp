// A column's place in row panel mode: a change moves cells, so the collection lays out again.
#include "grid/data/grid/column.h"

namespace velmora::grid {

void TColumnX::SetInRowLinePos(int value) {
  if (value == inRowLinePos_) return;
  inRowLinePos_ = value;
  Changed(true);
}

void TColumnX::SetInRowLineHeight(int value) {
  if (value == inRowLineHeight_) return;
  inRowLineHeight_ = value;
  Changed(true);
}

}  // namespace velmora::grid
