// The data-aware edit worked as a user works it, over a real SQLite dataset: line breaks and
// tabs inside committed text, a value the program puts into an edit whose dataset cannot take
// it, an in-place holder that wants Tab, a mask left incomplete, the focus going to another
// window and coming back, a write-back that raises, a label's mnemonic, the record closed or the
// edit disabled while it holds typed text, and the edit's window freed by a handler while typing.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mru_listbox.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace velmora;
using namespace velmora::grid;

namespace {

// Text as an input method commits it.
void Commit(QWidget* body, const QString& text) {
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(body, &commit);
}

// A line break or a tab inside committed text that the edit does not want is a character it drops:
// it never presses the dialog's default button nor moves the focus. An edit that wants them takes
// them, a line ending of two characters breaking a wrapped line once.
TEST(CommittedText, ALineBreakOrTabIsTypedNotPressed) {
  const struct {
    const char* what;
    bool wantReturns;
    bool wantTabs;
    QString shown;
  } cases[] = {
      {"a one-line edit", false, false, QStringLiteral("甲乙丙丁")},
      {"a wrapped edit that wants Enter and Tab", true, true, QStringLiteral("甲\n乙\n丙\t丁")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog dialog;
    auto* edit = new TCustomDBEditX(&dialog);
    edit->setGeometry(10, 10, 200, 60);
    edit->WantReturns = c.wantReturns;
    edit->WantTabs = c.wantTabs;
    if (c.wantReturns) edit->SetWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(10, 80, 80, 24);
    ok->setDefault(true);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    dialog.resize(240, 120);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
    Commit(edit->Body(), QStringLiteral("甲\n乙\r\n丙\t丁"));
    EXPECT_EQ(edit->Text(), c.shown);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(edit->Body()->hasFocus());
  }
}

// An edit on a record's field whose window a handler closes and frees while a key or committed
// text is on its way: the edit's own key handler for the first character, or the dataset's handler
// of the edit's start for a typed character, committed text, Ctrl+V, Shift+Insert, Delete and
// Backspace. The handler is asked once, the rest goes nowhere and nothing of the freed edit is
// read afterwards (run under AddressSanitizer too). A plain edit, a wrapped one, a number edit
// and a combo box.
TEST(FreedWhileTyping, AnEditWhoseWindowAHandlerFreesReadsNothingOfIt) {
  enum Handler { kKeyPress, kEditStart };
  enum Way { kLetter, kCommit, kPaste, kShiftInsert, kDelete, kBackspace };
  const struct {
    const char* what;
    Handler handler;
    Way way;
  } ways[] = {{"key handler, a typed character", kKeyPress, kLetter},
              {"key handler, committed text", kKeyPress, kCommit},
              {"edit's start, a typed character", kEditStart, kLetter},
              {"edit's start, committed text", kEditStart, kCommit},
              {"edit's start, Ctrl+V", kEditStart, kPaste},
              {"edit's start, Shift+Insert", kEditStart, kShiftInsert},
              {"edit's start, Delete", kEditStart, kDelete},
              {"edit's start, Backspace", kEditStart, kBackspace}};
  const struct {
    const char* what;
    const char* field;
    std::function<TCustomDBEditX*(QWidget*)> make;
  } kinds[] = {
      {"plain edit", "Name", [](QWidget* w) { return new TCustomDBEditX(w); }},
      {"wrapped edit", "Name",
       [](QWidget* w) {
         auto* e = new TCustomDBEditX(w);
         e->SetWordWrap(true);
         return e;
       }},
      {"number edit", "Qty", [](QWidget* w) { return new TDBNumberEditX(w); }},
      {"combo box", "Name", [](QWidget* w) { return new TDBComboBoxX(w); }},
  };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& kind : kinds) {
    for (const auto& w : ways) {
      SCOPED_TRACE(testing::Message() << kind.what << ", " << w.what);
      SqliteTestDb db;
      db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name varchar(20), Qty INTEGER)"));
      db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 'alpha', 12)"));
      SqliteQueryDataSet ds(db.Main());
      ds.SetSql(QStringLiteral("SELECT ID, Name, Qty FROM items"));
      ds.Open();
      DataSource source(&ds);
      QPointer<QDialog> window = new QDialog;
      window->resize(240, 110);
      QPointer<TCustomDBEditX> edit = kind.make(window);
      edit->setGeometry(10, 10, 200, 60);
      edit->SetDataSource(&source);
      edit->SetDataField(QString::fromLatin1(kind.field));
      window->show();
      QApplication::setActiveWindow(window);
      ASSERT_TRUE(QTest::qWaitForWindowActive(window));
      edit->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
      QTest::keyClick(edit->Body(), Qt::Key_End);
      QGuiApplication::clipboard()->setText(QStringLiteral("3"));
      ASSERT_EQ(ds.State(), dsBrowse);
      int asked = 0;
      const auto freeWindow = [&] {
        ++asked;
        delete window.data();
      };
      if (w.handler == kKeyPress) edit->OnKeyPress = [&](QObject*, QChar&) { freeWindow(); };
      const Subscription closing = ds.BeforeEdit.Subscribe([&](DataSet&) {
        if (w.handler == kEditStart) freeWindow();
      });
      QWidget* body = edit->Body();
      if (w.way == kCommit) {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("34"));
        QApplication::sendEvent(body, &commit);
      } else {
        const Qt::Key key = w.way == kPaste         ? Qt::Key_V
                            : w.way == kShiftInsert ? Qt::Key_Insert
                            : w.way == kDelete      ? Qt::Key_Delete
                            : w.way == kBackspace   ? Qt::Key_Backspace
                                                    : Qt::Key_3;
        const Qt::KeyboardModifiers mods = w.way == kPaste         ? Qt::ControlModifier
                                           : w.way == kShiftInsert ? Qt::ShiftModifier
                                                                   : Qt::NoModifier;
        // Delete takes the character before the caret off, the others type or paste there.
        if (w.way == kDelete) QTest::keyClick(body, Qt::Key_Left);
        QPointer<QWidget> target(body);
        QTest::keyPress(body, key, mods);
        QWidget standIn;
        QTest::keyRelease(target ? target.data() : &standIn, key, mods);
      }
      QApplication::processEvents();
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      delete window.data();
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The same edit's other ways into the record's edit, each freeing the window from the dataset's
// handler of the edit's start: a key handed to the edit itself (it passes it on to its text), a
// choice from its recent values by Enter or by a click, a number edit's up-down button and, on a
// desktop with a selection, the middle button's paste. The handler is asked once and nothing of
// the freed edit, its list or its button is read afterwards (run under AddressSanitizer too).
TEST(FreedWhileTyping, OtherWaysIntoTheEditWhoseStartFreesTheWindowReadNothingOfIt) {
  enum Way { kKeyToTheEdit, kRecentByEnter, kRecentByClick, kStepButton, kMiddleButton };
  std::vector<std::pair<const char*, Way>> ways = {{"a key handed to the edit", kKeyToTheEdit},
                                                   {"a recent value by Enter", kRecentByEnter},
                                                   {"a recent value by a click", kRecentByClick},
                                                   {"the up-down button", kStepButton}};
  if (QGuiApplication::clipboard()->supportsSelection()) ways.push_back({"the middle button", kMiddleButton});
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& [what, way] : ways) {
    SCOPED_TRACE(what);
    SqliteTestDb db;
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name varchar(20), Qty INTEGER)"));
    db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 'alpha', 12)"));
    SqliteQueryDataSet ds(db.Main());
    ds.SetSql(QStringLiteral("SELECT ID, Name, Qty FROM items"));
    ds.Open();
    DataSource source(&ds);
    QPointer<QDialog> window = new QDialog;
    window->resize(240, 110);
    QPointer<TCustomDBEditX> edit;
    if (way == kStepButton) {
      auto* number = new TDBNumberEditX(window);
      number->EditButton().SetStyle(ebsUpDownX);
      number->EditButton().SetVisible(true);
      edit = number;
    } else {
      edit = new TCustomDBEditX(window);
    }
    edit->setGeometry(10, 10, 200, 30);
    edit->SetDataSource(&source);
    edit->SetDataField(QString::fromLatin1(way == kStepButton ? "Qty" : "Name"));
    if (way == kRecentByEnter || way == kRecentByClick) {
      // The list shows the values that begin with the record's text.
      edit->MRUList().SetItems({QStringLiteral("alpha one"), QStringLiteral("alpha two")});
      edit->MRUList().SetActive(true);
    }
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    edit->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
    if (way == kMiddleButton) QGuiApplication::clipboard()->setText(QStringLiteral("3"), QClipboard::Selection);
    if (way == kRecentByEnter || way == kRecentByClick) {
      edit->MRUList().DropDown();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit->MRUListbox()->isVisible(); }));
      ASSERT_TRUE(QTest::qWaitForWindowExposed(edit->MRUListbox()));
    }
    ASSERT_EQ(ds.State(), dsBrowse);
    int asked = 0;
    const Subscription closing = ds.BeforeEdit.Subscribe([&](DataSet&) {
      ++asked;
      delete window.data();
    });
    QWidget standIn;
    const auto click = [&](QWidget* at, Qt::MouseButton button, QPoint pos) {
      QPointer<QWidget> target(at);
      QTest::mousePress(at, button, {}, pos);
      QTest::mouseRelease(target ? target.data() : &standIn, button, {}, pos);
    };
    switch (way) {
      case kKeyToTheEdit: {
        QTest::keyPress(edit.data(), Qt::Key_3);
        QTest::keyRelease(edit ? static_cast<QWidget*>(edit.data()) : &standIn, Qt::Key_3);
        break;
      }
      case kRecentByEnter: {
        QPointer<QWindow> handle(window->windowHandle());
        QTest::keyClick(handle, Qt::Key_Down);
        QApplication::processEvents();
        QTest::keyPress(handle, Qt::Key_Return);
        if (handle) QTest::keyRelease(handle, Qt::Key_Return);
        break;
      }
      case kRecentByClick: {
        QWidget* rows = edit->MRUListbox()->viewport();
        click(rows, Qt::LeftButton, QPoint(rows->width() / 2, 3));
        break;
      }
      case kStepButton: {
        TEditButtonControlX* button = edit->ButtonControl(0);
        ASSERT_TRUE(button && button->isVisible());
        click(button, Qt::LeftButton, QPoint(button->width() / 2, 2));
        break;
      }
      case kMiddleButton:
        click(edit->Body(), Qt::MiddleButton, edit->Body()->rect().center());
        break;
    }
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The edit's change handler frees its window when the program changes the text: its Text or
// Value set, the field's value set by code, another record reached. The handler is asked once and
// nothing of the freed edit or its field link is read afterwards (run under AddressSanitizer too).
TEST(FreedByTheChangeHandler, AProgramsTextChangeReadsNothingOfTheFreedEdit) {
  const struct {
    const char* what;
    std::function<void(TCustomDBEditX*, SqliteQueryDataSet&, const QString&)> change;
  } ways[] = {
      {"Text set", [](TCustomDBEditX* e, SqliteQueryDataSet&, const QString& v) { e->SetText(v); }},
      {"Value set", [](TCustomDBEditX* e, SqliteQueryDataSet&, const QString& v) { e->SetValue(Variant(v)); }},
      {"the field set by code",
       [](TCustomDBEditX* e, SqliteQueryDataSet& ds, const QString& v) {
         ds.Edit();
         ds.FieldByName(e->DataField())->SetAsString(v);
       }},
      {"another record", [](TCustomDBEditX*, SqliteQueryDataSet& ds, const QString&) { ds.Next(); }},
  };
  const struct {
    const char* what;
    const char* field;
    const char* value;
    std::function<TCustomDBEditX*(QWidget*)> make;
  } kinds[] = {
      {"plain edit", "Name", "gamma", [](QWidget* w) { return new TCustomDBEditX(w); }},
      {"wrapped edit", "Name", "gamma",
       [](QWidget* w) {
         auto* e = new TCustomDBEditX(w);
         e->SetWordWrap(true);
         return e;
       }},
      {"number edit", "Qty", "7", [](QWidget* w) { return new TDBNumberEditX(w); }},
      {"combo box", "Name", "gamma", [](QWidget* w) { return new TDBComboBoxX(w); }},
      {"date edit", "Added", "2026-05-06", [](QWidget* w) { return new TDBDateTimeEditX(w); }},
  };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& kind : kinds) {
    for (const auto& w : ways) {
      SCOPED_TRACE(testing::Message() << kind.what << ", " << w.what);
      SqliteTestDb db;
      db.Exec(QStringLiteral(
          "CREATE TABLE items (ID INTEGER PRIMARY KEY, Name varchar(20), Qty INTEGER, Added DATETIME)"));
      db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 'alpha', 12, '2026-03-04'), (2, 'beta', 15, '2026-04-05')"));
      SqliteQueryDataSet ds(db.Main());
      ds.SetSql(QStringLiteral("SELECT ID, Name, Qty, Added FROM items"));
      ds.Open();
      DataSource source(&ds);
      QPointer<QDialog> window = new QDialog;
      window->resize(240, 110);
      QPointer<TCustomDBEditX> edit = kind.make(window);
      edit->setGeometry(10, 10, 200, 60);
      edit->SetDataSource(&source);
      edit->SetDataField(QString::fromLatin1(kind.field));
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      int asked = 0;
      edit->OnChange = [&](TCustomDBEditX*) {
        ++asked;
        delete window.data();
      };
      w.change(edit, ds, QString::fromLatin1(kind.value));
      QApplication::processEvents();
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      delete window.data();
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A program's change of the text is told once, every edit kind alike, and the handler already
// reads the new text; nothing is told twice when the body reports its own setting.
TEST(ProgramsTextChange, IsToldOnceWithTheNewTextInPlace) {
  const struct {
    const char* what;
    std::function<void(TCustomDBEditX*, SqliteQueryDataSet&)> change;
  } ways[] = {
      {"Text set", [](TCustomDBEditX* e, SqliteQueryDataSet&) { e->SetText(QStringLiteral("4321")); }},
      {"the field set by code",
       [](TCustomDBEditX* e, SqliteQueryDataSet& ds) {
         ds.Edit();
         ds.FieldByName(e->DataField())->SetAsString(QStringLiteral("4321"));
       }},
      {"another record", [](TCustomDBEditX*, SqliteQueryDataSet& ds) { ds.Next(); }},
  };
  const struct {
    const char* what;
    const char* field;
    std::function<TCustomDBEditX*(QWidget*)> make;
  } kinds[] = {
      {"plain edit", "Name", [](QWidget* w) { return new TCustomDBEditX(w); }},
      {"masked edit", "Name",
       [](QWidget* w) {
         auto* e = new TCustomDBEditX(w);
         e->SetEditMask(QStringLiteral("0000;1;_"));
         return e;
       }},
      {"wrapped edit", "Name",
       [](QWidget* w) {
         auto* e = new TCustomDBEditX(w);
         e->SetWordWrap(true);
         return e;
       }},
      {"number edit", "Qty", [](QWidget* w) { return new TDBNumberEditX(w); }},
      {"combo box", "Name", [](QWidget* w) { return new TDBComboBoxX(w); }},
  };
  for (const auto& kind : kinds) {
    for (const auto& w : ways) {
      SCOPED_TRACE(testing::Message() << kind.what << ", " << w.what);
      SqliteTestDb db;
      db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name varchar(20), Qty INTEGER)"));
      db.Exec(QStringLiteral("INSERT INTO items VALUES (1, '1234', 12), (2, '5678', 15)"));
      SqliteQueryDataSet ds(db.Main());
      ds.SetSql(QStringLiteral("SELECT ID, Name, Qty FROM items"));
      ds.Open();
      DataSource source(&ds);
      QDialog window;
      window.resize(240, 110);
      TCustomDBEditX* edit = kind.make(&window);
      edit->setGeometry(10, 10, 200, 60);
      edit->SetDataSource(&source);
      edit->SetDataField(QString::fromLatin1(kind.field));
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      QStringList seen;
      edit->OnChange = [&](TCustomDBEditX* e) { seen << e->Text(); };
      w.change(edit, ds);
      QApplication::processEvents();
      EXPECT_EQ(seen, QStringList{edit->Text()});
    }
  }
}

