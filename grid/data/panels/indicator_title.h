// The settings of the indicator column's title cell: whether it is a button, which menu it
// offers and whether it shows a drop-down sign.
#pragma once

#include "grid/data/grid/panel_parts.h"

#include "grid/base/tools/popup_menu.h"

#include <QPointer>

namespace velmora::grid {

class TDBGridXIndicatorTitle : public TIndicatorTitlePartX {
 public:
  using TIndicatorTitlePartX::TIndicatorTitlePartX;

  TPopupMenuX* DropdownMenu() const override { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenuX* menu) { dropdownMenu_ = menu; }
  bool ShowDropDownSign() const override { return showDropDownSign_; }
  // Repaints the indicator title cell.
  void SetShowDropDownSign(bool value);
  bool TitleButton() const override { return titleButton_; }
  void SetTitleButton(bool value) { titleButton_ = value; }
  bool UseGlobalMenu() const override { return useGlobalMenu_; }
  void SetUseGlobalMenu(bool value) { useGlobalMenu_ = value; }

 private:
  // A menu freed elsewhere leaves the title without one.
  QPointer<TPopupMenuX> dropdownMenu_;
  bool showDropDownSign_ = false;
  bool titleButton_ = false;
  bool useGlobalMenu_ = true;
};

}  // namespace velmora::grid
