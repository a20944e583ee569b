// The window's list and log commands worked as a user works them: double-clicks, the list's
// popup menu clicked with the mouse, the log menu, the address box's menu, and clearing the list
// during a paused run.
// Every prompt and desktop hand-off goes through the scripted service.
#include "tests/support/file_size_limit.h"
#include "tests/support/test_files.h"
#include "tests/support/ui/layout_check.h"
#include "tests/ui/controls/refusing_desktop.h"
#include "tests/ui/main/window_fixture.h"
#include "foundation/core/site_code.h"
#include "ui/controls/prompt_service.h"
#include "ui/main/window_commands.h"
#include "tests/support/window_system.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
  ItemListView& List() const { return window_->Items(); }
  QWidget* View() const { return List().viewport(); }
  QPoint RowCentre(int row) const {
    return List().CellRect(List().IndicatorOffset(), row + List().TitleOffset()).center();
  }
  void ClickRow(int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(View(), Qt::LeftButton, mods, RowCentre(row));
  }
  // Opens the list's popup menu with a right click on row and clicks the item captioned text.
  void ClickGridMenu(int row, const QString& text) {
    QTest::mousePress(View(), Qt::RightButton, {}, RowCentre(row));
    QTest::mouseRelease(View(), Qt::RightButton, {}, RowCentre(row));
    QContextMenuEvent event(QContextMenuEvent::Mouse, RowCentre(row), View()->mapToGlobal(RowCentre(row)));
    QApplication::sendEvent(View(), &event);
    ClickMenu(window_->GridPM, text);
  }
  int SelectedCount() const { return List().SelectedRowCount(); }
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
    for (int r = 0; r < List().RowCount(); ++r) names.push_back(ShownText(List(), r, 0));
    return names;
  }
};

TEST_F(ListCommandsTest, TheSpreadsheetCommandOpensTheListOrSaysNoProgramTookIt) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲™"), QStringLiteral("http://a/1")},
                                   {QStringLiteral("乙"), QStringLiteral("http://a/2")}}));
  // A program takes the file: it holds the list, and no box is shown.
  ClickGridMenu(0, QStringLiteral("使用Excel打开商品列表"));
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  const QString opened = prompts_.OpenedAddresses()[0].toLocalFile();
  const QString csv = QString::fromUtf8(ReadBytes(opened));
  QFile::remove(opened);
  EXPECT_TRUE(csv.contains(QStringLiteral("甲™"))) << csv.toStdString();
  EXPECT_TRUE(csv.contains(QStringLiteral("http://a/2"))) << csv.toStdString();

  // None does: the box says so, and the file written for it does not stay behind.
  RefusingDesktop desktop(prompts_);
  prompts_.ExpectMessage(Caption(), PromptIcon::Error,
                         QStringLiteral("没有找到可以打开商品列表(CSV文件)的程序，请先安装电子表格软件，再重试该功能！"),
                         PromptAnswer::Ok);
  ClickGridMenu(0, QStringLiteral("使用Excel打开商品列表"));
  EXPECT_EQ(prompts_.Pending(), 0);
  ASSERT_EQ(desktop.refused.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(desktop.refused[0].toLocalFile()));
}

TEST_F(ListCommandsTest, DoubleClickOpensOnlyWebLinks) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲"), QStringLiteral("http://127.0.0.1/item/1")},
                                   {QStringLiteral("乙"), QStringLiteral("file:///etc/passwd")},
                                   {QStringLiteral("丙"), QStringLiteral("javascript:alert(1)")},
                                   {QStringLiteral("丁"), QStringLiteral("https://127.0.0.1/item/4")}}));
  for (int row = 0; row < 4; ++row) {
    ClickRow(row);
    QTest::mouseDClick(View(), Qt::LeftButton, {}, RowCentre(row));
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
  EXPECT_EQ(SelectedCount(), 2);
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
  EXPECT_EQ(SelectedCount(), 0);

  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("丁"), QStringLiteral("http://a/4")}}));
  ClickGridMenu(0, QStringLiteral("全选"));
  EXPECT_EQ(SelectedCount(), 2);
}

