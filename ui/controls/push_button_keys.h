// Push buttons pressed from the keyboard: Enter and Return click a focused button as the space
// bar does, while the button never becomes a dialog's default, so Enter in a text box of the
// same dialog presses nothing.
#pragma once

class QPushButton;

namespace velmora::ui {

void PressOnEnter(QPushButton& button);

}  // namespace velmora::ui
