// What the data-aware edit paints itself and the tips it shows, judged on grabbed pixels against
// what the body draws of the same text in the same font: the unfocused aligned text, the hint of
// an empty edit left to right and right to left, and the tip of a text the edit cannot show.
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/graphics.h"

#include <QApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace velmora;
using namespace velmora::grid;

namespace {

// The box of the pixels in which two grabs of the same size differ; empty when none.
QRect DifferingBox(const QImage& a, const QImage& b) {
  QRect box;
  const int w = std::min(a.width(), b.width());
  const int h = std::min(a.height(), b.height());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

class EditPainting : public ::testing::Test {
 protected:
  EditPainting() {
    window_.resize(320, 140);
    edit_ = new TCustomDBEditX(&window_);
    edit_->setGeometry(10, 10, 220, 24);
    other_ = new QLineEdit(&window_);
    other_->setGeometry(10, 90, 200, 24);
    window_.show();
    QApplication::setActiveWindow(&window_);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    other_->setFocus();
  }
  ~EditPainting() override {
    if (QWidget* tip = EditToolTipWindowX()) tip->hide();
    QToolTip::hideText();
  }

  QImage Grab() const { return edit_->grab().toImage(); }

  // Where the text shows: the pixels that change when the text is put in an empty edit.
  QRect InkOfText(const QString& text) {
    edit_->SetText(QString());
    const QImage blank = Grab();
    edit_->SetText(text);
    return DifferingBox(blank, Grab());
  }

  // Where the hint shows: the pixels that change when the hint gets its text.
  QRect InkOfHint(const QString& hint) {
    edit_->EmptyDataInfo().SetText(QString());
    const QImage blank = Grab();
    edit_->EmptyDataInfo().SetText(hint);
    return DifferingBox(blank, Grab());
  }

  // The tip the edit answers a mouse resting on its text with, the help request going to the
  // widget under the mouse as the desktop sends it; nullptr when its own tip window shows none.
  QWidget* AskForTip() { return AskForTip(edit_); }
  static QWidget* AskForTip(TCustomDBEditX* edit) {
    const QPoint center = edit->GetEditRect().center();
    QWidget* under = edit->childAt(center);
    EXPECT_NE(under, nullptr);
    if (!under) return nullptr;
    const QPoint at = under->mapFrom(edit, center);
    QHelpEvent help(QEvent::ToolTip, at, under->mapToGlobal(at));
    QApplication::sendEvent(under, &help);
    QWidget* tip = EditToolTipWindowX();
    return tip && tip->isVisible() ? tip : nullptr;
  }

  QWidget window_;
  TCustomDBEditX* edit_;
  QLineEdit* other_;
};

// The hint of an empty edit stands on the side its alignment names, the sides swapped right to
// left as they are for the text the edit paints itself; a centred one stays in the middle.
TEST_F(EditPainting, TheEmptyDataHintIsMirroredRightToLeft) {
  const QString hint = QStringLiteral("abc");
  struct Case {
    Qt::LayoutDirection direction;
    FieldAlignment alignment;
    bool onTheLeft;
    const char* name;
  };
  for (const Case& c : {Case{Qt::LeftToRight, taLeftJustify, true, "left to right, left"},
                        Case{Qt::LeftToRight, taRightJustify, false, "left to right, right"},
                        Case{Qt::RightToLeft, taLeftJustify, false, "right to left, left"},
                        Case{Qt::RightToLeft, taRightJustify, true, "right to left, right"},
                        Case{Qt::LeftToRight, taCenter, false, "left to right, centre"},
                        Case{Qt::RightToLeft, taCenter, false, "right to left, centre"}}) {
    SCOPED_TRACE(c.name);
    edit_->setLayoutDirection(c.direction);
    edit_->EmptyDataInfo().SetAlignment(c.alignment);
    const QRect ink = InkOfHint(hint);
    ASSERT_FALSE(ink.isEmpty());
    const QRect area = edit_->GetEditRect();
    const QString where = QStringLiteral("ink %1..%2 in %3..%4").arg(ink.x()).arg(RightOf(ink)).arg(area.x()).arg(RightOf(area));
    if (c.alignment == taCenter) {
      EXPECT_LE(qAbs(ink.center().x() - area.center().x()), 2) << where.toStdString();
    } else {
      EXPECT_EQ(ink.center().x() < area.center().x(), c.onTheLeft) << where.toStdString();
    }
    // The edit's own text of a right-aligned edit takes the same side.
    edit_->EmptyDataInfo().SetText(QString());
    edit_->SetAlignment(c.alignment);
    const QRect text = InkOfText(hint);
    edit_->SetText(QString());
    edit_->SetAlignment(taLeftJustify);
    if (c.alignment == taRightJustify) {
      EXPECT_EQ(text.center().x() < area.center().x(), c.onTheLeft) << "own text";
    }
  }
}

// The hint shows on the screen once the focus has left an empty edit, and goes while the edit
// has the focus, whether the edit is read-only or right to left.
TEST_F(EditPainting, TheEmptyDataHintOnTheScreenFollowsTheFocus) {
  edit_->EmptyDataInfo().SetText(QStringLiteral("type a name"));
  const auto onScreen = [this] {
    const QPoint at = edit_->mapTo(&window_, QPoint(0, 0));
    return window_.screen()->grabWindow(window_.winId(), at.x(), at.y(), edit_->width(), edit_->height()).toImage();
  };
  struct Case {
    bool readOnly;
    Qt::LayoutDirection direction;
    const char* name;
  };
  for (const Case& c : {Case{false, Qt::LeftToRight, "plain"}, Case{true, Qt::LeftToRight, "read-only"},
                        Case{false, Qt::RightToLeft, "right to left"}}) {
    SCOPED_TRACE(c.name);
    edit_->SetReadOnly(c.readOnly);
    edit_->setLayoutDirection(c.direction);
    const QRect hint = InkOfHint(QStringLiteral("type a name"));
    ASSERT_FALSE(hint.isEmpty());
    // The edit as rendered with its hint; the screen shows the same in the hint's place.
    const QImage with = Grab();
    const auto hintOnScreen = [&] { return !DifferingBox(onScreen(), with).intersects(hint); };
    ASSERT_TRUE(QTest::qWaitFor(hintOnScreen));
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hintOnScreen(); })) << "the hint stays while the edit has the focus";
    other_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
    EXPECT_TRUE(QTest::qWaitFor(hintOnScreen)) << "no hint after the focus left";
  }
}

