// Edit masks: the translation into Qt's mask syntax, the text rules by the save-literals field,
// and the edit worked with typed keys and focus changes, single-line and word-wrapped.
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mask_edit.h"
#include "grid/base/tools/mask_syntax.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;

namespace {

TEST(MaskSyntax, TranslatesToQtMasks) {
  struct Case {
    const char* ours;
    const char* qt;
  };
  const Case cases[] = {
      // Qt's 9 and 0 are the other way round.
      {"000;1;_", "999;_"},
      {"999", "000;_"},
      {"LlAaCc#", "AaNnXx#;_"},
      // Separators of the format profile; "_" a literal blank.
      {"00/00/0000", "99-99-9999;_"},
      {"!90:00_>LL;0; ", "09:99 >AA; "},
      // Case switches, "<>" back to none.
      {">L<l<>c", ">A<a!x;_"},
      // Literals Qt would read as mask characters are escaped, ours stay literal.
      {"(999) 000-0000;1;*", "(000) 999-9999;*"},
      {"\\0\\9DHBNX0", "\\0\\9\\D\\H\\B\\N\\X9;_"},
      {"x[0]", "\\x\\[9\\];_"},
      // Qt ends its mask at any ";": a literal one goes as its look-alike, U+037E.
      {"0\\;0", "9\u037E9;_"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TEditMaskX(QString::fromUtf8(c.ours)).ToQtInputMask(), QString::fromUtf8(c.qt)) << c.ours;
  }
}

TEST(MaskSyntax, TextRulesFollowTheSaveLiteralsField) {
  struct Case {
    const char* mask;
    const char* value;
    const char* formatted;    // FormatMaskText
    const char* text;         // Text of an edit given the value
    int firstMissing;
  };
  const Case cases[] = {
      {"00/00/0000;1;_", "12-05-2024", "12-05-2024", "12-05-2024", -1},
      {"00/00/0000;1;_", "12-5", "12-5 -    ", "12-5 -    ", 4},
      {"00/00/0000;0;_", "12052024", "12-05-2024", "12052024", -1},
      {"00/00/0000;0;_", "1205", "12-05-    ", "1205    ", 6},
      // Optional positions may stay open; characters a position refuses leave it open.
      {"990;0;_", "1", "1  ", "1  ", 2},
      {"000;0;_", "1x3", "1 3", "1 3", 1},
      // Case conversion applies as it does to typed text.
      {">LL<ll;1;_", "abCD", "ABcd", "ABcd", -1},
      {"", "free text", "free text", "free text", -1},
  };
  for (const Case& c : cases) {
    const TEditMaskX mask(QString::fromUtf8(c.mask));
    const QString value = QString::fromUtf8(c.value);
    EXPECT_EQ(FormatMaskText(mask.Source(), value), QString::fromUtf8(c.formatted)) << c.mask << " " << c.value;
    if (mask.IsEmpty()) continue;
    const QString editText = mask.FormatText(value, mask.Blank());
    EXPECT_EQ(mask.TextFromEditText(editText), QString::fromUtf8(c.text)) << c.mask << " " << c.value;
    EXPECT_EQ(mask.FirstMissingPosition(editText), c.firstMissing) << c.mask << " " << c.value;
  }
  EXPECT_FALSE(TEditMaskX(QStringLiteral("000;0;*")).SaveLiterals());
  EXPECT_EQ(TEditMaskX(QStringLiteral("000;0;*")).Blank(), QChar(u'*'));
  EXPECT_TRUE(TEditMaskX(QStringLiteral("000")).SaveLiterals());
}

class MaskEdit : public ::testing::Test {
 protected:
  MaskEdit() {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    window_.resize(300, 120);
    edit_ = new TCustomMaskEditX(&window_);
    edit_->setGeometry(10, 10, 200, 24);
    other_ = new QLineEdit(&window_);
    other_->setGeometry(10, 60, 200, 24);
    window_.show();
    QApplication::setActiveWindow(&window_);
    edit_->setFocus();
  }
  ~MaskEdit() override { SetErrorReporter(previous_); }

