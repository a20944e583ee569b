// Velmora's entry point: starts the Qt application and the main window.
#include <QApplication>

#include "ui/main/program_start.h"
#include "ui/options/sound_player.h"

int main(int argc, char* argv[]) {
  // A copy of the program started to try the sound backend does only that.
  if (const int probe = velmora::ui::RunSoundProbeIfAsked(argc, argv); probe >= 0) return probe;
  velmora::ui::ChooseMediaBackend();
  QApplication app(argc, argv);
  return velmora::ui::RunProgram(app);
}
