// The finish sound on a desktop that chose Qt's GStreamer backend for every program and runs a
// sound server: the program tries that backend in a copy of itself before it plays, and takes
// the FFmpeg one when the copy did not play. This machine's GStreamer has only its core
// libraries, so the backend crashes on a first sound; the program must not. A program of its
// own: Qt Multimedia keeps the backend and the server it found first in a process.
#include "tests/support/start_hook.h"
#include "tests/support/ui/null_audio_sink.h"
#include "tests/ui/sound_playback/sound_server.h"
#include "tests/ui/sound_playback/finish_sound_scenario.h"

namespace velmora::ui {
namespace {

// The copy that tries the backend is this program too.
[[maybe_unused]] const bool kProbeHook = test::SetStartHook(&RunSoundProbeIfAsked);

class DesktopBackendTest : public FinishSoundTest {};

TEST_F(DesktopBackendTest, GstreamerChosenByTheDesktopNeverTakesTheProgramDown) {
  // What the desktop gives every program it starts: a sound server and the chosen backend.
  ASSERT_NO_FATAL_FAILURE(RequireSoundServer());
  if (IsSkipped()) return;
  qputenv("QT_MEDIA_BACKEND", "gstreamer");
  bool played = false;
  ASSERT_NO_FATAL_FAILURE(DialogAndRunEnd(played));
  // With a sound server the sound plays, through whichever backend proved it can.
  EXPECT_TRUE(played);
  const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
  EXPECT_TRUE(backend == "gstreamer" || backend == "ffmpeg") << backend.toStdString();
}

}  // namespace
}  // namespace velmora::ui
