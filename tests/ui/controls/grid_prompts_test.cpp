// The grids' OK/Cancel questions and the errors of their handlers reach the prompt service once
// the program has installed it, so a delete question in any grid is answered by the script and
// never blocks.
#include "ui/controls/grid_prompts.h"

#include "foundation/site.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/data/export/grid_questions.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/grid_tool_res.h"
#include "tests/support/ui/scripted_prompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

TEST(GridPromptsTest, ConfirmationsGoThroughThePromptService) {
  InstallGridPrompts();
  ScriptedPrompts prompts;
  const QString question = QStringLiteral("删除选中的记录吗？");
  prompts.ExpectMessage(ProductTitle(), PromptIcon::Question, question, PromptAnswer::Cancel);
  prompts.ExpectMessage(ProductTitle(), PromptIcon::Question, question, PromptAnswer::Ok);
  EXPECT_FALSE(grid::GridConfirm(nullptr, question));
  ASSERT_TRUE(bool(grid::TDBGridXRes::Instance().Confirm));
  EXPECT_TRUE(grid::TDBGridXRes::Instance().Confirm(nullptr, question));
  EXPECT_TRUE(bool(grid::TDBGridXRes::Instance().DeleteSelection));
}

// An error a grid or an edit raises in an event handler is told in the program's error box once
// that event has ended (never inside a paint); raised again while its box is up, or after it
// closed before the user works on, as the repaints behind the box raise it, it is not told a
// second time.
TEST(GridPromptsTest, AHandlersErrorIsToldOnceAfterItsEvent) {
  InstallGridPrompts();
  ScriptedPrompts prompts;
  QLineEdit field;
  field.show();
  // The user at work when the error comes.
  QTest::keyClick(&field, Qt::Key_A);
  const auto raise = [] {
    grid::GuardedCall([] { throw grid::GridLibraryError(QStringLiteral("'E5' is not a valid floating point value")); });
  };
  const QString told = QStringLiteral("'E5' is not a valid floating point value.");
  prompts.ExpectMessageWhileShown(ProductTitle(), PromptIcon::Error, told, PromptAnswer::Ok, [&] {
    raise();
    QApplication::processEvents();
  });
  raise();
  raise();
  EXPECT_TRUE(prompts.Shown().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.Pending() == 0; }));
  QApplication::processEvents();
  EXPECT_EQ(prompts.Shown().size(), 1);
  // Raised again after its box closed, with nothing done by the user in between, it stays
  // untold; once the user types on, it is told again.
  raise();
  QApplication::processEvents();
  EXPECT_EQ(prompts.Shown().size(), 1);
  prompts.ExpectMessage(ProductTitle(), PromptIcon::Error, told, PromptAnswer::Ok);
  QTest::keyClick(&field, Qt::Key_B);
  raise();
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.Pending() == 0; }));
  EXPECT_EQ(prompts.Shown().size(), 2);
}

// Two different errors raised in a row are both told, one box after the other in the order they
// came: the second does not open over the first while the user still reads it, which would show
// the later error first.
TEST(GridPromptsTest, TwoErrorsInARowAreToldOneAfterTheOtherInTheirOrder) {
  InstallGridPrompts();
  ScriptedPrompts prompts;
  QLineEdit field;
  field.show();
  QTest::keyClick(&field, Qt::Key_A);
  const auto raise = [](const QString& message) {
    grid::GuardedCall([&] { throw grid::GridLibraryError(message); });
  };
  const QString first = QStringLiteral("'E1' is not a valid floating point value");
  const QString second = QStringLiteral("'x' is not a valid integer value");
  QStringList shownWhileFirstUp;
  prompts.ExpectMessageWhileShown(ProductTitle(), PromptIcon::Error, first + u'.', PromptAnswer::Ok, [&] {
    // The user reads the first box; the program runs on behind it.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    shownWhileFirstUp = prompts.Shown();
  });
  prompts.ExpectMessage(ProductTitle(), PromptIcon::Error, second + u'.', PromptAnswer::Ok);
  raise(first);
  raise(second);
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.Pending() == 0; }));
  EXPECT_EQ(shownWhileFirstUp.size(), 1) << shownWhileFirstUp.join(u'\n').toStdString();
  ASSERT_EQ(prompts.Shown().size(), 2);
  EXPECT_TRUE(prompts.Shown().at(0).endsWith(first + u'.'));
  EXPECT_TRUE(prompts.Shown().at(1).endsWith(second + u'.'));
}

// The error box of a value a pasted line brings and its field refuses: an error box under the
// program's title with Yes, No and Yes to All, run by the prompt service; the button clicked is
// the answer, and closing it with Escape stops the paste.
TEST(GridPromptsTest, TheImportErrorBoxGoesThroughThePromptService) {
  InstallGridPrompts();
  const QString text = QStringLiteral("Error during insert value:\n'1-1' is not a valid integer value\n\nIgnore error?");
  const struct {
    QMessageBox::StandardButton button;  // NoButton: Escape
    grid::GridAnswerX answer;
  } cases[] = {
      {QMessageBox::Yes, grid::GridAnswerX::Yes},
      {QMessageBox::No, grid::GridAnswerX::No},
      {QMessageBox::YesToAll, grid::GridAnswerX::All},
      {QMessageBox::NoButton, grid::GridAnswerX::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.button));
    ScriptedPrompts prompts;
    prompts.ExpectModal([&](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->windowTitle(), ProductTitle());
      EXPECT_EQ(box->text(), text);
      EXPECT_EQ(box->icon(), QMessageBox::Critical);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
      if (c.button == QMessageBox::NoButton) QTest::keyClick(box, Qt::Key_Escape);
      else QTest::mouseClick(box->button(c.button), Qt::LeftButton);
    });
    EXPECT_EQ(grid::AskGridIgnoreError(nullptr, text), c.answer);
    EXPECT_EQ(prompts.Pending(), 0);
  }
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

// Errors raised while a box is up (the program running on behind it) wait for it, each for the
// one before: three errors come as three boxes, one at a time, in the order they came.
TEST(GridPromptsTest, ErrorsRaisedWhileABoxIsUpFollowItOneAtATime) {
  InstallGridPrompts();
  ScriptedPrompts prompts;
  QLineEdit field;
  field.show();
  QTest::keyClick(&field, Qt::Key_A);
  const auto raise = [](const QString& message) {
    grid::GuardedCall([&] { throw grid::GridLibraryError(message); });
  };
  const QString texts[] = {QStringLiteral("第一 refused"), QStringLiteral("第二 refused"),
                           QStringLiteral("第三 refused")};
  QList<int> shownWhileUp;
  prompts.ExpectMessageWhileShown(ProductTitle(), PromptIcon::Error, texts[0] + u'.', PromptAnswer::Ok, [&] {
    raise(texts[1]);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    shownWhileUp << int(prompts.Shown().size());
  });
  prompts.ExpectMessageWhileShown(ProductTitle(), PromptIcon::Error, texts[1] + u'.', PromptAnswer::Ok, [&] {
    raise(texts[2]);
    // The same error again while it waits is told once.
    raise(texts[2]);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    shownWhileUp << int(prompts.Shown().size());
  });
  prompts.ExpectMessage(ProductTitle(), PromptIcon::Error, texts[2] + u'.', PromptAnswer::Ok);
  raise(texts[0]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompts.Pending() == 0; }));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(shownWhileUp, (QList<int>{1, 2}));
  ASSERT_EQ(prompts.Shown().size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(prompts.Shown().at(i).endsWith(texts[i] + u'.')) << i;
}

}  // namespace
}  // namespace velmora::ui
