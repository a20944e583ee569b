// The number edit as the option dialogs use it: unbound, with an up-down main button, worked
// with typed keys, Tab, the wheel and presses on the button, and the range, rounding, grouping
// and currency rules; plus the number text rules that need no window.
#include "grid/base/edits/number_edit.h"
#include "grid/base/edits/number_text.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/grid/base/wheel_turn.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmora;
using namespace velmora::grid;

namespace {

TEST(NumberText, RangeAndRoundingOfUserValues) {
  const struct {
    double value, min, max;
    unsigned places;
    double expected;
  } cases[] = {
      {25, 0, 20, 2, 20},      {-5, 0, 20, 2, 0},     {7, 0, 20, 2, 7},
      // One-sided ranges: min > max with max 0 keeps the lower bound, with min 0 the upper one.
      {0, 1, 0, 2, 1},         {500, 1, 0, 2, 500},   {3, 0, -5, 2, -5},    {-9, 0, -5, 2, -9},
      {-7, 3, -3, 2, -7},      {100, 3, -3, 2, 100},  {4, 0, 0, 2, 4},
      // Halves go to the even neighbour.
      {2.5, 0, 0, 0, 2},       {3.5, 0, 0, 0, 4},     {-2.5, 0, 0, 0, -2},  {1.125, 0, 0, 2, 1.12},
      {1.2345, 0, 0, 40, 1.2345},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(number_text::CheckValue(c.value, c.min, c.max, c.places), c.expected)
        << c.value << " in " << c.min << ".." << c.max << " places " << c.places;
  }
}

TEST(NumberText, NormalisingReadingAndFormats) {
  const struct {
    const char* text;
    const char* normal;
    const char* grouped;
  } texts[] = {
      {"1,234.5", "1234.5", "1,234.5"}, {"-12a3", "-123", "-123"},   {"1.2.3", "1.23", "1.23"},
      {"5-", "5", "5"},                 {"1e-5", "1e5", "1e5"},      {"+-7", "+7", "+7"},
      {"\xEF\xBF\xA5" "12,345", "12345", "12,345"}, {"-", "-", "-"},
  };
  for (const auto& t : texts) {
    const QString text = QString::fromUtf8(t.text);
    EXPECT_EQ(number_text::Normalize(text), QString::fromUtf8(t.normal)) << t.text;
    EXPECT_EQ(number_text::Reformat(text, true), QString::fromUtf8(t.grouped)) << t.text;
  }
  EXPECT_EQ(number_text::ReadNumber(QStringLiteral(".")), 0.0);
  EXPECT_EQ(number_text::ReadNumber(QStringLiteral("1E")), 1.0);
  EXPECT_EQ(number_text::ReadNumber(QStringLiteral("2.5E2")), 250.0);
  EXPECT_FALSE(number_text::ReadNumber(QStringLiteral("E5")));
  EXPECT_FALSE(number_text::ReadNumber(QStringLiteral("-")));

  EXPECT_EQ(number_text::FocusedFormat(QStringLiteral("#,##0.00 'pcs';(#,##0)"), false), QStringLiteral("#,##0.00"));
  EXPECT_EQ(number_text::FocusedFormat(QString(), true), QStringLiteral(",#.00"));
  EXPECT_EQ(number_text::FocusedText(0, QStringLiteral(",#.00")), QStringLiteral(".00"));
  EXPECT_EQ(number_text::FocusedText(1234567.5, QStringLiteral(",#.00")), QStringLiteral("1,234,567.50"));
  EXPECT_EQ(number_text::DisplayText(-1234.5, QString(), true), QStringLiteral("-\uFFE51,234.50"));
  EXPECT_EQ(number_text::DisplayText(1e20, QString(), false), QStringLiteral("1E20"));
}

TEST(NumberText, DigitLimitCountsTheDecimalPlaces) {
  const QString fifteen = QStringLiteral("123456789012345");
  EXPECT_FALSE(number_text::AcceptsChar(fifteen, 15, 0, u'6', 2, 0, 0));
  EXPECT_TRUE(number_text::AcceptsChar(fifteen, 0, 15, u'6', 2, 0, 0));
  // Decimals do not count towards the limit.
  EXPECT_TRUE(number_text::AcceptsChar(QStringLiteral("1.2"), 3, 0, u'3', 2, 0, 0));
  // With 17 or more decimal places no digit goes in without a selection, and one does over it.
  EXPECT_FALSE(number_text::AcceptsChar(QString(), 0, 0, u'1', 17, 0, 0));
  EXPECT_FALSE(number_text::AcceptsChar(QString(), 0, 0, u'1', 18, 0, 0));
  EXPECT_FALSE(number_text::AcceptsChar(QStringLiteral("0.12345678901234567"), 19, 0, u'1', 18, 0, 0));
  EXPECT_TRUE(number_text::AcceptsChar(QStringLiteral("5"), 0, 1, u'1', 18, 0, 0));
  // One below, a single integer digit still fits.
  EXPECT_TRUE(number_text::AcceptsChar(QString(), 0, 0, u'1', 16, 0, 0));
  EXPECT_FALSE(number_text::AcceptsChar(QStringLiteral("1"), 1, 0, u'2', 16, 0, 0));
}

// A character the number would drop is refused rather than let through to be stripped: over a
// selection it would otherwise delete the selected digits or empty the edit (its value then
// falls back to the default).
TEST(NumberText, CharactersTheNumberDropsAreRefused) {
  struct Row {
    const char* text;
    int selStart, selLength;
    char16_t ch;
    bool accepted;
  };
  const Row rows[] = {
      {"7", 0, 1, u'q', false},     // a letter over the whole value
      {"7", 0, 1, u'\u4E94', false},  // Chinese
      {"7", 0, 1, u'\uFF11', false},  // a full-width digit
      {"7", 0, 1, u' ', false},
      {"123", 1, 1, u'q', false},   // over a middle digit
      {"7", 1, 0, u'q', false},     // after the value
      {"1.5", 2, 1, u'.', false},   // a second separator over the decimal
      {"12", 1, 1, u'-', false},    // a sign after a digit
      {"1,234", 2, 0, u'q', false}, // after a thousand separator
      {"7", 0, 1, u'9', true},
      {"7", 0, 1, u'-', true},      // a sign alone reads as 0
      {"", 0, 0, u'.', true},
      {"5", 0, 0, u'-', true},
      {"1", 1, 0, u'E', true},
  };
  for (const Row& row : rows) {
    const QString text = QString::fromUtf8(row.text);
    EXPECT_EQ(number_text::AcceptsChar(text, row.selStart, row.selLength, QChar(row.ch), 2, 0, 0), row.accepted)
        << row.text << " " << row.selStart << "+" << row.selLength << " U+" << std::hex << int(row.ch);
  }
}

// A dialog of number edits as the option dialogs build them, with the dialog's fallback rule
// run on every change: an emptied edit takes its Tag, "￥" and "," are ignored, a value above
// MaxValue is cut to it.
class NumberDialog : public ::testing::Test {
 protected:
  NumberDialog() {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    auto* layout = new QVBoxLayout(&dialog_);
    first_ = MakeEdit();
    second_ = MakeEdit();
    layout->addWidget(first_);
    layout->addWidget(second_);
    ok_ = new QPushButton(QStringLiteral("OK"), &dialog_);
    ok_->setDefault(true);
    layout->addWidget(ok_);
    QObject::connect(ok_, &QPushButton::clicked, [this] { ++okClicks_; });
    QObject::connect(&dialog_, &QDialog::rejected, [this] { ++rejects_; });
    dialog_.resize(240, 140);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    first_->setFocus();
  }
  ~NumberDialog() override { SetErrorReporter(previous_); }

