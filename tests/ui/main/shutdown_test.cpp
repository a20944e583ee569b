// Closing the main window as a table of the close settings and the run state, the close dialog
// worked by clicks, and the restore command on real settings files.
#include "tests/ui/main/window_fixture.h"

#include "ui/main/tips_form.h"
#include "ui/options/options_page.h"
#include "grid/base/edits/number_edit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace velmora::ui {
namespace {

// How a case answers the close dialog. None expects no dialog. OkMinimize presses OK on the
// preselected minimise choice. OkQuitDontAsk picks quit and ticks the notice box before OK. Cancel
// presses Cancel.
enum class Dialog { None, OkMinimize, OkQuitDontAsk, Cancel };

// One table row: the two CLOSEINFO values written before the start, how the dialog is answered,
// whether the click must close the window, and the two values the close must leave in the file.
struct CloseCase {
  const char* name;
  bool minWhenClose;
  bool noticeAgain;
  Dialog dialog;
  bool closes;
  bool minAfter;
  bool noticeAfter;
};

// In this table a dialog is expected exactly in the rows written with noticeagain=1. For example
// "dialog cancelled" still closes, keeps noticeagain at 1 and MinWhenClose at 0.
const CloseCase kCloseCases[] = {
    {"plain close", false, false, Dialog::None, true, false, false},
    {"minimise setting keeps it open", true, false, Dialog::None, false, true, false},
    {"dialog: quit, do not ask again", false, true, Dialog::OkQuitDontAsk, true, false, false},
    {"dialog: minimise", false, true, Dialog::OkMinimize, false, true, true},
    {"dialog cancelled", false, true, Dialog::Cancel, true, false, true},
};

// The handler is queued before the close click, because the dialog opens modally inside that click
// and runs the handler while it is up.
void DriveCloseDialog(ScriptedPrompts& prompts, Dialog dialog) {
  prompts.ExpectModal([dialog](QDialog& form) {
    auto* tips = qobject_cast<TTipsFrm*>(&form);
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->windowTitle(), QStringLiteral("关闭提示"));
    EXPECT_TRUE(tips->MinimizeChoice->isChecked());
    if (dialog == Dialog::OkQuitDontAsk) {
      // The click lands near the left edge at mid height, not at the widget's centre.
      QTest::mouseClick(tips->QuitChoice, Qt::LeftButton, Qt::NoModifier, QPoint(5, tips->QuitChoice->height() / 2));
      QTest::mouseClick(tips->Chk_Notice, Qt::LeftButton, Qt::NoModifier, QPoint(5, tips->Chk_Notice->height() / 2));
      // Once quit is picked, DoRGIndex reports 1, replacing the minimise choice checked when the
      // form opened.
      EXPECT_EQ(tips->DoRGIndex(), 1);
    }
    QTest::mouseClick(dialog == Dialog::Cancel ? tips->CancelBtn : tips->OkBtn, Qt::LeftButton);
  });
}

class ShutdownTest : public WindowTest {};

// Each case gets a fresh temporary home, so one case's settings file never reaches the next.
TEST_F(ShutdownTest, CloseSettingsAndTheCloseDialog) {
  for (const CloseCase& c : kCloseCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    // CRLF lines with 1 or 0 for each flag, written as Latin-1 bytes.
    WriteBytes(SettingsIniPath(true), QStringLiteral("[CLOSEINFO]\r\nMinWhenClose=%1\r\nnoticeagain=%2\r\n")
                                          .arg(c.minWhenClose ? 1 : 0)
                                          .arg(c.noticeAgain ? 1 : 0)
                                          .toLatin1());
    // A local data module rather than the fixture's, so IsOpen shows whether this window's close
    // shut it.
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    window->show();
    window->KeyEdt->setText(QStringLiteral("关键字"));
    // The folder part of the save file, with a trailing slash, is what the close must store as
    // SaveFilePath.
    const QString saveFolder = QFileInfo(window->SaveFileText()).path() + QLatin1Char('/');
    if (c.dialog != Dialog::None) DriveCloseDialog(prompts_, c.dialog);
    QTest::mouseClick(window->CloseBtn, Qt::LeftButton);
    // Serves what the close posted before the window and the file are checked.
    QApplication::processEvents();
    // Closed: hidden with the database closed; kept: minimised (no tray here), database open.
    EXPECT_EQ(dm.IsOpen(), !c.closes);
    EXPECT_EQ(window->isVisible(), !c.closes);
    EXPECT_EQ(window->isMinimized(), !c.closes);
    // Zero pending means every expected dialog was shown and answered.
    EXPECT_EQ(prompts_.Pending(), 0);
    // What the close wrote is in the file.
    ASSERT_TRUE(Settings().ReadParam(0));
    const auto s = Settings().Snapshot();
    EXPECT_EQ(s->CLOSEINFO.MinWhenClose, c.minAfter);
    EXPECT_EQ(s->CLOSEINFO.noticeagain, c.noticeAfter);
    EXPECT_EQ(s->SAVEFILE.SaveFilePath, saveFolder);
    EXPECT_EQ(s->SAVEFILE.UDKeyWord, QStringLiteral("关键字"));
    window.reset();
  }
}

const QString kForceQuit = QStringLiteral(
    "程序正在下载，是否强制退出？\r\n\r\n选是：中止下载并退出！\r\n\r\n选否：不退出继续下载。");

