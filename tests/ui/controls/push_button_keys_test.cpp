// Buttons pressed from the keyboard take the focus first, as the program installs it at start:
// Enter on a dialog's default button and a button's mnemonic leave the number edit being typed in
// (its clamp to the range runs) before the button's handler reads it, and a button whose focus an
// edit's check took back does not click.
#include "grid/base/edits/number_edit.h"
#include "ui/main/program_start.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

// A dialog with a thread count (1 to 20) and a default "&O确定" that reads it.
class CountDialog : public QDialog {
 public:
  CountDialog() {
    Count = new grid::TDBNumberEditX(this);
    Count->SetDecimalPlaces(0);
    Count->SetMinValue(1);
    Count->SetMaxValue(20);
    Ok = new QPushButton(QStringLiteral("&O确定"), this);
    Ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Count);
    layout->addWidget(Ok);
    connect(Ok, &QPushButton::clicked, this, [this] { read << Count->Text(); });
  }
  grid::TDBNumberEditX* Count;
  QPushButton* Ok;
  QStringList read;
};

class FocusFirstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallKeyboardHandling(QCoreApplication::instance());
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  }
  void Type(const QString& text) {
    dialog_.Count->setFocus(Qt::TabFocusReason);
    dialog_.Count->SelectAll();
    QTest::keyClicks(dialog_.Count->Body(), text);
    ASSERT_EQ(dialog_.Count->Text(), text);
  }
  CountDialog dialog_;
};

TEST_F(FocusFirstTest, EnterAndTheMnemonicLeaveTheEditBeforeTheDefaultButtonReadsIt) {
  struct Row {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  };
  for (const Row& row : {Row{"Return", Qt::Key_Return, Qt::NoModifier}, Row{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                         Row{"mnemonic", Qt::Key_O, Qt::AltModifier}}) {
    SCOPED_TRACE(row.what);
    dialog_.read.clear();
    Type(QStringLiteral("0"));
    QTest::keyClick(QApplication::focusWidget(), row.key, row.mods);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog_.read.isEmpty() && !dialog_.Ok->isDown(); }));
    EXPECT_EQ(dialog_.read, QStringList{QStringLiteral("1")});
    EXPECT_EQ(QApplication::focusWidget(), dialog_.Ok);
  }
}

// An edit whose check refuses the value takes the focus back once the focus change has ended; the
// button then does not click.
TEST_F(FocusFirstTest, AButtonWhoseFocusWasTakenBackDoesNotClick) {
  grid::TDBNumberEditX* count = dialog_.Count;
  count->OnExit = [count](QObject*) {
    if (count->Text() == QLatin1String("13"))
      QTimer::singleShot(0, count, [count] { count->Body()->setFocus(Qt::OtherFocusReason); });
  };
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_O}) {
    Type(QStringLiteral("13"));
    QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_O ? Qt::AltModifier : Qt::NoModifier);
    EXPECT_TRUE(QTest::qWaitFor([count] { return count->isAncestorOf(QApplication::focusWidget()); }));
    QApplication::processEvents();
    EXPECT_FALSE(dialog_.Ok->isDown());
    EXPECT_TRUE(dialog_.read.isEmpty());
  }
  Type(QStringLiteral("12"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog_.read.isEmpty(); }));
  EXPECT_EQ(dialog_.read, QStringList{QStringLiteral("12")});
}

}  // namespace
}  // namespace velmora::ui
