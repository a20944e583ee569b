// Velmora's entry point: starts the Qt application and shows the main window.
#include <QApplication>

#include "ui/main/main_window_shell.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  velmora::ui::MainWindowShell window;
  window.show();
  return app.exec();
}
