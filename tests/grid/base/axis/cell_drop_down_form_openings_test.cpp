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
#include <QMenu>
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

// A class's shared form serves a second grid as it serves the first, and goes with the editor
// that made it: the grid showing it then is told its opening ended, and its next press makes
// the class a new form.
TEST_F(CellFormOpenings, ASharedFormServesTwoGridsAndGoesWithTheEditorThatMadeIt) {
  QPointer<TCustomDropDownFormX> shared;
  int made = 0;
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsSharedByTwo"),
                             DropDownFormClassX{[&](QWidget* owner) -> QWidget* {
                                                  ++made;
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  if (!shared) shared = form;
                                                  return form;
                                                },
                                                [&shared]() -> QWidget* { return shared.data(); }});
  const QString sql = QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID");
  auto first = std::make_unique<EditingAxisGrid>(sql, 600);
  EditingAxisGrid second(sql, 600);
  for (EditingAxisGrid* g : {first.get(), &second})
    g->Column("Name")->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("CellFormOpeningsSharedByTwo"));
  ASSERT_TRUE(Press(*first));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shared && shared->isVisible(); }));
  shared->SetModalResult(mrCancelX);
  QApplication::processEvents();
  TEditButtonControlX* button = Press(second);
  ASSERT_TRUE(button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shared && shared->isVisible(); }));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(button->AlwaysDown());
  first.reset();
  QApplication::processEvents();
  EXPECT_FALSE(shared);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !button->AlwaysDown(); }));
  button = Press(second);
  ASSERT_TRUE(button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shared && shared->isVisible(); }));
  EXPECT_EQ(made, 2);
  shared->SetModalResult(mrCancelX);
  QApplication::processEvents();
  EXPECT_FALSE(button->AlwaysDown());
  EXPECT_TRUE(shared) << "the new shared form was freed on closing";
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsSharedByTwo"), DropDownFormClassX{});
}

// The column's close handler deletes the editor's column or hides the grid, the form accepted
// or not: the closing reaches nothing freed, and once the grid shows again a press opens the
// form again.
TEST_F(CellFormOpenings, ACloseHandlerThatDeletesTheColumnOrHidesTheGrid) {
  for (const bool deleteColumn : {true, false}) {
    for (const bool accept : {false, true}) {
      SCOPED_TRACE(testing::Message() << (deleteColumn ? "column deleted" : "grid hidden")
                                      << (accept ? ", accepted" : ", cancelled"));
      TCustomDropDownFormX form;
      form.resize(160, 90);
      form.OnReturnParams = [](TCustomDropDownFormX*, TDynVarsX* vars) {
        if (vars && vars->Count() > 0) vars->GetItem(0)->SetValue(Variant(QStringLiteral("Picked")));
      };
      EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
      TAxisBarX* name = g.Column("Name");
      const int columnCount = g.grid.Columns().Count();
      name->DropDownFormParams().SetDropDownForm(&form);
      name->DropDownFormParams().PassParams = pspFieldValueX;
      int closes = 0;
      name->OnCloseDropDownForm = [&](TCustomDBAxisGridX* grid, TAxisBarX* column, TEditButtonX*, bool, QWidget*,
                                      TDynVarsX*) {
        ++closes;
        if (deleteColumn) grid->Columns().Delete(column->Index());
        else grid->hide();
      };
      ASSERT_TRUE(Press(g));
      ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }));
      form.SetModalResult(accept ? mrOkX : mrCancelX);
      QApplication::processEvents();
      EXPECT_EQ(closes, 1);
      EXPECT_FALSE(form.isVisible());
      if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
      EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Name"))->Text(),
                accept ? QStringLiteral("Picked") : QStringLiteral("Kettle"));
      if (deleteColumn) {
        EXPECT_EQ(g.grid.Columns().Count(), columnCount - 1);
        continue;
      }
      name->OnCloseDropDownForm = nullptr;
      TEditButtonControlX* button = Press(g);
      ASSERT_TRUE(button);
      EXPECT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); })) << "the shown grid's press opens the form";
      form.SetModalResult(mrCancelX);
      QApplication::processEvents();
      EXPECT_FALSE(button->AlwaysDown());
    }
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The column's open handler frees the grid, for a form made for the opening too, whether the
// main button's click or an edit button's shortcut opens it: nothing opens, nothing freed is
// reached, and the made form goes with the editor.
TEST_F(CellFormOpenings, AnOpenHandlerThatFreesTheGridWhateverOpensWhichForm) {
  QPointer<TCustomDropDownFormX> madeForm;
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsFreedOpener"),
                             DropDownFormClassX{[&](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  madeForm = form;
                                                  return form;
                                                },
                                                nullptr});
  for (const bool byShortcut : {false, true}) {
    for (const bool fromClass : {false, true}) {
      SCOPED_TRACE(testing::Message() << (byShortcut ? "edit button's shortcut" : "main button's click")
                                      << (fromClass ? ", made form" : ", own form"));
      TCustomDropDownFormX own;
      own.resize(160, 90);
      auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
      TAxisBarX* name = g->Column("Name");
      TDropDownFormCallParamsX* params = &name->DropDownFormParams();
      if (byShortcut) {
        TEditButtonX* button = name->EditButtons().Add();
        button->SetVisible(true);
        button->SetStyle(ebsEllipsisX);
        button->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
        params = &button->DropDownFormParams();
      }
      if (fromClass) params->SetDropDownFormClassName(QStringLiteral("CellFormOpeningsFreedOpener"));
      else params->SetDropDownForm(&own);
      int opens = 0;
      name->OnOpenDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, QWidget*&, TDynVarsX*) {
        ++opens;
        g.reset();
      };
      TDBAxisGridInplaceEdit* editor = g->Edit(name);
      ASSERT_TRUE(editor);
      if (byShortcut) {
        const QPointer<QWidget> body(editor->Body());
        QTest::keyPress(body, Qt::Key_E, Qt::ControlModifier);
        if (body) QTest::keyRelease(body, Qt::Key_E, Qt::ControlModifier);
      } else {
        TEditButtonControlX* button = editor->ButtonControl(0);
        const QPoint at = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        QWidget standIn;
        QTest::mouseRelease(g ? static_cast<QWidget*>(button) : &standIn, Qt::LeftButton, {}, at);
      }
      QApplication::processEvents();
      EXPECT_EQ(opens, 1);
      EXPECT_FALSE(g);
      EXPECT_FALSE(own.isVisible());
      EXPECT_FALSE(madeForm);
    }
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsFreedOpener"), DropDownFormClassX{});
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

