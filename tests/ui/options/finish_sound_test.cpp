// The finish sound with a fake player: what a run end plays, the dialog's buttons, volume and
// position, browsing through the prompt service, and the player freed when the dialog closes.
#include "tests/ui/options/dialog_fixture.h"

#include "foundation/settings/settings_state.h"
#include "ui/options/finish_sound_form.h"
#include "ui/options/sound_player.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace velmora::ui {
namespace {

// What every fake player did, kept after the player is freed.
struct PlayerLog {
  // Every path given to PlayFile, in call order; the table test clears it before each case so each
  // row is checked alone.
  QStringList played;
  int resumed = 0;
  int paused = 0;
  int stopped = 0;
  // alive is players constructed minus players destroyed, and made counts constructions only, so
  // alive back at 0 shows the dialog freed the player it got.
  int alive = 0;
  int made = 0;
  // Each Seek position in milliseconds, in call order, so a test can read the latest with last().
  QList<qint64> seeks;
};

// Writes into a log it shares with the test, so the counts stay readable after the dialog has
// destroyed this player.
class FakeSoundPlayer final : public SoundPlayer {
 public:
  explicit FakeSoundPlayer(std::shared_ptr<PlayerLog> log) : log_(std::move(log)) {
    ++log_->alive;
    ++log_->made;
  }
  ~FakeSoundPlayer() override { --log_->alive; }
  // True once any file was loaded; Stop leaves source_ set, so a stopped player still reports
  // active.
  bool Active() const override { return !source_.isEmpty(); }
  void PlayFile(const QString& path) override {
    source_ = path;
    log_->played << path;
  }
  void Play() override { ++log_->resumed; }
  void Pause() override { ++log_->paused; }
  void Stop() override { ++log_->stopped; }
  int Volume() const override { return volume_; }
  void SetVolume(int volume) override { volume_ = volume; }
  void Seek(qint64 milliseconds) override { log_->seeks << milliseconds; }
  // Lets the test raise PositionChanged as if playback had moved; both values are in milliseconds.
  void Emit(qint64 position, qint64 duration) { emit PositionChanged(position, duration); }

 private:
  std::shared_ptr<PlayerLog> log_;
  QString source_;
  // Starts at 10000, the same volume the silent player reports.
  int volume_ = 10000;
};

class FinishSoundTest : public DialogTest {
 protected:
  FinishSoundTest() {
    // The factory's lambda holds its own copy of log_, which is already set because member
    // initializers run before this body; previous_ keeps the factory it replaces.
    previous_ = SetSoundPlayerFactory([log = log_] { return std::make_unique<FakeSoundPlayer>(log); });
  }
  ~FinishSoundTest() override {
    // Frees any player still held before the earlier factory is put back, so the next test does
    // not find this test's fake player.
    FreeSoundPlayer();
    SetSoundPlayerFactory(previous_);
  }
  // The cast holds only because the factory set in this fixture makes every player a
  // FakeSoundPlayer; call it only while a player exists.
  FakeSoundPlayer& Player() { return static_cast<FakeSoundPlayer&>(CurrentSoundPlayer()); }

