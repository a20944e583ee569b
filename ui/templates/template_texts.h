// The failure texts both template dialogs show.
#pragma once

#include <QString>

namespace velmora::ui {

inline QString InitFailedText() {
  return QStringLiteral("初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！");
}
inline QString SaveFailedText() {
  return QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！");
}

}  // namespace velmora::ui