// The close handler frees the grid while the form it closes was made for the opening, a child of
// the freed editor: the form goes with the editor inside its own closing, which then ends
// without reaching it.
TEST_F(CellFormOpenings, ACloseHandlerThatFreesTheGridTakesAMadeFormWithIt) {
  QPointer<TCustomDropDownFormX> made;
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsMadeAndFreed"),
                             DropDownFormClassX{[&made](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  made = form;
                                                  return form;
                                                },
                                                nullptr});
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
    TAxisBarX* name = g->Column("Name");
    name->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("CellFormOpeningsMadeAndFreed"));
    int closes = 0;
    name->OnCloseDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) {
      ++closes;
      g.reset();
    };
    ASSERT_TRUE(Press(*g));
    ASSERT_TRUE(QTest::qWaitFor([&] { return made && made->isVisible(); }));
    made->SetModalResult(accept ? mrOkX : mrCancelX);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(g);
    EXPECT_FALSE(made);
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsMadeAndFreed"), DropDownFormClassX{});
}

// The application, told that a cell's form closed, frees the grid (its window closes on the value
// picked): the close ends without reaching the gone editor, whichever form it was and however it
// ended.
TEST_F(CellFormOpenings, AHandlerFreeingTheGridEndsTheClose) {
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsOwnForm"),
                             DropDownFormClassX{[](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  return form;
                                                },
                                                nullptr});
  for (const bool madeForOpening : {false, true}) {
    for (const bool accept : {true, false}) {
      SCOPED_TRACE(std::string(madeForOpening ? "a form made for the opening" : "a form of its own") +
                   (accept ? ", accepted" : ", cancelled"));
      TCustomDropDownFormX form;
      form.resize(160, 90);
      auto g = std::make_unique<EditingAxisGrid>(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
      TAxisBarX* name = g->Column("Name");
      name->DropDownFormParams().PassParams = pspFieldValueX;
      if (madeForOpening) name->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("CellFormOpeningsOwnForm"));
      else name->DropDownFormParams().SetDropDownForm(&form);
      int closes = 0;
      name->OnCloseDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) {
        ++closes;
        g.reset();
      };
      ASSERT_TRUE(Press(*g));
      QPointer<TCustomDropDownFormX> shown;
      ASSERT_TRUE(QTest::qWaitFor([&] {
        shown = madeForOpening ? g->grid.AxisEditor()->findChild<TCustomDropDownFormX*>() : &form;
        return shown && shown->isVisible();
      }));
      if (accept) shown->SetModalResult(mrOkX);
      else QTest::keyClick(shown, Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(closes, 1);
      EXPECT_FALSE(g);
      EXPECT_TRUE(madeForOpening ? shown.isNull() : !form.isVisible());
    }
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The column's open handler takes away what was pressed: the editor's column, the pressed edit
// button or every edit button, by a click or by the button's shortcut. Nothing opens, a form made
// for the opening goes, no button stays down and nothing freed is read; taking away another
// column's buttons leaves the opening as it was.
TEST_F(CellFormOpenings, AnOpenHandlerThatTakesThePressedButtonOrColumnAwayOpensNothing) {
  QPointer<TCustomDropDownFormX> madeForm;
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsTakenAway"),
                             DropDownFormClassX{[&](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  madeForm = form;
                                                  return form;
                                                },
                                                nullptr});
  enum class Taken { Column, PressedButton, AllButtons };
  struct Case {
    const char* name;
    bool extraButton;
    bool byShortcut;
    Taken taken;
  };
  const Case cases[] = {
      {"main button, column deleted", false, false, Taken::Column},
      {"edit button's click, column deleted", true, false, Taken::Column},
      {"edit button's shortcut, column deleted", true, true, Taken::Column},
      {"edit button's click, button deleted", true, false, Taken::PressedButton},
      {"edit button's shortcut, button deleted", true, true, Taken::PressedButton},
      {"edit button's click, buttons cleared", true, false, Taken::AllButtons},
      {"edit button's shortcut, buttons cleared", true, true, Taken::AllButtons},
  };
  QMenu menu;
  menu.addAction(QStringLiteral("Item"));
  int menuShows = 0;
  // A menu shown runs its own loop: it goes at once, so that the press ends.
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
    ++menuShows;
    QMetaObject::invokeMethod(&menu, &QMenu::hide, Qt::QueuedConnection);
  });
  for (const Case& c : cases) {
    for (const bool fromClass : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (fromClass ? ", made form" : ", own form"));
      TCustomDropDownFormX own;
      own.resize(160, 90);
      EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
      TAxisBarX* name = g.Column("Name");
      const int columnCount = g.grid.Columns().Count();
      TDropDownFormCallParamsX* params = &name->DropDownFormParams();
      if (c.extraButton) {
        TEditButtonX* button = name->EditButtons().Add();
        button->SetVisible(true);
        button->SetStyle(ebsEllipsisX);
        button->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
        // A button with a menu shows it when no form opened: a freed button's menu must not.
        button->SetDropdownMenu(&menu);
        params = &button->DropDownFormParams();
      }
      if (fromClass) params->SetDropDownFormClassName(QStringLiteral("CellFormOpeningsTakenAway"));
      else params->SetDropDownForm(&own);
      int opens = 0;
      name->OnOpenDropDownForm = [&](TCustomDBAxisGridX* grid, TAxisBarX* column, TEditButtonX*, QWidget*&,
                                     TDynVarsX*) {
        ++opens;
        switch (c.taken) {
          case Taken::Column: grid->Columns().Delete(column->Index()); break;
          case Taken::PressedButton: column->EditButtons().Delete(0); break;
          case Taken::AllButtons: column->EditButtons().Clear(); break;
        }
      };
      TDBAxisGridInplaceEdit* editor = g.Edit(name);
      ASSERT_TRUE(editor);
      const QPointer<TDBAxisGridInplaceEdit> editorAlive(editor);
      if (c.byShortcut) {
        const QPointer<QWidget> body(editor->Body());
        QTest::keyPress(body, Qt::Key_E, Qt::ControlModifier);
        if (body) QTest::keyRelease(body, Qt::Key_E, Qt::ControlModifier);
      } else {
        const QPointer<TEditButtonControlX> button(editor->ButtonControl(c.extraButton ? 1 : 0));
        ASSERT_TRUE(button);
        const QPoint at = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, at);
        QWidget standIn;
        QTest::mouseRelease(button ? static_cast<QWidget*>(button) : &standIn, Qt::LeftButton, {}, at);
      }
      QApplication::processEvents();
      EXPECT_EQ(opens, 1);
      EXPECT_FALSE(own.isVisible());
      EXPECT_FALSE(madeForm) << "a form made for the ended opening stays behind";
      EXPECT_EQ(menuShows, 0) << "the taken button's menu was shown";
      menuShows = 0;
      EXPECT_EQ(g.grid.Columns().Count(), c.taken == Taken::Column ? columnCount - 1 : columnCount);
      if (editorAlive) {
        for (int i = 0; i < editorAlive->ButtonControlCount(); ++i)
          EXPECT_FALSE(editorAlive->ButtonControl(i)->AlwaysDown()) << "button " << i;
      }
    }
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  RegisterDropDownFormClassX(QStringLiteral("CellFormOpeningsTakenAway"), DropDownFormClassX{});
}

}  // namespace
}  // namespace velmora::grid
