// The data grid's line settings.
#include "grid/data/grid/grid_line_params.h"

#include "grid/data/grid/custom_db_grid.h"

#include "grid/base/tools/graphics.h"

namespace velmora::grid {

TDBGridLineParamsX::TDBGridLineParamsX(TCustomDBGridX* grid) : TDBAxisGridLineParamsX(grid), grid_(grid) {}

// Until set, data horizontal and vertical lines follow the grid's dgRowLines and dgColLines
// options.
bool TDBGridLineParamsX::DefaultDataHorzLines() const { return (grid_->Options() & dgRowLines) != 0; }

bool TDBGridLineParamsX::DefaultDataVertLines() const { return (grid_->Options() & dgColLines) != 0; }

TDBGridLinesColorSchemeX TDBGridLineParamsX::GetActualColorScheme() const {
  if (ColorScheme() != glcsDefaultX) return ColorScheme();
  // The default follows the titles' look: themed titles take the themed lines.
  if (grid_->TitleFillStyle() == cfstThemedX) return glcsThemedX;
  // Without themed titles the scheme is flat when style services are on or the grid is flat,
  // otherwise classic.
  return StyleServicesEnabledX() || grid_->Flat() ? glcsFlatX : glcsClassicX;
}

void TDBGridLineParamsX::SetVertEmptySpaceStyle(TDrawEmptySpaceStyle value) {
  const TDrawEmptySpaceStyle old = VertEmptySpaceStyle();
  // The base setter runs first, so the value is stored even when unchanged. Only a step to or from
  // none touches dghExtendVertLines, and a change between two other styles leaves the option as it
  // stands.
  TDBAxisGridLineParamsX::SetVertEmptySpaceStyle(value);
  if (old == value) return;
  if (value == dessNonX) grid_->SetOptionsX(grid_->OptionsX() & ~dghExtendVertLines);
  else if (old == dessNonX) grid_->SetOptionsX(grid_->OptionsX() | dghExtendVertLines);
}

}  // namespace velmora::grid
