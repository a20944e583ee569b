// Windows brought forward as a user's window manager brings them. Offscreen, a shown window is
// active at once; on the desktop platform (xcb under Xvfb, with no window manager) a window is
// active only once it is mapped, raised and given the input focus, and the focus a test gives a
// widget reaches it only then.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora {

// Shows the widget's window (or one shown already, after a popup or another window took the
// focus), brings it forward and waits until the platform says it is the active
// window and the widget (when it takes focus) has the focus; false when that does not come.
[[nodiscard]] inline bool ShowActive(QWidget* widget) {
  QWidget* window = widget->window();
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) return false;
  window->raise();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return false;
  if (widget != window && widget->focusPolicy() != Qt::NoFocus) {
    widget->setFocus(Qt::ActiveWindowFocusReason);
    return QTest::qWaitFor([widget] { return widget->hasFocus(); });
  }
  return true;
}

// True on the desktop platform, where the platform's own bindings and the real window system play.
inline bool OnDesktopPlatform() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace velmora

// Skips a test on the desktop platform only, saying in one line why it cannot hold there.
#define VELMORA_SKIP_ON_DESKTOP(why)  \
  do {                                \
    if (::velmora::OnDesktopPlatform()) { \
      GTEST_SKIP() << (why);          \
    }                                 \
  } while (false)
