// The add-items dialog opened from the window: blank lines skipped, the lowest bad line named
// with its zero-based index and nothing added, good lines added as pending rows of the save
// file with the list on the last new row, and its text imported and exported as GBK files.
#include "runtime/record/url_edits.h"
#include "foundation/core/files.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/main/add_baby_form.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace velmora::ui {
namespace {

// Each test first writes a CLOSEINFO section with noticeagain=0, then starts the window, clicks
// its add button and takes the dialog that opens. The dialog is found as a child of the window.
// The test stops at once if the click did not create and show it.
class AddItemsTest : public WindowTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
    QTest::mouseClick(window_->AddBtn, Qt::LeftButton);
    form_ = window_->findChild<TAddBabyFrm*>();
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(form_->isVisible());
  }
  // Types one piece per line and presses Return between pieces, so an empty piece still gets its
  // Return. For example "a\n\nb" types a, Return, Return, b.
  void Type(const QString& text) {
    form_->AddMemo->setFocus();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(form_->AddMemo, Qt::Key_Return);
      QTest::keyClicks(form_->AddMemo, lines[i]);
    }
  }
  // Counts every row of the baby table through the window's connection. It returns -1 when the
  // query yields no row, so that case is not read as an empty table.
  qint64 Rows() {
    SqlStatement count = dm_.Adc->Prepare(QStringLiteral("SELECT COUNT(*) FROM baby"));
    return count.Next() ? count.Int64(0) : -1;
  }
  // Addresses that differ only by n; Item(7) ends in "/dp/B00X7/ref=sr_1".
  static QString Item(int n) { return QStringLiteral("http://127.0.0.1/dp/B00X%1/ref=sr_1").arg(n); }

  TAddBabyFrm* form_ = nullptr;
};

TEST_F(AddItemsTest, CaptionsAndTheEmptyMemo) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("添加单个商品下载链接"));
  EXPECT_EQ(form_->Label12->text(), QStringLiteral("请输入要下载的商品地址（一行一个商品地址）"));
  EXPECT_FALSE(form_->isModal());
  // The expectation is queued before the click. An empty memo is answered with the address format
  // hint alone, and the dialog stays open.
  prompts_.ExpectMessage(ProductTitle(), PromptIcon::Information, AddressFormatHint(), PromptAnswer::Ok);
  QTest::mouseClick(form_->AddaBtn, Qt::LeftButton);
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(AddItemsTest, AMemoOfBlankLinesIsAnEmptyMemoWhateverTheTableHolds) {
  // The test runs twice, once over an empty table and once over one row added first. On the filled
  // pass the only row counted is that added one.
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled);
    QString error;
    if (filled) {
      ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("旧"), QStringLiteral("1"), Item(1), window_->SaveFileText(), error), 0);
      window_->Items().Requery(0, false);
    }
    // The memo is cleared on each pass so that the second pass types into an empty memo.
    form_->AddMemo->clear();
    Type(QStringLiteral("\n   \n\t\n"));
    prompts_.ExpectMessage(ProductTitle(), PromptIcon::Information, AddressFormatHint(), PromptAnswer::Ok);
    QTest::mouseClick(form_->AddaBtn, Qt::LeftButton);
    EXPECT_EQ(prompts_.Pending(), 0);
    EXPECT_EQ(Rows(), filled ? 1 : 0);
    EXPECT_TRUE(form_->isVisible());
  }
}

// A clipboard that offers no format (a copy of nothing; on the desktop also one nobody holds)
// pastes nothing and the memo keeps its lines; text copied afterwards pastes.
TEST_F(AddItemsTest, PastingAClipboardWithoutFormatsKeepsTheMemo) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  Type(Item(1));
  // An empty QMimeData offers no format at all, so Ctrl+V must leave Item(1) alone. The later
  // setText shows that pasting itself still works.
  clipboard->setMimeData(new QMimeData);
  QTest::keyClick(form_->AddMemo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form_->AddMemo->toPlainText(), Item(1));
  clipboard->setText(QStringLiteral("\n") + Item(2));
  QTest::keyClick(form_->AddMemo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form_->AddMemo->toPlainText(), Item(1) + QStringLiteral("\n") + Item(2));
}

