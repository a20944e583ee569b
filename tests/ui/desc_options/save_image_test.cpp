// The description image save dialog: the example path over every first-level and second-level
// choice before any item run and after one, the path edit's refill and its check on leaving,
// the folder chooser, the title-rename button's enabling, and a running item run's folder word
// left alone while the dialog is edited.
#include "tests/ui/desc_options/desc_fixture.h"

#include "runtime/record/image_naming.h"
#include "foundation/settings/settings_state.h"
#include "ui/controls/form_helpers.h"
#include "ui/desc_options/save_image_form.h"
#include "ui/item_options/rename_title_form.h"

#include <QLabel>

namespace velmora::ui {
namespace {

class SaveImageTest : public DescDialogTest {
 protected:
  void Open() {
    base_ = dir_.filePath(QStringLiteral("描述图片"));
    WriteSettings(QStringLiteral("[SAVEIMAGE]\r\nDescImagePath=%1\r\nDescImagefolderSelect=2\r\nImageSubfolder=1\r\n").arg(base_));
    dialog_.SetSaveFileName(QStringLiteral("csv12131830"));
    Show(dialog_);
  }
  // The example after choosing the two levels (and typing the custom name when given).
  QString Example(int first, int second, const QString& custom = {}) {
    Choose(dialog_.ImagefolderSelectCmb, first);
    if (!custom.isNull()) {
      dialog_.ImagefolderEdt->setFocus();
      dialog_.ImagefolderEdt->selectAll();
      QTest::keyClick(dialog_.ImagefolderEdt, Qt::Key_Delete);
      Commit(dialog_.ImagefolderEdt, custom);
    }
    Choose(dialog_.ImageSubfolderCmb, second);
    return dialog_.ImagePathFullEdt->text();
  }

  QString base_;
  TSaveImageFrm dialog_;
};

TEST_F(SaveImageTest, TheExampleOverBothLevelsBeforeAndAfterAnItemRun) {
  Open();
  EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("商品描述图片 保存选项"));
  EXPECT_EQ(dialog_.SaveFileName(), QStringLiteral("csv12131830"));
  const QString seconds[] = {QStringLiteral("<商品标题>"), QStringLiteral("<商品编号>"), QStringLiteral("<随机码文件夹>"),
                             QStringLiteral("<日期时间文件夹>"), QString()};
  struct Row {
    int first;
    const char* custom;  // typed into the custom-name edit, null for none
    const char* level;   // the first level expected, "" for none
  };
  // Before a run in this process there is no random code or time stamp yet; an earlier run of the
  // process (the test repeated) left its own, which the example shows until the next run.
  const auto lastWord = [&](int mode) {
    const QString folder = DescImageFolderExample(base_, mode, QStringLiteral("csv12131830"), {});
    return folder == base_ ? QByteArray() : QFileInfo(folder).fileName().toUtf8();
  };
  const QByteArray lastCode = lastWord(0), lastStamp = lastWord(1);
  const Row beforeRun[] = {
      {0, nullptr, lastCode.constData()},
      {1, nullptr, lastStamp.constData()},
      {2, nullptr, "csv12131830"},
      {3, nullptr, "csv12131830_描述图片"},
      {4, "  本周上新 ", "本周上新"},
      {4, "", ""},
      {5, nullptr, ""},
  };
  const auto check = [&](const Row& row, const QString& level) {
    for (int second = 0; second < 5; ++second) {
      SCOPED_TRACE(testing::Message() << "first " << row.first << " second " << second);
      const QString expected = base_ + (level.isEmpty() ? QString() : QLatin1Char('/') + level) + QLatin1Char('/') + seconds[second];
      EXPECT_EQ(Example(row.first, second, row.custom ? QString::fromUtf8(row.custom) : QString()), expected);
    }
  };
  const QString word = DescImageFolderWord(false);
  for (const Row& row : beforeRun) check(row, QString::fromUtf8(row.level));
  // The example records nothing.
  EXPECT_EQ(DescImageFolderWord(false), word);

