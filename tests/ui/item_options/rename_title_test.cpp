// The title replace dialog over its three rule sets: what each variant shows, what its save
// writes and, as much, what it leaves alone in the other two sets' keys and files.
#include "tests/ui/item_options/item_dialog_fixture.h"

#include "foundation/site.h"
#include "ui/controls/form_helpers.h"
#include "ui/item_options/rename_title_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace velmora::ui {
namespace {

// One row per variant of the dialog: the tag that selects it, the switch's section and key, three
// flag keys, two list files and where its help page is.
struct RuleSetCase {
  int tag;
  const char* switchSection;
  // The case of the key matters: the file key is BabyTITLEcharReplace, while the settings snapshot
  // field is BabyTitlecharReplace.
  const char* switchKey;  // as the file spells it
  // Even the _Wap and baby flags live under RENAMETITLE, which is why WriteAllSets writes them all
  // after a single header.
  const char* flags[3];   // case, width, blanks; all in RENAMETITLE
  const char* findFile;
  const char* replaceFile;
  // The help address is built at run time, as HelpBaseAddress() + helpPage() + anchor.
  QString (*helpPage)();
  const char* anchor;
};

// The tags are 0, 10 and 1, so the loops have to match cases by tag and not by position.
const RuleSetCase kCases[] = {
    {0, "RENAMETITLE", "TitlecharReplace", {"Titlechar_DXX", "Titlechar_QBJ", "Titlechar_KG"}, "Titlechar1List.txt",
     "Titlechar2List.txt", DescImageHelpUrl, "#Savepath"},
    {10, "RENAMETITLE_Wap", "TitlecharReplace_Wap", {"Titlechar_Wap_DXX", "Titlechar_Wap_QBJ", "Titlechar_Wap_KG"},
     "Titlechar1List_Wap.txt", "Titlechar2List_Wap.txt", WapImageHelpUrl, "#Savepath"},
    {1, "RENAMEBABYTITLE", "BabyTITLEcharReplace", {"BabyTitlechar_DXX", "BabyTitlechar_QBJ", "BabyTitlechar_KG"},
     "BabyTITLEchar1List.txt", "BabyTITLEchar2List.txt", HelpPageUrl, "#BabyKeywordFilters"},
};

class RenameTitleTest : public ItemDialogTest {
 protected:
  // Every switch and flag on, every list with lines naming its file.
  void WriteAllSets() {
    QString ini;
    for (const RuleSetCase& c : kCases) {
      ini += QStringLiteral("[%1]\r\n%2=1\r\n").arg(QLatin1String(c.switchSection), QLatin1String(c.switchKey));
      WriteList(QLatin1String(c.findFile), {QStringLiteral("查找") + QLatin1String(c.findFile)});
      WriteList(QLatin1String(c.replaceFile), {QStringLiteral("替换") + QLatin1String(c.replaceFile)});
    }
    ini += QStringLiteral("[RENAMETITLE]\r\n");
    for (const RuleSetCase& c : kCases)
      for (const char* flag : c.flags) ini += QLatin1String(flag) + QStringLiteral("=1\r\n");
    WriteSettings(ini);
  }