TEST_F(ListCommandsTest, ADeleteTheDatabaseRefusesIsSaidAndKeepsTheRows) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲"), QStringLiteral("http://a/1")},
                                   {QStringLiteral("乙"), QStringLiteral("http://a/2")}}));
  dm_.Adc->Exec(QStringLiteral("CREATE TRIGGER keep_rows BEFORE DELETE ON baby BEGIN "
                               "SELECT RAISE(ABORT, 'rows are kept'); END"));
  ClickRow(1);
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Error, QStringLiteral("操作失败，原因："), PromptAnswer::Ok);
  ClickGridMenu(1, QStringLiteral("删除选择的商品"));
  EXPECT_EQ(prompts_.Pending(), 0);
  ASSERT_FALSE(prompts_.Shown().isEmpty());
  EXPECT_TRUE(prompts_.Shown().last().contains(QStringLiteral("rows are kept"))) << prompts_.Shown().last().toStdString();
  EXPECT_TRUE(prompts_.Shown().last().endsWith(QStringLiteral("请重试该功能，如果仍然出现该问题，请联系我们协助解决！")));
  EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("甲"), QStringLiteral("乙")}));
}

// "导出商品列表" to each kind, read back by readers that share nothing with the writers (the
// grid export tests' reader script): the titles, every name whole, the prices as shown and the
// footer.
TEST_F(ListCommandsTest, ExportWritesEveryKindWithTheNamesWhole) {
  const QStringList names = {QStringLiteral("无线蓝牙耳机 降噪款"), QStringLiteral("电热水壶 1.7L 不锈钢"),
                             QStringLiteral("儿童保温杯（粉色）")};
  ASSERT_NO_FATAL_FAILURE(AddRows({{names[0], QStringLiteral("http://a/1")},
                                   {names[1], QStringLiteral("http://a/2")},
                                   {names[2], QStringLiteral("http://a/3")}}));
  ASSERT_TRUE(window_->Commands().ExportListItem->isEnabled());
  const QString filter = QStringLiteral(
      "Excel 文件(*.xls)|*.xls|RTF文件(*.rtf)|*.rtf|网页文件(*.htm)|*.htm|逗号分隔符文件(*.csv) |*.csv|文本文档 (*.txt)|*.txt");
  QTemporaryDir out;
  const char* const extensions[] = {"xls", "rtf", "htm", "csv", "txt"};
  for (int kind = 1; kind <= 5; ++kind) {
    // The name is given without its extension: the kind adds it.
    prompts_.ExpectSaveFile(filter, out.filePath(QStringLiteral("sub/list")), kind);
    prompts_.ExpectMessage(ProductTitle(), PromptIcon::Information, QStringLiteral("导出成功！"), PromptAnswer::Ok);
    ClickRow(1);  // only one row selected: the export takes every row
    ClickGridMenu(1, QStringLiteral("导出商品列表"));
    EXPECT_EQ(prompts_.Pending(), 0) << kind;
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("sub/list.") + QLatin1String(extensions[kind - 1]))))
        << kind;
  }

  QProcess reader;
  const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                               : QStringLiteral("python3");
  reader.start(python, {TestFixturePath(QStringLiteral("../grid/data/export/read_exports.py")),
                        out.filePath(QStringLiteral("sub"))});
  // LibreOffice starts slowly on a loaded machine: the limit only catches a hang.
  ASSERT_TRUE(reader.waitForFinished(560000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QJsonObject found =
      QJsonDocument::fromJson(reader.readAllStandardOutput()).object().value(QStringLiteral("list")).toObject();

  std::vector<QStringList> expected = {{ItemNameColumn(), ItemPriceColumn(), QStringLiteral("商品链接")}};
  for (int i = 0; i < names.size(); ++i)
    expected.push_back({names[i], QStringLiteral("12.50"), QStringLiteral("http://a/%1").arg(i + 1)});
  expected.push_back({QStringLiteral("商品总数："), QStringLiteral("3"), QString()});
  for (const char* kind : {"xls_office", "htm", "csv", "txt"}) {
    std::vector<QStringList> rows;
    for (const QJsonValue& row : found.value(QLatin1String(kind)).toArray()) {
      QStringList cells;
      for (const QJsonValue& cell : row.toArray()) cells << cell.toString().replace(QChar(0xa0), QString());
      if (cells.join(QString()).trimmed().isEmpty()) continue;
      rows.push_back(cells);
    }
    std::vector<QStringList> shown = expected;
    // The sheet holds the prices as numbers, which the office program writes without the format.
    if (QLatin1String(kind) == QLatin1String("xls_office"))
      for (size_t r = 1; r + 1 < shown.size(); ++r) shown[r][1] = QStringLiteral("12.5");
    EXPECT_EQ(rows, shown) << kind;
  }
  // The sheet itself, read by xlrd: the names whole in the first column.
  QStringList sheetNames;
  for (const QJsonValue& row : found.value(QStringLiteral("xls")).toArray())
    sheetNames << row.toArray().at(0).toObject().value(QStringLiteral("value")).toString();
  EXPECT_EQ(sheetNames.mid(1, 3), names);
  QString rtf;
  for (const QJsonValue& line : found.value(QStringLiteral("rtf_office")).toArray()) rtf += line.toString() + u'\n';
  for (const QString& name : names) EXPECT_TRUE(rtf.contains(name)) << rtf.toStdString();
}

TEST_F(ListCommandsTest, AnExistingExportFileIsAskedAboutUnderItsFinalName) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲"), QStringLiteral("http://a/1")}}));
  const QString filter = QStringLiteral(
      "Excel 文件(*.xls)|*.xls|RTF文件(*.rtf)|*.rtf|网页文件(*.htm)|*.htm|逗号分隔符文件(*.csv) |*.csv|文本文档 (*.txt)|*.txt");
  const QString chosen = HomePath(QStringLiteral("items"));
  const QString final = chosen + QStringLiteral(".csv");
  WriteBytes(chosen, "no extension, not the target");
  WriteBytes(final, "old");
  const QString question = QStringLiteral("文件已存在，是否覆盖?");

  // No keeps the file as it was.
  prompts_.ExpectSaveFile(filter, chosen, 4);
  prompts_.ExpectMessage(QStringLiteral("提示"), PromptIcon::Question, question, PromptAnswer::No);
  ClickRow(0);
  ClickGridMenu(0, QStringLiteral("导出商品列表"));
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(ReadBytes(final), "old");

  // Yes writes it; the file without the extension is never touched.
  prompts_.ExpectSaveFile(filter, chosen, 4);
  prompts_.ExpectMessage(QStringLiteral("提示"), PromptIcon::Question, question, PromptAnswer::Yes);
  prompts_.ExpectMessage(ProductTitle(), PromptIcon::Information, QStringLiteral("导出成功！"), PromptAnswer::Ok);
  ClickGridMenu(0, QStringLiteral("导出商品列表"));
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_TRUE(GbkToText(ReadBytes(final)).contains(QStringLiteral("甲")));
  EXPECT_EQ(ReadBytes(chosen), "no extension, not the target");

  // A name that already ends in the extension (any case) is kept; nothing there, nothing asked.
  prompts_.ExpectSaveFile(filter, HomePath(QStringLiteral("upper.CSV")), 4);
  prompts_.ExpectMessage(ProductTitle(), PromptIcon::Information, QStringLiteral("导出成功！"), PromptAnswer::Ok);
  ClickGridMenu(0, QStringLiteral("导出商品列表"));
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_TRUE(QFileInfo::exists(HomePath(QStringLiteral("upper.CSV"))));
  EXPECT_FALSE(QFileInfo::exists(HomePath(QStringLiteral("upper.CSV.csv"))));

  // With the focus in another control the item asks nothing and writes nothing.
  const qsizetype shown = prompts_.Shown().size();
  window_->KeyEdt->setFocus();
  window_->Commands().ExportListItem->trigger();
  EXPECT_EQ(prompts_.Shown().size(), shown);
}

