// The item database refusing the window's list statements (a trigger or a renamed column stands in
// for the refusal): every refusal comes to the user as an error box with the database's message,
// and the list never shows rows the command did not mean.
#include "tests/support/test_files.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/controls/prompt_service.h"
#include "ui/main/window_commands.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace velmora::ui {
namespace {

class StoreRefusalsTest : public WindowTest {
 protected:
  void SetUp() override { WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n")); }
  void AddRows(const QStringList& names) {
    QString error;
    int n = 0;
    for (const QString& name : names)
      ASSERT_GT(AddListRow(*dm_.Adc, name, QStringLiteral("12.5"),
                           QStringLiteral("http://127.0.0.1/item/%1").arg(++n), window_->SaveFileText(), error),
                0)
          << error.toStdString();
    window_->Items().Requery(0, false);
  }
  // Refuses every statement of kind ("INSERT", "UPDATE", "DELETE") on table with the message.
  void Refuse(const char* kind, const char* table, const QString& message, const QString& when = QString()) {
    dm_.Adc->Exec(QStringLiteral("CREATE TRIGGER refused BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                      .arg(QString::fromLatin1(kind), QString::fromLatin1(table), when, message));
  }
  // The next prompt is the window's error box; it must hold message.
  void ExpectErrorBox() { prompts_.ExpectMessageStarting(Caption(), PromptIcon::Error, QString(), PromptAnswer::Ok); }
  void ExpectShown(const QString& message) {
    EXPECT_EQ(prompts_.Pending(), 0) << "no box came";
    ASSERT_FALSE(prompts_.Shown().isEmpty());
    EXPECT_TRUE(prompts_.Shown().last().contains(message)) << prompts_.Shown().last().toStdString();
  }
  ItemListView& List() const { return window_->Items(); }
  std::vector<QString> Names() {
    std::vector<QString> names;
    for (int r = 0; r < List().RowCount(); ++r) names.push_back(ShownText(List(), r, 0));
    return names;
  }
  qint64 Count(const QString& where) {
    return dm_.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE ") + where).toLongLong();
  }
};

// A keyword whose table cannot be refilled: the box says why, and the list does not show the
// rows of the keyword before it.
TEST_F(StoreRefusalsTest, KeywordRefillRefused) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(AddRows({QStringLiteral("连衣裙"), QStringLiteral("T恤™")}));
  window_->KeyEdt->setFocus();
  QTest::keyClicks(window_->KeyEdt, QStringLiteral("T"));
  ASSERT_EQ(Names(), (std::vector<QString>{QStringLiteral("T恤™")}));

  Refuse("INSERT", "KeyID", QStringLiteral("关键词表已锁定"));
  ExpectErrorBox();
  window_->KeyEdt->selectAll();
  QTest::sendKeyEvent(QTest::Click, window_->KeyEdt, Qt::Key_unknown, QStringLiteral("连"), Qt::NoModifier);
  ASSERT_NO_FATAL_FAILURE(ExpectShown(QStringLiteral("关键词表已锁定")));
  EXPECT_TRUE(Names().empty()) << Names().front().toStdString();
}

// Delete, copy and open-link of the selected rows, each refused: the box, and the rows, the
// clipboard and the desktop as they were.
TEST_F(StoreRefusalsTest, SelectedRowCommandsRefused) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(AddRows({QStringLiteral("甲"), QStringLiteral("乙")}));
  const QString renameName = QStringLiteral("ALTER TABLE baby RENAME COLUMN %1 TO %2");
  struct Case {
    const char* name;
    QString refuse;
    QString allow;
    std::function<void()> command;
    QString message;
  } const cases[] = {
      {"delete", QStringLiteral("CREATE TRIGGER refused BEFORE DELETE ON baby BEGIN SELECT RAISE(ABORT, '不许删除'); END"),
       QStringLiteral("DROP TRIGGER refused"), [this] { window_->DeleteSelectedItem->trigger(); },
       QStringLiteral("不许删除")},
      {"copy names", renameName.arg(ItemNameColumn(), QStringLiteral("gone")),
       renameName.arg(QStringLiteral("gone"), ItemNameColumn()), [this] { window_->Commands().CopySelectedRows(0); },
       ItemNameColumn()},
      {"open links", renameName.arg(ItemLinkColumn(), QStringLiteral("gone")),
       renameName.arg(QStringLiteral("gone"), ItemLinkColumn()), [this] { window_->Commands().OpenSelectedLinks(); },
       ItemLinkColumn()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    List().SelectAll();
    dm_.Adc->Exec(c.refuse);
    ExpectErrorBox();
    c.command();
    ASSERT_NO_FATAL_FAILURE(ExpectShown(c.message));
    dm_.Adc->Exec(c.allow);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(prompts_.OpenedAddresses().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("1=1")), 2);
    EXPECT_EQ(List().SelectedRowCount(), 2);
  }
}

// A new save file whose rows cannot be re-labelled: the box, and the rows stay the list's rows
// under the file they still belong to.
TEST_F(StoreRefusalsTest, RelabellingForANewSaveFileRefused) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(AddRows({QStringLiteral("甲")}));
  const QString before = window_->SaveFileText();
  Refuse("UPDATE", "baby", QStringLiteral("不许改名"));
  ExpectErrorBox();
  window_->EdtSaveFile->setText(HomePath(QStringLiteral("新清单.csv")));
  ASSERT_NO_FATAL_FAILURE(ExpectShown(QStringLiteral("不许改名")));
  EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("甲")}));
  EXPECT_EQ(Count(QStringLiteral("FileName='") + QFileInfo(before).completeBaseName() + u'\''), 1);
}

// Rows of the last session kept at start-up but refused their new file name: the start ends
// with the window's creation failure and the database's message.
TEST_F(StoreRefusalsTest, RelabellingAtStartUpRefused) {
  {
    QString error;
    std::unique_ptr<SqlConnection> db = StartItemDatabase(ItemDatabasePath(), error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_GT(AddListRow(*db, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("http://a/1"),
                         HomePath(QStringLiteral("旧清单.csv")), error),
              0);
    db->Exec(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON baby BEGIN SELECT RAISE(ABORT, '不许改名'); END"));
  }
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Question, QStringLiteral("发现上次未下载完的记录"),
                                 PromptAnswer::Yes);
  prompts_.ExpectMessageStarting(ProductTitle(), PromptIcon::Information,
                                 QStringLiteral("创建主程序窗口失败，错误信息：\r\n"), PromptAnswer::Ok);
  EXPECT_FALSE(Start());
  ASSERT_NO_FATAL_FAILURE(ExpectShown(QStringLiteral("不许改名")));
}

// Claimed rows that cannot be set back at the run's end: the run still ends (log, idle), and
// the box says why the rows stay claimed.
TEST_F(StoreRefusalsTest, ClaimResetAtTheRunsEndRefused) {
  ASSERT_TRUE(Start());
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartItemRun(run, 1));
  QString error;
  ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("http://a/1"),
                       window_->SaveFileText(), error),
            0);
  dm_.Adc->Exec(QStringLiteral("UPDATE baby SET IsDL=-1"));
  Refuse("UPDATE", "baby", QStringLiteral("不许复位"), QStringLiteral("WHEN NEW.IsDL=0"));
  ExpectErrorBox();
  run.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  ASSERT_NO_FATAL_FAILURE(ExpectShown(QStringLiteral("不许复位")));
  EXPECT_TRUE(window_->LogMemo->toPlainText().contains(QStringLiteral(" : 程序执行完毕")));
}

}  // namespace
}  // namespace velmora::ui
