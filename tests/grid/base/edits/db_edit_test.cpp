// The data-aware edit and its field data link: the unbound value, edits bound to a real SQLite
// dataset worked with keys and focus changes, the in-place holder role, the buttons' layout,
// and what the edit paints itself (unfocused text, empty-data hint, required mark, flat border,
// tool tips) checked on grabbed pixels.
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/support/active_window.h"
#include "tests/support/context_menu.h"
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/grid/base/edits/edit_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QToolTip>
#include <QStyleHints>
#include <QTabBar>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace velmora;
using namespace velmora::grid;

namespace {

TEST(FieldDataLink, UnboundValueAndEditingState) {
  TFieldDataLinkX link;
  int dataChanges = 0, editingChanges = 0, updates = 0;
  link.OnDataChange = [&](TFieldDataLinkX*) { ++dataChanges; };
  link.OnEditingChange = [&](TFieldDataLinkX*) { ++editingChanges; };
  link.OnUpdateData = [&](TFieldDataLinkX*) { ++updates; };
  EXPECT_TRUE(link.Unbound());
  EXPECT_TRUE(link.Active());
  EXPECT_TRUE(link.CanModify());
  EXPECT_TRUE(link.UnboundValue().IsNull());

  // Not modified: no write-back, but the editing state ends.
  EXPECT_TRUE(link.Edit());
  EXPECT_TRUE(link.Edit());
  EXPECT_EQ(editingChanges, 1);
  link.UpdateRecord();
  EXPECT_EQ(updates, 0);
  EXPECT_FALSE(link.Editing());
  link.Edit();
  link.Modified();
  link.UpdateRecord();
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(link.IsModified());

  link.SetValue(Variant(12.5));
  EXPECT_EQ(link.UnboundValue(), Variant(12.5));
  EXPECT_EQ(dataChanges, 1);

  // A data source binds the link; the value stays until it falls back to unbound.
  DataSource source;
  link.SetDataSource(&source);
  EXPECT_FALSE(link.Unbound());
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(link.UnboundValue(), Variant(12.5));
  link.SetDataSource(nullptr);
  EXPECT_TRUE(link.Unbound());
  EXPECT_TRUE(link.UnboundValue().IsNull());
  EXPECT_GE(dataChanges, 2);

  link.SetReadOnly(true);
  const int before = editingChanges;
  EXPECT_FALSE(link.Edit());
  EXPECT_EQ(editingChanges, before);
}

TEST(UnboundEdit, TextGoesThroughTheWriteBackStep) {
  TCustomDBEditX edit;
  edit.SetText(QStringLiteral("12"));
  EXPECT_EQ(edit.Text(), QStringLiteral("12"));
  EXPECT_FALSE(edit.Modified());
  EXPECT_EQ(edit.DataLink().UnboundValue(), Variant("12"));
  EXPECT_EQ(edit.Value(), Variant("12"));

  // A handler that takes the write-back keeps the link's value; setting the text from inside
  // it does not run the step again.
  int calls = 0;
  edit.OnUpdateData = [&](TCustomDBEditX* sender, bool& handled) {
    ++calls;
    sender->SetText(QStringLiteral("34"));
    handled = true;
  };
  edit.SetText(QStringLiteral("56"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(edit.Text(), QStringLiteral("34"));
  EXPECT_EQ(edit.DataLink().UnboundValue(), Variant("12"));
  EXPECT_FALSE(edit.Modified());
}

// In a dialog, Enter belongs to the default button unless the edit wants it; a word-wrapped
// edit that wants it breaks its line there. Re-building the window for WordWrap or Flat keeps
// the text and the value.
TEST(UnboundEdit, WantReturnsKeepsEnterFromTheDialogAndBreaksAWrappedLine) {
  QDialog dialog;
  auto* edit = new TCustomDBEditX(&dialog);
  edit->setGeometry(10, 10, 200, 60);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setGeometry(10, 80, 80, 24);
  ok->setDefault(true);
  int accepted = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++accepted; });
  dialog.resize(240, 120);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  edit->SetText(QStringLiteral("alpha"));
  edit->SetFlat(true);
  edit->SetWordWrap(true);
  EXPECT_EQ(edit->Text(), QStringLiteral("alpha"));
  EXPECT_EQ(edit->Value(), Variant("alpha"));
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(edit->Body()->hasFocus()); }));
  QTest::keyClick(edit->Body(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(edit->SelStart(), 5);

  QTest::keyClick(edit->Body(), Qt::Key_Return);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(edit->Text(), QStringLiteral("alpha"));

  edit->WantReturns = true;
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  QTest::keyClicks(edit->Body(), QStringLiteral("beta"));
  // A line feed (Ctrl+Enter) never reaches the text.
  QTest::keyClick(edit->Body(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(edit->Text(), QStringLiteral("alpha\nbeta"));
  EXPECT_TRUE(edit->Modified());
  // Tab, when the edit wants it, is typed too.
  edit->WantTabs = true;
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
  EXPECT_EQ(edit->Text(), QStringLiteral("alpha\nbeta\t"));
  EXPECT_TRUE(edit->Body()->hasFocus());
}

// A holder that keeps Enter for itself and counts what it saw.
class Holder : public QWidget, public IInplaceEditHolderX {
 public:
  bool CanEdit(TCustomDBEditX*) override { return true; }
  void GetMouseDownInfo(QPoint& point, qint64& time) override {
    point = downPoint;
    time = downTime;
  }
  bool InplaceEditWndProc(TCustomDBEditX*, QEvent*) override { return false; }
  void InplaceEditKeyDown(TCustomDBEditX*, int& key, Qt::KeyboardModifiers) override {
    if (key == Qt::Key_F2) key = 0;
    ++keyDowns;
  }
  void InplaceEditKeyPress(TCustomDBEditX*, QChar&) override {}
  void InplaceEditKeyUp(TCustomDBEditX*, int&, Qt::KeyboardModifiers) override {}
  int keyDowns = 0;
  // The holder's last mouse-down: screen point and time.
  QPoint downPoint;
  qint64 downTime = 0;
};

class BoundEdit : public ::testing::Test {
 protected:
  BoundEdit() : ds_(db_.Main()), source_(&ds_) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20), Rank integer)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('alpha', 3)"));
    ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank FROM items"));
    ds_.Open();
    name_ = new TCustomDBEditX(&dialog_);
    name_->setObjectName(QStringLiteral("NameEdit"));
    name_->setGeometry(10, 10, 160, 24);
    name_->SetDataSource(&source_);
    name_->SetDataField(QStringLiteral("Name"));
    rank_ = new TCustomDBEditX(&dialog_);
    rank_->setGeometry(10, 40, 160, 24);
    rank_->SetDataSource(&source_);
    rank_->SetDataField(QStringLiteral("Rank"));
    other_ = new QLineEdit(&dialog_);
    other_->setGeometry(10, 70, 160, 24);
    QObject::connect(&dialog_, &QDialog::rejected, [this] { ++rejects_; });
    dialog_.resize(200, 110);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    name_->setFocus();
    QApplication::processEvents();
  }
  ~BoundEdit() override { SetErrorReporter(previous_); }

  // The edit's text cleared by the keyboard and typed anew from its start.
  static void Retype(TCustomDBEditX* edit, const QString& text) {
    edit->SelectAll();
    QTest::keyClick(edit->Body(), Qt::Key_Delete);
    QTest::keyClick(edit->Body(), Qt::Key_Home);
    QTest::keyClicks(edit->Body(), text);
  }
  QString Stored(const char* column) {
    return db_.Text(QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QLatin1String(column)));
  }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QDialog dialog_;
  TCustomDBEditX* name_;
  TCustomDBEditX* rank_;
  QLineEdit* other_;
  int rejects_ = 0;
  QStringList errors_;
  ErrorReporter previous_;
};