// Unfocused, a right-aligned edit paints its text itself; the text must look as the body draws
// it: as wide, as high and on the same rows, whatever the script.
TEST_F(EditPainting, TextPaintedByTheEditLooksAsTheBodyDrawsIt) {
  for (const QString& text : {QStringLiteral("Hg 12.50"), QStringLiteral("价格 12"), QStringLiteral("™ Brand"),
                              QStringLiteral("ok 😀")}) {
    SCOPED_TRACE(text.toStdString());
    edit_->SetAlignment(taLeftJustify);
    const QRect native = InkOfText(text);
    edit_->SetAlignment(taRightJustify);
    const QRect own = InkOfText(text);
    ASSERT_FALSE(native.isEmpty());
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(own.width(), native.width());
    EXPECT_EQ(own.top(), native.top());
    EXPECT_EQ(own.bottom(), native.bottom());
    // Ending where the body's left text begins, measured from the other side.
    const QRect area = edit_->GetTextRect();
    EXPECT_LT(own.center().x(), RightOf(area));
    EXPECT_GT(own.center().x(), area.center().x());
  }
}

// The tip shows the text as it is: markup in it is text, not formatting.
TEST_F(EditPainting, TheToolTipShowsMarkupAsText) {
  edit_->SetTooltips(true);
  edit_->resize(80, edit_->height());
  const QString text = QStringLiteral("<b>Total</b> <i>of all</i> orders &amp; returns");
  edit_->SetText(text);
  QWidget* tip = AskForTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_GE(tip->width(), QFontMetrics(edit_->font()).horizontalAdvance(text));
}

// The tip of an overflowing text gives way to the user's work, as a hint does: a key typed or a
// click into the edit takes it away.
TEST_F(EditPainting, TheToolTipGoesOnATypedKeyOrAClick) {
  edit_->SetTooltips(true);
  edit_->resize(80, edit_->height());
  edit_->SetText(QStringLiteral("a text much wider than the edit"));
  struct Way {
    const char* name;
    std::function<void()> use;
  };
  for (const Way& way : {Way{"key", [this] { QTest::keyClick(edit_->Body(), Qt::Key_End); }},
                         Way{"click", [this] { QTest::mouseClick(edit_->Body(), Qt::LeftButton, {}, QPoint(5, 5)); }}}) {
    SCOPED_TRACE(way.name);
    QWidget* tip = AskForTip();
    ASSERT_NE(tip, nullptr);
    way.use();
    EXPECT_TRUE(QTest::qWaitFor([tip] { return !tip->isVisible(); }));
  }
}

