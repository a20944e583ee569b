// What each run mode does to the window's controls: one row per mode (0 idle, 1 list run,
// 2 item run, 3 list run paused, 4 item run paused), one column per control or control group.
#pragma once

#include <array>
#include <cstdint>

namespace velmora::ui {

enum class UiControl : std::uint8_t {
  DownloadMode,   // Chk_DownloadMode
  DownList,       // DownListBtn
  Add,            // AddBtn
  Clear,          // ClearBtn
  DownItems,      // DownBabyBtn
  RunButtons,     // PauseBtn and StopBtn
  SaveFile,       // EdtSaveFile
  Keyword,        // KeyEdt
  GridRowCommands // the grid menu's "删除选择的商品" and both "去除重复商品"
};
inline constexpr int kUiControlCount = 9;

enum class UiSetting : std::uint8_t {
  Unchanged,
  Enabled,
  Disabled,
  ReadOnly,
  Editable,
  EnabledUnlessKept  // the run buttons: left as they are when a paused run continues
};

inline constexpr int kUiModeCount = 5;
using UiStateRow = std::array<UiSetting, kUiControlCount>;

// The row of mode 0 to 4.
const UiStateRow& UiStateOf(int mode);

}  // namespace velmora::ui
