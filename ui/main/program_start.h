// The program's start: the application title, the proxy settings before any window, the data
// module and the main window with its start-up steps; a failure ends the program before the
// window is shown.
#pragma once

#include <memory>

class QApplication;
class QString;
class QCoreApplication;

namespace velmora::ui {

class TDm;
class TMainFrm;

// The keyboard as the platform the program was made for has it: menus by the Menu key and
// Shift+F10, and buttons pressed by a mnemonic, a shortcut or Enter taking the focus before they
// click. Application-wide filters, installed once; RunProgram calls it first.
void InstallKeyboardHandling(QCoreApplication* app);

// The main window after its start-up steps, not yet shown; null when a step failed and was
// reported, and the program is to end. With rowsAfterFirstPaint the last step may wait for the
// list's first paint (see TMainFrm::CreateMainWindow).
std::unique_ptr<TMainFrm> StartMainWindow(TDm& dm, bool rowsAfterFirstPaint = false);

// The start's failure told as the window's creation failing.
void ReportStartFailure(const QString& failure);

// Starts, shows the window and serves events until it closes; the exit code. SIGTERM ends it
// as the tray menu's exit does.
int RunProgram(QApplication& app);

}  // namespace velmora::ui
