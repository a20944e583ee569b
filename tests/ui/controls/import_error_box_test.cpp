// The error box of a pasted value its field refuses, as the program shows it (Qt's Chinese
// texts installed at start-up), answered from the keyboard: each button's mnemonic with and
// without Alt, Enter on the focused button, Escape. The grid's boxes when the window that owns
// them is closed, and freed, while they are open.
#include "ui/controls/grid_prompts.h"
#include "ui/controls/prompt_service.h"

#include "grid/data/export/grid_questions.h"
#include "grid/data/grid/db_grid_selection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::ui {
namespace {

// Runs work on the open error box once it shows and is the active window, as the keys of a
// user reach it (polled, never a fixed wait).
void WhenBoxOpen(std::function<void(QMessageBox&)> work) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, work] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    if (!box->isActiveWindow()) {
      box->activateWindow();
      return;
    }
    timer->stop();
    timer->deleteLater();
    work(*box);
  });
  timer->start();
}

TEST(ImportErrorBoxKeys, EachAnswerHasItsKey) {
  ASSERT_TRUE(InstallQtTranslations());
  InstallGridPrompts();
  const QString text = QStringLiteral("Error during insert value:\n'x' is not a valid integer value\n\nIgnore error?");
  const struct {
    QMessageBox::StandardButton button;
    grid::GridAnswerX answer;
  } answers[] = {
      {QMessageBox::Yes, grid::GridAnswerX::Yes},
      {QMessageBox::No, grid::GridAnswerX::No},
      {QMessageBox::YesToAll, grid::GridAnswerX::All},
  };
  for (const auto& a : answers) {
    for (const bool alt : {false, true}) {
      SCOPED_TRACE(testing::Message() << int(a.button) << (alt ? " with Alt" : " alone"));
      QStringList texts;
      QString mnemonic;
      WhenBoxOpen([&](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons()) texts << b->text();
        QAbstractButton* target = box.button(a.button);
        mnemonic = target ? QKeySequence::mnemonic(target->text()).toString() : QString();
        if (mnemonic.isEmpty()) {
          box.reject();
          return;
        }
        const Qt::Key key = Qt::Key(QKeySequence(mnemonic)[0].key());
        QTest::keyClick(&box, key, alt ? Qt::AltModifier : Qt::NoModifier);
      });
      const grid::GridAnswerX got = grid::AskGridIgnoreError(nullptr, text);
      EXPECT_FALSE(mnemonic.isEmpty()) << "no mnemonic on " << texts.join(u'|').toStdString();
      EXPECT_EQ(got, a.answer) << texts.join(u'|').toStdString() << " key " << mnemonic.toStdString();
    }
  }
  // Enter answers the focused button; Escape stops.
  for (const auto& a : answers) {
    SCOPED_TRACE(int(a.button));
    WhenBoxOpen([&](QMessageBox& box) {
      box.button(a.button)->setFocus();
      QTest::keyClick(box.button(a.button), Qt::Key_Return);
    });
    EXPECT_EQ(grid::AskGridIgnoreError(nullptr, text), a.answer);
  }
  WhenBoxOpen([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  EXPECT_EQ(grid::AskGridIgnoreError(nullptr, text), grid::GridAnswerX::No);
}

// The owner goes while the box is open: the box goes with it, the answer is the one that
// stops (No, Cancel), and nothing is freed twice.
TEST(GridBoxesOwnerFreed, TheAnswerIsStopAndNothingIsFreedTwice) {
  ASSERT_TRUE(InstallQtTranslations());
  InstallGridPrompts();
  for (const bool importBox : {true, false}) {
    SCOPED_TRACE(importBox ? "import error box" : "delete question");
    auto* owner = new QWidget;
    owner->resize(300, 200);
    owner->show();
    QPointer<QWidget> alive(owner);
    WhenBoxOpen([&alive](QMessageBox&) { delete alive.data(); });
    if (importBox) {
      EXPECT_EQ(grid::AskGridIgnoreError(owner, QStringLiteral("Error during insert value:\nx\n\nIgnore error?")),
                grid::GridAnswerX::No);
    } else {
      EXPECT_FALSE(grid::GridConfirm(owner, QStringLiteral("Delete record?")));
    }
    EXPECT_TRUE(alive.isNull());
    delete alive.data();
  }
}

}  // namespace
}  // namespace velmora::ui
