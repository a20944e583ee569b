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