// The edit's binding changes in code, or its mask: the dataset opened or closed, another field,
// the data source taken, the field's mask taken or dropped, a mask or a date kind set. The text
// put in is a change whose handler frees the edit's window. Nothing of the freed edit or its field link is read afterwards
// (run under AddressSanitizer too).
TEST(FreedByTheChangeHandler, ABindingOrMaskChangedInCodeReadsNothingOfTheFreedEdit) {
  const auto plain = [](QWidget* w) { return new TCustomDBEditX(w); };
  const struct {
    const char* what;
    const char* field;  // the field bound first
    std::function<TCustomDBEditX*(QWidget*)> make;
    std::function<void(TCustomDBEditX*, SqliteQueryDataSet&)> change;
    bool closedFirst = false;
  } cases[] = {
      {"the dataset opened", "Name", plain, [](TCustomDBEditX*, SqliteQueryDataSet& ds) { ds.Open(); },
       true},
      {"re-bound to another field", "Name", plain,
       [](TCustomDBEditX* e, SqliteQueryDataSet&) { e->SetDataField(QStringLiteral("ID")); }},
      {"the data source taken", "Name", plain, [](TCustomDBEditX* e, SqliteQueryDataSet&) { e->SetDataSource(nullptr); }},
      {"re-bound to a field with a mask", "Name", plain,
       [](TCustomDBEditX* e, SqliteQueryDataSet&) { e->SetDataField(QStringLiteral("Code")); }},
      {"the data source taken from a masked field", "Code", plain,
       [](TCustomDBEditX* e, SqliteQueryDataSet&) { e->SetDataSource(nullptr); }},
      {"the dataset of a masked field closed", "Code", plain,
       [](TCustomDBEditX*, SqliteQueryDataSet& ds) { ds.Close(); }},
      {"a mask set by the program", "Name", plain,
       [](TCustomDBEditX* e, SqliteQueryDataSet&) { e->SetEditMask(QStringLiteral("00-00;1;_")); }},
      {"a date edit's kind set by the program", "Added", [](QWidget* w) { return new TDBDateTimeEditX(w); },
       [](TCustomDBEditX* e, SqliteQueryDataSet&) { static_cast<TCustomDBDateTimeEditX*>(e)->SetKind(dtkTimeX); }},
  };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SqliteTestDb db;
    db.Exec(QStringLiteral(
        "CREATE TABLE items (ID INTEGER PRIMARY KEY, Name varchar(20), Code varchar(10), Added DATETIME)"));
    db.Exec(QStringLiteral("INSERT INTO items VALUES (1, '1234', '5678', '2026-05-06')"));
    SqliteQueryDataSet ds(db.Main());
    ds.SetSql(QStringLiteral("SELECT ID, Name, Code, Added FROM items"));
    ds.Open();
    ds.FieldByName(QStringLiteral("Code"))->SetEditMask(QStringLiteral("00-00;1;_"));
    DataSource source(&ds);
    QPointer<QDialog> window = new QDialog;
    window->resize(240, 60);
    QPointer<TCustomDBEditX> edit = c.make(window);
    edit->setGeometry(10, 10, 200, 24);
    edit->SetDataSource(&source);
    edit->SetDataField(QString::fromLatin1(c.field));
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    edit->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
    if (c.closedFirst) ds.Close();
    const QString before = edit->EditText();
    int asked = 0;
    edit->OnChange = [&](TCustomDBEditX* changed) {
      ++asked;
      EXPECT_NE(changed->EditText(), before);
      delete window.data();
    };
    c.change(edit, ds);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The same ways into the record's edit when the record refuses it (its handler raises): the
// refusal is told once, the edit keeps its text and the record stays unedited.
TEST(FreedWhileTyping, OtherWaysIntoAnEditTheRecordRefusesTellItOnceAndKeepTheText) {
  enum Way { kKeyToTheEdit, kStepButton, kMiddleButton };
  std::vector<std::pair<const char*, Way>> ways = {{"a key handed to the edit", kKeyToTheEdit},
                                                   {"the up-down button", kStepButton}};
  if (QGuiApplication::clipboard()->supportsSelection()) ways.push_back({"the middle button", kMiddleButton});
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& [what, way] : ways) {
    SCOPED_TRACE(what);
    errors.clear();
    SqliteTestDb db;
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name varchar(20), Qty INTEGER)"));
    db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 'alpha', 12)"));
    SqliteQueryDataSet ds(db.Main());
    ds.SetSql(QStringLiteral("SELECT ID, Name, Qty FROM items"));
    ds.Open();
    DataSource source(&ds);
    QDialog window;
    window.resize(240, 110);
    TCustomDBEditX* edit = nullptr;
    if (way == kStepButton) {
      auto* number = new TDBNumberEditX(&window);
      number->EditButton().SetStyle(ebsUpDownX);
      number->EditButton().SetVisible(true);
      edit = number;
    } else {
      edit = new TCustomDBEditX(&window);
    }
    edit->setGeometry(10, 10, 200, 30);
    edit->SetDataSource(&source);
    edit->SetDataField(QString::fromLatin1(way == kStepButton ? "Qty" : "Name"));
    const QString shown = way == kStepButton ? QStringLiteral("12") : QStringLiteral("alpha");
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
    if (way == kMiddleButton) QGuiApplication::clipboard()->setText(QStringLiteral("3"), QClipboard::Selection);
    int asked = 0;
    const Subscription refuse = ds.BeforeEdit.Subscribe([&](DataSet&) -> void {
      ++asked;
      throw std::runtime_error("refused");
    });
    switch (way) {
      case kKeyToTheEdit:
        QTest::keyClick(edit, Qt::Key_3);
        break;
      case kStepButton: {
        TEditButtonControlX* button = edit->ButtonControl(0);
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 2));
        break;
      }
      case kMiddleButton:
        QTest::mouseClick(edit->Body(), Qt::MiddleButton, {}, edit->Body()->rect().center());
        break;
    }
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(errors, QStringList{QStringLiteral("refused")});
    EXPECT_EQ(edit->Text(), shown);
    EXPECT_EQ(ds.State(), dsBrowse);
  }
  SetErrorReporter(previous);
}

