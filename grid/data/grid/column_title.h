// The data grid's column title: the axis title with a sort marker and the sort index that
// places the column in the grid's sorted-columns list.
#pragma once

#include "grid/data/grid/db_grid_types.h"

#include "grid/base/axis/column_title.h"

namespace velmora::grid {

class TColumnX;

class TColumnTitleX : public TAxisBarTitleX {
 public:
  explicit TColumnTitleX(TColumnX* column);

  TSortMarkerX SortMarker() const { return sortMarker_; }
  void SetSortMarker(TSortMarkerX value);
  void SetSortIndex(int value);
  // A title click: a plain one toggles between the two directions, a multi-sort one runs
  // through the first marker, the other direction and none.
  void CycleSortMarker(bool multi);
  // The stored marker alone, nothing kept in step (form reading and the list rebuild).
  void SetSortMarkerRaw(TSortMarkerX value) { sortMarker_ = value; }
  // The title image beside the caption instead of in its place; the column defaults' until set.
  bool ShowImageAndText() const;
  void SetShowImageAndText(bool value);
  bool IsShowImageAndTextStored() const { return showImageAndTextAssigned_; }
  // The title image list's width + 2 when the title shows an image, else 0.
  int GetImageWidth() const;
  // The room the sort marker and, with several sorted columns, the sort index take in the
  // title; less (the index alone) or none when the column is too narrow.
  int GetSortMarkingWidth() const;
  // The title filter button's width when the filters sit in the titles and this column's shows.
  int GetFilterButtonWidth() const;
  void Assign(const TAxisBarTitleX& source) override;
  // The image-and-text choice goes with the other set values, back to the column defaults'.
  void RestoreDefaults() override;

 private:
  TColumnX* ColumnX() const;
  TSortMarkerX sortMarker_ = smNoneX;
  bool showImageAndText_ = false;
  bool showImageAndTextAssigned_ = false;
};

}  // namespace velmora::grid
