// Text committed by an input method, as Chinese arrives, goes through the same rules as typed
// characters in every edit kind: read-only, the field's valid characters, masks, the number
// filter, the combo box's completion and list limit, and starting the data link's edit.
#include "grid/base/edits/calculator.h"
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace velmora;
using namespace velmora::grid;

namespace {

void Commit(QWidget* body, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(body, &event);
}

// A dialog over one record of a real table, with somewhere else to put the focus.
class Form {
 public:
  Form() : ds(db.Main()), source(&ds) {
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name varchar(20), Rank integer)"));
    db.Exec(QStringLiteral("INSERT INTO items VALUES (1, 'alpha', 3)"));
    ds.SetSql(QStringLiteral("SELECT ID, Name, Rank FROM items"));
    ds.Open();
    other = new QLineEdit(&dialog);
    other->setGeometry(10, 70, 160, 24);
    dialog.resize(200, 110);
  }
  template <class Edit>
  Edit* Add(const char* field = nullptr) {
    auto* edit = new Edit(&dialog);
    edit->setGeometry(10, 10, 160, 24);
    if (field) {
      edit->SetDataSource(&source);
      edit->SetDataField(QString::fromLatin1(field));
    }
    return edit;
  }
  void Show(TCustomDBEditX* edit) {
    EXPECT_TRUE(ShowActive(edit->Body()));
    edit->SelectAll();
  }
  QString Stored(const char* column) {
    return db.Text(QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QLatin1String(column)));
  }

  SqliteTestDb db;
  SqliteQueryDataSet ds;
  DataSource source;
  QDialog dialog;
  QLineEdit* other;
};

