// The item database refusing the commands that act on the whole list (clear, remove duplicates,
// open in a spreadsheet): each refusal is said in an error box with the database's message, and
// the list still shows the rows the table holds.
#include "tests/support/test_files.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/controls/prompt_service.h"
#include "ui/main/window_commands.h"

#include <QPushButton>

namespace velmora::ui {
namespace {

// SetUp only writes settings; the test calls Start() itself.
class ListWideRefusalsTest : public WindowTest {
 protected:
  void SetUp() override { WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n")); }
};

TEST_F(ListWideRefusalsTest, EachRefusalIsSaidAndTheRowsStay) {
  ASSERT_TRUE(Start());
  QString error;
  // All three rows share one name, and the links alternate with n % 2 (1 → /item/1, 2 → /item/0, 3
  // → /item/1). This gives duplicates both by name and by link.
  for (int n = 1; n <= 3; ++n)
    ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("同名"), QStringLiteral("1"),
                         QStringLiteral("http://127.0.0.1/item/%1").arg(n % 2), window_->SaveFileText(), error),
              0)
        << error.toStdString();
  window_->Items().Requery(0, false);
  ASSERT_EQ(window_->Items().RowCount(), 3);

  // Each case has a statement that makes the database refuse, the command it should break, and the
  // text the error box must contain.
  struct Case {
    const char* name;
    QString refuse;
    std::function<void()> command;
    QString message;
  } const cases[] = {
      {"clear", QStringLiteral("CREATE TRIGGER refused BEFORE DELETE ON baby BEGIN SELECT RAISE(ABORT, '不许清空'); END"),
       [this] { window_->ClearBtn->click(); }, QStringLiteral("不许清空")},
      {"duplicates by link",
       QStringLiteral("CREATE TRIGGER refused BEFORE DELETE ON baby BEGIN SELECT RAISE(ABORT, '不许去重'); END"),
       [this] { window_->Commands().RemoveDuplicateRows(true); }, QStringLiteral("不许去重")},
      {"spreadsheet",
       QStringLiteral("ALTER TABLE baby RENAME COLUMN %1 TO gone").arg(ItemNameColumn()),
       [this] { window_->Commands().OpenInSpreadsheet(); }, ItemNameColumn()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm_.Adc->Exec(c.refuse);
    // An empty prefix accepts any error box under the window's caption.
    prompts_.ExpectMessageStarting(Caption(), PromptIcon::Error, QString(), PromptAnswer::Ok);
    c.command();
    EXPECT_EQ(prompts_.Pending(), 0) << "no box came";
    ASSERT_FALSE(prompts_.Shown().isEmpty());
    EXPECT_TRUE(prompts_.Shown().last().contains(c.message))
        << prompts_.Shown().last().toStdString();
    // The refusal is undone so the next case starts from the intact table, and the trigger name
    // "refused" can be created again.
    if (QString::fromLatin1(c.name) == QLatin1String("spreadsheet"))
      dm_.Adc->Exec(QStringLiteral("ALTER TABLE baby RENAME COLUMN gone TO %1").arg(ItemNameColumn()));
    else
      dm_.Adc->Exec(QStringLiteral("DROP TRIGGER refused"));
    // Both the table and the shown list must still hold all three rows.
    EXPECT_EQ(dm_.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong(), 3);
    EXPECT_EQ(window_->Items().RowCount(), 3);
  }
}

}  // namespace
}  // namespace velmora::ui
