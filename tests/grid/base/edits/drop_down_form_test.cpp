// Drop-down forms: placement next to the control, grips and close button for either direction,
// closing by deactivation or with a result, and the edit's button that opens a form and takes
// back the value named after its field into a real SQLite dataset.
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/size_grip.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/support/active_window.h"
#include "tests/data/sqlite_test_db.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace {

// Each case's expected geometry follows from the control and the form size: "below" puts the
// 300×200 form at y 100 + 20 + 1 = 121, "right aligned" lines up the right edges (100 + 200 − 300
// = 0), and "centred" lines up the centres (200 − 150 = 50).
TEST(DropDownFormPlacement, BelowAboveAndCut) {
  const QRect work(0, 0, 1000, 800);
  const struct {
    const char* name;
    QRect control;
    QRect work;
    QSize size;
    TDropDownAlign align;
    QRect geometry;
    bool below;
  } cases[] = {
      {"below", {100, 100, 200, 20}, work, {300, 200}, daLeft, {100, 121, 300, 200}, true},
      {"right aligned", {100, 100, 200, 20}, work, {300, 200}, daRight, {0, 121, 300, 200}, true},
      {"centred", {100, 100, 200, 20}, work, {300, 200}, daCenter, {50, 121, 300, 200}, true},
      {"above for more room", {100, 700, 200, 20}, work, {300, 200}, daLeft, {100, 500, 300, 200}, false},
      {"wider than the work area", {100, 100, 200, 20}, work, {1200, 100}, daLeft, {0, 121, 1000, 100}, true},
      {"pushed in from the right", {900, 100, 80, 20}, work, {300, 100}, daLeft, {700, 121, 300, 100}, true},
      {"above and shrunk", {100, 150, 200, 20}, {0, 0, 1000, 300}, {300, 250}, daLeft, {100, 0, 300, 150}, false},
      {"below and cut", {100, 120, 200, 20}, {0, 0, 1000, 300}, {300, 250}, daLeft, {100, 141, 300, 159}, true},
  };
  // The other cases: a control at 700 leaves 800 − 721 = 79 rows below, so the form goes above at
  // 700 − 200 = 500. In a 300-row area, a control at 150 has 150 rows above against 129 below, so
  // the form shrinks to 150 at y 0. A control at 120 has 159 rows below against 120 above, so the
  // form is cut to 159 at y 141. A form too wide is clamped to 1000, and one ending past the right
  // edge moves in to 700.
  for (const auto& c : cases) {
    const DropDownFormPlacementX p = PlaceDropDownFormX(c.control, c.work, c.size, c.align);
    EXPECT_EQ(p.geometry, c.geometry) << c.name;
    EXPECT_EQ(p.below, c.below) << c.name;
  }
}

// Shares one 240×160 form between the run tests. Its return handler and the closing callback both
// append to events_, so a test can check which of them ran and in which order.
class FormRun : public ::testing::Test {
 protected:
  FormRun() {
    form_.resize(240, 160);
    form_.OnReturnParams = [this](TCustomDropDownFormX*, TDynVarsX*) { events_ << QStringLiteral("return"); };
  }

  // Builds a 150×22 control rect fromBottom rows above the bottom of the work area. A small value
  // leaves too little room below for the 160-row form, so the form goes above; a large value
  // leaves room below.
  QRect ControlAt(int fromBottom) const {
    const QRect work = WorkAreaNearX(QRect(0, 0, 1, 1));
    return QRect(work.left() + 20, BottomOf(work) - fromBottom, 150, 22);
  }

  // Opens the form left-aligned with vars_. The closing callback records "closed ok" or "closed"
  // from its accept flag.
  void RunModeless(const QRect& control) {
    form_.RunModeless(control, daLeft, &vars_, nullptr,
                      [this](QWidget*, bool accept, TDynVarsX*, TDropDownFormSysParamsX*) {
                        events_ << (accept ? QStringLiteral("closed ok") : QStringLiteral("closed"));
                      });
  }

