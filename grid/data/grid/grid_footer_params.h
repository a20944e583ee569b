// The footer rows' settings: colour, font (the grid's while ParentFont holds), fill style,
// lines, and the heights the layout computed for them.
#pragma once

#include "grid/data/grid/grid_area_params.h"

#include <algorithm>
#include <vector>

namespace velmora::grid {

class TDBGridFooterParamsX : public TDBGridFontParamsX {
 public:
  using TDBGridFontParamsX::TDBGridFontParamsX;

  // clDefault: the grid's colour.
  TColor Color() const { return color_; }
  void SetColor(TColor value) { Set(color_, value, ChangeX::Repaint); }
  // A fixed part and a number of text lines of the footer rows' height; both 0: by the fonts.
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value) { Set(rowHeight_, std::max(0, value), ChangeX::Relayout); }
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value) { Set(rowLines_, std::max(0, value), ChangeX::Relayout); }
  // Footer row i's height, when the layout computed one.
  std::vector<int> RowHeights;

  // The settings; the computed heights stay the grid's own.
  void Assign(const TDBGridFooterParamsX& source) {
    TDBGridFontParamsX::Assign(source);
    SetColor(source.color_);
    SetRowHeight(source.rowHeight_);
    SetRowLines(source.rowLines_);
  }

 private:
  TColor color_ = clDefault;
  int rowHeight_ = 0;
  int rowLines_ = 0;
};

}  // namespace velmora::grid
