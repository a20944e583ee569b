// Editing cells by the ways around plain typing: text an input method commits into a cell that
// may or may not change, Enter and Esc on an always-shown editor, Enter moving like Tab, a post
// the dataset refuses on the way to another record, the grid hidden and shown while a cell is
// being typed, the dataset reopened under a typed cell, and the keys that add records.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_inplace_edit.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/keyboard_context_menu.h"
#include "grid/base/tools/edit_button_control.h"
#include "tests/support/context_menu.h"
#include "tests/support/window_system.h"

#include "data/data_types.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <utility>

namespace velmora::grid {
namespace {

class CellEditingWays : public ::testing::Test {
 protected:
  void SetUp() override {
    d.items.Open();
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid, 1);
    layout->addWidget(other);
    window.resize(520, 260);
    grid->SetOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs | dgAlwaysShowSelection |
                     dgCancelOnExit);
    grid->SetDataSource(&d.source);
    ASSERT_TRUE(ShowActive(&window));
    grid->setFocus();
    grid->SetSelectedIndex(Col("Name")->Index());
    QApplication::processEvents();
    previous_ = SetErrorReporter([this](const QString& message) { errors << message; });
  }
  void TearDown() override {
    SetErrorReporter(previous_);
    grid->SetDataSource(nullptr);
  }
  TColumnX* Col(const char* name) { return grid->GetFieldColumns(QString::fromLatin1(name)); }
  TDBGridInplaceEdit* Editor() { return static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor()); }
  bool EditorShown() { return Editor() && Editor()->isVisible(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    QApplication::processEvents();
  }
  void Commit(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QApplication::processEvents();
  }
  // An input method's composition shown in the focused control; an empty one ends it with
  // nothing committed.
  void Compose(const QString& preedit) {
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(QApplication::focusWidget(), &composing);
    QApplication::processEvents();
  }
  // Text dragged from another program onto `target` at `at` and let go there.
  static void DropText(QWidget* target, QPoint at, const QString& text) {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QApplication::processEvents();
  }
  QString Stored(const QString& sql) { return SqliteTestDb::Text(d.db.Other(), sql); }
  QString StoredName(int id) { return Stored(QStringLiteral("SELECT Name FROM items WHERE ID = %1").arg(id)); }

  GridDb d{6};
  QWidget window;
  TDBGridX* grid = new TDBGridX(&window);
  QLineEdit* other = new QLineEdit(&window);
  QStringList errors;

 private:
  ErrorReporter previous_;
};

// A commit from an input method, into the grid (no editor open yet) or into the open editor,
// changes a cell only where typing may: not in a read-only grid or column, not in a check-box
// cell, not when the allowed operations leave out updates.
TEST_F(CellEditingWays, CommittedTextChangesOnlyACellThatTypingMayChange) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool changes;
  };
  const Case cases[] = {
      {"an editable cell", [] {}, true},
      {"a read-only grid", [this] { grid->SetReadOnly(true); }, false},
      {"a read-only column", [this] { Col("Name")->SetReadOnly(true); }, false},
      {"no update allowed", [this] { grid->SetAllowedOperations(alopInsertX | alopAppendX | alopDeleteX); }, false},
      {"a check-box cell", [this] { grid->SetSelectedIndex(Col("Qty")->Index()); Col("Qty")->SetCheckboxes(true); },
       false},
  };
  for (const bool editorOpen : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (editorOpen ? ", editor open" : ", into the grid"));
      grid->SetReadOnly(false);
      Col("Name")->SetReadOnly(false);
      Col("Qty")->SetCheckboxes(false);
      grid->SetAllowedOperations(alopInsertX | alopUpdateX | alopDeleteX | alopAppendX);
      grid->SetSelectedIndex(Col("Name")->Index());
      c.arrange();
      grid->setFocus();
      QApplication::processEvents();
      const QString fieldName = grid->GetColumn(grid->GetSelectedIndex())->FieldName();
      const QString before = d.items.FieldByName(fieldName)->AsString();
      if (editorOpen) {
        Key(Qt::Key_F2);
        if (EditorShown()) Editor()->LineBody()->selectAll();
      }
      Commit(QStringLiteral("运费"));
      if (c.changes) {
        EXPECT_EQ(d.items.State(), dsEdit);
        ASSERT_TRUE(EditorShown());
        EXPECT_EQ(Editor()->Text(), QStringLiteral("运费"));
        Key(Qt::Key_Return);
        EXPECT_EQ(d.items.FieldByName(fieldName)->AsString(), QStringLiteral("运费"));
      } else {
        EXPECT_EQ(d.items.State(), dsBrowse);
        if (EditorShown()) {
          EXPECT_EQ(Editor()->Text(), before);
        }
        EXPECT_EQ(d.items.FieldByName(fieldName)->AsString(), before);
      }
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// An always-shown editor: Enter neither writes the typed text into the field nor closes the
// editor, Esc does not hide it; leaving the record posts what was typed.
TEST_F(CellEditingWays, EnterAndEscLeaveAnAlwaysShownEditorInPlace) {
  grid->SetOptions(grid->Options() | dgAlwaysShowEditor);
  grid->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(EditorShown());
  Editor()->LineBody()->selectAll();
  QTest::keyClicks(Editor()->LineBody(), QStringLiteral("abc"));
  Key(Qt::Key_Return);
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("abc"));
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
  Key(Qt::Key_Down);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(StoredName(1), QStringLiteral("abc"));
  // Esc keeps the editor on the cell.
  Key(Qt::Key_Escape);
  EXPECT_TRUE(EditorShown());
}

// With Enter as Tab, Enter in the editor writes the cell and goes on to the next column.
TEST_F(CellEditingWays, EnterAsTabWritesTheCellAndMovesOn) {
  grid->SetOptionsX(grid->OptionsX() | dghEnterAsTab);
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShown());
  Editor()->LineBody()->selectAll();
  QTest::keyClicks(Editor()->LineBody(), QStringLiteral("tabbed"));
  Key(Qt::Key_Return);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("tabbed"));
  EXPECT_EQ(grid->GetColumn(grid->GetSelectedIndex())->FieldName(), QStringLiteral("Price"));
}

