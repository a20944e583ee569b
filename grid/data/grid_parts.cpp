// The data grid assembled: the core's hooks answered by the parts built on it.
#include "grid/data/grid/grid_part_hooks.h"

#include "grid/data/grid/custom_db_grid.h"

#include "grid/data/export/grid_clipboard.h"
#include "grid/data/lookup/popup_data_grid.h"
#include "grid/data/panels/grid_empty_data_info.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/indicator_title.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/tools/scroll_bar_panel.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/size_grip_panel.h"
#include "grid/data/tools/st_grid_filter.h"

namespace velmora::grid {

void RegisterGridLookupListsX() { RegisterLookupGridsX(); }

TDBGridXClipboardOps GridPartsClipboardOpsX() { return DefaultGridClipboardOps(); }

// Each factory returns a part that the grid then owns through the unique_ptr. The accessors at the
// end of this file cast the stored parts back to these concrete classes, so changing the class
// made here means changing the matching cast too.
std::unique_ptr<TRowPanelPartX> CreateGridRowPanelX(TCustomDBGridX* grid) {
  return std::make_unique<TGridRowPanelX>(grid);
}
std::unique_ptr<TIndicatorTitlePartX> CreateGridIndicatorTitleX(TCustomDBGridX* grid) {
  return std::make_unique<TDBGridXIndicatorTitle>(grid);
}
std::unique_ptr<TRowDetailPartX> CreateGridRowDetailPanelX(TCustomDBGridX* grid) {
  return std::make_unique<TRowDetailPanelX>(grid);
}
std::unique_ptr<TEmptyDataInfoPartX> CreateGridEmptyDataInfoX(TCustomDBGridX* grid) {
  return std::make_unique<TGridEmptyDataInfoX>(grid);
}

// The flag picks the class: true gives the horizontal bar, false the vertical one. HorzScrollBar
// and VertScrollBar later cast each stored bar to the class chosen here.
std::unique_ptr<TScrollBarPartX> CreateGridScrollBarX(TCustomDBGridX* grid, bool horizontal) {
  if (horizontal) return std::make_unique<THorzDBGridXScrollBar>(grid);
  return std::make_unique<TVertDBGridXScrollBar>(grid);
}
std::unique_ptr<TFilterRowPartX> CreateGridFilterRowX(TCustomDBGridX* grid) {
  return std::make_unique<TSTDBGridXFilter>(grid);
}
std::unique_ptr<TSearchPanelPartX> CreateGridSearchPanelX(TCustomDBGridX* grid) {
  return std::make_unique<TDBGridSearchPanelX>(grid);
}
// Each panel gets the grid as its constructor argument and a name. CornerGrip below finds the grip
// by its name among the grid's direct children, so that name must stay in step with the lookup.
// Calling this twice makes a second set.
void CreateGridScrollBarPanelsX(TCustomDBGridX* grid) {
  new TDBGridXScrollBarPanelControl(grid, QStringLiteral("HorzScrollBarPanelControl"), SB_HORZ);
  new TDBGridXScrollBarPanelControl(grid, QStringLiteral("VertScrollBarPanelControl"), SB_VERT);
  new TSizeGripPanelX(grid, QStringLiteral("CornerScrollBarPanelControl"));
}

// This does nothing until the horizontal panel exists, so it is safe to call before
// CreateGridScrollBarPanelsX.
void UpdateGridNavigatorInfoX(TCustomDBGridX& grid) {
  if (TDBGridXScrollBarPanelControl* panel = HorzPanelControl(grid)) panel->UpdateNavigatorInfo();
}

void UpdateGridNavigatorButtonsX(TCustomDBGridX& grid) {
  if (TDBGridXScrollBarPanelControl* panel = HorzPanelControl(grid)) panel->UpdateNavigatorButtons();
}

namespace {
// The search covers only the grid's direct children, and it returns null before the panels are
// made.
TSizeGripPanelX* CornerGrip(const TCustomDBGridX& grid) {
  return grid.findChild<TSizeGripPanelX*>(QStringLiteral("CornerScrollBarPanelControl"), Qt::FindDirectChildrenOnly);
}
}  // namespace

// This is true only when all three panels are found. A grid with just one or two of them counts as
// not made.
bool GridScrollBarPanelsMadeX(const TCustomDBGridX& grid) {
  return HorzPanelControl(grid) && VertPanelControl(grid) && CornerGrip(grid);
}

// A vertical panel that has not been made reads as disabled rather than failing.
bool GridVertPanelBarEnabledX(const TCustomDBGridX& grid) {
  const TDBGridXScrollBarPanelControl* vert = VertPanelControl(grid);
  return vert && vert->ScrollBar()->isEnabled();
}

// The navigator takes the grid's data source, its dark grid-line colour and the indicator width on
// each call. Without the horizontal panel this does nothing.
void UpdateGridPanelNavigatorX(TCustomDBGridX& grid) {
  if (TDBGridXScrollBarPanelControl* panel = HorzPanelControl(grid)) {
    panel->Navigator()->SetDataSource(grid.GetDataSource());
    panel->Navigator()->SetLineColor(grid.GridLineParams().GetActualDarkColor());
    panel->Navigator()->FollowIndicatorWidth();
  }
}

// Any kind other than SB_VERT goes to the horizontal panel. Parameters for a panel that is missing
// are dropped.
void SetGridPanelParamsX(TCustomDBGridX& grid, int kind, int pos, int min, int page, int max) {
  TDBGridXScrollBarPanelControl* panel = kind == SB_VERT ? VertPanelControl(grid) : HorzPanelControl(grid);
  if (panel) panel->SetParams(pos, min, page, max);
}

// If any of the three panels is missing, none is moved. The vertical panel and the corner grip
// share the vertShown flag, while the horizontal panel is always shown.
void PlaceGridScrollBarPanelsX(TCustomDBGridX& grid, const QRect& vert, const QRect& horz, const QRect& grip,
                               bool vertShown) {
  TDBGridXScrollBarPanelControl* v = VertPanelControl(grid);
  TDBGridXScrollBarPanelControl* h = HorzPanelControl(grid);
  TSizeGripPanelX* g = CornerGrip(grid);
  if (!v || !h || !g) return;
  v->setGeometry(vert);
  h->setGeometry(horz);
  g->setGeometry(grip);
  v->setVisible(vertShown);
  g->setVisible(vertShown);
  h->show();
  // Raising the panels puts them above the grid's other child widgets, so they stay visible over
  // the data area.
  for (QWidget* control : {static_cast<QWidget*>(v), static_cast<QWidget*>(h), static_cast<QWidget*>(g)})
    control->raise();
}

// Each panel that exists is hidden, and missing ones are skipped. This makes it safe before the
// panels are made.
void HideGridScrollBarPanelsX(TCustomDBGridX& grid) {
  for (QWidget* control : {static_cast<QWidget*>(HorzPanelControl(grid)), static_cast<QWidget*>(VertPanelControl(grid)),
                           static_cast<QWidget*>(CornerGrip(grid))})
    if (control) control->hide();
}

// The glyphs come from the shared resource instance, so every grid gets the same image list.
TImageListX& GridToolGlyphsX() { return TDBGridXRes::Instance().IMList10(); }

// The grid made each part here, so each part is the panel.
TGridRowPanelX& TCustomDBGridX::RowPanel() const { return static_cast<TGridRowPanelX&>(*rowPanel_); }
TDBGridXIndicatorTitle& TCustomDBGridX::IndicatorTitle() const {
  return static_cast<TDBGridXIndicatorTitle&>(*indicatorTitle_);
}
TRowDetailPanelX& TCustomDBGridX::RowDetailPanel() const { return static_cast<TRowDetailPanelX&>(*rowDetailPanel_); }
TGridEmptyDataInfoX& TCustomDBGridX::EmptyDataInfo() const {
  return static_cast<TGridEmptyDataInfoX&>(*emptyDataInfo_);
}
// A descendant's CreateScrollBar answers a descendant of the same class.
THorzDBGridXScrollBar& TCustomDBGridX::HorzScrollBar() const {
  return static_cast<THorzDBGridXScrollBar&>(*horzScrollBar_);
}
TVertDBGridXScrollBar& TCustomDBGridX::VertScrollBar() const {
  return static_cast<TVertDBGridXScrollBar&>(*vertScrollBar_);
}
TSTDBGridXFilter& TCustomDBGridX::STFilter() const { return static_cast<TSTDBGridXFilter&>(*stFilter_); }
TDBGridSearchPanelX& TCustomDBGridX::SearchPanel() const { return static_cast<TDBGridSearchPanelX&>(*searchPanel_); }

}  // namespace velmora::grid
