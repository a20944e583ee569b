// A cell's drop-down form whose opening goes wrong: its filling fails, the form goes while it is
// open, or the grid goes while the form is open.
#include "paint_fixture.h"

#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"

#include "data/field.h"

#include <QApplication>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

class CellFormOpenings : public ::testing::Test {
 protected:
  CellFormOpenings() {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
  }
  ~CellFormOpenings() override { SetErrorReporter(previous_); }

  // Opens the editor on the Name cell and presses its button.
  static TEditButtonControlX* Press(EditingAxisGrid& g) {
    TDBAxisGridInplaceEdit* editor = g.Edit(g.Column("Name"));
    if (!editor || editor->ButtonControlCount() < 1) return nullptr;
    TEditButtonControlX* button = editor->ButtonControl(0);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return button;
  }

  QStringList errors_;
  ErrorReporter previous_;
};

// The form's filling fails: the failure is told once, no form stays up, the button comes up and
// the next press opens the form.
TEST_F(CellFormOpenings, AnOpeningWhoseStartFailsLeavesTheButtonFree) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
  TAxisBarX* name = g.Column("Name");
  TCustomDropDownFormX form;
  form.resize(160, 90);
  bool fail = true;
  form.OnInitForm = [&fail](TCustomDropDownFormX*, TDynVarsX*) {
    if (fail) throw GridLibraryError(QStringLiteral("cannot fill the form"));
  };
  int closes = 0;
  name->OnCloseDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) {
    ++closes;
  };
  name->DropDownFormParams().SetDropDownForm(&form);
  TEditButtonControlX* button = Press(g);
  ASSERT_TRUE(button);
  QApplication::processEvents();
  EXPECT_EQ(errors_, QStringList{QStringLiteral("cannot fill the form")});
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(button->AlwaysDown());
  fail = false;
  ASSERT_TRUE(ShowActive(g.grid.AxisEditor()->Body()));
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); })) << "the next press opens the form";
  form.SetModalResult(mrCancelX);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(button->AlwaysDown());
  EXPECT_EQ(closes, 2);
}

// The form goes while it is open: the button comes up and the cell keeps its value.
TEST_F(CellFormOpenings, TheFormFreedWhileOpenReleasesTheButton) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
  TAxisBarX* name = g.Column("Name");
  auto* form = new TCustomDropDownFormX;
  form->resize(160, 90);
  name->DropDownFormParams().SetDropDownForm(form);
  TEditButtonControlX* button = Press(g);
  ASSERT_TRUE(button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }));
  ASSERT_TRUE(button->AlwaysDown());
  const QString before = g.grid.AxisEditor()->Text();
  delete form;
  QApplication::processEvents();
  EXPECT_FALSE(button->AlwaysDown());
  EXPECT_EQ(g.grid.AxisEditor()->Text(), before);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  // The next press, with no form left, opens nothing and leaves the button up.
  QApplication::processEvents();
  ASSERT_TRUE(ShowActive(g.grid.AxisEditor()->Body()));
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  QApplication::processEvents();
  EXPECT_FALSE(button->AlwaysDown());
}

