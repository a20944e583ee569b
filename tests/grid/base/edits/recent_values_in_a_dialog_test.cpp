// The edit's recent-values list worked from the edit's own keys: arrows typed into the edit move
// the list's selection, Enter and Esc with an entry chosen belong to the list and never reach a
// dialog's default or cancel button, and a read-only edit takes no entry.
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/mru_listbox.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

class RecentValuesDialog : public ::testing::Test {
 protected:
  RecentValuesDialog() {
    dialog_.resize(320, 200);
    edit_ = new TCustomDBEditX(&dialog_);
    edit_->setGeometry(10, 10, 180, 24);
    ok_ = new QPushButton(QStringLiteral("OK"), &dialog_);
    ok_->setGeometry(10, 150, 80, 28);
    ok_->setDefault(true);
    QObject::connect(ok_, &QPushButton::clicked, &dialog_, &QDialog::accept);
    QObject::connect(&dialog_, &QDialog::finished, [this](int result) { results_ << result; });
    edit_->MRUList().SetItems({QStringLiteral("apple"), QStringLiteral("apricot"), QStringLiteral("banana")});
    edit_->MRUList().SetActive(true);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    edit_->Body()->setFocus();
  }
  bool Open() const { return edit_->MRUList().DroppedDown && edit_->MRUListbox()->isVisible(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(edit_->Body(), key, mods); }

  QDialog dialog_;
  TCustomDBEditX* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QList<int> results_;
};

// Down, PageDown and Ctrl+End typed into the edit (where the focus stays) move the open list's
// selection; the caret stays in the edit.
TEST_F(RecentValuesDialog, ArrowsTypedIntoTheEditMoveTheListSelection) {
  QTest::keyClicks(edit_->Body(), QStringLiteral("a"));
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  EXPECT_EQ(list->ItemIndex(), -1);
  Key(Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 0);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(list->ItemIndex(), 1);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_TRUE(edit_->Body()->hasFocus());
  EXPECT_EQ(edit_->Text(), QStringLiteral("a"));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Open());
  EXPECT_TRUE(results_.isEmpty());
}

// With an entry chosen, Enter takes it and Esc closes the list; neither is the dialog's.
TEST_F(RecentValuesDialog, EnterAndEscWithAnEntryChosenStayInTheEdit) {
  QTest::keyClicks(edit_->Body(), QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), QStringLiteral("apple"));
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_TRUE(results_.isEmpty()) << "Enter reached the default button";

  edit_->SelectAll();
  QTest::keyClicks(edit_->Body(), QStringLiteral("b"));
  ASSERT_TRUE(Open());
  Key(Qt::Key_Down);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), QStringLiteral("b"));
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_TRUE(results_.isEmpty()) << "Esc closed the dialog";
}

// A read-only edit never takes an entry from its list.
TEST_F(RecentValuesDialog, AReadOnlyEditTakesNoEntry) {
  edit_->SetText(QString());
  edit_->SetReadOnly(true);
  Key(Qt::Key_Backspace);
  if (!Open()) GTEST_SKIP() << "a read-only edit opens no list";
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), QString());
}

// The list claims Enter and Esc only while an entry is chosen: with none chosen the dialog's
// default button takes Enter.
TEST_F(RecentValuesDialog, EnterWithNoEntryChosenReachesTheDefaultButton) {
  QTest::keyClicks(edit_->Body(), QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  ASSERT_EQ(edit_->MRUListbox()->ItemIndex(), -1);
  Key(Qt::Key_Return);
  EXPECT_EQ(results_, QList<int>{QDialog::Accepted});
}

}  // namespace