  // Returns the controls expected to follow the switch: 7 widgets, plus each of the two memos with
  // its three buttons, 15 in all.
  static std::vector<QWidget*> ListControls(TRenameTitleFrm& d) {
    std::vector<QWidget*> all = {d.mmoTitleCharReplace, d.FindLbl, d.ReplaceLbl, d.IgnoreLbl, d.chkDXX, d.chkQBJ, d.chkKG};
    for (TListMemo* m : {d.mmoTitleChar1, d.mmoTitleChar2})
      for (QWidget* w : std::initializer_list<QWidget*>{m->Memo, m->ClearBtn, m->ImportBtn, m->ExportBtn}) all.push_back(w);
    return all;
  }
};

TEST_F(RenameTitleTest, EachVariantShowsAndSavesOnlyItsOwnRuleSet) {
  for (const RuleSetCase& c : kCases) {
    SCOPED_TRACE(c.tag);
    // The files are rewritten on each pass because the previous pass saved its own set over them.
    WriteAllSets();
    TRenameTitleFrm dialog;
    // The tag is set before Show so that the show reads the chosen set.
    dialog.setProperty("tag", c.tag);
    Show(dialog);
    // All three variants share this title.
    EXPECT_EQ(dialog.windowTitle(), ItemWord() + QStringLiteral("标题 替换和删除功能"));
    EXPECT_TRUE(dialog.chkTitleCharReplace->isChecked());
    EXPECT_EQ(dialog.mmoTitleChar1->Memo->toPlainText(), QStringLiteral("查找") + QLatin1String(c.findFile));
    EXPECT_EQ(dialog.mmoTitleChar2->Memo->toPlainText(), QStringLiteral("替换") + QLatin1String(c.replaceFile));
    // The object name in the failure message tells which of the 15 widgets failed.
    for (QWidget* w : ListControls(dialog)) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // More replacements than finds, one flag off, then the switch off: every list control is
    // disabled, and what the memos hold is saved all the same.
    TypeLines(dialog.mmoTitleChar1, {QStringLiteral("秒杀"), QStringLiteral("代销")});
    // Two finds against three replacements: the save writes both lists exactly as typed, with
    // nothing trimmed to pair them up.
    TypeLines(dialog.mmoTitleChar2, {QStringLiteral("限时"), QStringLiteral("A"), QStringLiteral("B")});
    // chkQBJ drives flags[1], so after the save only that flag reads "0" and flags 0 and 2 stay
    // "1".
    Click(dialog.chkQBJ);
    // With the switch off, all 15 list controls go disabled, yet the memos' text is still saved.
    Click(dialog.chkTitleCharReplace);
    for (QWidget* w : ListControls(dialog)) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // ExpectSaved is called before the Save click it covers, as at every save in these files.
    ExpectSaved(dialog);
    Click(dialog.SaveBtn);
    EXPECT_FALSE(dialog.isVisible());

    // Each saved line ends in CRLF, the last one included.
    EXPECT_EQ(ListText(QLatin1String(c.findFile)), QStringLiteral("秒杀\r\n代销\r\n"));
    EXPECT_EQ(ListText(QLatin1String(c.replaceFile)), QStringLiteral("限时\r\nA\r\nB\r\n"));
    EXPECT_EQ(Stored(c.switchSection, c.switchKey), QStringLiteral("0"));
    EXPECT_EQ(Stored("RENAMETITLE", c.flags[0]), QStringLiteral("1"));
    EXPECT_EQ(Stored("RENAMETITLE", c.flags[1]), QStringLiteral("0"));
    EXPECT_EQ(Stored("RENAMETITLE", c.flags[2]), QStringLiteral("1"));
    // The other two sets keep every switch, flag and list file exactly as WriteAllSets wrote them.
    for (const RuleSetCase& other : kCases) {
      if (other.tag == c.tag) continue;
      EXPECT_EQ(Stored(other.switchSection, other.switchKey), QStringLiteral("1")) << other.switchKey;
      for (const char* flag : other.flags) EXPECT_EQ(Stored("RENAMETITLE", flag), QStringLiteral("1")) << flag;
      EXPECT_EQ(ListText(QLatin1String(other.findFile)), QStringLiteral("查找%1\r\n").arg(QLatin1String(other.findFile)));
      EXPECT_EQ(ListText(QLatin1String(other.replaceFile)), QStringLiteral("替换%1\r\n").arg(QLatin1String(other.replaceFile)));
    }

    // The next show reads the saved set back: switch off, so the lists stay disabled.
    Show(dialog);
    EXPECT_FALSE(dialog.chkTitleCharReplace->isChecked());
    EXPECT_FALSE(dialog.mmoTitleChar1->isEnabled());
    EXPECT_EQ(dialog.mmoTitleChar2->Memo->toPlainText(), QStringLiteral("限时\nA\nB"));
    // prompts_ records the opened address; the baby set's page differs from the others and its
    // anchor is #BabyKeywordFilters.
    Click(dialog.HelpBtn);
    ASSERT_FALSE(prompts_.OpenedAddresses().isEmpty());
    EXPECT_EQ(prompts_.OpenedAddresses().last().toString(), QUrl(HelpBaseAddress() + c.helpPage() + QLatin1String(c.anchor)).toString());
    dialog.hide();
  }
}

TEST_F(RenameTitleTest, ExitDiscardsEditsAndAnOpenersCaptionShowsOnlyWhileOpen) {
  WriteSettings(QStringLiteral("[RENAMEBABYTITLE]\r\nBabyTITLEcharReplace=1\r\n"));
  WriteList(QStringLiteral("BabyTITLEchar1List.txt"), {QStringLiteral("包邮")});
  // With nullptr as the form, ShowFormCaptioned builds one through the lambda with tag 1; owned
  // deletes it when the test ends.
  QDialog* form = ShowFormCaptioned(nullptr, [] { return new TRenameTitleFrm; }, QStringLiteral("商品标题 关键词过滤设置"), 1);
  std::unique_ptr<QDialog> owned(form);
  auto* dialog = qobject_cast<TRenameTitleFrm*>(form);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  // On its first show the dialog's own title replaces the opener's caption.
  EXPECT_EQ(dialog->windowTitle(), ItemWord() + QStringLiteral("标题 替换和删除功能"));
  EXPECT_EQ(dialog->mmoTitleChar1->Memo->toPlainText(), QStringLiteral("包邮"));
  // Used again while open: no new show, so the opener's caption stays.
  ShowFormCaptioned(form, [] { return nullptr; }, QStringLiteral("商品标题 关键词过滤设置"), 1);
  // With the open form passed in, the factory returns nullptr and the caption is applied to the
  // existing dialog; since no new show happens, that caption stays.
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("商品标题 关键词过滤设置"));

  TypeLines(dialog->mmoTitleChar1, {QStringLiteral("秒杀")});
  Click(dialog->chkTitleCharReplace);
  // Exit stores nothing, so the snapshot still holds the switch on and the single written line.
  Click(dialog->ExitBtn);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(Settings().Snapshot()->RENAMEBABYTITLE.BabyTitlecharReplace);
  EXPECT_EQ(Settings().Snapshot()->BabyTitlechar1List, QStringList{QStringLiteral("包邮")});
  // The next Show reloads from settings, which drops the typed line and the switch click.
  Show(*dialog);
  EXPECT_TRUE(dialog->chkTitleCharReplace->isChecked());
  EXPECT_EQ(dialog->mmoTitleChar1->Memo->toPlainText(), QStringLiteral("包邮"));
}

}  // namespace
}  // namespace velmora::ui
