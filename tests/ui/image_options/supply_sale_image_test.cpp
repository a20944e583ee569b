// The colour-image fill dialog: the three priorities with their notice and seeded shuffle, the
// main-image boxes that keep one checked, the sources' enabling, the picture paths, the size
// edits whose emptied text fails the save, and the help page without an anchor.
#include "tests/ui/image_options/image_dialog_fixture.h"

#include "engine/steps/item_text.h"
#include "foundation/settings/settings_state.h"
#include "tests/support/test_files.h"
#include "ui/controls/list_memo.h"
#include "ui/image_options/exclusive_combos.h"
#include "ui/image_options/supply_sale_image_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QRandomGenerator>

namespace velmora::ui {
namespace {

const QString kStored = QStringLiteral(
    "[SupplySaleImage]\r\nSupplyOrderOne=2\r\nSupplyOrderTwo=3\r\nSupplyOrderThree=1\r\nSupplyMainImage=1\r\n"
    "SupplyMI_One=0\r\nSupplyMI_Two=1\r\nSupplyMI_Three=0\r\nSupplyMI_Four=0\r\nSupplyMI_Five=0\r\nSupplyMI_Six=0\r\n"
    "SupplyDescImage=1\r\nSupplyDI_Width=300\r\nSupplyDI_Height=80\r\nSupplyUserImage=0\r\n");

class SupplyTest : public ImageDialogTest {
 protected:
  QComboBox* Priority(int i) { return d_.Priorities->Combos()[size_t(i)]; }
  QString StoredPriorities() const {
    return Stored("SupplySaleImage", "SupplyOrderOne") + Stored("SupplySaleImage", "SupplyOrderTwo") +
           Stored("SupplySaleImage", "SupplyOrderThree");
  }
  TSupplySaleImageFrm d_;
};

TEST_F(SupplyTest, AnEmptiedPriorityIsNoticedAndTheStoredOrderKept) {
  WriteSettings(kStored);
  ShowDialog(d_);
  EXPECT_EQ(Items(Priority(0)), QStringList({"", "2"}));
  ChooseText(Priority(0), QString());
  // The freed 2 is offered to the others.
  EXPECT_EQ(Items(Priority(1)), QStringList({"", "2", "3"}));
  Click(d_.chkSupplyMI[3]);
  ExpectInfo(d_, QStringLiteral("填充方式优先顺序里面有的顺序还没有选择，保存后将恢复成修改前的选项！"));
  SaveOk(d_);
  EXPECT_EQ(StoredPriorities(), QStringLiteral("231"));
  // The rest of the section is saved all the same.
  EXPECT_EQ(Stored("SupplySaleImage", "SupplyMI_Four"), QStringLiteral("1"));
}

TEST_F(SupplyTest, RandomAndSequenceLeaveOneNumberBesideTheEmptyItem) {
  WriteSettings(kStored);
  QRandomGenerator rng(7);
  QRandomGenerator same(7);
  d_.SetRandomGenerator(&rng);
  ShowDialog(d_);
  QTest::mouseClick(d_.btnSupplyRandom, Qt::LeftButton);
  const QVector<int> drawn = RandomPermutation(3, false, {}, 0, &same);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Items(Priority(i)), QStringList({"", QString::number(drawn[i])})) << i;
  QTest::mouseClick(d_.btnSupplySequence, Qt::LeftButton);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Items(Priority(i)), QStringList({"", QString::number(i + 1)})) << i;
  SaveOk(d_);
  EXPECT_EQ(StoredPriorities(), QStringLiteral("123"));
}

TEST_F(SupplyTest, AStoredOrderThatIsNoPermutationShowsOneTwoThree) {
  WriteSettings(QStringLiteral("[SupplySaleImage]\r\nSupplyOrderOne=3\r\nSupplyOrderTwo=3\r\nSupplyOrderThree=1\r\n"));
  ShowDialog(d_);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Priority(i)->currentText(), QString::number(i + 1));
}

TEST_F(SupplyTest, TheOnlyCheckedMainImageCannotBeUnchecked) {
  WriteSettings(kStored);
  ShowDialog(d_);
  ExpectInfo(d_, QStringLiteral("主图至少要选择一张！"));
  Click(d_.chkSupplyMI[1]);
  EXPECT_TRUE(d_.chkSupplyMI[1]->isChecked());
  // With a second one checked, either may go.
  Click(d_.chkSupplyMI[5]);
  Click(d_.chkSupplyMI[1]);
  EXPECT_FALSE(d_.chkSupplyMI[1]->isChecked());
}

