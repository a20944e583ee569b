// The two description image range dialogs worked by clicks and typing: the keyword memo rule,
// the removal dialog's two switches, the count range rule over both directions, and the suffix
// and attribute boxes through their keys.
#include "tests/ui/desc_options/desc_fixture.h"

#include "foundation/settings/settings_state.h"
#include "ui/controls/list_memo.h"
#include "ui/desc_options/image_range_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

namespace velmora::ui {
namespace {

// One parameter set per dialog: how to build it and the settings section and key names it reads
// and writes, so every TEST_P below runs once against each of the two dialogs.
struct DialogKind {
  const char* name;
  // Builds a fresh dialog and hands it back through the shared base type, so the tests reach the
  // members both dialogs have.
  std::function<std::unique_ptr<TImageRangeFrm>()> make;
  const char* range;  // the range section
  const char* types;
  const char* properties;
  // Prefix joined to a key suffix to give the stored key name, e.g. "DelImage" and "BNum" give
  // "DelImageBNum".
  const char* word;   // "DLImage" or "DelImage"
  // Turns the removal dialog's rows on; nothing for the download dialog.
  const char* switches;
};

// The delete entry's switches are written into its range section ahead of the test's keys, so its
// condition and count rows start enabled; the download entry's empty string adds nothing.
const DialogKind kKinds[] = {
    {"download", [] { return std::make_unique<TDownImageFrm>(); }, "DownLoadImageRange", "DownLoadImageType",
     "DownLoadImageProperty", "DLImage", ""},
    {"delete", [] { return std::make_unique<TDeleteImageFrm>(); }, "DeleteImageRange", "DeleteImageType",
     "DeleteImageProperty", "DelImage", "DeleteImageOpen=1\r\nDeleteImageNumOpen=1\r\n"},
};

class ImageRangeTest : public DescDialogTest, public ::testing::WithParamInterface<DialogKind> {
 protected:
  // Writes the whole settings file before the dialog is made, so the dialog reads these values
  // when shown. For the delete kind with rangeKeys "DelImageKeyWord=1\r\n" the file is
  // "[DeleteImageRange]\r\nDeleteImageOpen=1\r\nDeleteImageNumOpen=1\r\nDelImageKeyWord=1\r\n".
  std::unique_ptr<TImageRangeFrm> Open(const QString& rangeKeys, const QString& more = {}) {
    const DialogKind& k = GetParam();
    // The extra sections in more are appended after the substitution, so they follow the range
    // section's keys.
    WriteSettings(QStringLiteral("[%1]\r\n%2%3").arg(QLatin1String(k.range), QLatin1String(k.switches), rangeKeys) + more);
    auto dialog = k.make();
    Show(*dialog);
    return dialog;
  }
  // Reads a key back from this dialog's range section, e.g. "BNum" is read as "DLImageBNum" for
  // the download dialog.
  QString StoredRange(const char* key) const {
    return Stored(GetParam().range, (QLatin1String(GetParam().word) + QLatin1String(key)).toLatin1().constData());
  }
};

TEST_P(ImageRangeTest, AllImagesDisablesTheKeywordMemoWhoseTextIsStillSaved) {
  // Keyword choice 1 is stored so the memo starts enabled, which the ASSERT below requires.
  auto dialog = Open(QStringLiteral("%1KeyWord=1\r\n").arg(QLatin1String(GetParam().word)));
  TListMemo* memo = dialog->KeywordMemo;
  ASSERT_TRUE(memo->Memo->isEnabled());
  memo->Memo->setFocus();
  Commit(memo->Memo, QStringLiteral("水印"));
  // Choice 0 disables the memo and all three of its buttons.
  Choose(dialog->cbbKeyWord, 0);
  for (QWidget* w : {static_cast<QWidget*>(memo->Memo), static_cast<QWidget*>(memo->ClearBtn),
                     static_cast<QWidget*>(memo->ImportBtn), static_cast<QWidget*>(memo->ExportBtn)})
    EXPECT_FALSE(w->isEnabled());
  // Choice 2 enables the memo's buttons again.
  Choose(dialog->cbbKeyWord, 2);
  EXPECT_TRUE(memo->ExportBtn->isEnabled());
  // Back to 0 before saving, so the stored choice is "0" while the list typed earlier must still
  // be saved.
  Choose(dialog->cbbKeyWord, 0);
  Save(*dialog);
  EXPECT_EQ(StoredRange("KeyWord"), QStringLiteral("0"));
  // The delete dialog saves into the delete list and the download dialog into the filter list.
  const QStringList list = dialog->ForDeletion() ? Settings().Snapshot()->ImageDeleteList
                                                 : Settings().Snapshot()->ImageFilterList;
  EXPECT_EQ(list, QStringList{QStringLiteral("水印")});
  const QString file = dialog->ForDeletion() ? QStringLiteral("/ImageDeleteList.txt") : QStringLiteral("/ImageFilterList.txt");
  // The file holds one line per item, each ended by "\r\n", in GBK, which GbkToText decodes.
  EXPECT_EQ(GbkToText(ReadBytes(SettingsFolder(false) + file)), QStringLiteral("水印\r\n"));
}

// Both ends counted one way: the edit typed into may not pass the other one.
TEST_P(ImageRangeTest, TheCountRangeKeepsTheEndsInOrder) {
  // bSelect and eSelect pick the direction each end counts from (0 front, 1 back, as the row names
  // show); bNum and eNum are the values loaded; intoStart picks the edit typed into; start and end
  // are the values expected.
  struct Row {
    const char* what;
    int bSelect, eSelect, bNum, eNum;
    bool intoStart;
    const char* typed;
    const char* start;
    const char* end;
  };
  // Traced from the rows: front 1..3 with 5 typed into the start gives start 3; back start 2, end
  // 1 with 4 typed into the end gives end 2; mixed directions keep 7 over 1; an emptied edit shows
  // "1".
  const Row rows[] = {
      {"front: start past the end", 0, 0, 1, 3, true, "5", "3", "3"},
      {"front: end before the start", 0, 0, 3, 9, false, "2", "3", "3"},
      {"front: inside the range", 0, 0, 1, 9, false, "4", "1", "4"},
      {"back: end past the start", 1, 1, 2, 1, false, "4", "2", "2"},
      {"back: start past the end", 1, 1, 3, 2, true, "1", "2", "2"},
      {"mixed directions: no rule", 0, 1, 1, 1, true, "7", "7", "1"},
      {"emptied start", 0, 0, 4, 9, true, "", "1", "9"},
      {"emptied end", 1, 1, 4, 2, false, "", "4", "1"},
  };
  // Each row writes its own settings and opens a new dialog, so no row inherits another's values.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const QString w = QLatin1String(GetParam().word);
    auto dialog = Open(QStringLiteral("%1BSelect=%2\r\n%1ESelect=%3\r\n%1BNum=%4\r\n%1ENum=%5\r\n")
                           .arg(w).arg(row.bSelect).arg(row.eSelect).arg(row.bNum).arg(row.eNum));
    // For the delete dialog this holds only because the count switch is written on by Open.
    ASSERT_TRUE(dialog->edtBNum->isEnabled());
    TypeInto(row.intoStart ? dialog->edtBNum : dialog->edtENum, QString::fromUtf8(row.typed));
    EXPECT_EQ(dialog->edtBNum->Text(), QLatin1String(row.start));
    EXPECT_EQ(dialog->edtENum->Text(), QLatin1String(row.end));
    // The stored ends must equal the shown ones, so the limit also reaches the settings file.
    Save(*dialog);
    EXPECT_EQ(StoredRange("BNum"), QLatin1String(row.start));
    EXPECT_EQ(StoredRange("ENum"), QLatin1String(row.end));
  }
}

// Both typed values are in order (1 before 2), so no limit applies; the check is only that leaving
// without saving discards them.
TEST_P(ImageRangeTest, EndsChangedAndLeftUnsavedDoNotMoveTheStoredOnesOnTheNextShow) {
  const QString w = QLatin1String(GetParam().word);
  auto dialog = Open(QStringLiteral("%1BSelect=0\r\n%1ESelect=0\r\n%1BNum=5\r\n%1ENum=8\r\n").arg(w));
  TypeInto(dialog->edtBNum, QStringLiteral("1"));
  TypeInto(dialog->edtENum, QStringLiteral("2"));
  // The exit button hides the dialog without saving.
  QTest::mouseClick(dialog->ExitBtn, Qt::LeftButton);
  ASSERT_FALSE(dialog->isVisible());
  // Showing the same object again reloads 5 and 8 from the settings instead of keeping the typed 1
  // and 2.
  Show(*dialog);
  EXPECT_EQ(dialog->edtBNum->Text(), QStringLiteral("5"));
  EXPECT_EQ(dialog->edtENum->Text(), QStringLiteral("8"));
}

TEST_P(ImageRangeTest, SuffixAndAttributeBoxesRoundTripThroughTheirKeys) {
  const DialogKind& k = GetParam();
  // The boxes in their order: jpg, jpeg, gif, bmp, png, none; then src, background.
  const char* const typeKeys[] = {"jpg", "jpeg", "gif", "bmp", "png", "none"};
  // Indexes 0 to 5 match typeKeys and 6 and 7 are src and background; mixing true and false checks
  // a click in both directions.
  const bool stored[] = {true, false, true, false, false, true, false, true};
  QString more = QStringLiteral("[%1]\r\n").arg(QLatin1String(k.types));
  for (int i = 0; i < 6; ++i) more += QStringLiteral("%1=%2\r\n").arg(QLatin1String(typeKeys[i])).arg(int(stored[i]));
  more += QStringLiteral("[%1]\r\nsrc=%2\r\nbackground=%3\r\n").arg(QLatin1String(k.properties)).arg(int(stored[6])).arg(int(stored[7]));
  // No range keys: only the type and attribute sections are under test.
  auto dialog = Open({}, more);
  std::vector<QCheckBox*> boxes(dialog->chkTypes.begin(), dialog->chkTypes.end());
  boxes.insert(boxes.end(), dialog->chkProperties.begin(), dialog->chkProperties.end());
  for (size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i]->isChecked(), stored[i]);
    // Each box is clicked after its check, so every saved value is the opposite of the loaded one.
    Click(boxes[i]);
  }
  Save(*dialog);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Stored(k.types, typeKeys[i]), QString::number(int(!stored[i]))) << typeKeys[i];
  EXPECT_EQ(Stored(k.properties, "src"), QString::number(int(!stored[6])));
  EXPECT_EQ(Stored(k.properties, "background"), QString::number(int(!stored[7])));
}

