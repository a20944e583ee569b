// The ways a line edit changes its text on the X11 desktop alone: Ctrl+K and Ctrl+U delete, a
// middle-button release pastes the selection. Other platforms have none of them.
#pragma once

#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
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

// A key the platform binds to paste, cut, delete, undo or redo beside the usual one (on X11:
// Ctrl+Shift+Insert and F18 paste, F20 cuts, Ctrl+D deletes, F14 undoes), with the usual key that
// does the same: Ctrl+V, Ctrl+X, Delete, Ctrl+Z, Ctrl+Shift+Z.
struct PlatformEditingKey {
  std::string what;
  QKeyCombination key;
  QKeyCombination usual;
};

inline std::vector<PlatformEditingKey> PlatformEditingKeys(const std::vector<QKeySequence::StandardKey>& kinds) {
  const auto usualOf = [](QKeySequence::StandardKey kind) {
    switch (kind) {
      case QKeySequence::Paste: return QKeyCombination(Qt::ControlModifier, Qt::Key_V);
      case QKeySequence::Cut: return QKeyCombination(Qt::ControlModifier, Qt::Key_X);
      case QKeySequence::Undo: return QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
      case QKeySequence::Redo: return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
      default: return QKeyCombination(Qt::Key_Delete);
    }
  };
  // Ones that every platform has, or that differ only in being the other clipboard key pair.
  const std::vector<QKeyCombination> usual = {
      QKeyCombination(Qt::ControlModifier, Qt::Key_V), QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert),
      QKeyCombination(Qt::ControlModifier, Qt::Key_X), QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete),
      QKeyCombination(Qt::Key_Delete),                 QKeyCombination(Qt::ControlModifier, Qt::Key_Z),
      QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), QKeyCombination(Qt::ControlModifier, Qt::Key_Y)};
  std::vector<PlatformEditingKey> keys;
  for (const QKeySequence::StandardKey kind : kinds) {
    for (const QKeySequence& sequence : QKeySequence::keyBindings(kind)) {
      if (sequence.count() != 1 || std::find(usual.begin(), usual.end(), sequence[0]) != usual.end()) continue;
      keys.push_back({sequence.toString().toStdString(), sequence[0], usualOf(kind)});
    }
  }
  return keys;
}

}  // namespace velmora::desktop_editing