// The grid goes while a form is open: a form made for the opening goes with it, a form the grid
// does not own closes as the user closes it, and nothing reaches the gone grid.
TEST_F(CellFormOpenings, TheGridFreedWhileItsFormIsOpen) {
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsOwnForm"),
                             DropDownFormClassX{[](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  return form;
                                                },
                                                nullptr});
  {
    SCOPED_TRACE("a form made for the opening");
    auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
    g->Column("Name")->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("CellFormOpeningsOwnForm"));
    ASSERT_TRUE(Press(*g));
    QPointer<TCustomDropDownFormX> made;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      made = g->grid.AxisEditor()->findChild<TCustomDropDownFormX*>();
      return made && made->isVisible();
    }));
    g.reset();
    QApplication::processEvents();
    EXPECT_FALSE(made);
  }
  {
    SCOPED_TRACE("a form of its own");
    TCustomDropDownFormX form;
    form.resize(160, 90);
    auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
    g->Column("Name")->DropDownFormParams().SetDropDownForm(&form);
    ASSERT_TRUE(Press(*g));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }));
    g.reset();
    QApplication::processEvents();
    if (form.isVisible()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
      QTest::keyClick(&form, Qt::Key_Escape);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
    QApplication::processEvents();
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The column's close handler frees the grid (its window closed), the form accepted or not: the
// closing ends without reaching the freed grid, editor or column.
TEST_F(CellFormOpenings, ACloseHandlerThatFreesTheGridEndsTheClosingSafely) {
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    TCustomDropDownFormX form;
    form.resize(160, 90);
    auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
    TAxisBarX* name = g->Column("Name");
    name->DropDownFormParams().SetDropDownForm(&form);
    int closes = 0;
    name->OnCloseDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) {
      ++closes;
      g.reset();
    };
    ASSERT_TRUE(Press(*g));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }));
    form.SetModalResult(accept ? mrOkX : mrCancelX);
    QApplication::processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(g);
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The column's open handler frees the grid: nothing opens and nothing reaches the freed grid.
TEST_F(CellFormOpenings, AnOpenHandlerThatFreesTheGridOpensNothing) {
  TCustomDropDownFormX form;
  form.resize(160, 90);
  auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
  TAxisBarX* name = g->Column("Name");
  name->DropDownFormParams().SetDropDownForm(&form);
  int opens = 0;
  name->OnOpenDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, QWidget*&, TDynVarsX*) {
    ++opens;
    g.reset();
  };
  TDBAxisGridInplaceEdit* editor = g->Edit(name);
  ASSERT_TRUE(editor && editor->ButtonControlCount() > 0);
  TEditButtonControlX* button = editor->ButtonControl(0);
  const QPoint at = button->rect().center();
  QTest::mousePress(button, Qt::LeftButton, {}, at);
  QWidget standIn;
  QTest::mouseRelease(g ? static_cast<QWidget*>(button) : &standIn, Qt::LeftButton, {}, at);
  QApplication::processEvents();
  EXPECT_EQ(opens, 1);
  EXPECT_FALSE(g);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A class that keeps as its shared form the first one made for it: that form is the class's
// from then on, so closing it only hides it and the next opening shows it again.
TEST_F(CellFormOpenings, AFormThatBecameItsClassesSharedOneOutlivesItsClosing) {
  QPointer<TCustomDropDownFormX> shared;
  int made = 0;
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsSelfSharing"),
                             DropDownFormClassX{[&](QWidget* owner) -> QWidget* {
                                                  ++made;
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  if (!shared) shared = form;
                                                  return form;
                                                },
                                                [&shared]() -> QWidget* { return shared.data(); }});
  EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
  g.Column("Name")->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("CellFormOpeningsSelfSharing"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TEditButtonControlX* button = Press(g);
    ASSERT_TRUE(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shared && shared->isVisible(); }));
    shared->SetModalResult(mrCancelX);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(shared) << "the class's shared form was freed on closing";
    EXPECT_FALSE(shared->isVisible());
    EXPECT_FALSE(button->AlwaysDown());
  }
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsSelfSharing"), DropDownFormClassX{});
}

// The column's open handler refuses by raising: the refusal is told once per press, nothing
// opens, the button stays up, and a form made for a refused opening goes with it: refused
// presses do not pile up hidden forms under the editor.
TEST_F(CellFormOpenings, AnOpenHandlerThatRaisesLeavesNoFormBehind) {
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsRefused"),
                             DropDownFormClassX{[](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  return form;
                                                },
                                                nullptr});
  EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
  TAxisBarX* name = g.Column("Name");
  name->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("CellFormOpeningsRefused"));
  name->OnOpenDropDownForm = [](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, QWidget*&, TDynVarsX*) {
    throw GridLibraryError(QStringLiteral("not now"));
  };
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    TEditButtonControlX* button = Press(g);
    ASSERT_TRUE(button);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button->AlwaysDown());
    EXPECT_TRUE(g.grid.AxisEditor()->findChildren<TCustomDropDownFormX*>().isEmpty());
  }
  EXPECT_EQ(errors_, QStringList(2, QStringLiteral("not now")));
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsRefused"), DropDownFormClassX{});
}

}  // namespace
}  // namespace velmora::grid
