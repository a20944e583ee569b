// The rule editor worked from the keyboard: a page reached with Ctrl+Tab moves the drop-down with
// it, a mode chosen in the drop-down with the arrow keys leaves the page, and the mode saved is
// the drop-down's; a template shown after another reloads every control, and Chinese committed by
// an input method is what the saved list holds.
#include "tests/ui/templates/template_fixture.h"

#include "ui/templates/batch_edit_desc_form.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTabWidget>

namespace velmora::ui {
namespace {

class RuleEditorKeysTest : public TemplatesTest {
 protected:
  void Open(const TEditDescInfo& t) {
    editor_.SetTemplate(t);
    editor_.show();
    QApplication::setActiveWindow(&editor_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
  }
  static TEditDescInfo Template(int mode, const QString& findText) {
    TEditDescInfo t;
    t.Name = QStringLiteral("desc1_9");
    t.OrderID = 1;
    t.DescEditMode = mode;
    t.Tips = TemplateModeLabel(mode, 1);
    t.PT1ReplaceList = QStringList{findText};
    return t;
  }
  void SaveByMnemonic() {
    prompts_.ExpectMessage(editor_.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                           PromptAnswer::Ok);
    QTest::keyClick(&editor_, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor_.isVisible(); }, 3000));
    EXPECT_EQ(editor_.result(), QDialog::Accepted);
  }
  TEditDescFrm editor_;
};

TEST_F(RuleEditorKeysTest, PagesAndModesFromTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(Open(Template(0, QStringLiteral("<b>"))));
  editor_.Memos[0]->setFocus();
  // Ctrl+Tab twice: the page "首尾去除内容", the drop-down with it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(editor_.pgcEdit->currentIndex(), 2);
  EXPECT_EQ(editor_.cbbDescEditMode->currentIndex(), 2);
  // The drop-down stepped down with the arrow key: the page stays.
  editor_.cbbDescEditMode->setFocus();
  QTest::keyClick(editor_.cbbDescEditMode, Qt::Key_Down);
  EXPECT_EQ(editor_.cbbDescEditMode->currentIndex(), 3);
  EXPECT_EQ(editor_.pgcEdit->currentIndex(), 2);
  // Chinese committed into the head-cut memo.
  editor_.Memos[5]->setFocus();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("以下为详情"));
  QApplication::sendEvent(editor_.Memos[5], &commit);
  ASSERT_NO_FATAL_FAILURE(SaveByMnemonic());
  EXPECT_EQ(editor_.Template().DescEditMode, 3);
  EXPECT_EQ(editor_.Template().DelContent1List, QStringList{QStringLiteral("以下为详情")});

  // Another template: every control comes from it, the page and drop-down included.
  ASSERT_NO_FATAL_FAILURE(Open(Template(5, QStringLiteral("<i>"))));
  EXPECT_EQ(editor_.pgcEdit->currentIndex(), 5);
  EXPECT_EQ(editor_.cbbDescEditMode->currentIndex(), 5);
  EXPECT_EQ(editor_.Memos[0]->toPlainText(), QStringLiteral("<i>"));
  EXPECT_TRUE(editor_.Memos[5]->toPlainText().isEmpty());
  QTest::mouseClick(editor_.ExitBtn, Qt::LeftButton);
  EXPECT_EQ(editor_.result(), QDialog::Rejected);
}

// The save button reached with Tab is pressed with Enter; Return in a memo only breaks the line.
TEST_F(RuleEditorKeysTest, TheSaveButtonReachedWithTabIsPressedWithEnter) {
  ASSERT_NO_FATAL_FAILURE(Open(Template(0, QStringLiteral("<b>"))));
  TypeInto(editor_.Memos[1], QStringLiteral("<i>"));
  QTest::keyClick(editor_.Memos[1], Qt::Key_Return);
  EXPECT_TRUE(editor_.isVisible());
  editor_.btnRep->setFocus(Qt::TabFocusReason);
  QTest::keyClick(editor_.btnRep, Qt::Key_Tab);
  ASSERT_TRUE(editor_.SaveBtn->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
  prompts_.ExpectMessage(editor_.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                         PromptAnswer::Ok);
  QTest::keyClick(editor_.SaveBtn, Qt::Key_Return);
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_FALSE(editor_.isVisible());
  EXPECT_EQ(editor_.result(), QDialog::Accepted);
  EXPECT_EQ(editor_.Template().PT2ReplaceList, QStringList{QStringLiteral("<i>")});
}

// The template list's row buttons answer Enter as a click: the second row moved up with it.
TEST_F(RuleEditorKeysTest, TheTemplateListsRowButtonsArePressedWithEnter) {
  ASSERT_NO_FATAL_FAILURE(Seed({0, 3}));
  TBatchEditDescFrm form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_EQ(form.Rows().size(), 2);
  QPushButton* up = form.Rows()[1].up;
  up->setFocus(Qt::TabFocusReason);
  QTest::keyClick(up, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(form.Rows()[0].label->text(), QStringLiteral("★首尾添加内容2★"));
  EXPECT_EQ(TemplateValue(QStringLiteral("desc2_9"), "OrderID"), QStringLiteral("1"));
}

}  // namespace
}  // namespace velmora::ui
