// Set-up shared by the description option dialog tests: the option dialog fixture (with the
// user's clicks and typing into number edits) plus choosing an item with the keyboard, typing
// into a line edit or committing by an input method, and a save that expects its result box.
#pragma once

#include "tests/ui/options/dialog_fixture.h"

#include "grid/base/edits/number_edit.h"
#include "ui/options/option_dialog.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>

namespace velmora::ui {

// The item chosen from the keyboard, as a user steps through the list.
inline void Choose(QComboBox* combo, int index) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
}

inline void TypeInto(QLineEdit* edit, const QString& typed) {
  edit->setFocus();
  edit->selectAll();
  if (typed.isEmpty())
    QTest::keyClick(edit, Qt::Key_Backspace);
  else
    QTest::keyClicks(edit, typed);
}

// Text as an input method commits it (Chinese is typed that way).
inline void Commit(QWidget* target, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(target, &event);
}

class DescDialogTest : public DialogTest {
 protected:
  // Shown and made the active window, so that focus moves as a user's clicks and keys move it.
  static void Show(QWidget& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
  }
  void SaveExpecting(TOptionDialog& dialog, const QString& text, PromptIcon icon) {
    prompts_.ExpectMessage(dialog.windowTitle(), icon, text, PromptAnswer::Ok);
    QTest::mouseClick(dialog.SaveBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
  }
  // Saved with the focus still in the edit typed in: by a click on the save button or by its
  // mnemonic; either way the dialog closes.
  static void SaveFromTheEdit(TOptionDialog& dialog, bool byMnemonic) {
    if (byMnemonic)
      PressMnemonic(&dialog, Qt::Key_S);
    else
      QTest::mouseClick(dialog.SaveBtn, Qt::LeftButton);
    EXPECT_TRUE(ServeEventsUntil([&] { return !dialog.isVisible(); }));
  }
  void Save(TOptionDialog& dialog) { SaveExpecting(dialog, QStringLiteral("保存成功！"), PromptIcon::Information); }
  void SaveFails(TOptionDialog& dialog) { SaveExpecting(dialog, TOptionDialog::SaveFailedText(), PromptIcon::Error); }
};

}  // namespace velmora::ui
