// The opener buttons (one dialog per opener, shown again on the next click; openers whose
// dialog does not exist yet stay disabled) and the tray: minimising by the button and by the
// title bar, restoring, the tray menu, ending from it during a run, the balloon and hint cuts,
// the animation, and a desktop without a tray.
#include "tests/ui/main/window_fixture.h"
#include "tests/ui/options/dialog_fixture.h"
#include "ui/main/add_baby_form.h"
#include "ui/main/opener_table.h"
#include "ui/main/tray_icon.h"
#include "ui/main/window_commands.h"
#include "ui/options/options_page.h"
#include "ui/options/sound_player.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

namespace velmora::ui {
namespace {

class OpenersTest : public WindowTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
    window_->DownloadPGC->setCurrentIndex(1);
    QApplication::processEvents();
  }
  QPushButton* ButtonNamed(const char* name) const {
    return window_->findChild<QPushButton*>(QString::fromLatin1(name));
  }
};

TEST_F(OpenersTest, LandedDialogsOpenOnceAndShowAgain) {
  const SoundPlayerFactory previous = SetSoundPlayerFactory([] { return std::make_unique<SilentSoundPlayer>(); });
  // The sound options button follows its check box.
  window_->Options->chk_Soundtips->setChecked(true);
  // The picture buttons follow the description images, the sale-property buttons their check box.
  window_->Options->Chk_DownLoadImage->setChecked(true);
  window_->Options->Chk_SaleProps->setChecked(true);
  const char* const landed[] = {
      "Button3",      "Button4",          "Button9",           "Button5",           "PriceBtn",
      "NumberBtn",    "Button7",          "Button6",           "btnSoundOption",    "EditDescBtn",
      "AddBtn",       "SaleOptbtn",       "RenameImageBtn",    "RenameTbiBtn",      "LogoFailOptionBtn",
      "LogoOrderOptionBtn", "DownImageBtn", "SaveImageBtn",    "ReplaceOptionBtn",  "DescFailOptionBtn",
      "DownImageOptionBtn", "DeleteImageBtn", "btnOtherOption"};
  for (const char* name : landed) {
    SCOPED_TRACE(name);
    QPushButton* button = ButtonNamed(name);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    const size_t row = OpenerTable::RowOf(name);
    if (button->isVisible()) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      window_->DownloadPGC->setCurrentIndex(0);
      QTest::mouseClick(button, Qt::LeftButton);
      window_->DownloadPGC->setCurrentIndex(1);
    }
    QDialog* first = window_->Commands().Openers().Dialog(row);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->close();
    EXPECT_FALSE(first->isVisible());
    window_->Commands().Openers().Open(row);
    EXPECT_EQ(window_->Commands().Openers().Dialog(row), first);
    EXPECT_TRUE(first->isVisible());
    first->close();
  }
  EXPECT_EQ(window_->findChildren<TAddBabyFrm*>().size(), 1);
  window_.reset();
  FreeSoundPlayer();
  SetSoundPlayerFactory(previous);
}

// The save path dialog is handed the save file's name on every click, also while it is open:
// its caption stays its own and the example follows the name.
TEST_F(OpenersTest, TheSavePathDialogTakesTheSaveFileNameOnEveryClick) {
  // The defaults: pictures beside the save file, in a folder named after it, one folder per item title.
  window_->Options->Chk_DownLoadImage->setChecked(true);
  QPushButton* button = ButtonNamed("SaveImageBtn");
  ASSERT_NE(button, nullptr);
  const QString caption = QStringLiteral("商品描述图片 保存选项");
  const struct {
    const char* saveFile;
    const char* example;
  } opens[] = {{"/包/csv0101.csv", "/包/csv0101_描述图片/<商品标题>"}, {"/包/csv0202.csv", "/包/csv0202_描述图片/<商品标题>"}};
  QDialog* dialog = nullptr;
  for (const auto& open : opens) {
    SCOPED_TRACE(open.saveFile);
    window_->EdtSaveFile->setText(QString::fromUtf8(open.saveFile));
    QTest::mouseClick(button, Qt::LeftButton);
    dialog = window_->Commands().Openers().Dialog(OpenerTable::RowOf("SaveImageBtn"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), caption.toStdString());
    auto* example = dialog->findChild<QLineEdit*>(QStringLiteral("ImagePathFullEdt"));
    ASSERT_NE(example, nullptr);
    EXPECT_EQ(example->text().toStdString(), std::string(open.example));
  }
  dialog->close();
}

TEST_F(OpenersTest, EveryOpenerHasItsDialogAndThePriceOpenersTheirCaptions) {
  // Every opener has its dialog now.
  for (const OpenerRow& row : OpenerRows()) EXPECT_TRUE(bool(row.create)) << row.control;
  // The property options button is there and does nothing.
  EXPECT_EQ(OpenerTable::RowOf("PropsOptBtn"), OpenerRows().size());
  // The two price openers pass their own captions and tags.
  const OpenerRow& stock = OpenerRows()[OpenerTable::RowOf("PriceBtn")];
  const OpenerRow& basic = OpenerRows()[OpenerTable::RowOf("Button7")];
  EXPECT_EQ(stock.tag, 1);
  EXPECT_EQ(basic.tag, 0);
  EXPECT_NE(QString::fromUtf16(stock.caption), QString::fromUtf16(basic.caption));
}

class TrayTest : public OpenersTest {
 protected:
  TVlTrayIcon& Tray() { return window_->Commands().Tray(); }
};