  QWidget window_;
  TCustomMaskEditX* edit_;
  QLineEdit* other_;
  QStringList errors_;
  ErrorReporter previous_;
};

TEST_F(MaskEdit, TypedDigitsFillTheMaskAndTextFollowsTheSaveLiteralsField) {
  edit_->SetEditMask(QStringLiteral("00/00/0000;1;_"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("__-__-____"));
  QTest::keyClicks(edit_->Body(), QStringLiteral("1205"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("12-05-____"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("12-05-    "));
  EXPECT_TRUE(edit_->Modified());
  // The same content without saved literals; the program's text is no user change.
  edit_->SetEditMask(QStringLiteral("00/00/0000;0;_"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("1205    "));
  edit_->SetText(QStringLiteral("31122024"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("31-12-2024"));
  EXPECT_FALSE(edit_->Modified());
}

TEST_F(MaskEdit, LeavingAnIncompleteChangedTextReportsAndKeepsTheFocus) {
  edit_->SetEditMask(QStringLiteral("000-000;1;_"));
  // Unchanged, an open text may be left.
  other_->setFocus();
  EXPECT_TRUE(errors_.isEmpty());
  edit_->setFocus();
  edit_->SetCursorPosition(0);
  QTest::keyClicks(edit_->Body(), QStringLiteral("1234"));
  EXPECT_THROW(edit_->ValidateEdit(), EMaskEditErrorX);
  EXPECT_EQ(edit_->SelStart(), 5);
  other_->setFocus();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_[0], QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
  EXPECT_TRUE(edit_->Body()->hasFocus());
  QTest::keyClicks(edit_->Body(), QStringLiteral("56"));
  other_->setFocus();
  EXPECT_EQ(errors_.size(), 1);
  EXPECT_EQ(edit_->Text(), QStringLiteral("123-456"));
}

TEST_F(MaskEdit, WordWrapSwapsTheBodyKeepingStateAndDropsTheMask) {
  edit_->SetEditMask(QStringLiteral("000;1;_"));
  QTest::keyClicks(edit_->Body(), QStringLiteral("12"));
  edit_->SetWordWrap(true);
  ASSERT_NE(edit_->WrapBody(), nullptr);
  EXPECT_EQ(edit_->LineBody(), nullptr);
  EXPECT_TRUE(edit_->WrapBody()->hasFocus());
  EXPECT_FALSE(edit_->IsMasked());
  EXPECT_EQ(edit_->Text(), QStringLiteral("12 "));
  EXPECT_TRUE(edit_->Modified());
  // No mask: any text, line breaks included, up to MaxLength.
  edit_->SetText(QString());
  edit_->SetMaxLength(8);
  QTest::keyClicks(edit_->Body(), QStringLiteral("ab"));
  QTest::keyClick(edit_->Body(), Qt::Key_Return);
  QTest::keyClicks(edit_->Body(), QStringLiteral("cdefghij"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("ab\ncdefg"));
  edit_->SetSelection(1, 3);
  EXPECT_EQ(edit_->SelText(), QStringLiteral("b\nc"));
  // Back to one line: the mask is in force again on the kept text.
  edit_->SetText(QStringLiteral("987"));
  edit_->SetWordWrap(false);
  ASSERT_NE(edit_->LineBody(), nullptr);
  EXPECT_EQ(edit_->EditText(), QStringLiteral("987"));
  QTest::keyClick(edit_->Body(), Qt::Key_Home);
  QTest::keyClicks(edit_->Body(), QStringLiteral("a"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("987"));
}

// Literals that are syntax to Qt's input mask (";" ends it, brackets are dropped, letters and
// signs are mask or case characters) stand in the text where the mask puts them.
TEST_F(MaskEdit, LiteralsThatAreQtMaskSyntaxStayInTheirPlaces) {
  edit_->SetEditMask(QStringLiteral("0\\;0[0]{0}DHBbh\\!\\<\\>\\\\0;1;_"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("_;_[_]{_}DHBbh!<>\\_"));
  QTest::keyClicks(edit_->Body(), QStringLiteral("12345"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("1;2[3]{4}DHBbh!<>\\5"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("1;2[3]{4}DHBbh!<>\\5"));
  edit_->SetText(QStringLiteral("9;8[7]{6}DHBbh!<>\\5"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("9;8[7]{6}DHBbh!<>\\5"));
  // Without saved literals the digits alone are the text, and go back in as they came out.
  edit_->SetEditMask(QStringLiteral("00\\;00;0;_"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("98;76"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("9876"));
  edit_->SetText(QStringLiteral("1234"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("12;34"));
  // A ";" typed where the mask holds one steps over it as any other literal does.
  edit_->SetText(QString());
  edit_->SetCursorPosition(0);
  QTest::keyClicks(edit_->Body(), QStringLiteral("5;6"));
  EXPECT_EQ(edit_->EditText(), QStringLiteral("5_;6_"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(MaskEdit, UnmaskedLineKeepsItsLengthLimit) {
  edit_->SetMaxLength(3);
  QTest::keyClicks(edit_->Body(), QStringLiteral("abcdef"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("abc"));
  EXPECT_NO_THROW(edit_->ValidateEdit());
}

// A desktop clipboard may offer no format at all: nobody holds it, or a program copied nothing.
// Pasting that into the word-wrapped body leaves its text; text offered afterwards still pastes.
TEST_F(MaskEdit, WrappedBodyPastesNothingFromAClipboardWithoutFormats) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const struct {
    const char* name;
    QClipboard::Mode mode;
    std::function<void()> paste;
  } ways[] = {
      {"Ctrl+V", QClipboard::Clipboard,
       [this] { QTest::keyClick(edit_->Body(), Qt::Key_V, Qt::ControlModifier); }},
      // The middle button pastes the desktop's selection after the last character it is over.
      {"middle button", QClipboard::Selection,
       [this] {
         QWidget* viewport = edit_->WrapBody()->viewport();
         QTest::mouseClick(viewport, Qt::MiddleButton, Qt::NoModifier, QPoint(viewport->width() - 2, 4));
       }},
  };
  const struct {
    const char* name;
    std::function<void(QClipboard::Mode)> empty;
  } offers[] = {
      {"nobody holds it", [clipboard](QClipboard::Mode mode) { clipboard->clear(mode); }},
      {"a copy of nothing", [clipboard](QClipboard::Mode mode) { clipboard->setMimeData(new QMimeData, mode); }},
  };
  edit_->SetWordWrap(true);
  ASSERT_NE(edit_->WrapBody(), nullptr);
  for (const auto& way : ways) {
    if (way.mode == QClipboard::Selection && !clipboard->supportsSelection()) continue;
    for (const auto& offer : offers) {
      SCOPED_TRACE(std::string(way.name) + ", " + offer.name);
      edit_->SetText(QStringLiteral("瞺™"));
      edit_->SetCursorPosition(2);
      offer.empty(way.mode);
      way.paste();
      EXPECT_EQ(edit_->Text(), QStringLiteral("瞺™"));
      EXPECT_FALSE(edit_->Modified());
      clipboard->setText(QStringLiteral("癨\n鏱"), way.mode);
      way.paste();
      EXPECT_EQ(edit_->Text(), QStringLiteral("瞺™癨\n鏱"));
      EXPECT_TRUE(edit_->Modified());
    }
  }
}

}  // namespace

namespace velmora::grid {
namespace {

// A selection made leftward with Shift+Left keeps its caret at its front when the body is made
// anew by a word-wrap change, either way: the next Shift+Left grows it. A plain edit and a
// masked one (whose rebuild to a wrapped body drops the mask).
TEST_F(MaskEdit, ALeftwardSelectionGrowsOnAfterTheBodyIsMadeAnew) {
  struct Case {
    const char* what;
    const char* mask;
    bool wrapFirst;
  } cases[] = {{"to wrapped", "", false}, {"back to one line", "", true}, {"masked to wrapped", "000000;1;_", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit_->SetWordWrap(c.wrapFirst);
    edit_->SetEditMask(QString::fromLatin1(c.mask));
    edit_->SetText(QStringLiteral("123456"));
    edit_->setFocus();
    QTest::keyClick(edit_->Body(), Qt::Key_End);
    for (int i = 0; i < 2; ++i) QTest::keyClick(edit_->Body(), Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(edit_->SelText(), QStringLiteral("56"));
    edit_->SetWordWrap(!c.wrapFirst);
    EXPECT_EQ(edit_->SelText(), QStringLiteral("56"));
    QTest::keyClick(edit_->Body(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit_->SelText(), QStringLiteral("456"));
    edit_->SetWordWrap(false);
    edit_->SetEditMask(QString());
  }
}

}  // namespace
}  // namespace velmora::grid
