// The description-image options dialog: the width and height ranges, the quality choice beside
// its edit, the real edits' fallbacks and their reading with "." decimals whatever the locale,
// a text that is no number failing the save, and rows switched off yet saved.
#include "tests/ui/desc_options/desc_fixture.h"

#include "foundation/settings/settings_state.h"
#include "tests/support/event_wait.h"
#include "ui/desc_options/desc_image_option_form.h"

#include <QLabel>
#include <QLocale>

namespace velmora::ui {
namespace {

// Each test reopens this one dialog through Open, which rewrites the settings file before every
// Show; the checks below expect the shown values to follow what was just written.
class DescImageOptionTest : public DescDialogTest {
 protected:
  void Open(const QString& keys) {
    // The four switches are written as 1 so every row starts with its controls enabled; the test's
    // own keys go after them in the same section.
    WriteSettings(QStringLiteral("[DESCIMAGEOPTION]\r\nUDImageSize=1\r\nIsImageQuality=1\r\nIsImageScale=1\r\nIsLimitSize=1\r\n") + keys);
    Show(dialog_);
  }
  TDescImageOptionFrm dialog_;
};

TEST_F(DescImageOptionTest, SizeRangesKeepTheMaximumAboveTheMinimum) {
  struct Row {
    const char* what;
    // Pointers to members let one table row name both the edit typed into and the edit that bounds
    // it.
    grid::TDBNumberEditX* TDescImageOptionFrm::*typedInto;
    grid::TDBNumberEditX* TDescImageOptionFrm::*other;
    const char* otherValue;
    const char* typed;
    const char* result;
    const char* key;
  };
  using F = TDescImageOptionFrm;
  // For example, a minimum width of 800 typed against a maximum of 750 is held at 750. An emptied
  // maximum falls back to 750 for width and 100000 for height, with the bounding edit set to 0 so
  // no bound interferes.
  const Row rows[] = {
      {"minimum width above the maximum", &F::edtMinWidth, &F::edtMaxWidth, "750", "800", "750", "UDMinWidth"},
      {"maximum width below the minimum", &F::edtMaxWidth, &F::edtMinWidth, "300", "2", "300", "UDMaxWidth"},
      {"maximum width emptied", &F::edtMaxWidth, &F::edtMinWidth, "0", "", "750", "UDMaxWidth"},
      {"minimum height inside", &F::edtMinHeight, &F::edtMaxHeight, "900", "600", "600", "UDMinHeight"},
      {"maximum height below the minimum", &F::edtMaxHeight, &F::edtMinHeight, "400", "5", "400", "UDMaxHeight"},
      {"maximum height emptied", &F::edtMaxHeight, &F::edtMinHeight, "0", "", "100000", "UDMaxHeight"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Open({});
    (dialog_.*row.other)->SetText(QLatin1String(row.otherValue));
    TypeInto(dialog_.*row.typedInto, QString::fromUtf8(row.typed));
    EXPECT_EQ((dialog_.*row.typedInto)->Text(), QLatin1String(row.result));
    Save(dialog_);
    // The stored key must match the shown text, so the clamped value is the one saved.
    EXPECT_EQ(Stored("DESCIMAGEOPTION", row.key), QLatin1String(row.result));
  }
}

TEST_F(DescImageOptionTest, SizesLoweredAndLeftUnsavedDoNotClampTheStoredOnesOnTheNextShow) {
  Open(QStringLiteral("UDMinWidth=500\r\nUDMaxWidth=750\r\nUDMinHeight=400\r\nUDMaxHeight=900\r\n"));
  // Lowered, each minimum first, then left with "&T退  出".
  TypeInto(dialog_.edtMinWidth, QStringLiteral("50"));
  // Each minimum is lowered before its maximum, so every typed value stays inside its range as it
  // is entered: 50 under 750, then 100 over 50.
  TypeInto(dialog_.edtMaxWidth, QStringLiteral("100"));
  TypeInto(dialog_.edtMinHeight, QStringLiteral("40"));
  TypeInto(dialog_.edtMaxHeight, QStringLiteral("90"));
  // Leaving without a save discards the typed sizes, so the next Show must reload 500, 750, 400
  // and 900 from the file and not clamp them against 50 or 90.
  QTest::mouseClick(dialog_.ExitBtn, Qt::LeftButton);
  ASSERT_FALSE(dialog_.isVisible());
  Show(dialog_);
  EXPECT_EQ(dialog_.edtMinWidth->Text(), QStringLiteral("500"));
  EXPECT_EQ(dialog_.edtMaxWidth->Text(), QStringLiteral("750"));
  EXPECT_EQ(dialog_.edtMinHeight->Text(), QStringLiteral("400"));
  EXPECT_EQ(dialog_.edtMaxHeight->Text(), QStringLiteral("900"));
  Save(dialog_);
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "UDMinWidth"), QStringLiteral("500"));
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "UDMinHeight"), QStringLiteral("400"));
}

