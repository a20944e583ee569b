// The prompt service's filter conversion and the shared form routines, worked as a user works
// them: file choices answered through the scripted prompts, real files in GBK, number edits
// typed into.
#include "grid/base/edits/number_edit.h"
#include "tests/support/ui/scripted_prompts.h"
#include "tests/support/test_files.h"
#include "ui/controls/form_helpers.h"

#include "foundation/text/codec.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

// Each filter is split on '|' into label and mask pairs, one entry per pair. A label already
// holding its mask in brackets is kept after trimming trailing spaces, so "所有文件(*.*) " gives
// "所有文件(*.*)". Any other label gets " (mask)" after its trimmed text, so "所有文件 " with "*.*" gives
// "所有文件 (*.*)". Masks joined by ';' come out space-separated: "*.jpg;*.png" gives "(*.jpg *.png)".
// An empty filter gives no entries.
TEST(FileDialogFilters, LabelMaskPairsBecomeDialogEntries) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  const Case cases[] = {
      {"文本文档(*.txt)|*.txt|所有文件 |*.*", {"文本文档(*.txt)", "所有文件 (*.*)"}},
      {"文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*", {"文本文档 (*.txt)", "所有文件(*.*)"}},
      {"图片|*.jpg;*.png", {"图片 (*.jpg *.png)"}},
      {"逗号分隔符文件 (*.csv)|*.csv|All Files (*.*)|*.*", {"逗号分隔符文件 (*.csv)", "All Files (*.*)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileDialogFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
  }
  // The single-string form joins the same entries with ";;", the separator Qt's file dialogs take.
  EXPECT_EQ(FileDialogFilter(QStringLiteral("A|*.a|B|*.b")), QStringLiteral("A (*.a);;B (*.b)"));
}

TEST(Combos, FilledSelectedByExactTextAndWidenedToTheWidestItem) {
  QComboBox combo;
  // A 60-pixel-wide combo is far narrower than the long third item, so the drop-down width check
  // below has something to widen.
  combo.resize(60, 24);
  FillComboFromList(combo, {"甲", "乙", "一个很长很长很长很长的选项"});
  EXPECT_EQ(combo.count(), 3);
  // Starting on item 2 means a match on "乙" has to move the index.
  combo.setCurrentIndex(2);
  SelectComboText(combo, QStringLiteral("乙"));
  EXPECT_EQ(combo.currentIndex(), 1);
  SelectComboText(combo, QStringLiteral("乙 "));  // no item equals it
  // A failed match selects the first item rather than keeping the current one.
  EXPECT_EQ(combo.currentIndex(), 0);
  // With 0 the drop-down list is widened past the widest item's text advance, not merely to it; a
  // positive width such as 500 is used exactly.
  FitComboDropDownWidth(combo, 0);
  EXPECT_GT(combo.view()->minimumWidth(),
            combo.fontMetrics().horizontalAdvance(combo.itemText(2)));
  FitComboDropDownWidth(combo, 500);
  EXPECT_EQ(combo.view()->minimumWidth(), 500);
}

// Shared setup for the text-file routines: a temporary folder for real files, the memo whose text
// is saved or loaded, and scripted prompts that answer each file dialog and message box in the
// order they are expected. The two filters differ only in spacing and are the exact strings each
// routine is expected to pass to its file dialog.
class TextFiles : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QTemporaryDir dir_;
  QPlainTextEdit memo_;
  ScriptedPrompts prompts_;
  const QString saveFilter_ = QStringLiteral("文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*");
  const QString openFilter_ = QStringLiteral("文本文档(*.txt)|*.txt|所有文件 |*.*");
};

