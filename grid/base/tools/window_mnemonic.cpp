/*
 * Tells Alt key presses apart: a window mnemonic is Alt with any key except navigation and
 * modifier keys, and never with Ctrl, while Alt+Enter is tested on its own; Shift may accompany
 * either.
 */
#include "grid/base/tools/window_mnemonic.h"

namespace velmora::grid {

bool IsWindowMnemonicX(int key, Qt::KeyboardModifiers shift) {
  if (!(shift & Qt::AltModifier) || (shift & Qt::ControlModifier)) return false;
  switch (key) {
    // A press with no key code counts as no mnemonic.
    case 0:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta: return false;
    default: return true;
  }
}

bool IsAltEnterX(int key, Qt::KeyboardModifiers shift) {
  // Shift along with Alt+Enter still matches; only Ctrl rules it out.
  return (key == Qt::Key_Return || key == Qt::Key_Enter) && (shift & Qt::AltModifier) && !(shift & Qt::ControlModifier);
}

}  // namespace velmora::grid