  // An item run starts: its random code and time stamp are what the example shows from now on.
  const QString stamp = QFileInfo(DescImageFolderName(base_, 1, QStringLiteral("csv1"), {}, true)).fileName();
  const QString code = QFileInfo(DescImageFolderName(base_, 0, QStringLiteral("csv1"), {}, true)).fileName();
  ASSERT_EQ(code.size(), 32);
  ASSERT_EQ(stamp.size(), 17);
  check({0, nullptr, ""}, code);
  check({1, nullptr, ""}, stamp);
  // Editing the dialog while that run goes on leaves the run's folder word alone.
  Example(4, 0, QStringLiteral("别的名字"));
  Example(2, 4);
  Choose(dialog_.ImagefolderSelectCmb, 5);
  EXPECT_EQ(DescImageFolderWord(false), code);
}

TEST_F(SaveImageTest, ThePathEditRefillsAndIsCheckedOnLeaving) {
  Open();
  // Emptied: the stored path comes back at once.
  dialog_.ImagePathEdt->setFocus();
  dialog_.ImagePathEdt->selectAll();
  QTest::keyClick(dialog_.ImagePathEdt, Qt::Key_Backspace);
  EXPECT_EQ(dialog_.ImagePathEdt->text(), base_);

  // A relative path: the box when the edit is left, and the focus back in the edit.
  dialog_.ImagePathEdt->setText(QStringLiteral("图片/描述"));
  dialog_.ImagePathEdt->setFocus();
  prompts_.ExpectMessage(dialog_.windowTitle(), PromptIcon::Information, TSaveImageFrm::BadPathText(), PromptAnswer::Ok);
  QTest::keyClick(dialog_.ImagePathEdt, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(QApplication::focusWidget(), dialog_.ImagePathEdt);
  // A well-formed path leaves quietly.
  dialog_.ImagePathEdt->setText(base_ + QStringLiteral("/新 "));
  QTest::keyClick(dialog_.ImagePathEdt, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), dialog_.ImagePathEdt);
  // The example trims the path; the save keeps it as typed.
  EXPECT_EQ(dialog_.ImagePathFullEdt->text(), base_ + QStringLiteral("/新/csv12131830/<商品编号>"));
  Save(dialog_);
  EXPECT_EQ(Settings().Snapshot()->SAVEIMAGE.DescImagePath, base_ + QStringLiteral("/新 "));
  ASSERT_TRUE(Settings().ReadParam(7));
  EXPECT_EQ(Settings().Snapshot()->SAVEIMAGE.DescImagePath, base_ + QStringLiteral("/新 "));
}

// Saved by "&S"'s mnemonic with an invalid path still in the edit: the edit is left first, so the
// path check shows its box as a click does; the check takes the focus back, so the button, which
// clicks only when the focus stayed with it, saves nothing.
TEST_F(SaveImageTest, AnInvalidPathSavedByTheMnemonicIsCheckedAndNotSaved) {
  Open();
  const QString file = SettingsText();
  dialog_.ImagePathEdt->setFocus();
  dialog_.ImagePathEdt->selectAll();
  QTest::keyClicks(dialog_.ImagePathEdt, QStringLiteral("pics/"));
  Commit(dialog_.ImagePathEdt, QStringLiteral("描述"));
  ASSERT_EQ(QApplication::focusWidget(), dialog_.ImagePathEdt);
  prompts_.ExpectMessage(dialog_.windowTitle(), PromptIcon::Information, TSaveImageFrm::BadPathText(), PromptAnswer::Ok);
  PressMnemonic(&dialog_, Qt::Key_S);
  EXPECT_TRUE(QTest::qWaitFor([this] { return prompts_.Pending() == 0; }));
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == dialog_.ImagePathEdt; }));
  QApplication::processEvents();
  EXPECT_FALSE(dialog_.SaveBtn->isDown());
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_EQ(SettingsText(), file);
  EXPECT_EQ(Settings().Snapshot()->SAVEIMAGE.DescImagePath, base_);
  // Corrected, the same mnemonic saves.
  dialog_.ImagePathEdt->selectAll();
  Commit(dialog_.ImagePathEdt, base_ + QStringLiteral("/新"));
  prompts_.ExpectMessage(dialog_.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
  PressMnemonic(&dialog_, Qt::Key_S);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog_.isVisible(); }));
  EXPECT_EQ(Settings().Snapshot()->SAVEIMAGE.DescImagePath, base_ + QStringLiteral("/新"));
}

