// The finish sound through Qt Multimedia for real: a WAV fixture played to a null audio sink that
// the test provides (a private sound server with a null sink), so it runs without sound hardware.
// In a program of its own: the sound server must be chosen before Qt Multimedia first starts.
#include "tests/support/event_wait.h"
#include "tests/support/start_hook.h"
#include "tests/support/test_files.h"
#include "tests/support/ui/null_audio_sink.h"
#include "tests/ui/sound_playback/sound_server.h"
#include "tests/support/ui/scripted_prompts.h"
#include "ui/options/sound_player.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace velmora::ui {
namespace {

// The program's copy that tries a backend chosen by the environment is this program too.
[[maybe_unused]] const bool kProbeHook = test::SetStartHook(&RunSoundProbeIfAsked);

// The sound server is up before any case of this program touches Qt Multimedia, whichever case
// runs first: each case finds the same server, alone or in any order.
class SoundServerFirst : public ::testing::Environment {
 public:
  void SetUp() override {
    QString why;
    StartProcessSoundServer(why);
  }
};
[[maybe_unused]] const ::testing::Environment* const kSoundServer =
    ::testing::AddGlobalTestEnvironment(new SoundServerFirst);

TEST(SoundPlayback, AWavFilePlaysToItsEndAndAnUnplayableFilePlaysNothing) {
  ASSERT_NO_FATAL_FAILURE(RequireSoundServer());
  if (IsSkipped()) return;
  ScriptedPrompts prompts;  // any box would fail the test

  std::unique_ptr<SoundPlayer> player = MakeMediaSoundPlayer();
  qint64 position = 0;
  qint64 duration = 0;
  QObject::connect(player.get(), &SoundPlayer::PositionChanged, [&](qint64 p, qint64 d) {
    position = std::max(position, p);
    duration = d;
  });
  player->SetVolume(5000);
  EXPECT_NEAR(player->Volume(), 5000, 1);
  player->PlayFile(TestFixturePath(QStringLiteral("sound/tip.wav")));
  EXPECT_TRUE(player->Active());
  // Returned at once; the sound plays on and reaches its end (400 ms).
  ASSERT_TRUE(ServeUntil([&] { return duration > 0 && position >= duration - 50; }, std::chrono::seconds(15)))
      << "position " << position << " of " << duration;
  EXPECT_NEAR(duration, 400, 20);

  QTemporaryDir dir;
  const QString bad = dir.filePath(QStringLiteral("bad.wav"));
  WriteBytes(bad, QByteArray("this is no sound"));
  position = 0;
  duration = 0;
  player->PlayFile(bad);
  ServeUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(position, 0);
  player.reset();
}

}  // namespace
}  // namespace velmora::ui
