// The item dialogs as the main window opens them: the address list from the address box's
// menu refills that very box, and the field override dialog's template editor works on the
// window's own item database.
#include "tests/ui/main/window_fixture.h"
#include "tests/ui/options/dialog_fixture.h"

#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"
#include "ui/controls/list_memo.h"
#include "ui/item_options/addr_mgr_form.h"
#include "ui/item_options/set_detail_form.h"
#include "ui/item_options/template_id_form.h"
#include "ui/main/opener_table.h"
#include "ui/main/window_commands.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace velmora::ui {
namespace {

class ItemOpenersTest : public WindowTest {
 protected:
  void SetUp() override {
    // Written before Start so the window reads the close notice as switched off.
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
  }
  // Looks up, by the control's object name, the dialog the window's opener table holds, so the
  // test works on the very instance the window opened.
  QDialog* Opened(const char* control) {
    return window_->Commands().Openers().Dialog(OpenerTable::RowOf(control));
  }
};

TEST_F(ItemOpenersTest, TheAddressListRefillsTheWindowsAddressBox) {
  auto* item = window_->findChild<QAction*>(QStringLiteral("AddrMgrItem"));
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isEnabled());
  item->trigger();
  auto* dialog = qobject_cast<TAddrMgrFrm*>(Opened("AddrMgrItem"));
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  // Text typed into the filter frame's memo becomes the saved list, whose first entry then appears
  // first in the window's address box.
  dialog->FilterFrame->Memo->setFocus();
  QTest::keyClicks(dialog->FilterFrame->Memo, QStringLiteral("https://www.amazon.cn/s?k=shoes"));
  // Armed before the save click, which shows the success box.
  prompts_.ExpectMessage(dialog->windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
  QTest::mouseClick(dialog->SaveBtn, Qt::LeftButton);
  ASSERT_GE(window_->AddressCmb->count(), 1);
  EXPECT_EQ(window_->AddressCmb->itemText(0), QStringLiteral("https://www.amazon.cn/s?k=shoes"));
}

TEST_F(ItemOpenersTest, TheTemplateEditorWorksOnTheWindowsDatabase) {
  // Inserted through the window's own connection; the editor seeing exactly this one record shows
  // that it queries that same database.
  dm_.Adc->Exec(QStringLiteral("INSERT INTO SetTemId (ShopName, ByID, BbyID) VALUES ('本店', '7', '8')"));
  window_->DownloadPGC->setCurrentIndex(0);
  auto* open = window_->findChild<QPushButton*>(QStringLiteral("Button3"));
  ASSERT_TRUE(open);
  QTest::mouseClick(open, Qt::LeftButton);
  auto* fields = qobject_cast<TSetDetailFrm*>(Opened("Button3"));
  ASSERT_TRUE(fields);
  QTest::mouseClick(fields->TemplateBtn, Qt::LeftButton);
  // The editor that TemplateBtn opened, owned by the field dialog.
  auto* editor = qobject_cast<TTemplateIDFrm*>(fields->TemplateEditor());
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->AdqTemId().RecordCount(), 1);
  // Selecting copies the record's ByID and BbyID, 7 and 8, into the two postage edits.
  QTest::mouseClick(editor->SelectBtn, Qt::LeftButton);
  EXPECT_EQ(fields->edtPostage_id1->text(), QStringLiteral("7"));
  EXPECT_EQ(fields->edtPostage_id2->text(), QStringLiteral("8"));
}

}  // namespace
}  // namespace velmora::ui
