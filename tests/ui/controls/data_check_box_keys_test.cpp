// The data-aware check box under the keyboard handling the program installs at start: its
// caption's mnemonic, pressed while the focus is in another box, toggles it as a click does, once
// the focus is there; not when that other box took the focus back.
#include "grid/base/edits/db_check_box.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "ui/main/program_start.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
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

// The mnemonic's click waits for the focus to settle on the box: the focus moved on, or the box
// disabled or hidden, before then.
TEST_F(CheckBoxMnemonicTest, WhatTheMnemonicShowsIsWhatLeavingStores) {
  FocusOther();
  QTest::keyClick(other_, Qt::Key_A, Qt::AltModifier);
  FocusOther();
  QApplication::processEvents();
  EXPECT_FALSE(box_->isDown());
  EXPECT_EQ(box_->DataLink().UnboundValue(), Variant(box_->State() == Qt::Checked));
}

TEST_F(CheckBoxMnemonicTest, NoToggleOnceTheBoxIsDisabledOrHidden) {
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    FocusOther();
    const Qt::CheckState before = box_->State();
    QTest::keyClick(other_, Qt::Key_A, Qt::AltModifier);
    if (hide) box_->hide();
    else box_->setEnabled(false);
    QApplication::processEvents();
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

namespace velmora::ui {
namespace {

// The mnemonic followed at once by Enter on the dialog's default button, or by that button's own
// mnemonic: the button's handler finds the toggle stored, as after a click on the box, and the
// box shows what was stored.
TEST_F(CheckBoxMnemonicTest, ASaveRightAfterTheMnemonicStoresTheToggle) {
  auto* save = new QPushButton(QStringLiteral("&Save 保存"), &dialog_);
  save->setDefault(true);
  dialog_.layout()->addWidget(save);
  save->show();
  QList<Variant> saved;
  QObject::connect(save, &QPushButton::clicked, save, [&] { saved << box_->DataLink().UnboundValue(); });
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } saves[] = {{"Enter", Qt::Key_Return, Qt::NoModifier}, {"the button's mnemonic", Qt::Key_S, Qt::AltModifier}};
  bool checked = false;
  for (const auto& way : saves) {
    SCOPED_TRACE(way.what);
    saved.clear();
    FocusOther();
    QTest::keyClick(other_, Qt::Key_A, Qt::AltModifier);
    // The focus settles before the next key comes.
    QApplication::processEvents();
    ASSERT_TRUE(box_->hasFocus());
    checked = !checked;
    QTest::keyClick(QApplication::focusWidget(), way.key, way.mods);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }));
    EXPECT_EQ(saved.front(), Variant(checked));
    EXPECT_EQ(box_->State(), checked ? Qt::Checked : Qt::Unchecked);
  }
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

// A box inside a group box, its mnemonic pressed twice before the focus change has settled and
// then twice more after it: each press toggles it once, and leaving stores what it shows.
TEST_F(CheckBoxMnemonicTest, EachMnemonicTogglesOnceAlsoInAGroupBox) {
  auto* group = new QGroupBox(QStringLiteral("Group 分组"), &dialog_);
  auto* boxed = new grid::TDBCheckBoxX(group);
  boxed->setText(QStringLiteral("&Keep 保留"));
  (new QVBoxLayout(group))->addWidget(boxed);
  dialog_.layout()->addWidget(group);
  group->show();
  FocusOther();
  QTest::keyClick(other_, Qt::Key_K, Qt::AltModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_TRUE(boxed->hasFocus());
  EXPECT_EQ(boxed->State(), Qt::Unchecked);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_EQ(boxed->State(), Qt::Checked);
  FocusOther();
  EXPECT_EQ(boxed->DataLink().UnboundValue(), Variant(true));
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

// The focus is in a masked edit left incomplete, whose check refuses the leaving and takes the
// focus back: the box's mnemonic toggles nothing, the refusal is told once; completed, the edit
// lets the focus go and the same mnemonic toggles the box.
TEST_F(CheckBoxMnemonicTest, NoToggleWhenAMaskedEditRefusedToLetTheFocusGo) {
  QStringList errors;
  const grid::ErrorReporter previous = grid::SetErrorReporter([&](const QString& message) { errors << message; });
  auto* code = new grid::TCustomDBEditX(&dialog_);
  dialog_.layout()->addWidget(code);
  code->show();
  code->SetEditMask(QStringLiteral("000;1;_"));
  code->Body()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([code] { return code->Body()->hasFocus(); }));
  code->SetCursorPosition(0);
  QTest::keyClicks(code->Body(), QStringLiteral("1"));
  QTest::keyClick(code->Body(), Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty() && code->Body()->hasFocus(); }));
  QApplication::processEvents();
  EXPECT_EQ(box_->State(), Qt::Unchecked);
  EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  QTest::keyClicks(code->Body(), QStringLiteral("23"));
  QTest::keyClick(code->Body(), Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return box_->State() == Qt::Checked; }));
  EXPECT_TRUE(box_->hasFocus());
  EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  grid::SetErrorReporter(previous);
}

}  // namespace
}  // namespace velmora::ui