  TDBNumberEditX* MakeEdit() {
    auto* edit = new TDBNumberEditX(&dialog_);
    edit->EditButton().SetStyle(ebsUpDownX);
    edit->EditButton().SetVisible(true);
    return edit;
  }

  static void PriceEditExit(TCustomDBNumberEditX* edit) {
    if (edit->Text().isEmpty()) {
      edit->SetValue(Variant(edit->Tag()));
      return;
    }
    QString text = edit->Text();
    text.remove(QChar(0xFFE5)).remove(u',');
    const double value = text.toDouble();
    if (value > edit->MaxValue()) edit->SetText(QString::number(edit->MaxValue()));
  }

  void Leave() {
    QTest::keyClick(first_->Body(), Qt::Key_Tab);
    QApplication::processEvents();
  }

  QDialog dialog_;
  TDBNumberEditX* first_;
  TDBNumberEditX* second_;
  QPushButton* ok_;
  int okClicks_ = 0;
  int rejects_ = 0;
  QStringList errors_;
  ErrorReporter previous_;
};

TEST_F(NumberDialog, TypingFollowsRangeDecimalsGroupingAndCurrency) {
  const struct {
    const char* name;
    double min, max;
    unsigned places;
    const char* displayFormat;
    bool currency;
    const char* keys;
    const char* focusedText;
    Variant value;
    const char* leftText;
  } cases[] = {
      {"above the range", 0, 20, 2, "", false, "25", "25", 20.0, "20"},
      {"a lone minus", 0, 20, 2, "", false, "-", "-", 0.0, "0"},
      {"minus five refused", 0, 20, 2, "", false, "-5", "-", 0.0, "0"},
      {"lower bound only", 1, 0, 2, "", false, "0", "0", 1.0, "1"},
      {"lower bound only, large", 1, 0, 2, "", false, "500", "500", 500.0, "500"},
      {"upper bound only", 0, -5, 2, "", false, "3", "3", -5.0, "-5"},
      {"upper bound only, below", 0, -5, 2, "", false, "-9", "-9", -9.0, "-9"},
      {"no range", 3, -3, 2, "", false, "-7", "-7", -7.0, "-7"},
      {"no decimals", 0, 0, 0, "", false, "2.5", "25", 25.0, "25"},
      {"two decimals", 0, 0, 2, "", false, "1.239", "1.23", 1.23, "1.23"},
      {"comma is the separator", 0, 0, 2, "", false, "3,5", "3.5", 3.5, "3.5"},
      {"sixteenth digit", 0, 0, 2, "", false, "1234567890123456", "123456789012345", 123456789012345.0,
       "123456789012345"},
      {"grouped", 0, 0, 2, "#,##0", false, "12345", "12,345", 12345.0, "12,345"},
      {"optional decimals", 0, 0, 2, "0.##", false, "12.5", "12.5", 12.5, "12.5"},
      {"currency", 0, 0, 2, "", true, "1234.5", "1,234.5", 1234.5, "\xEF\xBF\xA5" "1,234.50"},
      {"letters dropped", 0, 0, 2, "", false, "4x2", "42", 42.0, "42"},
      {"emptied", 0, 20, 2, "", false, "", "", Variant::Null(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    first_->SetValue(Variant::Null());
    first_->SetMinValue(c.min);
    first_->SetMaxValue(c.max);
    first_->SetDecimalPlaces(c.places);
    first_->SetDisplayFormat(QString::fromUtf8(c.displayFormat));
    first_->SetCurrency(c.currency);
    first_->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(first_->Body(), QString::fromUtf8(c.keys));
    EXPECT_EQ(first_->Text(), QString::fromUtf8(c.focusedText));
    EXPECT_EQ(first_->Value(), c.value);
    Leave();
    EXPECT_TRUE(second_->Body()->hasFocus());
    EXPECT_EQ(first_->Text(), QString::fromUtf8(c.leftText));
    EXPECT_EQ(first_->Value(), c.value);
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(NumberDialog, FocusSwitchesBetweenEditAndDisplayFormats) {
  first_->SetCurrency(true);
  first_->SetValue(Variant(0.0));
  // Reloading in the other format is a change the dialog hears of too.
  QStringList seen;
  first_->OnChange = [&seen](TCustomDBEditX* edit) { seen << edit->Text(); };
  second_->setFocus();
  EXPECT_EQ(first_->Text(), QStringLiteral("\uFFE50.00"));
  EXPECT_EQ(seen, QStringList{QStringLiteral("\uFFE50.00")});
  first_->OnChange = nullptr;
  QTest::keyClick(second_->Body(), Qt::Key_Backtab);
  EXPECT_TRUE(first_->Body()->hasFocus());
  // The currency edit format has no leading zero; the whole text is selected on entry.
  EXPECT_EQ(first_->Text(), QStringLiteral(".00"));
  EXPECT_EQ(first_->SelLength(), 3);
  first_->SetCurrency(false);
  first_->SetDisplayFormat(QStringLiteral("0.##"));
  first_->SetValue(Variant(12.5));
  EXPECT_EQ(first_->Text(), QStringLiteral("12.5"));
  Leave();
  EXPECT_EQ(first_->Text(), QStringLiteral("12.5"));
}

TEST_F(NumberDialog, GroupingKeepsTheCaretAndBackspaceSkipsTheSeparator) {
  first_->SetDisplayFormat(QStringLiteral("#,##0"));
  first_->SetValue(Variant(12345.0));
  EXPECT_EQ(first_->Text(), QStringLiteral("12,345"));
  first_->SetCursorPosition(6);
  QTest::keyClick(first_->Body(), Qt::Key_6);
  EXPECT_EQ(first_->Text(), QStringLiteral("123,456"));
  EXPECT_EQ(first_->SelStart(), 7);
  // A digit typed in front keeps the caret's distance from the end.
  first_->SetCursorPosition(1);
  QTest::keyClick(first_->Body(), Qt::Key_9);
  EXPECT_EQ(first_->Text(), QStringLiteral("1,923,456"));
  EXPECT_EQ(first_->SelStart(), 3);
  // Right after a separator Backspace only moves; the next one deletes the digit before it.
  first_->SetCursorPosition(2);
  QTest::keyClick(first_->Body(), Qt::Key_Backspace);
  EXPECT_EQ(first_->Text(), QStringLiteral("1,923,456"));
  EXPECT_EQ(first_->SelStart(), 1);
  QTest::keyClick(first_->Body(), Qt::Key_Backspace);
  EXPECT_EQ(first_->Text(), QStringLiteral("923,456"));
  EXPECT_EQ(first_->SelStart(), 0);
  EXPECT_EQ(first_->Value(), Variant(923456.0));
}

TEST_F(NumberDialog, ArrowsWheelAndUpDownButtonStep) {
  first_->SetMinValue(0);
  first_->SetMaxValue(3);
  // Up or Down on an empty edit gives the increment.
  QTest::keyClick(first_->Body(), Qt::Key_Down);
  EXPECT_EQ(first_->Value(), Variant(1.0));
  first_->SetValue(Variant::Null());
  QTest::keyClick(first_->Body(), Qt::Key_Up);
  EXPECT_EQ(first_->Value(), Variant(1.0));
  QTest::keyClick(first_->Body(), Qt::Key_Up);
  EXPECT_EQ(first_->Text(), QStringLiteral("2"));
  EXPECT_EQ(first_->SelLength(), 1);

  auto wheel = [this](int delta) {
    const QPoint pos = first_->Body()->rect().center();
    QWheelEvent event(pos, first_->Body()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(first_->Body(), &event);
  };
  wheel(120);
  wheel(120);
  EXPECT_EQ(first_->Value(), Variant(3.0));
  wheel(-120);
  EXPECT_EQ(first_->Value(), Variant(2.0));

  TEditButtonControlX* button = first_->ButtonControl(0);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, 2));
  EXPECT_EQ(first_->Value(), Variant(3.0));
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, button->height() - 2));
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() / 2, button->height() - 2));
  EXPECT_EQ(first_->Value(), Variant(1.0));

