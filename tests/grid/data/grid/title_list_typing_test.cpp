// Typing while a column's title filter list is open, as a user types into the grid's window:
// the characters search the list and never reach the record behind it; Esc closes the list
// and nothing is written.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_listbox.h"

#include <QInputMethodEvent>

namespace velmora::grid {
namespace {

class TitleListTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    ShowGrid(grid_, d_.source, 420, 300);
    d_.items.Open();
    grid_.STFilter().SetVisible(true);
    grid_.STFilter().SetLocation(stflInTitleFilterX);
    grid_.activateWindow();
    QApplication::setActiveWindow(&grid_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid_));
    grid_.setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(grid_.hasFocus()); })) << "grid_.hasFocus()";
  }
  void TearDown() override { SetErrorReporter(previous_); }

  // Opens the title list of a column with the keyboard, its search clock in the test's hands.
  TPopupListboxX* OpenList(const char* field) {
    grid_.SetSelectedIndex(grid_.GetFieldColumns(QString::fromLatin1(field))->Index());
    QTest::keyClick(&grid_, Qt::Key_T, Qt::ControlModifier);
    TPopupListboxX* list = grid_.STFilter().TitleList();
    if (!list || !list->isVisible()) return nullptr;
    list->Clock = [this] { return now_; };
    return list;
  }
  // Keys the way the platform delivers them: to the grid's window, which hands them to the
  // open popup.
  void Type(const QString& text) {
    for (const QChar ch : text) {
      QTest::keyClick(grid_.windowHandle(), ch.toLatin1());
      now_ += 100;
    }
  }
  QString Selected(TPopupListboxX* list) { return list->ItemText(list->ItemIndex()); }
  QString StoredName(int id) {
    return d_.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = ?"), {Variant(id)});
  }

  GridDb d_{12};
  RecordingGrid grid_;
  qint64 now_ = 100000;
  QStringList errors_;
  ErrorReporter previous_;
};

TEST_F(TitleListTyping, LettersSearchTheListAndEscWritesNothing) {
  TPopupListboxX* list = OpenList("Name");
  ASSERT_TRUE(list);
  Type(QStringLiteral("(cu"));
  EXPECT_EQ(list->SearchText(), QStringLiteral("(cu"));
  EXPECT_EQ(Selected(list), QStringLiteral("(Custom...)"));
  EXPECT_EQ(d_.items.State(), dsBrowse);
  EXPECT_FALSE(grid_.EditorMode());
  QTest::keyClick(grid_.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!list->isVisible()); })) << "!list->isVisible()";
  EXPECT_FALSE(grid_.STFilter().TitleFilterListOpen());
  // The next row move has nothing to save.
  QTest::keyClick(&grid_, Qt::Key_Down);
  EXPECT_EQ(d_.items.State(), dsBrowse);
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Alt with a letter over the open list is no typed letter: it goes to the window (closing the
// list), the list's choice and search are left as they were, and nothing reaches the record.
TEST_F(TitleListTyping, AltWithALetterNeitherSearchesNorEdits) {
  TPopupListboxX* list = OpenList("Name");
  ASSERT_TRUE(list);
  Type(QStringLiteral("(c"));
  ASSERT_EQ(Selected(list), QStringLiteral("(Clear filter)"));
  QTest::keyClick(grid_.windowHandle(), Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(list->SearchText(), QStringLiteral("(c"));
  EXPECT_EQ(Selected(list), QStringLiteral("(Clear filter)"));
  EXPECT_EQ(d_.items.State(), dsBrowse);
  EXPECT_FALSE(grid_.EditorMode());
  QTest::keyClick(grid_.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!list->isVisible()); })) << "!list->isVisible()";
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Its search starts anew after a pause, for typed keys and for
// text an input method commits alike.
TEST_F(TitleListTyping, TheSearchStartsAnewAfterAPauseForTypedAndCommittedText) {
  TPopupListboxX* list = OpenList("Price");
  ASSERT_TRUE(list);
  Type(QStringLiteral("(a"));
  EXPECT_EQ(Selected(list), QStringLiteral("(Apply filter)"));
  now_ += TPopupListboxX::kSearchResetMs + 1;
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("("));
  QApplication::sendEvent(QGuiApplication::focusObject(), &commit);
  EXPECT_EQ(list->SearchText(), QStringLiteral("("));
  EXPECT_EQ(Selected(list), QStringLiteral("(Clear filter)"));
  now_ += 100;
  QInputMethodEvent more;
  more.setCommitString(QStringLiteral("e"));
  QApplication::sendEvent(QGuiApplication::focusObject(), &more);
  EXPECT_EQ(list->SearchText(), QStringLiteral("(e"));
  EXPECT_EQ(Selected(list), QStringLiteral("(Empty)"));
  EXPECT_EQ(d_.items.State(), dsBrowse);
  EXPECT_FALSE(grid_.EditorMode());
  QTest::keyClick(grid_.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!list->isVisible()); })) << "!list->isVisible()";
  EXPECT_EQ(d_.db.Text(QStringLiteral("SELECT Price FROM items WHERE ID = 1")), QStringLiteral("1.5"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid
