// Alt with a key that moves in no list: a mnemonic of the window, which an open drop-down (a
// popup holding the keyboard) keeps from the window's shortcuts.
#pragma once

#include <Qt>

namespace velmora::grid {

// Ctrl with Alt is AltGr typing a character on some desktops: no mnemonic.
bool IsWindowMnemonicX(int key, Qt::KeyboardModifiers shift);

// Alt+Enter: it names no control, and an open list leaves it alone (no Enter of the list).
bool IsAltEnterX(int key, Qt::KeyboardModifiers shift);

}  // namespace velmora::grid
