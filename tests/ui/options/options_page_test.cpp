// The main window's options page worked with keys and clicks: number edits and the page range,
// each enabling rule, the question on leaving the page, the save and its failures, "单页下载"
// and the rows re-filed when the save file changes.
#include "tests/ui/main/window_fixture.h"
#include "tests/ui/options/dialog_fixture.h"

#include "foundation/settings/value_maps.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/options/add_detail_form.h"
#include "ui/options/finish_sound_form.h"
#include "ui/options/options_page.h"
#include "ui/options/set_proxy_form.h"
#include "ui/options/sound_player.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace velmora::ui {
namespace {

const QString kLeaveQuestion = QStringLiteral("选项已经有更改，是否先保存再跳转？");
const QString kSaveFailed = QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！");

QString SavedText() {
  return QStringLiteral("保存成功！温馨提示：软件所有的选项都保存在\r\n") + SettingsFolder(false) +
         QStringLiteral("\r\n目录下，其中") + SettingsIniName() +
         QStringLiteral("文件保存了所有的选择和输入值，其它文件保存了软件所有列表的数据。");
}

class OptionsPageTest : public WindowTest {
 protected:
  void StartWith(const QString& settings) {
    WriteSettings(settings);
    ASSERT_TRUE(Start());
    // The rules are tested as if every opener's dialog had landed; the openers' own test checks
    // that a button without its dialog stays off.
    for (QWidget* w : window_->Options->findChildren<QWidget*>()) w->setProperty(kNoDialogYet, false);
    window_->Options->ApplyEnablingRules();
    ShowPage(1);
  }
  OptionsPage& Page() { return *window_->Options; }
  void ShowPage(int index) {
    QTabBar* bar = window_->DownloadPGC->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(window_->DownloadPGC->currentIndex(), index);
  }
  QString Stored(const char* section, const char* key) const {
    return IniValue(SettingsText(), QString::fromLatin1(section), QString::fromLatin1(key));
  }
};

TEST_F(OptionsPageTest, NumberEditsFallBackCutAndKeepThePageRange) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nStartPage=5\r\nEndPage=8\r\n")));
  OptionsPage& o = Page();
  struct Row {
    grid::TDBNumberEditX* edit;
    QString typed;
    QString typing;  // shown while the focus stays
    QString shown;   // once the edit is left
  };
  const Row rows[] = {
      {o.DBNEdit, QString(), QString(), QStringLiteral("5")},
      {o.DBNEdit, QStringLiteral("50"), QStringLiteral("20"), QStringLiteral("20")},
      {o.PageTimeoutEdt, QString(), QString(), QStringLiteral("60")},
      {o.DownIntervalEdt, QStringLiteral("20000"), QStringLiteral("10000"), QStringLiteral("10000")},
  };
  // A value above the maximum is cut as it is typed; leaving the edit applies its fallback.
  for (const Row& row : rows) {
    SCOPED_TRACE((row.edit->objectName() + QLatin1Char(' ') + row.typed).toStdString());
    TypeInto(row.edit, row.typed, false);
    EXPECT_EQ(row.edit->Text(), row.typing);
    QTest::keyClick(row.edit->Body(), Qt::Key_Tab);
    EXPECT_EQ(row.edit->Text(), row.shown);
  }
  // An end page left below the start page rises to it; a start page left above the end lowers.
  // One typed digit by digit is judged whole: "12" after a start of 5 is no "1" raised to 5.
  TypeInto(o.EPageEdit, QStringLiteral("3"));
  EXPECT_EQ(o.EPageEdit->Text(), QStringLiteral("5"));
  EXPECT_EQ(o.BPageEdit->Text(), QStringLiteral("5"));
  TypeInto(o.BPageEdit, QStringLiteral("9"));
  EXPECT_EQ(o.BPageEdit->Text(), QStringLiteral("5"));
  TypeInto(o.EPageEdit, QStringLiteral("12"));
  EXPECT_EQ(o.EPageEdit->Text(), QStringLiteral("12"));
  EXPECT_EQ(o.BPageEdit->Text(), QStringLiteral("5"));
  EXPECT_TRUE(o.OptionsChanged);
}

