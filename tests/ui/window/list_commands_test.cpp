// The window's list and log commands worked as a user works them: double-clicks, the list's
// popup menu clicked with the mouse, the log menu, and clearing the list during a paused run.
// Every prompt and desktop hand-off goes through the scripted service.
#include "tests/ui/main/window_fixture.h"
#include "ui/main/window_commands.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace velmora::ui {
namespace {

class ListCommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
  }
  // Adds rows of the window's save file and shows them.
  void AddRows(const std::vector<std::pair<QString, QString>>& nameAndLink) {
    QString error;
    for (const auto& [name, link] : nameAndLink)
      ASSERT_GT(AddListRow(*dm_.Adc, name, QStringLiteral("12.5"), link, window_->SaveFileText(), error), 0)
          << error.toStdString();
    window_->Items().Requery(0, false);
  }
  QTableView* Table() const { return window_->Items().Table(); }
  QPoint RowCentre(int row) const {
    return QPoint(Table()->columnViewportPosition(0) + 10, Table()->rowViewportPosition(row) + Table()->rowHeight(row) / 2);
  }
  void ClickRow(int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, mods, RowCentre(row));
  }
  // Opens the list's popup menu with a right click on row and clicks the item captioned text.
  void ClickGridMenu(int row, const QString& text) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, RowCentre(row), Table()->viewport()->mapToGlobal(RowCentre(row)));
    QApplication::sendEvent(Table()->viewport(), &event);
    ClickMenu(window_->GridPM, text);
  }
  void ClickMenu(QMenu* menu, const QString& text) {
    ASSERT_TRUE(ServeUntil([menu] { return menu->isVisible(); }));
    // Chosen with the arrow keys: the arrows pass over separators, hidden and disabled items.
    int steps = 0;
    bool found = false;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
      ++steps;
      if (a->text() == text) {
        found = true;
        break;
      }
    }
    ASSERT_TRUE(found) << text.toStdString();
    for (int i = 0; i < steps; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
  }
  std::vector<QString> Names() {
    std::vector<QString> names;
    for (int r = 0; r < window_->Items().RowCount(); ++r) names.push_back(Table()->model()->index(r, 0).data().toString());
    return names;
  }
};

TEST_F(ListCommandsTest, DoubleClickOpensOnlyWebLinks) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲"), QStringLiteral("http://127.0.0.1/item/1")},
                                   {QStringLiteral("乙"), QStringLiteral("file:///etc/passwd")},
                                   {QStringLiteral("丙"), QStringLiteral("javascript:alert(1)")},
                                   {QStringLiteral("丁"), QStringLiteral("https://127.0.0.1/item/4")}}));
  for (int row = 0; row < 4; ++row) {
    ClickRow(row);
    QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, RowCentre(row));
    QApplication::processEvents();
  }
  EXPECT_EQ(prompts_.OpenedAddresses(),
            (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1/item/1")), QUrl(QStringLiteral("https://127.0.0.1/item/4"))}));
}

TEST_F(ListCommandsTest, CopyDeleteAndSelectAllWorkOnTheSelection) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲"), QStringLiteral("http://a/1")},
                                   {QStringLiteral("乙"), QStringLiteral("http://a/2")},
                                   {QStringLiteral("丙"), QStringLiteral("http://a/3")}}));
  ClickRow(0);
  ClickRow(2, Qt::ControlModifier);
  ClickGridMenu(2, QStringLiteral("复制选择的商品"));
  EXPECT_EQ(Table()->selectionModel()->selectedRows().size(), 2);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("甲 | 12.5 | http://a/1\r\n丙 | 12.5 | http://a/3\r\n"));
  ClickGridMenu(2, QStringLiteral("复制\"商品名称\""));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("甲\r\n丙\r\n"));
  ClickGridMenu(2, QStringLiteral("复制\"商品链接\""));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("http://a/1\r\nhttp://a/3\r\n"));

  // Deleting asks nothing (the scripted service would fail on a prompt).
  ClickGridMenu(2, QStringLiteral("删除选择的商品"));
  EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("乙")}));
  EXPECT_EQ(window_->Items().FooterText(), QStringLiteral("商品总数：1"));
  EXPECT_TRUE(Table()->selectionModel()->selectedRows().isEmpty());

  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("丁"), QStringLiteral("http://a/4")}}));
  ClickGridMenu(0, QStringLiteral("全选"));
  EXPECT_EQ(Table()->selectionModel()->selectedRows().size(), 2);
}

