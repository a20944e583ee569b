// The finish sound as a user meets it in the shipped program: the sound dialog opened from the
// options page plays the file, and an item run with the tip on ends with it. The process must
// live through all of it; the sound either plays to its end or is skipped with one log line.
#pragma once

#include "tests/ui/main/window_fixture.h"

#include "ui/options/finish_sound_form.h"
#include "ui/options/options_page.h"
#include "ui/options/sound_player.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace velmora::ui {

inline const QString kSoundSkipped = QStringLiteral("无法播放提示声音，已跳过：");

class FinishSoundTest : public WindowTest {
 protected:
  // Runs the scenario; played tells whether the sound played (else it was skipped).
  void DialogAndRunEnd(bool& played) {
    const QString wav = TestFixturePath(QStringLiteral("sound/tip.wav"));
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[UPDATAINFO]\r\nSoundTips=1\r\nFinishTask=0\r\n"
                                 "[PLAYSOUND]\r\nSoundPath=") +
                  wav + QStringLiteral("\r\n"));
    ASSERT_TRUE(Start());
    window_->DownloadPGC->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_TRUE(window_->Options->btnSoundOption->isEnabled());
    QTest::mouseClick(window_->Options->btnSoundOption, Qt::LeftButton);
    auto* dialog = window_->findChild<TFinishSoundFrm*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->edtSoundPath->text(), wav);
    QTest::mouseClick(dialog->btPlay, Qt::LeftButton);
    ASSERT_TRUE(SoundPlayerExists());
    // Played to its end (400 ms), or skipped with the line that says why.
    const auto skipped = [this] { return window_->LogMemo->toPlainText().count(kSoundSkipped); };
    qint64 position = 0;
    qint64 duration = 0;
    QObject::connect(&CurrentSoundPlayer(), &SoundPlayer::PositionChanged, [&](qint64 p, qint64 d) {
      position = std::max(position, p);
      duration = d;
    });
    ASSERT_TRUE(ServeUntil([&] { return skipped() == 1 || (duration > 0 && position >= duration - 50); }));
    played = skipped() == 0;
    dialog->close();

    SyntheticRun run;
    ASSERT_NO_FATAL_FAILURE(StartItemRun(run, 1));
    run.Finish();
    ASSERT_TRUE(ServeUntilIdle());
    ASSERT_TRUE(SoundPlayerExists());
    EXPECT_EQ(CurrentSoundPlayer().Active(), played);
    bool ended = !played;
    QObject::connect(&CurrentSoundPlayer(), &SoundPlayer::PositionChanged,
                     [&](qint64 p, qint64 d) { ended = ended || (d > 0 && p >= d - 50); });
    ServeUntil([&] { return ended; }, std::chrono::seconds(5));
    const QString log = window_->LogMemo->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral(" : 程序执行完毕"))) << log.toStdString();
    // One line at most, however often the sound was skipped.
    EXPECT_EQ(skipped(), played ? 0 : 1) << log.toStdString();
    window_.reset();
    FreeSoundPlayer();
  }
};

}  // namespace velmora::ui
