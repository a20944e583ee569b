// The option dialog protocol worked as a user works it, over a small dialog of its own (a
// number edit, a check box and a list memo on the description-image range section) and over the
// extra-columns dialog: show, exit, save, the failure boxes, number edits and list memos.
#include "tests/ui/options/dialog_fixture.h"

#include "data/variant.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_buttons.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/list_memo.h"
#include "ui/options/add_detail_form.h"
#include "ui/options/option_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>

namespace velmora::ui {
namespace {

const QString kTitle = QStringLiteral("下载范围测试");
const QString kSaved = QStringLiteral("保存成功！");

// A dialog on DownLoadImageRange (selector 9): the first image number with its fallback 1 and
// a maximum of 9999, the keyword switch, the last image number as plain text (a copy that can
// fail) and the image filter list.
class TRangeTestFrm final : public TOptionDialog {
 public:
  TRangeTestFrm() {
    setWindowTitle(kTitle);
    BNum = new grid::TDBNumberEditX(this);
    BNum->EditButton().SetStyle(grid::ebsUpDownX);
    BNum->EditButton().SetVisible(true);
    BNum->SetDecimalPlaces(0);
    BNum->SetMinValue(1);
    BNum->SetMaxValue(9999);
    KeyWord = new QCheckBox(QStringLiteral("关键字"), this);
    ENum = new QLineEdit(QStringLiteral("1"), this);
    Filter = new TListMemo(this);
    AddNumberEdit(BNum, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BNum);
    layout->addWidget(KeyWord);
    layout->addWidget(ENum);
    layout->addWidget(Filter);
    layout->addWidget(SaveBtn);
    layout->addWidget(ExitBtn);
    layout->addWidget(HelpBtn);
  }
  grid::TDBNumberEditX* BNum;
  QCheckBox* KeyWord;
  QLineEdit* ENum;
  TListMemo* Filter;

