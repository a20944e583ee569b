// The title row's settings that the layout reads: font, colour, fixed height and lines, the
// legacy vertical margin and the multi-level switch. Their painting comes with the title
// painter; a change here re-lays the grid out.
#pragma once

#include "grid/data/grid/grid_style.h"

#include "grid/base/axis/axis_types.h"

#include <algorithm>
#include <functional>

namespace velmora::grid {

class TPopupMenuX;

class TDBGridTitleParamsX {
 public:
  explicit TDBGridTitleParamsX(std::function<void()> changed) : changed_(std::move(changed)) {}
  TDBGridTitleParamsX(const TDBGridTitleParamsX&) = delete;
  TDBGridTitleParamsX& operator=(const TDBGridTitleParamsX&) = delete;

  const TFontX& Font() const { return font_; }
  void SetFont(const TFontX& font) { Set(font_, font); }
  // Colour and lines follow the grid (its fixed colour, its column and row lines) until set.
  std::function<TColor()> DefaultColor;
  std::function<bool()> DefaultVertLines;
  std::function<bool()> DefaultHorzLines;
  TColor Color() const { return colorStored_ ? color_ : (DefaultColor ? DefaultColor() : clBtnFace); }
  void SetColor(TColor value) {
    colorStored_ = true;
    Set(color_, value);
  }
  bool ColorStored() const { return colorStored_; }
  void SetColorStored(bool value) { SetStoredFlag(colorStored_, value); }
  bool VertLines() const { return vertLinesStored_ ? vertLines_ : (!DefaultVertLines || DefaultVertLines()); }
  void SetVertLines(bool value) {
    vertLinesStored_ = true;
    Set(vertLines_, value);
  }
  bool VertLinesStored() const { return vertLinesStored_; }
  void SetVertLinesStored(bool value) { SetStoredFlag(vertLinesStored_, value); }
  bool HorzLines() const { return horzLinesStored_ ? horzLines_ : (!DefaultHorzLines || DefaultHorzLines()); }
  void SetHorzLines(bool value) {
    horzLinesStored_ = true;
    Set(horzLines_, value);
  }
  bool HorzLinesStored() const { return horzLinesStored_; }
  void SetHorzLinesStored(bool value) { SetStoredFlag(horzLinesStored_, value); }
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int value) { Set(rowHeight_, std::max(0, value)); }
  int RowLines() const { return rowLines_; }
  void SetRowLines(int value) { Set(rowLines_, std::max(0, value)); }
  int VTitleMargin() const { return vTitleMargin_; }
  void SetVTitleMargin(int value) { Set(vTitleMargin_, value); }
  bool MultiTitle() const { return multiTitle_; }
  void SetMultiTitle(bool value) { Set(multiTitle_, value); }
  // The menu of a title cell whose column's title has none.
  TPopupMenuX* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenuX* menu) { popupMenu_ = menu; }
  TGridCellFillStyleX FillStyle() const { return fillStyle_; }
  void SetFillStyle(TGridCellFillStyleX value) { Set(fillStyle_, value); }
  // The grid style's marker look until one is set.
  TSortMarkerStyleX SortMarkerStyle(const TDBGridXStyle* style) const {
    return sortMarkerStyleStored_ ? sortMarkerStyle_ : (style ? style->SortMarkerStyle() : smstDefaultX);
  }
  void SetSortMarkerStyle(TSortMarkerStyleX value) {
    sortMarkerStyleStored_ = true;
    Set(sortMarkerStyle_, value);
  }
  bool SortMarkerStyleStored() const { return sortMarkerStyleStored_; }
  void SetSortMarkerStyleStored(bool value) {
    sortMarkerStyleStored_ = value;
    if (changed_) changed_();
  }

 private:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    if (changed_) changed_();
  }

  void SetStoredFlag(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    if (changed_) changed_();
  }

  std::function<void()> changed_;
  TFontX font_;
  bool colorStored_ = false;
  bool vertLines_ = true;
  bool vertLinesStored_ = false;
  bool horzLines_ = true;
  bool horzLinesStored_ = false;
  TColor color_ = clBtnFace;
  int rowHeight_ = 0;
  int rowLines_ = 0;
  int vTitleMargin_ = 10;
  bool multiTitle_ = false;
  TGridCellFillStyleX fillStyle_ = cfstDefaultX;
  TSortMarkerStyleX sortMarkerStyle_ = smstDefaultX;
  bool sortMarkerStyleStored_ = false;
  TPopupMenuX* popupMenu_ = nullptr;
};

}  // namespace velmora::grid