// Enter moves as Tab does, and Tab does nothing with Alt held: Alt+Enter, on the closed cell or
// in the open editor, stays on the cell; Enter and Shift+Enter still move.
TEST_F(CellEditingWays, EnterAsTabMovesOnNoAltEnter) {
  grid->SetOptionsX(grid->OptionsX() | dghEnterAsTab);
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* reached;
  } keys[] = {
      {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, "Name"},
      {"keypad Alt+Enter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, "Name"},
      {"Alt+Shift+Enter", Qt::Key_Return, Qt::AltModifier | Qt::ShiftModifier, "Name"},
      {"Enter", Qt::Key_Return, Qt::NoModifier, "Price"},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "Price"},
  };
  for (const bool open : {false, true}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(testing::Message() << k.what << (open ? ", editor open" : ", closed cell"));
      grid->setFocus();
      grid->SetSelectedIndex(Col("Name")->Index());
      QApplication::processEvents();
      if (open) Key(Qt::Key_F2);
      ASSERT_EQ(EditorShown(), open);
      const int row = grid->Row();
      Key(k.key, k.modifiers);
      EXPECT_EQ(grid->GetColumn(grid->GetSelectedIndex())->FieldName(), QString::fromLatin1(k.reached));
      EXPECT_EQ(grid->Row(), row);
      if (std::string(k.reached) == "Name") {
        EXPECT_EQ(EditorShown(), open);
      }
      Key(Qt::Key_Escape);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Enter as Tab takes no Ctrl+Enter: in the open editor of a wrapped cell it still breaks the
// line, and the record receives the break when Enter moves on.
TEST_F(CellEditingWays, EnterAsTabLeavesCtrlEnterItsLineBreakInAWrappedCell) {
  grid->SetOptionsX(grid->OptionsX() | dghEnterAsTab);
  Col("Name")->SetWordWrap(true);
  grid->SetRowLines(3);
  QApplication::processEvents();
  for (const auto& [key, modifiers] : {std::pair<Qt::Key, Qt::KeyboardModifiers>{Qt::Key_Return, Qt::ControlModifier},
                                       std::pair<Qt::Key, Qt::KeyboardModifiers>{
                                           Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}}) {
    SCOPED_TRACE(key == Qt::Key_Enter ? "keypad Ctrl+Enter" : "Ctrl+Enter");
    grid->setFocus();
    grid->SetSelectedIndex(Col("Name")->Index());
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    ASSERT_TRUE(Editor()->WrapBody());
    const QString before = Editor()->Text();
    Editor()->SetCursorPosition(int(before.size()));
    Key(key, modifiers);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->Text(), before + u'\n');
    EXPECT_EQ(grid->GetColumn(grid->GetSelectedIndex())->FieldName(), QStringLiteral("Name"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->GetColumn(grid->GetSelectedIndex())->FieldName(), QStringLiteral("Price"));
    Key(Qt::Key_Down);
    EXPECT_EQ(d.items.State(), dsBrowse);
    Key(Qt::Key_Up);
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1\nx\nx"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A key-down handler that eats Ctrl+Enter in the open editor of a wrapped cell leaves the text as
// it was, with Enter as Tab or without; the handler is asked once either way.
TEST_F(CellEditingWays, AnEatenCtrlEnterBreaksNoLineWithEnterAsTabOrWithout) {
  Col("Name")->SetWordWrap(true);
  grid->SetRowLines(3);
  QApplication::processEvents();
  int asked = 0;
  grid->OnKeyDown = [&](TCustomGridX*, int& key, int shift) {
    if (key == Qt::Key_Return && shift == ssCtrlX) {
      ++asked;
      key = 0;
    }
  };
  for (const bool enterAsTab : {false, true}) {
    SCOPED_TRACE(enterAsTab ? "Enter as Tab" : "Enter alone");
    grid->SetOptionsX(enterAsTab ? grid->OptionsX() | dghEnterAsTab : grid->OptionsX() & ~dghEnterAsTab);
    grid->setFocus();
    grid->SetSelectedIndex(Col("Name")->Index());
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    ASSERT_TRUE(Editor()->WrapBody());
    const QString before = Editor()->Text();
    asked = 0;
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->Text(), before);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// With Enter as Tab Ctrl+Enter's line break in a wrapped cell follows the cell's rules as without:
// Undo takes it back and leaves nothing to write; a read-only column takes no break.
TEST_F(CellEditingWays, EnterAsTabCtrlEnterLineBreakTakesUndoAndReadOnly) {
  grid->SetOptionsX(grid->OptionsX() | dghEnterAsTab);
  Col("Name")->SetWordWrap(true);
  grid->SetRowLines(3);
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only column" : "editable column");
    Col("Name")->SetReadOnly(readOnly);
    grid->setFocus();
    grid->SetSelectedIndex(Col("Name")->Index());
    QApplication::processEvents();
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    ASSERT_TRUE(Editor()->WrapBody());
    const QString before = Editor()->Text();
    Editor()->SetCursorPosition(int(before.size()));
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Editor()->Text(), readOnly ? before : before + u'\n');
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Editor()->Text(), before);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->GetColumn(grid->GetSelectedIndex())->FieldName(), QStringLiteral("Price"));
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
  }
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Enter as Tab past the last cell of the last record wraps as Tab does: the typed cell is written
// and a new record is appended with its first editable column current; Shift+Enter from there
// goes back to the last cell of the record above. From the open editor as on the closed cell.
TEST_F(CellEditingWays, EnterAsTabWrapsIntoTheNextOrPreviousRecord) {
  grid->SetOptionsX(grid->OptionsX() | dghEnterAsTab);
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "editor open" : "closed cell");
    grid->setFocus();
    Key(Qt::Key_End, Qt::ControlModifier);
    grid->SetSelectedIndex(Col("Qty")->Index());
    QApplication::processEvents();
    const int records = d.items.RecordCount();
    if (open) {
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      Editor()->SelectAll();
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    }
    Key(Qt::Key_Return);
    EXPECT_EQ(d.items.State(), dsInsert);
    EXPECT_EQ(grid->GetColumn(grid->GetSelectedIndex())->FieldName(), QStringLiteral("Name"));
    if (open) {
      EXPECT_EQ(Stored(QStringLiteral("SELECT Qty FROM items WHERE ID = %1").arg(records)), QStringLiteral("7"));
    }
    // Back over the untouched new record: it goes, and the last cell of the record above is current.
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(d.items.RecordCount(), records);
    EXPECT_EQ(d.items.FieldByName(QStringLiteral("ID"))->AsInteger(), records);
    EXPECT_EQ(grid->GetColumn(grid->GetSelectedIndex())->FieldName(), QStringLiteral("Qty"));
    Key(Qt::Key_Escape);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A post the dataset's BeforePost refuses on the way to another record, by key or by click:
// the grid stays on the record, which keeps what was typed, and nothing is stored.
TEST_F(CellEditingWays, ARefusedPostKeepsTheGridOnTheTypedRecord) {
  Subscription refusal = d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("not now")); });
  const struct {
    const char* what;
    std::function<void()> move;
  } ways[] = {
      {"Down", [this] { Key(Qt::Key_Down); }},
      {"Ctrl+End", [this] { Key(Qt::Key_End, Qt::ControlModifier); }},
      {"a click on another record",
       [this] {
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                           grid->CellRect(grid->Col(), grid->TitleOffset() + 3).center());
         QApplication::processEvents();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    errors.clear();
    grid->setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    Editor()->LineBody()->selectAll();
    QTest::keyClicks(Editor()->LineBody(), QStringLiteral("refused"));
    way.move();
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_EQ(d.items.State(), dsEdit);
    EXPECT_EQ(d.F("ID")->AsString(), QStringLiteral("1"));
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("refused"));
    EXPECT_EQ(grid->Row(), grid->TitleOffset());
    EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
    grid->setFocus();
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
  }
}

// The grid hidden while a cell is being typed and shown again: the typed text was written as
// the focus left, the shown grid has the editor only over its cell, and the record posts.
TEST_F(CellEditingWays, HiddenAndShownWhileTypingKeepsTheTypedText) {
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShown());
  Editor()->LineBody()->selectAll();
  QTest::keyClicks(Editor()->LineBody(), QStringLiteral("kept"));
  grid->hide();
  QApplication::processEvents();
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("kept"));
  grid->show();
  QApplication::processEvents();
  grid->setFocus();
  QApplication::processEvents();
  if (EditorShown()) {
    EXPECT_EQ(grid->InplaceCol(), grid->Col());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("kept"));
  }
  Key(Qt::Key_Down);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(StoredName(1), QStringLiteral("kept"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The dataset closed and opened again (a refresh from the program) under a typed cell: the
// typed text went with the cancelled edit and is written into no record afterwards.
TEST_F(CellEditingWays, AReopenedDatasetTakesNoTextTypedBeforeIt) {
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShown());
  Editor()->LineBody()->selectAll();
  QTest::keyClicks(Editor()->LineBody(), QStringLiteral("stale"));
  d.items.Close();
  d.items.Open();
  QApplication::processEvents();
  grid->setFocus();
  Key(Qt::Key_Return);
  Key(Qt::Key_Down);
  other->setFocus();
  QApplication::processEvents();
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(StoredName(id), QStringLiteral("item %1").arg(id));
  EXPECT_EQ(d.items.State(), dsBrowse);
}

// Insert and Down past the end add records only where the grid, its options and its allowed
// operations let them.
TEST_F(CellEditingWays, InsertAndDownAddRecordsOnlyWhereAllowed) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int key;
    bool adds;
  };
  const Case cases[] = {
      {"Insert", [] {}, Qt::Key_Insert, true},
      {"Insert, read-only grid", [this] { grid->SetReadOnly(true); }, Qt::Key_Insert, false},
      {"Insert, no editing", [this] { grid->SetOptions(grid->Options() & ~dgEditing); }, Qt::Key_Insert, false},
      {"Insert, append only", [this] { grid->SetAllowedOperations(alopAppendX | alopUpdateX); }, Qt::Key_Insert, true},
      {"Insert, neither", [this] { grid->SetAllowedOperations(alopUpdateX | alopDeleteX); }, Qt::Key_Insert, false},
      {"Down past the end", [this] { Key(Qt::Key_End, Qt::ControlModifier); }, Qt::Key_Down, true},
      {"Down past the end, insert only",
       [this] {
         grid->SetAllowedOperations(alopInsertX | alopUpdateX);
         Key(Qt::Key_End, Qt::ControlModifier);
       },
       Qt::Key_Down, false},
  };
  const int options = grid->Options();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid->SetReadOnly(false);
    grid->SetOptions(options);
    grid->SetAllowedOperations(alopInsertX | alopUpdateX | alopDeleteX | alopAppendX);
    grid->setFocus();
    Key(Qt::Key_Home, Qt::ControlModifier);
    c.arrange();
    Key(c.key);
    EXPECT_EQ(d.items.State() == dsInsert, c.adds);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(d.items.State(), dsBrowse);
  }
  EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM items")), QStringLiteral("6"));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A window's shortcut that saves while the focus is still in the cell editor (no focus change,
// so no exit step): the post takes the text the editor holds, as a click on a button would.
TEST_F(CellEditingWays, APostByShortcutTakesTheTextStillInTheEditor) {
  QAction save(&window);
  save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save.setShortcutContext(Qt::WindowShortcut);
  window.addAction(&save);
  QObject::connect(&save, &QAction::triggered, &window, [this] {
    if (d.items.State() == dsEdit || d.items.State() == dsInsert) d.items.Post();
  });
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShown());
  Editor()->LineBody()->selectAll();
  QTest::keyClicks(Editor()->LineBody(), QStringLiteral("saved"));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(StoredName(1), QStringLiteral("saved"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Text pasted from the editor's own menu or dropped on it, in a cell that typing may not
// change: the cell and the record stay as they were.
TEST_F(CellEditingWays, PastedOrDroppedTextLeavesACellTypingMayNotChange) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"a read-only column", [this] { Col("Name")->SetReadOnly(true); }},
      {"no update allowed", [this] { grid->SetAllowedOperations(alopInsertX | alopAppendX | alopDeleteX); }},
  };
  QApplication::clipboard()->setText(QStringLiteral("贴入"));
  for (const bool drop : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (drop ? ", dropped" : ", pasted"));
      Col("Name")->SetReadOnly(false);
      grid->SetAllowedOperations(alopInsertX | alopUpdateX | alopDeleteX | alopAppendX);
      c.arrange();
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      if (!EditorShown()) {
        ADD_FAILURE() << "no editor";
        continue;
      }
      QLineEdit* line = Editor()->LineBody();
      ASSERT_TRUE(line);
      line->selectAll();
      if (drop) {
        QMimeData data;
        data.setText(QStringLiteral("贴入"));
        const QPoint at = line->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &dropped);
      } else {
        ChooseFromContextMenu(line, QStringLiteral("Paste"));
      }
      QApplication::processEvents();
      QApplication::setActiveWindow(&window);
      if (EditorShown()) {
        EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
        Editor()->LineBody()->setFocus();
        Key(Qt::Key_Return);
      }
      EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
      EXPECT_EQ(d.items.State(), dsBrowse);
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
}