// A holder that wants Tab and counts the Tabs it is handed.
class TabHolder : public QWidget, public IInplaceEditHolderX {
 public:
  bool CanEdit(TCustomDBEditX*) override { return true; }
  void GetMouseDownInfo(QPoint& point, qint64& time) override {
    point = QPoint();
    time = 0;
  }
  bool InplaceEditWndProc(TCustomDBEditX*, QEvent*) override { return false; }
  void InplaceEditKeyDown(TCustomDBEditX*, int& key, Qt::KeyboardModifiers) override {
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) ++tabs;
  }
  void InplaceEditKeyPress(TCustomDBEditX*, QChar&) override {}
  void InplaceEditKeyUp(TCustomDBEditX*, int&, Qt::KeyboardModifiers) override {}
  bool WantsTab() const override { return true; }
  int tabs = 0;
};

// A dialog of an edit on items.Name (with a label whose mnemonic is Alt+N) and a line edit to
// move the focus to; the library's error reports collected.
class EditOnItems : public ::testing::Test {
 protected:
  EditOnItems() : ds_(db_.Main()), source_(&ds_) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20))"));
    db_.Exec(QStringLiteral("INSERT INTO items (Name) VALUES ('alpha')"));
    ds_.SetSql(QStringLiteral("SELECT ID, Name FROM items"));
    ds_.Open();
    auto* label = new QLabel(QStringLiteral("&Name"), &dialog_);
    label->setGeometry(5, 10, 50, 24);
    name_ = new TCustomDBEditX(&dialog_);
    name_->setGeometry(60, 10, 160, 24);
    name_->SetDataSource(&source_);
    name_->SetDataField(QStringLiteral("Name"));
    label->setBuddy(name_);
    other_ = new QLineEdit(&dialog_);
    other_->setGeometry(10, 70, 160, 24);
    dialog_.resize(240, 110);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    name_->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([this] { return name_->Body()->hasFocus(); }));
  }
  ~EditOnItems() override { SetErrorReporter(previous_); }

  QString FieldText() { return ds_.FieldByName(QStringLiteral("Name"))->AsString(); }
  void Retype(const QString& text) {
    name_->SelectAll();
    QTest::keyClicks(name_->Body(), text);
  }
  std::string Errors() const { return errors_.join(u'\n').toStdString(); }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QDialog dialog_;
  TCustomDBEditX* name_;
  QLineEdit* other_;
  QStringList errors_;
  ErrorReporter previous_;
};

