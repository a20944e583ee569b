// An edit button with a drop-down menu: pressed with the mouse or by its shortcut, the menu pops
// up under the button's lower-left corner, the button does not stay pressed and the release
// makes no click of it; a menu freed meanwhile leaves the button plain.
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;
using namespace velmora::grid;

namespace {

// Four cases, main or extra button each pressed by the mouse or by Ctrl+M; each case builds its
// own window, edit and menu, so nothing is left over from the case before.
TEST(EditButtonMenus, APressOrTheShortcutPopsTheMenuUnderTheButton) {
  QStringList errors;
  // Every error reported while the cases run is gathered here and must be none at the end; the
  // reporter that was set before is put back first.
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  for (const bool main : {true, false}) {
    for (const bool byKey : {false, true}) {
      SCOPED_TRACE(std::string(main ? "main button" : "extra button") + (byKey ? ", shortcut" : ", mouse"));
      QWidget window;
      window.setGeometry(20, 20, 300, 100);
      auto* edit = new TCustomDBEditX(&window);
      edit->setGeometry(10, 10, 240, 26);
      edit->EditButton().SetVisible(true);
      TEditButtonX* extra = edit->EditButtons().Add();
      // The main button is the edit's own, the extra one the first added, whose control is number
      // 1 below.
      TEditButtonX& button = main ? edit->EditButton() : *extra;
      QMenu menu;
      menu.addAction(QStringLiteral("one"));
      button.SetDropdownMenu(&menu);
      button.SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_M)));
      // The menu press must reach the press handler once and the click handler never.
      int downs = 0, clicks = 0;
      // The main button's press reaches the edit's handler, an extra one's its own.
      if (main) edit->OnButtonDown = [&downs](QObject*, bool, bool&, bool&) { ++downs; };
      else button.OnDown = [&downs](QObject*, bool, bool&, bool&) { ++downs; };
      button.OnClick = [&clicks](QObject*, bool&) { ++clicks; };
      window.show();
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      edit->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));

      // Control 0 is the main button's, 1 the first extra button's.
      TEditButtonControlX* control = edit->ButtonControl(main ? 0 : 1);
      if (byKey) {
        // Sent to the focused body, where a user's keys land.
        QTest::keyClick(edit->Body(), Qt::Key_M, Qt::ControlModifier);
      } else {
        QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
        // Checked while the mouse is still held, since the popup's appearing is what must leave
        // the button up.
        EXPECT_FALSE(control->isDown()) << "the button stays pressed under its menu";
        QTest::mouseRelease(control, Qt::LeftButton, {}, control->rect().center());
        EXPECT_EQ(clicks, 0) << "the release under the menu clicked the button";
      }
      // Waited for, as the menu may show only once the event loop has run.
      ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
      // The menu's top-left corner is the button's bottom-left one on screen: a control at (250,
      // 30) on screen and 22 high puts the menu at (250, 52).
      EXPECT_EQ(menu.pos(), control->mapToGlobal(QPoint(0, control->height())));
      EXPECT_FALSE(control->isDown());
      EXPECT_EQ(downs, 1);
      // Hidden so the menu's closing does not fall into the next case.
      menu.hide();
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The menu is freed before the window shows: the button must let go of it by itself, so both the
// getter and a click find no menu.
TEST(EditButtonMenus, AFreedMenuLeavesAPlainButton) {
  QWidget window;
  window.setGeometry(20, 20, 300, 100);
  auto* edit = new TCustomDBEditX(&window);
  edit->setGeometry(10, 10, 240, 26);
  TEditButtonX* extra = edit->EditButtons().Add();
  auto* menu = new QMenu;
  extra->SetDropdownMenu(menu);
  delete menu;
  EXPECT_EQ(extra->DropdownMenu(), nullptr);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int clicks = 0;
  extra->OnClick = [&clicks](QObject*, bool&) { ++clicks; };
  TEditButtonControlX* control = edit->ButtonControl(1);
  // With the menu gone the press is an ordinary click and reaches the click handler once.
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  EXPECT_EQ(clicks, 1);
}

}  // namespace

