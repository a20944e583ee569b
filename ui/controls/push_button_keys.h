// Push buttons pressed from the keyboard: Enter and Return click a focused button as the space
// bar does, while the button never becomes a dialog's default, so Enter in a text box of the
// same dialog presses nothing.
//
// A button pressed by its mnemonic or shortcut, or a dialog's default button pressed by Enter,
// takes the focus first and clicks only when the focus arrived: the edit being typed in is left
// as a click on the button would leave it, so its leaving step (a grid row posted, a number
// clamped, a path completed, their checks) runs before the button's handler reads it. Qt clicks
// such a button without moving the focus; one application-wide filter puts that right.
#pragma once

class QCoreApplication;
class QPushButton;

namespace velmora::ui {

void PressOnEnter(QPushButton& button);

// Installs the focus-first filter; once per application, a second call adds nothing. The program
// installs it as it starts (InstallKeyboardHandling).
void InstallFocusFirstButtons(QCoreApplication* app);

}  // namespace velmora::ui
