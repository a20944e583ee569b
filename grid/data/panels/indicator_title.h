// The settings of the indicator column's title cell: whether it is a button, which menu it
// offers and whether it shows a drop-down sign.
#pragma once

#include "grid/data/grid/db_grid_parts.h"

namespace velmora::grid {

class TPopupMenuX;

class TDBGridXIndicatorTitle : public TDBGridPartX {
 public:
  using TDBGridPartX::TDBGridPartX;

  TPopupMenuX* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenuX* menu) { dropdownMenu_ = menu; }
  bool ShowDropDownSign() const { return showDropDownSign_; }
  // Repaints the indicator title cell.
  void SetShowDropDownSign(bool value);
  bool TitleButton() const { return titleButton_; }
  void SetTitleButton(bool value) { titleButton_ = value; }
  bool UseGlobalMenu() const { return useGlobalMenu_; }
  void SetUseGlobalMenu(bool value) { useGlobalMenu_ = value; }

 private:
  TPopupMenuX* dropdownMenu_ = nullptr;
  bool showDropDownSign_ = false;
  bool titleButton_ = false;
  bool useGlobalMenu_ = true;
};

}  // namespace velmora::grid
