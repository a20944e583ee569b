// The title row's settings that the layout reads: font, colour, fixed height and lines, the
// legacy vertical margin and the multi-level switch. Their painting comes with the title
// painter; a change here re-lays the grid out.
#pragma once

#include "grid/base/axis/axis_types.h"

#include <algorithm>
#include <functional>

namespace velmora::grid {

class TDBGridTitleParamsX {
 public:
  explicit TDBGridTitleParamsX(std::function<void()> changed) : changed_(std::move(changed)) {}
  TDBGridTitleParamsX(const TDBGridTitleParamsX&) = delete;
  TDBGridTitleParamsX& operator=(const TDBGridTitleParamsX&) = delete;

  const TFontX& Font() const { return font_; }
  void SetFont(const TFontX& font) { Set(font_, font); }
  TColor Color() const { return color_; }
  void SetColor(TColor value) { Set(color_, value); }
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value) { Set(rowHeight_, std::max(0, value)); }
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value) { Set(rowLines_, std::max(0, value)); }
  int VTitleMargin() const { return vTitleMargin_; }
  void SetVTitleMargin(int value) { Set(vTitleMargin_, value); }
  bool MultiTitle() const { return multiTitle_; }
  void SetMultiTitle(bool value) { Set(multiTitle_, value); }

 private:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    if (changed_) changed_();
  }

  std::function<void()> changed_;
  TFontX font_;
  TColor color_ = clBtnFace;
  int rowHeight_ = 0;
  int rowLines_ = 0;
  int vTitleMargin_ = 0;
  bool multiTitle_ = false;
};

}  // namespace velmora::grid