// A right click into the open editor, one-line or word-wrapped, opens its menu over the shown
// cell: the editor stays, its Paste goes into the cell's text and Enter stores that text.
TEST_F(CellEditingWays, TheEditorsMenuWorksTheShownCell) {
  const QString pasted = QStringLiteral("贴入");
  QApplication::clipboard()->setText(pasted);
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "word-wrapped" : "one line");
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    ASSERT_EQ(Editor()->WordWrap(), wrapped);
    const QString before = Editor()->Text();
    Key(Qt::Key_End);
    QWidget* target = wrapped ? Editor()->WrapBody()->viewport() : Editor()->Body();
    EXPECT_TRUE(ChooseFromContextMenu(target, QStringLiteral("Paste")));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->Text(), before + pasted);
    Editor()->Body()->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(d.F("Name")->AsString(), before + pasted);
    // Leaving the record stores it.
    grid->setFocus();
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_EQ(StoredName(1), before + pasted);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A paste into a text cell, by either key, the menu or the middle button, is taken back by the
// undo key as in any edit: the one-line and the word-wrapped editor show the text from before
// it, and Enter stores that text.
TEST_F(CellEditingWays, UndoTakesBackAPaste) {
  struct Way {
    const char* what;
    std::function<void()> paste;
  };
  const Way ways[] = {
      {"Ctrl+V", [this] { Key(Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", [this] { Key(Qt::Key_Insert, Qt::ShiftModifier); }},
      {"the menu",
       [this] {
         QWidget* wrap = Editor()->WrapBody() ? Editor()->WrapBody()->viewport() : nullptr;
         EXPECT_TRUE(ChooseFromContextMenu(wrap ? wrap : Editor()->Body(), QStringLiteral("Paste")));
       }},
      {"the middle button",
       [this] {
         // Released over the caret at the text's end: the text goes in there.
         if (QPlainTextEdit* wrap = Editor()->WrapBody())
           QTest::mouseClick(wrap->viewport(), Qt::MiddleButton, Qt::NoModifier, wrap->cursorRect().center());
         else if (QLineEdit* line = Editor()->LineBody())
           QTest::mouseClick(line, Qt::MiddleButton, Qt::NoModifier,
                             line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
       }},
  };
  const QString pasted = QStringLiteral("贴入");
  const bool selectionPaste = QApplication::clipboard()->supportsSelection();
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const Way& way : ways) {
      const bool middle = QByteArray(way.what) == "the middle button";
      if (middle && !selectionPaste) continue;
      SCOPED_TRACE(testing::Message() << way.what << (wrapped ? ", word-wrapped" : ", one line"));
      QApplication::clipboard()->setText(pasted);
      if (middle) QApplication::clipboard()->setText(pasted, QClipboard::Selection);
      const QString before = QStringLiteral("item 1");
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(Editor()->WordWrap(), wrapped);
      ASSERT_EQ(Editor()->Text(), before);
      Key(Qt::Key_End);
      way.paste();
      QApplication::processEvents();
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(EditorShown());
      EXPECT_EQ(Editor()->Text(), before + pasted);
      Editor()->Body()->setFocus();
      Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(Editor()->Text(), before);
      Key(Qt::Key_Return);
      EXPECT_EQ(d.F("Name")->AsString(), before);
      EXPECT_EQ(StoredName(1), before);
      grid->setFocus();
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The program takes the right to change a cell away while the user's text waits in its editor:
// neither Enter nor moving to another record writes the text. A grid or designed column made
// read-only takes the text back quietly; a field made read-only (a default column's read-only
// is its field's) refuses it with its own message and keeps the grid on the record, the text
// there for the user to see until Esc.
TEST_F(CellEditingWays, TextTypedBeforeTheCellBecameReadOnlyIsNotWritten) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool refusedOverDefaultColumns;
    bool refusedOverDesignedColumns;
  };
  const Case cases[] = {
      {"the column made read-only", [this] { Col("Name")->SetReadOnly(true); }, true, false},
      {"the grid made read-only", [this] { grid->SetReadOnly(true); }, false, false},
      {"the field made read-only", [this] { d.items.FieldByName(QStringLiteral("Name"))->SetReadOnly(true); },
       true, true},
  };
  for (const bool designed : {false, true}) {
    if (designed) {
      for (const char* name : {"ID", "Name", "Price"}) grid->DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    }
    for (const bool byEnter : {true, false}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (byEnter ? ", Enter" : ", Down")
                                        << (designed ? ", designed columns" : ", default columns"));
        Col("Name")->SetReadOnly(false);
        grid->SetReadOnly(false);
        d.items.FieldByName(QStringLiteral("Name"))->SetReadOnly(false);
        d.items.First();
        errors.clear();
        grid->SetSelectedIndex(Col("Name")->Index());
        grid->setFocus();
        Key(Qt::Key_F2);
        ASSERT_TRUE(EditorShown());
        Editor()->LineBody()->selectAll();
        Commit(QStringLiteral("改名™"));
        c.arrange();
        QApplication::processEvents();
        Key(byEnter ? Qt::Key_Return : Qt::Key_Down);
        const bool refused = designed ? c.refusedOverDesignedColumns : c.refusedOverDefaultColumns;
        EXPECT_EQ(d.items.RecNo(), byEnter || refused ? 1 : 2);
        if (d.items.RecNo() == 1) {
          EXPECT_EQ(d.items.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("item 1"));
        }
        EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
        if (refused) {
          EXPECT_FALSE(errors.isEmpty());
        } else {
          EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
          if (EditorShown()) {
            EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
          }
        }
        grid->setFocus();
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
        ASSERT_EQ(d.items.State(), dsBrowse);
        ASSERT_EQ(StoredName(1), QStringLiteral("item 1")) << "after Esc";
      }
    }
  }
  d.items.FieldByName(QStringLiteral("Name"))->SetReadOnly(false);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A cell opened by its column's cell hook (an unbound column whose update handler takes the text,
// and a bound one in a read-only grid) and locked by the hook again while the user's text waits:
// Enter or the move to another record hands the text neither to the handler nor to the field.
TEST_F(CellEditingWays, TextTypedBeforeACellHookLockedTheCellIsNotWritten) {
  for (const char* name : {"ID", "Name", "Price"}) grid->DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  TColumnX* unbound = grid->DBColumns().AddColumn();
  bool open = true;
  QStringList handed;
  const auto hook = [&open](TColumnX*, bool editMode, TAxisColCellParamsX& params) {
    if (editMode) params.ReadOnly = !open;
  };
  unbound->OnGetCellParams = hook;
  unbound->OnUpdateData = [&handed](TAxisBarX*, QString& text, Variant&, bool&, bool& handled) {
    handed << text;
    handled = true;
  };
  Col("Name")->OnGetCellParams = hook;
  for (const bool unboundCell : {true, false}) {
    for (const bool lockedAfterTyping : {false, true}) {
      for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(testing::Message() << (unboundCell ? "unbound column" : "bound column in a read-only grid")
                                        << (lockedAfterTyping ? ", locked after typing" : ", kept open")
                                        << (byEnter ? ", Enter" : ", Down"));
        open = true;
        grid->SetReadOnly(!unboundCell);
        handed.clear();
        errors.clear();
        d.items.First();
        grid->SetSelectedIndex(unboundCell ? unbound->Index() : Col("Name")->Index());
        grid->setFocus();
        Key(Qt::Key_F2);
        ASSERT_TRUE(EditorShown());
        Editor()->LineBody()->selectAll();
        Commit(QStringLiteral("锁前"));
        ASSERT_EQ(Editor()->Text(), QStringLiteral("锁前"));
        if (lockedAfterTyping) open = false;
        Key(byEnter ? Qt::Key_Return : Qt::Key_Down);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        if (unboundCell) {
          EXPECT_EQ(handed, lockedAfterTyping ? QStringList() : QStringList{QStringLiteral("锁前")});
        } else if (byEnter) {
          EXPECT_EQ(d.items.FieldByName(QStringLiteral("Name"))->AsString(),
                    lockedAfterTyping ? QStringLiteral("item 1") : QStringLiteral("锁前"));
        }
        grid->setFocus();
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
        ASSERT_EQ(d.items.State(), dsBrowse);
        if (!unboundCell && !byEnter) {
          EXPECT_EQ(StoredName(1), lockedAfterTyping ? QStringLiteral("item 1") : QStringLiteral("锁前"));
        }
        if (!unboundCell && !lockedAfterTyping && !byEnter) {
          d.items.First();
          d.items.Edit();
          d.items.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("item 1"));
          d.items.Post();
        }
      }
    }
  }
  grid->SetReadOnly(false);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The cell of an unbound column opened by its cell hook, the text typed, then the grid left for
// the control beside it by a click: the handler gets the text while the hook keeps the cell open,
// and nothing once the hook has locked it; no error either way.
TEST_F(CellEditingWays, LeavingTheGridHandsAnUnboundCellsTextOnlyWhileItsHookKeepsItOpen) {
  TColumnX* unbound = grid->DBColumns().AddColumn();
  bool open = true;
  QStringList handed;
  unbound->OnGetCellParams = [&open](TColumnX*, bool editMode, TAxisColCellParamsX& params) {
    if (editMode) params.ReadOnly = !open;
  };
  unbound->OnUpdateData = [&handed](TAxisBarX*, QString& text, Variant&, bool&, bool& handled) {
    handed << text;
    handled = true;
  };
  for (const bool lockedAfterTyping : {false, true}) {
    SCOPED_TRACE(lockedAfterTyping ? "locked after typing" : "kept open");
    open = true;
    handed.clear();
    errors.clear();
    d.items.First();
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
    grid->SetSelectedIndex(unbound->Index());
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    Editor()->LineBody()->selectAll();
    Commit(QStringLiteral("备注"));
    ASSERT_EQ(Editor()->Text(), QStringLiteral("备注"));
    if (lockedAfterTyping) open = false;
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(handed, lockedAfterTyping ? QStringList() : QStringList{QStringLiteral("备注")});
    if (d.items.State() != dsBrowse) d.items.Cancel();
  }
}

// A paste that starts the record's edit, whose handler changes the cell's field, still goes
// where the user put it: at the end of the text the editor showed, the caret after it. Enter
// stores that text; the undo key takes the paste back to the shown text.
TEST_F(CellEditingWays, APasteThatStartsTheRecordsEditGoesIntoTheTextShown) {
  const Subscription changes = d.items.AfterEdit.Subscribe(
      [](DataSet& ds) { ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("set on edit")); });
  const QString pasted = QStringLiteral("贴😀");
  const QString before = QStringLiteral("item 1");
  QApplication::clipboard()->setText(pasted);
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const bool undo : {false, true}) {
      SCOPED_TRACE(testing::Message() << (wrapped ? "word-wrapped" : "one line") << (undo ? ", undone" : ""));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(d.items.State(), dsBrowse);
      ASSERT_EQ(Editor()->Text(), before);
      Key(Qt::Key_End);
      Key(Qt::Key_V, Qt::ControlModifier);
      ASSERT_TRUE(EditorShown());
      EXPECT_EQ(d.items.State(), dsEdit);
      EXPECT_EQ(Editor()->Text(), before + pasted);
      EXPECT_EQ(Editor()->SelStart(), int((before + pasted).size()));
      if (undo) {
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Editor()->Text(), before);
      }
      Key(Qt::Key_Return);
      EXPECT_EQ(d.F("Name")->AsString(), undo ? before : before + pasted);
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), before);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A paste over a selection inside the text, whose start of the record's edit has a handler
// rewrite the cell's field, replaces that selection in the text shown, by either key, the menu
// (whose opening starts the edit) or the middle button (which puts it in at the release point);
// a piece past the field's length is cut to what fits the text shown, not the handler's. Enter
// stores the text shown. A menu closed unused leaves the text and selection clicked on.
TEST_F(CellEditingWays, APasteOverASelectionAfterAHandlerRewroteTheCellKeepsTheShownText) {
  const Subscription changes = d.items.AfterEdit.Subscribe(
      [](DataSet& ds) { ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("set on edit, longer")); });
  struct Way {
    const char* what;
    std::function<void()> paste;
  };
  const Way ways[] = {
      {"Ctrl+V", [this] { Key(Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", [this] { Key(Qt::Key_Insert, Qt::ShiftModifier); }},
      {"the menu",
       [this] {
         QWidget* wrap = Editor()->WrapBody() ? Editor()->WrapBody()->viewport() : nullptr;
         EXPECT_TRUE(ChooseFromContextMenu(wrap ? wrap : Editor()->Body(), QStringLiteral("Paste")));
       }},
      {"the middle button",
       [this] {
         if (QPlainTextEdit* wrap = Editor()->WrapBody())
           QTest::mouseClick(wrap->viewport(), Qt::MiddleButton, Qt::NoModifier, wrap->cursorRect().center());
         else if (QLineEdit* line = Editor()->LineBody())
           QTest::mouseClick(line, Qt::MiddleButton, Qt::NoModifier,
                             line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
       }},
  };
  const QString before = QStringLiteral("item 1");
  const bool selectionPaste = QApplication::clipboard()->supportsSelection();
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const bool tooLong : {false, true}) {
      for (const Way& way : ways) {
        const bool middle = QByteArray(way.what) == "the middle button";
        if (middle && !selectionPaste) continue;
        SCOPED_TRACE(testing::Message() << way.what << (wrapped ? ", word-wrapped" : ", one line")
                                        << (tooLong ? ", too long" : ""));
        const QString pasted = tooLong ? QString(50, u'x') : QStringLiteral("贴😀");
        QApplication::clipboard()->setText(pasted);
        if (middle) QApplication::clipboard()->setText(pasted, QClipboard::Selection);
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        Key(Qt::Key_F2);
        ASSERT_TRUE(EditorShown());
        ASSERT_EQ(Editor()->Text(), before);
        ASSERT_EQ(d.items.State(), dsBrowse);
        // "tem" selected; the middle button's paste goes in at the caret, at the text's end.
        if (middle) {
          Key(Qt::Key_End);
        } else {
          Key(Qt::Key_Home);
          Key(Qt::Key_Right);
          for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
          ASSERT_EQ(Editor()->SelLength(), 3);
        }
        way.paste();
        QApplication::processEvents();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(EditorShown());
        EXPECT_EQ(d.items.State(), dsEdit);
        const QString head = middle ? before : QStringLiteral("i");
        const QString tail = middle ? QString() : QStringLiteral(" 1");
        const QString piece = tooLong ? pasted.left(40 - int(head.size() + tail.size())) : pasted;
        EXPECT_EQ(Editor()->Text(), head + piece + tail);
        EXPECT_EQ(Editor()->SelStart(), int((head + piece).size()));
        Editor()->Body()->setFocus();
        Key(Qt::Key_Return);
        EXPECT_EQ(d.F("Name")->AsString(), head + piece + tail);
        grid->setFocus();
        Key(Qt::Key_Escape);
        Key(Qt::Key_Escape);
        ASSERT_EQ(d.items.State(), dsBrowse);
      }
    }
  }
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "menu closed, word-wrapped" : "menu closed, one line");
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(ChooseFromContextMenu(Editor()->WrapBody() ? Editor()->WrapBody()->viewport() : Editor()->Body(),
                                       QStringLiteral("no such item")));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->Text(), before);
    EXPECT_EQ(Editor()->SelStart(), 1);
    EXPECT_EQ(Editor()->SelLength(), 3);
    Editor()->Body()->setFocus();
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(d.items.State(), dsBrowse);
  }
  EXPECT_EQ(StoredName(1), before);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The editor's menu whose start of the record's edit is refused, opened by a right click, the
