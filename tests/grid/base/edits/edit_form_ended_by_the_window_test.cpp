// An edit's drop-down form whose opening the window around it ends: the edit disabled with its
// page or window, an open handler that refuses or takes the pressed button away, and the number
// edit's picture when the program empties its value.
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/edits/drop_down_form_intf.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/image_list.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::grid;

// Named: the unity build puts this file beside others with a Scene of their own.
namespace edit_form_ended_by_the_window {

enum class FormKind { ButtonsOwn, MadeForTheOpening, ClassShared };

const char* KindName(FormKind kind) {
  switch (kind) {
    case FormKind::ButtonsOwn: return "the button's form";
    case FormKind::MadeForTheOpening: return "a form made for the opening";
    case FormKind::ClassShared: return "the class's shared form";
  }
  return "";
}

// The class keeps one form for every opener; it outlives every opening.
QPointer<TCustomDropDownFormX>& SharedForm() {
  static QPointer<TCustomDropDownFormX> form;
  return form;
}

void RegisterFormClasses() {
  RegisterDropDownFormClassX(QStringLiteral("EndedByTheWindowMade"),
                             DropDownFormClassX{[](QWidget* owner) -> QWidget* {
                                                  auto* form = new TCustomDropDownFormX(owner);
                                                  form->resize(160, 90);
                                                  return form;
                                                },
                                                nullptr});
  RegisterDropDownFormClassX(QStringLiteral("EndedByTheWindowShared"),
                             DropDownFormClassX{nullptr, [] {
                                                  if (!SharedForm()) {
                                                    SharedForm() = new TCustomDropDownFormX(nullptr);
                                                    SharedForm()->resize(160, 90);
                                                  }
                                                  return static_cast<QWidget*>(SharedForm().data());
                                                }});
}

struct Scene {
  explicit Scene(FormKind k) : kind(k), previous(SetErrorReporter([this](const QString& m) { errors << m; })) {
    RegisterFormClasses();
    window.setGeometry(40, 40, 360, 200);
    page = new QWidget(&window);
    page->setGeometry(0, 0, 360, 200);
    edit = new TCustomDBEditX(page);
    edit->setGeometry(10, 10, 240, 26);
    edit->EditButton().SetVisible(true);
    if (kind == FormKind::ButtonsOwn) {
      own = new TCustomDropDownFormX(&window);
      own->resize(160, 90);
    }
    GiveForm(edit->EditButton());
    edit->OnCloseDropDownForm = [this](TCustomDBEditX*, TEditButtonX*, bool accept, QWidget*, TDynVarsX*) {
      closes << accept;
    };
  }
  ~Scene() {
    SetErrorReporter(previous);
    delete SharedForm().data();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void GiveForm(TEditButtonX& button) {
    if (kind == FormKind::ButtonsOwn) button.DropDownFormParams().SetDropDownForm(own);
    else if (kind == FormKind::MadeForTheOpening)
      button.DropDownFormParams().SetDropDownFormClassName(QStringLiteral("EndedByTheWindowMade"));
    else button.DropDownFormParams().SetDropDownFormClassName(QStringLiteral("EndedByTheWindowShared"));
  }
  void Press() {
    TEditButtonControlX* control = edit->ButtonControl(0);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
  }
  // The form this opening showed, once it shows.
  TCustomDropDownFormX* Shown() {
    TCustomDropDownFormX* form = nullptr;
    const bool shown = QTest::qWaitFor([&] {
      if (kind == FormKind::ButtonsOwn) form = own;
      else if (kind == FormKind::ClassShared) form = SharedForm();
      else form = edit ? edit->findChild<TCustomDropDownFormX*>() : nullptr;
      return form && form->isVisible();
    });
    return shown ? form : nullptr;
  }
  int MadeForms() const {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return edit ? int(edit->findChildren<TCustomDropDownFormX*>().size()) : 0;
  }

  FormKind kind;
  QStringList errors;
  ErrorReporter previous;
  QList<bool> closes;
  QWidget window;
  QWidget* page;
  QPointer<TCustomDBEditX> edit;
  QPointer<TCustomDropDownFormX> own;
};

struct DisableWay {
  const char* name;
  std::function<void(Scene&, bool enable)> set;
};

const std::vector<DisableWay>& DisableWays() {
  static const std::vector<DisableWay> ways{
      {"the edit disabled", [](Scene& s, bool on) { s.edit->setEnabled(on); }},
      {"its page disabled", [](Scene& s, bool on) { s.page->setEnabled(on); }},
      {"its window disabled", [](Scene& s, bool on) { s.window.setEnabled(on); }},
  };
  return ways;
}

// However the edit comes to be disabled, its open form closes unaccepted, once: the button comes
// up, a form made for the opening goes and a form of the button or of the class stays for the
// next time; enabled again, a press opens the form again.
TEST(EditFormEndedByTheWindow, DisabledWithItsPageOrWindowTheFormClosesUnaccepted) {
  for (const FormKind kind : {FormKind::ButtonsOwn, FormKind::MadeForTheOpening, FormKind::ClassShared}) {
    for (const DisableWay& way : DisableWays()) {
      SCOPED_TRACE(std::string(KindName(kind)) + ", " + way.name);
      Scene s(kind);
      ASSERT_TRUE(ShowActive(s.edit->Body()));
      s.Press();
      QPointer<TCustomDropDownFormX> form = s.Shown();
      ASSERT_TRUE(form);
      way.set(s, false);
      EXPECT_TRUE(!form || !form->isVisible()) << "the form stayed up for a disabled edit";
      EXPECT_EQ(s.closes, QList<bool>{false});
      EXPECT_FALSE(s.edit->ButtonControl(0)->AlwaysDown());
      EXPECT_EQ(s.MadeForms(), 0);
      if (kind == FormKind::ClassShared) {
        EXPECT_TRUE(SharedForm());
      }
      if (kind == FormKind::ButtonsOwn) {
        EXPECT_TRUE(s.own);
      }
      way.set(s, true);
      ASSERT_TRUE(ShowActive(s.edit->Body()));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !s.edit->ButtonControl(0)->AlwaysDown(); }));
      QApplication::processEvents();
      s.Press();
      form = s.Shown();
      ASSERT_TRUE(form) << "enabled again, the press opened nothing";
      QTest::keyClick(form, Qt::Key_Escape);
      EXPECT_EQ(s.closes, (QList<bool>{false, false}));
      EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
    }
  }
}

