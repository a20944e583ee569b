// The calculator worked with typed keys, clicks and the wheel, and the popup calculator of the
// number edit opened by its drop-down button and closed with Enter.
#include "grid/base/edits/calculator.h"
#include "tests/grid/base/edits/calculator_fixture.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/private_messages.h"
#include "tests/grid/base/wheel_turn.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

TEST(Calculator, KeySequences) {
  ExpectCalculatorKeys({
      {"200+10%", "220", "Ok"},
      {"200*10%", "20", "Ok"},
      {"200-50%=", "100", "Ok"},
      {"7/0=", "Error", "Ok"},
      {"7/0=5", "Error", "Ok"},
      {"7/0=5C", "0", "Ok"},
      {"7/0=\x1b" "3", "3", "Ok"},
      {"1234567890123456", "123456789012345", "Ok"},
      {"5I1234567890123456", "-512345678901234", "Ok"},
      {"1,5.2", "1.52", "Ok"},
      {".5", "0.5", "Ok"},
      {"5I\b", "0", "Ok"},
      {"123\b", "12", "Ok"},
      {"2+3", "3", "="},
      {"2+3\r", "5", "Ok"},
      {"9S", "3", "Ok"},
      {"4R", "0.25", "Ok"},
      {"0R", "Error", "Ok"},
      {"9IS", "Error", "Ok"},
      {"6*7=", "42", "Ok"},
      {"6A", "6", "Ok"},
      {"10.1-10=", "0.1", "Ok"},
      {"100-99.99=", "0.01", "Ok"},
      {"1/3=", "0.333333333333333", "Ok"},
      {"99999999*99999999*99999=", "9.999899800002E20", "Ok"},
      {"1/99999999/99999=", "1.0000100101001E-13", "Ok"},
  });
}

TEST(Calculator, ClicksWheelAndLayout) {
  TCalculatorX calculator;
  calculator.show();
  for (const char* caption : {"1", "2", "+", "3", "="}) {
    TSpeedButtonX* button = calculator.Button(QString::fromUtf8(caption));
    ASSERT_NE(button, nullptr) << caption;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("15"));
  QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(&calculator, &up);
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("16"));
  // A notch sent in eight parts counts once.
  TurnWheel(&calculator, -1, 8);
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("15"));
  // The table's places scaled by the measured text height: the "Ok" button spans two columns,
  // "C" two rows, and everything stays inside the control.
  const double scale = calculator.Scale();
  EXPECT_NEAR(calculator.Button(QStringLiteral("Ok"))->width(), 56 * scale, 1);
  EXPECT_NEAR(calculator.Button(QStringLiteral("C"))->height(), 46 * scale, 1);
  for (const char* caption : {"7", "C", "<-", "Ok", "+", "sqrt"}) {
    EXPECT_TRUE(calculator.rect().contains(calculator.Button(QString::fromUtf8(caption))->geometry())) << caption;
  }
}

class PopupCalculator : public ::testing::Test {
 protected:
  PopupCalculator() {
    window_.resize(260, 200);
    edit_ = new TDBNumberEditX(&window_);
    edit_->setGeometry(10, 10, 160, 24);
    edit_->EditButton().SetStyle(ebsDropDownX);
    edit_->EditButton().SetVisible(true);
    window_.show();
    QApplication::setActiveWindow(&window_);
    edit_->setFocus();
  }

  void PressButton() {
    TEditButtonControlX* button = edit_->ButtonControl(0);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  }

  QWidget window_;
  TDBNumberEditX* edit_;
};

TEST_F(PopupCalculator, EnterComputesThenAcceptsIntoTheEdit) {
  edit_->SetValue(Variant(8.0));
  PressButton();
  ASSERT_TRUE(edit_->CalculatorDropped());
  TPopupCalculatorX* calculator = edit_->GetCalculator();
  EXPECT_TRUE(calculator->isVisible());
  EXPECT_TRUE(edit_->ButtonControl(0)->AlwaysDown());
  EXPECT_EQ(calculator->DisplayText(), QStringLiteral("8"));
  // Opened under the edit.
  EXPECT_EQ(calculator->y(), edit_->mapToGlobal(QPoint(0, edit_->height())).y());
  QTest::keyClicks(calculator, QStringLiteral("2+3"));
  EXPECT_EQ(calculator->EqualCaption(), QStringLiteral("="));
  QTest::keyClick(calculator, Qt::Key_Return);
  EXPECT_EQ(calculator->DisplayText(), QStringLiteral("5"));
  EXPECT_TRUE(calculator->GetOkShown());
  EXPECT_TRUE(edit_->CalculatorDropped());
  QTest::keyClick(calculator, Qt::Key_Return);
  EXPECT_FALSE(edit_->CalculatorDropped());
  EXPECT_FALSE(calculator->isVisible());
  EXPECT_FALSE(edit_->ButtonControl(0)->AlwaysDown());
  EXPECT_EQ(edit_->Value(), Variant(5.0));
}