// A word-wrapped edit offers its text in a tip when the lines it breaks into are more than its
// height shows, and not while they fit; the tip holds the text with its line breaks.
TEST_F(EditPainting, AWrappedEditsTipFollowsItsLines) {
  edit_->SetWordWrap(true);
  edit_->SetAutoSize(false);
  edit_->SetTooltips(true);
  const QFontMetrics metrics(edit_->font());
  edit_->resize(160, 6 * metrics.lineSpacing());
  edit_->SetText(QStringLiteral("one line"));
  EXPECT_EQ(AskForTip(), nullptr);
  const QString many = QStringLiteral("first\nsecond\nthird\nfourth\nfifth\nsixth\nseventh\neighth");
  edit_->SetText(many);
  QWidget* tip = AskForTip();
  ASSERT_NE(tip, nullptr);
  // Eight lines, each at least as high as the font's line spacing or its height, whichever is
  // less: a font with negative leading sets its lines closer than its height.
  EXPECT_GE(tip->height(), 8 * std::min(metrics.height(), metrics.lineSpacing()));
}

// Disabled, the text the edit paints itself is as grey as the body draws its own.
TEST_F(EditPainting, ADisabledEditsOwnTextIsGreyAsTheBodysText) {
  edit_->setEnabled(false);
  const auto darkest = [this](FieldAlignment alignment) {
    edit_->SetAlignment(alignment);
    const QRect ink = InkOfText(QStringLiteral("HHHH 8888"));
    const QImage image = Grab();
    int gray = 255;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
      for (int x = ink.left(); x <= ink.right(); ++x) gray = std::min(gray, qGray(image.pixel(x, y)));
    return gray;
  };
  const int body = darkest(taLeftJustify);
  const int own = darkest(taRightJustify);
  EXPECT_NEAR(own, body, 8);
}

// A password edit never shows what was typed in a tip, however long the text.
TEST_F(EditPainting, APasswordEditShowsNoTipOfItsText) {
  edit_->SetTooltips(true);
  edit_->SetPasswordChar(u'*');
  edit_->resize(60, edit_->height());
  edit_->SetText(QStringLiteral("correct horse battery staple"));
  EXPECT_EQ(AskForTip(), nullptr);
  EXPECT_FALSE(QToolTip::isVisible());
}

// An edit turned into a password edit while the tip of its text shows takes that tip down at
// once: the text is not left readable until the tip times out.
TEST_F(EditPainting, APasswordCharSetWhileTheTipShowsTakesTheTipDown) {
  edit_->SetTooltips(true);
  edit_->resize(60, edit_->height());
  edit_->SetText(QStringLiteral("correct horse battery staple"));
  QWidget* tip = AskForTip();
  ASSERT_NE(tip, nullptr);
  edit_->SetPasswordChar(u'*');
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(AskForTip(), nullptr);
}

// Around the width where the text just fits: whenever the body cuts the text off, the tip
// offers it whole; with room to spare there is no tip.
TEST_F(EditPainting, ATextTheBodyCutsOffShowsItsTip) {
  edit_->SetTooltips(true);
  const QString text = QStringLiteral("Hamburgefonstiv");
  const int width = QFontMetrics(edit_->font()).horizontalAdvance(text);
  const int outside = edit_->width() - edit_->GetEditRect().width();
  edit_->resize(width + outside + 40, edit_->height());
  const QRect whole = InkOfText(text);
  ASSERT_FALSE(whole.isEmpty());
  for (int spare = -1; spare <= 8; ++spare) {
    SCOPED_TRACE(spare);
    edit_->resize(width + outside + spare, edit_->height());
    ASSERT_EQ(edit_->GetEditRect().width(), width + spare);
    const QRect shown = InkOfText(text);
    const bool cut = shown.width() < whole.width();
    QWidget* tip = AskForTip();
    if (cut) {
      EXPECT_NE(tip, nullptr) << "the text is cut off: " << shown.width() << " of " << whole.width();
    }
    if (tip) tip->hide();
  }
  edit_->resize(width + outside + 40, edit_->height());
  EXPECT_EQ(AskForTip(), nullptr);
}