// Names the two instances after the dialogs, "download" and "delete".
INSTANTIATE_TEST_SUITE_P(Dialogs, ImageRangeTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class DeleteImageTest : public DescDialogTest {};

// The condition switch overrides the keyword choice, and the count row has a separate switch that
// the condition switch does not touch.
TEST_F(DeleteImageTest, TheConditionSwitchDisablesEveryConditionWhateverTheKeywordChoice) {
  // The count switch is stored off, so the count row starts disabled while the conditions are on.
  WriteSettings(QStringLiteral("[DeleteImageRange]\r\nDeleteImageOpen=1\r\nDelImageKeyWord=1\r\nDeleteImageNumOpen=0\r\n"));
  TDeleteImageFrm dialog;
  Show(dialog);
  EXPECT_TRUE(dialog.KeywordMemo->Memo->isEnabled());
  // The count row follows its own switch.
  EXPECT_FALSE(dialog.edtBNum->isEnabled());
  EXPECT_FALSE(dialog.cbbESelect->isEnabled());
  // Turns the condition switch off.
  Click(dialog.chkDeleteImageOpen);
  // Every condition widget, including each type and attribute box, must now be disabled.
  QList<QWidget*> conditions = {dialog.cbbKeyWord, dialog.cbbTaobao, dialog.cbbLink, dialog.TaobaoLbl,
                                dialog.ConditionHintLbl, dialog.TypeGroup, dialog.PropertyGroup,
                                dialog.KeywordMemo->Memo, dialog.KeywordMemo->ImportBtn};
  for (QCheckBox* box : dialog.chkTypes) conditions << box;
  for (QCheckBox* box : dialog.chkProperties) conditions << box;
  for (QWidget* w : conditions) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // Turning the count switch on enables the count row while the conditions stay off.
  Click(dialog.chkDeleteImageNumOpen);
  EXPECT_TRUE(dialog.edtBNum->isEnabled());
  EXPECT_TRUE(dialog.cbbESelect->isEnabled());
  Save(dialog);
  EXPECT_EQ(Stored("DeleteImageRange", "DeleteImageOpen"), QStringLiteral("0"));
  EXPECT_EQ(Stored("DeleteImageRange", "DeleteImageNumOpen"), QStringLiteral("1"));
  // The disabled keyword choice keeps its value of 1 through the save.
  EXPECT_EQ(Stored("DeleteImageRange", "DelImageKeyWord"), QStringLiteral("1"));
  // Switched back on, the memo follows the keyword choice again.
  dialog.show();
  // Turning the conditions back on enables the memo again, because the keyword choice is still 1.
  Click(dialog.chkDeleteImageOpen);
  EXPECT_TRUE(dialog.KeywordMemo->Memo->isEnabled());
}

}  // namespace
}  // namespace velmora::ui
