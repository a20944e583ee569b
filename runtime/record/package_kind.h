// The package kinds: which listing assistant imports the data package. The record, the picture
// step and the package writer all branch on it, so it sits below them.
#pragma once

namespace velmora {

// PackageKind, OtherINFO.SaveDataType: the assistant that imports the package.
enum : int {
  PackageTaobaoV5 = 0,
  PackageTaobaoV4 = 1,
  PackagePaipai = 2,
  Package1688 = 3,
};

}  // namespace velmora
