// The wheel over an edit on a page that scrolls: an edit that may step takes the wheel (and the
// focus) and the page stays; one that may not (read-only, disabled) leaves the wheel to the
// page, which scrolls as far as over any other spot, whether the device sends a notch whole
// or in parts.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/wheel_notches.h"
#include "tests/support/window_system.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::grid;

namespace {

class WheelOverScrolledPage : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    window_.resize(320, 200);
    area_ = new QScrollArea(&window_);
    area_->setGeometry(0, 0, 320, 200);
    auto* page = new QWidget;
    page->resize(290, 2000);
    other_ = new QLineEdit(page);
    other_->setGeometry(10, 10, 180, 24);
    number_ = new TDBNumberEditX(page);
    number_->setGeometry(10, 50, 180, 24);
    number_->EditButton().SetStyle(ebsUpDownX);
    number_->EditButton().SetVisible(true);
    number_->SetValue(Variant(5.0));
    combo_ = new TDBComboBoxX(page);
    combo_->setGeometry(10, 90, 180, 24);
    combo_->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo_->SetText(QStringLiteral("b"));
    area_->setWidget(page);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QApplication::setActiveWindow(&window_);
    other_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
  }
  void TearDown() override { SetErrorReporter(previous_); }

  int Scrolled() const { return area_->verticalScrollBar()->value(); }

  // The page's scroll after `parts` wheel events making one notch down, turned over target.
  int ScrollOfOneNotchDownOver(QWidget* target, int parts) {
    area_->verticalScrollBar()->setValue(0);
    for (int i = 0; i < parts; ++i) TurnWheelAsUser(target, -WheelNotchesX::kNotch / parts, QPoint(20, 8));
    return Scrolled();
  }

  ErrorReporter previous_;
  QStringList errors_;
  QWidget window_;
  QScrollArea* area_ = nullptr;
  QLineEdit* other_ = nullptr;
  TDBNumberEditX* number_ = nullptr;
  TDBComboBoxX* combo_ = nullptr;
};

TEST_F(WheelOverScrolledPage, AnEditThatMayNotStepLeavesTheWheelToThePage) {
  const int byPage = ScrollOfOneNotchDownOver(area_->viewport(), 1);
  ASSERT_GT(byPage, 0);
  const struct {
    const char* name;
    std::function<void(bool)> set;
  } ways[] = {
      {"read-only", [&](bool on) { number_->SetReadOnly(on); combo_->SetReadOnly(on); }},
      {"disabled", [&](bool on) { number_->setEnabled(!on); combo_->setEnabled(!on); }},
  };
  for (const auto& way : ways) {
    way.set(true);
    for (TCustomDBEditX* edit : {static_cast<TCustomDBEditX*>(number_), static_cast<TCustomDBEditX*>(combo_)}) {
      for (int parts : {1, 4}) {
        SCOPED_TRACE(testing::Message() << way.name << " " << edit->metaObject()->className() << " in " << parts);
        EXPECT_EQ(ScrollOfOneNotchDownOver(edit->Body(), parts), byPage);
        EXPECT_TRUE(other_->hasFocus());
      }
    }
    EXPECT_EQ(number_->Value(), Variant(5.0));
    EXPECT_EQ(combo_->Text(), QStringLiteral("b"));
    way.set(false);
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// An edit that may step takes the wheel: it steps once per notch, takes the focus, and the page
// stays where it was.
TEST_F(WheelOverScrolledPage, AnEditThatMayStepTakesTheWheelAndThePageStays) {
  for (int parts : {1, 4}) {
    SCOPED_TRACE(parts);
    other_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
    const double before = number_->Value().AsDouble();
    EXPECT_EQ(ScrollOfOneNotchDownOver(number_->Body(), parts), 0);
    EXPECT_TRUE(number_->Body()->hasFocus());
    EXPECT_EQ(number_->Value(), Variant(before - 1));
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace
