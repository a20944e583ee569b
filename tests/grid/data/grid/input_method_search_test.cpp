// Text an input method hands the grid, against the same text typed on keys: the incremental
// search takes it where it would take the keys, the editor otherwise.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/grid_startup.h"
#include "grid/data/panels/row_detail_panel.h"

#include <QInputMethodEvent>
#include <QInputMethod>
#include <QLineEdit>
#include <QKeyEvent>

namespace velmora::grid {
namespace {

// As the platform hands an input method's event: to the widget holding the focus.
void SendToFocus(QInputMethodEvent& event) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QApplication::sendEvent(focus, &event);
  QApplication::processEvents();
}

void Compose(const QString& preedit) {
  QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, preedit.size(), 1, QVariant())});
  SendToFocus(event);
}

void Commit(const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  SendToFocus(event);
}

// Each character on a key of its own, as a keyboard layout with those characters types them.
void TypeOnKeys(const QString& text) {
  for (const QChar ch : text) {
    const int key = ch.unicode() < 0x80 ? ch.toUpper().unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(QApplication::focusWidget(), &release);
  }
  QApplication::processEvents();
}

class InputMethodSearch : public ::testing::Test {
 protected:
  InputMethodSearch() {
    DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
    int id = 0;
    for (const char* name : {"apple", "中国", "中文", "中文输入", "中文输出"})
      d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"),
                {Variant(++id), Variant(QString::fromUtf8(name)), Variant(1.5), Variant(1)});
    d.items.Open();
  }
  ~InputMethodSearch() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }

  void Show(bool editing, unsigned optionsX) {
    grid.SetOptions(editing ? grid.Options() | dgEditing : grid.Options() & ~dgEditing);
    grid.SetOptionsX((grid.OptionsX() & ~(dghIncSearch | dghPreferIncSearch)) | optionsX);
    ShowGrid(grid, d.source, 500, 260);
    grid.SetSelectedIndex(grid.GetFieldColumns(QStringLiteral("Name"))->Index());
    grid.setFocus();
    QApplication::processEvents();
  }
  bool EditorShown() { return grid.InplaceEditor() && grid.InplaceEditor()->isVisible(); }
  int CurrentId() { return d.F("ID")->AsInteger(); }

  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
  GridDb d;
  RecordingGrid grid;
};

// Where the search is wanted, a composed phrase searches as the same characters typed on keys
// would: every character extends the search in order, no editor opens, the record stays
// unchanged.
TEST_F(InputMethodSearch, AComposedPhraseSearchesAsTypedKeysDo) {
  const QString phrase = QString::fromUtf8("中文输入");
  struct Case {
    const char* what;
    bool editing;
    unsigned optionsX;
    bool composeFirst;
  } cases[] = {
      {"read-only grid, committed at once", false, dghIncSearch, false},
      {"read-only grid, composed then committed", false, dghIncSearch, true},
      {"search preferred, committed at once", true, dghPreferIncSearch, false},
      {"search preferred, composed then committed", true, dghPreferIncSearch, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.editing, c.optionsX);
    if (c.composeFirst) {
      Compose(QStringLiteral("zhongwen"));
      EXPECT_FALSE(EditorShown()) << "a composition opened the editor";
    }
    Commit(phrase.left(2));
    EXPECT_FALSE(EditorShown()) << "the editor opened";
    EXPECT_EQ(grid.IncrementalSearchText(), phrase.left(2));
    EXPECT_EQ(CurrentId(), 3);
    // The search goes on from there with the next phrase.
    if (c.composeFirst) Compose(QStringLiteral("shuru"));
    Commit(phrase.mid(2));
    EXPECT_FALSE(EditorShown()) << "the editor opened";
    EXPECT_EQ(grid.IncrementalSearchText(), phrase);
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(d.items.State(), dsBrowse);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(d.F("Name")->AsString(), QString::fromUtf8("中文输入"));
    d.items.First();
  }
}