// The close the disabling brings frees the edit (its window goes on the form's close), fails
// after doing so, or fails alone: nothing freed is read, a failure is told once, and an edit
// left is whole: enabled again, its press opens the form again.
TEST(EditFormEndedByTheWindow, ADisabledEditsCloseHandlerMayFreeTheEditOrFail) {
  struct Handler {
    const char* name;
    bool frees;
    bool fails;
  };
  for (const Handler handler : {Handler{"frees the edit", true, false}, Handler{"frees the edit, then fails", true, true},
                                 Handler{"fails", false, true}}) {
    for (const FormKind kind : {FormKind::ButtonsOwn, FormKind::MadeForTheOpening, FormKind::ClassShared}) {
      for (const DisableWay& way : DisableWays()) {
        SCOPED_TRACE(std::string(KindName(kind)) + ", " + way.name + ", the handler " + handler.name);
        Scene s(kind);
        s.edit->OnCloseDropDownForm = [&s, handler](TCustomDBEditX* closing, TEditButtonX*, bool accept, QWidget*,
                                                    TDynVarsX*) {
          s.closes << accept;
          // The handler goes with the edit: nothing of it is read after the delete.
          const bool fails = handler.fails;
          if (handler.frees) delete closing;
          if (fails) throw GridLibraryError(QStringLiteral("window gone"));
        };
        ASSERT_TRUE(ShowActive(s.edit->Body()));
        s.Press();
        QPointer<TCustomDropDownFormX> form = s.Shown();
        ASSERT_TRUE(form);
        way.set(s, false);
        QApplication::processEvents();
        EXPECT_EQ(s.edit.isNull(), handler.frees);
        EXPECT_EQ(s.closes, QList<bool>{false});
        EXPECT_TRUE(!form || !form->isVisible());
        EXPECT_EQ(s.errors.size(), handler.fails ? 1 : 0) << s.errors.join(u'\n').toStdString();
        ASSERT_TRUE(kind != FormKind::ClassShared || SharedForm());
        if (handler.frees) continue;
        EXPECT_FALSE(s.edit->ButtonControl(0)->AlwaysDown());
        EXPECT_EQ(s.MadeForms(), 0);
        way.set(s, true);
        ASSERT_TRUE(ShowActive(s.edit->Body()));
        QApplication::processEvents();
        s.Press();
        form = s.Shown();
        ASSERT_TRUE(form) << "enabled again, the press opened nothing";
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_FALSE(form && form->isVisible()) << "Esc no longer closes the form";
        EXPECT_EQ(s.closes.size(), 2);
      }
    }
  }
}

