// The values every data grid of the process shares, set up once: the library-wide shortcuts
// (kept as the platform's 16-bit shortcut numbers) and time-outs, and the highlight colours.
#pragma once

#include "grid/base/tools/color.h"

#include <QKeyCombination>

namespace velmora::grid {

struct DBGridGlobalsX {
  quint16 IncSearchShortCut;
  quint16 IncSearchNextShortCut;
  quint16 IncSearchPriorShortCut;
  quint16 CopyPriorValueShortCut;
  quint16 FindDialogShortCut;
  quint16 TitleFilterDropDownShortCut;
  int IncSearchTimeoutMs;
  int SearchPanelTypeAheadMs;
  TColor HighlightBrush;
  TColor HighlightText;
};

// The process's set, made on first use.
DBGridGlobalsX& DBGridGlobals();

// The one conversion of a platform shortcut number into a key combination.
QKeyCombination ShortCutToKeyCombinationX(quint16 shortCut);

// Whether a key with its shift state is the platform shortcut number; Enter on the keypad and
// on the main block are one key.
bool MatchesShortCutX(int key, int shift, quint16 shortCut);

}  // namespace velmora::grid