TEST(InputMethodCommit, GoesThroughEveryTypingRuleOfEachEditKind) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { errors << m; });
  struct Case {
    const char* name;
    std::function<TCustomDBEditX*(Form&)> make;
    QString commit;
    QString text;           // the edit's text right after the commit
    DataSetState state;     // the dataset's state after the commit
    const char* column;     // stored after leaving and posting, when not null
    QString stored;
  };
  const auto combo = [](Form& f) {
    auto* c = f.Add<TDBComboBoxX>();
    c->SetItems({QStringLiteral("Apple"), QStringLiteral("香蕉")});
    return c;
  };
  // Showing "是" for the key "1".
  const auto keyed = [](Form& f) {
    auto* c = f.Add<TDBComboBoxX>();
    c->SetItems({QStringLiteral("是"), QStringLiteral("否")});
    c->SetKeyItems({QStringLiteral("1"), QStringLiteral("0")});
    c->SetValue(Variant("1"));
    return c;
  };
  const Case cases[] = {
      {"read-only unbound edit",
       [](Form& f) {
         auto* e = f.Add<TCustomDBEditX>();
         e->SetText(QStringLiteral("keep"));
         e->SetReadOnly(true);
         return e;
       },
       QStringLiteral("中文"), QStringLiteral("keep"), dsBrowse, nullptr, {}},
      {"read-only word-wrapped edit",
       [](Form& f) {
         auto* e = f.Add<TCustomDBEditX>();
         e->SetWordWrap(true);
         e->SetText(QStringLiteral("keep"));
         e->SetReadOnly(true);
         return e;
       },
       QStringLiteral("中文"), QStringLiteral("keep"), dsBrowse, nullptr, {}},
      {"bound edit over a browsed record starts the edit",
       [](Form& f) { return f.Add<TCustomDBEditX>("Name"); },
       QStringLiteral("中文™😀"), QStringLiteral("中文™😀"), dsEdit, "Name", QStringLiteral("中文™😀")},
      {"bound integer field keeps its valid characters",
       [](Form& f) { return f.Add<TCustomDBEditX>("Rank"); },
       QStringLiteral("4x2"), QStringLiteral("42"), dsEdit, "Rank", QStringLiteral("42")},
      {"masked edit",
       [](Form& f) {
         auto* e = f.Add<TCustomDBEditX>();
         e->SetEditMask(QStringLiteral("999;1;_"));
         return e;
       },
       QStringLiteral("1a2"), QStringLiteral("12 "), dsBrowse, nullptr, {}},
      {"number edit without decimals",
       [](Form& f) {
         auto* n = f.Add<TDBNumberEditX>();
         n->SetDecimalPlaces(0);
         return n;
       },
       QStringLiteral("2.5"), QStringLiteral("25"), dsBrowse, nullptr, {}},
      {"number edit refusing negatives",
       [](Form& f) {
         auto* n = f.Add<TDBNumberEditX>();
         n->SetMinValue(0);
         n->SetMaxValue(20);
         return n;
       },
       QStringLiteral("-5"), QStringLiteral("-"), dsBrowse, nullptr, {}},
      {"bound number edit", [](Form& f) { return f.Add<TDBNumberEditX>("Rank"); }, QStringLiteral("7"),
       QStringLiteral("7"), dsEdit, "Rank", QStringLiteral("7")},
      {"combo box completes", combo, QStringLiteral("香"), QStringLiteral("香蕉"), dsBrowse, nullptr, {}},
      {"keyed combo searches its list", keyed, QStringLiteral("否"), QStringLiteral("否"), dsBrowse, nullptr, {}},
      {"keyed combo refuses what is no item", keyed, QStringLiteral("zz中"), QStringLiteral("是"), dsBrowse, nullptr,
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Form f;
    TCustomDBEditX* edit = k.make(f);
    f.Show(edit);
    Commit(edit->Body(), k.commit);
    EXPECT_EQ(edit->Text(), k.text);
    EXPECT_EQ(f.ds.State(), k.state);
    f.other->setFocus();
    if (k.column) {
      f.ds.Post();
      EXPECT_EQ(f.Stored(k.column), k.stored);
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

// The combo box keeps its item index with the text a commit chose, so the write-back sees
// whether the text is in the list.
TEST(InputMethodCommit, ComboBoxItemIndexAndNotInListFollowTheCommittedText) {
  Form f;
  auto* c = f.Add<TDBComboBoxX>("Name");
  c->SetItems({QStringLiteral("alpha"), QStringLiteral("香蕉")});
  QStringList notInList;
  c->OnNotInList = [&](TCustomDBComboBoxX*, const QString& text, bool&) { notInList << text; };
  f.Show(c);
  ASSERT_EQ(c->ItemIndex(), 0);
  Commit(c->Body(), QStringLiteral("香"));
  EXPECT_EQ(c->Text(), QStringLiteral("香蕉"));
  EXPECT_EQ(c->ItemIndex(), 1);
  c->SelectAll();
  Commit(c->Body(), QStringLiteral("橙子"));
  EXPECT_EQ(c->Text(), QStringLiteral("橙子"));
  EXPECT_EQ(c->ItemIndex(), -1);
  f.other->setFocus();
  EXPECT_EQ(notInList, QStringList{QStringLiteral("橙子")});
}

// What the platform asks before it switches the input method on for the focused widget.
bool ImEnabledForFocus() {
  QObject* focus = QGuiApplication::focusObject();
  if (!focus) return false;
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(focus, &query);
  return query.value(Qt::ImEnabled).toBool();
}

// Every edit the user may type into has the input method on while it has the focus.
TEST(InputMethodReach, AFocusedTypableEditLetsTheInputMethodWork) {
  struct Case {
    const char* name;
    std::function<TCustomDBEditX*(Form&)> make;
    bool enabled;
  };
  const Case cases[] = {
      {"unbound edit", [](Form& f) { return f.Add<TCustomDBEditX>(); }, true},
      {"bound edit over a browsed record", [](Form& f) { return f.Add<TCustomDBEditX>("Name"); }, true},
      {"unbound text combo",
       [](Form& f) {
         auto* c = f.Add<TDBComboBoxX>();
         c->SetItems({QStringLiteral("苹果"), QStringLiteral("香蕉")});
         return c;
       },
       true},
      {"list-limited combo (typing searches the list)",
       [](Form& f) {
         auto* c = f.Add<TDBComboBoxX>();
         c->SetItems({QStringLiteral("是"), QStringLiteral("否")});
         c->SetKeyItems({QStringLiteral("1"), QStringLiteral("0")});
         return c;
       },
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Form f;
    TCustomDBEditX* edit = k.make(f);
    f.Show(edit);
    ASSERT_EQ(QGuiApplication::focusObject(), edit->Body());
    EXPECT_EQ(ImEnabledForFocus(), k.enabled);
  }
}

// An input method that replaces text next to the caret (reconversion) hands in text like any
// commit, typed over the range it replaces: the field's valid characters, the number filter and
// read-only hold for it, and what they allow does replace that range.
TEST(InputMethodReach, ReplacingCommitKeepsTheTypingRules) {
  struct Case {
    const char* name;
    const char* field;
    bool readOnly;
    QString commit;
    int from, length;  // the replaced range, from the caret at the end of the text
    QString text;      // the edit's text afterwards
  };
  const Case cases[] = {
      {"Chinese over an integer's digit", "Rank", false, QStringLiteral("中"), -1, 1, QStringLiteral("3")},
      {"a digit over an integer's digit", "Rank", false, QStringLiteral("7"), -1, 1, QStringLiteral("7")},
      {"Chinese over a word's tail", "Name", false, QStringLiteral("贝塔"), -2, 2, QStringLiteral("alp贝塔")},
      {"nothing committed deletes the range", "Name", false, QString(), -2, 2, QStringLiteral("alp")},
      {"range past the text is clipped", "Name", false, QStringLiteral("™"), -1, 9, QStringLiteral("alph™")},
      {"read-only edit", "Name", true, QStringLiteral("贝"), -1, 1, QStringLiteral("alpha")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Form f;
    auto* edit = f.Add<TCustomDBEditX>(k.field);
    edit->SetReadOnly(k.readOnly);
    f.Show(edit);
    auto* line = qobject_cast<QLineEdit*>(edit->Body());
    ASSERT_TRUE(line);
    line->deselect();
    line->setCursorPosition(int(line->text().size()));
    QInputMethodEvent event;
    event.setCommitString(k.commit, k.from, k.length);
    QApplication::sendEvent(edit->Body(), &event);
    EXPECT_EQ(edit->Text(), k.text);
  }
}

// The number edit's filter, typed and committed alike: with 17 or more decimal places no digit
// can be typed without a selection; a letter over a selected digit is refused and the value stays.
TEST(TypingFilter, NumberEditFilterEdges) {
  struct Case {
    const char* name;
    unsigned places;
    double start;      // NaN for an empty edit
    int selStart, selLength;
    QString typed;
    QString text;      // the focused text afterwards
  };
  const double empty = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"17 decimal places, empty edit", 17, empty, 0, 0, QStringLiteral("1"), QString()},
      {"20 decimal places, a value", 20, 5, 1, 0, QStringLiteral("3"), QStringLiteral("5")},
      {"letter over a selected digit", 2, 42, 1, 1, QStringLiteral("q"), QStringLiteral("42")},
      {"17 decimal places, digit over a selection", 17, 5, 0, 1, QStringLiteral("3"), QStringLiteral("3")},
  };
  for (const bool ime : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + (ime ? " (input method)" : " (keys)"));
      Form f;
      auto* n = f.Add<TDBNumberEditX>();
      n->SetDecimalPlaces(k.places);
      if (!std::isnan(k.start)) n->SetValue(Variant(k.start));
      f.Show(n);
      n->SetSelection(k.selStart, k.selLength);
      if (ime) Commit(n->Body(), k.typed);
      else QTest::keyClicks(n->Body(), k.typed);
      EXPECT_EQ(n->Text(), k.text);
    }
  }
}

// Completion leaves out ".": typing "x" completes "x.y", the "." typed next replaces the
// completed tail and is not completed again.
TEST(TypingFilter, ComboCompletionSkipsTheDecimalPoint) {
  for (const bool ime : {false, true}) {
    SCOPED_TRACE(ime ? "input method" : "keys");
    Form f;
    auto* c = f.Add<TDBComboBoxX>();
    c->SetItems({QStringLiteral("x.y"), QStringLiteral("zz")});
    f.Show(c);
    if (ime) Commit(c->Body(), QStringLiteral("x"));
    else QTest::keyClicks(c->Body(), QStringLiteral("x"));
    ASSERT_EQ(c->Text(), QStringLiteral("x.y"));
    if (ime) Commit(c->Body(), QStringLiteral("."));
    else QTest::keyClicks(c->Body(), QStringLiteral("."));
    EXPECT_EQ(c->Text(), QStringLiteral("x."));
    EXPECT_EQ(c->SelLength(), 0);
  }
}

// A list-limited combo shows the arrow cursor over its text and ignores clicks into it for text
// selection: a double click selects no word and leaves the text whole.
TEST(TypingFilter, ListLimitedComboTextIsNoTextField) {
  Form f;
  auto* c = f.Add<TDBComboBoxX>();
  c->SetItems({QStringLiteral("big red"), QStringLiteral("small")});
  c->SetLimitTextToListValues(true);
  f.Show(c);
  c->SetItemIndex(0);
  EXPECT_EQ(c->Body()->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseDClick(c->Body(), Qt::LeftButton, Qt::NoModifier, QPoint(8, c->Body()->height() / 2));
  QApplication::processEvents();
  EXPECT_EQ(c->Text(), QStringLiteral("big red"));
  EXPECT_NE(c->SelLength(), 3);
}

// While the calculator is open, typed characters and what an input method commits go to the
// calculator, and the edit's text stays.
TEST(TypingFilter, TypedAndCommittedTextGoToTheOpenCalculator) {
  for (const bool ime : {false, true}) {
    SCOPED_TRACE(ime ? "input method" : "keys");
    Form f;
    auto* n = f.Add<TDBNumberEditX>();
    n->EditButton().SetStyle(ebsDropDownX);
    n->EditButton().SetVisible(true);
    n->SetValue(Variant(8.0));
    f.Show(n);
    TEditButtonControlX* button = n->ButtonControl(0);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    ASSERT_TRUE(n->CalculatorDropped());
    // Both go to the focus object, whichever it is while the calculator is open.
    auto* focus = qobject_cast<QWidget*>(QGuiApplication::focusObject());
    ASSERT_TRUE(focus);
    if (ime) Commit(focus, QStringLiteral("2+3"));
    else QTest::keyClicks(focus, QStringLiteral("2+3"));
    EXPECT_EQ(n->GetCalculator()->DisplayText(), QStringLiteral("3")) << focus->metaObject()->className();
    EXPECT_EQ(n->Text(), QStringLiteral("8"));
    n->CloseUp(false);
  }
}

}  // namespace
