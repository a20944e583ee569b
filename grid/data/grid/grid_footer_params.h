// The footer rows' settings: colour, font and the heights the layout computed for them.
#pragma once

#include "grid/data/grid/grid_style.h"

#include "grid/base/axis/axis_types.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace velmora::grid {

class TDBGridFooterParamsX {
 public:
  explicit TDBGridFooterParamsX(std::function<void()> changed) : changed_(std::move(changed)) {}
  TDBGridFooterParamsX(const TDBGridFooterParamsX&) = delete;
  TDBGridFooterParamsX& operator=(const TDBGridFooterParamsX&) = delete;

  TColor Color() const { return color_; }
  void SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    if (changed_) changed_();
  }
  const TFontX& Font() const { return font_; }
  void SetFont(const TFontX& font) {
    if (font == font_) return;
    font_ = font;
    if (changed_) changed_();
  }
  TGridCellFillStyleX FillStyle = cfstDefaultX;
  // A fixed part and a number of text lines of the footer rows' height; both 0: by the fonts.
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value) {
    if (value == rowHeight_) return;
    rowHeight_ = std::max(0, value);
    if (changed_) changed_();
  }
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value) {
    if (value == rowLines_) return;
    rowLines_ = std::max(0, value);
    if (changed_) changed_();
  }
  // Footer row i's height, when the layout computed one.
  std::vector<int> RowHeights;

 private:
  std::function<void()> changed_;
  TColor color_ = clDefault;
  TFontX font_;
  int rowHeight_ = 0;
  int rowLines_ = 0;
};

}  // namespace velmora::grid
