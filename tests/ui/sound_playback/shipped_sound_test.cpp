// The finish sound as the program ships it: no media backend or sound player chosen by the test.
// The sound dialog opens from the options page and plays, and an item run with the tip on ends
// with its sound; the process lives through all of it. When the machine cannot play, the sound
// is skipped and the main log says why in one line.
#include "tests/ui/sound_playback/finish_sound_scenario.h"

#include <QCoreApplication>

namespace velmora::ui {
namespace {

class ShippedSoundTest : public FinishSoundTest {};

TEST_F(ShippedSoundTest, TheDialogPlaysAndAnItemRunEndsWithTheSound) {
  bool played = false;
  ASSERT_NO_FATAL_FAILURE(DialogAndRunEnd(played));
}

// The probe over plug-in folders: a folder without the backend's plug-in names what is missing;
// the program's own folders hold one that loads.
TEST(MediaBackendProbe, NamesAMissingBackendAndFindsTheShippedOne) {
  ChooseMediaBackend();
  QTemporaryDir empty;
  ASSERT_TRUE(QDir(empty.path()).mkpath(QStringLiteral("multimedia")));
  WriteBytes(empty.filePath(QStringLiteral("multimedia/libbrokenmediaplugin.so")), QByteArray("not a plug-in"));
  EXPECT_TRUE(MediaBackendProblem({empty.path()}).contains(QStringLiteral("ffmpeg")));
  EXPECT_EQ(MediaBackendProblem(QCoreApplication::libraryPaths()).toStdString(), "");
}

}  // namespace
}  // namespace velmora::ui