// The open handler refuses by raising, for a press of the button or its shortcut typed in the
// edit: the refusal is told once a press, nothing opens, the button stays up, no made form piles
// up under the edit, and a form of the button or of the class is kept; once the handler lets
// it, the press opens the form, and the edit still takes what is typed.
TEST(EditFormEndedByTheWindow, ARefusedOpeningLeavesOnlyTheFormsThatAreKept) {
  for (const FormKind kind : {FormKind::ButtonsOwn, FormKind::MadeForTheOpening, FormKind::ClassShared}) {
    for (const bool byKey : {false, true}) {
      SCOPED_TRACE(std::string(KindName(kind)) + (byKey ? ", by the shortcut" : ", by a click"));
      Scene s(kind);
      s.edit->EditButton().SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
      bool refuse = true;
      s.edit->OnOpenDropDownForm = [&refuse](TCustomDBEditX*, TEditButtonX*, QWidget*&, TDynVarsX*) {
        if (refuse) throw GridLibraryError(QStringLiteral("not now"));
      };
      ASSERT_TRUE(ShowActive(s.edit->Body()));
      const auto press = [&] {
        if (byKey) QTest::keyClick(s.edit->Body(), Qt::Key_E, Qt::ControlModifier);
        else s.Press();
      };
      for (int i = 1; i <= 2; ++i) {
        press();
        QApplication::processEvents();
        EXPECT_FALSE(s.edit->ButtonControl(0)->AlwaysDown());
        EXPECT_EQ(s.MadeForms(), 0);
      }
      EXPECT_EQ(s.errors, QStringList(2, QStringLiteral("not now")));
      EXPECT_TRUE(s.closes.isEmpty());
      ASSERT_TRUE(kind != FormKind::ClassShared || SharedForm());
      ASSERT_TRUE(kind != FormKind::ButtonsOwn || s.own);
      QTest::keyClicks(s.edit->Body(), QStringLiteral("ab"));
      EXPECT_EQ(s.edit->Text(), QStringLiteral("ab"));
      refuse = false;
      press();
      const QPointer<TCustomDropDownFormX> form = s.Shown();
      ASSERT_TRUE(form);
      QTest::keyClick(form, Qt::Key_Escape);
      EXPECT_EQ(s.closes, QList<bool>{false});
    }
  }
}

// The open handler takes away the pressed edit button (the edit stays): its control goes with
// it (the last one), or the control stays for the button after it. The opening ends without
// reaching the freed button, its parameters or its control; nothing is left held down, and the
// button left still opens its form.
TEST(EditFormEndedByTheWindow, AnOpenHandlerTakingThePressedButtonAwayOpensNothing) {
  for (const FormKind kind : {FormKind::ButtonsOwn, FormKind::MadeForTheOpening, FormKind::ClassShared}) {
    for (const int buttons : {1, 2}) {
      SCOPED_TRACE(std::string(KindName(kind)) + (buttons == 1 ? ", its control goes" : ", its control stays"));
      Scene s(kind);
      for (int i = 0; i < buttons; ++i) s.GiveForm(*s.edit->EditButtons().Add());
      int opens = 0;
      s.edit->OnOpenDropDownForm = [&](TCustomDBEditX* edit, TEditButtonX*, QWidget*&, TDynVarsX*) {
        if (++opens == 1) edit->EditButtons().Delete(0);
      };
      ASSERT_TRUE(ShowActive(s.edit->Body()));
      const QPointer<TEditButtonControlX> control = s.edit->ButtonControl(1);
      ASSERT_TRUE(control && control->isVisible());
      const QPoint at = control->rect().center();
      QTest::mousePress(control.data(), Qt::LeftButton, {}, at);
      QWidget standIn;
      QTest::mouseRelease(control ? static_cast<QWidget*>(control.data()) : &standIn, Qt::LeftButton, {}, at);
      QApplication::processEvents();
      EXPECT_EQ(opens, 1);
      ASSERT_TRUE(s.edit);
      EXPECT_EQ(s.edit->EditButtons().Count(), buttons - 1);
      EXPECT_EQ(s.closes.size(), 0);
      EXPECT_EQ(s.MadeForms(), 0);
      EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
      for (int i = 0; i < buttons; ++i) EXPECT_FALSE(s.edit->ButtonControl(i)->AlwaysDown());
      if (buttons == 2) {
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
        const QPointer<TCustomDropDownFormX> form = s.Shown();
        ASSERT_TRUE(form) << "the button left opened nothing";
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_EQ(s.closes, QList<bool>{false});
      }
    }
  }
}

