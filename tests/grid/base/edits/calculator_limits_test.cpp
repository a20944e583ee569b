// The calculator at the limits of its numbers (results past what a double holds, and past what
// its arithmetic holds), its display right to left, and its popup worked through the window the
// user types into: opened and closed by keys and clicks, and taken away with its edit.
#include "grid/base/edits/calculator.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "tests/grid/base/edits/edit_window.h"
#include "tests/grid/base/wheel_turn.h"
#include "tests/support/window_system.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

void PasteInto(QWidget* target, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

// A result too large for a double is still the number shown: the next operation, the sign key
// and the wheel go on from it.
TEST(CalculatorLimits, AResultPastADoubleStaysTheNumberShown) {
  TCalculatorX calculator;
  calculator.show();
  PasteInto(&calculator, QStringLiteral("1E300"));
  QTest::keyClicks(&calculator, QStringLiteral("*1000000000="));
  ASSERT_EQ(calculator.DisplayText(), QStringLiteral("1E309"));
  TurnWheel(&calculator, 1);
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("1E309"));
  QTest::keyClick(&calculator, 'I');
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("-1E309"));
  QTest::keyClicks(&calculator, QStringLiteral("I/1000000000="));
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("1E300"));
  // Pasted, such a number reads as well.
  PasteInto(&calculator, QStringLiteral("2E400"));
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("2E400"));
}

// During an entry the display can come to hold an exponent (pasted, or turned by the wheel past
// fifteen digits); a separator typed then takes no place in it, as a digit takes none, and the
// number goes on as shown instead of reading as 0.
TEST(CalculatorLimits, ASeparatorOnAnExponentKeepsTheNumberShown) {
  {
    TCalculatorX calculator;
    calculator.show();
    QTest::keyClicks(&calculator, QStringLiteral("2+5"));
    PasteInto(&calculator, QStringLiteral("1E20"));
    QTest::keyClicks(&calculator, QStringLiteral(".,"));
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("1E20"));
    QTest::keyClicks(&calculator, QStringLiteral("="));
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("1E20"));
  }
  {
    TCalculatorX calculator;
    calculator.show();
    QTest::keyClicks(&calculator, QStringLiteral("999999999999999"));
    TurnWheel(&calculator, 1);
    ASSERT_EQ(calculator.DisplayText(), QStringLiteral("1E15"));
    QTest::keyClicks(&calculator, QStringLiteral(".-1="));
    EXPECT_EQ(calculator.DisplayText(), QStringLiteral("999999999999999"));
  }
}

// Multiplying on past what the arithmetic holds is an error, which only clearing ends.
TEST(CalculatorLimits, AResultPastTheArithmeticIsAnError) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  TCalculatorX calculator;
  calculator.show();
  PasteInto(&calculator, QStringLiteral("1E300"));
  QStringList shown;
  for (int i = 0; i < 340 && calculator.Status() != 2; ++i) {
    QTest::keyClicks(&calculator, QStringLiteral("*100000000000000="));
    shown << calculator.DisplayText();
  }
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("Error")) << shown.last().toStdString();
  EXPECT_EQ(calculator.Status(), 2);
  QTest::keyClicks(&calculator, QStringLiteral("5*"));
  TurnWheel(&calculator, 1);
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("Error"));
  QTest::keyClicks(&calculator, QStringLiteral("c7"));
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("7"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

// The columns of the display that hold ink of the drawn number, as the user sees it.
std::pair<int, int> DisplayInkColumns(QLabel* display) {
  const QImage image = display->grab().toImage();
  const QRgb background = image.pixel(image.width() - 1, 0);
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == background) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return {left, right};
}

class CalculatorPopupWindow : public EditWindow<TDBNumberEditX> {
 public:
  CalculatorPopupWindow() {
    edit_->EditButton().SetStyle(ebsDropDownX);
    edit_->EditButton().SetVisible(true);
    edit_->SetValue(Variant(8.0));
  }
  CalculatorPopupWindow(const CalculatorPopupWindow&) = delete;
  CalculatorPopupWindow& operator=(const CalculatorPopupWindow&) = delete;
  // Where the user's keys go: the window, which hands them on as the platform does.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window_.windowHandle(), key, mods);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    for (const QChar ch : text) {
      QTest::sendKeyEvent(QTest::Click, window_.windowHandle(), Qt::Key(ch.toUpper().unicode()), QString(ch),
                          Qt::NoModifier);
    }
    QApplication::processEvents();
  }
  bool Open() const { return edit_->CalculatorDropped() && edit_->GetCalculator()->isVisible(); }
};

