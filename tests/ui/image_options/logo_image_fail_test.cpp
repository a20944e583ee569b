// The image size fallback dialog: the rule that keeps one size chosen, the quality choices, the
// site captions with Paipai's hidden rows that keep their values, the number edits' fallbacks,
// and the sale-property variant's own section and caption.
#include "tests/ui/image_options/image_dialog_fixture.h"

#include "tests/support/active_window.h"
#include "tests/support/window_system.h"
#include "ui/image_options/logo_image_fail_form.h"

#include <QCheckBox>
#include <QComboBox>

namespace velmora::ui {
namespace {

// No members of its own; it groups these tests under their own fixture name.
class LogoImageFailTest : public ImageDialogTest {};

// Starts with rows 1 and 2 off and rows 4 and 7 on; Rows is zero-based, so rows[3] is size row 4
// and rows[6] is row 7.
TEST_F(LogoImageFailTest, TheLastCheckedSizeCannotBeUnchecked) {
  WriteSettings(QStringLiteral("[LOGOIMAGEFAI]\r\nLImage1Sel=0\r\nLImage2Sel=0\r\nLImage4Sel=1\r\nLImage7Sel=1\r\n"));
  TLogoImageFailFrm d;
  ShowDialog(d);
  auto& rows = d.Rows;
  // Row 7's own size edits follow its box.
  EXPECT_TRUE(d.edtWidth->isEnabled());
  // Row 2 is off in the file, so its retry edit starts disabled.
  EXPECT_FALSE(rows[1].retry->isEnabled());
  Click(rows[6].check);
  EXPECT_FALSE(d.edtWidth->isEnabled());
  EXPECT_FALSE(rows[6].retry->isEnabled());
  // Once row 7 is off, row 4 is the only size left; unchecking it raises this message and the box
  // is put back, still checked with its retry edit enabled.
  ExpectInfo(d, QStringLiteral("请至少选择下载一种尺寸的图片，否则图片将不会下载！"));
  Click(rows[3].check);
  EXPECT_TRUE(rows[3].check->isChecked());
  EXPECT_TRUE(rows[3].retry->isEnabled());
  SaveOk(d);
  // The save keeps row 4 on and writes row 7 as off, following the clicks.
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImage4Sel"), QStringLiteral("1"));
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImage7Sel"), QStringLiteral("0"));
}

// The same dialog is shown twice: first from a file with row 1 off, then after an all-off file is
// written while it is hidden, so the second show must reload the settings.
TEST_F(LogoImageFailTest, AStoredFileWithNoSizeTicksTheFirstRowWithItsRetryEdit) {
  // First shown with the original size off, so its row was switched off.
  WriteSettings(QStringLiteral("[LOGOIMAGEFAI]\r\nLImage1Sel=0\r\nLImage2Sel=1\r\n"));
  TLogoImageFailFrm d;
  ShowDialog(d);
  // Guards the starting state, so the enabled edit checked later can only come from the second
  // show.
  ASSERT_FALSE(d.Rows[0].retry->isEnabled());
  d.hide();
  QString none = QStringLiteral("[LOGOIMAGEFAI]\r\n");
  for (int row = 1; row <= 7; ++row) none += QStringLiteral("LImage%1Sel=0\r\n").arg(row);
  WriteSettings(none);
  // Expected before showing, because the message comes up during the show and not on a later save.
  ExpectInfo(d, QStringLiteral("请至少选择下载一种尺寸的图片，否则图片将不会下载！"));
  ShowDialog(d);
  // Zero pending prompts confirms the expected message was actually consumed.
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_TRUE(d.Rows[0].check->isChecked());
  EXPECT_TRUE(d.Rows[0].retry->isEnabled());
  // Only row 1 is turned back on; each later row keeps its retry edit disabled.
  for (size_t row = 1; row < d.Rows.size(); ++row) EXPECT_FALSE(d.Rows[row].retry->isEnabled()) << row;
}

TEST_F(LogoImageFailTest, QualityChoicesSetTheQualityAndTheSourceDataSavesMinusOne) {
  // Selection 0 with quality -1 is source data: the edit is disabled and shows 100.
  WriteSettings(QStringLiteral("[LOGOIMAGEFAI]\r\nLImageQualitySel=0\r\nLImageQuality=-1\r\n"));
  TLogoImageFailFrm d;
  ShowDialog(d);
  EXPECT_FALSE(d.EdtQuality->isEnabled());
  EXPECT_EQ(d.EdtQuality->Text(), QStringLiteral("100"));
  // Each choice and the quality it writes into the edit, from 相当高 at 90 down to 相当低 at 10.
  const struct {
    const char* choice;
    const char* quality;
  } choices[] = {{"相当高", "90"}, {"很高", "75"}, {"高", "60"}, {"中", "50"},
                 {"低", "40"},     {"很低", "25"}, {"相当低", "10"}};
  for (const auto& c : choices) {
    ChooseText(d.cbbQualitySel, QString::fromUtf8(c.choice));
    EXPECT_EQ(d.EdtQuality->Text(), QLatin1String(c.quality)) << c.choice;
    EXPECT_TRUE(d.EdtQuality->isEnabled());
  }
  ChooseText(d.cbbQualitySel, QStringLiteral("中"));
  SaveOk(d);
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImageQuality"), QStringLiteral("50"));
  // The stored selection is the item index; 中 is 4 because 源数据 is index 0, followed by 相当高 1, 很高
  // 2, 高 3 and 中 4.
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImageQualitySel"), QStringLiteral("4"));

  // Reopened after the save, the edit shows the saved 50.
  ShowDialog(d);
  EXPECT_EQ(d.EdtQuality->Text(), QStringLiteral("50"));
  ChooseText(d.cbbQualitySel, QStringLiteral("源数据"));
  EXPECT_FALSE(d.EdtQuality->isEnabled());
  EXPECT_EQ(d.EdtQuality->Text(), QStringLiteral("100"));
  SaveOk(d);
  // Source data displays 100 but saves -1, the same value this test started with.
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImageQuality"), QStringLiteral("-1"));
}

// The wheel over the quality edit while the combo has the focus: switched off (source data) it
// stays as it is whether the wheel sends a notch whole or in parts; switched on it steps once
// per notch, takes the focus, and the stepped quality is the one saved.
TEST_F(LogoImageFailTest, TheWheelStepsTheQualityOnlyWhileItIsSwitchedOn) {
  WriteSettings(QStringLiteral("[LOGOIMAGEFAI]\r\nLImageQualitySel=0\r\nLImageQuality=-1\r\n"));
  TLogoImageFailFrm d;
  // Shown as the active window so the focus checks below are meaningful.
  ASSERT_TRUE(ShowActive(&d));
  ChooseText(d.cbbQualitySel, QStringLiteral("源数据"));
  ASSERT_FALSE(d.EdtQuality->isEnabled());
  // First one whole 120 notch, then four parts of 30 each; neither changes the disabled edit or
  // moves the focus away from the combo.
  for (int parts : {1, 4})
    for (int i = 0; i < parts; ++i) TurnWheelAsUser(d.EdtQuality->Body(), 120 / parts, QPoint(8, 8));
  EXPECT_EQ(d.EdtQuality->Text(), QStringLiteral("100"));
  EXPECT_TRUE(d.cbbQualitySel->hasFocus());
  ChooseText(d.cbbQualitySel, QStringLiteral("中"));
  ASSERT_EQ(d.EdtQuality->Text(), QStringLiteral("50"));
  // Once enabled, one notch raises 50 to 51 and moves the focus into the edit's body.
  TurnWheelAsUser(d.EdtQuality->Body(), 120, QPoint(8, 8));
  EXPECT_TRUE(d.EdtQuality->Body()->hasFocus());
  EXPECT_EQ(d.EdtQuality->Text(), QStringLiteral("51"));
  SaveOk(d);
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImageQuality"), QStringLiteral("51"));
}

// Row 2's and row 5's captions by site; an empty caption is a hidden row.
struct SiteRows {
  int site;
  const char* row2;
  const char* row5;
};

// Paipai's empty row-5 caption means rows 5 and 6 are both hidden.
const SiteRows kSiteRows[] = {{SiteTaobao, "下载720x720图片", "下载400x400图片"},
                              {SitePaipai, "下载300x300图片", ""},
                              {SiteAlibaba, "下载720x720图片", "下载400x400图片"},
                              {SiteJd, "下载350x350图片", "下载220x220图片"},
                              {SiteAmazon, "下载720x720图片", "下载400x400图片"}};

TEST_F(LogoImageFailTest, EachSiteNamesItsSizesAndPaipaisHiddenRowsKeepTheirValues) {
  for (const SiteRows& s : kSiteRows) {
    SCOPED_TRACE(s.site);
    SiteScope site(s.site);
    // Each site has its own settings file.
    WriteSettings(QStringLiteral("[LOGOIMAGEFAI]\r\nLImage5Sel=1\r\nLImage5RT=7\r\nLImage6RT=9\r\n"));
    TLogoImageFailFrm d;
    ShowDialog(d);
    EXPECT_EQ(d.Rows[1].check->text(), QString::fromUtf8(s.row2));
    // A non-empty caption means row 5 is shown; its text is compared only then.
    const bool row5 = *s.row5 != 0;
    EXPECT_EQ(d.Rows[4].check->isVisible(), row5);
    EXPECT_EQ(d.Rows[4].retry->isVisible(), row5);
    EXPECT_EQ(d.Rows[5].check->isVisible(), row5);
    if (row5) {
      EXPECT_EQ(d.Rows[4].check->text(), QString::fromUtf8(s.row5));
    }
    // Paipai uses ItemWord() in the failure choice; every other site listed uses 宝贝.
    const QString item = s.site == SitePaipai ? ItemWord() : QStringLiteral("宝贝");
    EXPECT_EQ(d.cbbImageFailSel->itemText(0), QStringLiteral("跳出下载当前") + item + QStringLiteral("并继续下一个"));
    SaveOk(d);
    EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImage5Sel"), QStringLiteral("1"));
    EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImage5RT"), QStringLiteral("7"));
    EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImage6RT"), QStringLiteral("9"));
  }
}

// Each emptied or oversized edit falls back when typed into: an emptied retry becomes 1, an
// emptied width becomes 300, and a height of 20000 is cut to 10000. The save writes these
// corrected values.
TEST_F(LogoImageFailTest, EmptiedEditsTakeTheirFallbacks) {
  SiteScope site(SiteAmazon);
  WriteSettings(QStringLiteral("[LOGOIMAGEFAI]\r\nLImage7Sel=1\r\nLImage2RT=5\r\nLMyImageSize1=800\r\nLMyImageSize2=600\r\n"));
  TLogoImageFailFrm d;
  ShowDialog(d);
  EXPECT_EQ(d.edtWidth->Text(), QStringLiteral("800"));
  TypeInto(d.Rows[1].retry, QString());
  EXPECT_EQ(d.Rows[1].retry->Text(), QStringLiteral("1"));
  TypeInto(d.edtWidth, QString());
  EXPECT_EQ(d.edtWidth->Text(), QStringLiteral("300"));
  TypeInto(d.edtHeight, QStringLiteral("20000"));
  EXPECT_EQ(d.edtHeight->Text(), QStringLiteral("10000"));
  SaveOk(d);
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImage2RT"), QStringLiteral("1"));
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LMyImageSize1"), QStringLiteral("300"));
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LMyImageSize2"), QStringLiteral("10000"));
}

// Tag 1 reads and writes SALEIMAGEFAI. The loop shows the dialog twice so the caption and the
// loaded values are checked again after a save.
TEST_F(LogoImageFailTest, TheSalePropertyVariantKeepsItsCaptionAndEditsItsOwnSection) {
  WriteSettings(QStringLiteral("[SALEIMAGEFAI]\r\nSimage3Sel=1\r\nSImage3RT=4\r\n[LOGOIMAGEFAI]\r\nLImage3Sel=0\r\n"));
  TLogoImageFailFrm d;
  d.setProperty("tag", 1);
  d.setWindowTitle(QStringLiteral("销售属性图片 下载选项"));
  for (int show = 0; show < 2; ++show) {
    ShowDialog(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("销售属性图片 下载选项"));
    EXPECT_TRUE(d.Rows[2].check->isChecked());
    EXPECT_EQ(d.Rows[2].retry->Text(), QStringLiteral("4"));
    TypeInto(d.Rows[2].retry, QStringLiteral("6"));
    SaveOk(d);
    EXPECT_EQ(Stored("SALEIMAGEFAI", "SImage3RT"), QStringLiteral("6"));
    // Restores the starting file, so the second pass again loads 4 and not the saved 6.
    WriteSettings(QStringLiteral("[SALEIMAGEFAI]\r\nSimage3Sel=1\r\nSImage3RT=4\r\n[LOGOIMAGEFAI]\r\nLImage3Sel=0\r\n"));
  }
  // The main-image section keeps its 0, so the sale variant never wrote LOGOIMAGEFAI.
  EXPECT_EQ(Stored("LOGOIMAGEFAI", "LImage3Sel"), QStringLiteral("0"));
}

}  // namespace
}  // namespace velmora::ui
