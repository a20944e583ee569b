// Shared set-up of the image and sale-property dialog tests: the option dialog fixture (with the
// user's clicks, keyboard choices and typing) plus a drop-down's item chosen by its text, the
// site the dialogs are shown for, and the save that must succeed.
#pragma once

#include "tests/ui/options/dialog_fixture.h"

#include "grid/base/edits/number_edit.h"
#include "ui/options/option_dialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QApplication>
#include <QTest>

namespace velmora::ui {

// The drop-down's item with that text, reached from the top with the arrow keys.
inline void ChooseText(QComboBox* combo, const QString& text) {
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Home);
  for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentText(), text);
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
