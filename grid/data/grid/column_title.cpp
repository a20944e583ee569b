// Sort markers and sort indexes of the titles, kept in step with the grid's sorted list.
#include "grid/data/grid/column_title.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_bitmaps.h"
#include "grid/data/grid/grid_paint_rules.h"
#include "grid/data/grid/st_column_filter.h"

#include <QFontMetrics>

namespace velmora::grid {

TColumnTitleX::TColumnTitleX(TColumnX* column) : TAxisBarTitleX(column) {}

TColumnX* TColumnTitleX::ColumnX() const { return static_cast<TColumnX*>(Column()); }

// Single marking: any marker clears every other marker and leaves this column alone in the list
// with index 1, and none empties the list. Multi marking: marking an unmarked title appends it.
// Example: with two titles indexed, the new one gets 3. Unmarking the one with index 2 of 3 moves
// index 3 to 2 and removes the column from the list.
void TColumnTitleX::SetSortMarker(TSortMarkerX value) {
  if (value == sortMarker_) return;
  sortMarker_ = value;
  TColumnX* column = ColumnX();
  TCustomDBGridX* grid = column ? column->Grid() : nullptr;
  // Inside an update (a form being read) the stored index stays; the list is rebuilt after.
  if (!grid || column->Collection()->UpdateCount() > 0) return;
  TDBGridColumnsX& columns = grid->DBColumns();
  TColumnsXList& sorted = grid->SortMarkedColumns();
  if (grid->OptionsX() & dghMultiSortMarking) {
    // The other marked titles show new numbers, or lose or gain theirs with the count.
    const auto repaintOthers = [&] {
      for (int i = 0; i < sorted.Count(); ++i) {
        if (TColumnX* other = sorted.GetColumn(i); other && other != column) other->Changed(false);
      }
    };
    // Marked titles are counted by a nonzero SortIndex, over all the grid's columns.
    if (value != smNoneX && SortIndex == 0) {
      int marked = 0;
      for (int i = 0; i < columns.Count(); ++i) {
        if (columns.GetColumn(i)->Title().SortIndex != 0) ++marked;
      }
      SortIndex = marked + 1;
      sorted.Add(column);
      repaintOthers();
    } else if (value == smNoneX && SortIndex != 0) {
      for (int i = 0; i < columns.Count(); ++i) {
        TColumnTitleX& other = columns.GetColumn(i)->Title();
        if (other.SortIndex > SortIndex) --other.SortIndex;
      }
      sorted.Remove(column);
      SortIndex = 0;
      repaintOthers();
    }
  } else if (value != smNoneX) {
    // The other titles' fields are written directly rather than through SetSortMarker, so each is
    // only repainted and the list is rebuilt just once below.
    for (int i = 0; i < columns.Count(); ++i) {
      TColumnX* other = columns.GetColumn(i);
      if (other == column || other->Title().sortMarker_ == smNoneX) continue;
      other->Title().sortMarker_ = smNoneX;
      other->Title().SortIndex = 0;
      other->Changed(false);
    }
    SortIndex = 1;
    sorted.Clear();
    sorted.Add(column);
  } else {
    SortIndex = 0;
    sorted.Clear();
  }
  // Every path that reaches here repaints the column itself.
  column->Changed(false);
}

// Negative values become 0. Outside a grid, or inside an update, the index is stored as given. In
// a grid, an unmarked title ignores it. Otherwise it swaps indexes, and list places, with the
// column that holds the value. Example: A at 1 and B at 2, then A set to 2, gives A 2 and B 1.
// When no column holds the value, nothing changes.
void TColumnTitleX::SetSortIndex(int value) {
  value = std::max(0, value);
  if (value == SortIndex) return;
  TColumnX* column = ColumnX();
  TCustomDBGridX* grid = column ? column->Grid() : nullptr;
  if (!grid || column->Collection()->UpdateCount() > 0) {
    SortIndex = value;
    return;
  }
  if (sortMarker_ == smNoneX) return;
  TDBGridColumnsX& columns = grid->DBColumns();
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnX* other = columns.GetColumn(i);
    if (other == column || other->Title().SortIndex != value) continue;
    TColumnsXList& sorted = grid->SortMarkedColumns();
    const int a = sorted.IndexOf(column);
    const int b = sorted.IndexOf(other);
    if (a >= 0 && b >= 0) sorted.Exchange(a, b);
    other->Title().SortIndex = SortIndex;
    SortIndex = value;
    other->Changed(false);
    column->Changed(false);
    return;
  }
}