// A phrase committed and the same phrase typed on keys end the same way, with characters the
// detail panel takes as its own keys among the text.
TEST_F(InputMethodSearch, ACommitEndsAsTheSameKeysTyped) {
  struct Case {
    const char* what;
    bool editing;
    unsigned optionsX;
    const char* text;
  } cases[] = {
      {"search preferred, panel key after text", true, dghPreferIncSearch, "中+"},
      {"search preferred, panel key first", true, dghPreferIncSearch, "+中"},
      {"read-only grid, panel key inside", false, dghIncSearch, "中*文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Outcome {
      QString search;
      int id;
      bool editor;
      QString stored;
    };
    Outcome got[2];
    for (int byCommit = 0; byCommit < 2; ++byCommit) {
      GridDb db;
      int id = 0;
      for (const char* name : {"apple", "中文", "+中", "中*文"})
        db.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"),
                   {Variant(++id), Variant(QString::fromUtf8(name)), Variant(1.5), Variant(1)});
      db.items.Open();
      RecordingGrid g;
      g.SetOptions(c.editing ? g.Options() | dgEditing : g.Options() & ~dgEditing);
      g.SetOptionsX(g.OptionsX() | c.optionsX);
      g.RowDetailPanel().SetActive(true);
      ShowGrid(g, db.source, 500, 260);
      g.SetSelectedIndex(g.GetFieldColumns(QStringLiteral("Name"))->Index());
      g.setFocus();
      QApplication::processEvents();
      if (byCommit) Commit(QString::fromUtf8(c.text));
      else TypeOnKeys(QString::fromUtf8(c.text));
      got[byCommit] = {g.IncrementalSearchText(), db.F("ID")->AsInteger(), g.InplaceEditor() && g.InplaceEditor()->isVisible(),
                       db.F("Name")->AsString()};
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    EXPECT_EQ(got[1].search, got[0].search);
    EXPECT_EQ(got[1].id, got[0].id);
    EXPECT_EQ(got[1].editor, got[0].editor);
    EXPECT_EQ(got[1].stored, got[0].stored);
  }
}

// A composition the grid leaves with the input method ends without a trace wherever it ends:
// cleared without a commit, touched only by its attributes, outlived by the search's pause, or cut
// off by the focus going elsewhere. The grid stays browsing with no editor and the search carries
// only what was committed.
TEST_F(InputMethodSearch, ACompositionEndsWithoutATraceHoweverItEnds) {
  enum class End { Cleared, AttributesOnly, SearchTimedOut, FocusLeft };
  struct Case {
    const char* what;
    bool editing;
    unsigned optionsX;
    End end;
    const char* next;  // committed after the composition's end
    const char* search;
    int id;
  } cases[] = {
      {"search preferred, composition cleared", true, dghPreferIncSearch, End::Cleared, "输", "中文输", 4},
      {"read-only grid, composition cleared", false, dghIncSearch, End::Cleared, "输", "中文输", 4},
      {"search preferred, attributes only", true, dghPreferIncSearch, End::AttributesOnly, "输", "中文输", 4},
      {"search preferred, search timed out", true, dghPreferIncSearch, End::SearchTimedOut, "中", "中", 2},
      {"search preferred, focus left and came back", true, dghPreferIncSearch, End::FocusLeft, "输", "中文输", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.editing, c.optionsX);
    // Another control of the grid's window, in its corner, to take the focus.
    QLineEdit elsewhere(grid.window());
    elsewhere.setGeometry(grid.window()->width() - 60, grid.window()->height() - 20, 60, 20);
    // A short pause lets the search end while the composition goes on.
    if (c.end == End::SearchTimedOut) DBGridGlobals().IncSearchTimeoutMs = 200;
    Commit(QString::fromUtf8("中文"));
    ASSERT_EQ(CurrentId(), 3);
    Compose(QStringLiteral("zhong"));
    EXPECT_FALSE(EditorShown());
    switch (c.end) {
      case End::Cleared: Compose(QString()); break;
      case End::AttributesOnly: {
        QInputMethodEvent event(QString(), {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 0, 0, QVariant())});
        SendToFocus(event);
        break;
      }
      case End::SearchTimedOut: ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.IncrementalSearchActive(); })); break;
      case End::FocusLeft:
        elsewhere.show();
        QTest::mouseClick(&elsewhere, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.hasFocus(); }));
        grid.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
        break;
    }
    EXPECT_FALSE(EditorShown()) << "the composition's end opened the editor";
    EXPECT_EQ(d.items.State(), dsBrowse);
    DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
    Commit(QString::fromUtf8(c.next));
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(grid.IncrementalSearchText(), QString::fromUtf8(c.search));
    EXPECT_EQ(CurrentId(), c.id);
    EXPECT_EQ(d.items.State(), dsBrowse);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(d.F("Name")->AsString(), QString::fromUtf8(c.id == 2 ? "中国" : "中文输入"));
    d.items.First();
  }
}

