// The download-count choice applied to a main-picture list.
#include "runtime/record/image_list.h"

#include "foundation/text/string_list.h"

namespace velmora {

void TrimImageListByType(QStringList& list, int downLoadImageMode) {
  DeleteEmptyLines(list);
  switch (downLoadImageMode) {
    case 0: KeepFirstLines(list, 6); break;
    case 1: KeepFirstLines(list, 5); break;
    case 2: KeepFirstLines(list, 3); break;
    case 3: KeepFirstLines(list, 1); break;
    case 4:
      KeepFirstLines(list, 2);
      if (list.size() == 2) list.removeFirst();
      break;
    case 5:
      if (!list.isEmpty()) list.removeFirst();
      break;
    case 6:
      if (list.size() >= 2) list.removeFirst();
      break;
    default: break;  // 7 "空白不下载": the step downloads none
  }
}

}  // namespace velmora
