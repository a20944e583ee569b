// How an option dialog's controls reach the settings: copied into an edited copy of the current
// values, so a copy that fails half-way changes nothing; a complete copy takes effect at once
// and is then written, and stays in effect when the write fails.
#pragma once

#include <QString>

#include <functional>

namespace velmora {
struct SettingsState;
}

namespace velmora::ui {

enum class SectionSave { Saved, CopyFailed, WriteFailed };

// One key ("SECTION.Key") from its control's text in the key's stored form; false, the value
// unchanged, when the text does not convert. A copy stops at its first false, so the keys copied
// before it keep their new values. Throws when the key is unknown.
bool CopySettingText(SettingsState& values, const QString& key, const QString& text);

// copy fills the edited values and returns false (or throws) when a control holds no value.
SectionSave SaveSection(int selector, const std::function<bool(SettingsState&)>& copy);

}  // namespace velmora::ui
