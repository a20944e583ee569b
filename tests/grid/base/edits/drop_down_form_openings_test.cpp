// A drop-down form's openings as a user and its openers meet them: ended by Esc or by a click
// outside, opened again while a modal run waits, freed while open, and an opening whose start
// fails.
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/size_grip.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

using namespace velmora;
using namespace velmora::grid;

namespace {

QRect ControlNearTop() {
  const QRect work = WorkAreaNearX(QRect(0, 0, 1, 1));
  return QRect(work.left() + 20, work.top() + 20, 150, 22);
}

class FormOpenings : public ::testing::Test {
 protected:
  FormOpenings() {
    form_.resize(220, 140);
    form_.OnReturnParams = [this](TCustomDropDownFormX*, TDynVarsX* vars) {
      events_ << (vars == &first_ ? QStringLiteral("return first") : QStringLiteral("return second"));
    };
    // A run a fault leaves waiting with nothing left to end it: every loop is told to end, so
    // that the program reports instead of hanging.
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [this] {
      guardFired_ = true;
      QCoreApplication::exit(1);
    });
    guard_.start(30000);
  }

  IDropDownFormX::CloseCallback Recorder(const QString& name) {
    return [this, name](QWidget*, bool accept, TDynVarsX*, TDropDownFormSysParamsX*) {
      events_ << name + (accept ? QStringLiteral(" closed ok") : QStringLiteral(" closed"));
    };
  }

  TCustomDropDownFormX form_;
  TDynVarsX first_;
  TDynVarsX second_;
  QStringList events_;
  QTimer guard_;
  bool guardFired_ = false;
};

// The form opened again while its modal run waits belongs to the new opening: the waiting run
// ends at once with no result, whichever way the form is opened again and however that
// opening ends, and never hides the form the new opening shows.
TEST_F(FormOpenings, OpenedAgainWhileAModalRunWaitsEndsThatRun) {
  bool innerResult = false;
  bool innerEnded = false;
  QTimer::singleShot(0, &form_, [&] {
    QTimer::singleShot(0, &form_, [&] { form_.SetModalResult(mrOkX); });
    innerResult = form_.RunModal(ControlNearTop(), daLeft, &second_);
    innerEnded = true;
  });
  EXPECT_FALSE(form_.RunModal(ControlNearTop(), daLeft, &first_));
  EXPECT_FALSE(guardFired_) << "the first run waited on after the second had ended";
  EXPECT_TRUE(innerEnded);
  EXPECT_TRUE(innerResult);
  EXPECT_EQ(events_, QStringList{QStringLiteral("return second")});
  EXPECT_FALSE(form_.isVisible());

  events_.clear();
  QTimer::singleShot(0, &form_, [&] {
    form_.RunModeless(ControlNearTop(), daLeft, &second_, nullptr, Recorder(QStringLiteral("second")));
  });
  EXPECT_FALSE(form_.RunModal(ControlNearTop(), daLeft, &first_));
  EXPECT_FALSE(guardFired_) << "the modal run waited on under a non-modal opening";
  EXPECT_TRUE(form_.isVisible()) << "the ended run hid the form of the opening that took it over";
  EXPECT_TRUE(events_.isEmpty());
  form_.SetModalResult(mrOkX);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(events_, (QStringList{QStringLiteral("return second"), QStringLiteral("second closed ok")}));

  // Opened again by its own filling: the first opening neither shows the form nor waits.
  events_.clear();
  form_.OnInitForm = [&](TCustomDropDownFormX*, TDynVarsX* vars) {
    if (vars != &first_) return;
    QTimer::singleShot(0, &form_, [&] { form_.SetModalResult(mrOkX); });
    innerResult = form_.RunModal(ControlNearTop(), daLeft, &second_);
  };
  innerResult = false;
  EXPECT_FALSE(form_.RunModal(ControlNearTop(), daLeft, &first_));
  EXPECT_FALSE(guardFired_);
  EXPECT_TRUE(innerResult);
  EXPECT_FALSE(form_.isVisible()) << "the first opening showed the form after the second had ended";
  EXPECT_EQ(events_, QStringList{QStringLiteral("return second")});
}

