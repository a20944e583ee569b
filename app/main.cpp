// Velmora's entry point: starts the Qt application and the main window.
#include <QApplication>

#include "ui/main/program_start.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  return velmora::ui::RunProgram(app);
}
