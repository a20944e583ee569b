// The table copy between the dialogs' controls and the settings keys.
#include "ui/image_options/key_bindings.h"

#include "foundation/settings/key_table.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/options/section_save.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmora::ui {
namespace {

const KeyDef& KeyOf(const KeyBinding& b) {
  const KeyDef* key = FindSettingKey(QString::fromLatin1(b.key));
  // An unknown key name is a programming error in the table and throws with the key name in the
  // message.
  if (!key) throw std::invalid_argument(std::string("unknown settings key ") + b.key);
  return *key;
}

}  // namespace

void BindingsToControls(std::span<const KeyBinding> bindings, const SettingsState& values) {
  for (const KeyBinding& b : bindings) {
    // QString::toInt gives 0 for text that is not a number, so a bad stored value reads as
    // unchecked or as the first item.
    const int number = SettingStoredText(KeyOf(b), values).toInt();
    switch (b.kind) {
      case BindKind::Check:
        static_cast<QAbstractButton*>(b.control)->setChecked(number != 0);
        break;
      case BindKind::ComboIndex:
      case BindKind::WidthCombo: {
        auto* combo = static_cast<QComboBox*>(b.control);
        // Stored widths 1..10 map to item indexes 0..9; a stored 3 selects index 2.
        const int index = b.kind == BindKind::WidthCombo ? number - 1 : number;
        // Out-of-range values land on the first or last item. A stored width of 12 becomes index
        // 11, which clamps to the last of ten items.
        combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
        break;
      }
      case BindKind::Radio:
        // When no button has that id, the group is left as it was.
        if (QAbstractButton* button = static_cast<QButtonGroup*>(b.control)->button(number))
          button->setChecked(true);
        break;
      case BindKind::Number:
        static_cast<grid::TDBNumberEditX*>(b.control)->SetText(QString::number(number));
        break;
    }
  }
}

// Keys are written one by one in table order, so a failure part way leaves the earlier keys
// already changed in values.
bool ControlsToBindings(std::span<const KeyBinding> bindings, SettingsState& values) {
  for (const KeyBinding& b : bindings) {
    int number = 0;
    switch (b.kind) {
      case BindKind::Check:
        number = static_cast<QAbstractButton*>(b.control)->isChecked() ? 1 : 0;
        break;
      case BindKind::ComboIndex:
        number = static_cast<QComboBox*>(b.control)->currentIndex();
        break;
      case BindKind::WidthCombo:
        number = static_cast<QComboBox*>(b.control)->currentIndex() + 1;
        break;
      case BindKind::Radio:
        // checkedId is -1 when no button is checked, and that -1 is stored as the text "-1".
        number = static_cast<QButtonGroup*>(b.control)->checkedId();
        break;
      case BindKind::Number:
        // An edit that yields no whole number stops the copy at this row.
        if (!NumberEditInteger(*static_cast<grid::TDBNumberEditX*>(b.control), number)) return false;
        break;
    }
    // A rejected copy into the settings also ends the loop at this row.
    if (!CopySettingText(values, QString::fromLatin1(b.key), QString::number(number))) return false;
  }
  return true;
}

}  // namespace velmora::ui