  // Ends a modal run that a fault would leave waiting, so that the test cannot hang.
  void GuardTheRun() {
    // Fires once, after 30 seconds, and ends the run with mrCancelX. guardFired_ then tells the
    // test the run did not end by itself.
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, &form_, [this] {
      guardFired_ = true;
      form_.SetModalResult(mrCancelX);
    });
    guard_.start(30000);
  }

  TCustomDropDownFormX form_;
  TDynVarsX vars_;
  QStringList events_;
  QTimer guard_;
  bool guardFired_ = false;
};

TEST_F(FormRun, AboveTheControlWhenThereIsRoomGripsAndCloseButtonFollow) {
  // 100 rows from the bottom cannot hold 160 rows below, so the form sits above, its last row just
  // over the control's top.
  RunModeless(ControlAt(100));
  ASSERT_TRUE(form_.isVisible());
  EXPECT_FALSE(form_.PlacedBelow());
  EXPECT_EQ(form_.geometry().bottom() + 1, ControlAt(100).top());
  // With the form above the control, both grips take the top corners, the edge away from the
  // control.
  EXPECT_EQ(form_.RightGrip()->Position(), int(gcTopRightX));
  EXPECT_EQ(form_.LeftGrip()->Position(), int(gcTopLeftX));
  EXPECT_EQ(form_.RightGrip()->geometry().topRight(), QPoint(form_.width() - 1, 0));
  const QRect client = form_.contentsRect();
  const QRect button = form_.CloseButton()->geometry();
  // The close button sits 17 columns in from the client's right edge and one row down, which
  // leaves room for the right grip in the corner.
  EXPECT_EQ(button.topLeft(), client.topLeft() + QPoint(client.width() - button.width() - 17, 1));
  EXPECT_EQ(form_.SizingBar()->geometry().top(), client.top());
  form_.close();
}

TEST_F(FormRun, BelowTheControlTheSizingBarAndCloseButtonGoToTheBottom) {
  // 700 rows from the bottom leaves room below, so the sizing bar and grips move to the bottom
  // edge. The close button moves to 17 columns from the left.
  RunModeless(ControlAt(700));
  EXPECT_TRUE(form_.PlacedBelow());
  EXPECT_EQ(form_.RightGrip()->Position(), int(gcBottomRightX));
  const QRect client = form_.contentsRect();
  EXPECT_EQ(BottomOf(form_.SizingBar()->geometry()), BottomOf(client));
  EXPECT_EQ(form_.CloseButton()->x(), client.x() + 17);
  // With only the close button kept, the bar and grips hide and the button goes to the top right.
  // topRight is the last column, hence width − 3 − 1: a 3-column inset and 2 rows down.
  form_.SetFormElements(ddfeCloseButtonX);
  EXPECT_FALSE(form_.SizingBar()->isVisible());
  EXPECT_FALSE(form_.RightGrip()->isVisible());
  EXPECT_EQ(form_.CloseButton()->geometry().topRight(),
            client.topLeft() + QPoint(client.width() - 3 - 1, 2));
  form_.close();
}

TEST_F(FormRun, TheSizingBarSizesTheFormFromItsGrabZone) {
  RunModeless(ControlAt(700));
  TDDFSizingBarX* bar = form_.SizingBar();
  const int height = form_.height();
  // The grab zone is near the bar's bottom edge (row height − 2), since a form below the control
  // grows downwards.
  const QPoint zone(bar->width() / 2, bar->height() - 2);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, zone);
  // The move is built by hand with the left button among its held buttons, so the bar sees a drag
  // rather than a hover.
  QMouseEvent move(QEvent::MouseMove, QPointF(zone + QPoint(0, 25)), QPointF(bar->mapToGlobal(zone + QPoint(0, 25))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, zone + QPoint(0, 25));
  // A 25-row drag grows the form by exactly 25 rows.
  EXPECT_EQ(form_.height(), height + 25);
  // The sizing bar kept to the bottom edge.
  EXPECT_EQ(BottomOf(bar->geometry()), BottomOf(form_.contentsRect()));
  // A press outside the zone sizes nothing.
  const QPoint outside(bar->width() / 2, 0);
  // Row 0 lies outside the grab zone, so the same 25-row move leaves the height where the first
  // drag put it.
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, outside);
  QMouseEvent move2(QEvent::MouseMove, QPointF(outside + QPoint(0, 25)),
                    QPointF(bar->mapToGlobal(outside + QPoint(0, 25))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move2);
  EXPECT_EQ(form_.height(), height + 25);
  form_.close();
}

