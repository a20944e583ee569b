// A cell's drop-down form worked with the mouse: a click on the button that opened it closes it
// and does not open it again; the next click opens it.
#include "paint_fixture.h"

#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// A click at a point of the grid's window while a popup is open goes, as the platform sends it,
// through the popup's window.
void ClickThroughPopup(QWidget* popup, QWidget* target) {
  const QPoint global = target->mapToGlobal(target->rect().center());
  QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(global));
}

TEST(CellDropDownFormClicks, TheClickThatClosesTheFormDoesNotOpenItAgain) {
  for (const bool fromEditButton : {false, true}) {
    SCOPED_TRACE(fromEditButton ? "an edit button's form" : "the main button's form");
    EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
    TAxisBarX* name = g.Column("Name");
    TCustomDropDownFormX form;
    form.resize(160, 90);
    int opened = 0;
    name->OnOpenDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, QWidget*&, TDynVarsX*) { ++opened; };
    if (fromEditButton) {
      TEditButtonX* button = name->EditButtons().Add();
      button->SetStyle(ebsEllipsisX);
      button->SetVisible(true);
      button->DropDownFormParams().SetDropDownForm(&form);
    } else {
      name->DropDownFormParams().SetDropDownForm(&form);
    }
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    ASSERT_GT(editor->ButtonControlCount(), fromEditButton ? 1 : 0);
    TEditButtonControlX* button = editor->ButtonControl(fromEditButton ? 1 : 0);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }));
    EXPECT_EQ(opened, 1);
    ClickThroughPopup(&form, button);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(button->AlwaysDown());
    // The next click opens it again.
    ASSERT_TRUE(ShowActive(editor->Body()));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }));
    EXPECT_EQ(opened, 2);
    form.close();
    QApplication::processEvents();
  }
}

// A form named by a class no one registered: each click on the button tells so once, the button
// comes back up and the cell keeps its editor.
TEST(CellDropDownFormClicks, AnUnregisteredFormClassIsToldOncePerClick) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  {
    EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
    TAxisBarX* name = g.Column("Name");
    name->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("NoSuchForm"));
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    ASSERT_GT(editor->ButtonControlCount(), 0);
    TEditButtonControlX* button = editor->ButtonControl(0);
    ASSERT_TRUE(button->isVisible());
    for (int click = 1; click <= 2; ++click) {
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
      QApplication::processEvents();
      EXPECT_EQ(errors, QStringList(click, QStringLiteral("Class 'NoSuchForm' is not registered")));
      EXPECT_FALSE(button->AlwaysDown());
      EXPECT_FALSE(button->isDown());
      EXPECT_TRUE(editor->isVisible());
      EXPECT_FALSE(editor->ListVisible());
    }
  }
  SetErrorReporter(previous);
}

}  // namespace
}  // namespace velmora::grid
