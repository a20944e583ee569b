// Context menus from the keyboard. Every menu a right click opens also opens by the Menu key and
// by Shift+F10; Qt makes a menu request of the Menu key on X11 only and of Shift+F10 nowhere, so
// the program stands in for the platform with one application-wide filter.
#pragma once

class QCoreApplication;
class QKeyEvent;
class QWidget;

namespace velmora::grid {

// Shift+F10 or the Menu key (with no other modifier).
bool IsContextMenuKey(const QKeyEvent& event);

// Sends the widget a menu request with reason Keyboard, at its input cursor when it has one,
// else at its centre; a widget that knows a better place (a grid's current cell) answers the
// reason itself. True when the widget accepted the request.
bool RequestKeyboardContextMenu(QWidget* widget);

// Installs the filter that turns the keys above into menu requests for the focused widget. Once per
// application; the program calls it when it starts.
void InstallKeyboardContextMenus(QCoreApplication* app);

}  // namespace velmora::grid