// AutoSelect keeps its word for every way in but a left press: a right press selects the text,
// so the menu it opens can copy it.
TEST_F(BoundEdit, ARightPressEntersWithTheTextSelected) {
  other_->setFocus();
  QApplication::clipboard()->clear();
  ASSERT_TRUE(ChooseFromContextMenu(name_->Body(), QStringLiteral("Copy")));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));
  // A left press puts the caret where it was pressed.
  other_->setFocus();
  QTest::mouseClick(name_->Body(), Qt::LeftButton, {}, name_->Body()->rect().center());
  EXPECT_EQ(name_->SelLength(), 0);
}

TEST_F(BoundEdit, TypedTextIsWrittenOnLeavingAndPosted) {
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  EXPECT_EQ(name_->MaxLength(), 20);
  name_->SelectAll();
  QTest::keyClicks(name_->Body(), QStringLiteral("beta"));
  EXPECT_EQ(ds_.State(), dsEdit);
  other_->setFocus();
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->Value(), Variant("beta"));
  ds_.Post();
  EXPECT_EQ(Stored("Name"), QStringLiteral("beta"));
  // Characters the integer field cannot hold are dropped.
  rank_->setFocus();
  rank_->SelectAll();
  QTest::keyClicks(rank_->Body(), QStringLiteral("4x2"));
  EXPECT_EQ(rank_->Text(), QStringLiteral("42"));
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(Stored("Rank"), QStringLiteral("42"));
  EXPECT_TRUE(errors_.isEmpty());
}

// The length an edit takes from its string field is that field's only: bound to a longer field,
// the edit takes the new length, to a number field none.
TEST_F(BoundEdit, ALengthTakenFromOneFieldDoesNotStickToTheNext) {
  db_.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Title varchar(40)"));
  ds_.Close();
  ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank, Title FROM items"));
  ds_.Open();
  EXPECT_EQ(name_->MaxLength(), 20);
  name_->SetDataField(QStringLiteral("Title"));
  EXPECT_EQ(name_->MaxLength(), 40);
  name_->SetDataField(QStringLiteral("Rank"));
  EXPECT_EQ(name_->MaxLength(), 0);
  name_->SetDataField(QStringLiteral("Name"));
  EXPECT_EQ(name_->MaxLength(), 20);
}

TEST_F(BoundEdit, NumberEditClampsOnlyToItsOwnBounds) {
  auto* number = new TDBNumberEditX(&dialog_);
  number->setGeometry(10, 100, 160, 24);
  number->show();
  number->SetDataSource(&source_);
  number->SetDataField(QStringLiteral("Rank"));
  Field* rank = ds_.FieldByName(QStringLiteral("Rank"));
  rank->SetMaxValue(10);
  EXPECT_EQ(number->MaxValue(), 10);
  EXPECT_EQ(number->Text(), QStringLiteral("3"));
  number->setFocus();
  number->SelectAll();
  QTest::keyClicks(number->Body(), QStringLiteral("50"));
  EXPECT_EQ(number->Value(), Variant(50.0));
  number->SetMaxValue(20);
  number->SelectAll();
  QTest::keyClicks(number->Body(), QStringLiteral("50"));
  EXPECT_EQ(number->Value(), Variant(20.0));
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(Stored("Rank"), QStringLiteral("20"));
  EXPECT_EQ(number->Text(), QStringLiteral("20"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(BoundEdit, NoTypingWhileTheDatasetCannotEdit) {
  SqliteQueryDataSet keyless(db_.Main());
  keyless.SetSql(QStringLiteral("SELECT Name FROM items"));
  keyless.Open();
  DataSource source(&keyless);
  name_->SetDataSource(&source);
  name_->setFocus();
  EXPECT_TRUE(name_->NativeReadOnly());
  QTest::keyClicks(name_->Body(), QStringLiteral("zz"));
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  EXPECT_EQ(keyless.State(), dsBrowse);
  name_->SetDataSource(nullptr);
}

TEST_F(BoundEdit, UpdateDataHandlerKeepsTheField) {
  name_->OnUpdateData = [](TCustomDBEditX*, bool& handled) { handled = true; };
  name_->SelectAll();
  QTest::keyClicks(name_->Body(), QStringLiteral("gamma"));
  EXPECT_TRUE(name_->Modified());
  other_->setFocus();
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->Value(), Variant("alpha"));
  EXPECT_FALSE(name_->Modified());
}

TEST_F(BoundEdit, EscInAModifiedEditRestoresAndStaysInTheEdit) {
  name_->SelectAll();
  QTest::keyClicks(name_->Body(), QStringLiteral("zz"));
  QTest::keyClick(name_->Body(), Qt::Key_Escape);
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  EXPECT_EQ(name_->SelLength(), 5);
  EXPECT_EQ(rejects_, 0);
  // Not modified any more: the next Esc is the dialog's.
  QTest::keyClick(name_->Body(), Qt::Key_Escape);
  EXPECT_EQ(rejects_, 1);
}

TEST_F(BoundEdit, ARejectedValueKeepsTheFocusAndReachesTheReporter) {
  rank_->setFocus();
  rank_->SelectAll();
  QTest::keyClicks(rank_->Body(), QStringLiteral("1-2"));
  QTest::keyClick(rank_->Body(), Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_[0], QStringLiteral("'1-2' is not a valid integer value"));
  EXPECT_TRUE(rank_->Body()->hasFocus());
  EXPECT_EQ(rank_->SelLength(), 3);
  // Corrected, the value goes through.
  QTest::keyClicks(rank_->Body(), QStringLiteral("7"));
  other_->setFocus();
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Rank"))->Value(), Variant(qint64(7)));
  EXPECT_EQ(errors_.size(), 1);
}

// A number with a display format shows it while the edit is left, and its bare value for editing
// however the user enters (Tab, a click, the label's mnemonic); a field that may not change shows
// its display text also while focused.
TEST_F(BoundEdit, TheDisplayFormatShowsWhileLeftAndTheBareValueWhileEdited) {
  Field* rank = ds_.FieldByName(QStringLiteral("Rank"));
  rank->SetDisplayFormat(QStringLiteral("0.00"));
  AddOtherLabel(dialog_, rank_);
  rank_->SetDataField(QString());
  rank_->SetDataField(QStringLiteral("Rank"));
  const struct {
    const char* way;
    std::function<void()> enter;
  } ways[] = {
      {"Tab", [this] { QTest::keyClick(name_->Body(), Qt::Key_Tab); }},
      {"click", [this] { QTest::mouseClick(rank_->Body(), Qt::LeftButton, Qt::NoModifier, {5, 5}); }},
      {"mnemonic", [this] { QTest::keyClick(&dialog_, Qt::Key_O, Qt::AltModifier); }},
  };
  for (const bool readOnly : {false, true}) {
    rank->SetReadOnly(readOnly);
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.way) + (readOnly ? ", read-only" : ""));
      name_->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([this] { return name_->Body()->hasFocus(); }));
      EXPECT_EQ(rank_->Text(), QStringLiteral("3.00"));
      way.enter();
      ASSERT_TRUE(QTest::qWaitFor([this] { return rank_->Body()->hasFocus(); }));
      EXPECT_EQ(rank_->Text(), readOnly ? QStringLiteral("3.00") : QStringLiteral("3"));
    }
  }
  other_->setFocus();
  EXPECT_EQ(rank_->Text(), QStringLiteral("3.00"));
  EXPECT_EQ(Stored("Rank"), QStringLiteral("3"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Characters a number field does not take are dropped from an input method's commit as from
// typing; the rest goes in.
TEST_F(BoundEdit, AnInputMethodCommitDropsWhatTheFieldDoesNotTake) {
  rank_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return rank_->Body()->hasFocus(); }));
  rank_->SelectAll();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("4x5\u4e2d"));
  QApplication::sendEvent(rank_->Body(), &commit);
  EXPECT_EQ(rank_->Text(), QStringLiteral("45"));
  other_->setFocus();
  EXPECT_EQ(Stored("Rank"), QStringLiteral("3"));
  ds_.Post();
  EXPECT_EQ(Stored("Rank"), QStringLiteral("45"));
}