// The program's value goes into the record through its edit: a dataset that cannot take it
// (closed, or one that cannot be edited) raises before the edit shows a value nothing holds.
TEST_F(EditOnItems, AProgramValueADatasetCannotTakeRaisesAndTheEditShowsWhatIsStored) {
  SqliteQueryDataSet keyless(db_.Main());
  keyless.SetSql(QStringLiteral("SELECT Name FROM items"));
  keyless.Open();
  DataSource keylessSource(&keyless);
  const struct {
    const char* what;
    std::function<void()> make;
    QString shown;
    DataSetState state;
  } datasets[] = {
      {"closed", [&] { ds_.Close(); }, QString(), dsInactive},
      {"cannot be edited", [&] { name_->SetDataSource(&keylessSource); }, QStringLiteral("alpha"), dsBrowse},
  };
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"SetText", [&] { name_->SetText(QStringLiteral("zz")); }},
      {"SetValue", [&] { name_->SetValue(Variant("zz")); }},
  };
  for (const auto& d : datasets) {
    d.make();
    for (const auto& [way, set] : ways) {
      SCOPED_TRACE(std::string(d.what) + ", " + way);
      EXPECT_THROW(set(), DataSetError);
      EXPECT_EQ(name_->Text(), d.shown);
      EXPECT_EQ(name_->GetDataSource()->State(), d.state);
    }
  }
  name_->SetDataSource(nullptr);
}