TEST_F(FormRun, DeactivationClosesWithoutReturningAndOkReturnsFirst) {
  RunModeless(ControlAt(500));
  // Deactivation closes the form with accept false and never calls OnReturnParams.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&form_, &deactivate);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(events_, QStringList{QStringLiteral("closed")});
  events_.clear();
  RunModeless(ControlAt(500));
  // Setting mrOkX on a non-modal run calls the return handler first, then the closing callback
  // with accept true.
  form_.SetModalResult(mrOkX);
  EXPECT_EQ(events_, (QStringList{QStringLiteral("return"), QStringLiteral("closed ok")}));
  // The close button gives no result.
  events_.clear();
  RunModeless(ControlAt(500));
  // The click goes to the inner Button() of the close control. It closes the form like
  // deactivation does, with no return.
  QTest::mouseClick(form_.CloseButton()->Button(), Qt::LeftButton);
  EXPECT_EQ(events_, QStringList{QStringLiteral("closed")});
}

TEST_F(FormRun, ModalRunsEndByResultOrDeactivation) {
  // A zero-delay timer only fires once RunModal's own loop is waiting, so the deactivation arrives
  // during the run. RunModal then returns false.
  QTimer::singleShot(0, &form_, [this] {
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form_, &deactivate);
  });
  EXPECT_FALSE(form_.RunModal(ControlAt(500), daLeft, &vars_));
  EXPECT_TRUE(events_.isEmpty());
  // With mrOkX, RunModal returns true after the return handler ran, and the form is hidden again.
  QTimer::singleShot(0, &form_, [this] { form_.SetModalResult(mrOkX); });
  EXPECT_TRUE(form_.RunModal(ControlAt(500), daLeft, &vars_));
  EXPECT_EQ(events_, QStringList{QStringLiteral("return")});
  EXPECT_FALSE(form_.isVisible());
}

TEST_F(FormRun, AModalFormHiddenByCodeEndsItsRunWithoutAResult) {
  GuardTheRun();
  // The form is hidden by code while the run waits. guardFired_ staying false shows the hide, not
  // the 30-second guard, ended the run.
  QTimer::singleShot(0, &form_, [this] { form_.hide(); });
  EXPECT_FALSE(form_.RunModal(ControlAt(500), daLeft, &vars_));
  EXPECT_FALSE(guardFired_);
  EXPECT_TRUE(events_.isEmpty());
  EXPECT_FALSE(form_.isVisible());
}

// The form is freed while its modal run waits (its owner went away): the run ends without a
// result and without touching the freed form, also when a result was set just before.
TEST(DropDownFormRun, AFormFreedWhileItRunsModallyEndsTheRunWithoutAResult) {
  const QRect work = WorkAreaNearX(QRect(0, 0, 1, 1));
  const QRect control(work.left() + 20, work.top() + 20, 150, 22);
  // Both rounds delete the form inside its run, once with a result set just before. returns
  // staying 0 shows the return handler never ran for the freed form.
  for (const bool withResult : {false, true}) {
    SCOPED_TRACE(withResult);
    auto* form = new TCustomDropDownFormX;
    form->resize(240, 160);
    int returns = 0;
    form->OnReturnParams = [&](TCustomDropDownFormX*, TDynVarsX*) { ++returns; };
    TDynVarsX vars;
    // Runs inside RunModal's loop: the result, if any, is set and the form is deleted before the
    // run can act on either.
    QTimer::singleShot(0, [form, withResult] {
      if (withResult) form->SetModalResult(mrOkX);
      delete form;
    });
    EXPECT_FALSE(form->RunModal(control, daLeft, &vars));
    EXPECT_EQ(returns, 0);
  }
  // Freed by its own opening handler before it shows.
  auto* form = new TCustomDropDownFormX;
  // The form is deleted by its own opening handler, so it never shows, and RunModal still answers
  // false.
  form->OnInitForm = [](TCustomDropDownFormX* opened, TDynVarsX*) { delete opened; };
  TDynVarsX vars;
  EXPECT_FALSE(form->RunModal(control, daLeft, &vars));
}