TEST_F(PopupCalculator, EscAClickOnTheButtonOrAnOutsideCloseDiscard) {
  edit_->SetValue(Variant(8.0));
  int closeUps = 0;
  edit_->OnCloseUp = [&](TCustomDBNumberEditX*, bool accept) {
    EXPECT_FALSE(accept);
    ++closeUps;
  };
  PressButton();
  QTest::keyClicks(edit_->GetCalculator(), QStringLiteral("99"));
  QTest::keyClick(edit_->GetCalculator(), Qt::Key_Escape);
  EXPECT_FALSE(edit_->CalculatorDropped());
  EXPECT_EQ(edit_->Value(), Variant(8.0));
  // A second click on the main button closes what the first one opened.
  PressButton();
  ASSERT_TRUE(edit_->CalculatorDropped());
  PressButton();
  EXPECT_FALSE(edit_->CalculatorDropped());
  // Closed from outside (the popup hidden by a click elsewhere), or by the posted request.
  PressButton();
  edit_->GetCalculator()->close();
  EXPECT_FALSE(edit_->CalculatorDropped());
  PressButton();
  PostPrivateMessageX(edit_->GetCalculator(), pmRecreateOrCloseX);
  QApplication::processEvents();
  EXPECT_FALSE(edit_->CalculatorDropped());
  EXPECT_EQ(closeUps, 4);
  EXPECT_EQ(edit_->Value(), Variant(8.0));
}

// While the calculator is open the keys typed into the edit are the calculator's: Delete clears
// its display and the arrows step nothing, so Esc afterwards leaves the edit's value as it was.
TEST_F(PopupCalculator, KeysTypedIntoTheEditWhileOpenAreTheCalculators) {
  edit_->SetValue(Variant(8.0));
  PressButton();
  ASSERT_TRUE(edit_->CalculatorDropped());
  edit_->SetCursorPosition(0);
  QTest::keyClicks(edit_->Body(), QStringLiteral("42"));
  QTest::keyClick(edit_->Body(), Qt::Key_Delete);
  EXPECT_EQ(edit_->GetCalculator()->DisplayText(), QStringLiteral("0"));
  QTest::keyClick(edit_->Body(), Qt::Key_Up);
  QTest::keyClick(edit_->Body(), Qt::Key_Down);
  QTest::keyClick(edit_->Body(), Qt::Key_Down);
  EXPECT_TRUE(edit_->CalculatorDropped());
  QTest::keyClick(edit_->Body(), Qt::Key_Escape);
  EXPECT_FALSE(edit_->CalculatorDropped());
  EXPECT_EQ(edit_->Value(), Variant(8.0));
  EXPECT_EQ(edit_->Text(), QStringLiteral("8"));
}

