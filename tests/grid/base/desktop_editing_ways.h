// The ways a line edit changes its text on the X11 desktop alone: Ctrl+K and Ctrl+U delete, a
// middle-button release pastes the selection. Other platforms have none of them.
#pragma once

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <vector>

namespace velmora::desktop_editing {

struct DesktopEditingWay {
  const char* what;
  std::function<void(QLineEdit*)> use;
};

inline constexpr const char* kNoDesktopEditingWays =
    "Ctrl+K, Ctrl+U and the selection paste are bindings of the X11 platform only";

inline bool HasDesktopEditingWays() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The middle button pastes the selection clipboard's text.
inline std::vector<DesktopEditingWay> DesktopEditingWays() {
  return {
      {"Ctrl+K", [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_K, Qt::ControlModifier); }},
      {"Ctrl+U", [](QLineEdit* line) { QTest::keyClick(line, Qt::Key_U, Qt::ControlModifier); }},
      {"middle button", [](QLineEdit* line) { QTest::mouseClick(line, Qt::MiddleButton, {}, line->rect().center()); }},
  };
}

}  // namespace velmora::desktop_editing
