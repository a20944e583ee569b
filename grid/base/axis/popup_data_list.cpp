// The maker of lookup columns' drop-down lists, and the column's own list.
#include "grid/base/axis/popup_data_list.h"

#include "grid/base/axis/axis_bar.h"

namespace velmora::grid {
namespace {

PopupDataListFactoryX& Factory() {
  static PopupDataListFactoryX factory = nullptr;
  return factory;
}

}  // namespace

void SetPopupDataListFactoryX(PopupDataListFactoryX factory) { Factory() = factory; }

std::unique_ptr<IPopupDataListX> CreatePopupDataListX() {
  return Factory() ? Factory()() : nullptr;
}

IPopupDataListX* TAxisBarX::GetPopupDataList() {
  if (!popupDataList_) popupDataList_ = CreatePopupDataListX();
  return popupDataList_.get();
}

}  // namespace velmora::grid