// The page's groups carry their captions and hold their openers; the main and the description
// pictures are two groups. The thread and list boxes have no caption.
TEST_F(OptionsPageTest, TheGroupsCarryTheirCaptionsAndHoldTheirButtons) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QString()));
  OptionsPage& o = Page();
  const auto groupOf = [](QWidget* w) -> QString {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* box = qobject_cast<QGroupBox*>(p)) return box->title();
    return QStringLiteral("(none)");
  };
  QStringList titles;
  for (QGroupBox* box : o.findChildren<QGroupBox*>())
    if (!box->title().isEmpty()) titles << box->title();
  titles.sort();
  QStringList expected = {QStringLiteral("设置商品属性相关"), QStringLiteral("设置下载商品图片相关"),
                          QStringLiteral("设置下载商品描述图片相关"), QStringLiteral("设置下载商品完成执行任务"),
                          QStringLiteral("编辑商品信息")};
  expected.sort();
  EXPECT_EQ(titles, expected);
  const std::pair<QWidget*, const char*> rows[] = {
      {o.PriceBtn, "设置商品属性相关"},          {o.SaleOptbtn, "设置商品属性相关"},
      {o.LogoFailOptionBtn, "设置下载商品图片相关"}, {o.LogoOrderOptionBtn, "设置下载商品图片相关"},
      {o.ImageDirNameCbb, "设置下载商品图片相关"},   {o.DownImageBtn, "设置下载商品描述图片相关"},
      {o.SaveImageBtn, "设置下载商品描述图片相关"},  {o.DescFailOptionBtn, "设置下载商品描述图片相关"},
      {o.btnSoundOption, "设置下载商品完成执行任务"}, {o.TaskCbb, "设置下载商品完成执行任务"},
      {o.Button7, "编辑商品信息"},               {o.DBNEdit, ""},
  };
  for (const auto& [widget, caption] : rows)
    EXPECT_EQ(groupOf(widget), QString::fromUtf8(caption)) << widget->objectName().toStdString();
}

// One row per enabling rule: the user's action, then a control the rule sets and its state.
struct RuleRow {
  const char* name;
  std::function<void(OptionsPage&)> act;
  const char* target;
  bool shownOrEnabled;
};

const RuleRow kRules[] = {
    {"task_on_enables_countdown", [](OptionsPage& p) { ChooseIndex(p.TaskCbb, 2); }, "Chk_Lapse", true},
    {"task_on_enables_seconds", [](OptionsPage& p) { ChooseIndex(p.TaskCbb, 1); }, "LapseTimeEdt", true},
    {"task_off_disables_label",
     [](OptionsPage& p) {
       ChooseIndex(p.TaskCbb, 2);
       ChooseIndex(p.TaskCbb, 0);
     },
     "LapseLabel", false},
    {"sound_on_enables_options", [](OptionsPage& p) { Click(p.chk_Soundtips); }, "btnSoundOption", true},
    {"sale_props_enable_price", [](OptionsPage& p) { Click(p.Chk_SaleProps); }, "PriceBtn", true},
    {"sale_props_enable_number", [](OptionsPage& p) { Click(p.Chk_SaleProps); }, "NumberBtn", true},
    {"sale_props_enable_interface", [](OptionsPage& p) { Click(p.Chk_SaleProps); }, "chk_TbInterface", true},
    {"props_enable_props_file", [](OptionsPage& p) { Click(p.Chk_Props); }, "chk_PropsFile", true},
    {"interface_checked_enables_options",
     [](OptionsPage& p) {
       Click(p.Chk_Props);
       Click(p.chk_TbInterface);
     },
     "PropsOptBtn", true},
    {"interface_off_with_props_off",
     [](OptionsPage& p) {
       Click(p.Chk_Props);
       Click(p.chk_TbInterface);
       Click(p.Chk_Props);
     },
     "PropsOptBtn", false},
    {"desc_images_off_disable_range", [](OptionsPage& p) { Click(p.Chk_DownLoadImage); }, "DownImageBtn", false},
    {"desc_images_off_disable_fail_label", [](OptionsPage& p) { Click(p.Chk_DownLoadImage); }, "DescFailLabel", false},
    {"desc_images_off_disable_replace", [](OptionsPage& p) { Click(p.Chk_DownLoadImage); }, "ReplaceOptionBtn", false},
    {"replace_click_off_disables_its_options", [](OptionsPage& p) { Click(p.Chk_ReplaceImage); }, "ReplaceOptionBtn",
     false},
    {"last_image_mode_disables_folder", [](OptionsPage& p) { ChooseIndex(p.DownLoadImageModeCbb, 7); },
     "ImageDirNameCbb", false},
    {"last_image_mode_disables_naming", [](OptionsPage& p) { ChooseIndex(p.DownLoadImageModeCbb, 7); },
     "RenameTbiBtn", false},
    {"keep_some_messages_shows_count", [](OptionsPage& p) { ChooseIndex(p.DownMessageCbb, 1); }, "MessClearEdt", true},
    {"keep_some_messages_shows_all_threads", [](OptionsPage& p) { ChooseIndex(p.DownMessageCbb, 1); }, "chk_messall",
     true},
};

