// Retyping a number on the options page as a user does: Backspace (or Delete) empties the edit,
// then the new number is typed. The fallback for an empty edit and the cut to the maximum are
// what leaving the edit applies; while the user types, the edit shows what was typed.
#include "tests/ui/main/window_fixture.h"
#include "tests/ui/options/dialog_fixture.h"

#include "data/variant.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/options/options_page.h"

#include <QApplication>
#include <QClipboard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace velmora::ui {
namespace {

class NumberRetypingTest : public WindowTest {
 protected:
  void StartPage() {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
    QTabBar* bar = window_->DownloadPGC->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(window_->DownloadPGC->currentIndex(), 1);
  }
};

TEST_F(NumberRetypingTest, AnEmptiedEditTakesTheNewNumberTypedIntoIt) {
  ASSERT_NO_FATAL_FAILURE(StartPage());
  OptionsPage& o = *window_->Options;
  struct Row {
    grid::TDBNumberEditX* edit;
    Qt::Key eraser;
    const char* typed;
    const char* shown;
  } const rows[] = {
      {o.DBNEdit, Qt::Key_Backspace, "8", "8"},           // item threads, 1 to 20, fallback 5
      {o.DBListNEdit, Qt::Key_Delete, "3", "3"},          // list threads
      {o.PageTimeoutEdt, Qt::Key_Backspace, "30", "30"},  // page time-out, fallback 60
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edit->objectName().toStdString());
    row.edit->setFocus();
    row.edit->SelectAll();
    QTest::keyClick(row.edit->Body(), row.eraser);
    QTest::keyClicks(row.edit->Body(), QString::fromLatin1(row.typed));
    EXPECT_EQ(row.edit->Text(), QString::fromLatin1(row.shown));
  }
}

// On the X11 desktop Delete and Shift+Delete carry the DEL character as their text: they still
// empty the edit (Shift+Delete cutting the number), and the new number typed is the one shown.
TEST_F(NumberRetypingTest, TheDesktopsDeleteAndShiftDeleteEmptyTheEdit) {
  ASSERT_NO_FATAL_FAILURE(StartPage());
  OptionsPage& o = *window_->Options;
  struct Row {
    grid::TDBNumberEditX* edit;
    Qt::KeyboardModifiers modifiers;
    const char* typed;
  } const rows[] = {
      {o.DBListNEdit, Qt::NoModifier, "3"},
      {o.DBNEdit, Qt::ShiftModifier, "8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edit->objectName().toStdString());
    row.edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row.edit->Body()->hasFocus(); }));
    const QString before = row.edit->Text();
    ASSERT_FALSE(before.isEmpty());
    row.edit->SelectAll();
    QTest::sendKeyEvent(QTest::Click, row.edit->Body(), Qt::Key_Delete, QStringLiteral("\x7f"), row.modifiers);
    EXPECT_EQ(row.edit->Text(), QString());
    if (row.modifiers & Qt::ShiftModifier) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->text() == before; }));
    }
    QTest::keyClicks(row.edit->Body(), QString::fromLatin1(row.typed));
    EXPECT_EQ(row.edit->Text(), QString::fromLatin1(row.typed));
  }
}

// Deleting can leave a text that reads as no number (an exponent mark with nothing before it):
// the user is told once in the program's error box, and the number the edit had stays.
TEST_F(NumberRetypingTest, ATextLeftThatIsNoNumberIsToldOnceAndTheNumberStays) {
  ASSERT_NO_FATAL_FAILURE(StartPage());
  grid::TDBNumberEditX* edit = window_->Options->DBNEdit;
  edit->setFocus();
  edit->SelectAll();
  QTest::keyClicks(edit->Body(), QStringLiteral("1E1"));
  ASSERT_EQ(edit->Value(), Variant(10.0));
  prompts_.ExpectMessage(ProductTitle(), PromptIcon::Error, QStringLiteral("'E1' is not a valid floating point value."),
                         PromptAnswer::Ok);
  QTest::keyClick(edit->Body(), Qt::Key_Home);
  QTest::keyClick(edit->Body(), Qt::Key_Delete);
  EXPECT_EQ(edit->Text(), QStringLiteral("E1"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return prompts_.Pending() == 0; }));
  EXPECT_EQ(edit->Value(), Variant(10.0));
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
  EXPECT_EQ(edit->Text(), QStringLiteral("10"));
}

}  // namespace
}  // namespace velmora::ui