  std::shared_ptr<PlayerLog> log_ = std::make_shared<PlayerLog>();
  SoundPlayerFactory previous_;
};

TEST_F(FinishSoundTest, ARunEndPlaysTheFileOnlyWhenTheTipIsOnAndThePathIsSet) {
  struct Row {
    bool tips;
    QString path;
    QStringList played;
  };
  // An empty path, an all-blank path, or tips turned off plays nothing; the path is trimmed before
  // it is played, so " /media/tada.wav " plays "/media/tada.wav".
  const Row rows[] = {
      {true, QString(), {}},
      {true, QStringLiteral("   "), {}},
      {false, QStringLiteral("/media/tada.wav"), {}},
      {true, QStringLiteral(" /media/tada.wav "), {QStringLiteral("/media/tada.wav")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    log_->played.clear();
    SettingsState values;
    values.UPDATAINFO.SoundTips = row.tips;
    values.PLAYSOUND.SoundPath = row.path;
    PlayFinishSound(values);
    EXPECT_EQ(log_->played, row.played);
  }
}

TEST_F(FinishSoundTest, TheDialogPlaysPausesStopsAndClosingFreesThePlayer) {
  WriteSettings(QStringLiteral("[PLAYSOUND]\r\nSoundPath=/media/tada.wav\r\n"));
  TFinishSoundFrm dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("下载") + ItemWord() + QStringLiteral("完成声音提示"));
  EXPECT_EQ(dialog.edtSoundPath->text(), QStringLiteral("/media/tada.wav"));
  ASSERT_EQ(log_->alive, 1);  // the position bar is bound to a player from the first show

  QTest::mouseClick(dialog.btPlay, Qt::LeftButton);
  EXPECT_EQ(log_->played, QStringList{QStringLiteral("/media/tada.wav")});
  QTest::mouseClick(dialog.btPause, Qt::LeftButton);
  QTest::mouseClick(dialog.btPlay, Qt::LeftButton);  // continues, no new load
  QTest::mouseClick(dialog.btStop, Qt::LeftButton);
  // Still one load: the second Play after Pause resumes the player rather than calling PlayFile
  // again.
  EXPECT_EQ(log_->played.size(), 1);
  EXPECT_EQ(log_->paused, 1);
  EXPECT_EQ(log_->resumed, 1);
  EXPECT_EQ(log_->stopped, 1);

  // The position as the player reports it.
  Player().Emit(61000, 3723000);
  // 61000 ms shows as 00:01:01, and 3723000 ms (1 h, 2 min, 3 s) as 01:02:03; the bar counts whole
  // seconds, so 61000 / 1000 gives 61.
  EXPECT_EQ(dialog.StatusBar->currentMessage(), QStringLiteral("当前位置: 00:01:01      持续时间: 01:02:03"));
  EXPECT_EQ(dialog.TrackBar->value(), 61);

  QTest::mouseClick(dialog.ExitBtn, Qt::LeftButton);
  // Closing with the exit button destroys the player, so nothing outlives the dialog.
  EXPECT_EQ(log_->alive, 0);
  EXPECT_FALSE(SoundPlayerExists());
  // Shown again: a new player, bound again.
  dialog.show();
  EXPECT_EQ(log_->alive, 1);
  Player().Emit(2000, 5000);
  EXPECT_EQ(dialog.StatusBar->currentMessage(), QStringLiteral("当前位置: 00:00:02      持续时间: 00:00:05"));
  dialog.close();
  EXPECT_EQ(log_->alive, 0);
}

TEST_F(FinishSoundTest, MovingThePositionBarSeeksWhereThePlayerMovingItDoesNot) {
  WriteSettings(QStringLiteral("[PLAYSOUND]\r\nSoundPath=/media/tada.wav\r\n"));
  TFinishSoundFrm dialog;
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  QTest::mouseClick(dialog.btPlay, Qt::LeftButton);
  // 1000 ms puts the bar at 1 s, and this change alone must not call Seek.
  Player().Emit(1000, 200000);
  EXPECT_EQ(dialog.TrackBar->value(), 1);
  EXPECT_TRUE(log_->seeks.isEmpty()) << "the player's own position is only shown";
  // The keyboard and the mouse on the bar.
  dialog.TrackBar->setFocus();
  QTest::keyClick(dialog.TrackBar, Qt::Key_PageUp);
  ASSERT_FALSE(log_->seeks.isEmpty());
  // A user's move on the bar seeks to its value in seconds times 1000.
  EXPECT_EQ(log_->seeks.last(), qint64(dialog.TrackBar->value()) * 1000);
  EXPECT_GT(log_->seeks.last(), 1000);
  QTest::keyClick(dialog.TrackBar, Qt::Key_End);
  // End moves the bar to its maximum of 200 s, taken from the 200000 ms duration, so the seek is
  // 200000.
  EXPECT_EQ(log_->seeks.last(), 200000);
  dialog.close();
}

TEST_F(FinishSoundTest, VolumeBrowseAndARunEndWithTheDialogOpen) {
  WriteSettings(QStringLiteral("[PLAYSOUND]\r\nSoundPath=\r\n"));
  TFinishSoundFrm dialog;
  dialog.show();
  dialog.SoundLevel->setValue(9000);
  EXPECT_EQ(Player().Volume(), 9000);
  QTest::mouseClick(dialog.ToolButton2, Qt::LeftButton);
  // The tool button raises the volume by 500, from 9000 to 9500, and passes it to the player.
  EXPECT_EQ(dialog.SoundLevel->value(), 9500);
  EXPECT_EQ(Player().Volume(), 9500);

  // Play with an empty path browses; the chosen file plays at once.
  const QString filter = QStringLiteral(
      "支持音频格式(.mp3;.mid;.wav)|*.mp3;*.mid;*.wav|MP3 音频文件(.mp3)|*.mp3|MIDI 音频文件(.mid)|*.mid|"
      "Wave 音频文件(.wav)|*.wav|所有文件(*.*)|*.*");
  prompts_.ExpectOpenFile(filter, QStringLiteral("/media/ding.wav"));
  QTest::mouseClick(dialog.btPlay, Qt::LeftButton);
  EXPECT_EQ(dialog.edtSoundPath->text(), QStringLiteral("/media/ding.wav"));
  EXPECT_EQ(log_->played, QStringList{QStringLiteral("/media/ding.wav")});
  // VisBtn browses through the same prompt; a cancelled choice returns an empty path and loads
  // nothing.
  prompts_.ExpectOpenFile(filter, QString());  // cancelled: nothing changes
  QTest::mouseClick(dialog.VisBtn, Qt::LeftButton);
  EXPECT_EQ(log_->played.size(), 1);

  // A run's sound shows the player's volume on the open dialog's bar.
  Player().SetVolume(3000);
  SettingsState values;
  values.UPDATAINFO.SoundTips = true;
  values.PLAYSOUND.SoundPath = QStringLiteral("/media/ding.wav");
  PlayFinishSound(values);
  // The player's volume of 3000 is copied back onto the slider of the open dialog.
  EXPECT_EQ(dialog.SoundLevel->value(), 3000);

  // The path is saved as typed, blanks included.
  dialog.edtSoundPath->setText(QStringLiteral(" /media/ding.wav"));
  prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
  QTest::mouseClick(dialog.SaveBtn, Qt::LeftButton);
  // Stored untrimmed, and saving also frees the player.
  EXPECT_EQ(Settings().Snapshot()->PLAYSOUND.SoundPath, QStringLiteral(" /media/ding.wav"));
  EXPECT_FALSE(SoundPlayerExists());
}

}  // namespace
}  // namespace velmora::ui
