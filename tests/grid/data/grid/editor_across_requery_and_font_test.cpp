// The data grid's open cell editor while the records are read again underneath it, and while
// the grid's font changes: it shows the current record's value over the current cell, keeps
// what was typed into the record it was typed for, and the keys typed next reach that cell.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/db_grid_inplace_edit.h"

#include <QFont>
#include <QInputMethodEvent>

#include <functional>

namespace velmora::grid {
namespace {

struct EditorBench : GridAboveALineEdit {
  explicit EditorBench(TDBGridOptions options) : GridAboveALineEdit(6, 300) {
    grid->SetOptions(options);
    previous_ = SetErrorReporter([this](const QString& message) { errors << message; });
    EXPECT_TRUE(ShowActive(&window));
    grid->setFocus();
    grid->SetSelectedIndex(grid->GetFieldColumns(QStringLiteral("Name"))->Index());
    QApplication::processEvents();
    if (!EditorShown()) Key(Qt::Key_F2);
  }
  ~EditorBench() { SetErrorReporter(previous_); }
  TDBGridInplaceEdit* Editor() { return static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor()); }
  bool EditorShown() { return Editor() && Editor()->isVisible(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    for (const QChar ch : text) {
      QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
      QApplication::processEvents();
    }
  }
  QString Stored(int id) {
    return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT Name FROM items WHERE ID = %1").arg(id));
  }
  QRect CurrentCell() { return grid->CalcCellDrawRect(grid->Col(), grid->Row()); }
  qint64 CurrentId() { return d.F("ID")->AsLargeInt(); }

  QStringList errors;
  ErrorReporter previous_;
};

constexpr TDBGridOptions kEditing = dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgAlwaysShowSelection;

// The records read again under an open editor: changed from outside, with text typed into the
// cell, with the current record gone. The editor then shows the current record's value over
// its cell, and a key typed next edits that record only.
TEST(CellEditorAcrossChanges, TheRecordsReadAgainUnderAnOpenEditor) {
  const struct {
    const char* what;
    TDBGridOptions extra;
    QString typed;            // typed into record 1's Name before the records are read again
    const char* outside;      // SQL run from another connection before that
    qint64 currentAfter;      // the record current afterwards
    QString shownAfter;       // the editor's text afterwards
  } cases[] = {
      {"changed from outside", 0, {}, "UPDATE items SET Name = 'outside' WHERE ID = 1", 1, QStringLiteral("outside")},
      {"changed from outside, always shown", dgAlwaysShowEditor, {}, "UPDATE items SET Name = 'outside' WHERE ID = 1",
       1, QStringLiteral("outside")},
      {"text typed", 0, QStringLiteral("typed"), "UPDATE items SET Name = 'outside' WHERE ID = 2", 1,
       QStringLiteral("typed")},
      {"text typed, always shown", dgAlwaysShowEditor, QStringLiteral("typed"),
       "UPDATE items SET Name = 'outside' WHERE ID = 2", 1, QStringLiteral("typed")},
      {"the current record gone", 0, {}, "DELETE FROM items WHERE ID = 1", 2, QStringLiteral("item 2")},
      {"the current record gone, always shown", dgAlwaysShowEditor, {}, "DELETE FROM items WHERE ID = 1", 2,
       QStringLiteral("item 2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorBench t(kEditing | c.extra);
    ASSERT_TRUE(t.EditorShown());
    ASSERT_EQ(t.CurrentId(), 1);
    if (!c.typed.isEmpty()) {
      t.Editor()->SelectAll();
      t.Type(c.typed);
    }
    t.d.db.Exec(QString::fromLatin1(c.outside));
    t.d.items.Requery();
    QApplication::processEvents();
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.CurrentId(), c.currentAfter);
    if (!c.typed.isEmpty()) {
      EXPECT_EQ(t.Stored(1), c.typed);
    }
    if (!t.EditorShown()) t.Key(Qt::Key_F2);
    ASSERT_TRUE(t.EditorShown());
    EXPECT_EQ(t.Editor()->Text(), c.shownAfter);
    EXPECT_EQ(t.Editor()->geometry(), t.CurrentCell());
    // A key typed now edits the current record, and only it.
    t.Editor()->SetCursorPosition(int(t.Editor()->Text().size()));
    t.Type(QStringLiteral("!"));
    t.Key(Qt::Key_Down);
    EXPECT_EQ(t.Stored(c.currentAfter), c.shownAfter + u'!');
    for (qint64 id = 1; id <= 6; ++id) {
      if (id == c.currentAfter) continue;
      EXPECT_FALSE(t.Stored(id).endsWith(u'!')) << id;
    }
  }
}

// The grid's font changed under an open editor: the rows take the font's height, and the
// editor, in the new font, lies over its cell with the text typed into it.
TEST(CellEditorAcrossChanges, TheGridsFontChangesUnderAnOpenEditor) {
  for (const TDBGridOptions extra : {TDBGridOptions(0), TDBGridOptions(dgAlwaysShowEditor)}) {
    for (const double scale : {2.0, 0.6}) {
      SCOPED_TRACE(testing::Message() << (extra ? "always shown, " : "") << "scale " << scale);
      EditorBench t(kEditing | extra);
      t.Key(Qt::Key_Down);
      if (!t.EditorShown()) t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      t.Editor()->SetCursorPosition(int(t.Editor()->Text().size()));
      t.Type(QStringLiteral("x"));
      QFont font = t.grid->font();
      font.setPointSizeF(font.pointSizeF() * scale);
      t.grid->setFont(font);
      QApplication::processEvents();
      EXPECT_TRUE(t.EditorShown());
      EXPECT_EQ(t.Editor()->Body()->font().pointSizeF(), font.pointSizeF());
      EXPECT_EQ(t.Editor()->geometry(), t.CurrentCell());
      EXPECT_EQ(t.Editor()->Text(), QStringLiteral("item 2x"));
      EXPECT_TRUE(t.Editor()->EditHasFocus());
      // Typing goes on where it stopped.
      t.Type(QStringLiteral("y"));
      t.Key(Qt::Key_Down);
      EXPECT_EQ(t.Stored(2), QStringLiteral("item 2xy"));
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    }
  }
}


// What lays the grid out anew under an editor with text typed into it: the caret goes on where
// it stopped over the cell it was typed in, the typed text reaches the field it was typed for
// and no other, and the editor never shows it over another cell.
TEST(CellEditorAcrossChanges, TheGridLaidOutAnewUnderTypedText) {
  const struct {
    const char* what;
    std::function<void(EditorBench&)> change;
    bool staysInName;  // the Name cell may stay current with its editor
    bool goesOn = true;  // the caret goes on where it stopped (a grid hidden takes the focus away)
  } cases[] = {
      {"another field hidden", [](EditorBench& t) { t.d.F("Price")->SetVisible(false); }, true},
      {"another field moved", [](EditorBench& t) { t.d.F("Qty")->SetIndex(0); }, true},
      {"the font changed while the grid is hidden",
       [](EditorBench& t) {
         t.grid->hide();
         QApplication::processEvents();
         QFont font = t.grid->font();
         font.setPointSizeF(font.pointSizeF() * 1.5);
         t.grid->setFont(font);
         QApplication::processEvents();
         t.grid->show();
         t.grid->setFocus();
       },
       true, false},
      {"the current field moved", [](EditorBench& t) { t.d.F("Name")->SetIndex(3); }, true},
  };
  for (const TDBGridOptions extra : {TDBGridOptions(0), TDBGridOptions(dgAlwaysShowEditor)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (extra ? ", always shown" : ""));
      EditorBench t(kEditing | extra);
      ASSERT_TRUE(t.EditorShown());
      t.Editor()->SetCursorPosition(4);
      t.Type(QStringLiteral("ab"));
      ASSERT_EQ(t.Editor()->Text(), QStringLiteral("itemab 1"));
      c.change(t);
      QApplication::processEvents();
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
      if (c.staysInName && t.grid->GetSelectedField() == t.d.F("Name")) {
        // An editor not always shown went with the focus when the grid was hidden.
        if (!c.goesOn && !extra && !t.EditorShown()) t.Key(Qt::Key_F2);
        EXPECT_TRUE(t.EditorShown());
        if (!t.EditorShown()) continue;
        EXPECT_EQ(t.Editor()->geometry(), t.CurrentCell());
        EXPECT_EQ(t.Editor()->Text(), QStringLiteral("itemab 1"));
        EXPECT_EQ(t.Editor()->Body()->font(), t.grid->font());
        if (!c.goesOn) continue;
        t.Type(QStringLiteral("c"));
        t.Key(Qt::Key_Down);
        EXPECT_EQ(t.Stored(1).toStdString(), "itemabc 1");
      } else {
        // Another cell is current: the typed text is in its field, and the editor shows the
        // current cell's value.
        EXPECT_EQ(t.CurrentId(), 1);
        EXPECT_EQ(t.d.F("Name")->AsString().toStdString(), "itemab 1");
        if (t.EditorShown()) {
          EXPECT_EQ(t.Editor()->geometry(), t.CurrentCell());
          EXPECT_NE(t.Editor()->Text(), QStringLiteral("itemab 1"));
        }
      }
      t.d.F("Name")->SetVisible(true);
      t.d.F("Price")->SetVisible(true);
    }
  }
}

// A composition under way when the font lays the grid out: what the input method commits
// afterwards lands where the caret stood.
TEST(CellEditorAcrossChanges, ACompositionUnderWayWhenTheFontChanges) {
  for (const TDBGridOptions extra : {TDBGridOptions(0), TDBGridOptions(dgAlwaysShowEditor)}) {
    SCOPED_TRACE(extra ? "always shown" : "shown by F2");
    EditorBench t(kEditing | extra);
    ASSERT_TRUE(t.EditorShown());
    t.Editor()->SetCursorPosition(4);
    t.Type(QStringLiteral("ab"));
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QApplication::sendEvent(QApplication::focusWidget(), &composing);
    QApplication::processEvents();
    QFont font = t.grid->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    t.grid->setFont(font);
    QApplication::processEvents();
    ASSERT_TRUE(t.EditorShown());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u4f60"));
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QApplication::processEvents();
    EXPECT_EQ(t.Editor()->Text(), QStringLiteral("itemab\u4f60 1"));
    t.Key(Qt::Key_Down);
    EXPECT_EQ(t.Stored(1), QStringLiteral("itemab\u4f60 1"));
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
  }
}

// A layout whose data change brings the record's value anew (typing cancelled, the records read
// again from outside, another record current): the editor shows that value, not the text it held
// before the layout, and the key typed next edits the value shown.
TEST(CellEditorAcrossChanges, TheGridLaidOutWithTheValueChanged) {
  const struct {
    const char* what;
    std::function<void(EditorBench&)> change;  // run with the controls disabled, a field then hidden
    qint64 currentAfter;
    const char* shownAfter;
  } cases[] = {
      {"typing cancelled", [](EditorBench& t) { t.d.items.Cancel(); }, 1, "item 1"},
      {"read again from outside",
       [](EditorBench& t) {
         t.d.items.Cancel();
         t.d.db.Exec(QStringLiteral("UPDATE items SET Name = 'outside' WHERE ID = 1"));
         t.d.items.Requery();
       },
       1, "outside"},
      {"another record current",
       [](EditorBench& t) {
         t.d.items.Cancel();
         t.d.items.Next();
       },
       2, "item 2"},
  };
  for (const TDBGridOptions extra : {TDBGridOptions(0), TDBGridOptions(dgAlwaysShowEditor)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (extra ? ", always shown" : ""));
      EditorBench t(kEditing | extra);
      ASSERT_TRUE(t.EditorShown());
      t.Editor()->SetCursorPosition(4);
      t.Type(QStringLiteral("ab"));
      ASSERT_EQ(t.Editor()->Text(), QStringLiteral("itemab 1"));
      t.d.items.DisableControls();
      c.change(t);
      t.d.F("Price")->SetVisible(false);
      t.d.items.EnableControls();
      QApplication::processEvents();
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
      EXPECT_EQ(t.CurrentId(), c.currentAfter);
      if (!t.EditorShown()) t.Key(Qt::Key_F2);
      ASSERT_TRUE(t.EditorShown());
      EXPECT_EQ(t.Editor()->Text().toStdString(), c.shownAfter);
      EXPECT_EQ(t.Editor()->geometry(), t.CurrentCell());
      t.Editor()->SetCursorPosition(int(t.Editor()->Text().size()));
      t.Type(QStringLiteral("!"));
      t.Key(Qt::Key_Down);
      EXPECT_EQ(t.Stored(c.currentAfter).toStdString(), std::string(c.shownAfter) + "!");
      EXPECT_EQ(t.Stored(1).contains(QStringLiteral("ab")), false);
    }
  }
}

// Fields hidden inside a layout the code holds open, with the controls disabled twice over, or
// one after the other: the caret goes on where it stopped once the last of them is done.
TEST(CellEditorAcrossChanges, NestedLayoutsUnderTypedText) {
  const struct {
    const char* what;
    std::function<void(EditorBench&)> change;
  } cases[] = {
      {"inside a layout of the grid",
       [](EditorBench& t) {
         t.grid->BeginLayout();
         t.d.F("Price")->SetVisible(false);
         t.d.F("Qty")->SetVisible(false);
         t.grid->EndLayout();
       }},
      {"controls disabled twice",
       [](EditorBench& t) {
         t.d.items.DisableControls();
         t.d.items.DisableControls();
         t.d.F("Price")->SetVisible(false);
         t.d.items.EnableControls();
         t.d.F("Qty")->SetVisible(false);
         t.d.items.EnableControls();
       }},
      {"one after the other",
       [](EditorBench& t) {
         t.d.F("Price")->SetVisible(false);
         t.d.F("Qty")->SetVisible(false);
       }},
  };
  for (const TDBGridOptions extra : {TDBGridOptions(0), TDBGridOptions(dgAlwaysShowEditor)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (extra ? ", always shown" : ""));
      EditorBench t(kEditing | extra);
      ASSERT_TRUE(t.EditorShown());
      t.Editor()->SetCursorPosition(4);
      t.Type(QStringLiteral("ab"));
      c.change(t);
      QApplication::processEvents();
      EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
      EXPECT_EQ(t.grid->ColumnNames(), QStringList({QStringLiteral("ID"), QStringLiteral("Name")}));
      ASSERT_EQ(t.grid->GetSelectedField(), t.d.F("Name"));
      ASSERT_TRUE(t.EditorShown());
      EXPECT_EQ(t.Editor()->geometry(), t.CurrentCell());
      EXPECT_EQ(t.Editor()->Text(), QStringLiteral("itemab 1"));
      t.Type(QStringLiteral("c"));
      t.Key(Qt::Key_Down);
      EXPECT_EQ(t.Stored(1).toStdString(), "itemabc 1");
    }
  }
}

}  // namespace
}  // namespace velmora::grid