class EnablingRuleTest : public OptionsPageTest, public ::testing::WithParamInterface<RuleRow> {};

TEST_P(EnablingRuleTest, TheRuleFollowsTheUsersAction) {
  // Start: no after-run task, no sound, no properties, description images and their link
  // replacement on, every main image, all messages kept.
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral(
      "[UPDATAINFO]\r\nFinishTask=0\r\nSoundTips=0\r\nIsSalePros=0\r\nIsproperty=0\r\nDownLoadImage=1\r\n"
      "ReplaceImage=1\r\nDownLoadImageMode=0\r\nDownMessage=0\r\n")));
  OptionsPage& o = Page();
  QWidget* target = o.Control(GetParam().target);
  ASSERT_TRUE(target);
  GetParam().act(o);
  // The message rules show and hide; every other rule enables and disables.
  if (QString::fromLatin1(GetParam().name).startsWith(QLatin1String("keep_some")))
    EXPECT_EQ(target->isVisibleTo(&o), GetParam().shownOrEnabled);
  else
    EXPECT_EQ(target->isEnabled(), GetParam().shownOrEnabled);
  EXPECT_TRUE(o.OptionsChanged);
}

INSTANTIATE_TEST_SUITE_P(Rules, EnablingRuleTest, ::testing::ValuesIn(kRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsPageTest, TheLoadAppliesEveryRuleAndAClickOnDescImagesCarriesTheReplaceBox) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral(
      "[UPDATAINFO]\r\nFinishTask=3\r\nDownLoadImage=1\r\nReplaceImage=0\r\nDownLoadImageMode=7\r\nDownMessage=1\r\n")));
  OptionsPage& o = Page();
  EXPECT_TRUE(o.Chk_Lapse->isEnabled());
  // On a load the replace options follow the description images, whatever the replace box says.
  EXPECT_TRUE(o.ReplaceOptionBtn->isEnabled());
  EXPECT_FALSE(o.LogoOrderOptionBtn->isEnabled());
  EXPECT_TRUE(o.MessCountLabel->isVisibleTo(&o));
  EXPECT_FALSE(o.OptionsChanged);
  Click(o.Chk_DownLoadImage);
  EXPECT_FALSE(o.Chk_ReplaceImage->isChecked());
  Click(o.Chk_DownLoadImage);
  EXPECT_TRUE(o.Chk_ReplaceImage->isChecked());
  EXPECT_TRUE(o.ReplaceOptionBtn->isEnabled());
}

TEST_F(OptionsPageTest, LeavingThePageAsksOnceAndNoKeepsTheControlsButNotTheValues) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=7\r\n")));
  TypeInto(Page().DBNEdit, QStringLiteral("9"));
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeaveQuestion, PromptAnswer::No);
  ShowPage(0);
  EXPECT_EQ(Page().DBNEdit->Text(), QStringLiteral("9"));
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.DBThreadNum, 7);
  // Asked once: back and away again asks nothing.
  ShowPage(1);
  ShowPage(0);
  EXPECT_EQ(prompts_.Pending(), 0);

  // A restart shows the file's values.
  window_.reset();
  dm_.Close();
  ASSERT_TRUE(Start());
  EXPECT_EQ(window_->Options->DBNEdit->Text(), QStringLiteral("7"));
}

TEST_F(OptionsPageTest, LeavingWithYesSavesEveryOption) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=7\r\nDownLoadImageMode=2\r\n")));
  TypeInto(Page().DBNEdit, QStringLiteral("9"));
  ChooseIndex(Page().DownLoadImageModeCbb, 7);
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeaveQuestion, PromptAnswer::Yes);
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, SavedText(), PromptAnswer::Ok);
  ShowPage(0);
  EXPECT_FALSE(Page().OptionsChanged);
  EXPECT_EQ(Stored("UPDATAINFO", "DBThreadNum"), QStringLiteral("9"));
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.DBThreadNum, 9);
  // The last image choice is stored as the "no main image" mode.
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.DownLoadImageMode, ImageModeFromIndex(7));
}