// A program's value into a record already being edited or inserted goes into that record: the
// edit asked of the dataset neither posts nor cancels it, also when the write-back is the
// program's own handler, which leaves the field alone and the edit unmodified.
TEST_F(EditOnItems, AProgramValueGoesIntoTheRecordAlreadyEditedOrInserted) {
  const struct {
    const char* what;
    std::function<void()> start;
    DataSetState state;
  } starts[] = {
      {"editing", [&] { ds_.Edit(); }, dsEdit},
      {"inserting", [&] { ds_.Append(); }, dsInsert},
  };
  for (const bool handled : {false, true}) {
    for (const auto& s : starts) {
      SCOPED_TRACE(std::string(s.what) + (handled ? ", handled by the program" : ""));
      name_->OnUpdateData = nullptr;
      if (handled) name_->OnUpdateData = [](TCustomDBEditX*, bool& h) { h = true; };
      s.start();
      const int records = ds_.RecordCount();
      const QString before = FieldText();
      name_->SetText(QStringLiteral("zz"));
      EXPECT_EQ(ds_.State(), s.state);
      EXPECT_EQ(ds_.RecordCount(), records);
      EXPECT_EQ(FieldText(), handled ? before : QStringLiteral("zz"));
      EXPECT_FALSE(name_->Modified());
      name_->SetValue(Variant("yy"));
      EXPECT_EQ(ds_.State(), s.state);
      EXPECT_EQ(FieldText(), handled ? before : QStringLiteral("yy"));
      ds_.Cancel();
    }
  }
  name_->OnUpdateData = nullptr;
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT group_concat(Name) FROM items")), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The program's value on a closed record raises also when its own handler would take the
// write-back: nothing holds the value the handler would be handed.
TEST_F(EditOnItems, AProgramValueOnAClosedRecordRaisesBeforeTheHandler) {
  int handled = 0;
  name_->OnUpdateData = [&](TCustomDBEditX*, bool& h) {
    ++handled;
    h = true;
  };
  ds_.Close();
  EXPECT_THROW(name_->SetText(QStringLiteral("zz")), DataSetError);
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(name_->Text(), QString());
  name_->OnUpdateData = nullptr;
}

// A committed tab goes to the holder that wants Tab as the key, and a committed line break to a
// holder, which claims Enter; neither reaches the text.
TEST_F(EditOnItems, CommittedTabsAndBreaksGoToTheHolderAsKeys) {
  struct KeyHolder : TabHolder {
    void InplaceEditKeyDown(TCustomDBEditX* edit, int& key, Qt::KeyboardModifiers shift) override {
      TabHolder::InplaceEditKeyDown(edit, key, shift);
      if (key == Qt::Key_Return || key == Qt::Key_Enter) ++returns;
    }
    int returns = 0;
  } holder;
  name_->SetInplaceEditHolder(&holder);
  name_->SelectAll();
  Commit(name_->Body(), QStringLiteral("甲\t乙\n丙"));
  EXPECT_EQ(holder.tabs, 1);
  EXPECT_EQ(holder.returns, 1);
  EXPECT_EQ(name_->Text(), QStringLiteral("甲乙丙"));
  EXPECT_TRUE(name_->Body()->hasFocus());
  name_->SetInplaceEditHolder(nullptr);
}

// A wrapped edit that wants Enter but not Tab breaks its lines at the committed breaks and drops
// the committed tab, staying the focused control.
TEST(CommittedText, AWrappedEditWantingOnlyEnterDropsTheTab) {
  QDialog dialog;
  auto* edit = new TCustomDBEditX(&dialog);
  edit->setGeometry(10, 10, 200, 60);
  edit->WantReturns = true;
  edit->SetWordWrap(true);
  auto* other = new QLineEdit(&dialog);
  other->setGeometry(10, 80, 80, 24);
  dialog.resize(240, 120);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  Commit(edit->Body(), QStringLiteral("甲\r乙\t丙\r\n丁"));
  EXPECT_EQ(edit->Text(), QStringLiteral("甲\n乙丙\n丁"));
  EXPECT_TRUE(edit->Body()->hasFocus());
  EXPECT_TRUE(edit->DataLink().UnboundValue().IsNull());
  other->setFocus();
  EXPECT_EQ(edit->DataLink().UnboundValue(), Variant(QStringLiteral("甲\n乙丙\n丁")));
}

// An incomplete mask left by a click on another control is told once and keeps the focus with
// the caret at the open position; a click into another window is no leaving and tells nothing.
TEST(MaskLeftIncomplete, AClickElsewhereAndAnotherWindow) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  QWidget window;
  auto* edit = new TCustomDBEditX(&window);
  edit->setGeometry(10, 10, 200, 24);
  auto* other = new QLineEdit(&window);
  other->setGeometry(10, 50, 200, 24);
  window.resize(240, 100);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->SetEditMask(QStringLiteral("00000;1;_"));
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  edit->SetCursorPosition(0);
  QTest::keyClicks(edit->Body(), QStringLiteral("12"));

  QWidget another;
  another.resize(100, 100);
  another.show();
  QApplication::setActiveWindow(&another);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&another));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  another.hide();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

  QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty() && edit->Body()->hasFocus(); }));
  QApplication::processEvents();
  EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 0);
  QTest::keyClicks(edit->Body(), QStringLiteral("345"));
  QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(edit->DataLink().UnboundValue(), Variant("12345"));
  EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