// Without multi, every other title is unmarked first. The cycle starts at the grid's default
// marker. Example with start down: none, then down, then up; multi then returns to none, while
// single goes back to down.
void TColumnTitleX::CycleSortMarker(bool multi) {
  TColumnX* column = ColumnX();
  TCustomDBGridX* grid = column ? column->Grid() : nullptr;
  if (!multi && grid) {
    for (int i = 0; i < grid->DBColumns().Count(); ++i) {
      TColumnX* other = grid->DBColumns().GetColumn(i);
      if (other != column) other->Title().SetSortMarker(smNoneX);
    }
  }
  const TSortMarkerX start = grid ? grid->GetDefaultSortMarker(column) : smDownX;
  switch (sortMarker_) {
    case smNoneX: SetSortMarker(start); break;
    case smDownX: SetSortMarker(multi && start == smUpX ? smNoneX : smUpX); break;
    case smUpX: SetSortMarker(multi && start == smDownX ? smNoneX : smDownX); break;
  }
}

// Until one is set, this follows the grid's column defaults; outside a grid it is false.
bool TColumnTitleX::ShowImageAndText() const {
  if (showImageAndTextAssigned_) return showImageAndText_;
  TColumnX* column = ColumnX();
  TCustomDBGridX* grid = column ? column->Grid() : nullptr;
  return grid && grid->ColumnDefValues().Title().ShowImageAndText();
}

void TColumnTitleX::SetShowImageAndText(bool value) {
  if (showImageAndTextAssigned_ && showImageAndText_ == value) return;
  showImageAndText_ = value;
  showImageAndTextAssigned_ = true;
  if (TColumnX* column = ColumnX()) column->Changed(false);
}

void TColumnTitleX::RestoreDefaults() {
  showImageAndTextAssigned_ = false;
  showImageAndText_ = false;
  TAxisBarTitleX::RestoreDefaults();
}

// Zero without the title image list or with image index -1.
int TColumnTitleX::GetImageWidth() const {
  TColumnX* column = ColumnX();
  TCustomDBGridX* grid = column ? column->Grid() : nullptr;
  TImageListX* images = grid ? grid->TitleParams().Images() : nullptr;
  return images && ImageIndex() != -1 ? images->Width() + 2 : 0;
}

// Zero outside a grid or for an unmarked title. Otherwise the index digits are measured in the
// sort index font and passed on with the marked count and the column width.
int TColumnTitleX::GetSortMarkingWidth() const {
  TColumnX* column = ColumnX();
  TCustomDBGridX* grid = column ? column->Grid() : nullptr;
  if (!grid || SortIndex == 0) return 0;
  const int indexWidth = QFontMetrics(GridBitmaps().SortIndexFont).horizontalAdvance(QString::number(SortIndex));
  return GetSortMarkingWidthX(SortIndex, grid->SortMarkedColumns().Count(), indexWidth, column->GetWidth());
}

// Zero outside a grid or while the column's filter is hidden; asking for the filter makes it on
// first use.
int TColumnTitleX::GetFilterButtonWidth() const {
  TColumnX* column = ColumnX();
  TCustomDBGridX* grid = column ? column->Grid() : nullptr;
  if (!grid || !column->STFilter().Visible()) return 0;
  return grid->TitleFilterButtonWidth();
}

// The index is set before the marker. In a grid outside an update, an unmarked target ignores the
// index, and SetSortMarker then numbers it itself. The image-and-text flag is copied only when the
// source set it.
void TColumnTitleX::Assign(const TAxisBarTitleX& source) {
  TAxisBarTitleX::Assign(source);
  if (const auto* title = dynamic_cast<const TColumnTitleX*>(&source)) {
    if (title->showImageAndTextAssigned_) SetShowImageAndText(title->showImageAndText_);
    SetSortIndex(title->SortIndex);
    SetSortMarker(title->sortMarker_);
  }
}

}  // namespace velmora::grid
