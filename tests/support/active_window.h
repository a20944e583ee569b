// Windows brought forward as a user's window manager brings them. Offscreen, a shown window is
// active at once; on the desktop platform (xcb under Xvfb, with no window manager) a window is
// active only once it is mapped, raised and given the input focus, and the focus a test gives a
// widget reaches it only then.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace velmora {

// Shows the widget's window (or one shown already, after a popup or another window took the
// focus), brings it forward and waits until the platform says it is the active
// window and the widget (when it takes focus) has the focus; false when that does not come.
// A window hidden before may still stand as the platform's focus window: only its own
// activation after this show counts.
[[nodiscard]] inline bool ShowActive(QWidget* widget) {
  QWidget* window = widget->window();
  const bool shownBefore = window->isVisible();
  struct ActivationWatch : QObject {
    bool activated = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::WindowActivate) activated = true;
      return false;
    }
  } watch;
  window->installEventFilter(&watch);
  window->show();
  const bool exposed = QTest::qWaitForWindowExposed(window);
  window->raise();
  window->activateWindow();
  bool askedAgain = false;
  const bool active = exposed && (shownBefore ? QTest::qWaitForWindowActive(window) : QTest::qWaitFor([&] {
    QWindow* handle = window->windowHandle();
    if (!handle) return false;
    if (QGuiApplication::focusWindow() != handle) {
      // Asked before the platform had the window mapped again: asked once more once it has.
      if (!askedAgain && handle->isExposed()) {
        askedAgain = true;
        window->activateWindow();
      }
      return false;
    }
    // The platform gave the focus back to the window it kept naming across the hide: Qt tells
    // the widgets of no activation then, so they are told here.
    if (!window->isActiveWindow()) QApplication::setActiveWindow(window);
    return window->isActiveWindow() && watch.activated;
  }));
  window->removeEventFilter(&watch);
  if (!active) return false;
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