TEST_F(AddItemsTest, TwoBadLinesNameTheLowerOneInTheTextAndAddNothing) {
  // The bad lines sit at zero-based indices 1 and 3. The box names the one lower in the text,
  // "worse" at index 3, shown after NormalizeItemUrl. The two good lines are not added either.
  Type(Item(1) + QStringLiteral("\nbad one\n") + Item(2) + QStringLiteral("\nworse\n"));
  prompts_.ExpectMessage(ProductTitle(), PromptIcon::Information,
                         AddressFormatHint() + QStringLiteral("\r\n\r\n当前错误的行内容：") +
                             NormalizeItemUrl(QStringLiteral("worse")) + QStringLiteral("\r\n当前错误的行 号：3"),
                         PromptAnswer::Ok);
  QTest::mouseClick(form_->AddaBtn, Qt::LeftButton);
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(AddItemsTest, GoodLinesBecomePendingRowsAndTheListMovesToTheLast) {
  // An address already in the table is added again.
  QString error;
  // This row takes ID 1 with the same address as Item(1). The typed Item(1) is not treated as a
  // duplicate and becomes row 2.
  ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("旧"), QStringLiteral("1"), Item(1), window_->SaveFileText(), error), 0);
  // Only the two addresses count. The empty line, the spaces line and the trailing newline are
  // skipped, giving rows 2 and 3.
  Type(Item(1) + QStringLiteral("\n\n   \n") + Item(2) + QStringLiteral("\n"));
  const QString typed = form_->AddMemo->toPlainText();
  prompts_.ExpectMessage(ProductTitle(), PromptIcon::Information, QStringLiteral("添加成功！"), PromptAnswer::Ok);
  QTest::mouseClick(form_->AddaBtn, Qt::LeftButton);
  // On success the dialog hides but keeps the text that was typed.
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(form_->AddMemo->toPlainText(), typed);

  // Rows are read back in ID order, each written as ID|name|link|FileName|IsDL.
  SqlStatement rows = dm_.Adc->Prepare(QStringLiteral("SELECT ID, %1, %2, FileName, IsDL FROM baby ORDER BY ID")
                                           .arg(ItemNameColumn(), ItemLinkColumn()));
  QStringList got;
  while (rows.Next())
    got << QStringLiteral("%1|%2|%3|%4|%5").arg(rows.Int64(0)).arg(rows.Text(1), rows.Text(2), rows.Text(3)).arg(rows.Int64(4));
  // Old and new rows share FileName, the save file's name without folder or extension. New rows
  // are named "待定" with IsDL 0.
  const QString base = BaseNameNoExt(window_->SaveFileText());
  EXPECT_EQ(got, (QStringList{QStringLiteral("1|旧|%1|%2|0").arg(Item(1), base),
                              QStringLiteral("2|待定|%1|%2|0").arg(Item(1), base),
                              QStringLiteral("3|待定|%1|%2|0").arg(Item(2), base)}));
  // The list's current row moves to ID 3, the last new row, and the footer counts all three rows.
  EXPECT_EQ(window_->Items().CurrentRowId(), 3);
  EXPECT_EQ(window_->Items().FooterText(), QStringLiteral("商品总数：3"));
}

TEST_F(AddItemsTest, ImportAndExportGbkFiles) {
  const QString in = HomePath(QStringLiteral("in.txt"));
  // The import file is written as GBK bytes with CRLF line ends. The scripted open dialog checks
  // its filter string exactly.
  WriteBytes(in, TextToGbk(Item(7) + QStringLiteral("\r\n中文行\r\n")));
  prompts_.ExpectOpenFile(QStringLiteral("文本文档(*.txt)|*.txt|所有文件 |*.*"), in);
  QTest::mouseClick(form_->ImportBtn, Qt::LeftButton);
  EXPECT_TRUE(form_->AddMemo->toPlainText().contains(QStringLiteral("中文行")));

  const QString out = HomePath(QStringLiteral("out.txt"));
  prompts_.ExpectSaveFile(QStringLiteral("文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*"), out);
  prompts_.ExpectMessage(QStringLiteral("提示"), PromptIcon::Information, QStringLiteral("导出成功！"), PromptAnswer::Ok);
  QTest::mouseClick(form_->ExportBtn, Qt::LeftButton);
  // The export is decoded from GBK. Only its start is compared, so whatever the memo adds after
  // the imported lines is not checked.
  EXPECT_TRUE(GbkToText(ReadBytes(out)).startsWith(Item(7) + QStringLiteral("\r\n中文行")));

  QTest::mouseClick(form_->ClearBtn, Qt::LeftButton);
  EXPECT_TRUE(form_->AddMemo->toPlainText().isEmpty());
}

}  // namespace
}  // namespace velmora::ui
