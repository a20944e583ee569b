// The copy-then-write of the option dialogs and the options page.
#include "ui/options/section_save.h"

#include "foundation/settings/settings_store.h"

namespace velmora::ui {

SectionSave SaveSection(int selector, const std::function<bool(SettingsState&)>& copy) {
  SettingsState edited = *Settings().Snapshot();
  try {
    if (!copy(edited)) return SectionSave::CopyFailed;
  } catch (...) {
    return SectionSave::CopyFailed;
  }
  Settings().Publish(edited);
  return Settings().SaveParam(selector) ? SectionSave::Saved : SectionSave::WriteFailed;
}

}  // namespace velmora::ui