TEST_F(ListCommandsTest, DuplicatesByNameAndByLinkKeepTheLowestId) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲"), QStringLiteral("http://a/1")},
                                   {QStringLiteral("乙"), QStringLiteral("http://a/1")},
                                   {QStringLiteral("甲"), QStringLiteral("http://a/3")},
                                   {QStringLiteral("丙"), QStringLiteral("http://a/4")}}));
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, QStringLiteral("操作成功，已将重复商品删除"), PromptAnswer::Ok);
  ClickGridMenu(0, QStringLiteral("去除重复商品(按商品名称)"));
  EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, QStringLiteral("操作成功，已将重复商品删除"), PromptAnswer::Ok);
  ClickGridMenu(0, QStringLiteral("去除重复商品(按商品链接)"));
  EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("甲"), QStringLiteral("丙")}));
  EXPECT_EQ(window_->Items().FooterText(), QStringLiteral("商品总数：2"));
}

TEST_F(ListCommandsTest, ClearingDuringAPausedRunAndTheDeletingItemsWhileRunning) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲"), QStringLiteral("http://a/1")}}));
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartListRun(run));
  for (QAction* a : {window_->DeleteSelectedItem, window_->DuplicateByNameItem, window_->DuplicateByLinkItem})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  ASSERT_TRUE(window_->Runs().Run()->Control.WaitUntilHeld(1, std::chrono::seconds(20)));
  ASSERT_TRUE(window_->ClearBtn->isEnabled());
  QTest::mouseClick(window_->ClearBtn, Qt::LeftButton);
  EXPECT_EQ(window_->Items().RowCount(), 0);
  SqlStatement count = dm_.Adc->Prepare(QStringLiteral("SELECT COUNT(*) FROM baby"));
  ASSERT_TRUE(count.Next());
  EXPECT_EQ(count.Int64(0), 0);
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
  run.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_TRUE(window_->DeleteSelectedItem->isEnabled());
}

TEST_F(ListCommandsTest, LogMenuExportsClearsAndClearsAll) {
  window_->LogMemo->setPlainText(QStringLiteral("第一行\n第二行"));
  window_->RunDisplay().OpenWorkerTabs(1);
  auto* tab = window_->InfoPGC->widget(1)->findChild<QPlainTextEdit*>();
  ASSERT_NE(tab, nullptr);
  tab->setPlainText(QStringLiteral("线程信息"));
  QMenu* menu = window_->Commands().MemoPm;
  auto openOn = [](QPlainTextEdit* memo) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memo->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memo->viewport(), &event);
  };
  QStringList visible;
  for (QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) visible << a->text();
  EXPECT_EQ(visible, (QStringList{QStringLiteral("导出信息"), QStringLiteral("清空信息"), QStringLiteral("全部清空"),
                                  QStringLiteral("复制"), QStringLiteral("全选")}));

  const QString out = HomePath(QStringLiteral("log.txt"));
  prompts_.ExpectSaveFile(QStringLiteral("文本文档 (*.txt)|*.txt|所有文件(*.*) |*.*"), out);
  prompts_.ExpectMessage(QStringLiteral("提示"), PromptIcon::Information, QStringLiteral("导出成功！"), PromptAnswer::Ok);
  window_->InfoPGC->setCurrentIndex(0);
  openOn(window_->LogMemo);
  ClickMenu(menu, QStringLiteral("导出信息"));
  EXPECT_EQ(ReadBytes(out), TextToGbk(QStringLiteral("第一行\r\n第二行\r\n")));

  window_->InfoPGC->setCurrentIndex(1);
  openOn(tab);
  ClickMenu(menu, QStringLiteral("清空信息"));
  EXPECT_TRUE(tab->toPlainText().isEmpty());
  EXPECT_FALSE(window_->LogMemo->toPlainText().isEmpty());

  tab->setPlainText(QStringLiteral("再来"));
  openOn(tab);
  ClickMenu(menu, QStringLiteral("全部清空"));
  EXPECT_TRUE(tab->toPlainText().isEmpty());
  EXPECT_TRUE(window_->LogMemo->toPlainText().isEmpty());
}

}  // namespace
}  // namespace velmora::ui