// No must leave the run going; Yes must stop it once, and the window hides only when the stop
// ends.
TEST_F(ShutdownTest, ClosingDuringARunAsksAndYesStopsOnceThenCloses) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nMinWhenClose=0\r\nnoticeagain=0\r\n"));
  ASSERT_TRUE(Start());
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartListRun(run));

  // No: the run goes on.
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, kForceQuit, PromptAnswer::No);
  EXPECT_FALSE(window_->close());
  // More than five GUI calls from the run show it kept working after the refused close.
  ASSERT_TRUE(ServeUntil([&] { return *run.guiCalls > 5; }));
  EXPECT_TRUE(window_->Runs().Running());
  EXPECT_EQ(window_->RunMode(), 1);
  // CloseStopGuard reads 1 after the refused close and 2 after the accepted one.
  EXPECT_EQ(window_->CloseStopGuard(), 1);

  // Yes: stopped once; a second close meanwhile neither asks again nor closes early.
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, kForceQuit, PromptAnswer::Yes);
  window_->close();
  EXPECT_EQ(window_->CloseStopGuard(), 2);
  // No message is queued for this second close, so asking again would fail the test.
  window_->close();
  EXPECT_TRUE(window_->isVisible());
  ASSERT_TRUE(ServeUntil([&] { return !window_->isVisible(); }));
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_FALSE(window_->Runs().Running());
  EXPECT_FALSE(dm_.IsOpen());
  // Two close calls, but the stopping line must appear only once.
  EXPECT_EQ(window_->LogMemo->toPlainText().count(QStringLiteral("正在终止程序...")), 1);
  EXPECT_TRUE(window_->Runs().Run()->WaitUntilNoWorkerRuns(std::chrono::seconds(20)));
}

const QString kRestoreQuestion = QStringLiteral("是否需要将软件所有的选项还原到最初(默认)的设置？");

// Built from the backup path and both file names, so the box text must match exactly.
QString RestoredText() {
  return QStringLiteral("还原成功，所有选项已经恢复到默认设置！原来的选项全部备份在：\r\n") + SettingsBakIniPath(false) +
         QStringLiteral("\r\n\r\n如果您需要查看原来的设置，只要把") + SettingsBakIniName() + QStringLiteral("改成") +
         SettingsIniName() + QStringLiteral("，然后重启软件即可！");
}

// No keeps 7 and writes no backup. Each Yes moves the file to the backup, resets the edit to the
// default 5 and clears OptionsChanged. The second Yes replaces the first backup.
TEST_F(ShutdownTest, RestoringTwiceKeepsOnlyTheNewestBackup) {
  WriteSettings(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=7\r\n"));
  ASSERT_TRUE(Start());
  window_->DownloadPGC->setCurrentIndex(1);
  EXPECT_EQ(window_->Options->DBNEdit->Text(), QStringLiteral("7"));

  prompts_.ExpectMessage(Caption(), PromptIcon::Information, kRestoreQuestion, PromptAnswer::No);
  QTest::mouseClick(window_->Options->RestoreBtn, Qt::LeftButton);
  EXPECT_EQ(window_->Options->DBNEdit->Text(), QStringLiteral("7"));
  EXPECT_FALSE(QFileInfo::exists(SettingsBakIniPath(false)));

  for (const char* value : {"7", "9"}) {
    WriteSettings(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=%1\r\n").arg(QLatin1String(value)));
    // Set true so the restore can be seen clearing it.
    window_->Options->OptionsChanged = true;
    prompts_.ExpectMessage(Caption(), PromptIcon::Information, kRestoreQuestion, PromptAnswer::Yes);
    prompts_.ExpectMessage(Caption(), PromptIcon::Information, RestoredText(), PromptAnswer::Ok);
    QTest::mouseClick(window_->Options->RestoreBtn, Qt::LeftButton);
    EXPECT_EQ(window_->Options->DBNEdit->Text(), QStringLiteral("5"));
    EXPECT_FALSE(window_->Options->OptionsChanged);
    EXPECT_FALSE(QFileInfo::exists(SettingsIniPath(false)));
    EXPECT_TRUE(GbkToText(ReadBytes(SettingsBakIniPath(false))).contains(QStringLiteral("DBThreadNum=") + QLatin1String(value)));
  }
  // One file in the folder: the "9" backup replaced the "7" one, and no new settings file was
  // written.
  EXPECT_EQ(QDir(SettingsFolder(false)).entryList(QDir::Files).size(), 1);
}

TEST_F(ShutdownTest, ARestoreThatCannotKeepTheBackupStopsWithItsBox) {
  WriteSettings(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=7\r\n"));
  // The backup's place is taken by a folder with something in it: the rename must fail.
  ASSERT_NO_FATAL_FAILURE(WriteBytes(SettingsBakIniPath(true) + QStringLiteral("/inside"), "x"));
  ASSERT_TRUE(Start());
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, kRestoreQuestion, PromptAnswer::Yes);
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Error, QStringLiteral("修改选项备份文件名失败，错误代码："),
                                 PromptAnswer::Ok);
  window_->RestoreDefaultSettings();
  // Only the question and the error box were shown; nothing followed the failure.
  ASSERT_EQ(prompts_.Shown().size(), 2);
  // The error code in the middle varies, so the text is checked by its start and its end.
  EXPECT_TRUE(prompts_.Shown()[1].endsWith(
      QStringLiteral("\r\n请重试该功能，如果仍然出现该问题，请联系我们协助解决！")));
  // Nothing was restored: the file and the controls are as they were.
  EXPECT_TRUE(GbkToText(ReadBytes(SettingsIniPath(false))).contains(QStringLiteral("DBThreadNum=7")));
  EXPECT_EQ(window_->Options->DBNEdit->Text(), QStringLiteral("7"));
}

}  // namespace
}  // namespace velmora::ui
