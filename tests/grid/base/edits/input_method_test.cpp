// Text committed by an input method, as Chinese arrives, goes through the same rules as typed
// characters in every edit kind: read-only, the field's valid characters, masks, the number
// filter, the combo box's completion and list limit, and starting the data link's edit.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/error_reporter.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->Body()->setFocus();
    QApplication::processEvents();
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

}  // namespace