// A handler that fails while giving the values back: the failure is reported and the opener
// is told the form was not accepted.
TEST_F(FormRun, AFailingReturnIsNoAcceptedClose) {
  QStringList reports;
  // SetErrorReporter hands back the reporter it replaces. That reporter is put back at the end so
  // later tests keep their own.
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { reports << m; });
  form_.OnReturnParams = [this](TCustomDropDownFormX*, TDynVarsX*) {
    events_ << QStringLiteral("return");
    throw GridLibraryError(QStringLiteral("the value does not fit"));
  };
  RunModeless(ControlAt(500));
  form_.SetModalResult(mrOkX);
  EXPECT_FALSE(form_.isVisible());
  // The return handler ran, but its throw turns the close into a plain "closed". The message
  // reaches the reporter once.
  EXPECT_EQ(events_, (QStringList{QStringLiteral("return"), QStringLiteral("closed")}));
  EXPECT_EQ(reports, QStringList{QStringLiteral("the value does not fit")});
  SetErrorReporter(previous);
}

// Another window of the program activated while a form is open: a non-modal form closes
// without a result, a modal one ends its run with none.
TEST_F(FormRun, AnotherWindowActivatedClosesTheForm) {
  VELMORA_SKIP_ON_DESKTOP("without a window manager X11 does not give the opener back its activation once the form closed");
  QWidget opener;
  opener.resize(200, 100);
  opener.show();
  // The opener is activated again after elsewhere is shown, so only the later activateWindow call
  // moves activation away while the form is open.
  opener.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
  QWidget elsewhere;
  elsewhere.resize(200, 100);
  elsewhere.move(300, 300);
  elsewhere.show();
  opener.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
  RunModeless(ControlAt(500));
  ASSERT_TRUE(form_.isVisible());
  // Activating another of the program's windows closes the non-modal form with no result.
  elsewhere.activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form_.isVisible(); }));
  EXPECT_EQ(events_, QStringList{QStringLiteral("closed")});

  events_.clear();
  opener.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
  // Guards the modal run in case activating the other window fails to end it.
  GuardTheRun();
  // Fires inside RunModal's loop and activates the other window while the modal form waits. The
  // run must end with false and no return.
  QTimer::singleShot(0, &elsewhere, [&] { elsewhere.activateWindow(); });
  EXPECT_FALSE(form_.RunModal(ControlAt(500), daLeft, &vars_));
  EXPECT_FALSE(guardFired_);
  EXPECT_TRUE(events_.isEmpty());
}

class EditForm : public ::testing::Test {
 protected:
  // Members are built in declaration order: db_ before ds_, and ds_ before source_, so each is
  // built from a ready one. The dataset holds one row: alpha with rank 3.
  EditForm() : ds_(db_.Main()), source_(&ds_) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20), Rank integer)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('alpha', 3)"));
    ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank FROM items"));
    ds_.Open();
    window_.resize(260, 80);
    edit_ = new TCustomDBEditX(&window_);
    edit_->setGeometry(10, 10, 200, 24);
    edit_->SetDataSource(&source_);
    edit_->SetDataField(QStringLiteral("Name"));
    // Press clicks ButtonControl(1), which these tests drive as the control of this added button;
    // EditButtons().Delete(0) removes it.
    button_ = edit_->EditButtons().Add();
    window_.show();
    QApplication::setActiveWindow(&window_);
    edit_->setFocus();
    // The form is a child of window_, so it is freed with the window unless a test frees it first.
    form_ = new TCustomDropDownFormX(&window_);
    form_->resize(200, 120);
    // The form answers another value for every variable it was given.
    form_->OnInitForm = [](TCustomDropDownFormX*, TDynVarsX* vars) {
      // Variable i gets "picked i", so a record's three variables get picked 0, picked 1 and
      // picked 2.
      for (int i = 0; i < vars->Count(); ++i) vars->GetItem(i)->SetValue(Variant(QStringLiteral("picked %1").arg(i)));
    };
  }
  // Restores the reporter that was replaced in the constructor.
  ~EditForm() override { SetErrorReporter(previous_); }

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