// A marketplace title with a trade mark sign and an emoji keeps them in the text kinds, and a disk
// that fills up halfway is reported with the old file left as it was, never as a success.
TEST_F(ListCommandsTest, ExportKeepsEveryCharacterAndReportsAFullDisk) {
  const QString name = QStringLiteral("Widget™ 蓝牙耳机 😀");
  ASSERT_NO_FATAL_FAILURE(AddRows({{name, QStringLiteral("http://a/1")}}));
  const QString filter = QStringLiteral(
      "Excel 文件(*.xls)|*.xls|RTF文件(*.rtf)|*.rtf|网页文件(*.htm)|*.htm|逗号分隔符文件(*.csv) |*.csv|文本文档 (*.txt)|*.txt");
  ClickRow(0);
  for (const int kind : {4, 5}) {
    SCOPED_TRACE(kind);
    prompts_.ExpectSaveFile(filter, HomePath(QStringLiteral("marks")), kind);
    prompts_.ExpectMessage(ProductTitle(), PromptIcon::Information, QStringLiteral("导出成功！"), PromptAnswer::Ok);
    ClickGridMenu(0, QStringLiteral("导出商品列表"));
    EXPECT_EQ(prompts_.Pending(), 0);
    const QString text =
        GbkOrUtf8ToText(ReadBytes(HomePath(kind == 4 ? QStringLiteral("marks.csv") : QStringLiteral("marks.txt"))));
    EXPECT_TRUE(text.contains(name)) << text.toStdString();
  }

  const QString target = HomePath(QStringLiteral("full.csv"));
  WriteBytes(target, "old");
  prompts_.ExpectSaveFile(filter, target, 4);
  prompts_.ExpectMessage(QStringLiteral("提示"), PromptIcon::Question, QStringLiteral("文件已存在，是否覆盖?"),
                         PromptAnswer::Yes);
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Error, QStringLiteral("Cannot write file"), PromptAnswer::Ok);
  {
    // Room for the first few bytes of the list only.
    const FileSizeLimit full(40);
    ClickGridMenu(0, QStringLiteral("导出商品列表"));
  }
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(ReadBytes(target), "old");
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

