// The maker of lookup columns' drop-down lists, and the column's own list.
#include "grid/base/axis/popup_data_list.h"

#include "grid/base/axis/axis_bar.h"

namespace velmora::grid {
namespace {

// Held in a function-local static that starts null; setting it again replaces the earlier maker.
PopupDataListFactoryX& Factory() {
  static PopupDataListFactoryX factory = nullptr;
  return factory;
}

LikeWildcardSourceX& WildcardSource() {
  static LikeWildcardSourceX source = nullptr;
  return source;
}

}  // namespace

void SetPopupDataListFactoryX(PopupDataListFactoryX factory) { Factory() = factory; }

std::unique_ptr<IPopupDataListX> CreatePopupDataListX() {
  return Factory() ? Factory()() : nullptr;
}

void SetLikeWildcardSourceX(LikeWildcardSourceX source) { WildcardSource() = source; }

QString DataSetLikeWildcardX(const DataSet* dataSet) {
  // A null dataset or no registered source both give "*".
  return dataSet && WildcardSource() ? WildcardSource()(dataSet) : QStringLiteral("*");
}

IPopupDataListX* TAxisBarX::GetPopupDataList() {
  // Made once on first request and kept; while no maker is registered it stays null and each call
  // tries again.
  if (!popupDataList_) popupDataList_ = CreatePopupDataListX();
  return popupDataList_.get();
}

}  // namespace velmora::grid