TEST_F(DescImageOptionTest, TheQualityChoiceSetsTheEditWhichMayDifferFromIt) {
  Open(QStringLiteral("ImageQualitySel=0\r\nImageQuality=100\r\n"));
  // Item 4 maps to quality 50 in the table below.
  Choose(dialog_.cbbQualitySel, 4);
  EXPECT_EQ(dialog_.cbbQualitySel->currentText(), QStringLiteral("中"));
  EXPECT_EQ(dialog_.EdtQuality->Text(), QStringLiteral("50"));
  // Typing a quality leaves the choice at item 4, so the saved choice and the saved quality can
  // disagree (4 and 55).
  TypeInto(dialog_.EdtQuality, QStringLiteral("55"));
  EXPECT_EQ(dialog_.cbbQualitySel->currentIndex(), 4);
  Save(dialog_);
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "ImageQualitySel"), QStringLiteral("4"));
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "ImageQuality"), QStringLiteral("55"));
  // Every item's quality.
  const int qualities[] = {100, 90, 75, 60, 50, 40, 25, 10};
  // The save closed the dialog, so it is shown again before stepping through the items.
  dialog_.show();
  // Eight items, each setting its table entry: item 0 gives 100 and item 7 gives 10.
  for (int i = 0; i < 8; ++i) {
    Choose(dialog_.cbbQualitySel, i);
    EXPECT_EQ(dialog_.EdtQuality->Text(), QString::number(qualities[i])) << i;
  }
}

TEST_F(DescImageOptionTest, RealEditsFallBackAndReadDotDecimalsWhateverTheLocale) {
  struct Row {
    const char* what;
    grid::TDBNumberEditX* TDescImageOptionFrm::*edit;
    const char* typed;
    const char* key;
    const char* stored;
  };
  using F = TDescImageOptionFrm;
  const Row rows[] = {
      {"emptied ratio", &F::EdtScale, "", "ImageScale", "8"},
      {"emptied larger file size", &F::edtLimitMaxSize, "", "LimitMaxSize", "1536"},
      {"emptied smaller file size", &F::edtLimitMinSize, "", "LimitMinSize", "2"},
      {"fractional ratio", &F::EdtScale, "2.5", "ImageScale", "2.5"},
      {"fractional file size", &F::edtLimitMinSize, "0.75", "LimitMinSize", "0.75"},
  };
  // A desktop whose numbers use a decimal comma.
  const QLocale previous;
  // German writes a decimal comma, yet the rows expect "2.5" and "0.75" with a dot, both when
  // stored and when shown again.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Every row starts from 3, 4 and 900, so an emptied edit must store its fallback (8, 2 or
    // 1536) and not the loaded value.
    Open(QStringLiteral("ImageScale=3\r\nLimitMinSize=4\r\nLimitMaxSize=900\r\n"));
    TypeInto(dialog_.*row.edit, QString::fromUtf8(row.typed));
    Save(dialog_);
    EXPECT_EQ(Stored("DESCIMAGEOPTION", row.key), QLatin1String(row.stored));
    // Shown again as stored.
    dialog_.show();
    EXPECT_EQ((dialog_.*row.edit)->Text(), QLatin1String(row.stored));
    dialog_.hide();
  }
  // The default locale is restored so later tests start with the one they had.
  QLocale::setDefault(previous);
}

