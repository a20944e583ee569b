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

using namespace velmora;
using namespace velmora::grid;

namespace {

TEST(EditButtonMenus, APressOrTheShortcutPopsTheMenuUnderTheButton) {
  QStringList errors;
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
      TEditButtonX& button = main ? edit->EditButton() : *extra;
      QMenu menu;
      menu.addAction(QStringLiteral("one"));
      button.SetDropdownMenu(&menu);
      button.SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_M)));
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

      TEditButtonControlX* control = edit->ButtonControl(main ? 0 : 1);
      if (byKey) {
        QTest::keyClick(edit->Body(), Qt::Key_M, Qt::ControlModifier);
      } else {
        QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
        EXPECT_FALSE(control->isDown()) << "the button stays pressed under its menu";
        QTest::mouseRelease(control, Qt::LeftButton, {}, control->rect().center());
        EXPECT_EQ(clicks, 0) << "the release under the menu clicked the button";
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
      EXPECT_EQ(menu.pos(), control->mapToGlobal(QPoint(0, control->height())));
      EXPECT_FALSE(control->isDown());
      EXPECT_EQ(downs, 1);
      menu.hide();
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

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
  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