TEST_F(TrayTest, MinimiseByButtonAndTitleBarThenRestoreByDoubleClick) {
  Tray().SetTrayAvailable(true);
  EXPECT_FALSE(Tray().Enabled());
  // The icon's tooltip names the program as its caption does.
  EXPECT_EQ(Tray().Hint(), window_->windowTitle());
  EXPECT_FALSE(Tray().Hint().isEmpty());
  window_->DownloadPGC->setCurrentIndex(0);
  QTest::mouseClick(window_->MinBtn, Qt::LeftButton);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(Tray().Enabled());
  EXPECT_TRUE(Tray().BalloonShown());
  EXPECT_EQ(Tray().BalloonTitle(), QStringLiteral("提示！已经最小化到这里。"));
  EXPECT_EQ(Tray().BalloonText(), window_->windowTitle());
  EXPECT_EQ(Tray().BalloonTimeoutMs(), 10000);
  EXPECT_EQ(Tray().BalloonIcon(), TVlBalloonHintIcon::bhiInfo);

  // A single left click does not restore; the double click does.
  Tray().MouseAction(TVlTrayIconClicks::ticLeftClick);
  Tray().MouseAction(TVlTrayIconClicks::ticLeftClickUp);
  EXPECT_FALSE(window_->isVisible());
  Tray().MouseAction(TVlTrayIconClicks::ticLeftDblClick);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(window_->isMinimized());
  EXPECT_TRUE(Tray().Enabled());

  // The title bar's minimise arrives as a window-state change.
  window_->setWindowState(Qt::WindowMinimized);
  QApplication::processEvents();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(Tray().BalloonShown());
  QAction* show = window_->Commands().ShowMainItem;
  show->trigger();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(Tray().BalloonShown());
}

TEST_F(TrayTest, MenuShowsOnRightClickUp) {
  Tray().SetTrayAvailable(true);
  QMenu* menu = window_->Commands().IconPM;
  Tray().MouseAction(TVlTrayIconClicks::ticRightClick);
  EXPECT_FALSE(menu->isVisible());
  Tray().MouseAction(TVlTrayIconClicks::ticRightClickUp);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(Tray().MenuVisible());
  QStringList items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items << a->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("显示主界面"), QStringLiteral("退出(&X)")}));
  menu->close();
  EXPECT_FALSE(Tray().MenuVisible());
}

TEST_F(TrayTest, ExitDuringARunStopsItAndEndsAfterItsEndHandling) {
  const QByteArray settingsBefore = ReadBytes(SettingsIniPath(false));
  bool ended = false;
  window_->Commands().EndApplication = [&] {
    ended = true;
    EXPECT_EQ(window_->EndHandlings(), 1);
    EXPECT_FALSE(window_->Runs().Running());
  };
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartListRun(run));
  window_->Commands().ExitItem->trigger();
  EXPECT_FALSE(ended);
  EXPECT_TRUE(window_->Commands().ExitPending());
  ASSERT_TRUE(ServeUntil([&] { return ended; }));
  // No close path: no question, no save-folder write.
  EXPECT_EQ(ReadBytes(SettingsIniPath(false)), settingsBefore);
}

TEST_F(TrayTest, ExitWithoutARunEndsAtOnce) {
  bool ended = false;
  window_->Commands().EndApplication = [&] { ended = true; };
  window_->Commands().ExitItem->trigger();
  EXPECT_TRUE(ended);
}

TEST_F(TrayTest, TextsAreCutAndTheAnimationWraps) {
  Tray().ShowBalloonHint(QString(100, QChar(u'题')), QString(300, QChar(u'字')), TVlBalloonHintIcon::bhiWarning, 3);
  EXPECT_EQ(Tray().BalloonTitle().size(), 63);
  EXPECT_EQ(Tray().BalloonText().size(), 255);
  EXPECT_EQ(Tray().BalloonTimeoutMs(), 3000);
  Tray().SetHint(QString(200, QChar(u'提')));
  EXPECT_EQ(Tray().Hint().size(), 127);

  QList<QIcon> icons;
  for (const QColor& c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
    QPixmap p(16, 16);
    p.fill(c);
    icons << QIcon(p);
  }
  Tray().SetIcons(icons);
  Tray().SetIconIndex(1);
  Tray().SetInterval(5);
  EXPECT_EQ(Tray().Interval(), 5);
  Tray().SetAnimate(true);
  EXPECT_TRUE(Tray().Animate());
  ASSERT_TRUE(ServeUntil([&] { return Tray().IconIndex() == 2; }));
  ASSERT_TRUE(ServeUntil([&] { return Tray().IconIndex() == 0; }));
  Tray().SetAnimate(false);
  EXPECT_FALSE(Tray().Animate());
}

TEST_F(TrayTest, EventsFireAndTheSessionQuestionIsAsked) {
  int clicks = 0;
  QObject::connect(&Tray(), &TVlTrayIcon::OnBalloonHintClick, [&] { ++clicks; });
  Tray().BalloonClicked();
  EXPECT_EQ(clicks, 1);
  QObject::connect(&Tray(), &TVlTrayIcon::OnQueryEndSession, [](bool& canEnd) { canEnd = false; });
  EXPECT_FALSE(Tray().QueryEndSession());
}

TEST_F(TrayTest, WithoutATrayMinimisingIsANormalMinimise) {
  Tray().SetTrayAvailable(false);
  window_->DownloadPGC->setCurrentIndex(0);
  QTest::mouseClick(window_->MinBtn, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->isMinimized());
  EXPECT_EQ(Tray().ShellIcon(), nullptr);
}

}  // namespace
}  // namespace velmora::ui
