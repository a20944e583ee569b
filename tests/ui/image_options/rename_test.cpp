// The image naming dialogs: the name preview as a table checked against the download's own
// naming, the suffix and replacement rules worked by clicks, the width item, and each variant
// saving only its own rule set and lists.
#include "tests/ui/image_options/image_dialog_fixture.h"

#include "runtime/record/image_naming.h"
#include "foundation/settings/settings_state.h"
#include "tests/support/test_files.h"
#include "ui/controls/list_memo.h"
#include "ui/image_options/rename_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace velmora::ui {
namespace {

// kind picks the suffix alphabet (0 digits, 1 capitals, 2 small letters by the rows' names),
// position 0 puts it before the name and 1 after it, and firstKeeps leaves the first image
// unsuffixed.
struct PreviewCase {
  const char* name;
  int kind, width, position;
  bool firstKeeps, sale;
  QStringList names;
};

// With sale set, width 1 capitals become two letters (_AA) and width 3 digits start at 0010, as
// the expected names show.
const PreviewCase kPreviews[] = {
    {"capitals_after_first_keeps", 1, 1, 1, true, false, {"商品编号.jpg", "商品编号_A.jpg", "商品编号_B.jpg"}},
    {"sale_capitals_two_letters", 1, 1, 1, true, true, {"商品编号.jpg", "商品编号_AA.jpg", "商品编号_AB.jpg"}},
    {"digits_width_three_before", 0, 3, 0, false, false, {"001_商品编号.jpg", "002_商品编号.jpg", "003_商品编号.jpg"}},
    {"sale_digits_width_three", 0, 3, 1, false, true, {"商品编号_0010.jpg", "商品编号_0011.jpg", "商品编号_0012.jpg"}},
    {"small_letters_width_two", 2, 2, 1, false, false, {"商品编号_aa.jpg", "商品编号_ab.jpg", "商品编号_ac.jpg"}},
    {"sale_small_letters_first_keeps", 2, 1, 0, true, true, {"商品编号.jpg", "aa_商品编号.jpg", "ab_商品编号.jpg"}},
};

class NamePreviewTest : public ::testing::TestWithParam<PreviewCase> {};

// The preview and the download's UniqueImagePath must give the same three names for each option
// set.
TEST_P(NamePreviewTest, ThePreviewIsWhatTheDownloadNamesThreeImages) {
  const PreviewCase& c = GetParam();
  const QString base = QStringLiteral("商品编号");
  EXPECT_EQ(NamePreview(c.kind, c.width, c.position, c.firstKeeps, c.sale, base), c.names);
  // The download names the same three files one after the other in an empty folder.
  NamingOptions o;
  o.suffixKind = c.kind;
  o.width = c.width;
  o.position = c.position;
  o.firstKeepsName = c.firstKeeps;
  o.sale = c.sale;
  // Empty at the start, so the first call sees no name taken.
  QTemporaryDir folder;
  QStringList named;
  for (int i = 0; i < 3; ++i) {
    // UniqueImagePath returns a bare name with no folder or extension; each file is written so the
    // next call finds that name taken and moves on.
    named << UniqueImagePath(base, o, folder.path(), QStringLiteral(".jpg")) + QStringLiteral(".jpg");
    WriteBytes(folder.path() + u'/' + named.last(), "x");
  }
  EXPECT_EQ(named, c.names);
}

INSTANTIATE_TEST_SUITE_P(Rules, NamePreviewTest, ::testing::ValuesIn(kPreviews),
                         [](const auto& info) { return std::string(info.param.name); });

class RenameTest : public ImageDialogTest {
 protected:
  QStringList PreviewLines(const TRenameForm& d) const { return d.mmoMulDemo->text().split(u'\n'); }
};

TEST_F(RenameTest, OnlyTitleAndNumberNamingEnableTheSuffixAndRefreshThePreview) {
  SiteScope site(SiteAmazon);
  WriteSettings(QStringLiteral("[RENAMETBI]\r\nTbiNominate1=0\r\ntbiMulSeparate1=1\r\ntbiMulPosition1=1\r\ntbiMulCount1=1\r\n"
                               "tbiFirstOrgin1=1\r\n"));
  TRenameTbiFrm d;
  ShowDialog(d);
  const QString number = ItemWord() + QStringLiteral("编号");
  const struct {
    int index;
    bool suffix;
  } rows[] = {{1, true}, {0, false}, {3, false}, {2, true}, {4, false}};
  for (const auto& r : rows) {
    ChooseIndex(d.NominateCbb, r.index);
    EXPECT_EQ(d.chkFirstOrgin->isEnabled(), r.suffix) << r.index;
    EXPECT_EQ(d.cbbMulCount->isEnabled(), r.suffix) << r.index;
    EXPECT_EQ(d.rgMulSeparate->button(0)->isEnabled(), r.suffix) << r.index;
    EXPECT_EQ(d.mmoMulDemo->isEnabled(), r.suffix) << r.index;
  }
  // The preview follows the stored width 1, suffix after the name, and the first image keeping its
  // name.
  EXPECT_EQ(PreviewLines(d), QStringList({QStringLiteral("前三张图片命名效果示例："), number + QStringLiteral(".jpg"),
                                          number + QStringLiteral("_A.jpg"), number + QStringLiteral("_B.jpg")}));
  // The width, the check box and the radio groups refresh it too.
  ChooseIndex(d.NominateCbb, 2);
  // Width 2 with the first name kept makes the second image _AA.
  ChooseText(d.cbbMulCount, QStringLiteral("2"));
  EXPECT_EQ(PreviewLines(d)[2], number + QStringLiteral("_AA.jpg"));
  Click(d.chkFirstOrgin);
  // With the first name no longer kept, the first image takes _AA.
  EXPECT_EQ(PreviewLines(d)[1], number + QStringLiteral("_AA.jpg"));
  Click(d.rgMulPosition->button(0));
  Click(d.rgMulSeparate->button(0));
  // Putting the suffix before the name with the first separator option makes the third image 03_
  // plus the name.
  EXPECT_EQ(PreviewLines(d)[3], QStringLiteral("03_") + number + QStringLiteral(".jpg"));
}

// Tag 1 reads the keys ending in 2, and its title uses SalePropWord().
TEST_F(RenameTest, TheSalePropertyVariantPreviewsTwoLetterSuffixes) {
  WriteSettings(QStringLiteral("[RENAMETBI]\r\nTbiNominate2=2\r\ntbiMulSeparate2=1\r\ntbiMulPosition2=1\r\ntbiMulCount2=1\r\n"
                               "tbiFirstOrgin2=1\r\n"));
  TRenameTbiFrm d;
  d.setProperty("tag", 1);
  ShowDialog(d);
  EXPECT_EQ(d.windowTitle(), SalePropWord() + QStringLiteral("图片 命名选项"));
  EXPECT_TRUE(PreviewLines(d)[2].endsWith(QStringLiteral("_AA.jpg")));
  EXPECT_TRUE(PreviewLines(d)[3].endsWith(QStringLiteral("_AB.jpg")));
}

// Stored width 10 shows item "10"; choosing item "1" saves 1, the item index 0 plus one.
TEST_F(RenameTest, TheStoredWidthIsTheItemIndexPlusOne) {
  WriteSettings(QStringLiteral("[RENAMEIMAGE]\r\nImageNominate=1\r\nImageMulCount=10\r\n"));
  TRenameImageFrm d;
  ShowDialog(d);
  EXPECT_EQ(d.cbbMulCount->currentText(), QStringLiteral("10"));
  ChooseText(d.cbbMulCount, QStringLiteral("1"));
  SaveOk(d);
  EXPECT_EQ(Stored("RENAMEIMAGE", "ImageMulCount"), QStringLiteral("1"));
}

TEST_F(RenameTest, TheReplacementSwitchEnablesTheListsAndTheirButtons) {
  WriteSettings(QStringLiteral("[RENAMEIMAGE]\r\nImagecharReplace=0\r\n"));
  TRenameImageFrm d;
  ShowDialog(d);
  // A sample of the widgets the replacement switch controls, from both lists and their buttons.
  const QList<QWidget*> governed = {d.mmoCharReplace, d.mmoChar1->Memo, d.mmoChar2->ExportBtn, d.chkDXX, d.chkKG};
  for (QWidget* w : governed) EXPECT_FALSE(w->isEnabled());
  Click(d.chkCharReplace);
  for (QWidget* w : governed) EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(d.mmoChar2->ClearBtn->text(), QStringLiteral("&D清  空"));
}

// One row per rule set: the dialog, its variant, a key of its own and one of another set, its
// find-list file and one of another set.
struct SetCase {
  const char* name;
  bool description;
  int tag;
  const char* section;
  const char* ownKey;
  const char* otherKey;
  const char* ownList;
  const char* otherList;
};

// main_images and sale_images share RENAMETBI but use keys ending in 1 and 2 and list files char1
// and char3.
const SetCase kSets[] = {
    {"description", true, 0, "RENAMEIMAGE", "ImageMulSeparate", "TbiNominate1", "Imagechar1List.txt", "Tbichar1List.txt"},
    {"main_images", false, 0, "RENAMETBI", "tbiMulSeparate1", "tbiMulSeparate2", "Tbichar1List.txt", "Tbichar3List.txt"},
    {"sale_images", false, 1, "RENAMETBI", "tbiMulSeparate2", "tbiMulSeparate1", "Tbichar3List.txt", "Tbichar1List.txt"},
};

class RuleSetTest : public ImageDialogTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(RuleSetTest, EachVariantSavesOnlyItsOwnKeysAndLists) {
  const SetCase& c = GetParam();
  WriteSettings(QStringLiteral("[RENAMEIMAGE]\r\nImageNominate=1\r\nImageMulSeparate=0\r\nImagecharReplace=1\r\n[RENAMETBI]\r\nTbiNominate1=1\r\nTbiNominate2=2\r\n"
                               "tbiMulSeparate1=0\r\ntbiMulSeparate2=0\r\nTbicharReplace1=1\r\nTbicharReplace2=1\r\n"));
  const QString folder = SettingsFolder(true) + u'/';
  // The other set's list starts as "old", so any save that touched it would show.
  WriteBytes(folder + QLatin1String(c.otherList), "old\r\n");
  std::unique_ptr<TRenameForm> d;
  if (c.description)
    d = std::make_unique<TRenameImageFrm>();
  else
    d = std::make_unique<TRenameTbiFrm>();
  d->setProperty("tag", c.tag);
  ShowDialog(*d);
  // Button 2 is stored as the value 2 under the variant's own key.
  Click(d->rgMulSeparate->button(2));
  d->mmoChar1->Memo->setFocus();
  // Typed into the first find list; the save writes it GBK-encoded to the variant's own file.
  QTest::keyClicks(d->mmoChar1->Memo, QStringLiteral("ab"));
  SaveOk(*d);
  EXPECT_EQ(Stored(c.section, c.ownKey), QStringLiteral("2"));
  // Every other set lives in RENAMETBI.
  EXPECT_NE(Stored("RENAMETBI", c.otherKey), QStringLiteral("2"));
  EXPECT_EQ(GbkToText(ReadBytes(folder + QLatin1String(c.ownList))).trimmed(), QStringLiteral("ab"));
  EXPECT_EQ(GbkToText(ReadBytes(folder + QLatin1String(c.otherList))).trimmed(), QStringLiteral("old"));
}

INSTANTIATE_TEST_SUITE_P(Sets, RuleSetTest, ::testing::ValuesIn(kSets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::ui
