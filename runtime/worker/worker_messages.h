// The window messages that workers post to the main window, as Qt events that keep the
// original numbers (WM_USER is 1024). Both message parameters were 0, so the event carries
// nothing but its type.
#pragma once

#include <QEvent>

namespace velmora {

namespace worker_message {
inline constexpr int kWmUser = 0x0400;
inline constexpr QEvent::Type ListFinished = static_cast<QEvent::Type>(kWmUser + 1);     // 1025
inline constexpr QEvent::Type ItemsFinished = static_cast<QEvent::Type>(kWmUser + 2);    // 1026
inline constexpr QEvent::Type IpLimited = static_cast<QEvent::Type>(kWmUser + 4);        // 1028
inline constexpr QEvent::Type CatQueryRefused = static_cast<QEvent::Type>(kWmUser + 5);  // 1029
inline constexpr QEvent::Type LoginNeeded = static_cast<QEvent::Type>(kWmUser + 6);      // 1030
inline constexpr QEvent::Type ShowVerifyPage = static_cast<QEvent::Type>(kWmUser + 7);   // 1031
inline constexpr QEvent::Type NotAlibabaShop = static_cast<QEvent::Type>(kWmUser + 12);  // 1036
}  // namespace worker_message

}  // namespace velmora
