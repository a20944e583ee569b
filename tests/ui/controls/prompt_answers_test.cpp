// The desktop prompt service's boxes and file dialogs answered without a button of their own:
// Escape, the window's close button, and the owner window freed while they are open. The answer
// is the one that stops, and nothing is freed twice.
#include "ui/controls/prompt_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::ui {
namespace {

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

enum class Leave { Escape, CloseButton, OwnerFreed };

TEST(PromptAnswers, EachBoxLeftWithoutItsButtonsAnswersStop) {
  ASSERT_TRUE(InstallQtTranslations());
  const struct {
    PromptButtons buttons;
    Leave leave;
    PromptAnswer answer;
  } cases[] = {
      {PromptButtons::Ok, Leave::Escape, PromptAnswer::Ok},
      {PromptButtons::Ok, Leave::CloseButton, PromptAnswer::Ok},
      {PromptButtons::Ok, Leave::OwnerFreed, PromptAnswer::Cancel},
      {PromptButtons::OkCancel, Leave::Escape, PromptAnswer::Cancel},
      {PromptButtons::OkCancel, Leave::CloseButton, PromptAnswer::Cancel},
      {PromptButtons::OkCancel, Leave::OwnerFreed, PromptAnswer::Cancel},
      {PromptButtons::YesNo, Leave::Escape, PromptAnswer::No},
      {PromptButtons::YesNo, Leave::CloseButton, PromptAnswer::No},
      {PromptButtons::YesNo, Leave::OwnerFreed, PromptAnswer::No},
      {PromptButtons::YesNoCancel, Leave::Escape, PromptAnswer::Cancel},
      {PromptButtons::YesNoCancel, Leave::CloseButton, PromptAnswer::Cancel},
      {PromptButtons::YesNoCancel, Leave::OwnerFreed, PromptAnswer::Cancel},
  };
  for (const auto& c : cases) {
    for (const bool owned : {false, true}) {
      if (c.leave == Leave::OwnerFreed && !owned) continue;
      SCOPED_TRACE(testing::Message() << "buttons " << int(c.buttons) << " leave " << int(c.leave)
                                      << (owned ? " owned" : " no owner"));
      QPointer<QWidget> owner;
      if (owned) {
        owner = new QWidget;
        owner->resize(300, 200);
        owner->show();
      }
      bool open = false;
      bool stillOpen = false;
      WhenOpen<QMessageBox>([&](QMessageBox& box) {
        open = true;
        const QPointer<QMessageBox> alive(&box);
        switch (c.leave) {
          case Leave::Escape: QTest::keyClick(&box, Qt::Key_Escape); break;
          case Leave::CloseButton: box.close(); break;
          case Leave::OwnerFreed: delete owner.data(); break;
        }
        stillOpen = alive && alive->isVisible();
        if (stillOpen) alive->done(-2);
      });
      const PromptAnswer answer =
          Prompts().Message(owner, QStringLiteral("提示"), PromptIcon::Question, QStringLiteral("继续吗?"), c.buttons);
      EXPECT_TRUE(open);
      EXPECT_FALSE(stillOpen) << "the box stayed open";
      EXPECT_EQ(answer, c.answer);
      EXPECT_EQ(owner.isNull(), !owned || c.leave == Leave::OwnerFreed);
      delete owner.data();
    }
  }
}

// The file choosers when the window that owns them is freed while they are open.
TEST(PromptAnswers, AFileDialogWhoseOwnerIsFreedChoosesNothing) {
  ASSERT_TRUE(InstallQtTranslations());
  QTemporaryDir dir;
  const struct {
    const char* name;
    std::function<bool(QWidget*)> ask;
  } choosers[] = {
      {"open", [&](QWidget* owner) {
         FileChoice choice{QStringLiteral("打开"), QStringLiteral("CSV 文件(*.csv)|*.csv"), dir.path(), 1};
         return Prompts().OpenFileName(owner, choice);
       }},
      {"open several", [&](QWidget* owner) {
         FileChoice choice{QStringLiteral("打开"), QStringLiteral("CSV 文件(*.csv)|*.csv"), dir.path(), 1};
         QStringList paths;
         return Prompts().OpenFileNames(owner, choice, paths);
       }},
      {"save", [&](QWidget* owner) {
         FileChoice choice{QStringLiteral("保存"), QStringLiteral("CSV 文件(*.csv)|*.csv"), dir.filePath(QStringLiteral("a.csv")), 1};
         return Prompts().SaveFileName(owner, choice);
       }},
      {"folder", [&](QWidget* owner) {
         QString folder = dir.path();
         return Prompts().FolderName(owner, QStringLiteral("选择文件夹"), folder);
       }},
  };
  for (const auto& c : choosers) {
    SCOPED_TRACE(c.name);
    QPointer<QWidget> owner = new QWidget;
    owner->resize(300, 200);
    owner->show();
    bool open = false;
    WhenOpen<QFileDialog>([&](QFileDialog&) {
      open = true;
      delete owner.data();
    });
    EXPECT_FALSE(c.ask(owner));
    EXPECT_TRUE(open);
    EXPECT_TRUE(owner.isNull());
    delete owner.data();
  }
}

}  // namespace
}  // namespace velmora::ui