TEST_F(TextFiles, SavedNamesGetTheSuffixBeforeTheOverwriteQuestion) {
  memo_.setPlainText(QStringLiteral("第一行\n第二行"));
  struct Case {
    const char* typed;
    const char* written;
  };
  // "list" and "sub/dir/a" gain ".txt". "list.TXT" and "mytxt" are kept, so a name ending in "txt"
  // in any case gets no suffix. The nested name is written even though the folders did not exist
  // before.
  for (const Case& c : {Case{"list.TXT", "list.TXT"}, Case{"list", "list.txt"},
                        Case{"mytxt", "mytxt"}, Case{"sub/dir/a", "sub/dir/a.txt"}}) {
    prompts_.ExpectSaveFile(saveFilter_, Path(c.typed));
    prompts_.ExpectMessage("提示", PromptIcon::Information, "导出成功！", PromptAnswer::Ok);
    SaveTextFileDialog(memo_);
    // The file holds GBK bytes with each line ended by CRLF, including a CRLF added after the last
    // line.
    EXPECT_EQ(ReadBytes(Path(c.written)), TextToGbk(QStringLiteral("第一行\r\n第二行\r\n"))) << c.typed;
  }
  // "list" now means the existing list.txt: asked about, and No leaves it alone.
  memo_.setPlainText(QStringLiteral("新"));
  // The suffix is added before the existence check, so typing "list" hits the list.txt written
  // above and raises the overwrite question.
  prompts_.ExpectSaveFile(saveFilter_, Path("list"));
  prompts_.ExpectMessage("提示", PromptIcon::Question, "文件已存在，是否覆盖?", PromptAnswer::No);
  SaveTextFileDialog(memo_);
  // Answering No writes nothing and shows no success box; the old contents stay.
  EXPECT_EQ(ReadBytes(Path("list.txt")), TextToGbk(QStringLiteral("第一行\r\n第二行\r\n")));
  prompts_.ExpectSaveFile(saveFilter_, Path("list"));
  prompts_.ExpectMessage("提示", PromptIcon::Question, "文件已存在，是否覆盖?", PromptAnswer::Yes);
  prompts_.ExpectMessage("提示", PromptIcon::Information, "导出成功！", PromptAnswer::Ok);
  SaveTextFileDialog(memo_);
  // Answering Yes overwrites the file with the memo's new text, and the success box follows.
  EXPECT_EQ(ReadBytes(Path("list.txt")), TextToGbk(QStringLiteral("新\r\n")));
  // Cancelled: nothing asked, nothing written.
  prompts_.ExpectSaveFile(saveFilter_, QString());
  SaveTextFileDialog(memo_);
}

TEST_F(TextFiles, AFailedWriteIsReportedNotCelebrated) {
  ASSERT_NO_FATAL_FAILURE(WriteBytes(Path("blocker"), "x"));
  memo_.setPlainText(QStringLiteral("a"));
  // "blocker" is a plain file, so a path beneath it cannot be created and the write fails.
  prompts_.ExpectSaveFile(saveFilter_, Path("blocker/inside"));
  prompts_.ExpectMessageStarting("提示", PromptIcon::Information, "导出失败！错误信息：", PromptAnswer::Ok);
  SaveTextFileDialog(memo_);
  // Exactly one box is shown, the failure; no success box follows it.
  ASSERT_EQ(prompts_.Shown().size(), 1);
  EXPECT_TRUE(prompts_.Shown()[0].endsWith(
      QStringLiteral("\r\n\r\n请重试该功能，如果仍然出现该问题，请联系我们协助解决！")));
}

TEST_F(TextFiles, LoadedFromGbkOrReportedMissing) {
  ASSERT_NO_FATAL_FAILURE(WriteBytes(Path("in.txt"), TextToGbk(QStringLiteral("甲\r\n乙\r\n"))));
  prompts_.ExpectOpenFile(openFilter_, Path("in.txt"));
  LoadTextFileDialog(memo_);
  // The GBK file is decoded and its CRLF breaks become LF, with the trailing break dropped:
  // "甲\r\n乙\r\n" becomes "甲\n乙".
  EXPECT_EQ(memo_.toPlainText(), QStringLiteral("甲\n乙"));
  prompts_.ExpectOpenFile(openFilter_, Path("gone.txt"));
  prompts_.ExpectMessage("提示", PromptIcon::Information, "文件不存在，请重新选择！", PromptAnswer::Ok);
  LoadTextFileDialog(memo_);
  // A missing file only raises the message; the memo keeps what it had.
  EXPECT_EQ(memo_.toPlainText(), QStringLiteral("甲\n乙"));
  prompts_.ExpectOpenFile(openFilter_, QString());
  LoadTextFileDialog(memo_);
}

// AskCsvFileName changes the given name in place, and only when a file is chosen. No file is
// written, so the "/x" paths never need to exist.
TEST_F(TextFiles, CsvNameGetsItsSuffixAndCancelKeepsTheName) {
  const QString filter = QStringLiteral("逗号分隔符文件 (*.csv)|*.csv|All Files (*.*)|*.*");
  QString name = QStringLiteral("start.csv");
  prompts_.ExpectSaveFile(filter, QString());
  AskCsvFileName(nullptr, name);
  EXPECT_EQ(name, QStringLiteral("start.csv"));
  prompts_.ExpectSaveFile(filter, QStringLiteral("/x/items"));
  AskCsvFileName(nullptr, name);
  EXPECT_EQ(name, QStringLiteral("/x/items.csv"));
  prompts_.ExpectSaveFile(filter, QStringLiteral("/x/itemsCSV"));
  AskCsvFileName(nullptr, name);
  // "itemsCSV" already ends in "csv" in some case, so nothing is added.
  EXPECT_EQ(name, QStringLiteral("/x/itemsCSV"));
}

