// The image link replace dialog: the address edit's enabling and its trailing "/", and the
// three examples as the save dialog's folder levels and the last item run's folder word give
// them.
#include "tests/ui/desc_options/desc_fixture.h"

#include "runtime/record/image_naming.h"
#include "foundation/settings/hosts.h"
#include "ui/desc_options/replace_option_form.h"

#include <QLabel>

namespace velmora::ui {
namespace {

// The dialog is a member, so every Open in a test reuses one window.
class ReplaceOptionTest : public DescDialogTest {
 protected:
  // Writes the folder levels of the save dialog and the replace options, then rereads the settings
  // so the dialog builds its examples from these values.
  void Open(int first, int second, int type, const QString& address) {
    WriteSettings(QStringLiteral("[SAVEIMAGE]\r\nDescImagefolderSelect=%1\r\nImageSubfolder=%2\r\n"
                                 "[ReplaceOption]\r\nReplaceType=%3\r\nReplaceAddr=%4\r\n")
                      .arg(first).arg(second).arg(type).arg(address));
    // A failure here returns from Open only; the test goes on with the next statement.
    ASSERT_TRUE(Settings().ReadParam(7));
    Show(dialog_);
  }
  TReplaceOptionFrm dialog_;
};

TEST_F(ReplaceOptionTest, ExamplesFollowTheFolderLevelsAndTheRunsFolderWord) {
  struct Row {
    const char* what;
    int first, second;
    int runMode;  // the first level the last item run used: 2 leaves a folder word, 5 none
    const char* local;
    const char* web;
  };
  // Traced from the rows: levels 0 and 1 give both folder words; a second level of 4 drops the
  // second word; a first level of 4 shows only the second; 5 and 4 after run mode 5 leave the bare
  // image name; 5 and 2 after run mode 2 show both words again.
  const Row rows[] = {
      {"both levels", 0, 1, 5, "D:\\Images\\一级文件夹1\\二级文件夹1\\示例图片.jpg",
       "http://img.example.cn/a/一级文件夹1/二级文件夹1/示例图片.jpg"},
      {"second level ignored", 0, 4, 5, "D:\\Images\\一级文件夹1\\示例图片.jpg",
       "http://img.example.cn/a/一级文件夹1/示例图片.jpg"},
      {"custom first level, no run word", 4, 0, 5, "D:\\Images\\二级文件夹1\\示例图片.jpg",
       "http://img.example.cn/a/二级文件夹1/示例图片.jpg"},
      {"first level ignored, no run word", 5, 4, 5, "D:\\Images\\示例图片.jpg", "http://img.example.cn/a/示例图片.jpg"},
      {"first level ignored after a run with one", 5, 2, 2, "D:\\Images\\一级文件夹1\\二级文件夹1\\示例图片.jpg",
       "http://img.example.cn/a/一级文件夹1/二级文件夹1/示例图片.jpg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Records a last item run with this row's mode before the dialog opens, which sets the folder
    // word the examples use.
    DescImageFolderName(dir_.path(), row.runMode, QStringLiteral("csv01"), {}, true);
    Open(row.first, row.second, 1, QStringLiteral("http://img.example.cn/a/"));
    // With type 1 the local example is the disk path and the web example puts the address in front
    // of the same folders.
    EXPECT_EQ(dialog_.Realedt->text(), QString::fromUtf8(row.local));
    EXPECT_EQ(dialog_.Replaceedt->text(), QString::fromUtf8(row.web));
    // Type 0 disables the address and its label, and the web example falls back to the local path.
    Choose(dialog_.ReplaceTypeCmb, 0);
    EXPECT_FALSE(dialog_.ReplaceAddrEdt->isEnabled());
    EXPECT_FALSE(dialog_.ReplaceAddrlbl->isEnabled());
    EXPECT_EQ(dialog_.Replaceedt->text(), QString::fromUtf8(row.local));
    // Hidden so that the next row's Open shows the dialog afresh.
    dialog_.hide();
  }
  // After the loop the source example ends with the sample image name and carries the Amazon
  // marketplace host.
  EXPECT_TRUE(dialog_.SourceEdt->text().endsWith(QStringLiteral("/示例图片.jpg")));
  EXPECT_TRUE(dialog_.SourceEdt->text().contains(HostOf(HostRole::AmazonMarketplace)));
}

TEST_F(ReplaceOptionTest, LeavingTheAddressAppendsTheSlash) {
  DescImageFolderName(dir_.path(), 2, QStringLiteral("csv01"), {}, true);
  // Type 0 with no address: the edit stays disabled until type 1 is chosen.
  Open(0, 1, 0, QString());
  EXPECT_FALSE(dialog_.ReplaceAddrEdt->isEnabled());
  Choose(dialog_.ReplaceTypeCmb, 1);
  ASSERT_TRUE(dialog_.ReplaceAddrEdt->isEnabled());
  dialog_.ReplaceAddrEdt->setFocus();
  QTest::keyClicks(dialog_.ReplaceAddrEdt, QStringLiteral("http://img.example.cn/pics"));
  // While typing, the example joins the address as typed, with no "/" added yet.
  EXPECT_EQ(dialog_.Replaceedt->text(), QStringLiteral("http://img.example.cn/pics一级文件夹1/二级文件夹1/示例图片.jpg"));
  // Leaving the edit adds the closing "/".
  QTest::keyClick(dialog_.ReplaceAddrEdt, Qt::Key_Tab);
  EXPECT_EQ(dialog_.ReplaceAddrEdt->text(), QStringLiteral("http://img.example.cn/pics/"));
  EXPECT_EQ(dialog_.Replaceedt->text(), QStringLiteral("http://img.example.cn/pics/一级文件夹1/二级文件夹1/示例图片.jpg"));
  // An emptied address becomes "/".
  dialog_.ReplaceAddrEdt->setFocus();
  dialog_.ReplaceAddrEdt->selectAll();
  // Emptied and then left, the edit holds "/" alone.
  QTest::keyClick(dialog_.ReplaceAddrEdt, Qt::Key_Backspace);
  QTest::keyClick(dialog_.ReplaceAddrEdt, Qt::Key_Tab);
  EXPECT_EQ(dialog_.ReplaceAddrEdt->text(), QStringLiteral("/"));
  // The "/" typed on leaving is what gets saved.
  Save(dialog_);
  EXPECT_EQ(Stored("ReplaceOption", "ReplaceType"), QStringLiteral("1"));
  EXPECT_EQ(Stored("ReplaceOption", "ReplaceAddr"), QStringLiteral("/"));
}

// Saved by "&S"'s mnemonic with the focus still in the address: the address is left first, so
// the folder is stored with its closing "/" (an emptied one as "/") as a click stores it.
TEST_F(ReplaceOptionTest, ASaveByTheMnemonicStoresTheFolderWithItsSlash) {
  // Each address typed and the value that must be stored; an empty entry stores "/".
  const struct {
    QString typed;
    QString stored;
  } rows[] = {{QStringLiteral("http://img.example.cn/pics"), QStringLiteral("http://img.example.cn/pics/")},
              {QString(), QStringLiteral("/")}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed.toStdString());
    // Each row writes fresh settings and reopens the dialog, which the previous row's save closed.
    Open(0, 1, 1, QStringLiteral("http://img.example.cn/a/"));
    TypeInto(dialog_.ReplaceAddrEdt, row.typed);
    // The focus is still in the address, so the mnemonic save has to leave the edit before saving.
    ASSERT_TRUE(dialog_.ReplaceAddrEdt->hasFocus());
    prompts_.ExpectMessage(dialog_.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
    PressMnemonic(&dialog_, Qt::Key_S);
    // Waits while events run, until the dialog closes or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog_.isVisible(); }));
    EXPECT_EQ(prompts_.Pending(), 0);
    EXPECT_EQ(Stored("ReplaceOption", "ReplaceAddr"), row.stored);
    // The in-memory settings must hold the slash as well as the file.
    EXPECT_EQ(Settings().Snapshot()->ReplaceOption.ReplaceAddr, row.stored);
  }
}

}  // namespace
}  // namespace velmora::ui
