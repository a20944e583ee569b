// The other-settings dialog worked by clicks: the package kind with its V4.X question and
// USERDEFINE.UDValiDate, and the close-box choice that takes effect at once but reaches the file
// only with its own section.
#include "tests/ui/options/dialog_fixture.h"
#include "foundation/site.h"
#include "ui/options/set_option_form.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace velmora::ui {
namespace {

class SetOptionTest : public DialogTest {
 protected:
  static void Click(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }
};

TEST_F(SetOptionTest, SavingWritesTheKindAndLeavesTheCloseChoiceInMemory) {
  WriteSettings(QStringLiteral("[OtherINFO]\r\nSaveDataType=0\r\n[USERDEFINE]\r\nUDValiDate=7\r\n[CLOSEINFO]\r\nMinWhenClose=1\r\n"));
  Settings().ReadParam(0);
  TSetOptionFrm dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.DoRG[0]->isChecked());
  ASSERT_EQ(PackageKindToRadio(0), 0);
  EXPECT_TRUE(dialog.VersionRG[0]->isChecked());
  // The 1688 kind resets the valid days.
  Click(dialog.VersionRG[3]);
  Click(dialog.DoRG[1]);
  prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
  QTest::mouseClick(dialog.SaveBtn, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(Settings().Snapshot()->CLOSEINFO.MinWhenClose);
  EXPECT_EQ(Stored("CLOSEINFO", "MinWhenClose"), QStringLiteral("1"));
  EXPECT_EQ(Stored("OtherINFO", "SaveDataType"), QStringLiteral("3"));
  EXPECT_EQ(Stored("USERDEFINE", "UDValiDate"), QStringLiteral("0"));
  // The close section's own save writes it.
  ASSERT_TRUE(Settings().SaveParam(2));
  EXPECT_EQ(Stored("CLOSEINFO", "MinWhenClose"), QStringLiteral("0"));
}

TEST_F(SetOptionTest, TheV4QuestionAndTheSiteOrder) {
  TSetOptionFrm dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  prompts_.ExpectMessageStarting(dialog.windowTitle(), PromptIcon::Information, QStringLiteral("由于淘宝助理升级"), PromptAnswer::No);
  Click(dialog.VersionRG[1]);
  EXPECT_TRUE(dialog.VersionRG[0]->isChecked());
  dialog.hide();

  OverrideSiteCodeForTests(SitePaipai);
  TSetOptionFrm paipai;
  paipai.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&paipai));
  EXPECT_EQ(paipai.VersionRG[0]->text(), QStringLiteral("拍拍助理2013系列数据格式"));
  prompts_.ExpectMessageStarting(paipai.windowTitle(), PromptIcon::Information, QStringLiteral("由于淘宝助理升级"), PromptAnswer::Yes);
  Click(paipai.VersionRG[2]);
  EXPECT_TRUE(paipai.VersionRG[2]->isChecked());
  ClearSiteCodeOverride();
}

}  // namespace
}  // namespace velmora::ui
