// The grids' questions go through the program's prompt service like every other box, so a
// test answers them and none can hang.
#pragma once

namespace velmora::ui {

// Tells the errors the grids and edits raise in their event handlers in the program's error box,
// routes the grids' OK/Cancel confirmations (delete questions, the navigator's delete) and the
// error box of a refused pasted value through the prompt service, and lets the navigator delete
// a selection with the clipboard unit's questions. Safe to call more than once.
void InstallGridPrompts();

}  // namespace velmora::ui
