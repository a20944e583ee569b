// How an option dialog's controls reach the settings: copied into an edited copy of the current
// values, so a copy that fails half-way changes nothing; a complete copy takes effect at once
// and is then written, and stays in effect when the write fails.
#pragma once

#include <functional>

namespace velmora {
struct SettingsState;
}

namespace velmora::ui {

enum class SectionSave { Saved, CopyFailed, WriteFailed };

// copy fills the edited values and returns false (or throws) when a control holds no value.
SectionSave SaveSection(int selector, const std::function<bool(SettingsState&)>& copy);

}  // namespace velmora::ui