TEST_F(EditForm, TheValueNamedAfterTheFieldComesBack) {
  button_->DropDownFormParams().SetDropDownForm(form_);
  // Passes every field of the record, ID, Name and Rank, as variables 0 to 2.
  button_->DropDownFormParams().PassParams = pspRecordValuesX;
  Press();
  ASSERT_TRUE(form_->isVisible());
  // The button stays down for as long as its form is open.
  EXPECT_TRUE(edit_->ButtonControl(1)->AlwaysDown());
  ASSERT_EQ(form_->DynParams()->Count(), 3);
  form_->SetModalResult(mrOkX);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_FALSE(edit_->ButtonControl(1)->AlwaysDown());
  // "Name" is the second variable of the record: its value, not the first one's, is written.
  EXPECT_EQ(edit_->Text(), QStringLiteral("picked 1"));
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items")), QStringLiteral("picked 1"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();

  // The press that comes before the close was handled does not reopen the form.
  Press();
  form_->SetModalResult(mrOkX);
  // This press follows the result before posted events ran, so the form stays closed. After
  // processEvents, the press at 322 opens it again.
  Press();
  EXPECT_FALSE(form_->isVisible());
  QApplication::processEvents();
  Press();
  EXPECT_TRUE(form_->isVisible());
  form_->close();
}