TEST_F(OptionsPageTest, AFailedWriteKeepsTheNewValuesAndClearsTheChangedFlag) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=7\r\nFinishTask=0\r\n")));
  OptionsPage& o = Page();
  ChooseIndex(o.TaskCbb, 2);
  TypeInto(o.PageNumEdit, QStringLiteral("60"));
  QFile::remove(SettingsIniPath(false));
  ASSERT_TRUE(QDir().mkpath(SettingsIniPath(false)));
  prompts_.ExpectMessage(Caption(), PromptIcon::Error, kSaveFailed, PromptAnswer::Ok);
  Click(o.SaveBtn);
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.FinishTask, 2);
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.PageNum, 60);
  // The failure box was the answer: leaving the page asks nothing (any box fails the test).
  EXPECT_FALSE(o.OptionsChanged);
  ShowPage(0);
}

// "0" typed and saved by "&S保 存"'s mnemonic with the focus still in the edit: the edit is left
// first, as a click on the button leaves it, so the minimum is stored, never the 0.
TEST_F(OptionsPageTest, ZeroTypedAndSavedByTheMnemonicStoresTheMinimum) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=7\r\nPageNum=40\r\n")));
  OptionsPage& o = Page();
  struct Row {
    grid::TDBNumberEditX* edit;
    const char* key;
  };
  for (const Row& row : {Row{o.DBNEdit, "DBThreadNum"}, Row{o.PageNumEdit, "PageNum"}}) {
    SCOPED_TRACE(row.key);
    TypeInto(row.edit, QStringLiteral("0"), false);
    ASSERT_EQ(row.edit->Text(), QStringLiteral("0"));
    prompts_.ExpectMessage(Caption(), PromptIcon::Information, SavedText(), PromptAnswer::Ok);
    PressMnemonic(window_.get(), Qt::Key_S);
    EXPECT_TRUE(ServeUntil([&] { return prompts_.Pending() == 0; }));
    EXPECT_EQ(Stored("UPDATAINFO", row.key), QStringLiteral("1"));
    EXPECT_EQ(row.edit->Text(), QStringLiteral("1"));
  }
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.DBThreadNum, 1);
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.PageNum, 1);
}

// A lone "-" left in the thread count and saved by the mnemonic: the edit is left first, as a
// click leaves it, so the count takes its minimum and every option is saved with it.
TEST_F(OptionsPageTest, ALoneMinusInAThreadCountSavedByTheMnemonicStoresTheMinimumAsAClickDoes) {
  ASSERT_NO_FATAL_FAILURE(StartWith(
      QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=7\r\nFinishTask=0\r\nBabyError=3\r\nPageNum=40\r\n")));
  OptionsPage& o = Page();
  ChooseIndex(o.TaskCbb, 2);  // "重启计算机", copied before the item threads
  TypeInto(o.BabyErrorEdit, QStringLiteral("6"));  // copied after them
  for (const bool byMnemonic : {false, true}) {
    SCOPED_TRACE(byMnemonic ? "mnemonic" : "click");
    TypeInto(o.DBNEdit, QStringLiteral("-"), false);
    ASSERT_EQ(o.DBNEdit->Text(), QStringLiteral("-"));
    prompts_.ExpectMessage(Caption(), PromptIcon::Information, SavedText(), PromptAnswer::Ok);
    if (byMnemonic)
      PressMnemonic(window_.get(), Qt::Key_S);
    else
      Click(o.SaveBtn);
    EXPECT_TRUE(ServeUntil([&] { return prompts_.Pending() == 0; }));
    const auto values = Settings().Snapshot();
    EXPECT_EQ(values->UPDATAINFO.FinishTask, 2);
    EXPECT_EQ(values->UPDATAINFO.DBThreadNum, 1);
    EXPECT_EQ(values->UPDATAINFO.BabyError, 6);
    EXPECT_EQ(Stored("UPDATAINFO", "DBThreadNum"), QStringLiteral("1"));
    EXPECT_EQ(Stored("UPDATAINFO", "FinishTask"), QStringLiteral("2"));
    EXPECT_EQ(Stored("UPDATAINFO", "BabyError"), QStringLiteral("6"));
    // Back to the earlier count, so the second save has something to write.
    TypeInto(o.DBNEdit, QStringLiteral("7"));
  }
}

TEST_F(OptionsPageTest, ShownOnlyMessageOptionsAreCopiedButNotWritten) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nClearMessForNum=40\r\n")));
  OptionsPage& o = Page();
  ChooseIndex(o.DownMessageCbb, 1);
  TypeInto(o.MessClearEdt, QStringLiteral("25"));
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, SavedText(), PromptAnswer::Ok);
  Click(o.SaveBtn);
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.DownMessage, 1);
  EXPECT_EQ(Stored("UPDATAINFO", "ClearMessForNum"), QStringLiteral("25"));
  EXPECT_TRUE(Stored("UPDATAINFO", "DownMessage").isEmpty());
}

