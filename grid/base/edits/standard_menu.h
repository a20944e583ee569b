// The items of an edit body's standard menu (QLineEdit's or QPlainTextEdit's), found by the
// names Qt gives them: "edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste",
// "edit-delete", "select-all".
#pragma once

class QAction;
class QMenu;

namespace velmora::grid {

// The item of that name; nullptr when the menu has none. A Qt that leaves a line edit's items
// unnamed keeps them in one order: they are named here by it.
QAction* StandardMenuActionX(QMenu* menu, const char* name);

}  // namespace velmora::grid