// The window holding the edit is freed by an item of a button's menu, the menu kept elsewhere:
// chosen by Enter or by its mnemonic, the press and the menu end without touching the freed edit
// or its buttons, and the menu can be shown again.
TEST(EditButtonMenus, AMenuItemThatFreesTheEditsWindowEndsSafely) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  QMenu menu;
  // One menu outlives every window of the four cases; the ampersand makes C the item's mnemonic.
  QAction* item = menu.addAction(QStringLiteral("&Close"));
  for (const bool main : {true, false}) {
    for (const bool byMnemonic : {false, true}) {
      SCOPED_TRACE(std::string(main ? "main button" : "extra button") + (byMnemonic ? ", mnemonic" : ", Enter"));
      auto window = std::make_unique<QWidget>();
      window->setGeometry(20, 20, 300, 100);
      auto* edit = new TCustomDBEditX(window.get());
      edit->setGeometry(10, 10, 240, 26);
      edit->EditButton().SetVisible(true);
      TEditButtonX* extra = edit->EditButtons().Add();
      extra->SetVisible(true);
      TEditButtonX& button = main ? edit->EditButton() : *extra;
      button.SetDropdownMenu(&menu);
      int ran = 0;
      // The handler refers to this case's window, so it is disconnected once the case is done;
      // left connected, the next case's item would run it too.
      const QMetaObject::Connection freeing = QObject::connect(item, &QAction::triggered, [&] {
        ++ran;
        window.reset();
      });
      window->show();
      QApplication::setActiveWindow(window.get());
      ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
      // Kept as a guarded pointer, so it reads null once the window takes the control with it.
      QPointer<TEditButtonControlX> control = edit->ButtonControl(main ? 0 : 1);
      ASSERT_TRUE(control && control->isVisible());
      QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
      ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
      // The release that ends the opening press falls outside the menu, so it picks no item and
      // the menu stays up.
      QTest::mouseRelease(&menu, Qt::LeftButton, {}, QPoint(-5, -5));
      if (byMnemonic) {
        QTest::keyClick(&menu, Qt::Key_C);
      } else {
        // Down highlights the only item and Return triggers it.
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
      // Lets the events queued by the closing run while the edit is gone.
      QApplication::processEvents();
      QObject::disconnect(freeing);
      EXPECT_EQ(ran, 1);
      EXPECT_FALSE(window);
      EXPECT_FALSE(control);
      // The menu shows again after its button was freed under it.
      menu.popup(QPoint(40, 40));
      EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
      menu.hide();
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A press on the button while its menu shows only closes the menu: it does not pop it up again.
TEST(EditButtonMenus, APressOnTheButtonClosesItsMenu) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  for (const bool main : {true, false}) {
    SCOPED_TRACE(main ? "main button" : "extra button");
    QWidget window;
    window.setGeometry(20, 20, 300, 100);
    auto* edit = new TCustomDBEditX(&window);
    edit->setGeometry(10, 10, 240, 26);
    edit->EditButton().SetVisible(true);
    TEditButtonX* extra = edit->EditButtons().Add();
    extra->SetVisible(true);
    TEditButtonX& button = main ? edit->EditButton() : *extra;
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    button.SetDropdownMenu(&menu);
    int downs = 0;
    // As above, the main button's press goes to the edit's handler, an extra one's to its own.
    if (main) edit->OnButtonDown = [&downs](QObject*, bool, bool&, bool&) { ++downs; };
    else button.OnDown = [&downs](QObject*, bool, bool&, bool&) { ++downs; };
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TEditButtonControlX* control = edit->ButtonControl(main ? 0 : 1);
    QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    // The release of the opening press over the button's spot picks nothing, and the menu stays
    // open.
    QTest::mouseRelease(&menu, Qt::LeftButton, {}, menu.mapFromGlobal(control->mapToGlobal(control->rect().center())));
    ASSERT_TRUE(menu.isVisible());
    // The closing press, delivered as the platform delivers it: to the popup, outside it.
    const QPoint onButton = menu.mapFromGlobal(control->mapToGlobal(control->rect().center()));
    // The menu lies below the button, so the button's spot is outside the menu's own rectangle.
    QTest::mousePress(&menu, Qt::LeftButton, {}, onButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
    // The release goes to the control, so the press sequence ends and the button is not left down.
    QTest::mouseRelease(control, Qt::LeftButton, {}, control->rect().center());
    QApplication::processEvents();
    // The press that closed the menu did not reach the press handler again: only the opening one
    // counts.
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(control->isDown());
    menu.hide();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