 protected:
  int Selector() const override { return 9; }
  void ValuesToControls(const SettingsState& v) override {
    BNum->SetValue(Variant(qint32(v.DownLoadImageRange.DLImageBNum)));
    KeyWord->setChecked(v.DownLoadImageRange.DLImageKeyWord != 0);
    ENum->setText(QString::number(v.DownLoadImageRange.DLImageENum));
  }
  bool ControlsToValues(SettingsState& v) override {
    v.DownLoadImageRange.DLImageKeyWord = KeyWord->isChecked() ? 1 : 0;
    v.DownLoadImageRange.DLImageBNum = NumberOf(*BNum);
    bool ok = false;
    const int end = ENum->text().toInt(&ok);
    if (!ok) throw std::invalid_argument("not a number");
    v.DownLoadImageRange.DLImageENum = end;
    return true;
  }
  void ListsToMemos(const SettingsState& v) override { Filter->SetLines(v.ImageFilterList); }
  void MemosToLists(SettingsState& v) const override { v.ImageFilterList = Filter->Lines(); }
  QString HelpAnchor() const override { return QStringLiteral("DownloadRange"); }
};

// One row per dialog: the key it shows, a stored value and how the dialog shows it, a user's
// edit and the value that edit stores.
struct ProtocolCase {
  const char* name;
  std::function<std::unique_ptr<TOptionDialog>()> make;
  QString caption;
  const char* section;
  const char* key;
  const char* stored;
  std::function<QString(TOptionDialog&)> shown;
  QString shownStored;
  std::function<void(TOptionDialog&)> edit;
  QString shownEdited;
  const char* storedEdited;
};

const ProtocolCase kCases[] = {
    {"number_edit",
     [] { return std::make_unique<TRangeTestFrm>(); },
     kTitle, "DownLoadImageRange", "DLImageBNum", "7",
     [](TOptionDialog& d) { return static_cast<TRangeTestFrm&>(d).BNum->Text(); }, QStringLiteral("7"),
     [](TOptionDialog& d) { TypeInto(static_cast<TRangeTestFrm&>(d).BNum, QStringLiteral("12")); },
     QStringLiteral("12"), "12"},
    {"extra_columns",
     [] { return std::make_unique<TAddDetailFrm>(); },
     QStringLiteral("添加新的商品信息"), "AddDEFINE", "BabyLink_Add", "2",
     [](TOptionDialog& d) { return static_cast<TAddDetailFrm&>(d).cbbBabyLink_Add->currentText(); },
     QStringLiteral("跳转后链接"),
     [](TOptionDialog& d) {
       QComboBox* combo = static_cast<TAddDetailFrm&>(d).cbbBabyLink_Add;
       combo->setFocus();
       QTest::keyClick(combo, Qt::Key_Home);
       QTest::keyClick(combo, Qt::Key_Down);
     },
     QStringLiteral("源链接"), "1"},
};

class ProtocolTest : public DialogTest, public ::testing::WithParamInterface<ProtocolCase> {
 protected:
  void WriteStored(const char* value) {
    const ProtocolCase& c = GetParam();
    WriteSettings(QStringLiteral("[%1]\r\n%2=%3\r\n").arg(QLatin1String(c.section), QLatin1String(c.key),
                                                          QLatin1String(value)));
  }
  QString StoredNow() const { return Stored(GetParam().section, GetParam().key); }
};

TEST_P(ProtocolTest, ShowReadsTheFileAgainAndExitDiscardsTheEdits) {
  const ProtocolCase& c = GetParam();
  WriteStored(c.stored);
  auto dialog = c.make();
  dialog->show();
  EXPECT_EQ(c.shown(*dialog), c.shownStored);

  c.edit(*dialog);
  EXPECT_EQ(c.shown(*dialog), c.shownEdited);
  QTest::mouseClick(dialog->ExitBtn, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(StoredNow(), QLatin1String(c.stored));

  // The next show refills the controls from the file, which may have changed meanwhile.
  dialog->show();
  EXPECT_EQ(c.shown(*dialog), c.shownStored);
  dialog->hide();
  WriteStored(c.storedEdited);
  dialog->show();
  EXPECT_EQ(c.shown(*dialog), c.shownEdited);
}

TEST_P(ProtocolTest, SaveWritesTheSectionTakesEffectAndHides) {
  const ProtocolCase& c = GetParam();
  WriteStored(c.stored);
  auto dialog = c.make();
  dialog->show();
  c.edit(*dialog);
  EXPECT_EQ(dialog->windowTitle(), c.caption);
  prompts_.ExpectMessage(c.caption, PromptIcon::Information, kSaved, PromptAnswer::Ok);
  QTest::mouseClick(dialog->SaveBtn, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(StoredNow(), QLatin1String(c.storedEdited));
  const KeyDef* key = FindSettingKey(QLatin1String(c.section) + QLatin1Char('.') + QLatin1String(c.key));
  ASSERT_TRUE(key);
  EXPECT_EQ(SettingStoredText(*key, *Settings().Snapshot()), QLatin1String(c.storedEdited));
}

TEST_P(ProtocolTest, AnUnreadableFileIsReportedAndTheDialogStaysUsable) {
  const ProtocolCase& c = GetParam();
  WriteStored(c.stored);
  auto dialog = c.make();
  ASSERT_NO_FATAL_FAILURE(BreakSettingsFile());
  prompts_.ExpectMessage(c.caption, PromptIcon::Error, TOptionDialog::InitFailedText(),
                         PromptAnswer::Ok);
  dialog->show();
  EXPECT_TRUE(dialog->isVisible());
  c.edit(*dialog);
  EXPECT_EQ(c.shown(*dialog), c.shownEdited);
  // The write fails as well; the copy still took effect for the running process.
  prompts_.ExpectMessage(c.caption, PromptIcon::Error, TOptionDialog::SaveFailedText(),
                         PromptAnswer::Ok);
  QTest::mouseClick(dialog->SaveBtn, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  const KeyDef* key = FindSettingKey(QLatin1String(c.section) + QLatin1Char('.') + QLatin1String(c.key));
  ASSERT_TRUE(key);
  EXPECT_EQ(SettingStoredText(*key, *Settings().Snapshot()), QLatin1String(c.storedEdited));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ProtocolTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- number edits, the failed copy, list memos and help, on the test dialog

class RangeDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[DownLoadImageRange]\r\nDLImageBNum=7\r\nDLImageKeyWord=0\r\n"));
    WriteBytes(SettingsFolder(true) + QStringLiteral("/ImageFilterList.txt"),
               TextToGbk(QStringLiteral("水印\r\n二维码\r\n")));
    dialog_ = std::make_unique<TRangeTestFrm>();
    dialog_->show();
  }
  void SaveExpecting(const QString& text, PromptIcon icon) {
    prompts_.ExpectMessage(kTitle, icon, text, PromptAnswer::Ok);
    QTest::mouseClick(dialog_->SaveBtn, Qt::LeftButton);
  }
  std::unique_ptr<TRangeTestFrm> dialog_;
};

TEST_F(RangeDialogTest, NumberEditsFallBackCutAtTheMaximumAndIgnoreYuanAndSeparators) {
  struct Row {
    QString typed;
    QString shown;  // once the edit is left
    const char* stored;
  };
  const Row rows[] = {
      {QString(), QStringLiteral("1"), "1"},  // the fallback, not 0
      {QStringLiteral("50000"), QStringLiteral("9999"), "9999"},
      {QStringLiteral("345"), QStringLiteral("345"), "345"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed.toStdString());
    dialog_->show();
    TypeInto(dialog_->BNum, row.typed);
    EXPECT_EQ(dialog_->BNum->Text(), row.shown);
    SaveExpecting(kSaved, PromptIcon::Information);
    EXPECT_EQ(Stored("DownLoadImageRange", "DLImageBNum"), QLatin1String(row.stored));
  }
  // A pasted amount with the yuan sign and a thousands separator counts as its number.
  dialog_->show();
  dialog_->BNum->SetText(QStringLiteral("￥1,234"));
  SaveExpecting(kSaved, PromptIcon::Information);
  EXPECT_EQ(Stored("DownLoadImageRange", "DLImageBNum"), QStringLiteral("1234"));
  // Saved by its mnemonic while the emptied edit keeps the focus: the check runs as leaving
  // would, so the fallback is saved, not a failed copy.
  dialog_->show();
  TypeInto(dialog_->BNum, QString(), false);
  ASSERT_TRUE(dialog_->BNum->Text().isEmpty());
  prompts_.ExpectMessage(kTitle, PromptIcon::Information, kSaved, PromptAnswer::Ok);
  QTest::keyClick(dialog_.get(), Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!dialog_->isVisible()); })) << "!dialog_->isVisible()";
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(Stored("DownLoadImageRange", "DLImageBNum"), QStringLiteral("1"));
}

// A number typed above the maximum is cut as it is typed, the focus still in the edit; one
// within the range, or emptied, stays as typed until the edit is left.
TEST_F(RangeDialogTest, ANumberAboveTheMaximumIsCutAtOnce) {
  struct Row {
    QString typed;
    QString shown;
  };
  for (const Row& row : {Row{QStringLiteral("50000"), QStringLiteral("9999")},
                         Row{QStringLiteral("9999"), QStringLiteral("9999")}, Row{QStringLiteral("12"), QStringLiteral("12")},
                         Row{QString(), QString()}}) {
    SCOPED_TRACE(row.typed.toStdString());
    TypeInto(dialog_->BNum, row.typed, false);
    EXPECT_EQ(dialog_->BNum->Text(), row.shown);
    EXPECT_TRUE(dialog_->BNum->isAncestorOf(QApplication::focusWidget()));
  }
}

TEST_F(RangeDialogTest, ACopyThatFailsKeepsWhatWasCopiedBeforeAndWritesNothing) {
  const int end = Settings().Snapshot()->DownLoadImageRange.DLImageENum;
  QTest::mouseClick(dialog_->KeyWord, Qt::LeftButton, {}, QPoint(8, dialog_->KeyWord->height() / 2));
  ASSERT_TRUE(dialog_->KeyWord->isChecked());
  QTest::mouseClick(dialog_->Filter->ClearBtn, Qt::LeftButton);
  TypeInto(dialog_->BNum, QStringLiteral("33"));
  dialog_->ENum->setFocus();
  dialog_->ENum->selectAll();
  QTest::keyClicks(dialog_->ENum, QStringLiteral("x"));
  const QString file = SettingsText();
  const QByteArray list = ReadBytes(SettingsFolder(false) + QStringLiteral("/ImageFilterList.txt"));
  SaveExpecting(TOptionDialog::SaveFailedText(), PromptIcon::Error);
  EXPECT_FALSE(dialog_->isVisible());
  // The list, the switch and the number copied before the text are in effect for this process;
  // the text's key keeps its value and nothing is written.
  const auto now = Settings().Snapshot();
  EXPECT_TRUE(now->ImageFilterList.isEmpty());
  EXPECT_EQ(now->DownLoadImageRange.DLImageKeyWord, 1);
  EXPECT_EQ(now->DownLoadImageRange.DLImageBNum, 33);
  EXPECT_EQ(now->DownLoadImageRange.DLImageENum, end);
  EXPECT_EQ(SettingsText(), file);
  EXPECT_EQ(ReadBytes(SettingsFolder(false) + QStringLiteral("/ImageFilterList.txt")), list);
}

TEST_F(RangeDialogTest, ListMemosClearImportAndExportAndOnlyASaveChangesTheList) {
  TListMemo& memo = *dialog_->Filter;
  EXPECT_EQ(memo.Lines(), QStringList({QStringLiteral("水印"), QStringLiteral("二维码")}));
  const QString filter = QStringLiteral("文本文档(*.txt)|*.txt|所有文件 |*.*");

  // Import reads code page 936; a missing file is refused with its box.
  const QString gbk = dir_.filePath(QStringLiteral("import.txt"));
  WriteBytes(gbk, TextToGbk(QStringLiteral("促销\r\n广告图\r\n")));
  prompts_.ExpectOpenFile(filter, gbk);
  QTest::mouseClick(memo.ImportBtn, Qt::LeftButton);
  EXPECT_EQ(memo.Lines(), QStringList({QStringLiteral("促销"), QStringLiteral("广告图")}));
  prompts_.ExpectOpenFile(filter, dir_.filePath(QStringLiteral("missing.txt")));
  prompts_.ExpectMessage(QStringLiteral("提示"), PromptIcon::Information, QStringLiteral("文件不存在，请重新选择！"),
                         PromptAnswer::Ok);
  QTest::mouseClick(memo.ImportBtn, Qt::LeftButton);
  EXPECT_EQ(memo.Lines(), QStringList({QStringLiteral("促销"), QStringLiteral("广告图")}));

  const QString out = dir_.filePath(QStringLiteral("export.txt"));
  prompts_.ExpectSaveFile(QStringLiteral("文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*"), out);
  prompts_.ExpectMessage(QStringLiteral("提示"), PromptIcon::Information, QStringLiteral("导出成功！"),
                         PromptAnswer::Ok);
  QTest::mouseClick(memo.ExportBtn, Qt::LeftButton);
  EXPECT_EQ(ReadBytes(out), TextToGbk(QStringLiteral("促销\r\n广告图\r\n")));
  // None of the buttons touched the list.
  EXPECT_EQ(Settings().Snapshot()->ImageFilterList, QStringList({QStringLiteral("水印"), QStringLiteral("二维码")}));

  // Cleared and saved: the list file is emptied and the list is empty from now on.
  QTest::mouseClick(memo.ClearBtn, Qt::LeftButton);
  EXPECT_TRUE(memo.Memo->toPlainText().isEmpty());
  SaveExpecting(kSaved, PromptIcon::Information);
  EXPECT_TRUE(Settings().Snapshot()->ImageFilterList.isEmpty());
  EXPECT_TRUE(ReadBytes(SettingsFolder(false) + QStringLiteral("/ImageFilterList.txt")).isEmpty());
}

// A button reached from the keyboard is pressed with Enter (the keypad's too) as with the space
// bar, while Enter in a text box of the dialog presses no button at all.
TEST_F(RangeDialogTest, EnterPressesTheFocusedButtonButNoneFromATextBox) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
  QApplication::setActiveWindow(dialog_.get());
  for (QWidget* box : {static_cast<QWidget*>(dialog_->BNum->Body()), static_cast<QWidget*>(dialog_->ENum)}) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
  }
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(prompts_.Pending(), 0);

  struct Row {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  };
  for (const Row& row : {Row{"Return", Qt::Key_Return, Qt::NoModifier}, Row{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}}) {
    SCOPED_TRACE(row.what);
    dialog_->show();
    TypeInto(dialog_->BNum, QStringLiteral("12"));
    dialog_->SaveBtn->setFocus(Qt::TabFocusReason);
    prompts_.ExpectMessage(kTitle, PromptIcon::Information, kSaved, PromptAnswer::Ok);
    QTest::keyClick(dialog_->SaveBtn, row.key, row.mods);
    EXPECT_EQ(prompts_.Pending(), 0);
    EXPECT_EQ(Stored("DownLoadImageRange", "DLImageBNum"), QStringLiteral("12"));
    // The list memo's own buttons too.
    dialog_->Filter->ClearBtn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog_->Filter->ClearBtn, row.key, row.mods);
    EXPECT_TRUE(dialog_->Filter->Memo->toPlainText().isEmpty());
    dialog_->Filter->Memo->setPlainText(QStringLiteral("水印"));
    dialog_->ExitBtn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog_->ExitBtn, row.key, row.mods);
    EXPECT_FALSE(dialog_->isVisible());
  }
}