// The clipboard keys typed into the edit while the calculator is open are the calculator's too
// (with the control character a desktop gives them): Ctrl+C copies its display, Ctrl+V shows the
// clipboard's number there. Neither they nor select-all and cut reach the edit behind it, so Esc
// leaves the edit's value as it was and Enter takes the pasted number.
TEST_F(PopupCalculator, ClipboardKeysTypedIntoTheEditWhileOpenAreTheCalculators) {
  const auto ctrl = [this](Qt::Key key, char16_t typed) {
    QTest::sendKeyEvent(QTest::Click, edit_->Body(), key, QString(QChar(typed)), Qt::ControlModifier);
  };
  QClipboard* clipboard = QApplication::clipboard();
  edit_->SetValue(Variant(8.0));
  PressButton();
  ASSERT_TRUE(edit_->CalculatorDropped());
  TPopupCalculatorX* calculator = edit_->GetCalculator();
  QTest::keyClicks(edit_->Body(), QStringLiteral("6*7="));
  ctrl(Qt::Key_C, 3);
  EXPECT_EQ(clipboard->text(), QStringLiteral("42"));
  clipboard->setText(QStringLiteral(" 12.5 "));
  ctrl(Qt::Key_V, 22);
  EXPECT_EQ(calculator->DisplayText(), QStringLiteral("12.5"));
  clipboard->setText(QStringLiteral("99"));
  QTest::keyClick(edit_->Body(), Qt::Key_Insert, Qt::ShiftModifier);
  ctrl(Qt::Key_A, 1);
  ctrl(Qt::Key_X, 24);
  EXPECT_EQ(calculator->DisplayText(), QStringLiteral("12.5"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("8"));
  QTest::keyClick(edit_->Body(), Qt::Key_Escape);
  EXPECT_FALSE(edit_->CalculatorDropped());
  EXPECT_EQ(edit_->Value(), Variant(8.0));
  EXPECT_EQ(edit_->Text(), QStringLiteral("8"));
  PressButton();
  ASSERT_TRUE(edit_->CalculatorDropped());
  ctrl(Qt::Key_V, 22);
  QTest::keyClick(edit_->Body(), Qt::Key_Return);
  EXPECT_FALSE(edit_->CalculatorDropped());
  EXPECT_EQ(edit_->Value(), Variant(99.0));
}

// The calculator's result is the user's value: kept in the edit's range and rounded to its
// decimals.
TEST_F(PopupCalculator, TheResultIsCheckedLikeATypedValue) {
  edit_->SetMaxValue(20);
  const struct {
    const char* keys;
    double value;
  } cases[] = {{"25", 20}, {"1/3=", 0.33}, {"2.346", 2.35}, {"5I", 0}};
  for (const auto& c : cases) {
    PressButton();
    ASSERT_TRUE(edit_->CalculatorDropped()) << c.keys;
    QTest::keyClicks(edit_->GetCalculator(), QString::fromUtf8(c.keys));
    QTest::keyClick(edit_->GetCalculator(), Qt::Key_Return);
    EXPECT_FALSE(edit_->CalculatorDropped()) << c.keys;
    EXPECT_EQ(edit_->Value(), Variant(c.value)) << c.keys;
  }
}

// A separator typed right after an operator starts the operation's second number, as a digit
// does: Enter or "=" then computes the operation rather than taking the bare separator's 0.
TEST_F(PopupCalculator, ASeparatorAfterAnOperatorLeavesTheOperationToCompute) {
  const struct {
    const char* keys;
    const char* shown;
    double value;
  } cases[] = {{"2+.\r", "2", 2}, {"2+,=", "2", 2}, {"7-.\r", "7", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    edit_->SetValue(Variant(8.0));
    PressButton();
    ASSERT_TRUE(edit_->CalculatorDropped());
    QTest::keyClicks(edit_->Body(), QString::fromUtf8(c.keys));
    EXPECT_TRUE(edit_->CalculatorDropped());
    EXPECT_EQ(edit_->GetCalculator()->DisplayText(), QString::fromUtf8(c.shown));
    QTest::keyClick(edit_->Body(), Qt::Key_Return);
    EXPECT_FALSE(edit_->CalculatorDropped());
    EXPECT_EQ(edit_->Value(), Variant(c.value));
  }
}

TEST_F(PopupCalculator, AnErrorIsNotWrittenBack) {
  edit_->SetValue(Variant(8.0));
  PressButton();
  QTest::keyClicks(edit_->GetCalculator(), QStringLiteral("/0="));
  EXPECT_EQ(edit_->GetCalculator()->DisplayText(), QStringLiteral("Error"));
  EXPECT_TRUE(edit_->GetCalculator()->GetValue().IsUnassigned());
  edit_->CloseUp(true);
  EXPECT_EQ(edit_->Value(), Variant(8.0));
}

// In a dialog the focus stays in the edit while the calculator is open: what is typed there,
// Enter and Esc included, is the calculator's, never the dialog's default button or its close.
TEST(PopupCalculatorInADialog, EnterAndEscTypedIntoTheEditAreTheCalculators) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new TDBNumberEditX(&dialog);
  edit->EditButton().SetStyle(ebsDropDownX);
  edit->EditButton().SetVisible(true);
  layout->addWidget(edit);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  layout->addWidget(ok);
  int okClicks = 0, rejects = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
  QObject::connect(&dialog, &QDialog::rejected, [&] { ++rejects; });
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  edit->SetValue(Variant(8.0));
  TEditButtonControlX* button = edit->ButtonControl(0);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  ASSERT_TRUE(edit->CalculatorDropped());
  QTest::keyClicks(edit->Body(), QStringLiteral("2+3"));
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  EXPECT_TRUE(edit->CalculatorDropped());
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  EXPECT_FALSE(edit->CalculatorDropped());
  EXPECT_EQ(edit->Value(), Variant(5.0));
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  ASSERT_TRUE(edit->CalculatorDropped());
  QTest::keyClicks(edit->Body(), QStringLiteral("9"));
  QTest::keyClick(edit->Body(), Qt::Key_Escape);
  EXPECT_FALSE(edit->CalculatorDropped());
  EXPECT_EQ(edit->Value(), Variant(5.0));
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(rejects, 0);
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
