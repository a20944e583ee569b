/*
 * Sets up the first window, captioned with product title, " V" and version, sized 1000 by 700.
 */
#include "ui/main/main_window_shell.h"

#include "foundation/site.h"

namespace velmora::ui {

MainWindowShell::MainWindowShell(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(ProductTitle() + QStringLiteral(" V") + VersionText());
  resize(1000, 700);
}

}  // namespace velmora::ui
