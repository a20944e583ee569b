// Velmora's entry point: starts the Qt application and the main window.
#include <QApplication>

#include "ui/main/program_start.h"
#include "ui/options/sound_player.h"

int main(int argc, char* argv[]) {
  velmora::ui::ChooseMediaBackend();
  QApplication app(argc, argv);
  return velmora::ui::RunProgram(app);
}
