// The copy-then-write of the option dialogs and the options page.
#include "ui/options/section_save.h"

#include "foundation/settings/key_table.h"
#include "foundation/settings/settings_store.h"

#include <stdexcept>

namespace velmora::ui {

bool CopySettingText(SettingsState& values, const QString& key, const QString& text) {
  const KeyDef* def = FindSettingKey(key);
  if (!def) throw std::logic_error("unknown settings key " + key.toStdString());
  return ParseSettingText(*def, text, values, nullptr);
}

SectionSave SaveSection(int selector, const std::function<bool(SettingsState&)>& copy) {
  SettingsState edited = *Settings().Snapshot();
  bool copied = false;
  try {
    copied = copy(edited);
  } catch (...) {
  }
  // What was copied before a control failed is in effect for this process; only the file waits.
  Settings().Publish(edited);
  if (!copied) return SectionSave::CopyFailed;
  return Settings().SaveParam(selector) ? SectionSave::Saved : SectionSave::WriteFailed;
}

}  // namespace velmora::ui