// A hole left inside a mask, Shift+Tab out: the caret comes back at the hole, not at the end.
TEST(MaskLeftIncomplete, TheCaretComesBackAtAHoleInTheMiddle) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  QWidget window;
  auto* other = new QLineEdit(&window);
  other->setGeometry(10, 10, 200, 24);
  auto* edit = new TCustomDBEditX(&window);
  edit->setGeometry(10, 50, 200, 24);
  window.resize(240, 100);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->SetEditMask(QStringLiteral("00000;1;_"));
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  edit->SetCursorPosition(0);
  QTest::keyClicks(edit->Body(), QStringLiteral("12345"));
  edit->SetCursorPosition(1);
  QTest::keyClick(edit->Body(), Qt::Key_Delete);
  ASSERT_EQ(edit->EditText(), QStringLiteral("1_345"));
  QTest::keyClick(edit->Body(), Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty() && edit->Body()->hasFocus(); }));
  QApplication::processEvents();
  EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  EXPECT_EQ(edit->SelStart(), 1);
  QTest::keyClicks(edit->Body(), QStringLiteral("2"));
  EXPECT_EQ(edit->EditText(), QStringLiteral("12345"));
  SetErrorReporter(previous);
}

// A field the record keeps read-only takes typing only while the record is being edited and the
// program's handler takes the write-back; the handler gets the typed text, the field keeps its own.
TEST_F(EditOnItems, AReadOnlyFieldTakesTypingForTheHandlerWhileTheRecordIsEdited) {
  ds_.FieldByName(QStringLiteral("Name"))->SetReadOnly(true);
  name_->SetDataField(QString());
  name_->SetDataField(QStringLiteral("Name"));
  QStringList handed;
  name_->OnUpdateData = [&](TCustomDBEditX* edit, bool& handled) {
    handed << edit->Text();
    handled = true;
  };
  Retype(QStringLiteral("zz"));
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  ds_.Edit();
  Retype(QStringLiteral("zz"));
  EXPECT_EQ(name_->Text(), QStringLiteral("zz"));
  other_->setFocus();
  EXPECT_EQ(handed, QStringList{QStringLiteral("zz")});
  EXPECT_EQ(FieldText(), QStringLiteral("alpha"));
  ds_.Cancel();
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  name_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  Retype(QStringLiteral("yy"));
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
  name_->OnUpdateData = nullptr;
}