// A ratio typed as no number and saved with the focus still in its edit: the edit is left first,
// by a click and by the mnemonic alike, and the two store the same.
TEST_F(DescImageOptionTest, ARatioTypedAsNoNumberIsStoredTheSameByClickAndMnemonic) {
  QStringList stored;
  // The loop runs twice so that the settings text saved by a click and by the mnemonic can be
  // compared at the end.
  for (const bool byMnemonic : {false, true}) {
    SCOPED_TRACE(byMnemonic ? "mnemonic" : "click");
    Open(QStringLiteral("ImageScale=3\r\nLimitMinSize=4\r\n"));
    const auto before = Settings().Snapshot();
    Click(dialog_.chkRepairSuffix);
    TypeInto(dialog_.edtLimitMinSize, QStringLiteral("9"));
    // "5E" is not a number, yet the edit keeps it as typed; the save must leave the edit first,
    // and the value stored from it is 5.
    TypeInto(dialog_.EdtScale, QStringLiteral("5E"), false);
    ASSERT_EQ(dialog_.EdtScale->Text(), QStringLiteral("5E"));
    prompts_.ExpectMessage(dialog_.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
    SaveFromTheEdit(dialog_, byMnemonic);
    EXPECT_EQ(prompts_.Pending(), 0);
    const auto after = Settings().Snapshot();
    // The check compares against the snapshot taken before the click, so the toggle counts
    // whatever the file held.
    EXPECT_EQ(after->DESCIMAGEOPTION.RepairSuffix, !before->DESCIMAGEOPTION.RepairSuffix);
    EXPECT_EQ(after->DESCIMAGEOPTION.ImageScale, 5.0f);
    EXPECT_EQ(after->DESCIMAGEOPTION.LimitMinSize, 9.0f);
    stored << SettingsText();
  }
  // The two ways must write identical settings text.
  EXPECT_EQ(stored[1], stored[0]);
}

TEST_F(DescImageOptionTest, RowsSwitchedOffAreDisabledAndStillSaved) {
  Open(QStringLiteral("UDMinWidth=10\r\nUDMaxWidth=600\r\n"));
  // Open wrote UDImageSize=1, so this click switches the size row off and disables its edits, its
  // boxes and its first label.
  Click(dialog_.chkImageSize);
  for (QWidget* w : std::initializer_list<QWidget*>{dialog_.edtMinWidth, dialog_.edtMaxWidth, dialog_.edtMinHeight,
                                                    dialog_.edtMaxHeight, dialog_.chkDelOutSize,
                                                    dialog_.chkDelImgWidthHeight, static_cast<QWidget*>(dialog_.SizeLabels[0])})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  Click(dialog_.chkScale);
  EXPECT_FALSE(dialog_.EdtScale->isEnabled());
  Click(dialog_.chkQuality);
  EXPECT_FALSE(dialog_.cbbQualitySel->isEnabled());
  EXPECT_FALSE(dialog_.EdtQuality->isEnabled());
  Click(dialog_.chkLimitSize);
  EXPECT_FALSE(dialog_.edtLimitMaxSize->isEnabled());
  // Clicking the copy switch enables its list, and the switch is stored as 1.
  Click(dialog_.chkCopySaleImage);
  EXPECT_TRUE(dialog_.cbbCopySaleImage->isEnabled());
  Save(dialog_);
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "UDImageSize"), QStringLiteral("0"));
  // The disabled edits still save their loaded 10 and 600 unchanged.
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "UDMinWidth"), QStringLiteral("10"));
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "UDMaxWidth"), QStringLiteral("600"));
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "CopySaleImage"), QStringLiteral("1"));
}

}  // namespace
}  // namespace velmora::ui