// A value the field refuses, left by pressing a button: the refusal is told once, the focus and
// the typed text stay, and the button lets go without clicking, as a button that loses the focus
// while held does; a further click, with the value corrected, clicks.
TEST_F(BoundEdit, AButtonPressedToLeaveARefusedValueDoesNotClick) {
  QPushButton* go = AddGoButton(dialog_);
  int clicks = 0;
  QObject::connect(go, &QPushButton::clicked, [&clicks] { ++clicks; });
  rank_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return rank_->Body()->hasFocus(); }));
  rank_->SelectAll();
  QTest::keyClicks(rank_->Body(), QStringLiteral("1-2"));
  const QPoint at = go->rect().center();
  QTest::mousePress(go, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(QTest::qWaitFor([this] { return rank_->Body()->hasFocus(); }));
  QTest::mouseMove(go, at + QPoint(1, 0));
  QTest::mouseRelease(go, Qt::LeftButton, Qt::NoModifier, at + QPoint(1, 0));
  QApplication::processEvents();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(go->isDown());
  EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
  EXPECT_TRUE(rank_->Body()->hasFocus());
  EXPECT_EQ(rank_->Text(), QStringLiteral("1-2"));
  EXPECT_EQ(Stored("Rank"), QStringLiteral("3"));
  rank_->SelectAll();
  QTest::keyClicks(rank_->Body(), QStringLiteral("12"));
  QTest::mouseClick(go, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(errors_.size(), 1);
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Rank"))->Value(), Variant(qint64(12)));
}

// The edit's data source going away is the edit's source set to none: it shows nothing of the
// record any more, and what is typed afterwards is written to no record.
TEST(EditSourceGone, ASourceFreedUnderAnEditedRecordLeavesTheEditWithoutIt) {
  SqliteTestDb db;
  db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name varchar(20))"));
  db.Exec(QStringLiteral("INSERT INTO items (ID, Name) VALUES (1, 'alpha')"));
  SqliteQueryDataSet ds(db.Main());
  ds.SetSql(QStringLiteral("SELECT ID, Name FROM items"));
  ds.Open();
  auto source = std::make_unique<DataSource>(&ds);
  QWidget window;
  auto* edit = new TCustomDBEditX(&window);
  edit->setGeometry(10, 10, 160, 24);
  auto* other = new QLineEdit(&window);
  other->setGeometry(10, 40, 160, 24);
  edit->SetDataSource(source.get());
  edit->SetDataField(QStringLiteral("Name"));
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->Body()->hasFocus(); }));
  QTest::keyClick(edit->Body(), Qt::Key_End);
  QTest::keyClicks(edit->Body(), QStringLiteral("b"));
  ASSERT_EQ(ds.State(), dsEdit);
  source.reset();
  EXPECT_EQ(edit->GetDataSource(), nullptr);
  EXPECT_EQ(edit->Text(), QString());
  QTest::keyClicks(edit->Body(), QStringLiteral("c"));
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("alpha"));
}

// Every kind of button whose press takes the focus, and both kinds of refusal (a value the field
// does not take, a mask left incomplete): the pressed button lets go without clicking or
// toggling, the refused text keeps the focus, and the button's next click, with the value
// corrected, is its own.
TEST_F(BoundEdit, NoButtonPressedToLeaveARefusedValueClicks) {
  name_->SetEditMask(QStringLiteral("00000;1;_"));
  const struct {
    const char* what;
    TCustomDBEditX* edit;
    QString refused;
    QString corrected;
  } refusals[] = {
      {"a value the field refuses", rank_, QStringLiteral("1-2"), QStringLiteral("12")},
      {"an incomplete mask", name_, QStringLiteral("12"), QStringLiteral("12345")},
  };
  auto* push = new QPushButton(QStringLiteral("Go"), &dialog_);
  auto* check = new QCheckBox(QStringLiteral("Keep"), &dialog_);
  auto* tool = new QToolButton(&dialog_);
  tool->setText(QStringLiteral("Run"));
  tool->setFocusPolicy(Qt::StrongFocus);
  QAbstractButton* const buttons[] = {push, check, tool};
  dialog_.resize(300, 140);
  int x = 10;
  for (QAbstractButton* button : buttons) {
    button->setGeometry(x, 105, 80, 24);
    button->show();
    x += 90;
  }
  for (const auto& refusal : refusals) {
    for (QAbstractButton* button : buttons) {
      SCOPED_TRACE(std::string(refusal.what) + ", " + button->metaObject()->className());
      int clicks = 0;
      const QMetaObject::Connection counted =
          QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
      const bool checked = button->isChecked();
      errors_.clear();
      refusal.edit->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return refusal.edit->Body()->hasFocus(); }));
      Retype(refusal.edit, refusal.refused);
      const QPoint at = button->rect().center();
      // A click, then a double click: its second press is refused again and comes as a press
      // followed at once by a double click.
      for (const int told : {1, 2}) {
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, at);
        if (told == 2) QTest::mouseDClick(button, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return errors_.size() >= told && refusal.edit->Body()->hasFocus(); }));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
      }
      EXPECT_EQ(clicks, 0);
      EXPECT_EQ(button->isChecked(), checked);
      EXPECT_FALSE(button->isDown());
      EXPECT_TRUE(refusal.edit->Body()->hasFocus());
      const qsizetype told = errors_.size();
      Retype(refusal.edit, refusal.corrected);
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      EXPECT_EQ(clicks, 1);
      EXPECT_EQ(errors_.size(), told) << errors_.join(u'\n').toStdString();
      QObject::disconnect(counted);
    }
  }
  ds_.Cancel();
}

// The program tells a refusal in a modal box, which comes up while the button is still held, so
// the release never reaches the button: once the box is closed and the value corrected, the
// button's next click still clicks.
TEST_F(BoundEdit, AButtonHeldWhileTheRefusalIsToldInABoxClicksNextTime) {
  QPushButton* go = AddGoButton(dialog_);
  dialog_.resize(280, 300);
  int clicks = 0;
  QObject::connect(go, &QPushButton::clicked, [&clicks] { ++clicks; });
  // Through the window, as the window system delivers them, so that a modal box blocks them.
  QWindow* window = dialog_.windowHandle();
  const QPoint at = go->mapTo(&dialog_, go->rect().center());
  bool released = false;
  // As the program tells an error: a modal box once the event has ended, while the press is still
  // held; the user lets the button go and closes the box.
  SetErrorReporter([&](const QString& message) {
    errors_ << message;
    QTimer::singleShot(0, &dialog_, [&] {
      QDialog box(&dialog_);
      box.setModal(true);
      box.resize(120, 60);
      box.show();
      if (!QTest::qWaitForWindowExposed(&box)) return;
      QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
      released = true;
      box.close();
    });
  });
  rank_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return rank_->Body()->hasFocus(); }));
  rank_->SelectAll();
  QTest::keyClicks(rank_->Body(), QStringLiteral("1-2"));
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return released; }));
  // The dialog is active again once the box has gone, the refused text in focus.
  QApplication::setActiveWindow(&dialog_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  ASSERT_TRUE(QTest::qWaitFor([this] { return rank_->Body()->hasFocus(); }));
  QApplication::processEvents();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(go->isDown());
  rank_->SelectAll();
  QTest::keyClicks(rank_->Body(), QStringLiteral("12"));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Rank"))->Value(), Variant(qint64(12)));
}

TEST_F(BoundEdit, SetTextConversionErrorResetsTheEditAndPropagates) {
  EXPECT_THROW(rank_->SetText(QStringLiteral("abc")), DataSetError);
  EXPECT_EQ(rank_->Text(), QStringLiteral("3"));
}

