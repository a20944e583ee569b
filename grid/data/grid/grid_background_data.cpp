// The background picture's area of the data grid.
#include "grid/data/grid/grid_background_data.h"

#include "grid/data/grid/custom_db_grid.h"

#include "grid/base/grid/grid_layout.h"

namespace velmora::grid {

TDBGridBackgroundDataX::TDBGridBackgroundDataX(TCustomDBGridX* grid) : TGridBackgroundDataX(grid), dbGrid_(grid) {}

void TDBGridBackgroundDataX::Assign(const TDBGridBackgroundDataX& source) {
  TGridBackgroundDataX::Assign(source);
  SetExcludeTitle(source.excludeTitle_);
  SetExcludeIndicator(source.excludeIndicator_);
  SetExcludeFooter(source.excludeFooter_);
}

// Starts from the base grid's area and trims it. The indicator column's span comes off the left
// and the title rows' span comes off the top. When there are footer rows, the bottom stops one
// pixel above layout.Vert.ContraStart. The indicator and footer cuts apply only when the grid has
// them, and without a grid the base area stands.
QRect TDBGridBackgroundDataX::GetBackgroundRect(const TGridDrawInfoX& layout) const {
  QRect area = TGridBackgroundDataX::GetBackgroundRect(layout);
  if (!dbGrid_) return area;
  if (excludeIndicator_ && dbGrid_->HasIndicatorColumn())
    area.setLeft(area.left() + int(layout.Horz.Span(0, dbGrid_->IndicatorOffset())));
  if (excludeTitle_) area.setTop(area.top() + int(layout.Vert.Span(0, dbGrid_->TitleOffset())));
  if (excludeFooter_ && dbGrid_->GetTotalFooterRowCount() > 0) area.setBottom(layout.Vert.ContraStart - 1);
  return area;
}

}  // namespace velmora::grid
