// What the grid core takes from the parts built on it, without including them: the lookup list
// its lookup cells drop down, the clipboard operations its keys and edit actions call, and the
// panels and tools it owns and draws. The assembly of the data grid (grid/data/grid_parts.cpp,
// above the core and its parts) supplies them, so the core stays below the lookup grid, the
// clipboard unit, the panels and the tools.
#pragma once

#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/panel_parts.h"
#include "grid/data/grid/tool_parts.h"

#include <memory>

namespace velmora::grid {

class TImageListX;

// Makes lookup cells of every grid open the lookup grid's drop-down list; idempotent.
void RegisterGridLookupListsX();
// The clipboard unit's operations, the grid's default ones.
TDBGridXClipboardOps GridPartsClipboardOpsX();

// The panels of a new grid, made in its constructor.
std::unique_ptr<TRowPanelPartX> CreateGridRowPanelX(TCustomDBGridX* grid);
std::unique_ptr<TIndicatorTitlePartX> CreateGridIndicatorTitleX(TCustomDBGridX* grid);
std::unique_ptr<TRowDetailPartX> CreateGridRowDetailPanelX(TCustomDBGridX* grid);
std::unique_ptr<TEmptyDataInfoPartX> CreateGridEmptyDataInfoX(TCustomDBGridX* grid);

// The tools of a new grid, made in its constructor: the scroll bars' settings, the filter row,
// the search panel, and the scroll-bar panels with the corner's size grip (children of the grid,
// found by name).
std::unique_ptr<TScrollBarPartX> CreateGridScrollBarX(TCustomDBGridX* grid, bool horizontal);
std::unique_ptr<TFilterRowPartX> CreateGridFilterRowX(TCustomDBGridX* grid);
std::unique_ptr<TSearchPanelPartX> CreateGridSearchPanelX(TCustomDBGridX* grid);
void CreateGridScrollBarPanelsX(TCustomDBGridX* grid);
// The horizontal scroll-bar panel's navigator shows the record information anew.
void UpdateGridNavigatorInfoX(TCustomDBGridX& grid);
// The navigator's buttons follow the current row (a group row takes no record actions).
void UpdateGridNavigatorButtonsX(TCustomDBGridX& grid);
// The scroll-bar panels as the core lays them out: whether the grid has them, whether the
// vertical panel's bar has a range, the navigator strip's source and line colour, the values
// a panel's bar shows (kind SB_HORZ or SB_VERT), and the panels placed (the vertical one and
// the size grip only when shown) or hidden.
bool GridScrollBarPanelsMadeX(const TCustomDBGridX& grid);
bool GridVertPanelBarEnabledX(const TCustomDBGridX& grid);
void UpdateGridPanelNavigatorX(TCustomDBGridX& grid);
void SetGridPanelParamsX(TCustomDBGridX& grid, int kind, int pos, int min, int page, int max);
void PlaceGridScrollBarPanelsX(TCustomDBGridX& grid, const QRect& vert, const QRect& horz, const QRect& grip,
                               bool vertShown);
void HideGridScrollBarPanelsX(TCustomDBGridX& grid);
// The tools' 10 x 10 glyphs (the navigator's), which the indicator also draws.
TImageListX& GridToolGlyphsX();

}  // namespace velmora::grid