TEST_F(BoundEdit, InplaceHolderRole) {
  QWidget plain;
  try {
    name_->SetInplaceEditHolder(&plain);
    ADD_FAILURE() << "a holder without the role was taken";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderX interface"));
  }
  EXPECT_FALSE(name_->HasInplaceEditHolder());

  Holder holder;
  name_->SetInplaceEditHolder(&holder);
  EXPECT_TRUE(name_->HasInplaceEditHolder());
  // The holder lets the edit type although the dataset is not editing.
  EXPECT_FALSE(name_->NativeReadOnly());
  QTest::keyClick(name_->Body(), Qt::Key_F2);
  EXPECT_EQ(holder.keyDowns, 1);
  // Enter stays with an edit in a holder.
  int accepted = 0;
  QObject::connect(&dialog_, &QDialog::accepted, [&] { ++accepted; });
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog_);
  ok->setDefault(true);
  ok->show();
  QObject::connect(ok, &QPushButton::clicked, &dialog_, &QDialog::accept);
  QTest::keyClick(name_->Body(), Qt::Key_Return);
  EXPECT_EQ(accepted, 0);
  name_->SetInplaceEditHolder(nullptr);
  QTest::keyClick(name_->Body(), Qt::Key_Return);
  EXPECT_EQ(accepted, 1);
}