TEST_F(SupplyTest, EachSourceSwitchEnablesItsControlsAndOffSourcesStillSave) {
  WriteSettings(kStored);
  WriteBytes(SettingsFolder(true) + QStringLiteral("/SupplyUI_Path.txt"), "/pics/a.jpg\r\n");
  ShowDialog(d_);
  const QList<QWidget*> user = {d_.mmoSupplyUI_Path->Memo, d_.mmoSupplyUI_Path->ClearBtn, d_.mmoSupplyUI_Path->ImportBtn,
                                d_.mmoSupplyUI_Path->ExportBtn, d_.btnImportImagePath, d_.rgSupplyUI_Method->button(0)};
  for (QWidget* w : user) EXPECT_FALSE(w->isEnabled());
  EXPECT_TRUE(d_.edtSupplyDI_Width->isEnabled());
  Click(d_.chkSupplyDescImage);
  EXPECT_FALSE(d_.edtSupplyDI_Width->isEnabled());
  EXPECT_FALSE(d_.rgSupplyDI_Time->button(1)->isEnabled());
  Click(d_.chkSupplyMainImage);
  EXPECT_FALSE(d_.chkSupplyMI[0]->isEnabled());
  Click(d_.chkSupplyUserImage);
  for (QWidget* w : user) EXPECT_TRUE(w->isEnabled());
  // Two pictures chosen together are appended, then the source switched off again: the lines
  // are saved.
  const QString picture = dir_.path() + QStringLiteral("/红色.png");
  const QString second = dir_.path() + QStringLiteral("/深蓝.jpg");
  WriteBytes(picture, "png");
  WriteBytes(second, "jpg");
  prompts_.ExpectOpenFiles(SupplyImageFilter(), {picture, second});
  QTest::mouseClick(d_.btnImportImagePath, Qt::LeftButton);
  prompts_.ExpectOpenFiles(SupplyImageFilter(), {});  // cancelled: nothing added
  QTest::mouseClick(d_.btnImportImagePath, Qt::LeftButton);
  Click(d_.chkSupplyUserImage);
  EXPECT_FALSE(d_.mmoSupplyUI_Path->Memo->isEnabled());
  Click(d_.rgSupplyMI_Method->button(1));  // disabled with its source: stays as loaded
  SaveOk(d_);
  EXPECT_EQ(GbkToText(ReadBytes(SettingsFolder(false) + QStringLiteral("/SupplyUI_Path.txt"))),
            QStringLiteral("/pics/a.jpg\r\n") + picture + QStringLiteral("\r\n") + second + QStringLiteral("\r\n"));
  EXPECT_EQ(Stored("SupplySaleImage", "SupplyDescImage"), QStringLiteral("0"));
  EXPECT_EQ(Stored("SupplySaleImage", "SupplyMI_Method"), QStringLiteral("0"));
}

TEST_F(SupplyTest, AnEmptiedSizeEditFailsTheSaveAndWritesNothing) {
  WriteSettings(kStored);
  ShowDialog(d_);
  EXPECT_EQ(d_.edtSupplyDI_Height->Text(), QStringLiteral("80"));
  TypeInto(d_.edtSupplyDI_Width, QString());
  // No fallback: the text stays empty.
  EXPECT_TRUE(d_.edtSupplyDI_Width->Text().isEmpty());
  Click(d_.chkSupplyMI[0]);
  const QString before = SettingsText();
  SaveFails(d_);
  EXPECT_EQ(SettingsText(), before);
  EXPECT_EQ(Settings().Snapshot()->SupplySaleImage.SupplyDI_Width, 300);
  // The check box was copied before the failing edit: in effect for this process.
  EXPECT_TRUE(Settings().Snapshot()->SupplySaleImage.SupplyMI_One);
}

// A size typed above its maximum and saved with the focus still in the edit: by a click and by
// the mnemonic alike the edit is left first and the maximum is stored; an emptied one fails both.
TEST_F(SupplyTest, ASizeEditLeftByTheSaveStoresTheSameByClickAndByMnemonic) {
  struct Row {
    QString typed;
    const char* stored;  // nullptr: the save fails
  };
  for (const Row& row : {Row{QStringLiteral("100001"), "100000"}, Row{QString(), nullptr}}) {
    for (const bool byMnemonic : {false, true}) {
      SCOPED_TRACE(row.typed.toStdString() + (byMnemonic ? " mnemonic" : " click"));
      WriteSettings(kStored);
      ShowDialog(d_);
      TypeInto(d_.edtSupplyDI_Width, row.typed, false);
      if (row.stored)
        ExpectInfo(d_, QStringLiteral("保存成功！"));
      else
        prompts_.ExpectMessage(d_.windowTitle(), PromptIcon::Error, TOptionDialog::SaveFailedText(), PromptAnswer::Ok);
      if (byMnemonic)
        PressMnemonic(&d_, Qt::Key_S);
      else
        Click(d_.SaveBtn);
      EXPECT_TRUE(QTest::qWaitFor([this] { return !d_.isVisible(); }));
      EXPECT_EQ(prompts_.Pending(), 0);
      EXPECT_EQ(Stored("SupplySaleImage", "SupplyDI_Width"), QLatin1String(row.stored ? row.stored : "300"));
    }
  }
}

TEST_F(SupplyTest, HelpOpensTheFillPageWithoutAnAnchor) {
  ShowDialog(d_);
  d_.HelpBtn->click();
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  const QString address = prompts_.OpenedAddresses()[0].toString();
  EXPECT_TRUE(address.endsWith(SupplySaleImageHelpUrl())) << address.toStdString();
}

}  // namespace
}  // namespace velmora::ui
