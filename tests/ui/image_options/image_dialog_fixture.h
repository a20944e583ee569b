// Shared set-up of the image and sale-property dialog tests: the option dialog fixture plus the
// user's moves on these dialogs (clicks, keyboard choices in drop-downs, typing in number edits)
// and the save that must succeed.
#pragma once

#include "tests/ui/options/dialog_fixture.h"

#include "grid/base/edits/number_edit.h"
#include "ui/options/option_dialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QApplication>
#include <QTest>

namespace velmora::ui {

inline void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }

// The drop-down's item with that text, reached from the top with the arrow keys.
inline void ChooseText(QComboBox* combo, const QString& text) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentText(), text);
}

inline void ChooseIndex(QComboBox* combo, int index) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentIndex(), index);
}

// Empty text: the text selected and deleted.
inline void TypeInto(grid::TDBNumberEditX* edit, const QString& text, bool leave = true) {
  // The window active, as a user's click makes it, so the focus and its leaving are real.
  if (!edit->window()->isActiveWindow()) QApplication::setActiveWindow(edit->window());
  edit->setFocus();
  edit->SelectAll();
  if (text.isEmpty())
    QTest::keyClick(edit->Body(), Qt::Key_Backspace);
  else
    QTest::keyClicks(edit->Body(), text);
  // Then left with Tab (unless the focus is to stay): the fallback and the cut to the maximum
  // apply on leaving.
  if (leave) QTest::keyClick(edit->Body(), Qt::Key_Tab);
}

inline QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// The site the dialogs are shown for, until the end of the scope.
class SiteScope {
 public:
  explicit SiteScope(int site) { OverrideSiteCodeForTests(site); }
  ~SiteScope() { ClearSiteCodeOverride(); }
  SiteScope(const SiteScope&) = delete;
  SiteScope& operator=(const SiteScope&) = delete;
};

class ImageDialogTest : public DialogTest {
 protected:
  static void ShowDialog(QDialog& dialog) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  }
  void ExpectInfo(QDialog& dialog, const QString& text) {
    prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Information, text, PromptAnswer::Ok);
  }
  void SaveOk(TOptionDialog& dialog) {
    ExpectInfo(dialog, QStringLiteral("保存成功！"));
    QTest::mouseClick(dialog.SaveBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
  }
  void SaveFails(TOptionDialog& dialog) {
    prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Error, TOptionDialog::SaveFailedText(), PromptAnswer::Ok);
    QTest::mouseClick(dialog.SaveBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
  }
};

}  // namespace velmora::ui