// The press that shows the edit is the holder's: a second press soon after at the same place
// is a double click in the edit (the word under it selected); a late one only places the caret.
TEST_F(BoundEdit, APressRightAfterTheHoldersMakesADoubleClick) {
  name_->SetText(QStringLiteral("alpha beta"));
  Holder holder;
  name_->SetInplaceEditHolder(&holder);
  name_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(name_->Body()->hasFocus()); }));
  auto* line = name_->LineBody();
  ASSERT_NE(line, nullptr);
  // A point inside "beta".
  QPoint at(0, line->height() / 2);
  while (at.x() < line->width() && line->cursorPositionAt(at) < 8) at.rx() += 1;
  ASSERT_EQ(line->cursorPositionAt(at), 8);
  const auto press = [&](qint64 time) {
    name_->SetCursorPosition(0);
    QMouseEvent down(QEvent::MouseButtonPress, at, line->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    down.setTimestamp(quint64(time));
    QApplication::sendEvent(line, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, line->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    up.setTimestamp(quint64(time + 10));
    QApplication::sendEvent(line, &up);
  };
  holder.downPoint = line->mapToGlobal(at);
  holder.downTime = 100000;
  press(100000 + QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  EXPECT_EQ(name_->SelLength(), 0);
  press(100000 + 50);
  EXPECT_EQ(name_->SelText(), QStringLiteral("beta"));
  name_->SetInplaceEditHolder(nullptr);
}

// Flat, WordWrap and PasswordChar make the edit's window anew. The text comes back without the
// data protocol: the record is not put into edit, nothing is written (a number shown rounded
// keeps its full value) and an edit on a dataset that cannot edit raises nothing and keeps its
// text.
TEST_F(BoundEdit, ALookPropertyMakesTheWindowAnewWithoutWritingTheField) {
  db_.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Price REAL"));
  db_.Exec(QStringLiteral("UPDATE items SET Price = 1234.5678"));
  ds_.Close();
  ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank, Price FROM items"));
  ds_.Open();
  // Without its key the query cannot edit.
  SqliteQueryDataSet keyless(db_.Main());
  keyless.SetSql(QStringLiteral("SELECT Name FROM items"));
  keyless.Open();
  DataSource keylessSource(&keyless);
  auto* number = new TDBNumberEditX(&dialog_);
  number->setGeometry(10, 100, 160, 24);
  number->SetDisplayFormat(QStringLiteral("0.00"));
  number->SetDataSource(&source_);
  number->SetDataField(QStringLiteral("Price"));
  auto* locked = new TCustomDBEditX(&dialog_);
  locked->setGeometry(10, 130, 160, 24);
  locked->SetDataSource(&keylessSource);
  locked->SetDataField(QStringLiteral("Name"));
  dialog_.resize(200, 170);
  number->show();
  locked->show();
  other_->setFocus();
  ASSERT_EQ(number->Text(), QStringLiteral("1234.57"));
  struct Look {
    const char* what;
    std::function<void(TCustomDBEditX*)> change;
  };
  const Look looks[] = {
      {"Flat", [](TCustomDBEditX* e) { e->SetFlat(!e->Flat()); }},
      {"WordWrap", [](TCustomDBEditX* e) { e->SetWordWrap(!e->WordWrap()); }},
      {"PasswordChar", [](TCustomDBEditX* e) { e->SetPasswordChar(e->PasswordChar().isNull() ? QChar(u'*') : QChar()); }},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Look& look : looks) {
      for (TCustomDBEditX* edit : {name_, static_cast<TCustomDBEditX*>(number), locked}) {
        SCOPED_TRACE(look.what);
        const QString before = edit->Text();
        EXPECT_NO_THROW(look.change(edit));
        EXPECT_EQ(edit->Text(), before);
        EXPECT_FALSE(edit->Modified());
      }
      EXPECT_EQ(ds_.State(), dsBrowse) << look.what;
      EXPECT_EQ(keyless.State(), dsBrowse) << look.what;
      EXPECT_EQ(number->Value(), Variant(1234.5678)) << look.what;
    }
  }
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Price"))->AsFloat(), 1234.5678);
  EXPECT_EQ(Stored("Price"), QStringLiteral("1234.5678"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  locked->SetDataSource(nullptr);
}

// A look property changed while the user types (a check box's mnemonic toggles the password
// character) makes the window anew under the caret: the focus never passes to the next control
// on the way, and the typing goes on with its text, caret and record edit as they were.
TEST_F(BoundEdit, ALookPropertyChangedWhileTypingKeepsTheFocusAndTheTyping) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  name_->SetCursorPosition(5);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("癨"));
  QApplication::sendEvent(name_->Body(), &commit);
  ASSERT_EQ(ds_.State(), dsEdit);
  QList<QWidget*> focused;
  const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { focused << now; });
  const std::pair<const char*, std::function<void()>> looks[] = {
      {"Flat", [&] { name_->SetFlat(!name_->Flat()); }},
      {"PasswordChar", [&] { name_->SetPasswordChar(name_->PasswordChar().isNull() ? QChar(u'*') : QChar()); }},
      {"WordWrap", [&] { name_->SetWordWrap(!name_->WordWrap()); }},
  };
  for (const auto& [what, change] : looks) {
    SCOPED_TRACE(what);
    change();
    QApplication::processEvents();
    EXPECT_TRUE(name_->Body()->hasFocus());
    EXPECT_EQ(name_->Text(), QStringLiteral("alpha癨"));
    EXPECT_EQ(name_->SelStart(), 6);
    EXPECT_EQ(name_->SelLength(), 0);
    EXPECT_TRUE(name_->Modified());
    EXPECT_EQ(ds_.State(), dsEdit);
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("alpha"));
  }
  QObject::disconnect(watch);
  EXPECT_FALSE(focused.contains(other_));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b"));
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(Stored("Name"), QStringLiteral("alpha癨b"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// An edit in a holder hidden while it has the focus hands the focus to its holder; no other
// control of the window gets it on the way.
TEST_F(BoundEdit, HidingAnEditInAHolderGivesTheFocusToTheHolder) {
  auto* holder = new Holder;
  holder->setParent(&dialog_);
  holder->setFocusPolicy(Qt::StrongFocus);
  holder->setGeometry(180, 10, 10, 10);
  holder->show();
  name_->SetInplaceEditHolder(holder);
  name_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  QList<QWidget*> focused;
  const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { focused << now; });
  name_->setVisible(false);
  QObject::disconnect(watch);
  EXPECT_EQ(QApplication::focusWidget(), holder);
  EXPECT_EQ(focused, QList<QWidget*>{holder});
  // Shown again, the edit is where it was, and hiding it without the focus leaves the focus be.
  name_->setVisible(true);
  EXPECT_TRUE(name_->isVisible());
  other_->setFocus();
  name_->setVisible(false);
  EXPECT_EQ(QApplication::focusWidget(), other_);
  name_->SetInplaceEditHolder(nullptr);
}

// A masked edit holding a text its mask refuses, its tab page switched away by code, a click on
// the other tab or the keyboard: the refusal is told once and the hidden edit does not take the
// focus back, so what is typed next reaches the shown page.
TEST(MaskedEditOnATabPage, TextTypedAfterItsPageIsSwitchedAwayReachesTheShownPage) {
  const struct {
    const char* way;
    std::function<void(QTabWidget*, QWidget* focused)> switchPage;
  } ways[] = {
      {"code", [](QTabWidget* tabs, QWidget*) { tabs->setCurrentIndex(1); }},
      {"click on the tab",
       [](QTabWidget* tabs, QWidget*) {
         QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
       }},
      {"Ctrl+Tab", [](QTabWidget*, QWidget* focused) { QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    auto* edit = new TCustomDBEditX;
    TwoPageWindow w(edit);
    edit->SetEditMask(QStringLiteral(">LL;0;_"));
    ASSERT_TRUE(w.ShowWithFocusIn(edit->Body()));
    QTest::keyClick(edit->Body(), Qt::Key_B);
    way.switchPage(w.tabs, edit->Body());
    QApplication::processEvents();
    ASSERT_EQ(w.tabs->currentIndex(), 1);
    EXPECT_NE(QApplication::focusWidget(), edit->Body());
    w.TypeWhereTheFocusIs(Qt::Key_X);
    EXPECT_EQ(edit->Text().trimmed(), QStringLiteral("B"));
    EXPECT_EQ(w.second->text(), QStringLiteral("x"));
    EXPECT_EQ(w.errors.size(), 1) << w.errors.join(u'\n').toStdString();
  }
}

// On X11 a line edit deletes by Ctrl+K and Ctrl+U and pastes the selection on a middle-button
// release. In a bound edit they start the record's edit as Delete and Shift+Insert do, and what
// they leave is written when the focus goes.
TEST_F(BoundEdit, TheDesktopsOwnEditingWaysStartTheRecordsEdit) {
  if (!velmora::desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << velmora::desktop_editing::kNoDesktopEditingWays;
  QApplication::clipboard()->setText(QStringLiteral("zz"), QClipboard::Selection);
  for (const auto& way : velmora::desktop_editing::DesktopEditingWays()) {
    SCOPED_TRACE(way.what);
    name_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
    ASSERT_EQ(ds_.State(), dsBrowse);
    name_->SetCursorPosition(1);
    way.use(name_->LineBody());
    EXPECT_EQ(ds_.State(), dsEdit);
    EXPECT_NE(name_->Text(), QStringLiteral("alpha"));
    const QString left = name_->Text();
    other_->setFocus();
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), left);
    ds_.Cancel();
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The same ways change nothing in an edit that may not change: one made read-only, and one bound
// to a dataset that cannot edit. The record stays browsed and nothing is written.
TEST_F(BoundEdit, TheDesktopsOwnEditingWaysLeaveAnEditThatMayNotChangeAlone) {
  if (!velmora::desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << velmora::desktop_editing::kNoDesktopEditingWays;
  QApplication::clipboard()->setText(QStringLiteral("癨™"), QClipboard::Selection);
  SqliteQueryDataSet keyless(db_.Main());
  keyless.SetSql(QStringLiteral("SELECT Name FROM items"));
  keyless.Open();
  DataSource keylessSource(&keyless);
  const struct {
    const char* what;
    std::function<void()> make;
    std::function<void()> undo;
    DataSet* dataset;
  } kinds[] = {
      {"read-only", [&] { name_->SetReadOnly(true); }, [&] { name_->SetReadOnly(false); }, &ds_},
      {"over a dataset that cannot edit", [&] { name_->SetDataSource(&keylessSource); },
       [&] { name_->SetDataSource(&source_); }, &keyless},
  };
  for (const auto& kind : kinds) {
    kind.make();
    for (const auto& way : velmora::desktop_editing::DesktopEditingWays()) {
      SCOPED_TRACE(std::string(kind.what) + ", " + way.what);
      name_->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
      name_->SetCursorPosition(1);
      way.use(name_->LineBody());
      QApplication::processEvents();
      EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
      EXPECT_EQ(kind.dataset->State(), dsBrowse);
      other_->setFocus();
      EXPECT_EQ(Stored("Name"), QStringLiteral("alpha"));
    }
    kind.undo();
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// --- buttons and painting

class EditLooks : public ::testing::Test {
 protected:
  EditLooks() {
    window_.resize(260, 120);
    edit_ = new TDBNumberEditX(&window_);
    edit_->setGeometry(10, 10, 200, 24);
    other_ = new QLineEdit(&window_);
    other_->setGeometry(10, 60, 200, 24);
    window_.show();
    QApplication::setActiveWindow(&window_);
    other_->setFocus();
  }
  ~EditLooks() override { QApplication::setStyle(QStyleFactory::create(previousStyle_)); }

  static bool IsDark(QRgb c) { return qGray(c) < 100; }
  static bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
  static bool IsSilver(QRgb c) { return qAbs(qRed(c) - 0xC0) < 40 && qAbs(qRed(c) - qBlue(c)) < 10 && qRed(c) < 0xF0; }

  QImage Grab() const { return edit_->Body()->grab().toImage(); }

  // The rightmost column with a pixel of the kind inside the rectangle; -1 for none.
  template <typename Pred>
  static int RightmostColumn(const QImage& image, const QRect& rect, Pred pred) {
    for (int x = RightOf(rect) - 1; x >= rect.x(); --x)
      for (int y = rect.y(); y < BottomOf(rect); ++y)
        if (pred(image.pixel(x, y))) return x;
    return -1;
  }

  QString previousStyle_ = QApplication::style()->name();
  QWidget window_;
  TDBNumberEditX* edit_;
  QLineEdit* other_;
};

TEST_F(EditLooks, ButtonsLayOutAndNarrowTheTextArea) {
  EXPECT_EQ(edit_->ButtonWidth(), 0);
  EXPECT_FALSE(edit_->ButtonsPanel()->isVisible());
  EXPECT_EQ(edit_->GetEditRect(), edit_->ClientRect());

  edit_->EditButton().SetStyle(ebsUpDownX);
  edit_->EditButton().SetVisible(true);
  edit_->EditButtons().Add();
  EXPECT_EQ(edit_->ButtonControlCount(), 2);
  EXPECT_EQ(edit_->ButtonWidth(), 2 * VerticalScrollBarWidthX());
  EXPECT_TRUE(edit_->ButtonsPanel()->isVisible());
  EXPECT_EQ(edit_->GetEditRect().width(), edit_->ClientRect().width() - edit_->ButtonWidth());
  EXPECT_EQ(edit_->ButtonsPanel()->geometry(), edit_->ButtonsRect());

  // A tall edit keeps its buttons about square, at the top.
  edit_->SetAutoSize(false);
  edit_->resize(200, 90);
  const TEditButtonControlX* button = edit_->ButtonControl(0);
  EXPECT_EQ(button->y(), 0);
  EXPECT_LT(button->height(), 2 * button->width());

  // Flat without visual styles: one-pixel separators, the area one pixel short of their sum.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
  edit_->SetFlat(true);
  const int sum = edit_->ButtonControl(0)->width() + edit_->ButtonControl(1)->width() + 2;
  EXPECT_EQ(edit_->ButtonSeparator(0)->width(), 1);
  EXPECT_EQ(edit_->ButtonWidth(), sum - 1);
}

TEST_F(EditLooks, ADisabledEditsSpinArrowsAreGreyedUnderTheStyleTheProgramRunsWith) {
  // No style is set: the one the program gets by default.
  edit_->EditButton().SetStyle(ebsUpDownX);
  edit_->EditButton().SetVisible(true);
  const auto darkest = [this] {
    const QImage face = edit_->ButtonControl(0)->grab().toImage();
    int gray = 255;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) gray = std::min(gray, qGray(face.pixel(x, y)));
    return gray;
  };
  const int enabled = darkest();
  edit_->setEnabled(false);
  ASSERT_FALSE(edit_->ButtonControl(0)->isEnabled());
  const int disabled = darkest();
  // Dark against the face: nearer the button text's grey than the face's, however thin the arrows.
  const QPalette colours = edit_->ButtonControl(0)->palette();
  const int text = qGray(colours.color(QPalette::ButtonText).rgb());
  const int face = qGray(colours.color(QPalette::Button).rgb());
  EXPECT_LT(enabled, (text + face) / 2) << "enabled arrows in the button text colour";
  EXPECT_GT(disabled, enabled + 40) << "disabled arrows in the disabled text colour";
}

TEST_F(EditLooks, AnEnabledButtonAnswersItsShortcutAlsoWhileHidden) {
  TEditButtonX* extra = edit_->EditButtons().Add();
  extra->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
  int clicks = 0;
  extra->OnClick = [&clicks](QObject*, bool& handled) {
    ++clicks;
    handled = true;
  };
  extra->SetVisible(false);
  edit_->Body()->setFocus();
  QTest::keyClick(edit_->Body(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(clicks, 1);
  extra->SetEnabled(false);
  QTest::keyClick(edit_->Body(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(clicks, 1) << "a disabled button does not";
}

TEST_F(EditLooks, AnImageListShowsTheImageAndMovesTheText) {
  TImageListX images(16, 16);
  QPixmap red(16, 16);
  red.fill(Qt::red);
  images.Add(red);
  images.Add(red);
  const int heightBefore = edit_->height();
  edit_->SetImages(&images);
  EXPECT_TRUE(edit_->EditImage().Visible());
  EXPECT_EQ(edit_->ImageIndent(), 16 + 4);
  EXPECT_EQ(edit_->TextMargins().left(), 20);
  EXPECT_GE(edit_->height(), heightBefore);
  // The value picks the picture; a value without one shows none.
  edit_->SetValue(Variant(1.0));
  EXPECT_EQ(edit_->EditImage().ImageIndex(), 1);
  EXPECT_GE(RightmostColumn(Grab(), edit_->ImageRect(), IsRed), 0);
  edit_->SetValue(Variant(7.0));
  edit_->SetOnGetImageIndex([](TCustomDBEditX*, int& index) { index = index > 1 ? -1 : index; });
  EXPECT_EQ(RightmostColumn(Grab(), edit_->ImageRect(), IsRed), -1);
  edit_->EditImage().SetWidth(30);
  EXPECT_EQ(edit_->ImageIndent(), 34);

  // A click on the picture leaves the caret where it was, and the pointer there is an arrow;
  // the picture still shows on the whole edit.
  edit_->SetValue(Variant(1.0));
  edit_->UpdateImageIndex();
  EXPECT_GE(RightmostColumn(edit_->grab().toImage(), edit_->ImageRect(), IsRed), 0);
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(edit_->Body()->hasFocus()); }));
  edit_->SetCursorPosition(1);
  const QPoint onImage = edit_->ImageRect().center();
  QWidget* under = edit_->childAt(onImage);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(edit_, onImage));
  QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(edit_, onImage));
  EXPECT_EQ(edit_->SelStart(), 1);
  EXPECT_EQ(edit_->SelLength(), 0);
}

TEST_F(EditLooks, UnfocusedRightAlignedTextEndsAtTheTextArea) {
  edit_->SetValue(Variant(1234.0));
  const QImage unfocused = Grab();
  const QRect area = edit_->GetTextRect();
  const int right = RightmostColumn(unfocused, area, IsDark);
  EXPECT_GE(right, RightOf(area) - 2 - 3);
  EXPECT_LE(right, RightOf(area) - 2);
  edit_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(edit_->Text(), QStringLiteral("1234"));
}

TEST_F(EditLooks, EmptyDataHintOnlyWhileUnfocusedAndEmpty) {
  // The hint shows when the edit paints differently with and without its text.
  auto hintShows = [this] {
    edit_->EmptyDataInfo().SetText(QStringLiteral("empty"));
    const QImage with = Grab();
    edit_->EmptyDataInfo().SetText(QString());
    const QImage without = Grab();
    edit_->EmptyDataInfo().SetText(QStringLiteral("empty"));
    return with != without;
  };
  edit_->EmptyDataInfo().SetAlignment(taLeftJustify);
  EXPECT_TRUE(hintShows());
  const QRect area = edit_->GetEditRect();
  EXPECT_GE(RightmostColumn(Grab(), area, IsSilver), area.x());
  edit_->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(hintShows());
  other_->setFocus();
  edit_->SetValue(Variant(5.0));
  EXPECT_FALSE(hintShows());
  // A bigger edit font resizes the hint but keeps it italic.
  QFont big = edit_->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  edit_->setFont(big);
  EXPECT_EQ(edit_->EmptyDataInfo().Font().pointSizeF(), big.pointSizeF());
  EXPECT_TRUE(edit_->EmptyDataInfo().Font().italic());
}

TEST_F(EditLooks, RequiredMarkUnderAnEmptyValue) {
  edit_->SetHighlightRequired(true);
  const QRect client = edit_->ClientRect();
  const QRect bottomRow(client.x(), BottomOf(client) - 1, client.width(), 1);
  EXPECT_GE(RightmostColumn(Grab(), bottomRow, IsRed), 0);
  edit_->SetValue(Variant(3.0));
  EXPECT_EQ(RightmostColumn(Grab(), bottomRow, IsRed), -1);
  // The handler has the last word.
  edit_->OnCheckDrawRequiredState = [](TCustomDBEditX*, bool& draw) { draw = true; };
  EXPECT_GE(RightmostColumn(Grab(), bottomRow, IsRed), 0);
}

TEST_F(EditLooks, OverflowingTextShowsInAToolTipInTheEditsFont) {
  edit_->resize(60, edit_->height());
  edit_->SetValue(Variant(123456789012.0));
  edit_->SetTooltips(true);
  QFont font = edit_->font();
  font.setBold(true);
  edit_->setFont(font);
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), edit_->Body()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit_->Body(), &help);
  ASSERT_NE(EditToolTipWindowX(), nullptr);
  EXPECT_TRUE(EditToolTipWindowX()->isVisible());
  EXPECT_TRUE(EditToolTipWindowX()->font().bold());
  EXPECT_EQ(EditToolTipWindowX()->pos(), edit_->mapToGlobal(QPoint(0, edit_->height())));
  EditToolTipWindowX()->hide();
  // A text that fits shows nothing while ShowHint is off.
  edit_->resize(200, edit_->height());
  edit_->setToolTip(QStringLiteral("Unit price"));
  QApplication::sendEvent(edit_->Body(), &help);
  EXPECT_FALSE(EditToolTipWindowX()->isVisible());
  EXPECT_FALSE(QToolTip::isVisible());
  // With ShowHint on it is the edit's own hint.
  edit_->SetShowHint(true);
  QApplication::sendEvent(edit_->Body(), &help);
  EXPECT_FALSE(EditToolTipWindowX()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(QToolTip::isVisible()); }));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Unit price"));
  QToolTip::hideText();
}

TEST_F(EditLooks, FlatClassicBorderFollowsTheActiveState) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
  edit_->SetFlat(true);
  const QColor face = ToQColor(clBtnFace, &edit_->palette());
  EXPECT_EQ(QColor(Grab().pixel(0, 5)), face);
  edit_->SetAlwaysShowBorder(true);
  EXPECT_TRUE(edit_->BorderActive());
  EXPECT_EQ(QColor(Grab().pixel(0, 5)), ToQColor(clBtnShadow, &edit_->palette()));
  EXPECT_EQ(QColor(Grab().pixel(1, 5)), face);
}