// Text typed through an input method changes the text as a key does: the tip of the old text
// goes as well.
TEST_F(EditPainting, TheToolTipGoesOnTextFromAnInputMethod) {
  edit_->SetTooltips(true);
  edit_->resize(80, edit_->height());
  edit_->SetText(QStringLiteral("a text much wider than the edit"));
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return edit_->Body()->hasFocus(); }));
  QWidget* tip = AskForTip();
  ASSERT_NE(tip, nullptr);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("价"));
  QApplication::sendEvent(edit_->Body(), &commit);
  ASSERT_TRUE(edit_->Text().contains(QStringLiteral("价")));
  EXPECT_TRUE(QTest::qWaitFor([tip] { return !tip->isVisible(); }));
}

// The tip belongs to the edit it was asked of: the edit going away, shown or hidden, takes its
// tip with it, while another edit's going leaves a tip alone. Between edits one tip window
// serves them all.
TEST_F(EditPainting, TheToolTipGoesWithItsEdit) {
  const QString text = QStringLiteral("a text much wider than the edit");
  const auto overflowing = [this, &text](int y) {
    auto* edit = new TCustomDBEditX(&window_);
    edit->setGeometry(10, y, 80, 24);
    edit->SetTooltips(true);
    edit->SetText(text);
    edit->show();
    return edit;
  };
  struct Way {
    const char* name;
    std::function<void(TCustomDBEditX*)> end;
  };
  for (const Way& way : {Way{"deleted", [](TCustomDBEditX* e) { delete e; }},
                         Way{"deleted later", [](TCustomDBEditX* e) { e->deleteLater(); }},
                         Way{"hidden", [](TCustomDBEditX* e) { e->hide(); }}}) {
    SCOPED_TRACE(way.name);
    QPointer<TCustomDBEditX> first = overflowing(40);
    QPointer<TCustomDBEditX> second = overflowing(64);
    QWidget* tip = AskForTip(second);
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(AskForTip(first), tip);
    // The tip now shows the first edit's text: the second one going leaves it. (A hidden edit
    // may have had the mouse over it, and leaving an edit takes any tip away.)
    way.end(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second || !second->isVisible(); }));
    if (!second) {
      EXPECT_TRUE(tip->isVisible());
    }
    ASSERT_EQ(AskForTip(first), tip);
    way.end(first);
    EXPECT_TRUE(QTest::qWaitFor([tip] { return !tip->isVisible(); }));
    delete first;
    delete second;
  }
}

// The tip window freed while it shows (as at the end of the program): keys and clicks that
// follow reach the widgets as before, and the next overflowing text gets a tip again.
TEST_F(EditPainting, AToolTipFreedWhileItShows) {
  edit_->SetTooltips(true);
  edit_->resize(80, edit_->height());
  edit_->SetText(QStringLiteral("a text much wider than the edit"));
  QWidget* tip = AskForTip();
  ASSERT_NE(tip, nullptr);
  delete tip;
  ASSERT_EQ(EditToolTipWindowX(), nullptr);
  QTest::mouseClick(other_, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
  QTest::keyClicks(other_, QStringLiteral("ok"));
  EXPECT_EQ(other_->text(), QStringLiteral("ok"));
  QWidget* again = AskForTip();
  ASSERT_NE(again, nullptr);
  QTest::keyClick(other_, Qt::Key_End);
  EXPECT_TRUE(QTest::qWaitFor([again] { return !again->isVisible(); }));
}

// The same in fonts of other sizes, also one too tall for the edit's height: the text the edit
// paints itself stands on the rows the body draws it on.
TEST_F(EditPainting, OwnTextInFontsOfEverySizeStandsWhereTheBodyDrawsIt) {
  edit_->SetAutoSize(false);
  for (const int pixels : {7, 11, 16, 23, 30}) {
    for (const QString& text : {QStringLiteral("Hg|"), QStringLiteral("价格 Ág")}) {
      SCOPED_TRACE(QStringLiteral("%1 px, %2").arg(pixels).arg(text).toStdString());
      QFont font = edit_->font();
      font.setPixelSize(pixels);
      edit_->setFont(font);
      edit_->resize(220, 24);
      edit_->SetAlignment(taLeftJustify);
      const QRect native = InkOfText(text);
      edit_->SetAlignment(taRightJustify);
      const QRect own = InkOfText(text);
      ASSERT_FALSE(native.isEmpty());
      ASSERT_FALSE(own.isEmpty());
      EXPECT_EQ(own.top(), native.top());
      EXPECT_EQ(own.bottom(), native.bottom());
    }
  }
}

}  // namespace