TEST_F(RangeDialogTest, HelpOpensThePageWithTheDialogsAnchor) {
  QTest::mouseClick(dialog_->HelpBtn, Qt::LeftButton);
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  EXPECT_EQ(prompts_.OpenedAddresses()[0], QUrl(HelpBaseAddress() + HelpPageUrl() + QStringLiteral("#DownloadRange")));
}

// ---- the extra-columns dialog's texts and its openers

TEST_F(DialogTest, ExtraColumnsNameTheSiteWords) {
  OverrideSiteCodeForTests(4);
  TAddDetailFrm dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("添加新的商品信息"));
  EXPECT_EQ(dialog.lblBabyLink_Add->text(), QStringLiteral("商品链接"));
  EXPECT_EQ(dialog.lblSellOut_Add->text(), QStringLiteral("商品月销量"));
  EXPECT_EQ(dialog.lblBabyPrice_Add->text(), QStringLiteral("商品价格"));
  EXPECT_EQ(dialog.lblWangWang_Add->text(), QStringLiteral("店铺电话"));
  EXPECT_TRUE(dialog.TopMemo->text().startsWith(QStringLiteral("这里可以新增加部分商品信息")));
  for (QComboBox* combo : {dialog.cbbBabyLink_Add, dialog.cbbSellOut_Add, dialog.cbbBabyPrice_Add, dialog.cbbWangWang_Add})
    EXPECT_EQ(combo->currentIndex(), 0);
  QTest::mouseClick(dialog.HelpBtn, Qt::LeftButton);
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  EXPECT_EQ(prompts_.OpenedAddresses()[0], QUrl(HelpBaseAddress() + HelpPageUrl() + QStringLiteral("#AddFields")));
  ClearSiteCodeOverride();
}

TEST_F(DialogTest, EachOpenerKeepsItsOwnWindowThatClosingOnlyHides) {
  auto make = [] { return new TAddDetailFrm; };
  QDialog* first = ShowFormCaptioned(nullptr, make, QString(), 0);
  QDialog* second = ShowFormCaptioned(nullptr, make, QStringLiteral("另一个"), 1);
  std::unique_ptr<QDialog> own1(first), own2(second);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(static_cast<TOptionDialog*>(second)->Tag(), 1);
  QTest::mouseClick(static_cast<TOptionDialog*>(first)->ExitBtn, Qt::LeftButton);
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(ShowFormCaptioned(first, make, QString(), 0), first);
  EXPECT_TRUE(first->isVisible());
}

}  // namespace
}  // namespace velmora::ui
