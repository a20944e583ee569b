// The description options dialog and the image-jump address dialog together: the notice and
// the jump dialog when the jump option has no usable address, the jump option switched off and
// section 36 saved when the jump dialog closes without one, the placeholder edits, the
// default-server switch, the width fallbacks and the contact box's site text.
#include "tests/ui/desc_options/desc_fixture.h"

#include "foundation/settings/hosts.h"
#include "tests/support/event_wait.h"
#include "ui/desc_options/desc_option_form.h"
#include "ui/desc_options/image_jump_option_form.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace velmora::ui {
namespace {

class DescOptionTest : public DescDialogTest {
 protected:
  void ExpectNotice() {
    prompts_.ExpectMessage(QStringLiteral("商品描述其它选项设置"), PromptIcon::Information, TDescOptionFrm::JumpNoticeText(),
                           PromptAnswer::Ok);
  }
  static void Leave(QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Tab); }
};

TEST_F(DescOptionTest, CheckingTheJumpOptionNeedsAUsableAddress) {
  struct Row {
    const char* what;
    const char* jumpKeys;
    bool notice;
  };
  const Row rows[] = {
      {"nothing saved", "", true},
      {"a site without a file", "ImageJumpSite=img.example.cn\r\n", true},
      {"a file without a site", "ImageJumpFile=jump.php\r\n", true},
      {"site and file", "ImageJumpSite=img.example.cn\r\nImageJumpFile=jump.php\r\n", false},
      {"the default server", "ImageJump_UseDefault=1\r\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteSettings(QStringLiteral("[IMAGEJUMPOPTION]\r\n") + QString::fromUtf8(row.jumpKeys));
    ASSERT_TRUE(Settings().ReadParam(57));
    TDescOptionFrm dialog;
    Show(dialog);
    EXPECT_FALSE(dialog.ImageJumpOptionBtn->isEnabled());
    if (row.notice) ExpectNotice();
    Click(dialog.chk_ImageLinkJump);
    EXPECT_EQ(prompts_.Pending(), 0);
    EXPECT_TRUE(dialog.ImageJumpOptionBtn->isEnabled());
    EXPECT_EQ(dialog.ImageJumpDialog() != nullptr && dialog.ImageJumpDialog()->isVisible(), row.notice);
  }
}

TEST_F(DescOptionTest, ClosingTheJumpDialogWithoutAnAddressUnchecksTheOptionAndSavesItsSection) {
  WriteSettings(QStringLiteral("[DescOption]\r\nDeleteImageLink=0\r\n"));
  TDescOptionFrm dialog;
  Show(dialog);
  Click(dialog.Chk_DeleteImageLink);
  ExpectNotice();
  Click(dialog.chk_ImageLinkJump);
  TImageJumpOptionFrm* jump = dialog.ImageJumpDialog();
  ASSERT_NE(jump, nullptr);
  Show(*jump);
  // A site typed, no file: leaving by "&T退  出" keeps nothing and the address stays unusable.
  TypeInto(jump->ImageJumpSiteEdt, QStringLiteral("img.example.cn"));
  QTest::mouseClick(jump->ExitBtn, Qt::LeftButton);
  EXPECT_FALSE(jump->isVisible());
  EXPECT_FALSE(dialog.chk_ImageLinkJump->isChecked());
  EXPECT_FALSE(dialog.ImageJumpOptionBtn->isEnabled());
  EXPECT_TRUE(dialog.isVisible());
  // Saved without a box: the whole section as the dialog holds it.
  EXPECT_EQ(Stored("DescOption", "ImageLinkJump"), QStringLiteral("0"));
  EXPECT_EQ(Stored("DescOption", "DeleteImageLink"), QStringLiteral("1"));
  EXPECT_EQ(Stored("IMAGEJUMPOPTION", "ImageJumpSite"), QString());

  // The CDN box meanwhile: the same notice while the jump option is checked without an address.
  WriteSettings(QStringLiteral("[DescOption]\r\nImageLinkJump=1\r\n"));
  dialog.hide();
  Show(dialog);
  EXPECT_TRUE(dialog.chk_ImageLinkJump->isChecked());
  ExpectNotice();
  Click(dialog.chk_ImageLinkReplace);
  ASSERT_TRUE(jump->isVisible());
  Show(*jump);
  // Saving a complete address keeps the option.
  TypeInto(jump->ImageJumpSiteEdt, QStringLiteral("img.example.cn"));
  TypeInto(jump->ImageJumpFileEdt, QStringLiteral("jump.php"));
  Save(*jump);
  EXPECT_TRUE(dialog.chk_ImageLinkJump->isChecked());
  EXPECT_EQ(Stored("IMAGEJUMPOPTION", "ImageJumpFile"), QStringLiteral("jump.php"));
  EXPECT_EQ(Stored("DescOption", "ImageLinkJump"), QStringLiteral("1"));
}

TEST_F(DescOptionTest, WidthEditsFallBackAndFollowTheirBox) {
  WriteSettings(QStringLiteral("[DescOption]\r\nImageChangeWidth=1\r\nImageChangeWidth_Source=800\r\nImageChangeWidth_Dest=700\r\n"));
  TDescOptionFrm dialog;
  dialog.show();
  TypeInto(dialog.edt_ImageChangeWidth1, QString());
  EXPECT_EQ(dialog.edt_ImageChangeWidth1->Text(), QStringLiteral("790"));
  TypeInto(dialog.edt_ImageChangeWidth2, QString());
  EXPECT_EQ(dialog.edt_ImageChangeWidth2->Text(), QStringLiteral("750"));
  Click(dialog.chk_ImageChangeWidth);
  EXPECT_FALSE(dialog.edt_ImageChangeWidth1->isEnabled());
  EXPECT_FALSE(dialog.WidthLbl2->isEnabled());
  Click(dialog.Chk_DeleteTableTag);
  EXPECT_TRUE(dialog.mmo_DeleteTableTag->isEnabled());
  Save(dialog);
  EXPECT_EQ(Stored("DescOption", "ImageChangeWidth_Source"), QStringLiteral("790"));
  EXPECT_EQ(Stored("DescOption", "ImageChangeWidth_Dest"), QStringLiteral("750"));
  EXPECT_EQ(Stored("DescOption", "ImageChangeWidth"), QStringLiteral("0"));
}

TEST_F(DescOptionTest, TheContactBoxNamesTheSitesContactTool) {
  const std::pair<int, const char*> rows[] = {{4, "删除旺旺代码"}, {1, "删除QQ代码"}, {0, "删除旺旺代码"}};
  for (const auto& [site, caption] : rows) {
    OverrideSiteCodeForTests(site);
    TDescOptionFrm dialog;
    dialog.show();
    EXPECT_EQ(dialog.Chk_DeleteWangLink->text(), QString::fromUtf8(caption)) << site;
  }
  ClearSiteCodeOverride();
}

class ImageJumpTest : public DescDialogTest {};

TEST_F(ImageJumpTest, PlaceholdersAreGreyAndNeverSaved) {
  TImageJumpOptionFrm dialog;
  Show(dialog);
  QLineEdit* site = dialog.ImageJumpSiteEdt;
  QLineEdit* file = dialog.ImageJumpFileEdt;
  EXPECT_EQ(site->text(), HostOf(HostRole::ImageJumpService));
  EXPECT_EQ(file->text(), QStringLiteral("repic.aspx"));
  const QColor grey = QApplication::palette().color(QPalette::PlaceholderText);
  const QColor plain = QApplication::palette().color(QPalette::Text);
  ASSERT_NE(grey, plain);
  EXPECT_EQ(site->palette().color(QPalette::Text), grey);
  EXPECT_EQ(TImageJumpOptionFrm::EditTag(site), 0);

  // Entering empties the placeholder; leaving empty brings it back.
  site->setFocus();
  EXPECT_EQ(site->text(), QString());
  EXPECT_EQ(site->palette().color(QPalette::Text), plain);
  QTest::keyClick(site, Qt::Key_Tab);
  EXPECT_EQ(site->text(), HostOf(HostRole::ImageJumpService));
  EXPECT_EQ(site->palette().color(QPalette::Text), grey);

  // A value typed counts at once: saved from the keyboard without leaving the edit, it is kept.
  file->setFocus();
  QTest::keyClicks(file, QStringLiteral("jump.php"));
  EXPECT_EQ(TImageJumpOptionFrm::EditTag(file), 1);
  prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
  QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
  // The mnemonic clicks after its button's short press show.
  EXPECT_TRUE(ServeUntil([&] { return !dialog.isVisible(); }));
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(Stored("IMAGEJUMPOPTION", "ImageJumpSite"), QString());
  EXPECT_EQ(Stored("IMAGEJUMPOPTION", "ImageJumpFile"), QStringLiteral("jump.php"));

  // Shown again: the stored value in the window text colour, the placeholder in grey.
  Show(dialog);
  EXPECT_EQ(file->text(), QStringLiteral("jump.php"));
  EXPECT_EQ(file->palette().color(QPalette::Text), plain);
  EXPECT_EQ(TImageJumpOptionFrm::EditTag(file), 1);
  EXPECT_EQ(TImageJumpOptionFrm::EditTag(site), 0);
  // An emptied user value is no value.
  file->setFocus();
  file->selectAll();
  QTest::keyClick(file, Qt::Key_Backspace);
  QTest::keyClick(file, Qt::Key_Tab);
  EXPECT_EQ(file->text(), QStringLiteral("repic.aspx"));
  Save(dialog);
  EXPECT_EQ(Stored("IMAGEJUMPOPTION", "ImageJumpFile"), QString());
}

TEST_F(ImageJumpTest, AnEmptiedEditKeepsNoPlaceholderWhileItsMenuIsOpen) {
  TImageJumpOptionFrm dialog;
  Show(dialog);
  QLineEdit* site = dialog.ImageJumpSiteEdt;
  site->setFocus();
  ASSERT_EQ(site->text(), QString());
  // The edit's own menu waits in its own loop: looked at, then closed.
  QString whileOpen = QStringLiteral("<no menu>");
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    watch.stop();
    whileOpen = site->text();
    menu->close();
  });
  watch.start();
  const QPoint at(5, site->height() / 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, site->mapToGlobal(at));
  QApplication::sendEvent(site, &click);
  ASSERT_TRUE(ServeUntil([&] { return !watch.isActive(); }));
  EXPECT_EQ(whileOpen, QString()) << whileOpen.toStdString();
  // Leaving for another control still brings it back.
  QApplication::setActiveWindow(&dialog);
  site->setFocus();
  ASSERT_EQ(site->text(), QString());
  QTest::keyClick(site, Qt::Key_Tab);
  EXPECT_EQ(site->text(), HostOf(HostRole::ImageJumpService));
}

TEST_F(ImageJumpTest, TheDefaultServerDisablesTheEditsAndKeepsTheirValues) {
  WriteSettings(QStringLiteral("[IMAGEJUMPOPTION]\r\nImageJumpSite=img.example.cn\r\nImageJumpFile=jump.php\r\n"));
  TImageJumpOptionFrm dialog;
  dialog.show();
  Click(dialog.ImageJump_UseDefaultChk);
  for (QWidget* w : std::initializer_list<QWidget*>{dialog.ImageJumpMmo, dialog.ImageJumpSiteLbl, dialog.ImageJumpSiteEdt,
                                                    dialog.ImageJumpFileLbl, dialog.ImageJumpFileEdt})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  Save(dialog);
  EXPECT_EQ(Stored("IMAGEJUMPOPTION", "ImageJump_UseDefault"), QStringLiteral("1"));
  EXPECT_EQ(Stored("IMAGEJUMPOPTION", "ImageJumpSite"), QStringLiteral("img.example.cn"));
  EXPECT_EQ(Stored("IMAGEJUMPOPTION", "ImageJumpFile"), QStringLiteral("jump.php"));
}

}  // namespace
}  // namespace velmora::ui