// A holder that wants Tab is handed it, and the focus stays in the edit; nothing is typed.
TEST_F(EditOnItems, AHolderThatWantsTabIsHandedItAndTheFocusStays) {
  TabHolder holder;
  name_->SetInplaceEditHolder(&holder);
  QTest::keyClick(name_->Body(), Qt::Key_Tab);
  QTest::keyClick(name_->Body(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(holder.tabs, 2);
  EXPECT_TRUE(name_->Body()->hasFocus());
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  name_->SetInplaceEditHolder(nullptr);
  QTest::keyClick(name_->Body(), Qt::Key_Tab);
  EXPECT_TRUE(other_->hasFocus());
}

// An incomplete mask keeps the focus with the caret at its first open position, so the user
// goes on typing where the value stops; told once.
TEST(MaskLeftIncomplete, TheCaretWaitsAtTheOpenPositionToGoOnTyping) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  QWidget window;
  auto* edit = new TCustomDBEditX(&window);
  edit->setGeometry(10, 10, 200, 24);
  auto* other = new QLineEdit(&window);
  other->setGeometry(10, 50, 200, 24);
  window.resize(240, 100);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->SetEditMask(QStringLiteral("00000;1;_"));
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  edit->SetCursorPosition(0);
  QTest::keyClicks(edit->Body(), QStringLiteral("12"));
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
  // The focus comes back once the focus change has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus() && !other->hasFocus(); }));
  QApplication::processEvents();
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 0);
  QTest::keyClicks(edit->Body(), QStringLiteral("345"));
  other->setFocus();
  EXPECT_EQ(edit->Text(), QStringLiteral("12345"));
  EXPECT_EQ(edit->DataLink().UnboundValue(), Variant("12345"));
  EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

// Another window taking the focus is no leaving: nothing is written then, and the typing is
// still there when the focus comes back; the real leaving writes it once.
TEST_F(EditOnItems, AnotherWindowAndBackWritesOnlyOnTheRealLeaving) {
  int writes = 0;
  name_->OnUpdateData = [&](TCustomDBEditX*, bool&) { ++writes; };
  Retype(QStringLiteral("beta"));
  QWidget another;
  another.resize(100, 100);
  another.show();
  QApplication::setActiveWindow(&another);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&another));
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(FieldText(), QStringLiteral("alpha"));
  QApplication::setActiveWindow(&dialog_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  EXPECT_EQ(name_->Text(), QStringLiteral("beta"));
  other_->setFocus();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(FieldText(), QStringLiteral("beta"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A write-back handler that raises is told once, keeps the focus with the text selected; Esc
// brings the stored value back and the edit can then be left without a word.
TEST_F(EditOnItems, ARaisingWriteBackIsToldOnceAndEscLetsTheUserLeave) {
  name_->OnUpdateData = [](TCustomDBEditX*, bool&) { throw std::runtime_error("refused"); };
  Retype(QStringLiteral("beta"));
  other_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  QApplication::processEvents();
  EXPECT_EQ(errors_.size(), 1) << Errors();
  EXPECT_EQ(name_->SelText(), QStringLiteral("beta"));
  QTest::keyClick(name_->Body(), Qt::Key_Escape);
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(other_->hasFocus());
  EXPECT_EQ(errors_.size(), 1) << Errors();
  EXPECT_EQ(FieldText(), QStringLiteral("alpha"));
}

// The label's mnemonic enters the edit as the keyboard does: the text selected for retyping.
TEST_F(EditOnItems, TheLabelsMnemonicEntersTheEditWithTheTextSelected) {
  other_->setFocus();
  QTest::keyClick(&dialog_, Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(name_->Body()->hasFocus());
  EXPECT_EQ(name_->SelText(), QStringLiteral("alpha"));
}

// Typed text under a record that closes is gone with the field: the edit shows nothing, takes no
// typing and is left without a word; reopened, it shows the stored value. An edit disabled while
// it holds typed text writes it as it loses the focus.
TEST_F(EditOnItems, ClosedOrDisabledUnderTypedText) {
  Retype(QStringLiteral("beta"));
  ds_.Close();
  EXPECT_EQ(name_->Text(), QString());
  QTest::keyClicks(name_->Body(), QStringLiteral("x"));
  EXPECT_EQ(name_->Text(), QString());
  other_->setFocus();
  ds_.Open();
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));

  name_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  Retype(QStringLiteral("gamma"));
  name_->setEnabled(false);
  QApplication::processEvents();
  EXPECT_FALSE(name_->Focused());
  EXPECT_EQ(FieldText(), QStringLiteral("gamma"));
  EXPECT_EQ(name_->Text(), QStringLiteral("gamma"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