// A right click on the address box shows its own menu, whose edit items act on that box, and a
// click selects its text; a right click on the keyword box shows an edit's usual menu, never the
// address list's.
TEST_F(ListCommandsTest, TheAddressMenuIsTheAddressBoxsOnly) {
  QLineEdit* address = window_->AddressCmb->lineEdit();
  QMenu* menu = window_->Commands().CmbPm;
  const auto rightClick = [](QWidget* box) {
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &event);
  };
  address->setText(QStringLiteral("https://www.amazon.cn/s?k=连衣裙"));
  rightClick(address);
  ClickMenu(menu, QStringLiteral("全选"));
  EXPECT_EQ(address->selectedText(), address->text());
  rightClick(address);
  ClickMenu(menu, QStringLiteral("剪切"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://www.amazon.cn/s?k=连衣裙"));
  EXPECT_TRUE(address->text().isEmpty());
  rightClick(address);
  ClickMenu(menu, QStringLiteral("粘贴"));
  EXPECT_EQ(address->text(), QStringLiteral("https://www.amazon.cn/s?k=连衣裙"));
  // A click in the box selects its whole text, ready to be typed over.
  address->deselect();
  QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(address->width() / 2, address->height() / 2));
  EXPECT_TRUE(ServeUntil([address] { return address->selectedText() == address->text(); }));

  // The edit's own menu, in the language the program's start installs for Qt's own texts.
  ASSERT_TRUE(InstallQtTranslations());
  QStringList items;
  bool addressMenuShown = true;
  auto* watch = new QTimer;
  watch->setInterval(5);
  QObject::connect(watch, &QTimer::timeout, [&, watch] {
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!shown) return;
    watch->stop();
    watch->deleteLater();
    addressMenuShown = shown == menu;
    Picture(shown, "keyword_box_menu");
    for (QAction* a : shown->actions())
      if (!a->isSeparator()) items << a->text();
    shown->close();
  });
  watch->start();
  window_->KeyEdt->setText(QStringLiteral("连衣裙"));
  rightClick(window_->KeyEdt);
  ASSERT_TRUE(ServeUntil([&] { return !items.isEmpty(); }));
  EXPECT_FALSE(addressMenuShown);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_FALSE(items.join(u'|').contains(QStringLiteral("拍拍地址管理"))) << items.join(u'|').toStdString();
  EXPECT_TRUE(items.join(u'|').contains(QStringLiteral("全选"))) << items.join(u'|').toStdString();
  EXPECT_EQ(window_->KeyEdt->text(), QStringLiteral("连衣裙"));
}

