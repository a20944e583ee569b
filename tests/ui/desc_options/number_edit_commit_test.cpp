// Numbers typed and committed by an input method into the description-image dialogs' number
// edits: the edit takes digits within the range, cuts at the maximum and runs the range rule; a
// letter, Chinese or full-width digits, typed or committed over the selected value (a Tab into
// the edit selects it), are refused and leave the value as it was, not the key's default. The
// save button reached with Tab is pressed with Enter.
#include "tests/ui/desc_options/desc_fixture.h"

#include "ui/desc_options/desc_image_fail_form.h"
#include "ui/desc_options/desc_image_option_form.h"

namespace velmora::ui {
namespace {

class NumberEditCommitTest : public DescDialogTest {};

// The edit entered in an active window, its value selected, as a Tab into it leaves it.
void Enter(grid::TDBNumberEditX* edit) {
  if (!edit->window()->isActiveWindow()) QApplication::setActiveWindow(edit->window());
  edit->setFocus();
  edit->SelectAll();
}

// The commit replaces the selected text, as typing over a selection does; then the edit is left
// with Tab, where the fallback and the cut to the maximum apply.
void CommitOver(grid::TDBNumberEditX* edit, const QString& text) {
  Enter(edit);
  Commit(edit->Body(), text);
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
}

// Each character as a key press carrying its text (Qt Test names no key for Chinese), then Tab.
void TypeChars(grid::TDBNumberEditX* edit, const QString& text) {
  Enter(edit);
  for (const QChar ch : text) {
    QTest::sendKeyEvent(QTest::Click, edit->Body(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
}

TEST_F(NumberEditCommitTest, CommitsIntoTheRetryEditsFollowTheTypingRules) {
  struct Row {
    const char* what;
    const char* committed;
    const char* typedGives;  // what typing the same characters leaves
  };
  const Row rows[] = {
      {"digits", "12", "12"},
      {"above the maximum", "5000", "999"},
      {"letters", "abc", nullptr},
      {"Chinese", "五次", nullptr},
      {"full-width digits", "１２", nullptr},
  };
  WriteSettings(QStringLiteral("[DESCIMAGEFAIL]\r\nFailDownLoad=0\r\nRepeatTimes=7\r\n"));
  TDescImageFailFrm dialog;
  Show(dialog);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    dialog.RepeatTimesEdt->SetText(QStringLiteral("7"));
    // The same characters typed, for comparison.
    TypeChars(dialog.RepeatTimesEdt, QString::fromUtf8(row.committed));
    const QString typed = dialog.RepeatTimesEdt->Text();
    dialog.RepeatTimesEdt->SetText(QStringLiteral("7"));
    CommitOver(dialog.RepeatTimesEdt, QString::fromUtf8(row.committed));
    EXPECT_EQ(dialog.RepeatTimesEdt->Text(), typed) << "typed gives " << typed.toStdString();
    EXPECT_EQ(typed, row.typedGives ? QString::fromUtf8(row.typedGives) : QStringLiteral("7"));
  }
  // Whatever was committed last, the save takes a number.
  dialog.RepeatTimesEdt->SetText(QStringLiteral("7"));
  CommitOver(dialog.RepeatTimesEdt, QStringLiteral("abc"));
  Save(dialog);
  EXPECT_EQ(Stored("DESCIMAGEFAIL", "RepeatTimes"), QStringLiteral("7"));
}

TEST_F(NumberEditCommitTest, ACommittedMinimumComesDownAndACommittedWordLeavesTheQuality) {
  WriteSettings(QStringLiteral(
      "[DESCIMAGEOPTION]\r\nUDImageSize=1\r\nUDMinWidth=0\r\nUDMaxWidth=750\r\nIsImageQuality=1\r\n"));
  TDescImageOptionFrm dialog;
  Show(dialog);
  CommitOver(dialog.edtMinWidth, QStringLiteral("800"));
  EXPECT_EQ(dialog.edtMinWidth->Text(), QStringLiteral("750"));
  // A Chinese word committed over a quality the user had typed leaves that quality.
  ASSERT_TRUE(dialog.EdtQuality->isEnabled());
  TypeInto(dialog.EdtQuality, QStringLiteral("55"));
  ASSERT_EQ(dialog.EdtQuality->Text(), QStringLiteral("55"));
  CommitOver(dialog.EdtQuality, QStringLiteral("质量"));
  EXPECT_EQ(dialog.EdtQuality->Text(), QStringLiteral("55"));
  Save(dialog);
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "UDMinWidth"), QStringLiteral("750"));
  EXPECT_EQ(Stored("DESCIMAGEOPTION", "ImageQuality"), QStringLiteral("55"));
}

TEST_F(NumberEditCommitTest, ALetterKeyOverASelectedNumberLeavesIt) {
  WriteSettings(QStringLiteral("[DESCIMAGEFAIL]\r\nFailDownLoad=0\r\nRepeatTimes=7\r\n"));
  TDescImageFailFrm dialog;
  Show(dialog);
  ASSERT_EQ(dialog.RepeatTimesEdt->Text(), QStringLiteral("7"));
  dialog.RepeatTimesEdt->setFocus();
  dialog.RepeatTimesEdt->SelectAll();
  QTest::keyClick(dialog.RepeatTimesEdt->Body(), Qt::Key_A);
  EXPECT_EQ(dialog.RepeatTimesEdt->Text(), QStringLiteral("7"));
  // Not selected: the caret after the digit.
  dialog.RepeatTimesEdt->SetText(QStringLiteral("7"));
  dialog.RepeatTimesEdt->setFocus();
  QTest::keyClick(dialog.RepeatTimesEdt->Body(), Qt::Key_End);
  QTest::keyClick(dialog.RepeatTimesEdt->Body(), Qt::Key_A);
  EXPECT_EQ(dialog.RepeatTimesEdt->Text(), QStringLiteral("7"));
}

// A button reached with Tab is pressed with Enter as with the space bar.
TEST_F(NumberEditCommitTest, EnterOnTheFocusedSaveButtonSaves) {
  WriteSettings(QStringLiteral("[DESCIMAGEFAIL]\r\nFailDownLoad=0\r\nRepeatTimes=7\r\n"));
  TDescImageFailFrm dialog;
  Show(dialog);
  TypeInto(dialog.RepeatTimesEdt, QStringLiteral("9"));
  dialog.SaveBtn->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(dialog.SaveBtn->hasFocus());
  prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
  QTest::keyClick(dialog.SaveBtn, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored("DESCIMAGEFAIL", "RepeatTimes"), QStringLiteral("9"));
}

}  // namespace
}  // namespace velmora::ui
