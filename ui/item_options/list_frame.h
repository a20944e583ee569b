// The list frame of the price, stock and address dialogs: the protocol's list memo, a memo for
// one entry per line with its clear, import and export buttons, holding no value of its own.
#pragma once

#include "ui/controls/list_memo.h"

namespace velmora::ui {

using TFrame1 = TListMemo;

}  // namespace velmora::ui