// A composition begun over the selected text of a bound edit, one-line or word-wrapped, entered
// by Tab (the whole text selected) or with part of it selected by the keys, takes the selection
// out while it is shown; ended by the input method with nothing committed it gives the text and
// selection back, and leaving the edit writes the value as it was. Composed again and committed,
// the commit replaces the selection.
TEST_F(BoundEdit, ACompositionEndedUncommittedOverTheSelectionLeavesTheText) {
  const struct {
    const char* what;
    std::function<void()> select;
    int selStart;
    int selLength;
    const char* committed;  // after "你" is committed over the selection
  } selections[] = {
      {"entered by Tab", [this] { QTest::keyClick(other_, Qt::Key_Tab); }, 0, 5, "你"},
      {"Shift+Left three times",
       [this] {
         QTest::keyClick(name_->Body(), Qt::Key_End);
         for (int i = 0; i < 3; ++i) QTest::keyClick(name_->Body(), Qt::Key_Left, Qt::ShiftModifier);
       },
       2, 3, "al你"},
  };
  for (const bool wrapped : {false, true}) {
    name_->SetWordWrap(wrapped);
    for (const auto& selection : selections) {
      SCOPED_TRACE(std::string(selection.what) + (wrapped ? ", word-wrapped" : ", one line"));
      errors_.clear();
      QApplication::setActiveWindow(&dialog_);
      other_->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
      if (selection.selStart != 0) name_->setFocus();
      selection.select();
      ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
      ASSERT_EQ(name_->Text(), QStringLiteral("alpha"));
      ASSERT_EQ(name_->SelLength(), selection.selLength);
      for (const QString& preedit : {QStringLiteral("ni"), QStringLiteral("nih"), QString()}) {
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(name_->Body(), &composing);
      }
      EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
      EXPECT_EQ(name_->SelStart(), selection.selStart);
      EXPECT_EQ(name_->SelLength(), selection.selLength);
      other_->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("alpha"));
      if (ds_.State() != dsBrowse) ds_.Cancel();
      // Committed, the text replaces the selection as typing does.
      name_->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
      name_->SetSelection(selection.selStart, selection.selLength);
      QInputMethodEvent composing(QStringLiteral("ni"), {});
      QApplication::sendEvent(name_->Body(), &composing);
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("你"));
      QApplication::sendEvent(name_->Body(), &commit);
      EXPECT_EQ(name_->Text(), QString::fromUtf8(selection.committed));
      ds_.Cancel();
      EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
    }
  }
  name_->SetWordWrap(false);
  EXPECT_EQ(Stored("Name"), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Text typed, then part of it selected and a composition begun over it and ended with nothing
// committed: the text comes back, and Ctrl+Z still takes the typing back, one-line or
// word-wrapped.
TEST_F(BoundEdit, ACompositionEndedUncommittedKeepsWhatUndoTakesBack) {
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "word-wrapped" : "one line");
    name_->SetWordWrap(wrapped);
    QApplication::setActiveWindow(&dialog_);
    name_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
    QTest::keyClick(name_->Body(), Qt::Key_End);
    QTest::keyClicks(name_->Body(), QStringLiteral(" b"));
    ASSERT_EQ(name_->Text(), QStringLiteral("alpha b"));
    for (int i = 0; i < 3; ++i) QTest::keyClick(name_->Body(), Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(name_->SelLength(), 3);
    for (const QString& preedit : {QStringLiteral("ni"), QString()}) {
      QInputMethodEvent composing(preedit, {});
      QApplication::sendEvent(name_->Body(), &composing);
    }
    ASSERT_EQ(name_->Text(), QStringLiteral("alpha b"));
    QTest::keyClick(name_->Body(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
    ds_.Cancel();
    ASSERT_EQ(name_->Text(), QStringLiteral("alpha"));
  }
  name_->SetWordWrap(false);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The same composition ended with nothing committed leaves nothing to redo: the redo keys keep
// the text, over a selection the user or the program made, after a paste
// and after several compositions in a row; undo and redo then take the typing back and forth.
TEST_F(BoundEdit, ACompositionEndedUncommittedLeavesNothingToRedo) {
  // The platform's own redo keys (Ctrl+Y, Ctrl+Shift+Z or both).
  const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  ASSERT_FALSE(redoKeys.isEmpty());
  enum class Way { Keys, Program, Pasted, Twice };
  for (const bool wrapped : {false, true}) {
    for (const Way way : {Way::Keys, Way::Program, Way::Pasted, Way::Twice}) {
      for (const QKeySequence& redo : redoKeys) {
        SCOPED_TRACE(testing::Message() << (wrapped ? "word-wrapped " : "one line ") << int(way) << ' '
                                        << redo.toString().toStdString());
        name_->SetWordWrap(wrapped);
        QApplication::setActiveWindow(&dialog_);
        name_->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
        QTest::keyClick(name_->Body(), Qt::Key_End);
        if (way == Way::Pasted) {
          QGuiApplication::clipboard()->setText(QStringLiteral(" b"));
          QTest::keyClick(name_->Body(), Qt::Key_V, Qt::ControlModifier);
        } else {
          QTest::keyClicks(name_->Body(), QStringLiteral(" b"));
        }
        ASSERT_EQ(name_->Text(), QStringLiteral("alpha b"));
        if (way == Way::Program) {
          name_->SetSelection(4, 3);
        } else {
          for (int i = 0; i < 3; ++i) QTest::keyClick(name_->Body(), Qt::Key_Left, Qt::ShiftModifier);
        }
        ASSERT_EQ(name_->SelLength(), 3);
        for (int round = 0; round < (way == Way::Twice ? 2 : 1); ++round) {
          for (const QString& preedit : {QStringLiteral("ni"), QString()}) {
            QInputMethodEvent composing(preedit, {});
            QApplication::sendEvent(name_->Body(), &composing);
          }
          ASSERT_EQ(name_->Text(), QStringLiteral("alpha b"));
          ASSERT_EQ(name_->SelLength(), 3);
        }
        QTest::keySequence(name_->Body(), redo);
        EXPECT_EQ(name_->Text(), QStringLiteral("alpha b")) << "redo after the composition";
        QTest::keyClick(name_->Body(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
        for (int i = 0; i < 2; ++i) {
          QTest::keySequence(name_->Body(), redo);
          EXPECT_EQ(name_->Text(), QStringLiteral("alpha b")) << "redo " << i + 1 << " after undo";
        }
        ds_.Cancel();
        ASSERT_EQ(name_->Text(), QStringLiteral("alpha"));
      }
    }
  }
  name_->SetWordWrap(false);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The same composition left by a click on another control with nothing committed (no input
// method there to commit it): the text comes back before the leaving writes it.
TEST_F(BoundEdit, ACompositionLeftUncommittedByAClickElsewhereLeavesTheText) {
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "word-wrapped" : "one line");
    name_->SetWordWrap(wrapped);
    QApplication::setActiveWindow(&dialog_);
    other_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
    QTest::keyClick(other_, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
    ASSERT_EQ(name_->SelLength(), 5);
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QApplication::sendEvent(name_->Body(), &composing);
    ASSERT_EQ(ds_.State(), dsEdit);
    QTest::mouseClick(other_, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
    EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("alpha"));
    if (ds_.State() != dsBrowse) ds_.Post();
    EXPECT_EQ(Stored("Name"), QStringLiteral("alpha"));
  }
  name_->SetWordWrap(false);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A composition begun over the edit's selected text and still standing when the program posts the
// record: what the composition took out is no text the user typed, and the record keeps its value.
TEST_F(BoundEdit, ARecordPostedByTheProgramDuringACompositionKeepsItsText) {
  QApplication::setActiveWindow(&dialog_);
  other_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
  QTest::keyClick(other_, Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  ASSERT_EQ(name_->SelLength(), 5);
  QInputMethodEvent composing(QStringLiteral("ni"), {});
  QApplication::sendEvent(name_->Body(), &composing);
  ASSERT_EQ(ds_.State(), dsEdit);
  ds_.Post();
  EXPECT_EQ(Stored("Name"), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A composition begun over the edit's selected text and still standing when Enter reaches the
// dialog's default button, whose handler posts the record: the record keeps its value.
TEST_F(BoundEdit, EnterOnADefaultButtonThatPostsDuringACompositionKeepsTheText) {
  auto* save = new QPushButton(QStringLiteral("Save"), &dialog_);
  save->setGeometry(10, 100, 80, 24);
  save->setDefault(true);
  save->setFocusPolicy(Qt::NoFocus);
  save->show();
  QObject::connect(save, &QPushButton::clicked, [this] { ds_.Post(); });
  QApplication::setActiveWindow(&dialog_);
  other_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
  QTest::keyClick(other_, Qt::Key_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  ASSERT_EQ(name_->SelLength(), 5);
  QInputMethodEvent composing(QStringLiteral("ni"), {});
  QApplication::sendEvent(name_->Body(), &composing);
  ASSERT_EQ(ds_.State(), dsEdit);
  QTest::keyClick(name_->Body(), Qt::Key_Return);
  EXPECT_EQ(ds_.State(), dsBrowse);
  EXPECT_EQ(Stored("Name"), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A composition begun over the edit's selected text and still standing when the record is written
// another way than by the program: the window's mnemonic of a Save button (the focus stays in the
// edit), Tab or Shift+Tab to another control, the window closed before the program posts. The
// record keeps its value.
TEST_F(BoundEdit, EveryWayOutOfTheEditDuringACompositionKeepsItsText) {
  auto* save = new QPushButton(QStringLiteral("&Save"), &dialog_);
  save->setGeometry(100, 100, 80, 24);
  save->setFocusPolicy(Qt::NoFocus);
  save->show();
  QObject::connect(save, &QPushButton::clicked, save, [this] {
    if (ds_.State() == dsEdit) ds_.Post();
  });
  const struct {
    const char* what;
    std::function<void()> leave;
  } ways[] = {
      {"the Save button's mnemonic",
       [this] {
         QTest::keyClick(dialog_.windowHandle(), Qt::Key_S, Qt::AltModifier);
         ASSERT_TRUE(QTest::qWaitFor([&] { return ds_.State() == dsBrowse; }));
       }},
      {"Tab", [this] { QTest::keyClick(name_->Body(), Qt::Key_Tab); }},
      {"Shift+Tab", [this] { QTest::keyClick(name_->Body(), Qt::Key_Tab, Qt::ShiftModifier); }},
      {"the window closed", [this] { dialog_.hide(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(ShowActive(other_));
    QTest::keyClick(other_, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
    ASSERT_EQ(name_->SelLength(), 5);
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QApplication::sendEvent(name_->Body(), &composing);
    ASSERT_EQ(ds_.State(), dsEdit);
    ASSERT_EQ(name_->Text(), QString());
    way.leave();
    if (ds_.State() == dsEdit) ds_.Post();
    EXPECT_EQ(Stored("Name"), QStringLiteral("alpha"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Text pasted from the edit's menu while a composition over the selection stands is the user's:
// the composition ended by the input method with nothing committed, or left by a click on another
// control, does not put the text it took out back over the paste, and leaving writes the paste.
TEST_F(BoundEdit, TextPastedWhileACompositionStandsIsKeptWhenTheCompositionEnds) {
  const QString pasted = QStringLiteral("贴");
  QApplication::clipboard()->setText(pasted);
  for (const bool wrapped : {false, true}) {
    for (const bool byClick : {false, true}) {
      SCOPED_TRACE(std::string(byClick ? "a click elsewhere" : "ended uncommitted") +
                   (wrapped ? ", word-wrapped" : ", one line"));
      name_->SetWordWrap(wrapped);
      QApplication::setActiveWindow(&dialog_);
      other_->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
      QTest::keyClick(other_, Qt::Key_Tab);
      ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
      ASSERT_EQ(name_->SelLength(), 5);
      QInputMethodEvent composing(QStringLiteral("ni"), {});
      QApplication::sendEvent(name_->Body(), &composing);
      ASSERT_EQ(ds_.State(), dsEdit);
      QWidget* target = name_->WrapBody() ? name_->WrapBody()->viewport() : name_->Body();
      ASSERT_TRUE(ChooseFromContextMenu(target, QStringLiteral("Paste")));
      QApplication::setActiveWindow(&dialog_);
      name_->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
      EXPECT_EQ(name_->Text(), pasted);
      if (!byClick) {
        QInputMethodEvent ended(QString(), {});
        QApplication::sendEvent(name_->Body(), &ended);
        EXPECT_EQ(name_->Text(), pasted);
      }
      QTest::mouseClick(other_, Qt::LeftButton);
      ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
      EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), pasted);
      ds_.Cancel();
    }
  }
  name_->SetWordWrap(false);
  EXPECT_EQ(Stored("Name"), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

}  // namespace

// A record that refuses its edit (a handler that throws) keeps the edit's text whichever way the
// paste or the typing came in, plain edit and number edit alike; the refusal is told once.
TEST_F(BoundEdit, APasteOrTypingTheRecordRefusesLeavesTheTextAndTheRecord) {
  auto* rank = new TDBNumberEditX(&dialog_);
  rank->setGeometry(10, 100, 160, 24);
  rank->SetDataSource(&source_);
  rank->SetDataField(QStringLiteral("Rank"));
  dialog_.resize(200, 140);
  Subscription refuse = ds_.BeforeEdit.Subscribe([](DataSet&) -> void { throw std::runtime_error("refused"); });
  QApplication::clipboard()->setText(QStringLiteral("7"));
  if (QApplication::clipboard()->supportsSelection())
    QApplication::clipboard()->setText(QStringLiteral("7"), QClipboard::Selection);
  struct Way {
    const char* what;
    std::function<void(QWidget*)> use;
  };
  std::vector<Way> ways = {
      {"Ctrl+V", [](QWidget* body) { QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", [](QWidget* body) { QTest::keyClick(body, Qt::Key_Insert, Qt::ShiftModifier); }},
      {"typing", [](QWidget* body) { QTest::keyClick(body, Qt::Key_7); }},
      {"input method", [](QWidget* body) {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("7"));
         QApplication::sendEvent(body, &commit);
       }},
  };
  if (velmora::desktop_editing::HasDesktopEditingWays())
    ways.push_back({"middle button", [](QWidget* body) {
                      QTest::mouseClick(body, Qt::MiddleButton, {}, body->rect().center());
                    }});
  const struct {
    const char* what;
    TCustomDBEditX* edit;
    const char* column;
    QString shown;
  } edits[] = {{"plain", name_, "Name", QStringLiteral("alpha")}, {"number", rank, "Rank", QStringLiteral("3")}};
  for (const auto& edit : edits) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(edit.what) + ", " + way.what);
      errors_.clear();
      edit.edit->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit.edit->Body()->hasFocus(); }));
      edit.edit->SetCursorPosition(0);
      way.use(edit.edit->Body());
      QApplication::processEvents();
      EXPECT_EQ(edit.edit->Text(), edit.shown);
      EXPECT_EQ(ds_.State(), dsBrowse);
      EXPECT_EQ(errors_, QStringList({QStringLiteral("refused")}));
      other_->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(Stored(edit.column), edit.shown);
    }
  }
}

// The X11 desktop gives Delete and Shift+Delete the DEL character as their text: in an edit over
// a number field they delete and cut as anywhere else, never a character the field refuses.
TEST_F(BoundEdit, TheDesktopsDeleteDeletesAndCutsOverANumberField) {
  const struct {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    int start, length;
    const char* left;
  } cases[] = {
      {"Delete", Qt::NoModifier, 0, 0, "23"},
      {"Shift+Delete", Qt::ShiftModifier, 1, 1, "13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db_.Exec(QStringLiteral("UPDATE items SET Rank = 123"));
    ds_.Close();
    ds_.Open();
    rank_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rank_->Body()->hasFocus(); }));
    ASSERT_EQ(rank_->Text(), QStringLiteral("123"));
    rank_->SetSelection(c.start, c.length);
    QTest::sendKeyEvent(QTest::Click, rank_->Body(), Qt::Key_Delete, QStringLiteral("\x7f"), c.modifiers);
    EXPECT_EQ(rank_->Text(), QString::fromLatin1(c.left));
    other_->setFocus();
    QApplication::processEvents();
    ds_.Post();
    EXPECT_EQ(Stored("Rank"), QString::fromLatin1(c.left));
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}