// While the grid keeps a composition for its search, the input method's candidate window is
// placed at the cell being searched, in either direction, not under the grid as a whole.
TEST_F(InputMethodSearch, TheCandidateWindowSitsAtTheSearchedCell) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    grid.setLayoutDirection(direction);
    Show(true, dghPreferIncSearch);
    Commit(QString::fromUtf8("中文"));
    Compose(QStringLiteral("shu"));
    ASSERT_FALSE(EditorShown());
    // As the platform asks: through the application's input method, in window coordinates.
    QInputMethod* method = QGuiApplication::inputMethod();
    method->update(Qt::ImCursorRectangle);
    const QRect cursor = method->cursorRectangle().toRect();
    const QRect cell = grid.CellRect(grid.Col(), grid.Row());
    const QRect cellInWindow(grid.viewport()->mapTo(grid.window(), cell.topLeft()), cell.size());
    EXPECT_TRUE(cellInWindow.contains(cursor)) << "cursor " << cursor.x() << ',' << cursor.y() << ' ' << cursor.width() << 'x'
                                               << cursor.height() << " cell " << cellInWindow.x() << ',' << cellInWindow.y()
                                               << ' ' << cellInWindow.width() << 'x' << cellInWindow.height();
    Compose(QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    d.items.First();
  }
}

// Where the search is not wanted, the committed phrase goes whole into the editor, and so does a
// commit while the record is being edited.
TEST_F(InputMethodSearch, TheEditorTakesTheWholePhraseWhereTheSearchIsNotWanted) {
  struct Case {
    const char* what;
    unsigned optionsX;
    bool editingRecord;
  } cases[] = {
      {"editable column, search on but not preferred", dghIncSearch, false},
      {"search preferred, record in edit", dghPreferIncSearch, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb db;
    db.db.Exec(QStringLiteral("INSERT INTO items VALUES (1,'apple',1.5,1)"));
    db.db.Exec(QStringLiteral("INSERT INTO items VALUES (2,'berry',1.5,1)"));
    db.items.Open();
    RecordingGrid g;
    g.SetOptions((g.Options() | dgEditing) & ~dgAlwaysShowEditor);
    g.SetOptionsX(g.OptionsX() | c.optionsX);
    ShowGrid(g, db.source, 500, 260);
    g.SetSelectedIndex(g.GetFieldColumns(QStringLiteral("Name"))->Index());
    g.setFocus();
    QApplication::processEvents();
    if (c.editingRecord) db.items.Edit();
    Commit(QString::fromUtf8("中文输入"));
    ASSERT_TRUE(g.InplaceEditor() && g.InplaceEditor()->isVisible());
    EXPECT_EQ(g.InplaceEditor()->Text(), QString::fromUtf8("中文输入"));
    EXPECT_FALSE(g.IncrementalSearchActive());
    EXPECT_EQ(db.F("ID")->AsInteger(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
}

}  // namespace
}  // namespace velmora::grid