// Menu key or Shift+F10 over a one-line or a word-wrapped text: opening it asks nothing; its
// Paste chosen asks, the refusal is told once, and the text and the record stay as they were.
TEST_F(CellEditingWays, TheMenuOfACellWhoseEditIsRefusedAsksWhenItsPasteIsChosen) {
  // As the program does at its start.
  InstallKeyboardContextMenus(QCoreApplication::instance());
  int asked = 0;
  const Subscription refusal = d.items.BeforeEdit.Subscribe([&asked](DataSet&) {
    ++asked;
    throw DataSetError(QStringLiteral("记录已锁定"));
  });
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  enum Way { RightClick, MenuKey, ShiftF10 };
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const Way way : {RightClick, MenuKey, ShiftF10}) {
      SCOPED_TRACE(testing::Message() << (way == RightClick ? "right click" : way == MenuKey ? "Menu key" : "Shift+F10")
                                      << (wrapped ? ", word-wrapped" : ", one line"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(Editor()->WrapBody() != nullptr, wrapped);
      Key(Qt::Key_End);
      asked = 0;
      errors.clear();
      QWidget* over = Editor()->WrapBody() ? Editor()->WrapBody()->viewport() : Editor()->Body();
      if (way == RightClick) {
        const QPoint at = over->rect().center();
        QTest::mousePress(over, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, over->mapToGlobal(at));
        QApplication::sendEvent(over, &request);
        QTest::mouseRelease(over, Qt::RightButton, {}, at);
      } else if (way == MenuKey) {
        PressMenuKey(QApplication::focusWidget());
      } else {
        Key(Qt::Key_F10, Qt::ShiftModifier);
      }
      QMenu* menu = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
      EXPECT_EQ(asked, 0);
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
      QAction* paste = nullptr;
      for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste"))) paste = action;
      ASSERT_TRUE(paste && paste->isEnabled());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
      ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
      QApplication::processEvents();
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(EditorShown());
      EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      EXPECT_EQ(d.items.State(), dsBrowse);
      Editor()->Body()->setFocus();
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  QApplication::clipboard()->clear();
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
}

// The editor's menu opened by the Menu key or Shift+F10 over the whole text selected, whose
// start of the record's edit raises: it opens at the caret in the editor, and its Cut, Paste or
// Delete, reached by the arrows or its mnemonic, tells the refusal once and changes nothing.
TEST_F(CellEditingWays, TheMenusChangesByTheKeyboardOverARaisingEditStartChangeNothing) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  int asked = 0;
  const Subscription refusal = d.items.BeforeEdit.Subscribe([&asked](DataSet&) {
    ++asked;
    throw DataSetError(QStringLiteral("记录已锁定"));
  });
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  const char* const items[] = {"edit-cut", "edit-paste", "edit-delete"};
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const bool menuKey : {true, false}) {
      for (const char* item : items) {
        SCOPED_TRACE(testing::Message() << item << (menuKey ? ", Menu key" : ", Shift+F10")
                                        << (wrapped ? ", word-wrapped" : ", one line"));
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        Key(Qt::Key_F2);
        ASSERT_TRUE(EditorShown());
        Key(Qt::Key_A, Qt::ControlModifier);
        asked = 0;
        errors.clear();
        if (menuKey) PressMenuKey(QApplication::focusWidget());
        else Key(Qt::Key_F10, Qt::ShiftModifier);
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
        const QRect editor(Editor()->mapToGlobal(QPoint()), Editor()->size());
        EXPECT_TRUE(editor.adjusted(-2, -2, 2, 2).contains(menu->pos()))
            << menu->pos().x() << "," << menu->pos().y();
        QAction* action = menu->findChild<QAction*>(QLatin1String(item));
        ASSERT_TRUE(action && action->isEnabled());
        if (action->text().contains(u'&')) {
          const QChar mnemonic = action->text().at(action->text().indexOf(u'&') + 1);
          QTest::keyClick(menu, mnemonic.toLatin1());
        } else {
          for (int i = 0; i < 12 && menu->activeAction() != action; ++i) QTest::keyClick(menu, Qt::Key_Down);
          ASSERT_EQ(menu->activeAction(), action);
          QTest::keyClick(menu, Qt::Key_Return);
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
        QApplication::processEvents();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(EditorShown());
        EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
        EXPECT_EQ(d.items.State(), dsBrowse);
        Editor()->Body()->setFocus();
        Key(Qt::Key_Escape);
      }
    }
  }
  QApplication::clipboard()->clear();
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
}

