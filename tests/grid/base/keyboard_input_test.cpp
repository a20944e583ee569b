// What the keyboard brings besides key presses: menu requests by Shift+F10 and the Menu key, and
// input-method commits turned into the key presses that would have typed them.
#include "grid/base/tools/keyboard_context_menu.h"
#include "grid/base/tools/typed_text.h"
#include "tests/support/window_system.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

// Counts the menu requests a widget gets, with their reason.
class MenuTarget : public QLineEdit {
 public:
  int requests = 0;
  QContextMenuEvent::Reason reason = QContextMenuEvent::Other;
  QPoint at;

 protected:
  // Records the reason and position of each request and accepts it, so a test can tell a keyboard
  // request from others and see where it landed.
  void contextMenuEvent(QContextMenuEvent* event) override {
    ++requests;
    reason = event->reason();
    at = event->pos();
    event->accept();
  }
};

TEST(KeyboardContextMenu, ShiftF10AndTheMenuKeyOpenTheFocusedWidgetsMenuOnce) {
  InstallKeyboardContextMenus(qApp);
  InstallKeyboardContextMenus(qApp);  // a second call adds no second filter
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* other = new MenuTarget;
  auto* focused = new MenuTarget;
  layout->addWidget(other);
  layout->addWidget(focused);
  window.show();
  // Key clicks reach a widget only once its window is active and it has focus, so the test waits
  // for both before pressing anything.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  focused->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(focused->hasFocus()); })) << "focused->hasFocus()";

  QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier);
  // One request after installing twice; a second filter would make this 2.
  EXPECT_EQ(focused->requests, 1);
  EXPECT_EQ(focused->reason, QContextMenuEvent::Keyboard);
  // A keyboard request carries a position inside the widget rather than the mouse's.
  EXPECT_TRUE(focused->rect().contains(focused->at));
  velmora::PressMenuKey(focused);
  EXPECT_EQ(focused->requests, 2);
  // The unfocused sibling gets nothing from either key.
  EXPECT_EQ(other->requests, 0);

  // F10 alone and Ctrl+Shift+F10 are no menu keys; the text is left as it was.
  focused->setText(QStringLiteral("价格"));
  QTest::keyClick(focused, Qt::Key_F10);
  QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(focused->requests, 2);
  EXPECT_EQ(focused->text(), QStringLiteral("价格"));
}

TEST(KeyboardContextMenu, AWidgetWithACustomMenuHearsTheRequest) {
  InstallKeyboardContextMenus(qApp);
  QLineEdit edit;
  // With the CustomContextMenu policy Qt emits customContextMenuRequested instead of calling
  // contextMenuEvent, so this checks that the keyboard request reaches that signal too.
  edit.setContextMenuPolicy(Qt::CustomContextMenu);
  int requests = 0;
  QObject::connect(&edit, &QWidget::customContextMenuRequested, [&] { ++requests; });
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  edit.setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(edit.hasFocus()); })) << "edit.hasFocus()";
  QTest::keyClick(&edit, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(requests, 1);
}

// One expected conversion: the committed text and, in order, the key presses it should give.
struct TypedCase {
  QString text;
  std::vector<std::pair<int, QString>> keys;  // key code and text of each press
};

TEST(TypedText, ACommitBecomesTheKeyPressesThatWouldHaveTypedIt) {
  // ASCII letters and digits get their Qt key codes; CJK, symbols, an emoji (two UTF-16 units,
  // still one press) and full-width digits get key 0 with the character as text; tab and newline
  // become Key_Tab and Key_Return; an empty commit gives no presses.
  const std::vector<TypedCase> cases = {
      {QStringLiteral("a1"), {{Qt::Key_A, QStringLiteral("a")}, {Qt::Key_1, QStringLiteral("1")}}},
      {QStringLiteral("中文"), {{0, QStringLiteral("中")}, {0, QStringLiteral("文")}}},
      {QStringLiteral("™😀"), {{0, QStringLiteral("™")}, {0, QStringLiteral("😀")}}},
      {QStringLiteral("x\ty\n"),
       {{Qt::Key_X, QStringLiteral("x")}, {Qt::Key_Tab, QStringLiteral("\t")}, {Qt::Key_Y, QStringLiteral("y")},
        {Qt::Key_Return, QStringLiteral("\n")}}},
      {QStringLiteral("１２"), {{0, QStringLiteral("１")}, {0, QStringLiteral("２")}}},
      {QString(), {}},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const auto keys = TypedKeyEvents(c.text);
    // ASSERT stops the case on a size mismatch, so the index loop below never reads past either
    // list.
    ASSERT_EQ(keys.size(), c.keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i]->type(), QEvent::KeyPress);
      EXPECT_EQ(keys[i]->key(), c.keys[i].first);
      EXPECT_EQ(keys[i]->text(), c.keys[i].second);
      // Every synthesized press is plain, with no modifier even for tab or return.
      EXPECT_EQ(keys[i]->modifiers(), Qt::NoModifier);
    }
  }
}

TEST(TypedText, OnlyAPlainCommitIsTyping) {
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("中"));
  EXPECT_TRUE(IsPlainCommit(commit));

  // A preedit string means composition is still going on, so the event is no plain commit.
  QInputMethodEvent composing(QStringLiteral("zhong"), {});
  EXPECT_FALSE(IsPlainCommit(composing));

  QInputMethodEvent replacing;
  // A replacement start of -1 and length 1 rewrites the character before the cursor, which typing
  // would not do.
  replacing.setCommitString(QStringLiteral("中"), -1, 1);
  EXPECT_FALSE(IsPlainCommit(replacing));

  // An event committing nothing is not typing either.
  EXPECT_FALSE(IsPlainCommit(QInputMethodEvent()));
}

}  // namespace
