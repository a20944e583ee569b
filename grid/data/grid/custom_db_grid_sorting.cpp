// The grid's side of sorting: a title click cycles the markers and hands the sorting to the
// grid's default-behaviour centre, which asks the dataset features; Ctrl-clicks gather a
// multi-column sort that runs once when Ctrl is released.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_center.h"

#include "grid/base/tools/value_helpers.h"

#include <QPointer>

namespace velmora::grid {

void TCustomDBGridX::SetCenter(TDBGridXCenter* center) {
  if (center == center_) return;
  const bool memMode = MemTableMode() != nullptr;
  TDBGridXCenter* old = center_;
  center_ = center;
  if (old) old->UnregisterGrid(this);
  if (center_) center_->RegisterGrid(this);
  if ((MemTableMode() != nullptr) != memMode) MemTableModeChanged();
}

void TCustomDBGridX::DetachCenter() {
  const bool memMode = MemTableMode() != nullptr;
  center_ = nullptr;
  if ((MemTableMode() != nullptr) != memMode) MemTableModeChanged();
}

TSortMarkerX TCustomDBGridX::GetDefaultSortMarker(TColumnX* column) const {
  auto* self = const_cast<TCustomDBGridX*>(this);
  return GridCenter(self).GetDefaultSortMarker(self, column);
}

void TCustomDBGridX::SortMarkingChanged() {
  if (!(optionsX_ & dghAutoSortMarking)) return;
  if (OnSortMarkingChanged)
    OnSortMarkingChanged(this);
  else
    DefaultApplySorting();
}

void TCustomDBGridX::DefaultApplySorting() { GridCenter(this).ApplySorting(this); }

void TCustomDBGridX::TitleSortClick(TColumnX* column, bool ctrl, bool askSortable) {
  if (!column) return;
  // The handler may free the grid (its window closed on the click), or the column (the records
  // queried again in the new order make the columns anew): it then took the click over.
  const QPointer<TCustomDBGridX> alive(this);
  const WeakRef<TColumnX> kept(column);
  TitleBtnClick(column->Index(), column);
  if (!alive || !kept) return;
  multiSortPending_ = ctrl;
  if (askSortable && !GridCenter(this).IsColumnSortable(this, column))
    throw GridLibraryError(QStringLiteral("Sorting by this column is not possible"));
  if (optionsX_ & dghAutoSortMarking) column->Title().CycleSortMarker(ctrl);
  // The click's own Ctrl decides: a gathered sort the marker change ended has run already.
  if (!ctrl && alive) SortMarkingChanged();
}

void TCustomDBGridX::EndMultiSort() {
  if (!multiSortPending_) return;
  multiSortPending_ = false;
  SortMarkingChanged();
}

}  // namespace velmora::grid