// The button is deleted while its form is open: the form's closing reaches neither the freed
// button nor its parameters, and writes nothing.
TEST_F(EditForm, AFormOutlivingItsButtonClosesWithoutReachingIt) {
  button_->DropDownFormParams().SetDropDownForm(form_);
  button_->DropDownFormParams().PassParams = pspFieldValueX;
  int closes = 0;
  edit_->OnCloseDropDownForm = [&](TCustomDBEditX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) { ++closes; };
  Press();
  ASSERT_TRUE(form_->isVisible());
  // Deletes button_, the only added button, while its form is open. The pointer is cleared so
  // nothing here touches it again.
  edit_->EditButtons().Delete(0);
  button_ = nullptr;
  form_->SetModalResult(mrOkX);
  QApplication::processEvents();
  EXPECT_FALSE(form_->isVisible());
  // OnCloseDropDownForm never ran, and Name keeps alpha in the edit and in the table.
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(edit_->Text(), QStringLiteral("alpha"));
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items")), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(EditForm, NoVariableWritesNothingAndACancelWritesNothing) {
  button_->DropDownFormParams().SetDropDownForm(form_);
  button_->DropDownFormParams().PassParams = pspByFieldNamesX;
  // Passing by field names with no field to assign back means an OK writes nothing.
  button_->DropDownFormParams().AssignBackFieldNames.clear();
  Press();
  form_->SetModalResult(mrOkX);
  EXPECT_EQ(edit_->Text(), QStringLiteral("alpha"));
  // Lets the close finish so that the next press opens the form again.
  QApplication::processEvents();
  button_->DropDownFormParams().PassParams = pspFieldValueX;
  Press();
  // close() gives no result, so nothing is written.
  form_->close();
  EXPECT_EQ(edit_->Text(), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(EditForm, AssignedBackFieldsTakeWhatTheFormReturnedAndKeepTheRest) {
  button_->DropDownFormParams().SetDropDownForm(form_);
  // Only Name is passed, as one variable, so the form answers picked 0. Rank is named for
  // assigning back but has no variable.
  button_->DropDownFormParams().PassFieldNames = QStringLiteral("Name");
  button_->DropDownFormParams().AssignBackFieldNames = QStringLiteral("Name;Rank");
  Press();
  ASSERT_TRUE(form_->isVisible());
  ASSERT_EQ(form_->DynParams()->Count(), 1);
  form_->SetModalResult(mrOkX);
  // The form returned no Rank: the field keeps its value rather than taking an empty one.
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name || '/' || ifnull(Rank, 'null') FROM items")),
            QStringLiteral("picked 0/3"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("picked 0"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(EditForm, FormsByClassNameAreMadeForTheOpeningAndFreed) {
  // An unregistered class name opens nothing and reports exactly one error.
  button_->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("NoSuchForm"));
  Press();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_[0], QStringLiteral("Class 'NoSuchForm' is not registered"));

  QPointer<QWidget> made;
  // The factory makes the form for each opening. made is a QPointer, so it turns null once that
  // form is freed.
  RegisterDropDownFormClassX(QStringLiteral("PickerForm"),
                             DropDownFormClassX{[&made](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(150, 100);
                                                  made = form;
                                                  return form;
                                                },
                                                nullptr});
  button_->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("PickerForm"));
  Press();
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->isVisible());
  made->close();
  // The form made for the opening is freed by deferred deletion after it closes, so flushing those
  // events nulls made.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(made.isNull());
}

// The open handler hands its own form in place of the one made from the class name: that form
// belongs to the handler and opens again; the one made for the opening goes.
TEST_F(EditForm, AFormTheOpenHandlerGivesIsNotFreedWithTheOneMadeForTheOpening) {
  QPointer<QWidget> made;
  RegisterDropDownFormClassX(QStringLiteral("ReplacedForm"),
                             DropDownFormClassX{[&made](QWidget* owner) -> QWidget* {
                                                  made = new TCustomDropDownFormX(owner);
                                                  return made;
                                                },
                                                nullptr});
  button_->DropDownFormParams().SetDropDownFormClassName(QStringLiteral("ReplacedForm"));
  button_->DropDownFormParams().PassParams = pspFieldValueX;
  QPointer<TCustomDropDownFormX> own(form_);
  // The handler swaps in the fixture's own form through the form reference, in place of the one
  // made from the class name.
  edit_->OnOpenDropDownForm = [&own](TCustomDBEditX*, TEditButtonX*, QWidget*& form, TDynVarsX*) { form = own; };
  // Two rounds, since the handler's form must survive the first close to open again in the second.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Press();
    ASSERT_TRUE(own);
    ASSERT_TRUE(own->isVisible());
    own->SetModalResult(mrOkX);
    EXPECT_FALSE(own->isVisible());
    // Flushes deferred deletions so that a form scheduled to go is gone before the QPointer
    // checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(own) << "the handler's form was freed";
    EXPECT_TRUE(made.isNull()) << "the form made for the opening was kept";
  }
  // pspFieldValueX passes one variable, so Name takes picked 0.
  EXPECT_EQ(edit_->Text(), QStringLiteral("picked 0"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The record refuses what the form returns: the refusal is reported once, the form stays closed
// and the stored value is the old one; the edit's button is up for the next opening.
TEST_F(EditForm, AReturnTheRecordRefusesIsReportedAndTheFormStaysClosed) {
  button_->DropDownFormParams().SetDropDownForm(form_);
  button_->DropDownFormParams().PassParams = pspFieldValueX;
  // The Subscription is kept in refusal for the whole test, so every post before it ends throws
  // "not now".
  Subscription refusal = ds_.BeforePost.Subscribe([](DataSet&) { throw DataSetError("not now"); });
  Press();
  ASSERT_TRUE(form_->isVisible());
  form_->SetModalResult(mrOkX);
  QApplication::processEvents();
  EXPECT_FALSE(form_->isVisible());
  // The refusal reaches the reporter exactly once, and the table keeps alpha.
  EXPECT_EQ(errors_, QStringList{QStringLiteral("not now")});
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items")), QStringLiteral("alpha"));
  // The button is up again after the refused write, so the next press reopens the form.
  EXPECT_FALSE(edit_->ButtonControl(1)->AlwaysDown());
  Press();
  EXPECT_TRUE(form_->isVisible()) << "the next press opens the form again";
  form_->close();
}

}  // namespace