TEST(ScriptedForms, ModalFormsAreDrivenByClicksAndCaptioned) {
  ScriptedPrompts prompts;
  QPushButton* ok = nullptr;
  auto create = [&ok] {
    auto* form = new QDialog;
    auto* layout = new QVBoxLayout(form);
    ok = new QPushButton(QStringLiteral("确定"), form);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, form, &QDialog::accept);
    return form;
  };
  int result = -1;
  // The callback runs while the form is in its modal loop. Clicking the button accepts the form
  // and ends that loop.
  prompts.ExpectModal([&](QDialog& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("标题"));
    QTest::mouseClick(ok, Qt::LeftButton);
    result = form.result();
  });
  // Given no form, the routine builds one with create, captions it, stores 7 in its "tag" property
  // and runs it modally. The caller owns the returned form.
  std::unique_ptr<QDialog> form(ShowFormModalCaptioned(nullptr, create, QStringLiteral("标题"), 7));
  EXPECT_EQ(result, int(QDialog::Accepted));
  EXPECT_EQ(form->property("tag").toInt(), 7);
  // Without a caption the given form keeps its title and tag.
  QDialog* same = ShowFormCaptioned(form.get(), create, QString(), 9);
  EXPECT_EQ(same, form.get());
  EXPECT_EQ(form->property("tag").toInt(), 7);
  EXPECT_TRUE(form->isVisible());
  // A form made for a modeless show is only hidden when it closes: the opener shows it again.
  QPointer<QDialog> made = ShowFormCaptioned(nullptr, create, QStringLiteral("另一个"), 1);
  ASSERT_TRUE(made);
  std::unique_ptr<QDialog> owned(made.data());
  made->close();
  // Deferred deletes are flushed so that a form scheduled for deletion on close would be gone by
  // now; the guarded pointer surviving shows it was only hidden.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->isVisible());
  EXPECT_EQ(ShowFormCaptioned(made, create, QString(), 0), made.data());
  EXPECT_TRUE(made->isVisible());
}

TEST(EditCommands, ActOnLineEditsMemosAndEditableCombos) {
  QLineEdit line(QStringLiteral("abcdef"));
  line.setSelection(1, 2);
  // Cutting characters 1 and 2 leaves "adef" and puts "bc" on the clipboard, which the paste at
  // the end then appends.
  EditCut(&line);
  EXPECT_EQ(line.text(), QStringLiteral("adef"));
  line.setCursorPosition(4);
  EditPaste(&line);
  EXPECT_EQ(line.text(), QStringLiteral("adefbc"));
  EditSelectAll(&line);
  EditClearSelection(&line);
  EXPECT_EQ(line.text(), QString());

  QPlainTextEdit memo(QStringLiteral("一二三"));
  EditSelectAll(&memo);
  // The copied memo text stays on the clipboard after the memo is cleared, and it is what the
  // empty editable combo receives next; the order of these steps matters.
  EditCopy(&memo);
  EditClearSelection(&memo);
  EXPECT_EQ(memo.toPlainText(), QString());
  QComboBox combo;
  combo.setEditable(true);
  EditPaste(&combo);
  EXPECT_EQ(combo.currentText(), QStringLiteral("一二三"));

  QPushButton other(QStringLiteral("x"));  // left alone
  // A widget that is neither a line edit, a memo nor an editable combo is left unchanged.
  EditPaste(&other);
  EXPECT_EQ(other.text(), QStringLiteral("x"));
}

// Only memos whose direct parent is a tab page are cleared; a memo inside another widget on that
// page keeps its text.
TEST(ClearMemos, OnlyMemosStandingOnThePages) {
  QTabWidget pages;
  auto* page = new QWidget;
  auto* memo = new QPlainTextEdit(QStringLiteral("log"), page);
  auto* inner = new QWidget(page);
  auto* nested = new QPlainTextEdit(QStringLiteral("kept"), inner);
  pages.addTab(page, QStringLiteral("p"));
  ClearAllMemos(pages);
  EXPECT_EQ(memo->toPlainText(), QString());
  EXPECT_EQ(nested->toPlainText(), QStringLiteral("kept"));
}

TEST(PriceEdit, TypedTextsAfterTheExitCheck) {
  QWidget host;
  auto* edit = new grid::TDBNumberEditX(&host);
  edit->SetMinValue(0);
  edit->SetMaxValue(100);
  edit->SetTag(5);
  host.show();
  struct Case {
    const char* typed;
    const char* text;
  };
  // The range is 0 to 100 and the tag is 5. Empty text comes back as 5, "50" stays, "150" is
  // clamped to 100. "￥1,234" loses its currency sign and thousands separator, giving 1234, then is
  // clamped to 100. The exit check passes each time.
  for (const Case& c : {Case{"", "5"}, Case{"50", "50"}, Case{"￥1,234", "100"}, Case{"150", "100"}}) {
    edit->SetText(QString::fromUtf8(c.typed));
    EXPECT_TRUE(PriceEditExit(*edit)) << c.typed;
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.text)) << c.typed;
  }
}

}  // namespace
}  // namespace velmora::ui