// Esc and a click outside end an opening without a result: a modal run answers False, a
// non-modal opening tells its opener it closed unaccepted; neither gives the values back.
TEST_F(FormOpenings, EscAndAClickOutsideEndWithoutAResult) {
  const auto escape = [this] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    QTest::keyClick(&form_, Qt::Key_Escape);
  };
  // The popup holds the mouse: a press anywhere else reaches it at a point outside it.
  const auto clickOutside = [this] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    QTest::mouseClick(&form_, Qt::LeftButton, Qt::NoModifier, QPoint(form_.width() + 40, form_.height() + 40));
  };
  const struct {
    const char* name;
    std::function<void()> end;
  } ways[] = {{"escape", escape}, {"click outside", clickOutside}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    events_.clear();
    QTimer::singleShot(0, &form_, way.end);
    EXPECT_FALSE(form_.RunModal(ControlNearTop(), daLeft, &first_));
    EXPECT_FALSE(guardFired_);
    EXPECT_FALSE(form_.isVisible());

    form_.RunModeless(ControlNearTop(), daLeft, &first_, nullptr, Recorder(QStringLiteral("first")));
    way.end();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form_.isVisible(); }));
    EXPECT_EQ(events_, QStringList{QStringLiteral("first closed")});
  }
}

// The form goes while a non-modal opening is open: its opener hears once that the opening
// closed unaccepted, and nothing after.
TEST_F(FormOpenings, AFormFreedWhileOpenTellsItsOpenerOnce) {
  auto* form = new TCustomDropDownFormX;
  form->resize(200, 100);
  int returns = 0;
  form->OnReturnParams = [&](TCustomDropDownFormX*, TDynVarsX*) { ++returns; };
  form->RunModeless(ControlNearTop(), daLeft, &first_, nullptr, Recorder(QStringLiteral("first")));
  ASSERT_TRUE(form->isVisible());
  delete form;
  QApplication::processEvents();
  EXPECT_EQ(events_, QStringList{QStringLiteral("first closed")});
  EXPECT_EQ(returns, 0);
}

// An edit's own form, as the user opens it from the edit's button.
class EditOpenings : public ::testing::Test {
 protected:
  EditOpenings() : ds_(db_.Main()), source_(&ds_) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20))"));
    db_.Exec(QStringLiteral("INSERT INTO items (Name) VALUES ('alpha')"));
    ds_.SetSql(QStringLiteral("SELECT ID, Name FROM items"));
    ds_.Open();
    window_.resize(260, 80);
    edit_ = new TCustomDBEditX(&window_);
    edit_->setGeometry(10, 10, 200, 24);
    edit_->SetDataSource(&source_);
    edit_->SetDataField(QStringLiteral("Name"));
    button_ = edit_->EditButtons().Add();
    button_->DropDownFormParams().PassParams = pspFieldValueX;
    form_ = new TCustomDropDownFormX(&window_);
    form_->resize(200, 120);
    button_->DropDownFormParams().SetDropDownForm(form_);
  }
  ~EditOpenings() override { SetErrorReporter(previous_); }

  void Press() {
    TEditButtonControlX* control = edit_->ButtonControl(1);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
  }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QWidget window_;
  TCustomDBEditX* edit_;
  TEditButtonX* button_;
  TCustomDropDownFormX* form_;
  QStringList errors_;
  ErrorReporter previous_;
};

// The form's opening handler fails: the failure is reported, no form stays open, the button is
// not left held down and the next press opens the form again.
TEST_F(EditOpenings, AnOpeningWhoseStartFailsLeavesTheButtonFree) {
  ASSERT_TRUE(ShowActive(edit_));
  bool fail = true;
  form_->OnInitForm = [&fail](TCustomDropDownFormX*, TDynVarsX*) {
    if (fail) throw GridLibraryError(QStringLiteral("cannot fill the form"));
  };
  int closes = 0;
  edit_->OnCloseDropDownForm = [&](TCustomDBEditX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) { ++closes; };
  Press();
  EXPECT_EQ(errors_, QStringList{QStringLiteral("cannot fill the form")});
  EXPECT_FALSE(form_->isVisible());
  EXPECT_FALSE(edit_->ButtonControl(1)->AlwaysDown());
  QApplication::processEvents();
  fail = false;
  Press();
  EXPECT_TRUE(form_->isVisible()) << "the next press opens the form";
  form_->SetModalResult(mrOkX);
  EXPECT_FALSE(form_->isVisible());
  // Each opening, the failed one too, is closed once.
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items")), QStringLiteral("alpha"));
}

