// An edit's extra buttons as the user works them: a click or the shortcut whose handler takes the
// button (or the whole edit) away, and a linked action whose state the button shows at once.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "tests/grid/base/desktop_editing_ways.h"

#include "data/variant.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::grid;

namespace {

// A window with an edit that has one shown extra button, Ctrl+E its shortcut.
struct EditWithButton {
  EditWithButton() {
    window->setGeometry(20, 20, 300, 100);
    edit = new TCustomDBEditX(window.get());
    edit->setGeometry(10, 10, 240, 26);
    extra = edit->EditButtons().Add();
    extra->SetVisible(true);
    extra->SetStyle(ebsEllipsisX);
    extra->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
  }
  bool ShowFocused() {
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get())) return false;
    edit->Body()->setFocus();
    return QTest::qWaitFor([&] { return edit->Body()->hasFocus(); });
  }

  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QPointer<TCustomDBEditX> edit;
  TEditButtonX* extra;
};

// The handler of the click, or of the press before it, deletes the button, or the window with the
// edit in it: the click ends without touching the freed button, its control or the edit (a crash
// or an AddressSanitizer report else), and the handler ran once.
TEST(EditButtonClicks, AHandlerThatTakesTheButtonOrTheEditAwayEndsTheClickSafely) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  struct Case {
    const char* what;
    bool wholeWindow;
    bool byKey;
    bool onPress;
  };
  const Case cases[] = {
      {"button deleted, click", false, false, false},
      {"button deleted, shortcut", false, true, false},
      {"window deleted, click", true, false, false},
      {"window deleted, shortcut", true, true, false},
      {"button deleted by the press, click", false, false, true},
      {"button deleted by the press, shortcut", false, true, true},
      {"window deleted by the press, click", true, false, true},
      {"window deleted by the press, shortcut", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditWithButton e;
    int clicks = 0;
    // Left unhandled, so that the edit would go on to the button's own drop-down.
    const auto takeAway = [&, c] {
      ++clicks;
      if (c.wholeWindow) e.window.reset();
      else e.edit->EditButtons().Delete(0);
    };
    if (c.onPress) e.extra->OnDown = [takeAway](QObject*, bool, bool&, bool&) { takeAway(); };
    else e.extra->OnClick = [takeAway](QObject*, bool&) { takeAway(); };
    ASSERT_TRUE(e.ShowFocused());
    QPointer<TEditButtonControlX> control = e.edit->ButtonControl(1);
    ASSERT_TRUE(control && control->isVisible());
    if (c.byKey) {
      QTest::keyClick(e.edit->Body(), Qt::Key_E, Qt::ControlModifier);
    } else {
      const QPoint at = control->rect().center();
      QTest::mousePress(control, Qt::LeftButton, {}, at);
      // A control the press took away gets no release; a stand-in takes it, so the button is up.
      QWidget standIn;
      QTest::mouseRelease(control ? static_cast<QWidget*>(control.data()) : &standIn, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(clicks, 1);
    QApplication::processEvents();
    if (c.wholeWindow) {
      EXPECT_TRUE(e.edit.isNull());
    } else {
      ASSERT_FALSE(e.edit.isNull());
      EXPECT_EQ(e.edit->EditButtons().Count(), 0);
      EXPECT_EQ(e.edit->ButtonControlCount(), 1);
      // The shortcut of the button that went clicks nothing now.
      QTest::keyClick(e.edit->Body(), Qt::Key_E, Qt::ControlModifier);
      EXPECT_EQ(clicks, 1);
    }
    e.window.reset();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A button linked to an action shows the action's state as it changes: disabled, hidden, shown
// again; a click of the enabled button runs the action once.
TEST(EditButtonClicks, TheLinkedActionsStateShowsOnTheButtonAtOnce) {
  EditWithButton e;
  QAction action(QStringLiteral("Look up"));
  int runs = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
  e.extra->SetAction(&action);
  ASSERT_TRUE(e.ShowFocused());
  TEditButtonControlX* control = e.edit->ButtonControl(1);
  ASSERT_TRUE(control->isVisible());
  const int widthShown = e.edit->ButtonWidth();

  action.setEnabled(false);
  EXPECT_FALSE(control->isEnabled());
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  QTest::keyClick(e.edit->Body(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(runs, 0);

  action.setEnabled(true);
  EXPECT_TRUE(control->isEnabled());
  action.setVisible(false);
  EXPECT_FALSE(control->isVisible());
  EXPECT_LT(e.edit->ButtonWidth(), widthShown);
  action.setVisible(true);
  EXPECT_TRUE(control->isVisible());
  EXPECT_EQ(e.edit->ButtonWidth(), widthShown);

  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  EXPECT_EQ(runs, 1);
}

// A button whose shortcut is a clipboard or undo key (Ctrl+V, Shift+Insert, Ctrl+X, Shift+Delete,
// Ctrl+Z, and on X11 also Ctrl+Shift+Insert, F18, F20, F14) takes the key before the edit pastes,
// cuts or undoes, in every edit kind, also in a read-only edit: the button is pressed once and the
// text stays.
TEST(EditButtonClicks, AButtonsShortcutComesBeforeTheClipboardKeys) {
  std::vector<QKeyCombination> keys = {
      QKeyCombination(Qt::ControlModifier, Qt::Key_V), QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert),
      QKeyCombination(Qt::ControlModifier, Qt::Key_X), QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete),
      QKeyCombination(Qt::ControlModifier, Qt::Key_Z)};
  for (const auto& platform :
       desktop_editing::PlatformEditingKeys({QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo}))
    keys.push_back(platform.key);
  const struct {
    const char* what;
    std::function<TCustomDBEditX*(QWidget*)> make;
  } kinds[] = {
      {"text edit", [](QWidget* parent) { return new TCustomDBEditX(parent); }},
      {"number edit", [](QWidget* parent) { return new TDBNumberEditX(parent); }},
      {"list-limited combo",
       [](QWidget* parent) {
         auto* combo = new TDBComboBoxX(parent);
         combo->SetItems({QStringLiteral("12"), QStringLiteral("34")});
         combo->SetLimitTextToListValues(true);
         return combo;
       }},
  };
  QApplication::clipboard()->setText(QStringLiteral("34"));
  if (QApplication::clipboard()->supportsSelection())
    QApplication::clipboard()->setText(QStringLiteral("34"), QClipboard::Selection);
  for (const auto& kind : kinds) {
    for (const QKeyCombination key : keys) {
      for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(std::string(kind.what) + ", " + QKeySequence(key).toString().toStdString() +
                     (readOnly ? ", read-only" : ""));
        QWidget window;
        window.setGeometry(20, 20, 300, 100);
        TCustomDBEditX* edit = kind.make(&window);
        edit->setGeometry(10, 10, 240, 26);
        TEditButtonX* extra = edit->EditButtons().Add();
        extra->SetVisible(true);
        extra->SetStyle(ebsEllipsisX);
        extra->SetShortCut(KeySequenceToShortCutX(QKeySequence(key)));
        int clicks = 0;
        extra->OnClick = [&clicks](QObject*, bool&) { ++clicks; };
        edit->SetValue(Variant(12));
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->Body()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
        // Something to undo, then all of it selected.
        QTest::keyClick(edit->Body(), Qt::Key_End);
        QTest::keyClick(edit->Body(), Qt::Key_Backspace);
        edit->SetReadOnly(readOnly);
        edit->SelectAll();
        const QString before = edit->Text();
        QTest::keyClick(edit->Body(), key.key(), key.keyboardModifiers());
        QApplication::processEvents();
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(edit->Text().toStdString(), before.toStdString());
      }
    }
  }
}

// An action with no tool tip of its own gives the button no hint: the action's caption is not one.
TEST(EditButtonHints, AnActionWithoutAToolTipGivesNoHint) {
  struct Case {
    const char* text;
    const char* toolTip;
    const char* hint;
  };
  const Case cases[] = {
      {"Look up", nullptr, ""},
      {"&Look up", nullptr, ""},
      {"Look up...", nullptr, ""},
      {"&Find", "Find a record", "Find a record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QAction action(QString::fromUtf8(c.text));
    if (c.toolTip) action.setToolTip(QString::fromUtf8(c.toolTip));
    auto button = TEditButtonX::CreateWithEditControl(nullptr);
    button->SetAction(&action);
    EXPECT_EQ(button->Hint(), QString::fromUtf8(c.hint));
  }
}

}  // namespace
