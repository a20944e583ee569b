// The desktop prompt service's real boxes and file dialog once the program's start-up installed
// Qt's own translations: every button and caption a user meets reads Chinese. Each box is read
// and answered by a click on its own button while it is open. With VELMORA_SCREENSHOTS set the
// boxes are written there as pictures.
#include "ui/controls/prompt_service.h"

#include "tests/support/test_files.h"
#include "tests/support/ui/layout_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora::ui {
namespace {

// A caption without its accelerator ("(&U)", "&") and its shortcut after a tab: no Latin letter.
bool ReadsChinese(QString text) {
  text = text.section(QLatin1Char('\t'), 0, 0);
  text.remove(QRegularExpression(QStringLiteral(R"(\(&.\))")));
  return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// Runs work on the first modal window of kind T once it is open (polled, never a fixed wait).
template <class T>
void WhenOpen(std::function<void(T&)> work) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, work] {
    auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    work(*modal);
  });
  timer->start();
}

class DesktopPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InstallQtTranslations()); }
};

TEST_F(DesktopPromptsTest, EachButtonSetShowsItsChineseButtonsAndAnswersByThem) {
  struct Case {
    const char* picture;
    PromptIcon icon;
    PromptButtons buttons;
    QStringList texts;  // in the box's order
    QString click;
    PromptAnswer answer;
  } const cases[] = {
      {"box_information_ok", PromptIcon::Information, PromptButtons::Ok, {QStringLiteral("确定")},
       QStringLiteral("确定"), PromptAnswer::Ok},
      {"box_error_ok", PromptIcon::Error, PromptButtons::Ok, {QStringLiteral("确定")}, QStringLiteral("确定"),
       PromptAnswer::Ok},
      {"box_warning_ok", PromptIcon::Warning, PromptButtons::Ok, {QStringLiteral("确定")}, QStringLiteral("确定"),
       PromptAnswer::Ok},
      {"box_question_ok_cancel", PromptIcon::Question, PromptButtons::OkCancel,
       {QStringLiteral("确定"), QStringLiteral("取消")}, QStringLiteral("取消"), PromptAnswer::Cancel},
      {"box_question_yes_no", PromptIcon::Question, PromptButtons::YesNo, {QStringLiteral("是"), QStringLiteral("否")},
       QStringLiteral("否"), PromptAnswer::No},
      {"box_question_yes_no_cancel", PromptIcon::Question, PromptButtons::YesNoCancel,
       {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}, QStringLiteral("是"), PromptAnswer::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    QStringList shown;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      QList<QAbstractButton*> buttons = box.buttons();
      std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
      QAbstractButton* target = nullptr;
      for (QAbstractButton* b : buttons) {
        shown << b->text();
        if (b->text() == c.click) target = b;
      }
      Picture(&box, c.picture);
      if (target) QTest::mouseClick(target, Qt::LeftButton);
      else box.reject();
    });
    const PromptAnswer answer =
        Prompts().Message(nullptr, QStringLiteral("提示"),  c.icon,
                          QStringLiteral("当前保存文件已经存在。\r\n\r\n选择“是”：将重写已有文件。\r\n选择“否”：将合并已有文件。\r\n"
                                         "选择“取消”：暂时退出不下载。点“确定”继续。"),
                          c.buttons);
    EXPECT_EQ(shown, c.texts);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(DesktopPromptsTest, TheFileDialogAndAnEditsMenuReadChinese) {
  QTemporaryDir dir;
  WriteBytes(dir.filePath(QStringLiteral("清单.csv")), QByteArray("x"));
  QStringList english;
  bool seen = false;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    seen = true;
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty() && !ReadsChinese(label->text())) english << label->text();
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
      if (button->isVisible() && !button->text().isEmpty() && !ReadsChinese(button->text())) english << button->text();
    Picture(&dialog, "file_dialog_save");
    dialog.reject();
  });
  FileChoice choice{QStringLiteral("导出商品列表"), QStringLiteral("CSV 文件(*.csv)|*.csv"), dir.filePath(QStringLiteral("清单.csv")), 1};
  EXPECT_FALSE(Prompts().SaveFileName(nullptr, choice));
  EXPECT_TRUE(seen);
  EXPECT_EQ(english.join(u'|').toStdString(), "");

  // The standard menu of an edit (every edit of the windows gets it on a right click).
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && !ReadsChinese(action->text())) items << action->text();
  EXPECT_GT(menu->actions().size(), 4);
  EXPECT_EQ(items.join(u'|').toStdString(), "");
}

}  // namespace
}  // namespace velmora::ui
