// The controls of an image or sale-property dialog tied to their settings keys by a table: one
// row per control with the key's "SECTION.Key" name and how the control shows the value. The
// table copies the values in and the controls out, all or nothing.
#pragma once

#include <QString>

#include <span>

class QObject;

namespace velmora {
struct SettingsState;
}

namespace velmora::ui {

enum class BindKind {
  Check,         // a check box: 0 or 1
  ComboIndex,    // a combo box's item index
  WidthCombo,    // a combo of widths "1".."10": the stored width is the item index + 1
  Radio,         // a button group: the checked button's id
  Number,        // a number edit: a whole number from its text
};

struct KeyBinding {
  QObject* control;
  const char* key;  // "SECTION.Key"
  BindKind kind;
};

// Every control set from its key; throws when a key is unknown.
void BindingsToControls(std::span<const KeyBinding> bindings, const SettingsState& values);
// Every key from its control in order; false at the first control that holds no value, the keys
// before it keeping their new values.
bool ControlsToBindings(std::span<const KeyBinding> bindings, SettingsState& values);

}  // namespace velmora::ui