// Right to left the display shows its number at its left end, in the popup as in the calculator
// on its own.
TEST_F(CalculatorPopupWindow, RightToLeftTheDisplayIsLeftJustified) {
  window_.setLayoutDirection(Qt::RightToLeft);
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  QLabel* display = edit_->GetCalculator()->Display();
  const auto [left, right] = DisplayInkColumns(display);
  ASSERT_LE(left, right);
  EXPECT_LT(right, display->width() / 2) << left << ".." << right << " of " << display->width();
  Key(Qt::Key_Escape);

  TCalculatorX calculator;
  calculator.setLayoutDirection(Qt::RightToLeft);
  calculator.show();
  QTest::keyClicks(&calculator, QStringLiteral("8"));
  const auto [ownLeft, ownRight] = DisplayInkColumns(calculator.Display());
  ASSERT_LE(ownLeft, ownRight);
  EXPECT_LT(ownRight, calculator.Display()->width() / 2);
  // Left to right again, the right end.
  window_.setLayoutDirection(Qt::LeftToRight);
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  const auto [ltrLeft, ltrRight] = DisplayInkColumns(display);
  EXPECT_GT(ltrLeft, display->width() / 2) << ltrLeft << ".." << ltrRight;
  Key(Qt::Key_Escape);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A result past what a double holds cannot be the edit's value: Enter closes without writing it,
// as after an error.
TEST_F(CalculatorPopupWindow, AResultPastADoubleIsNotWrittenBack) {
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  QApplication::clipboard()->setText(QStringLiteral("1E300"));
  Key(Qt::Key_V, Qt::ControlModifier);
  Type(QStringLiteral("*1000000000="));
  ASSERT_EQ(edit_->GetCalculator()->DisplayText(), QStringLiteral("1E309"));
  EXPECT_TRUE(edit_->GetCalculator()->GetValue().IsEmpty());
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Value(), Variant(8.0));
  EXPECT_EQ(edit_->Text(), QStringLiteral("8"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Keys typed into the window, clicks on the buttons and the wheel over the popup work the same
// calculator; Enter computes and then accepts, Esc discards, the main button closes what it
// opened.
TEST_F(CalculatorPopupWindow, KeysClicksAndTheWheelWorkOneCalculator) {
  const struct {
    const char* way;
    std::function<void(CalculatorPopupWindow*, TPopupCalculatorX*)> enter;  // 8 + 4, computed
  } ways[] = {
      {"keys",
       [](CalculatorPopupWindow* w, TPopupCalculatorX*) {
         w->Type(QStringLiteral("+4"));
         w->Key(Qt::Key_Return);
       }},
      {"clicks",
       [](CalculatorPopupWindow*, TPopupCalculatorX* c) {
         for (const char* caption : {"+", "4", "="})
           QTest::mouseClick(c->Button(QString::fromUtf8(caption)), Qt::LeftButton);
       }},
      {"wheel",
       [](CalculatorPopupWindow*, TPopupCalculatorX* c) {
         for (int i = 0; i < 4; ++i) TurnWheelAsUser(c->Display(), WheelNotchesX::kNotch);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    edit_->SetValue(Variant(8.0));
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    TPopupCalculatorX* calculator = edit_->GetCalculator();
    way.enter(this, calculator);
    EXPECT_EQ(calculator->DisplayText(), QStringLiteral("12"));
    EXPECT_TRUE(calculator->GetOkShown());
    ASSERT_TRUE(Open());
    Key(Qt::Key_Return);
    EXPECT_FALSE(Open());
    EXPECT_EQ(edit_->Value(), Variant(12.0));
    // Esc discards what it shows.
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    Type(QStringLiteral("99"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Open());
    EXPECT_EQ(edit_->Value(), Variant(12.0));
    // The main button closes it too, taking nothing.
    PressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    Type(QStringLiteral("5"));
    PressButton();
    EXPECT_FALSE(Open());
    EXPECT_EQ(edit_->Value(), Variant(12.0));
    EXPECT_TRUE(edit_->Body()->hasFocus());
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A character typed with AltGr, which some desktops report as Ctrl+Alt, is the calculator's
// while it is open, and never reaches the edit's text behind it.
TEST_F(CalculatorPopupWindow, AnAltGrCharacterWorksTheCalculator) {
  const Qt::KeyboardModifiers altGr = Qt::ControlModifier | Qt::AltModifier;
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  Type(QStringLiteral("6"));
  QTest::sendKeyEvent(QTest::Click, window_.windowHandle(), Qt::Key_Asterisk, QStringLiteral("*"), altGr);
  Type(QStringLiteral("7"));
  QTest::sendKeyEvent(QTest::Click, window_.windowHandle(), Qt::Key_Minus, QStringLiteral("-"), altGr);
  QApplication::processEvents();
  EXPECT_EQ(edit_->GetCalculator()->DisplayText(), QStringLiteral("42"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("8"));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Value(), Variant(8.0));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The calculator takes the edit's flat look each time it opens: every button of it.
TEST_F(CalculatorPopupWindow, ItsButtonsTakeTheEditsFlatLook) {
  for (const bool flat : {false, true, false}) {
    SCOPED_TRACE(flat ? "flat" : "not flat");
    edit_->SetFlat(flat);
    PressButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
    TPopupCalculatorX* calculator = edit_->GetCalculator();
    EXPECT_EQ(calculator->GetFlat(), flat);
    for (const char* caption : {"7", "C", "<-", "Ok", "sqrt", "+/-"})
      EXPECT_EQ(calculator->Button(QString::fromUtf8(caption))->Flat(), flat) << caption;
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Open());
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The edit freed while its calculator is open takes the popup with it.
TEST_F(CalculatorPopupWindow, FreedWhileOpenLeavesNoPopup) {
  PressButton();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Open(); }));
  QPointer<TPopupCalculatorX> calculator = edit_->GetCalculator();
  Type(QStringLiteral("5+"));
  delete edit_;
  edit_ = nullptr;
  QApplication::processEvents();
  EXPECT_TRUE(calculator.isNull());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Type(QStringLiteral("3"));
  QTest::keyClick(other_, Qt::Key_A);
  EXPECT_EQ(other_->text(), QStringLiteral("a"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
