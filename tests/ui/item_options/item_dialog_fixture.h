// Set-up of the item option dialog tests on top of the option dialog fixture: list files read
// and written as the settings store keeps them, and the user's typing and clicking.
#pragma once

#include "tests/support/active_window.h"
#include "tests/ui/options/dialog_fixture.h"

#include "grid/base/edits/number_edit.h"
#include "ui/controls/list_memo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace velmora::ui {

class ItemDialogTest : public DialogTest {
 protected:
  static QString ListPath(const QString& file) { return SettingsFolder(true) + QLatin1Char('/') + file; }
  static void WriteList(const QString& file, const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    WriteBytes(ListPath(file), TextToGbk(text));
  }
  static QString ListText(const QString& file) { return GbkToText(ReadBytes(ListPath(file))); }

  // Shown and active, as the user sees a dialog before working it.
  static void Show(QDialog& dialog) { ASSERT_TRUE(ShowActive(&dialog)); }
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  }
  // The widget's window made the active one, as a user's click would, so the focus follows.
  static void Activate(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    // The offscreen platform does not activate a window shown again after a hide.
    if (!window->isActiveWindow()) QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }
  // Text typed key by key; characters beyond ASCII come as the key events an input method
  // delivers, with the character as their text.
  static void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
      if (ch.unicode() < 128)
        QTest::keyClick(widget, char(ch.unicode()));
      else
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
  // The memo emptied and the lines typed, one Return between them.
  static void TypeLines(TListMemo* memo, const QStringList& lines) {
    QPlainTextEdit* edit = memo->Memo;
    Activate(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
      TypeText(edit, lines[i]);
    }
  }
  // The edit's whole text typed over, or deleted when text is empty.
  static void TypeInto(grid::TDBNumberEditX* edit, const QString& text, bool leave = true) {
    Activate(edit);
    ui::TypeInto(edit, text, leave);
  }
  // An item chosen from the closed combo box with the keyboard, as a user steps through it.
  static void Choose(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
  }
  void ExpectSaved(QDialog& dialog) {
    prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
  }
};

}  // namespace velmora::ui