// The form the button names goes while it is open: the button comes up, and the edit keeps
// its value.
TEST_F(EditOpenings, TheButtonsFormFreedWhileOpenReleasesTheButton) {
  ASSERT_TRUE(ShowActive(edit_));
  Press();
  ASSERT_TRUE(form_->isVisible());
  ASSERT_TRUE(edit_->ButtonControl(1)->AlwaysDown());
  delete form_;
  form_ = nullptr;
  QApplication::processEvents();
  EXPECT_FALSE(edit_->ButtonControl(1)->AlwaysDown());
  EXPECT_EQ(edit_->Text(), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace

namespace {

// Text typed before the form opens is the value the form gets; the form ended without a result
// (Esc, a press outside) leaves the typed text in the edit, and accepted it writes the form's
// value over it.
TEST_F(EditOpenings, TypedTextGoesToTheFormAndStaysWhenTheFormIsCancelled) {
  ASSERT_TRUE(ShowActive(edit_));
  QStringList given;
  form_->OnInitForm = [&given](TCustomDropDownFormX*, TDynVarsX* vars) {
    for (int i = 0; i < vars->Count(); ++i) given << vars->GetItem(i)->GetAsString();
  };
  const struct {
    const char* name;
    std::function<void(TCustomDropDownFormX*)> end;
  } ways[] = {
      {"escape", [](TCustomDropDownFormX* form) { QTest::keyClick(form, Qt::Key_Escape); }},
      {"press outside",
       [](TCustomDropDownFormX* form) {
         QTest::mouseClick(form, Qt::LeftButton, Qt::NoModifier, QPoint(form->width() + 30, form->height() + 30));
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    given.clear();
    edit_->Body()->setFocus();
    QTest::keyClick(edit_->Body(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit_->Body(), QStringLiteral("beta"));
    Press();
    ASSERT_TRUE(form_->isVisible());
    EXPECT_EQ(given, QStringList{QStringLiteral("beta")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    way.end(form_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->isVisible(); }));
    EXPECT_EQ(edit_->Text(), QStringLiteral("beta"));
    EXPECT_FALSE(edit_->ButtonControl(1)->AlwaysDown());
    EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items")), QStringLiteral("alpha"));
    QApplication::processEvents();
  }
  form_->OnInitForm = [](TCustomDropDownFormX*, TDynVarsX* vars) {
    vars->GetItem(0)->SetValue(Variant(QStringLiteral("gamma")));
  };
  Press();
  ASSERT_TRUE(form_->isVisible());
  form_->SetModalResult(mrOkX);
  EXPECT_EQ(edit_->Text(), QStringLiteral("gamma"));
  // The record the typing put in edit stays in edit, now holding the form's value.
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->Text(), QStringLiteral("gamma"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace

namespace {

// The form's filling ends the opening it fills (nothing to choose, or the choice made at once):
// the opener hears of it once, and the form is not shown afterwards with no opening behind it.
TEST_F(FormOpenings, AFormEndedByItsOwnFillingStaysClosed) {
  const struct {
    const char* name;
    std::function<void(TCustomDropDownFormX*)> end;
    QStringList heard;
  } ways[] = {
      {"cancelled", [](TCustomDropDownFormX* form) { form->SetModalResult(mrCancelX); },
       {QStringLiteral("first closed")}},
      {"accepted", [](TCustomDropDownFormX* form) { form->SetModalResult(mrOkX); },
       {QStringLiteral("return first"), QStringLiteral("first closed ok")}},
      {"closed", [](TCustomDropDownFormX* form) { form->close(); }, {QStringLiteral("first closed")}},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    events_.clear();
    TCustomDropDownFormX form;
    form.resize(200, 100);
    form.OnReturnParams = form_.OnReturnParams;
    form.OnInitForm = [&](TCustomDropDownFormX* filled, TDynVarsX*) { way.end(filled); };
    form.RunModeless(ControlNearTop(), daLeft, &first_, nullptr, Recorder(QStringLiteral("first")));
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible()) << "the form came up after its opening had ended";
    EXPECT_EQ(events_, way.heard);
    // Nothing of the ended opening is left to be told later.
    form.OnInitForm = nullptr;
    form.close();
    EXPECT_EQ(events_, way.heard);
  }
}

// The edit goes while its form is open, alone or after the form went: nothing reaches the gone
// edit, and a form the edit did not own still closes as the user closes it.
TEST_F(EditOpenings, AnEditFreedWhileItsFormIsOpen) {
  RegisterDropDownFormClassX(QStringLiteral("EditOpeningsOwnForm"),
                             DropDownFormClassX{[](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(180, 100);
                                                  return form;
                                                },
                                                nullptr});
  int closes = 0;
  const auto open = [&] {
    edit_->OnCloseDropDownForm = [&](TCustomDBEditX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) { ++closes; };
    ASSERT_TRUE(ShowActive(edit_));
    Press();
    ASSERT_TRUE(edit_->ButtonControl(1)->AlwaysDown());
  };
  {
    SCOPED_TRACE("a form made for the opening");
    button_->DropDownFormParams().SetDropDownForm(nullptr);
    button_->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("EditOpeningsOwnForm"));
    open();
    QPointer<QWidget> made = edit_->findChild<TCustomDropDownFormX*>();
    ASSERT_TRUE(made && made->isVisible());
    delete edit_;
    QApplication::processEvents();
    EXPECT_FALSE(made);
  }
  const auto newEdit = [&] {
    edit_ = new TCustomDBEditX(&window_);
    edit_->setGeometry(10, 10, 200, 24);
    edit_->SetDataSource(&source_);
    edit_->SetDataField(QStringLiteral("Name"));
    button_ = edit_->EditButtons().Add();
    button_->DropDownFormParams().PassParams = pspFieldValueX;
    button_->DropDownFormParams().SetDropDownForm(form_);
  };
  {
    SCOPED_TRACE("the form the button names, the edit going first");
    newEdit();
    open();
    ASSERT_TRUE(form_->isVisible());
    delete edit_;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    QTest::keyClick(form_, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form_->isVisible(); }));
    QApplication::processEvents();
  }
  {
    SCOPED_TRACE("the form going, then the edit before the form's going is told");
    newEdit();
    open();
    ASSERT_TRUE(form_->isVisible());
    delete form_;
    form_ = nullptr;
    delete edit_;
    QApplication::processEvents();
  }
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items")), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A form made for one opening whose filling fails goes with that opening: presses that fail do
// not pile up hidden forms under the edit.
TEST_F(EditOpenings, AFormMadeForAFailedOpeningGoes) {
  RegisterDropDownFormClassX(QStringLiteral("EditOpeningsFailingForm"),
                             DropDownFormClassX{[](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->OnInitForm = [](TCustomDropDownFormX*, TDynVarsX*) {
                                                    throw GridLibraryError(QStringLiteral("cannot fill the form"));
                                                  };
                                                  return form;
                                                },
                                                nullptr});
  button_->DropDownFormParams().SetDropDownForm(nullptr);
  button_->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("EditOpeningsFailingForm"));
  ASSERT_TRUE(ShowActive(edit_));
  for (int press = 1; press <= 2; ++press) {
    Press();
    EXPECT_TRUE(QTest::qWaitFor([this] { return edit_->findChildren<TCustomDropDownFormX*>().isEmpty(); }))
        << "press " << press;
    EXPECT_FALSE(edit_->ButtonControl(1)->AlwaysDown());
    QApplication::processEvents();
  }
  EXPECT_EQ(errors_, QStringList(2, QStringLiteral("cannot fill the form")));
}

}  // namespace

namespace {

// Right to left the form opens where its alignment says, against the edit's own edges, and its
// grips and close button keep their corners: the form is no mirror of itself.
TEST_F(EditOpenings, RightToLeftTheFormKeepsItsPlaceAndCorners) {
  form_->resize(160, 120);
  for (const bool rtl : {false, true}) {
    for (const TDropDownAlign align : {daLeft, daRight}) {
      SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + (align == daLeft ? "left" : "right"));
      window_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
      button_->DropDownFormParams().Align = align;
      ASSERT_TRUE(ShowActive(edit_));
      Press();
      ASSERT_TRUE(form_->isVisible());
      const QRect control(edit_->mapToGlobal(QPoint(0, 0)), edit_->size());
      const QRect form = form_->frameGeometry();
      EXPECT_EQ(form.top(), control.top() + control.height() + 1);
      if (align == daLeft) EXPECT_EQ(form.left(), control.left());
      else EXPECT_EQ(form.right(), control.right());
      ASSERT_TRUE(form_->PlacedBelow());
      // Below its edit: the right grip in the bottom right corner, the close button at the
      // bottom left beside the left grip.
      const QRect grip = form_->RightGrip()->geometry();
      EXPECT_GT(grip.center().x(), form_->width() / 2);
      EXPECT_GT(grip.center().y(), form_->height() / 2);
      const QRect left = form_->LeftGrip()->geometry();
      EXPECT_LT(left.center().x(), form_->width() / 2);
      const QRect close = form_->CloseButton()->geometry();
      EXPECT_LT(close.center().x(), form_->width() / 2);
      EXPECT_GT(close.center().y(), form_->height() / 2);
      EXPECT_FALSE(close.intersects(left));
      form_->SetModalResult(mrCancelX);
      EXPECT_FALSE(form_->isVisible());
      QApplication::processEvents();
    }
  }
}

}  // namespace

namespace {

// A modal run whose filling fails raises to its caller with nothing shown and no loop left
// waiting; the form runs again as before, and its values go back on an accepted end.
TEST_F(FormOpenings, AModalRunWhoseFillingFailsLeavesTheFormToRunAgain) {
  form_.OnInitForm = [](TCustomDropDownFormX*, TDynVarsX*) { throw GridLibraryError(QStringLiteral("no rows")); };
  EXPECT_THROW(form_.RunModal(ControlNearTop(), daLeft, &first_), GridLibraryError);
  QApplication::processEvents();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  form_.OnInitForm = nullptr;
  QTimer::singleShot(0, &form_, [this] {
    ASSERT_TRUE(QTest::qWaitFor([this] { return form_.isVisible(); }));
    form_.SetModalResult(mrOkX);
  });
  EXPECT_TRUE(form_.RunModal(ControlNearTop(), daLeft, &second_));
  EXPECT_FALSE(guardFired_);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(events_, QStringList{QStringLiteral("return second")});
}

}  // namespace

namespace {

// The edit's open handler frees the edit (its window closed), for the main button's form and an
// edit button's: nothing opens, and the press ends without reaching the freed edit or its
// buttons.
TEST_F(EditOpenings, AnOpenHandlerThatFreesTheEditOpensNothing) {
  for (const bool mainButton : {false, true}) {
    SCOPED_TRACE(mainButton ? "main button" : "edit button");
    if (!edit_) {
      edit_ = new TCustomDBEditX(&window_);
      edit_->setGeometry(10, 10, 200, 24);
      edit_->SetDataSource(&source_);
      edit_->SetDataField(QStringLiteral("Name"));
      edit_->show();
    }
    if (mainButton) {
      edit_->EditButton().SetStyle(ebsEllipsisX);
      edit_->EditButton().SetVisible(true);
      edit_->EditButton().DropDownFormParams().SetDropDownForm(form_);
    }
    int opens = 0;
    edit_->OnOpenDropDownForm = [&](TCustomDBEditX*, TEditButtonX*, QWidget*&, TDynVarsX*) {
      ++opens;
      // The handler goes with the edit: nothing of it is read after the delete.
      delete std::exchange(edit_, nullptr);
    };
    ASSERT_TRUE(ShowActive(edit_));
    const QPointer<TEditButtonControlX> control = edit_->ButtonControl(mainButton ? 0 : 1);
    ASSERT_TRUE(control && control->isVisible());
    const QPoint at = control->rect().center();
    QTest::mousePress(control.data(), Qt::LeftButton, {}, at);
    QWidget standIn;
    QTest::mouseRelease(control ? static_cast<QWidget*>(control.data()) : &standIn, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(edit_);
    EXPECT_FALSE(form_->isVisible());
  }
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items")), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace
