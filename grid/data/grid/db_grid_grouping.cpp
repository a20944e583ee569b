// The data grid's grouping settings: the grid's side of the grouping model.
#include "grid/data/grid/db_grid_grouping.h"

#include "data/dataset.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/base/tools/error_reporter.h"

#include <exception>
#include <memory>

namespace velmora::grid {

// --- TDBGridGroupColumnX

Field* TDBGridGroupColumnX::GroupField() const { return column_->GetField(); }

// The adapter reads the caption, display text and format from its grid column on each call, so a
// later change to the column shows here without any copy being refreshed.
QString TDBGridGroupColumnX::GroupTitleCaption() const { return column_->Title().Caption(); }

QString TDBGridGroupColumnX::GroupDisplayText() const { return column_->GetDisplayText(); }

QString TDBGridGroupColumnX::GroupDisplayFormat() const { return column_->DisplayFormat(); }

// --- TParentedLookX

bool TParentedLookX::SetColor(TColor value) {
  // Returns whether anything changed. When the color follows the parent, even setting the stored
  // value counts as a change, because it detaches the look: with parentColor_ true and color_ red,
  // SetColor(red) clears parentColor_ and returns true.
  if (!parentColor_ && value == color_) return false;
  color_ = value;
  parentColor_ = false;
  return true;
}

bool TParentedLookX::SetParentColor(bool value) {
  // Only the flag changes. color_ is kept, so turning parenting off again brings back the last own
  // color.
  if (value == parentColor_) return false;
  parentColor_ = value;
  return true;
}

// There is no equality check here, so the callers below call Changed after every SetFont.
void TParentedLookX::SetFont(const TFontX& value) {
  font_ = value;
  parentFont_ = false;
}

bool TParentedLookX::SetParentFont(bool value, const TFontX& parent) {
  if (value == parentFont_) return false;
  // Turning parenting off copies the parent's current font in. The look keeps showing the same
  // font instead of an old own font.
  if (!value) font_ = parent;
  parentFont_ = value;
  return true;
}

// --- TDBGridXGroupingPanelX

void TDBGridXGroupingPanelX::SetColor(TColor value) {
  // An equal color does nothing. Any other value repaints the whole grid.
  if (value == color_) return;
  color_ = value;
  settings_.Grid()->InvalidateGrid();
}

TColor TDBGridXGroupingPanelX::EffectiveColor() const {
  // clDefault means the panel has no color of its own. The grid's style is tried first, then the
  // default style, and the grid's fixed color is used only when neither exists.
  if (color_ != clDefault) return color_;
  TCustomDBGridX* grid = settings_.Grid();
  const TDBGridXStyle* style = grid->Style() ? grid->Style() : GetDefaultDBGridXStyle();
  return style ? style->GetGroupingPanelColor(grid) : grid->FixedColor();
}

// --- TDBGridXDataGroupLevelX

TDBGridXDataGroupLevelX::TDBGridXDataGroupLevelX(TDBGridXDataGroupsX& settings)
    : TGridDataGroupLevelX(settings), gridSettings_(settings) {}

// Null when the level has no column. Column() is cast because this grid's settings only hand out
// TDBGridGroupColumnX adapters, through GroupColumnOf.
TColumnX* TDBGridXDataGroupLevelX::GridColumn() const {
  const auto* column = static_cast<const TDBGridGroupColumnX*>(Column());
  return column ? column->GridColumn() : nullptr;
}

QString TDBGridXDataGroupLevelX::ColumnName() const {
  // While a loaded name waits for its column, that name is returned as stored, so saving during
  // loading does not lose it.
  if (hasPendingName_) return pendingColumnName_;
  const TColumnX* column = GridColumn();
  return column ? column->GetPersistName() : QString();
}

void TDBGridXDataGroupLevelX::SetColumnName(const QString& name) {
  // While loading, the grid's columns may not exist yet. The name is stored and resolved later by
  // ResolvePendingColumnName.
  if (gridSettings_.Grid()->Loading()) {
    pendingColumnName_ = name;
    hasPendingName_ = true;
    return;
  }
  hasPendingName_ = false;
  TCustomDBGridX* grid = gridSettings_.Grid();
  // An unknown name leaves the level with no column rather than keeping the previous one.
  auto* column = static_cast<TColumnX*>(grid->DBColumns().FindColumnByPersistName(name));
  SetColumn(column ? gridSettings_.GroupColumnOf(column) : nullptr);
}

void TDBGridXDataGroupLevelX::ResolvePendingColumnName() {
  if (!hasPendingName_) return;
  // The name is copied because SetColumnName takes a reference and may write pendingColumnName_
  // itself if the grid is still loading.
  const QString name = pendingColumnName_;
  SetColumnName(name);
}

// The parent color is the group settings' resolved color, which in turn falls back to the grid's.
// A level with no own color therefore follows the settings, then the grid.
TColor TDBGridXDataGroupLevelX::Color() const { return look_.Color(gridSettings_.Color()); }

void TDBGridXDataGroupLevelX::SetColor(TColor value) {
  if (look_.SetColor(value)) Changed();
}

void TDBGridXDataGroupLevelX::SetParentColor(bool value) {
  if (look_.SetParentColor(value)) Changed();
}

TFontX TDBGridXDataGroupLevelX::Font() const { return look_.Font(gridSettings_.Font()); }

// Changed runs unconditionally, since TParentedLookX::SetFont reports no difference.
void TDBGridXDataGroupLevelX::SetFont(const TFontX& value) {
  look_.SetFont(value);
  Changed();
}

void TDBGridXDataGroupLevelX::SetParentFont(bool value) {
  // The font copied in when parenting is switched off is the settings' resolved font, not the
  // grid's.
  if (look_.SetParentFont(value, gridSettings_.Font())) Changed();
}

// ---- footers

TDBGridXDataGroupFooterX::TDBGridXDataGroupFooterX(TDBGridXDataGroupsX& settings)
    : TGridDataGroupFooterX(settings), gridSettings_(settings) {}

TColor TDBGridXDataGroupFooterX::Color() const {
  const TCustomDBGridX* grid = gridSettings_.Grid();
  // A footer's parent color is the grid footer's color, or the grid's own color when the footer
  // has clDefault.
  const TColor footer = grid->FooterParams().Color();
  return look_.Color(footer == clDefault ? grid->Color() : footer);
}

void TDBGridXDataGroupFooterX::SetColor(TColor value) {
  if (look_.SetColor(value)) Changed();
}

void TDBGridXDataGroupFooterX::SetParentColor(bool value) {
  if (look_.SetParentColor(value)) Changed();
}

// The parent font is the grid footer's font, so a group footer without its own font matches the
// grid footer.
TFontX TDBGridXDataGroupFooterX::Font() const { return look_.Font(gridSettings_.Grid()->FooterParams().Font()); }

void TDBGridXDataGroupFooterX::SetFont(const TFontX& value) {
  look_.SetFont(value);
  Changed();
}

void TDBGridXDataGroupFooterX::SetParentFont(bool value) {
  if (look_.SetParentFont(value, gridSettings_.Grid()->FooterParams().Font())) Changed();
}

std::unique_ptr<TGridDataGroupFooterColumnItemX> TDBGridXDataGroupFooterX::CreateColumnItem(IGroupColumnX* column) {
  // Each footer cell item keeps a reference to this footer, which becomes the parent of its color
  // and font.
  return std::make_unique<TDBGridXDataGroupFooterColumnItemX>(*this, column);
}

void TDBGridXDataGroupFooterColumnItemX::SetColor(TColor value) {
  if (look_.SetColor(value)) Changed();
}

void TDBGridXDataGroupFooterColumnItemX::SetParentColor(bool value) {
  if (look_.SetParentColor(value)) Changed();
}

void TDBGridXDataGroupFooterColumnItemX::SetFont(const TFontX& value) {
  look_.SetFont(value);
  Changed();
}

void TDBGridXDataGroupFooterColumnItemX::SetParentFont(bool value) {
  // The parent here is the group footer's resolved font. An item without its own font follows the
  // footer, then the grid footer.
  if (look_.SetParentFont(value, gridFooter_.Font())) Changed();
}

std::unique_ptr<TGridDataGroupFooterX> TDBGridXDataGroupsX::CreateFooter() {
  // Footers made by the base settings are DB-grid footers, so their items get the look handling
  // above.
  return std::make_unique<TDBGridXDataGroupFooterX>(*this);
}

void TDBGridXDataGroupLevelX::Assign(const TGridDataGroupLevelX& other) {
  // A level of another kind is assigned by the base class alone, and no look is copied.
  const auto* source = dynamic_cast<const TDBGridXDataGroupLevelX*>(&other);
  if (!source) {
    TGridDataGroupLevelX::Assign(other);
    return;
  }
  look_ = source->look_;
  AssignValues(other);
  // A column pointer of another grid must never land here: the name finds our own.
  const QString name = source->ColumnName();
  SetColumnName(name);
  // LevelsUpdate runs only after the column has been set from the name, so the update sees the new
  // column.
  Settings().LevelsUpdate();
}

// --- TDBGridXDataGroupsX

TDBGridXDataGroupsX::TDBGridXDataGroupsX(TCustomDBGridX* grid) : TGridDataGroupsX(this), grid_(grid) {}

TDBGridXDataGroupsX::~TDBGridXDataGroupsX() {
  // The listener is registered by Relink. Unregistering here keeps the table from calling back
  // into freed settings.
  if (listenedTable_) listenedTable_->UnregisterListener(this);
}

bool TDBGridXDataGroupsX::IsGroupingWorks() const {
  // All four must hold. Grouping switched on over a dataset without a mem table stays inactive
  // instead of failing.
  return Active() && grid_->IsMemTableLinked() && grid_->DataLinkX().Active() && MemTable();
}

TDBGridGroupColumnX* TDBGridXDataGroupsX::GroupColumnOf(TColumnX* column) {
  // An adapter is made on a column's first request and reused afterwards. The map owns it, so the
  // pointer stays valid until GridColumnDeleting erases it.
  auto& slot = columns_[column];
  if (!slot) slot = std::make_unique<TDBGridGroupColumnX>(column);
  return slot.get();
}

std::vector<IGroupColumnX*> TDBGridXDataGroupsX::GroupColumns() const {
  std::vector<IGroupColumnX*> list;
  auto* self = const_cast<TDBGridXDataGroupsX*>(this);
  // The list follows the grid's column order. It may create adapters, hence the const_cast in a
  // const method.
  for (int i = 0; i < grid_->DBColumns().Count(); ++i) list.push_back(self->GroupColumnOf(grid_->GetColumn(i)));
  return list;
}

void TDBGridXDataGroupsX::GridColumnDeleting(TColumnX* column) {
  const auto it = columns_.find(column);
  if (it == columns_.end()) return;
  // ColumnDeleted may end the settings' life. The map entry is then left alone, since columns_ no
  // longer exists.
  const std::weak_ptr<const void> alive = Life().Watch();
  ColumnDeleted(it->second.get());
  if (alive.expired()) return;
  // Footer items and levels no longer name it; the adapter goes with the column.
  columns_.erase(it);
}

std::shared_ptr<TGridDataGroupLevelX> TDBGridXDataGroupsX::CreateGroupLevel() {
  return std::make_shared<TDBGridXDataGroupLevelX>(*this);
}

void TDBGridXDataGroupsX::ResolveColumnNames() {
  // Footers are initialized only after every level has resolved its stored column name.
  for (int i = 0; i < GroupLevelsCount(); ++i)
    static_cast<TDBGridXDataGroupLevelX*>(GroupLevel(i))->ResolvePendingColumnName();
  InitFooters();
}

int TDBGridXDataGroupsX::ActiveIndexOfColumn(const TColumnX* column) const {
  // Only active levels are searched. The result is the level's position among them, or -1 when the
  // column groups no active level.
  for (int i = 0; i < ActiveGroupLevelsCount(); ++i)
    if (GridLevel(i)->GridColumn() == column) return i;
  return -1;
}

TColor TDBGridXDataGroupsX::Color() const { return look_.Color(grid_->Color()); }

void TDBGridXDataGroupsX::SetColor(TColor value) {
  if (look_.SetColor(value)) Changed();
}

void TDBGridXDataGroupsX::SetParentColor(bool value) {
  if (look_.SetParentColor(value)) Changed();
}

TFontX TDBGridXDataGroupsX::Font() const { return look_.Font(grid_->GridFont()); }

void TDBGridXDataGroupsX::SetFont(const TFontX& value) {
  look_.SetFont(value);
  Changed();
}

void TDBGridXDataGroupsX::SetParentFont(bool value) {
  if (look_.SetParentFont(value, grid_->GridFont())) Changed();
}

void TDBGridXDataGroupsX::SetBottomLine(const TGridGroupLinePenX& pen) {
  // Only color and width are compared. A pen equal in both changes nothing and raises no Changed.
  if (pen.Color == bottomLine_.Color && pen.Width == bottomLine_.Width) return;
  bottomLine_ = pen;
  Changed();
}

void TDBGridXDataGroupsX::GroupPanelVisibleChanged() { grid_->UpdateGroupingPanel(); }

void TDBGridXDataGroupsX::GroupPanelLevelsChanged() {
  // The hot index could name a different level, or none, once the levels change, so it is cleared.
  HotLevelIndex = -1;
  grid_->UpdateGroupingPanel();
}

// Told by the data link from inside the dataset's open or close: a failing footer pass is
// reported, not thrown through the dataset, which would skip the rest of its open.
void TDBGridXDataGroupsX::LinkChanged() {
  GuardedCall([this] { Relink(); });
}

void TDBGridXDataGroupsX::Relink() {
  // With an inactive link no table is used, even if the dataset would offer one.
  IMemTableX* table = grid_->DataLinkX().Active() ? grid_->DataLinkX().GetDataSet()->MemTable() : nullptr;
  // The listener moves only when the table changes. Calling Relink again for the same table does
  // not register twice.
  if (table != listenedTable_) {
    if (listenedTable_) listenedTable_->UnregisterListener(this);
    listenedTable_ = table;
    if (listenedTable_) listenedTable_->RegisterListener(this);
  }
  SetDataSet(table ? grid_->DataLinkX().GetDataSet() : nullptr);
  // Without working grouping the tree is emptied and the grid is told directly, so it drops any
  // group rows it still shows.
  if (IsGroupingWorks()) {
    GroupDataTree().Rebuild();
  } else {
    GroupDataTree().Clear();
    grid_->GroupDataTreeChanged();
  }
}

bool TDBGridXDataGroupsX::IsLoading() const { return grid_->Loading(); }

void TDBGridXDataGroupsX::GroupDataTreeChanged() { grid_->GroupDataTreeChanged(); }

void TDBGridXDataGroupsX::GroupingChanged() {
  grid_->UpdateGroupIndent();
  grid_->RecalcRowHeights();
  grid_->InvalidateAllRows();
}

int TDBGridXDataGroupsX::CalcGroupNodeRowHeight(TGroupDataTreeNodeX& node) {
  return grid_->CalcGroupNodeRowHeight(node);
}

int TDBGridXDataGroupsX::CalcRecordHeight() { return grid_->CalcRecordHeight(); }

void TDBGridXDataGroupsX::UpdateRowHeight(int flatIndex) { grid_->UpdateRowHeight(flatIndex); }

void TDBGridXDataGroupsX::CurrentRowChanged(int oldRow, int newRow, TGroupDataTreeNodeX* node) {
  grid_->GroupCurrentRowChanged(oldRow, newRow, node);
}

void TDBGridXDataGroupsX::CurrentNodeSettled(TGroupDataTreeNodeX* node, bool nodeChanged) {
  grid_->GroupCurrentNodeSettled(node, nodeChanged);
}

void TDBGridXDataGroupsX::UpdateEditedData() { grid_->GridDataLink().WriteBack(); }

bool TDBGridXDataGroupsX::CanEditData() const { return grid_->CanEditGroupData(); }

void TDBGridXDataGroupsX::ActiveChanged() {
  // The designer learns at once why switching grouping on shows nothing; at run time it stays off
  // silently.
  const TAxisGridDataLinkX& link = grid_->DataLinkX();
  // The message is shown only at design time, outside loading, over an active link whose dataset
  // has no mem table. Run time stays silent, as the comment above says.
  if (Active() && grid_->Designing() && !grid_->Loading() && link.Active() && link.GetDataSet() &&
      !link.GetDataSet()->MemTable())
    ReportError(QStringLiteral("DataSet doesn't support IMemTableX interface. Grouping won't work."));
  // Relink runs before the panel update and the event, so both see the tree already rebuilt or
  // cleared.
  Relink();
  grid_->UpdateGroupingPanel();
  if (grid_->OnActiveGroupingStructChanged) grid_->OnActiveGroupingStructChanged(grid_);
}

void TDBGridXDataGroupsX::ActiveGroupingStructChanged() {
  HotLevelIndex = -1;
  // A key event failing in the build: the rows, the panel and the event follow the new levels
  // all the same before the error goes on.
  std::exception_ptr failed;
  // A key event may free the grid, and these settings with it.
  const std::weak_ptr<const void> alive = Life().Watch();
  try {
    if (IsGroupingWorks()) GroupDataTree().Rebuild();
  } catch (...) {
    failed = std::current_exception();
  }
  if (alive.expired()) {
    // Nobody is left to hand the error to: it is told here (a silent cancel is not).
    if (failed) GuardedCall([&] { std::rethrow_exception(failed); });
    return;
  }
  grid_->GroupDataTreeChanged();
  grid_->UpdateGroupingPanel();
  if (grid_->OnActiveGroupingStructChanged) grid_->OnActiveGroupingStructChanged(grid_);
  // The error is raised only after the tree change, the panel and the event have all run.
  if (failed) std::rethrow_exception(failed);
}

// The records inside the groups keep the order of the grid's sort markers: the grid applies
// them again whenever the levels or their orders change.
void TDBGridXDataGroupsX::LevelSortOrderChanged() {
  // With an inactive link there are no records to sort, so the markers are not applied.
  if (grid_->DataLinkX().Active()) grid_->SortMarkingChanged();
}

void TDBGridXDataGroupsX::ActiveGroupLevelsRebuilt() {
  HotLevelIndex = -1;
  if (grid_->DataLinkX().Active()) grid_->SortMarkingChanged();
}

void TDBGridXDataGroupsX::RecordViewChanged(int index, RecordViewChange kind) {
  // Told from inside the table's own insert, post or delete: a failing footer pass (an average of
  // texts) is reported, not thrown through the table, which would stop halfway with its cursor
  // on no record. The tree stays whole either way.
  GuardedCall([&] {
    // With mem table scrolling on, the grid handles the record change itself; otherwise the base
    // settings update the tree.
    if (grid_->IsMemTableScrollEnabled())
      grid_->RecordViewChanged(index, kind);
    else
      TGridDataGroupsX::RecordViewChanged(index, kind);
  });
}

}  // namespace velmora::grid