// The editor's menu opened by a right click, the Menu key or Shift+F10 over a one-line or a
// word-wrapped text, and closed untaken by Esc: the record is not put in edit, no handler of its
// edit's start runs, and the editor stays over the cell with its text.
TEST_F(CellEditingWays, TheEditorsMenuClosedUntakenLeavesTheRecordAlone) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  int started = 0;
  const Subscription edits = d.items.BeforeEdit.Subscribe([&started](DataSet&) { ++started; });
  enum Way { RightClick, MenuKey, ShiftF10 };
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const Way way : {RightClick, MenuKey, ShiftF10}) {
      SCOPED_TRACE(testing::Message() << (way == RightClick ? "right click" : way == MenuKey ? "Menu key" : "Shift+F10")
                                      << (wrapped ? ", word-wrapped" : ", one line"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(Editor()->WrapBody() != nullptr, wrapped);
      ASSERT_EQ(d.items.State(), dsBrowse);
      started = 0;
      QWidget* over = Editor()->WrapBody() ? Editor()->WrapBody()->viewport() : Editor()->Body();
      if (way == RightClick) {
        const QPoint at = over->rect().center();
        QTest::mousePress(over, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, over->mapToGlobal(at));
        QApplication::sendEvent(over, &request);
        QTest::mouseRelease(over, Qt::RightButton, {}, at);
      } else if (way == MenuKey) {
        PressMenuKey(QApplication::focusWidget());
      } else {
        Key(Qt::Key_F10, Qt::ShiftModifier);
      }
      QMenu* menu = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
      const QPointer<QMenu> closed(menu);
      QTest::keyClick(menu, Qt::Key_Escape);
      ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
      // Gone once closed.
      EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));
      QApplication::setActiveWindow(&window);
      EXPECT_EQ(started, 0);
      EXPECT_EQ(d.items.State(), dsBrowse);
      ASSERT_TRUE(EditorShown());
      EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      Editor()->Body()->setFocus();
      Key(Qt::Key_Escape);
      EXPECT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A key that changes the text over a selection inside it, whose start of the record's edit has a
// handler rewrite the cell's field, works on the text and selection shown, as a paste does: Delete,
// Backspace and Ctrl+X take the selection out, a letter replaces it, in a plain cell and a masked
// one. Enter stores the text shown.
TEST_F(CellEditingWays, AKeyOverASelectionAfterAHandlerRewroteTheCellWorksOnTheShownText) {
  const Subscription changes = d.items.AfterEdit.Subscribe(
      [](DataSet& ds) { ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("abcd 9")); });
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* plain;   // the text after it in a plain cell
    const char* masked;  // and in a masked one, blanks shown as spaces
  } keys[] = {
      {"Delete", Qt::Key_Delete, Qt::NoModifier, "i 1", "i    1"},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "i 1", "i    1"},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "i 1", "i    1"},
      {"a letter", Qt::Key_Z, Qt::NoModifier, "iz 1", "iz   1"},
  };
  for (const bool masked : {false, true}) {
    d.F("Name")->SetEditMask(masked ? QStringLiteral("llll 0;1;_") : QString());
    for (const auto& k : keys) {
      SCOPED_TRACE(testing::Message() << k.what << (masked ? ", masked" : ", plain"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(Editor()->IsMasked(), masked);
      ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      // "tem" selected.
      Editor()->SetSelection(1, 3);
      ASSERT_EQ(Editor()->SelLength(), 3);
      ASSERT_EQ(d.items.State(), dsBrowse);
      Key(k.key, k.mods);
      EXPECT_EQ(d.items.State(), dsEdit);
      const QString expected = QString::fromUtf8(masked ? k.masked : k.plain);
      EXPECT_EQ(Editor()->Text(), expected);
      Key(Qt::Key_Return);
      EXPECT_EQ(d.F("Name")->AsString(), expected);
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A masked cell whose start of the record's edit has a handler rewrite the field: the menu, opened
// by a right click, the Menu key or Shift+F10, works on the text and selection shown. Closed
// unused it leaves them; its Delete blanks the selected letters only, and Enter stores that.
TEST_F(CellEditingWays, TheMenuOfAMaskedCellWorksOnTheShownTextAfterAHandlerRewroteIt) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  d.F("Name")->SetEditMask(QStringLiteral("llll 0;1;_"));
  const Subscription changes = d.items.AfterEdit.Subscribe(
      [](DataSet& ds) { ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("abcd 9")); });
  enum Way { RightClick, MenuKey, ShiftF10 };
  for (const bool choose : {false, true}) {
    for (const Way way : {RightClick, MenuKey, ShiftF10}) {
      SCOPED_TRACE(testing::Message() << (way == RightClick ? "right click" : way == MenuKey ? "Menu key" : "Shift+F10")
                                      << (choose ? ", Delete chosen" : ", closed unused"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      ASSERT_TRUE(Editor()->IsMasked());
      ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      // "tem" selected.
      Editor()->SetSelection(1, 3);
      ASSERT_EQ(Editor()->SelLength(), 3);
      QWidget* over = Editor()->Body();
      if (way == RightClick) {
        const QPoint at = over->rect().center();
        QTest::mousePress(over, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, over->mapToGlobal(at));
        QApplication::sendEvent(over, &request);
        QTest::mouseRelease(over, Qt::RightButton, {}, at);
      } else if (way == MenuKey) {
        PressMenuKey(QApplication::focusWidget());
      } else {
        Key(Qt::Key_F10, Qt::ShiftModifier);
      }
      QMenu* menu = nullptr;
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
      EXPECT_EQ(d.items.State(), dsBrowse);
      EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      EXPECT_EQ(Editor()->SelStart(), 1);
      EXPECT_EQ(Editor()->SelLength(), 3);
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Delete"))) chosen = action;
      ASSERT_TRUE(chosen && chosen->isEnabled());
      if (choose) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
      else menu->close();
      QApplication::processEvents();
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(EditorShown());
      // Blanks read as spaces.
      const QString shown = choose ? QStringLiteral("i    1") : QStringLiteral("item 1");
      EXPECT_EQ(Editor()->Text(), shown);
      Editor()->Body()->setFocus();
      Key(Qt::Key_Return);
      EXPECT_EQ(d.F("Name")->AsString(), shown);
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A composition typed on a cell whose editor is closed opens the editor over it; the input method
// ending that composition with nothing committed leaves the cell's text as it was, one-line or
// word-wrapped: Enter, leaving the record or Esc afterwards keep the stored name.
TEST_F(CellEditingWays, ACompositionEndedUncommittedOnAClosedCellLeavesItsText) {
  enum End { Enter, MoveAway, Esc };
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const End end : {Enter, MoveAway, Esc}) {
      SCOPED_TRACE(testing::Message() << (end == Enter ? "Enter" : end == MoveAway ? "moving away" : "Esc")
                                      << (wrapped ? ", word-wrapped" : ", one line"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      ASSERT_FALSE(EditorShown());
      Compose(QStringLiteral("ni"));
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(Editor()->WrapBody() != nullptr, wrapped);
      Compose(QString());
      EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      if (end == Enter) {
        Key(Qt::Key_Return);
        EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
      } else if (end == MoveAway) {
        grid->setFocus();
        Key(Qt::Key_Down);
        Key(Qt::Key_Up);
        EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
      } else {
        Key(Qt::Key_Escape);
        EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
      }
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
      // Composed and committed, the text replaces the cell's as a typed character does.
      Compose(QStringLiteral("ni"));
      ASSERT_TRUE(EditorShown());
      Commit(QStringLiteral("你"));
      EXPECT_EQ(Editor()->Text(), QStringLiteral("你"));
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A composition over a selection, or text dropped from another program, whose start of the
// record's edit has a handler rewrite the cell's field, works on the text shown, as typing and a
// paste do: the commit replaces the selection, the drop goes in at the text's end where it is let
// go. Enter stores the text shown.
TEST_F(CellEditingWays, ACompositionOrADropAfterAHandlerRewroteTheCellWorksOnTheShownText) {
  const Subscription changes = d.items.AfterEdit.Subscribe(
      [](DataSet& ds) { ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("abcd 9")); });
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(testing::Message() << (drop ? "dropped" : "composed") << (wrapped ? ", word-wrapped" : ", one line"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      ASSERT_EQ(d.items.State(), dsBrowse);
      QString expected;
      if (drop) {
        QWidget* target = Editor()->WrapBody() ? Editor()->WrapBody()->viewport() : Editor()->Body();
        DropText(target, QPoint(target->width() - 3, target->height() / 2), QStringLiteral("贴"));
        expected = QStringLiteral("item 1贴");
      } else {
        // "tem" selected.
        Editor()->SetSelection(1, 3);
        Compose(QStringLiteral("ni"));
        Commit(QStringLiteral("你"));
        expected = QStringLiteral("i你 1");
      }
      EXPECT_EQ(d.items.State(), dsEdit);
      EXPECT_EQ(Editor()->Text(), expected);
      Editor()->Body()->setFocus();
      Key(Qt::Key_Return);
      EXPECT_EQ(d.F("Name")->AsString(), expected);
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A composition or a drop into an open cell whose start of the record's edit is refused (its
// handler raises): the refusal is told, and the text and the record stay as they were; Enter
// stores nothing.
TEST_F(CellEditingWays, ACompositionOrADropIntoACellWhoseEditIsRefusedChangesNothing) {
  const Subscription refusal =
      d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("记录已锁定")); });
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(testing::Message() << (drop ? "dropped" : "composed") << (wrapped ? ", word-wrapped" : ", one line"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      errors.clear();
      if (drop) {
        QWidget* target = Editor()->WrapBody() ? Editor()->WrapBody()->viewport() : Editor()->Body();
        DropText(target, QPoint(target->width() - 3, target->height() / 2), QStringLiteral("贴"));
      } else {
        Editor()->SetSelection(1, 3);
        Compose(QStringLiteral("ni"));
        Compose(QString());
      }
      EXPECT_FALSE(errors.isEmpty());
      EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      EXPECT_EQ(d.items.State(), dsBrowse);
      Editor()->Body()->setFocus();
      Key(Qt::Key_Return);
      EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
}

// A composition begun over text selected in the open editor, one-line, word-wrapped or masked,
// takes the selection out while it is shown; ended by the input method with nothing committed it
// gives the text and selection back, so Enter stores the name as it was. Composed again and
// committed, the commit replaces the selection as typing would.
TEST_F(CellEditingWays, ACompositionEndedUncommittedOverTheOpenEditorsSelectionLeavesTheText) {
  enum Cell { OneLine, Wrapped, Masked };
  const struct {
    const char* what;
    std::function<void()> select;
    int selStart;
    int selLength;
    const char* committed;  // after "你" is committed over the selection
  } selections[] = {
      {"Ctrl+A", [this] { Key(Qt::Key_A, Qt::ControlModifier); }, 0, 6, "你"},
      {"Shift+Left three times",
       [this] {
         Key(Qt::Key_End);
         for (int i = 0; i < 3; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
       },
       3, 3, "ite你"},
  };
  for (const Cell cell : {OneLine, Wrapped, Masked}) {
    Col("Name")->SetWordWrap(cell == Wrapped);
    grid->SetRowLines(cell == Wrapped ? 3 : 1);
    d.F("Name")->SetEditMask(cell == Masked ? QStringLiteral("llll 0;1;_") : QString());
    for (const auto& selection : selections) {
      SCOPED_TRACE(testing::Message() << selection.what
                                      << (cell == OneLine ? ", one line" : cell == Wrapped ? ", word-wrapped" : ", masked"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      selection.select();
      // A mask's blanks count as places: the keys select as many there.
      const int selStart = Editor()->SelStart();
      const int selLength = Editor()->SelLength();
      if (cell != Masked) {
        ASSERT_EQ(std::pair(selStart, selLength), std::pair(selection.selStart, selection.selLength));
      }
      ASSERT_GT(selLength, 0);
      Compose(QStringLiteral("ni"));
      Compose(QStringLiteral("nih"));
      Compose(QString());
      EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
      EXPECT_EQ(Editor()->SelStart(), selStart);
      EXPECT_EQ(Editor()->SelLength(), selLength);
      if (cell != Masked) {
        Compose(QStringLiteral("ni"));
        Commit(QStringLiteral("你"));
        EXPECT_EQ(Editor()->Text(), QString::fromUtf8(selection.committed));
        Key(Qt::Key_Escape);
      }
      Key(Qt::Key_Return);
      EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Ctrl+Enter in a one-line or masked cell and Alt+Enter in any cell change no text while a
// composition stands over the selection: the editor stays open, and the composition ended with
// nothing committed gives the text back, so Enter stores the name as it was.
TEST_F(CellEditingWays, EnterWithCtrlOrAltDuringACompositionOverTheSelectionLeavesTheText) {
  enum Cell { OneLine, Wrapped, Masked };
  const struct {
    const char* what;
    Cell cell;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {"Ctrl+Enter, one line", OneLine, Qt::Key_Return, Qt::ControlModifier},
      {"keypad Ctrl+Enter, masked", Masked, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
      {"Alt+Enter, one line", OneLine, Qt::Key_Return, Qt::AltModifier},
      {"Alt+Enter, word-wrapped", Wrapped, Qt::Key_Return, Qt::AltModifier},
      {"Alt+Enter, masked", Masked, Qt::Key_Return, Qt::AltModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Col("Name")->SetWordWrap(c.cell == Wrapped);
    grid->SetRowLines(c.cell == Wrapped ? 3 : 1);
    d.F("Name")->SetEditMask(c.cell == Masked ? QStringLiteral("llll 0;1;_") : QString());
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    Key(Qt::Key_A, Qt::ControlModifier);
    const int selLength = Editor()->SelLength();
    ASSERT_GT(selLength, 0);
    Compose(QStringLiteral("ni"));
    Key(c.key, c.modifiers);
    EXPECT_TRUE(EditorShown());
    Compose(QString());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
    EXPECT_EQ(Editor()->SelLength(), selLength);
    Key(Qt::Key_Return);
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
    grid->setFocus();
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(d.items.State(), dsBrowse);
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A composition begun over the cell's selected text, on the closed cell or in the open editor,
// one-line or word-wrapped, and left by a click on another control with nothing committed (no
// input method there to commit it): the text it took out comes back, so leaving the record
// stores the name as it was.
TEST_F(CellEditingWays, ACompositionLeftUncommittedByAClickElsewhereLeavesTheText) {
  for (const bool open : {false, true}) {
    for (const bool wrapped : {false, true}) {
      SCOPED_TRACE(testing::Message() << (open ? "open editor" : "closed cell") << (wrapped ? ", word-wrapped" : ", one line"));
      Col("Name")->SetWordWrap(wrapped);
      grid->SetRowLines(wrapped ? 3 : 1);
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      if (open) {
        Key(Qt::Key_F2);
        Key(Qt::Key_A, Qt::ControlModifier);
      }
      Compose(QStringLiteral("ni"));
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(d.items.State(), dsEdit);
      QTest::mouseClick(other, Qt::LeftButton);
      ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
      EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
      grid->setFocus();
      Key(Qt::Key_Down);
      Key(Qt::Key_Up);
      EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A composition begun over the cell's selected text, on the closed cell or in the open editor, and
// still standing when the program posts the record or moves to another one: what the composition
// took out is no text the user typed, and the record keeps its name.
TEST_F(CellEditingWays, ARecordPostedOrLeftByTheProgramDuringACompositionKeepsItsText) {
  for (const bool open : {false, true}) {
    for (const bool move : {false, true}) {
      SCOPED_TRACE(testing::Message() << (move ? "moved to the next record" : "posted")
                                      << (open ? ", open editor" : ", closed cell"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      if (open) {
        Key(Qt::Key_F2);
        Key(Qt::Key_A, Qt::ControlModifier);
      }
      Compose(QStringLiteral("ni"));
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(d.items.State(), dsEdit);
      if (move) d.items.Next();
      else d.items.Post();
      QApplication::processEvents();
      EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
      EXPECT_EQ(StoredName(2), QStringLiteral("item 2"));
      if (EditorShown()) Compose(QString());
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
      d.items.First();
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Text pasted from the editor's menu while a composition over the selection stands is the user's:
// the composition ended by the input method with nothing committed, or left by a click on another
// control, does not put the text it took out back over the paste, and the record stores the paste.
TEST_F(CellEditingWays, TextPastedWhileACompositionStandsIsKeptWhenTheCompositionEnds) {
  const QString pasted = QStringLiteral("贴");
  QApplication::clipboard()->setText(pasted);
  for (const bool wrapped : {false, true}) {
    for (const bool byClick : {false, true}) {
      SCOPED_TRACE(testing::Message() << (byClick ? "a click elsewhere" : "ended uncommitted")
                                      << (wrapped ? ", word-wrapped" : ", one line"));
      Col("Name")->SetWordWrap(wrapped);
      grid->SetRowLines(wrapped ? 3 : 1);
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      Key(Qt::Key_A, Qt::ControlModifier);
      Compose(QStringLiteral("ni"));
      ASSERT_EQ(d.items.State(), dsEdit);
      QWidget* target = wrapped ? Editor()->WrapBody()->viewport() : Editor()->Body();
      ASSERT_TRUE(ChooseFromContextMenu(target, QStringLiteral("Paste")));
      QApplication::setActiveWindow(&window);
      Editor()->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return Editor()->Body()->hasFocus(); }));
      EXPECT_EQ(Editor()->Text(), pasted);
      if (byClick) {
        QTest::mouseClick(other, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
      } else {
        Compose(QString());
        EXPECT_EQ(Editor()->Text(), pasted);
        Key(Qt::Key_Return);
      }
      EXPECT_EQ(d.F("Name")->AsString(), pasted);
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Text dragged across an open cell whose start of the record's edit is refused, one-line or
// word-wrapped, and let go there: the cell takes no drag, the refusal is told once, not again for
// each move or for the drop passed on from the wrapped text's area to the text, and the text stays.
TEST_F(CellEditingWays, ADragAcrossACellWhoseEditIsRefusedTellsTheRefusalOnce) {
  const Subscription refusal =
      d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("记录已锁定")); });
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "word-wrapped" : "one line");
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    errors.clear();
    QWidget* target = Editor()->WrapBody() ? Editor()->WrapBody()->viewport() : Editor()->Body();
    QMimeData data;
    data.setText(QStringLiteral("贴"));
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    for (int dx = 1; dx <= 3; ++dx) {
      QDragMoveEvent move(at + QPoint(dx, 0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &move);
      EXPECT_FALSE(move.isAccepted());
    }
    QDropEvent dropped(QPointF(at + QPoint(3, 0)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QApplication::processEvents();
    EXPECT_FALSE(dropped.isAccepted());
    EXPECT_EQ(errors, QStringList{QStringLiteral("记录已锁定")});
    EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
    EXPECT_EQ(d.items.State(), dsBrowse);
    grid->setFocus();
    Key(Qt::Key_Escape);
  }
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
}

// A click of the right or middle button on the cell's edit button, one-line or word-wrapped,
// leaves the editor open with what was typed: the press is the editor's, not the grid's under
// it, and clicks no button.
TEST_F(CellEditingWays, AnotherButtonOnTheEditButtonLeavesTheEditorOpen) {
  int clicks = 0;
  grid->OnEditButtonClick = [&clicks](TCustomDBAxisGridX*) { ++clicks; };
  Col("Name")->SetButtonStyle(cbsEllipsis);
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
      SCOPED_TRACE(testing::Message() << (wrapped ? "word-wrapped" : "one line")
                                      << (button == Qt::RightButton ? ", right" : ", middle"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      Key(Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
      ASSERT_EQ(Editor()->Text(), QStringLiteral("typed"));
      QWidget* control = nullptr;
      for (auto* each : Editor()->findChildren<TEditButtonControlX*>())
        if (each->isVisible()) control = each;
      ASSERT_NE(control, nullptr);
      const QPoint at = control->rect().center();
      QTest::mousePress(control, button, {}, at);
      EXPECT_TRUE(EditorShown());
      if (button == Qt::RightButton) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
        QApplication::sendEvent(control, &request);
        QApplication::processEvents();
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
      }
      QTest::mouseRelease(control, button, {}, at);
      QApplication::processEvents();
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(EditorShown());
      EXPECT_EQ(Editor()->Text(), QStringLiteral("typed"));
      EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
      Editor()->Body()->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Other buttons on the cell's edit button, delivered through the window as the platform
// delivers them (the menu request follows the right press there): a right click, a double right
// click, a middle click, a right drag off the button onto another row. The editor stays open
// with what was typed, no button click fires and the grid stays on its record.
TEST_F(CellEditingWays, OtherButtonsOnTheEditButtonThroughTheWindowLeaveTheEditorOpen) {
  int clicks = 0;
  grid->OnEditButtonClick = [&clicks](TCustomDBAxisGridX*) { ++clicks; };
  Col("Name")->SetButtonStyle(cbsEllipsis);
  struct Way {
    const char* what;
    std::function<void(QWindow*, QPoint, QPoint)> act;
  };
  const Way ways[] = {
      {"a right click", [](QWindow* w, QPoint at, QPoint) { QTest::mouseClick(w, Qt::RightButton, {}, at); }},
      {"a double right click", [](QWindow* w, QPoint at, QPoint) { QTest::mouseDClick(w, Qt::RightButton, {}, at); }},
      {"a middle click", [](QWindow* w, QPoint at, QPoint) { QTest::mouseClick(w, Qt::MiddleButton, {}, at); }},
      {"a right drag onto another row",
       [](QWindow* w, QPoint at, QPoint other) {
         QTest::mousePress(w, Qt::RightButton, {}, at);
         QTest::mouseMove(w, other);
         QTest::mouseRelease(w, Qt::RightButton, {}, other);
       }},
  };
  for (const bool wrapped : {false, true}) {
    Col("Name")->SetWordWrap(wrapped);
    grid->SetRowLines(wrapped ? 3 : 1);
    for (const Way& way : ways) {
      SCOPED_TRACE(testing::Message() << way.what << (wrapped ? ", word-wrapped" : ", one line"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      Key(Qt::Key_F2);
      ASSERT_TRUE(EditorShown());
      Key(Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
      ASSERT_EQ(Editor()->Text(), QStringLiteral("typed"));
      QWidget* control = nullptr;
      for (auto* each : Editor()->findChildren<TEditButtonControlX*>())
        if (each->isVisible()) control = each;
      ASSERT_NE(control, nullptr);
      const QPoint at = control->mapTo(&window, control->rect().center());
      const QRect next = grid->CellRect(grid->Col(), grid->Row() + 1);
      const QPoint other = grid->viewport()->mapTo(&window, next.center());
      const qint64 id = d.F("ID")->AsLargeInt();
      way.act(window.windowHandle(), at, other);
      QApplication::processEvents();
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        menu->close();
        QApplication::processEvents();
      }
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(EditorShown());
      EXPECT_EQ(Editor()->Text(), QStringLiteral("typed"));
      EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
      EXPECT_EQ(d.F("ID")->AsLargeInt(), id);
      Editor()->Body()->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}




// A composition begun over the cell's selected text, on the closed cell or in the open editor, and
// still standing when a key writes the cell (Ctrl+Enter posts, Tab moves on): what the composition
// took out is no text the user typed, and the record keeps its name.
TEST_F(CellEditingWays, AKeyThatWritesTheCellDuringACompositionKeepsItsText) {
  const std::pair<const char*, Qt::KeyboardModifiers> keys[] = {{"Ctrl+Enter", Qt::ControlModifier},
                                                                {"Tab", Qt::NoModifier}};
  for (const bool open : {false, true}) {
    for (const auto& [what, mods] : keys) {
      SCOPED_TRACE(testing::Message() << what << (open ? ", open editor" : ", closed cell"));
      QApplication::setActiveWindow(&window);
      grid->SetSelectedIndex(Col("Name")->Index());
      grid->setFocus();
      if (open) {
        Key(Qt::Key_F2);
        Key(Qt::Key_A, Qt::ControlModifier);
      }
      Compose(QStringLiteral("ni"));
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(d.items.State(), dsEdit);
      Key(mods == Qt::ControlModifier ? Qt::Key_Return : Qt::Key_Tab, mods);
      d.items.CheckBrowseMode();
      EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
      if (EditorShown()) Compose(QString());
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Every way out of a cell while a composition over its selected text still stands, on the closed
// cell or in the open editor: keys the grid moves or writes on, the window's mnemonic of a button
// that saves, clicks on another cell, a search started from the cell. What the composition took
// out is no text the user typed: the record, written then or later, keeps its name.
TEST_F(CellEditingWays, EveryWayOutOfACellDuringACompositionKeepsItsText) {
  auto* save = new QPushButton(QStringLiteral("&Save"), &window);
  save->setFocusPolicy(Qt::NoFocus);
  window.layout()->addWidget(save);
  QObject::connect(save, &QPushButton::clicked, &window, [this] {
    if (d.items.State() == dsEdit) d.items.Post();
  });
  QApplication::processEvents();
  const auto key = [this](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [this, k, mods] { Key(k, mods); };
  };
  const struct {
    const char* what;
    std::function<void()> leave;
  } ways[] = {
      {"Enter", key(Qt::Key_Return)},
      {"Enter as Tab",
       [this] {
         grid->SetOptionsX(grid->OptionsX() | dghEnterAsTab);
         Key(Qt::Key_Return);
         grid->SetOptionsX(grid->OptionsX() & ~dghEnterAsTab);
       }},
      {"Tab", key(Qt::Key_Tab)},
      {"Shift+Tab", key(Qt::Key_Tab, Qt::ShiftModifier)},
      {"Ctrl+Enter", key(Qt::Key_Return, Qt::ControlModifier)},
      {"Down", key(Qt::Key_Down)},
      {"Up", key(Qt::Key_Up)},
      {"PageDown", key(Qt::Key_PageDown)},
      {"PageUp", key(Qt::Key_PageUp)},
      {"the Save button's mnemonic",
       [this] {
         QTest::keyClick(window.windowHandle(), Qt::Key_S, Qt::AltModifier);
         ASSERT_TRUE(QTest::qWaitFor([&] { return d.items.State() == dsBrowse; }));
       }},
      {"a click on the record's Price",
       [this] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(grid->IndicatorOffset() + Col("Price")->Index(), grid->Row()).center()); }},
      {"a click on the next record",
       [this] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(grid->Col(), grid->Row() + 1).center()); }},
      {"a typed search started from the cell",
       [this] {
         grid->SetOptionsX(grid->OptionsX() | dghIncSearch);
         Key(Qt::Key_F, Qt::ControlModifier);
         grid->StopIncrementalSearch();
         grid->SetOptionsX(grid->OptionsX() & ~dghIncSearch);
       }},
  };
  for (const auto& way : ways) {
    for (const bool open : {false, true}) {
      SCOPED_TRACE(testing::Message() << way.what << (open ? ", open editor" : ", closed cell"));
      QApplication::setActiveWindow(&window);
      grid->setFocus();
      d.items.First();
      d.items.Next();
      grid->SetSelectedIndex(Col("Name")->Index());
      QApplication::processEvents();
      if (open) {
        Key(Qt::Key_F2);
        Key(Qt::Key_A, Qt::ControlModifier);
      }
      Compose(QStringLiteral("ni"));
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(d.items.State(), dsEdit);
      way.leave();
      d.items.CheckBrowseMode();
      EXPECT_EQ(StoredName(2), QStringLiteral("item 2"));
      if (EditorShown() && Editor()->Body()->hasFocus()) Compose(QString());
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(StoredName(id), QStringLiteral("item %1").arg(id));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A post refused on the way to the next record while a composition over the selected text stands:
// the grid stays on the record, which holds its text put back. The composition committed then
// replaces the text as typing does; abandoned, it leaves the text as it was.
TEST_F(CellEditingWays, APostRefusedDuringACompositionLeavesTheTextForWhatTheCompositionDoesNext) {
  bool refuse = true;
  Subscription refusal = d.items.BeforePost.Subscribe([&refuse](DataSet&) {
    if (std::exchange(refuse, false)) throw DataSetError(QStringLiteral("not now"));
  });
  for (const bool committed : {false, true}) {
    SCOPED_TRACE(committed ? "committed after" : "abandoned after");
    refuse = true;
    errors.clear();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    Key(Qt::Key_F2);
    Key(Qt::Key_A, Qt::ControlModifier);
    Compose(QStringLiteral("ni"));
    ASSERT_EQ(d.items.State(), dsEdit);
    Key(Qt::Key_Down);
    EXPECT_EQ(errors, QStringList{QStringLiteral("not now")});
    ASSERT_EQ(d.items.State(), dsEdit);
    EXPECT_EQ(d.F("ID")->AsString(), QStringLiteral("1"));
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
    if (committed) Commit(QStringLiteral("你"));
    else Compose(QString());
    Key(Qt::Key_Down);
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(StoredName(1), committed ? QStringLiteral("你") : QStringLiteral("item 1"));
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    d.items.First();
  }
}

// Text typed into the open editor, then part of it selected and a composition begun over it and
// ended with nothing committed: the text comes back, and Ctrl+Z still takes the typing back.
TEST_F(CellEditingWays, ACompositionEndedUncommittedKeepsWhatUndoTakesBack) {
  Key(Qt::Key_F2);
  ASSERT_TRUE(EditorShown());
  Key(Qt::Key_End);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" b"));
  ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1 b"));
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(Editor()->SelLength(), 3);
  Compose(QStringLiteral("ni"));
  Compose(QString());
  ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1 b"));
  EXPECT_EQ(Editor()->SelLength(), 3);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The same, then the redo keys: the composition left nothing to redo, and after Ctrl+Z a redo
// brings the typing back, no more.
TEST_F(CellEditingWays, ACompositionEndedUncommittedLeavesNothingToRedo) {
  // The platform's own redo keys (Ctrl+Y, Ctrl+Shift+Z or both).
  const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  ASSERT_FALSE(redoKeys.isEmpty());
  for (const QKeySequence& redo : redoKeys) {
    SCOPED_TRACE(redo.toString().toStdString());
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    Key(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" b"));
    ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1 b"));
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
    Compose(QStringLiteral("ni"));
    Compose(QString());
    ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1 b"));
    QTest::keySequence(QApplication::focusWidget(), redo);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1 b")) << "redo after the composition";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1"));
    for (int i = 0; i < 2; ++i) {
      QTest::keySequence(QApplication::focusWidget(), redo);
      EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1 b")) << "redo " << i + 1 << " after undo";
    }
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(d.items.State(), dsBrowse);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// After a composition ended with nothing committed, the menu's Redo (by a right click, the Menu
// key or Shift+F10) takes nothing out either; typing over the selection then, and undo and redo
// several steps, go as in a plain line edit that saw the same typing.
TEST_F(CellEditingWays, ACompositionEndedUncommittedLeavesNothingToRedoByTheMenuOrAfterTyping) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  const QKeySequence redo = QKeySequence::keyBindings(QKeySequence::Redo).value(0);
  ASSERT_FALSE(redo.isEmpty());
  const auto startOver = [&] {
    window.activateWindow();
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    Key(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" b"));
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
    Compose(QStringLiteral("ni"));
    Compose(QString());
    ASSERT_EQ(Editor()->Text(), QStringLiteral("item 1 b"));
    ASSERT_EQ(Editor()->SelLength(), 3);
  };
  const auto endEdit = [&] {
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(d.items.State(), dsBrowse);
  };
  for (const Qt::Key menuKey : {Qt::Key_Menu, Qt::Key_F10}) {
    SCOPED_TRACE(menuKey == Qt::Key_Menu ? "Menu key" : "Shift+F10");
    startOver();
    PressMenuRequestKey(QApplication::focusWidget(), menuKey, menuKey == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    QAction* redoAction = menu->findChild<QAction*>(QStringLiteral("edit-redo"));
    ASSERT_TRUE(redoAction);
    if (redoAction->isEnabled()) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(redoAction).center());
    } else {
      menu->close();
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("item 1 b")) << "the menu's redo after the composition";
    endEdit();
  }
  // The same keys on a plain line edit holding what the editor held, with the same selection.
  QLineEdit plain;
  plain.setText(QStringLiteral("item 1"));
  QTest::keyClick(&plain, Qt::Key_End);
  QTest::keyClicks(&plain, QStringLiteral(" b"));
  for (int i = 0; i < 3; ++i) QTest::keyClick(&plain, Qt::Key_Left, Qt::ShiftModifier);
  startOver();
  const auto both = [&](const std::function<void(QWidget*)>& step) {
    step(&plain);
    step(QApplication::focusWidget());
    QApplication::processEvents();
  };
  both([](QWidget* w) { QTest::keyClicks(w, QStringLiteral("xy")); });
  EXPECT_EQ(Editor()->Text(), plain.text());
  const QKeySequence undo(Qt::CTRL | Qt::Key_Z);
  for (const auto& [keys, times] : std::vector<std::pair<QKeySequence, int>>{{undo, 2}, {redo, 3}, {undo, 3}, {redo, 1}, {redo, 3}}) {
    for (int i = 0; i < times; ++i) {
      both([&keys](QWidget* w) { QTest::keySequence(w, keys); });
      EXPECT_EQ(Editor()->Text(), plain.text()) << keys.toString().toStdString() << ' ' << i + 1;
    }
  }
  endEdit();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The editor hidden while a composition over the selected text stands, by the window or by the
// program rather than by a way out of the cell: the focus going elsewhere, the grid hidden and
// shown, a column hidden or moved, the records read again, the dataset closed, a title click that
// sorts. The composition's partial text is never written: the record keeps its name.
TEST_F(CellEditingWays, AnEditorHiddenDuringACompositionWritesNoPartOfIt) {
  QWidget elsewhere;
  elsewhere.resize(200, 100);
  const struct {
    const char* what;
    std::function<void()> hide;
    std::function<void()> undo;
  } ways[] = {
      {"a click into the line edit below", [this] { QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center()); },
       [] {}},
      {"another window activated", [&elsewhere] { ASSERT_TRUE(ShowActive(&elsewhere)); }, [&elsewhere] { elsewhere.hide(); }},
      {"the grid hidden and shown",
       [this] {
         grid->hide();
         QApplication::processEvents();
         grid->show();
       },
       [] {}},
      {"another column hidden", [this] { Col("Price")->SetVisible(false); }, [this] { Col("Price")->SetVisible(true); }},
      {"the current column hidden", [this] { Col("Name")->SetVisible(false); }, [this] { Col("Name")->SetVisible(true); }},
      {"a column moved", [this] { Col("Qty")->SetIndex(0); }, [this] { Col("Qty")->SetIndex(3); }},
      {"the records read again", [this] { d.items.Requery(); }, [] {}},
      {"the dataset closed", [this] { d.items.Close(); }, [this] { d.items.Open(); }},
      {"a title click that sorts",
       [this] {
         grid->ColumnDefValues().Title().TitleButton = true;
         grid->SetOptionsX(grid->OptionsX() | dghAutoSortMarking);
         const QPoint title = grid->CellRect(grid->IndicatorOffset() + Col("Price")->Index(), 0).center();
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, title);
       },
       [this] {
         grid->ColumnDefValues().Title().TitleButton = false;
         grid->SetOptionsX(grid->OptionsX() & ~dghAutoSortMarking);
       }},
  };
  // Sorting adds its own order to the query.
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items"));
  d.items.Open();
  for (const auto& way : ways) {
    for (const bool open : {false, true}) {
      SCOPED_TRACE(testing::Message() << way.what << (open ? ", open editor" : ", closed cell"));
      ASSERT_TRUE(ShowActive(&window));
      grid->setFocus();
      d.items.First();
      d.items.Next();
      grid->SetSelectedIndex(Col("Name")->Index());
      QApplication::processEvents();
      if (open) {
        Key(Qt::Key_F2);
        Key(Qt::Key_A, Qt::ControlModifier);
      }
      Compose(QStringLiteral("ni"));
      ASSERT_TRUE(EditorShown());
      ASSERT_EQ(d.items.State(), dsEdit);
      way.hide();
      QApplication::processEvents();
      if (d.items.Active() && d.F("ID")->AsInteger() == 2) {
        EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 2"));
        if (EditorShown()) {
          EXPECT_EQ(Editor()->Text(), QStringLiteral("item 2"));
        }
      }
      if (d.items.Active()) d.items.CheckBrowseMode();
      way.undo();
      EXPECT_EQ(StoredName(2), QStringLiteral("item 2"));
      ASSERT_TRUE(ShowActive(&window));
      if (EditorShown() && Editor()->Body()->hasFocus()) Compose(QString());
      grid->setFocus();
      Key(Qt::Key_Escape);
      Key(Qt::Key_Escape);
      d.items.Requery();
      ASSERT_EQ(d.items.State(), dsBrowse);
    }
  }
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(StoredName(id), QStringLiteral("item %1").arg(id));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A column or a field before the current column hidden by the program while no cell is being
// typed. A hidden column keeps its place among the columns, so the current column stays on its
// field; a hidden field takes its default column away, and the current column keeps its index
// (the grid knows no rule that follows the field). Either way what the user types lands in the
// field the grid shows as current, and showing it again brings the columns back.
TEST_F(CellEditingWays, HidingBeforeTheCurrentColumnKeepsTypingInTheShownCurrentField) {
  const struct {
    const char* what;
    std::function<void(bool)> hideName;
    const char* current;
  } ways[] = {
      {"the column", [this](bool hide) { Col("Name")->SetVisible(!hide); }, "Price"},
      {"the field", [this](bool hide) { d.F("Name")->SetVisible(!hide); }, "Qty"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    d.items.First();
    grid->SetSelectedIndex(Col("Price")->Index());
    QApplication::processEvents();
    ASSERT_EQ(grid->GetSelectedField(), d.F("Price"));
    way.hideName(true);
    QApplication::processEvents();
    ASSERT_NE(grid->GetSelectedField(), nullptr);
    EXPECT_EQ(grid->GetSelectedField()->FieldName(), QString::fromLatin1(way.current));
    EXPECT_FALSE(grid->GetSelectedField() == d.F("Name"));
    grid->setFocus();
    Key(Qt::Key_7);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("7"));
    Key(Qt::Key_Down);
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(Stored(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM items WHERE ID = 1").arg(QString::fromLatin1(way.current))),
              QStringLiteral("7"));
    EXPECT_EQ(StoredName(1), QStringLiteral("item 1"));
    way.hideName(false);
    QApplication::processEvents();
    EXPECT_EQ(grid->Columns().Count(), 4);
    EXPECT_TRUE(Col("Name")->Visible());
    // The record as it was, for the next way.
    d.db.Exec(QStringLiteral("UPDATE items SET Price = 1.5, Qty = 1 WHERE ID = 1"));
    d.items.Requery();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

}  // namespace
}  // namespace velmora::grid
