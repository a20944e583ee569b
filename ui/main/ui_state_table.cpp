// The run modes' control table.
#include "ui/main/ui_state_table.h"

namespace velmora::ui {
namespace {

constexpr UiSetting __ = UiSetting::Unchanged;
constexpr UiSetting On = UiSetting::Enabled;
constexpr UiSetting Off = UiSetting::Disabled;
constexpr UiSetting Ro = UiSetting::ReadOnly;
constexpr UiSetting Rw = UiSetting::Editable;
constexpr UiSetting Run = UiSetting::EnabledUnlessKept;

//                     mode      DlMode DlList Add  Clear DlItems RunBtns Save Key  GridRows
constexpr UiStateRow kRows[kUiModeCount] = {
    /* 0 idle          */ {On, On, On, On, On, Off, Rw, Rw, On},
    /* 1 list run      */ {Off, Off, Off, Off, Off, Run, Ro, __, Off},
    /* 2 item run      */ {__, Off, Off, Off, Off, Run, Ro, Ro, Off},
    /* 3 list paused   */ {Off, Off, On, On, Off, __, __, __, On},
    /* 4 item paused   */ {__, Off, On, On, Off, __, __, __, On},
};

}  // namespace

const UiStateRow& UiStateOf(int mode) { return kRows[mode]; }

}  // namespace velmora::ui