// The menus a right click opens on the address box and on the logs open from the keyboard too: the
// Menu key and Shift+F10, through the filter the program installs when it starts.
TEST_F(ListCommandsTest, TheMenuKeyAndShiftF10OpenTheMenusARightClickOpens) {
  window_->RunDisplay().OpenWorkerTabs(1);
  auto* tab = window_->InfoPGC->widget(1)->findChild<QPlainTextEdit*>();
  ASSERT_NE(tab, nullptr);
  QApplication::setActiveWindow(window_.get());
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* name;
  };
  const Key keys[] = {{Qt::Key_Menu, Qt::NoModifier, "Menu"}, {Qt::Key_F10, Qt::ShiftModifier, "Shift+F10"}};
  struct Target {
    const char* name;
    std::function<QWidget*()> widget;
    QMenu* menu;
  };
  const Target targets[] = {
      {"address box", [this] { return window_->AddressCmb; }, window_->Commands().CmbPm},
      {"log", [this] { return window_->LogMemo; }, window_->Commands().MemoPm},
      {"thread log", [this, tab]() -> QWidget* {
         window_->InfoPGC->setCurrentIndex(1);
         return tab;
       },
       window_->Commands().MemoPm},
  };
  for (const Target& target : targets) {
    for (const Key& key : keys) {
      SCOPED_TRACE(std::string(target.name) + " " + key.name);
      target.widget()->setFocus();
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      // Another menu (an edit's own, which waits in its own loop) is noted and closed.
      QString other;
      QTimer watch;
      watch.setInterval(5);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!shown || shown == target.menu) return;
        for (QAction* a : shown->actions()) other += a->text() + u'|';
        shown->close();
      });
      watch.start();
      PressMenuRequestKey(focused, key.key, key.mods);
      EXPECT_TRUE(ServeUntil([&] { return target.menu->isVisible(); }, std::chrono::seconds(2)));
      EXPECT_TRUE(other.isEmpty()) << other.toStdString();
      target.menu->close();
      ASSERT_TRUE(ServeUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
    }
  }
  // The address list's manager is within the keyboard's reach.
  window_->InfoPGC->setCurrentIndex(0);
  window_->AddressCmb->setFocus();
  PressMenuKey(QApplication::focusWidget());
  ClickMenu(window_->Commands().CmbPm, QStringLiteral("拍拍地址管理"));
  EXPECT_TRUE(ServeUntil([this] {
    auto* dialog = window_->findChild<QDialog*>(QStringLiteral("AddrMgrFrm"));
    return dialog && dialog->isVisible();
  }));
}

// Typing a keyword shows only the rows whose name holds it, emptying the box shows them all; a save
// file chosen with "&B浏览" becomes the box's text and the rows go with it.
TEST_F(ListCommandsTest, TheKeywordBoxFiltersAndBrowsingMovesTheRowsToTheChosenFile) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("连衣裙 夏季"), QStringLiteral("http://a/1")},
                                   {QStringLiteral("T恤™"), QStringLiteral("http://a/2")},
                                   {QStringLiteral("长款连衣裙"), QStringLiteral("http://a/3")}}));
  window_->KeyEdt->setFocus();
  // Typed as an input method delivers Chinese: one key event per character, with its text.
  for (const QChar ch : QStringLiteral("连衣裙"))
    QTest::sendKeyEvent(QTest::Click, window_->KeyEdt, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("连衣裙 夏季"), QStringLiteral("长款连衣裙")}));
  window_->KeyEdt->selectAll();
  QTest::keyClick(window_->KeyEdt, Qt::Key_Backspace);
  EXPECT_EQ(Names().size(), 3u);

  // The chosen name without its extension gets ".csv".
  const QString chosen = HomePath(QStringLiteral("新文件夹/夏季清单"));
  prompts_.ExpectSaveFile(QStringLiteral("逗号分隔符文件 (*.csv)|*.csv|All Files (*.*)|*.*"), chosen);
  QTest::mouseClick(window_->VisBtn, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(window_->EdtSaveFile->text(), chosen + QStringLiteral(".csv"));
  EXPECT_EQ(Names().size(), 3u);
  SqlStatement files = dm_.Adc->Prepare(QStringLiteral("SELECT DISTINCT FileName FROM baby"));
  ASSERT_TRUE(files.Next());
  EXPECT_EQ(files.Text(0), QStringLiteral("夏季清单"));
  EXPECT_FALSE(files.Next());
}

TEST_F(ListCommandsTest, ClearingDuringAPausedRunAndTheDeletingItemsWhileRunning) {
  ASSERT_NO_FATAL_FAILURE(AddRows({{QStringLiteral("甲"), QStringLiteral("http://a/1")}}));
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartListRun(run));
  for (QAction* a : {window_->DeleteSelectedItem, window_->DuplicateByNameItem, window_->DuplicateByLinkItem})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  // The worker may be inside a GUI call when the pause comes: serve it, or it never reaches its hold.
  RunControl& control = window_->Runs().Run()->Control;
  ASSERT_TRUE(ServeUntil([&control] { return control.WaitUntilHeld(1, std::chrono::milliseconds(0)); }));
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