// The open handler takes away the pressed button: the button after it, which now answers the
// same control, is not clicked by that press, whether a click or the taken button's shortcut
// made it (as in a grid's cell).
TEST(EditFormEndedByTheWindow, APressWhoseButtonTheOpenHandlerTakesClicksNoOtherButton) {
  for (const bool byShortcut : {false, true}) {
    SCOPED_TRACE(byShortcut ? "by the button's shortcut" : "by a click");
    Scene s(FormKind::MadeForTheOpening);
    TEditButtonX* taken = s.edit->EditButtons().Add();
    s.GiveForm(*taken);
    taken->SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
    TEditButtonX* next = s.edit->EditButtons().Add();
    int nextClicks = 0;
    next->OnClick = [&](QObject*, bool&) { ++nextClicks; };
    int opens = 0;
    s.edit->OnOpenDropDownForm = [&](TCustomDBEditX* edit, TEditButtonX*, QWidget*&, TDynVarsX*) {
      if (++opens == 1) edit->EditButtons().Delete(0);
    };
    ASSERT_TRUE(ShowActive(s.edit->Body()));
    const QPointer<TEditButtonControlX> control = s.edit->ButtonControl(1);
    ASSERT_TRUE(control && control->isVisible());
    const QPoint at = control->rect().center();
    if (byShortcut) {
      QTest::keyClick(s.edit->Body(), Qt::Key_E, Qt::ControlModifier);
    } else {
      QTest::mousePress(control.data(), Qt::LeftButton, {}, at);
      QWidget standIn;
      QTest::mouseRelease(control ? static_cast<QWidget*>(control.data()) : &standIn, Qt::LeftButton, {}, at);
    }
    QApplication::processEvents();
    EXPECT_EQ(opens, 1);
    ASSERT_TRUE(s.edit);
    EXPECT_EQ(s.edit->EditButtons().Count(), 1);
    EXPECT_EQ(nextClicks, 0) << "the press clicked a button it was not made on";
    EXPECT_EQ(s.MadeForms(), 0);
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
    // The button left answers a click of its own.
    ASSERT_TRUE(control);
    QTest::mouseClick(control.data(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(nextClicks, 1);
  }
}

// The open handler changes the edit around a pressed button it keeps: the edit's window made
// again, the other buttons cleared, the button hidden or of another kind. The form opens for
// the press, by a click or the button's shortcut, and closes leaving no button down.
TEST(EditFormEndedByTheWindow, AnOpenHandlerChangingTheEditAroundTheKeptButtonStillOpensTheForm) {
  struct Change {
    const char* name;
    std::function<void(TCustomDBEditX*, TEditButtonX& pressed, bool extra)> apply;
  };
  const Change changes[] = {
      {"window made again", [](TCustomDBEditX* e, TEditButtonX&, bool) { e->SetPasswordChar(u'*'); }},
      {"the other buttons cleared",
       [](TCustomDBEditX* e, TEditButtonX&, bool extra) {
         if (extra) e->EditButtons().Delete(1);
         else e->EditButtons().Clear();
       }},
      {"the button hidden", [](TCustomDBEditX*, TEditButtonX& b, bool) { b.SetVisible(false); }},
      {"the button's kind changed", [](TCustomDBEditX*, TEditButtonX& b, bool) { b.SetStyle(ebsGlyphX); }},
  };
  for (const bool extra : {false, true}) {
    for (const bool byShortcut : {false, true}) {
      for (const Change& change : changes) {
        SCOPED_TRACE(testing::Message() << (extra ? "edit button" : "main button") << ", "
                                        << (byShortcut ? "shortcut" : "click") << ", " << change.name);
        Scene s(FormKind::MadeForTheOpening);
        TEditButtonX* button = nullptr;
        if (extra) {
          button = s.edit->EditButtons().Add();
          s.GiveForm(*button);
          s.GiveForm(*s.edit->EditButtons().Add());
        }
        (button ? *button : s.edit->EditButton())
            .SetShortCut(KeySequenceToShortCutX(QKeySequence(Qt::CTRL | Qt::Key_E)));
        int opens = 0;
        // The main button's form is reported with the main button too.
        s.edit->OnOpenDropDownForm = [&](TCustomDBEditX* edit, TEditButtonX* pressed, QWidget*&, TDynVarsX*) {
          if (++opens == 1) change.apply(edit, *pressed, extra);
        };
        ASSERT_TRUE(ShowActive(s.edit->Body()));
        const QPointer<TEditButtonControlX> control = s.edit->ButtonControl(extra ? 1 : 0);
        ASSERT_TRUE(control && control->isVisible());
        if (byShortcut) {
          QTest::keyClick(s.edit->Body(), Qt::Key_E, Qt::ControlModifier);
        } else {
          const QPoint at = control->rect().center();
          QTest::mousePress(control.data(), Qt::LeftButton, {}, at);
          QWidget standIn;
          QTest::mouseRelease(control ? static_cast<QWidget*>(control.data()) : &standIn, Qt::LeftButton, {}, at);
        }
        const QPointer<TCustomDropDownFormX> form = s.Shown();
        ASSERT_TRUE(form) << "the kept button's form did not open";
        EXPECT_EQ(opens, 1);
        QTest::keyClick(form, Qt::Key_Escape);
        ASSERT_TRUE(s.edit);
        EXPECT_EQ(s.closes, QList<bool>{false});
        for (int i = 0; i < s.edit->ButtonControlCount(); ++i)
          EXPECT_FALSE(s.edit->ButtonControl(i)->AlwaysDown()) << "button " << i;
        EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
      }
    }
  }
}

struct Emptying {
  const char* name;
  std::function<void(SqliteQueryDataSet&, TCustomDBNumberEditX*)> empty;
};

// The program empties a number edit's value (the dataset closed, a record with no value, a Null
// put in): the picture leaves the last value's, focused or not, with or without a picture
// handler, and the change is heard once, with the value already empty.
TEST(NumberEditPicture, AValueTheProgramEmptiesDropsItsPicture) {
  const std::vector<Emptying> ways{
      {"the dataset closed", [](SqliteQueryDataSet& ds, TCustomDBNumberEditX*) { ds.Close(); }},
      {"a record with no value", [](SqliteQueryDataSet& ds, TCustomDBNumberEditX*) { ds.Next(); }},
      {"a Null put in by the program",
       [](SqliteQueryDataSet&, TCustomDBNumberEditX* edit) { edit->SetValue(Variant::Null()); }},
  };
  for (const Emptying& way : ways) {
    for (const bool focused : {false, true}) {
      for (const bool handler : {false, true}) {
        SCOPED_TRACE(std::string(way.name) + (focused ? ", focused" : "") + (handler ? ", with a handler" : ""));
        SqliteTestDb db;
        db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Rank REAL)"));
        db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 1.4), (2, NULL)"));
        SqliteQueryDataSet ds(db.Main());
        ds.SetSql(QStringLiteral("SELECT ID, Rank FROM items ORDER BY ID"));
        DataSource source(&ds);
        ds.Open();
        QWidget window;
        window.resize(300, 100);
        TImageListX images(16, 16);
        for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
          QPixmap face(16, 16);
          face.fill(colour);
          images.Add(face);
        }
        auto* edit = new TCustomDBNumberEditX(&window);
        edit->setGeometry(10, 10, 200, 26);
        edit->SetImages(&images);
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("Rank"));
        QList<int> offered;
        if (handler) edit->SetOnGetImageIndex([&offered](TCustomDBEditX*, int& index) { offered << index; });
        ASSERT_TRUE(ShowActive(focused ? edit->Body() : static_cast<QWidget*>(&window)));
        ASSERT_EQ(edit->EditImage().ImageIndex(), 1);
        QStringList heard;
        edit->OnChange = [&heard](TCustomDBEditX* changed) {
          heard << changed->Text() + u'|' + (changed->Value().IsNull() ? QStringLiteral("Null") : changed->Value().ToString());
        };
        offered.clear();
        way.empty(ds, edit);
        EXPECT_TRUE(edit->Value().IsNull());
        EXPECT_EQ(edit->Text(), QString());
        EXPECT_EQ(edit->EditImage().ImageIndex(), -1) << "the emptied edit kept the picture of its last value";
        EXPECT_EQ(heard, QStringList{QStringLiteral("|Null")});
        if (handler) {
          EXPECT_EQ(offered.value(offered.size() - 1, 99), -1);
        }
      }
    }
  }
}

}  // namespace edit_form_ended_by_the_window