TEST_F(SaveImageTest, TheFolderChooserAndTheTitleRenameButton) {
  Open();
  const QString chosen = dir_.filePath(QStringLiteral("选好的"));
  prompts_.ExpectFolder(chosen);
  QTest::mouseClick(dialog_.BrowseBtn, Qt::LeftButton);
  EXPECT_EQ(dialog_.ImagePathEdt->text(), chosen);
  // Cancelled: nothing changes.
  prompts_.ExpectFolder(QString());
  QTest::mouseClick(dialog_.BrowseBtn, Qt::LeftButton);
  EXPECT_EQ(dialog_.ImagePathEdt->text(), chosen);

  const char* const hints[] = {"标题含有特殊字符将被过滤", "该编号可打开CSV文件查看", "创建32位随机码文件夹",
                               "创建17位日期时间文件夹", "不便于区分每个商品图片"};
  for (int second = 0; second < 5; ++second) {
    Choose(dialog_.ImageSubfolderCmb, second);
    EXPECT_EQ(dialog_.btnTitleRename->isEnabled(), second == 0) << second;
    EXPECT_EQ(dialog_.lblTitletips->isEnabled(), second == 0) << second;
    EXPECT_EQ(dialog_.SubFolderlbl->text(), QString::fromUtf8(hints[second]));
  }
  Choose(dialog_.ImagefolderSelectCmb, 4);
  EXPECT_TRUE(dialog_.ImagefolderEdt->isEnabled());
  EXPECT_EQ(dialog_.RandomLbl->text(), QString());
  Choose(dialog_.ImagefolderSelectCmb, 3);
  EXPECT_FALSE(dialog_.ImagefolderEdt->isEnabled());
  EXPECT_EQ(dialog_.RandomLbl->text(), QStringLiteral("例如\"csvXXXX_描述图片\""));
  Save(dialog_);
  EXPECT_EQ(Stored("SAVEIMAGE", "DescImagePath"), chosen);
  EXPECT_EQ(Stored("SAVEIMAGE", "DescImagefolderSelect"), QStringLiteral("3"));
  EXPECT_EQ(Stored("SAVEIMAGE", "ImageSubfolder"), QStringLiteral("4"));
}

TEST_F(SaveImageTest, TheTitleRenameButtonOpensTheFolderNameRules) {
  Open();
  Choose(dialog_.ImageSubfolderCmb, 0);
  QTest::mouseClick(dialog_.btnTitleRename, Qt::LeftButton);
  auto* rename = qobject_cast<TRenameTitleFrm*>(dialog_.TitleRenameDialog());
  ASSERT_NE(rename, nullptr);
  EXPECT_TRUE(rename->isVisible());
  EXPECT_EQ(rename->property("tag").toInt(), 0);
  EXPECT_EQ(rename->Memo1->text(),
            QStringLiteral("这里可以替换(删除)商品标题的一些字符，缩短和优化文件夹的名字。如果替换(删除)后的商品标题变成空的，"
                           "二级文件夹名称将会使用“商品编号”代替。"));
  // Clicked again while it is open: the same window, now with the opener's caption.
  QTest::mouseClick(dialog_.btnTitleRename, Qt::LeftButton);
  EXPECT_EQ(dialog_.TitleRenameDialog(), rename);
  EXPECT_EQ(rename->windowTitle(), QStringLiteral("商品描述图片 保存文件夹 商品标题 重命名选项"));
  // It edits the folder-name rule set.
  Click(rename->chkTitleCharReplace);
  prompts_.ExpectMessage(rename->windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
  QTest::mouseClick(rename->SaveBtn, Qt::LeftButton);
  EXPECT_TRUE(Settings().Snapshot()->RENAMETITLE.TitlecharReplace);
  EXPECT_FALSE(Settings().Snapshot()->RENAMEBABYTITLE.BabyTitlecharReplace);
}

// The save file's base name is handed over before each show and while the dialog is open; the
// caption stays the dialog's own, and an empty name gives an example without a save-file part.
TEST_F(SaveImageTest, TheSaveFileNameHandedOverMakesTheExample) {
  WriteSettings(QStringLiteral("[SAVEIMAGE]\r\nDescImagePath=/图片\r\nDescImagefolderSelect=3\r\nImageSubfolder=4\r\n"));
  const struct {
    const char* name;
    bool hideFirst;
    const char* example;
  } opens[] = {{"csv0101", true, "/图片/csv0101_描述图片/"},
               {"csv0202", true, "/图片/csv0202_描述图片/"},
               {"csv0303", false, "/图片/csv0303_描述图片/"},
               {"", true, "/图片/_描述图片/"}};
  for (const auto& open : opens) {
    SCOPED_TRACE(open.name);
    if (open.hideFirst) dialog_.hide();
    dialog_.SetSaveFileName(QString::fromUtf8(open.name));
    Show(dialog_);
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("商品描述图片 保存选项"));
    EXPECT_EQ(dialog_.ImagePathFullEdt->text(), QString::fromUtf8(open.example));
  }
}

}  // namespace
}  // namespace velmora::ui
