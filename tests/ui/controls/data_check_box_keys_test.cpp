// The data-aware check box under the keyboard handling the program installs at start: its
// caption's mnemonic, pressed while the focus is in another box, toggles it as a click does, once
// the focus is there; not when that other box took the focus back.
#include "grid/base/edits/db_check_box.h"
#include "ui/main/program_start.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

class CheckBoxMnemonicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallKeyboardHandling(QCoreApplication::instance());
    box_ = new grid::TDBCheckBoxX(&dialog_);
    box_->setText(QStringLiteral("&Active 在售"));
    other_ = new QLineEdit(&dialog_);
    auto* layout = new QVBoxLayout(&dialog_);
    layout->addWidget(box_);
    layout->addWidget(other_);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  }
  void FocusOther() {
    other_->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
  }
  QDialog dialog_;
  grid::TDBCheckBoxX* box_;
  QLineEdit* other_;
};

TEST_F(CheckBoxMnemonicTest, TheMnemonicTogglesAsAClickDoes) {
  for (const Qt::CheckState expected : {Qt::Checked, Qt::Unchecked}) {
    FocusOther();
    QTest::keyClick(other_, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box_->State() == expected && !box_->isDown(); }));
    EXPECT_TRUE(box_->hasFocus());
  }
  // Leaving stores it.
  FocusOther();
  EXPECT_EQ(box_->DataLink().UnboundValue(), Variant(false));
}

TEST_F(CheckBoxMnemonicTest, NoToggleWhenTheFocusWasTakenBack) {
  QObject::connect(other_, &QLineEdit::editingFinished, other_, [this] {
    QTimer::singleShot(0, other_, [this] { other_->setFocus(Qt::OtherFocusReason); });
  });
  FocusOther();
  QTest::keyClicks(other_, QStringLiteral("x"));
  QTest::keyClick(other_, Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
  QApplication::processEvents();
  EXPECT_FALSE(box_->isDown());
  EXPECT_EQ(box_->State(), Qt::Unchecked);
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

// Tells when a timer has run on the box: the delayed click of its mnemonic.
class TimerSeen final : public QObject {
 public:
  explicit TimerSeen(QObject* watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Timer) seen = true;
    return false;
  }
  bool seen = false;
};

// The mnemonic's click comes a moment after the key: the focus moved on, or the box disabled or
// hidden, in that moment.
TEST_F(CheckBoxMnemonicTest, WhatTheMnemonicShowsIsWhatLeavingStores) {
  FocusOther();
  TimerSeen clicked(box_);
  QTest::keyClick(other_, Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return box_->isDown(); }));
  FocusOther();
  ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.seen; }));
  EXPECT_EQ(box_->DataLink().UnboundValue(), Variant(box_->State() == Qt::Checked));
}

TEST_F(CheckBoxMnemonicTest, NoToggleOnceTheBoxIsDisabledOrHidden) {
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    FocusOther();
    const Qt::CheckState before = box_->State();
    TimerSeen clicked(box_);
    QTest::keyClick(other_, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return box_->isDown(); }));
    if (hide) box_->hide();
    else box_->setEnabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.seen; }));
    EXPECT_EQ(box_->State(), before);
    box_->show();
    box_->setEnabled(true);
  }
}

// On a box that holds the focus the mnemonic toggles at once, as a click there, each time.
TEST_F(CheckBoxMnemonicTest, OnTheFocusedBoxTheMnemonicTogglesAtOnce) {
  box_->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([this] { return box_->hasFocus(); }));
  QTest::keyClick(box_, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(box_->State(), Qt::Checked);
  QTest::keyClick(box_, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  QApplication::processEvents();
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  FocusOther();
  EXPECT_EQ(box_->DataLink().UnboundValue(), Variant(false));
}

}  // namespace
}  // namespace velmora::ui