  // A read-only edit does not step.
  first_->SetReadOnly(true);
  QTest::keyClick(first_->Body(), Qt::Key_Up);
  wheel(120);
  EXPECT_EQ(first_->Value(), Variant(1.0));
}

TEST_F(NumberDialog, AWheelNotchStepsOnceHoweverTheDeviceSendsIt) {
  first_->SetMaxValue(100);
  first_->SetValue(Variant(10.0));
  // One notch as eight events of 15: one step, not eight.
  TurnWheel(first_->Body(), 1, 8);
  EXPECT_EQ(first_->Value(), Variant(11.0));
  TurnWheel(first_->Body(), -1, 8);
  EXPECT_EQ(first_->Value(), Variant(10.0));
  // Half a notch waits for its other half; two notches in one event step twice.
  SendWheelDelta(first_->Body(), 60);
  EXPECT_EQ(first_->Value(), Variant(10.0));
  SendWheelDelta(first_->Body(), 60);
  EXPECT_EQ(first_->Value(), Variant(11.0));
  SendWheelDelta(first_->Body(), 240);
  EXPECT_EQ(first_->Value(), Variant(13.0));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The wheel over the edit that does not have the focus steps it and gives it the focus, as a
// press on its button does; the step stays when the user goes on in that edit and leaves it,
// not undone by the focus coming.
TEST_F(NumberDialog, TheWheelOverAnotherEditStepsItAndTheStepStays) {
  second_->SetValue(Variant(5.0));
  ASSERT_TRUE(first_->Body()->hasFocus());
  SendWheelDelta(second_->Body(), WheelNotchesX::kNotch);
  EXPECT_TRUE(second_->Body()->hasFocus());
  EXPECT_EQ(second_->Value(), Variant(6.0));
  EXPECT_EQ(second_->Text(), QStringLiteral("6"));
  QTest::mouseClick(second_->Body(), Qt::LeftButton, {}, second_->Body()->rect().center());
  EXPECT_EQ(second_->Text(), QStringLiteral("6"));
  first_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(second_->Text(), QStringLiteral("6"));
  EXPECT_EQ(second_->Value(), Variant(6.0));
  // A read-only edit neither steps nor takes the focus.
  second_->SetReadOnly(true);
  SendWheelDelta(second_->Body(), WheelNotchesX::kNotch);
  EXPECT_TRUE(first_->Body()->hasFocus());
  EXPECT_EQ(second_->Value(), Variant(6.0));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(NumberDialog, AnEmptiedEditFallsBackToItsTagAndIsCutToItsMaximum) {
  for (TDBNumberEditX* edit : {first_, second_}) {
    edit->SetMinValue(1);
    edit->SetMaxValue(20);
    edit->SetTag(5);
    edit->OnChange = [edit](TCustomDBEditX*) { PriceEditExit(edit); };
  }
  first_->SetValue(Variant(8.0));
  first_->SelectAll();
  QTest::keyClick(first_->Body(), Qt::Key_Backspace);
  EXPECT_EQ(first_->Value(), Variant(5.0));
  EXPECT_EQ(first_->Text(), QStringLiteral("5"));
  first_->SelectAll();
  QTest::keyClicks(first_->Body(), QStringLiteral("50"));
  EXPECT_EQ(first_->Text(), QStringLiteral("20"));
  EXPECT_EQ(first_->Value(), Variant(20.0));
  Leave();
  EXPECT_EQ(first_->Text(), QStringLiteral("20"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(NumberDialog, EnterReachesTheDefaultButtonAndEscRestoresAModifiedEdit) {
  first_->SetValue(Variant(7.0));
  QTest::keyClick(first_->Body(), Qt::Key_Return);
  EXPECT_EQ(okClicks_, 1);
  first_->SelectAll();
  QTest::keyClicks(first_->Body(), QStringLiteral("9"));
  EXPECT_EQ(first_->Text(), QStringLiteral("9"));
  // The modified edit keeps Esc and shows the stored value again.
  QTest::keyClick(first_->Body(), Qt::Key_Escape);
  EXPECT_EQ(rejects_, 0);
  EXPECT_EQ(first_->Text(), QStringLiteral("7"));
  EXPECT_TRUE(dialog_.isVisible());
  QTest::keyClick(first_->Body(), Qt::Key_Escape);
  EXPECT_EQ(rejects_, 1);
}

// The horizontal middle of what is drawn over the body's background inside its frame; -1 when
// nothing is.
int InkMiddle(QWidget* body) {
  const QImage image = body->grab().toImage();
  const QRgb background = body->palette().color(QPalette::Base).rgb();
  int left = image.width(), right = -1;
  for (int y = 3; y < image.height() - 3; ++y) {
    for (int x = 3; x < image.width() - 3; ++x) {
      if (image.pixel(x, y) == background) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return right < 0 ? -1 : (left + right) / 2;
}

// Right to left the number goes to the other side, beside the up-down button that moved there,
// while the edit is typed in and while it only shows its value.
TEST_F(NumberDialog, RightToLeftTheNumberSitsOnTheLeft) {
  first_->SetValue(Variant(5.0));
  second_->SetValue(Variant(5.0));
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
    dialog_.setLayoutDirection(direction);
    first_->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first_->Body()->hasFocus());
    for (TDBNumberEditX* edit : {first_, second_}) {
      SCOPED_TRACE(std::string(direction == Qt::RightToLeft ? "right to left, " : "left to right, ") +
                   (edit == first_ ? "focused" : "unfocused"));
      const int middle = InkMiddle(edit->Body());
      ASSERT_GE(middle, 0);
      EXPECT_EQ(middle < edit->Body()->width() / 2, direction == Qt::RightToLeft) << middle;
    }
  }
}

// What the program puts in is shown as it is, outside the range and past the decimals, and a new
// bound does not cut it; the first user step is checked.
TEST_F(NumberDialog, ValuesTheProgramPutsInAreNotCheckedUntilTheUserSteps) {
  first_->SetMinValue(0);
  first_->SetMaxValue(20);
  first_->SetDecimalPlaces(0);
  first_->SetValue(Variant(25.5));
  EXPECT_EQ(first_->Value(), Variant(25.5));
  first_->SetMaxValue(10);
  EXPECT_EQ(first_->Value(), Variant(25.5));
  first_->SetText(QStringLiteral("30.5"));
  EXPECT_EQ(first_->Value(), Variant(30.5));
  EXPECT_EQ(first_->Text(), QStringLiteral("30.5"));
  QTest::keyClick(first_->Body(), Qt::Key_Down);
  EXPECT_EQ(first_->Value(), Variant(10.0));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A password character set while a number is being typed re-creates the edit's window: the typed
// text, its checked value and the focus stay, and leaving shows the checked value.
TEST_F(NumberDialog, ARecreatedWindowKeepsWhatIsBeingTyped) {
  first_->SetMinValue(0);
  first_->SetMaxValue(20);
  QTest::keyClicks(first_->Body(), QStringLiteral("25"));
  first_->SetPasswordChar(u'*');
  EXPECT_TRUE(first_->Body()->hasFocus());
  EXPECT_EQ(first_->Text(), QStringLiteral("25"));
  EXPECT_EQ(first_->Value(), Variant(20.0));
  first_->SetPasswordChar(QChar());
  QTest::keyClick(first_->Body(), Qt::Key_Backspace);
  EXPECT_EQ(first_->Value(), Variant(2.0));
  QTest::keyClicks(first_->Body(), QStringLiteral("7"));
  Leave();
  EXPECT_EQ(first_->Text(), QStringLiteral("20"));
  EXPECT_EQ(first_->Value(), Variant(20.0));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(NumberDialog, TextsThatAreNoNumber) {
  EXPECT_THROW(first_->SetText(QStringLiteral("-")), GridLibraryError);
  EXPECT_THROW(first_->SetText(QStringLiteral("abc")), GridLibraryError);
  first_->SetText(QStringLiteral("1,250.5"));
  EXPECT_EQ(first_->Value(), Variant(1250.5));
  // Deleting can leave a text that reads as no number: reported, the value kept.
  first_->SetValue(Variant::Null());
  QTest::keyClicks(first_->Body(), QStringLiteral("1E5"));
  EXPECT_EQ(first_->Value(), Variant(1e5));
  first_->SetCursorPosition(1);
  QTest::keyClick(first_->Body(), Qt::Key_Backspace);
  EXPECT_EQ(first_->Text(), QStringLiteral("E5"));
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_[0], QStringLiteral("'E5' is not a valid floating point value"));
  EXPECT_EQ(first_->Value(), Variant(1e5));
  // A paste that is no number leaves the text as it was.
  first_->SetValue(Variant(4.0));
  QApplication::clipboard()->setText(QStringLiteral("abc"));
  first_->SelectAll();
  QTest::keyClick(first_->Body(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(first_->Text(), QStringLiteral("4"));
  QApplication::clipboard()->setText(QStringLiteral("\uFFE51,234.567"));
  QTest::keyClick(first_->Body(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(first_->Value(), Variant(1234.57));
  EXPECT_EQ(errors_.size(), 1);
}

// The body's own menu and a dropped text take the road of Ctrl+V: read as a number, checked,
// and a text that is no number leaves the value as it was without a message.
TEST_F(NumberDialog, TheMenusPasteAndADroppedTextGoTheWayOfCtrlV) {
  first_->SetMaxValue(2000);
  first_->Body()->setFocus();
  QTest::keyClicks(first_->Body(), QStringLiteral("4"));
  ASSERT_FALSE(first_->NativeReadOnly());
  const auto menuPaste = [&](const QString& clipboard) {
    QApplication::clipboard()->setText(clipboard);
    const QPoint at = first_->Body()->rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, first_->Body()->mapToGlobal(at));
    QApplication::sendEvent(first_->Body(), &menuEvent);
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
  };
  menuPaste(QStringLiteral("E5"));
  EXPECT_EQ(first_->Text(), QStringLiteral("4"));
  EXPECT_EQ(first_->Value(), Variant(4.0));
  menuPaste(QStringLiteral("\uFFE51,234.567"));
  EXPECT_EQ(first_->Value(), Variant(1234.57));
  menuPaste(QStringLiteral("5000"));
  EXPECT_EQ(first_->Value(), Variant(2000.0));

  const auto drop = [&](const QString& text) {
    // As a drag from another window ends over the edit.
    QMimeData data;
    data.setText(text);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(first_->Body(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(first_->Body(), &move);
    QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(first_->Body(), &dropEvent);
  };
  drop(QStringLiteral("abc"));
  EXPECT_EQ(first_->Value(), Variant(2000.0));
  drop(QStringLiteral("12.345"));
  EXPECT_EQ(first_->Value(), Variant(12.35));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace

// On the X11 desktop the middle button pastes the selection: the way of Ctrl+V too, so a
// selection that is no number neither shows an error nor leaves its text in the edit.
TEST_F(NumberDialog, TheMiddleButtonsSelectionPasteGoesTheWayOfCtrlV) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  first_->SetMaxValue(2000);
  first_->Body()->setFocus();
  QTest::keyClicks(first_->Body(), QStringLiteral("4"));
  const auto middlePaste = [&](const QString& selection) {
    QApplication::clipboard()->setText(selection, QClipboard::Selection);
    QTest::mouseClick(first_->Body(), Qt::MiddleButton, {}, first_->Body()->rect().center());
  };
  middlePaste(QStringLiteral("Eve"));
  EXPECT_EQ(first_->Text(), QStringLiteral("4"));
  EXPECT_EQ(first_->Value(), Variant(4.0));
  middlePaste(QStringLiteral("5000"));
  EXPECT_EQ(first_->Value(), Variant(2000.0));
  EXPECT_EQ(first_->Text(), QStringLiteral("2000"));
  middlePaste(QStringLiteral("12.345"));
  EXPECT_EQ(first_->Value(), Variant(12.35));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The X11 desktop gives Delete (and Shift+Delete) the DEL character as its text and Backspace the
// BS character: each is a key that edits the number, never a character it refuses.
TEST_F(NumberDialog, DeleteCutAndBackspaceWithTheTextsTheDesktopSends) {
  const struct {
    const char* what;
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    int start, length;
    const char* left;
    const char* cut;
  } cases[] = {
      {"Delete", Qt::Key_Delete, "\x7f", Qt::NoModifier, 1, 0, "1345", nullptr},
      {"Delete over a selection", Qt::Key_Delete, "\x7f", Qt::NoModifier, 1, 3, "15", nullptr},
      {"Delete over the whole text", Qt::Key_Delete, "\x7f", Qt::NoModifier, 0, 5, "", nullptr},
      {"Shift+Delete cuts", Qt::Key_Delete, "\x7f", Qt::ShiftModifier, 1, 2, "145", "23"},
      {"Backspace", Qt::Key_Backspace, "\b", Qt::NoModifier, 2, 0, "1345", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    first_->setFocus();
    first_->SetValue(Variant(12345.0));
    ASSERT_EQ(first_->Text(), QStringLiteral("12345"));
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    first_->SetSelection(c.start, c.length);
    QTest::sendKeyEvent(QTest::Click, first_->Body(), c.key, QString::fromLatin1(c.text), c.modifiers);
    EXPECT_EQ(first_->Text(), QString::fromLatin1(c.left));
    if (c.cut) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->text() == QString::fromLatin1(c.cut); }))
          << QApplication::clipboard()->text().toStdString();
    }
    Leave();
    EXPECT_EQ(first_->Value(), *c.left ? Variant(QString::fromLatin1(c.left).toDouble()) : Variant::Null());
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}