TEST_F(OptionsPageTest, SinglePageModeAsksAndWritesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[BEFOREINFO]\r\nDownLoadMode=1\r\n")));
  QCheckBox* box = window_->Chk_DownloadMode;
  ASSERT_TRUE(box->isChecked());
  Click(box);
  EXPECT_EQ(Stored("BEFOREINFO", "DownLoadMode"), QStringLiteral("0"));
  const QString question = QStringLiteral("仅下载一页的所有") + ItemWord() +
                           QStringLiteral("，如果需要全店(全部)下载请别选择该功能！确定选择吗？");
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, question, PromptAnswer::Cancel);
  Click(box);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(Stored("BEFOREINFO", "DownLoadMode"), QStringLiteral("0"));
  EXPECT_FALSE(Settings().Snapshot()->BEFOREINFO.DownLoadMode);
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, question, PromptAnswer::Ok);
  Click(box);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(Stored("BEFOREINFO", "DownLoadMode"), QStringLiteral("1"));
}

TEST_F(OptionsPageTest, ANewSaveFileRefilesEveryRowAndRemembersTheImageFolders) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[SAVEIMAGE]\r\nDescImagePathAsCSV=1\r\n"
                                                   "[SAVEIMAGE_Wap]\r\nDescImagePathAsCSV_Wap=0\r\n")));
  ShowPage(0);
  QString error;
  for (int i = 1; i <= 3; ++i)
    ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("商品%1").arg(i), QStringLiteral("9.9"),
                         QStringLiteral("http://127.0.0.1/item%1").arg(i), QStringLiteral("old"), error),
              0)
        << error.toStdString();
  window_->Items().Requery(0, false);
  const QString folder = HomePath(QStringLiteral("out/"));
  const QString saveFile = folder + QStringLiteral("newfile.csv");
  window_->EdtSaveFile->setFocus();
  window_->EdtSaveFile->selectAll();
  QTest::keyClicks(window_->EdtSaveFile, saveFile);
  EXPECT_EQ(window_->Items().RowCount(), 3);
  SqlStatement count = dm_.Adc->Prepare(QStringLiteral("Select Count(*) from baby where FileName = ?"));
  count.Bind(1, QStringLiteral("newfile"));
  ASSERT_TRUE(count.Next());
  EXPECT_EQ(count.Int64(0), 3);
  EXPECT_EQ(Settings().Snapshot()->SAVEIMAGE.DescImagePath, folder);
  EXPECT_EQ(Stored("SAVEIMAGE", "DescImagePath"), folder);
  EXPECT_NE(Settings().Snapshot()->SAVEIMAGE_Wap.DescImagePath_Wap, folder);
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

TEST_F(OptionsPageTest, ThePageOpensOneDialogPerButtonAndTheWindowFreesThePlayer) {
  int alive = 0;
  const SoundPlayerFactory previous =
      SetSoundPlayerFactory([&alive] { return std::make_unique<SilentSoundPlayer>(&alive); });
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nSoundTips=1\r\n")));
  OptionsPage& o = Page();
  Click(o.Button4);
  Click(o.Button4);
  Click(o.Button5);
  Click(o.btnSoundOption);
  EXPECT_EQ(window_->findChildren<TAddDetailFrm*>().size(), 1);
  EXPECT_EQ(window_->findChildren<TSetProxyFrm*>().size(), 1);
  ASSERT_EQ(window_->findChildren<TFinishSoundFrm*>().size(), 1);
  TAddDetailFrm* extra = window_->findChildren<TAddDetailFrm*>()[0];
  EXPECT_TRUE(extra->isVisible());
  QTest::mouseClick(extra->ExitBtn, Qt::LeftButton);
  Click(o.Button4);
  EXPECT_EQ(window_->findChildren<TAddDetailFrm*>()[0], extra);
  EXPECT_TRUE(extra->isVisible());
  EXPECT_EQ(alive, 1);
  window_.reset();
  EXPECT_EQ(alive, 0);
  SetSoundPlayerFactory(previous);
}

}  // namespace
}  // namespace velmora::ui
