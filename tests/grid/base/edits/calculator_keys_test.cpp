// The calculator's key rules at their edges: keys after a result, a percent with nothing pending,
// the sign turned during an entry, lower-case letters, the caption's rule when the pending
// operand is 0, and pasting and copying the display.
#include "grid/base/edits/calculator.h"
#include "tests/grid/base/edits/calculator_fixture.h"
#include "grid/base/edits/inplace_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/private_messages.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

TEST(CalculatorKeys, SequencesAtTheEdges) {
  ExpectCalculatorKeys({
      {"2+3=4", "4", "Ok"},       // a digit after a result starts a new number
      {"2+3=4+1=", "5", "Ok"},
      {"5+=", "5", "Ok"},         // nothing entered after the operator: nothing computed
      {"5%", "5", "Ok"},          // a percent with no operation pending applies nothing
      {"0-3", "3", "Ok"},         // the pending operand is 0: the caption stays "Ok"
      {"0-3=", "-3", "Ok"},
      {"2+3I", "-3", "="},        // the sign of the number being entered
      {"2+3I=", "-1", "Ok"},
      {"9S5", "5", "Ok"},         // a root ends the entry
      {"2+3=I", "-5", "Ok"},
      {"1.5.", "1.5", "Ok"},
      {"3\b\b", "0", "Ok"},
      {"3*\b=", "0", "Ok"},       // Backspace after an operator starts an entry at 0
      {"2+.", "0.", "="},          // so does a separator: the operation waits for its number
      {"2+.=", "2", "Ok"},
      {"2+.5=", "2.5", "Ok"},
      {"2*.5=", "1", "Ok"},
      {"2+.==", "2", "Ok"},       // a second "=" has nothing pending
      {"2+.\b", "0", "="},         // Backspace keeps the entry open
      {"2+.c", "0", "Ok"},
      {"200+.%", "200", "Ok"},     // a percent of the bare 0
      {"2+.S", "0", "Ok"},        // a root ends the entry
      {"0+.", "0.", "Ok"},        // the pending operand is 0
      {"2+3=.", "0.", "Ok"},      // a separator after a result starts a new number
      {"7/0=c", "0", "Ok"},       // letters count in either case
      {"4r", "0.25", "Ok"},
      {"9s", "3", "Ok"},
      {"7/0=R", "Error", "Ok"},
      {"12+30%", "15.6", "Ok"},
      {"50/200%", "25", "Ok"},
  });
}

// Ctrl+C puts the display on the clipboard; Ctrl+V shows the clipboard's number, trimmed, and a
// text that is no number is reported and changes nothing.
TEST(CalculatorKeys, CopyAndPasteTheDisplay) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  TCalculatorX calculator;
  calculator.show();
  QTest::keyClicks(&calculator, QStringLiteral("6*7="));
  QTest::keyClick(&calculator, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("42"));
  QApplication::clipboard()->setText(QStringLiteral("  12.5 "));
  QTest::keyClick(&calculator, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("12.5"));
  QApplication::clipboard()->setText(QStringLiteral("abc"));
  QTest::keyClick(&calculator, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(calculator.DisplayText(), QStringLiteral("12.5"));
  EXPECT_EQ(errors.size(), 1);
  SetErrorReporter(previous);
}

// An owner that records how its drop-down was asked to close.
class RecordingOwner : public IComboEditX {
 public:
  void CloseUp(bool accept) override { closes.push_back(accept); }
  std::vector<bool> closes;
};

// In the popup, "=" (typed or clicked) and Enter compute while an operation is pending and close
// the owner's drop-down accepting once the caption is "Ok"; Esc and the close message close it
// without accepting; the value is the display's, or none after an error.
TEST(PopupCalculatorKeys, EqualsComputesThenAcceptsEscAndTheMessageDiscard) {
  RecordingOwner owner;
  QWidget host;
  host.show();
  TPopupCalculatorX popup(&host);
  popup.SetOwnerCombo(&owner);
  popup.SetValue(Variant(2));
  popup.show();
  QTest::keyClicks(&popup, QStringLiteral("*21"));
  ASSERT_FALSE(popup.GetOkShown());
  QTest::keyClick(&popup, '=');
  EXPECT_TRUE(owner.closes.empty());
  EXPECT_EQ(popup.DisplayText(), QStringLiteral("42"));
  ASSERT_TRUE(popup.GetOkShown());
  QTest::mouseClick(popup.Button(QStringLiteral("Ok")), Qt::LeftButton);
  ASSERT_FALSE(owner.closes.empty());
  EXPECT_TRUE(owner.closes.front());
  EXPECT_EQ(popup.GetValue(), Variant(42.0));
  owner.closes.clear();
  QTest::keyClick(&popup, Qt::Key_Escape);
  ASSERT_FALSE(owner.closes.empty());
  EXPECT_FALSE(owner.closes.front());
  owner.closes.clear();
  PrivateMessageEventX close(pmRecreateOrCloseX, 0);
  QApplication::sendEvent(&popup, &close);
  ASSERT_FALSE(owner.closes.empty());
  EXPECT_FALSE(owner.closes.front());
  popup.SetValue(Variant(1));
  QTest::keyClicks(&popup, QStringLiteral("/0="));
  EXPECT_TRUE(popup.GetValue().IsEmpty());
  popup.SetOwnerCombo(nullptr);
}

}  // namespace
