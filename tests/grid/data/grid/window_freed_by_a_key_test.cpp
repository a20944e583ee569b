// A data grid whose key handlers close and free its window: Esc, Enter, Tab, Down, F2 and a
// typed letter in the cell editor and a key the grid itself holds while the editor is shown;
// the character's handler on Enter, Space on a check box and typing in the editor, also of text
// an input method commits; typing, pasting, deleting, a drop-down's choice or a check box's step
// whose start of the record's edit frees it; and the window freed while Ctrl+Delete's question is
// open. Nothing of the grid or its editor is read afterwards (run under AddressSanitizer too), and
// the handler is asked once.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/keyboard_context_menu.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/panels/grid_row_panel.h"
#include "tests/support/active_window.h"
#include "tests/support/drag_events.h"
#include "tests/support/window_system.h"

#include <QClipboard>
#include <QMenu>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora::grid {
namespace {

// A grid alone in a window of its own, which the test's handlers free; `window` follows it.
RecordingGrid* GridInOwnWindow(QPointer<QWidget>& window) {
  window = new QWidget;
  auto* grid = new RecordingGrid;
  (new QVBoxLayout(window))->addWidget(grid);
  window->resize(500, 260);
  return grid;
}

TEST(WindowFreedByAKey, TheEditorsKeyTouchesNothingOfTheFreedGrid) {
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {
      {"Esc", Qt::Key_Escape, Qt::NoModifier}, {"Enter", Qt::Key_Return, Qt::NoModifier},
      {"Tab", Qt::Key_Tab, Qt::NoModifier},    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
      {"Down", Qt::Key_Down, Qt::NoModifier},  {"F2", Qt::Key_F2, Qt::NoModifier},
      {"letter", Qt::Key_A, Qt::NoModifier},   {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
  };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    GridDb d(5);
    QPointer<QWidget> window;
    RecordingGrid* grid = GridInOwnWindow(window);
    grid->SetOptions(grid->Options() | dgEditing | dgTabs);
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    // The editor over the Name cell, the record untouched.
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    QWidget* editorFocus = QApplication::focusWidget();
    ASSERT_TRUE(editorFocus && editorFocus != grid);
    int asked = 0;
    grid->OnKeyDown = [&](TCustomGridX*, int& key, int) {
      // The modifier's own press comes first.
      if (key == Qt::Key_Shift || key == Qt::Key_Control) return;
      ++asked;
      delete window.data();
    };
    QPointer<QWidget> target(editorFocus);
    QTest::keyPress(editorFocus, k.key, k.mods);
    QWidget standIn;
    QTest::keyRelease(target ? target.data() : &standIn, k.key, k.mods);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// With Enter as Tab the editor hands Enter to the grid's key handling itself: a handler freeing
// the window there, on Enter, Shift+Enter, Ctrl+Enter of a wrapped cell or Ctrl+Alt+Enter, leaves
// nothing of the grid or its editor read afterwards, and is asked once.
TEST(WindowFreedByAKey, EnterAsTabInTheEditorTouchesNothingOfTheFreedGrid) {
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {
      {"Enter", Qt::Key_Return, Qt::NoModifier},
      {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
      {"keypad Ctrl+Shift+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier},
      {"Ctrl+Alt+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier},
  };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    GridDb d(5);
    QPointer<QWidget> window;
    RecordingGrid* grid = GridInOwnWindow(window);
    grid->SetOptions(grid->Options() | dgEditing | dgTabs);
    grid->SetOptionsX(grid->OptionsX() | dghEnterAsTab);
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    QTest::keyClick(grid, Qt::Key_Right);
    grid->GetColumn(grid->GetSelectedIndex())->SetWordWrap(true);
    grid->SetRowLines(3);
    QTest::keyClick(grid, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    QWidget* editorFocus = QApplication::focusWidget();
    ASSERT_TRUE(editorFocus && editorFocus != grid);
    int asked = 0;
    grid->OnKeyDown = [&](TCustomGridX*, int& key, int) {
      if (key != Qt::Key_Return) return;
      ++asked;
      delete window.data();
    };
    QPointer<QWidget> target(editorFocus);
    QTest::keyPress(editorFocus, k.key, k.mods);
    QWidget standIn;
    QTest::keyRelease(target ? target.data() : &standIn, k.key, k.mods);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The same with the handler of the typed character: Enter on the grid, Space on a check-box
// cell, and Enter or a letter typed into the cell editor.
TEST(WindowFreedByAKey, ACharacterWhoseHandlerFreesTheGridTouchesNothingOfIt) {
  const struct {
    const char* what;
    bool inEditor;
    Qt::Key key;
  } cases[] = {{"Enter on the grid", false, Qt::Key_Return},
               {"Space on a check-box cell", false, Qt::Key_Space},
               {"Enter in the editor", true, Qt::Key_Return},
               {"a letter in the editor", true, Qt::Key_A}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(5);
    QPointer<QWidget> window;
    RecordingGrid* grid = GridInOwnWindow(window);
    grid->SetOptions(grid->Options() | dgEditing);
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    QTest::keyClick(grid, Qt::Key_Right);
    if (c.key == Qt::Key_Space) {
      // The Qty cell shows a check box that Space steps.
      grid->GetColumn(3)->SetCheckboxes(true);
      grid->SetSelectedIndex(3);
    }
    if (c.inEditor) {
      QTest::keyClick(grid, Qt::Key_F2);
      ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    }
    int asked = 0;
    grid->OnKeyPress = [&](TCustomGridX*, QChar&) {
      ++asked;
      delete window.data();
    };
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QPointer<QWidget> target(focus);
    QTest::keyPress(focus, c.key);
    QWidget standIn;
    QTest::keyRelease(target ? target.data() : &standIn, c.key);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
}

// Text of two characters committed by an input method goes as two typed characters; the first's
// handler frees the window: the second goes nowhere, nothing of the grid or its editor is read
// afterwards. With the editor open, with the grid, which opens it for the text, and with a grid
// that does not edit, which types the text into itself.
TEST(WindowFreedByAKey, AnInputMethodCommitWhoseFirstCharacterFreesTheGridTouchesNothingOfIt) {
  const struct {
    const char* what;
    bool editing;
    bool editorOpen;
  } cases[] = {{"in the editor", true, true}, {"in the grid", true, false}, {"in a grid that does not edit", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(5);
    QPointer<QWidget> window;
    RecordingGrid* grid = GridInOwnWindow(window);
    if (c.editing) {
      grid->SetOptions(grid->Options() | dgEditing);
    } else {
      // Typed text neither edits nor searches.
      grid->SetOptions(grid->Options() & ~dgEditing);
      grid->SetOptionsX(grid->OptionsX() & ~(dghIncSearch | dghPreferIncSearch));
    }
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    QTest::keyClick(grid, Qt::Key_Right);
    if (c.editorOpen) {
      QTest::keyClick(grid, Qt::Key_F2);
      ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    }
    QStringList typed;
    grid->OnKeyPress = [&](TCustomGridX*, QChar& key) {
      typed << QString(key);
      delete window.data();
    };
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ab"));
    QApplication::sendEvent(focus, &commit);
    QApplication::processEvents();
    EXPECT_EQ(typed, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
}

// The first character typed on a browsed record starts the record's edit, and the dataset's
// handler for it closes and frees the window: a typed letter and text of two characters an input
// method commits, in the open editor and on the grid, which opens the editor for it. The rest
// goes nowhere and nothing of the grid or its editor is read afterwards; the handler is asked once.
TEST(WindowFreedByAKey, TypingWhoseEditStartFreesTheGridTouchesNothingOfIt) {
  const struct {
    const char* what;
    bool editorOpen;
    bool committed;
  } cases[] = {{"a letter in the editor", true, false},
               {"a commit in the editor", true, true},
               {"a letter on the grid", false, false},
               {"a commit on the grid", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(5);
    QPointer<QWidget> window;
    RecordingGrid* grid = GridInOwnWindow(window);
    grid->SetOptions(grid->Options() | dgEditing);
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    QTest::keyClick(grid, Qt::Key_Right);
    if (c.editorOpen) {
      QTest::keyClick(grid, Qt::Key_F2);
      ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    }
    ASSERT_EQ(d.items.State(), dsBrowse);
    int asked = 0;
    const Subscription closing = d.items.BeforeEdit.Subscribe([&](DataSet&) {
      ++asked;
      delete window.data();
    });
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    if (c.committed) {
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("ab"));
      QApplication::sendEvent(focus, &commit);
    } else {
      QPointer<QWidget> target(focus);
      QTest::keyPress(focus, Qt::Key_A);
      QWidget standIn;
      QTest::keyRelease(target ? target.data() : &standIn, Qt::Key_A);
    }
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
}

// A composition or a drop into the open cell editor, one-line or word-wrapped, whose start of the
// record's edit frees the window: nothing of the grid or its editor is read afterwards, the
// handler is asked once.
TEST(WindowFreedByAKey, ACompositionOrADropWhoseEditStartFreesTheGridTouchesNothingOfIt) {
  for (const bool wrapped : {false, true}) {
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(testing::Message() << (drop ? "dropped" : "composed") << (wrapped ? ", word-wrapped" : ", one line"));
      GridDb d(5);
      QPointer<QWidget> window;
      RecordingGrid* grid = GridInOwnWindow(window);
      grid->SetOptions(grid->Options() | dgEditing);
      grid->SetDataSource(&d.source);
      d.items.Open();
      grid->GetColumn(1)->SetWordWrap(wrapped);
      grid->SetRowLines(wrapped ? 3 : 1);
      ASSERT_TRUE(ShowActive(grid));
      QTest::keyClick(grid, Qt::Key_Right);
      QTest::keyClick(grid, Qt::Key_F2);
      TInplaceEdit* editor = grid->InplaceEditor();
      ASSERT_TRUE(editor && editor->isVisible());
      ASSERT_EQ(d.items.State(), dsBrowse);
      int asked = 0;
      const Subscription closing = d.items.BeforeEdit.Subscribe([&](DataSet&) {
        ++asked;
        delete window.data();
      });
      if (drop) {
        // Entering, moving over and letting go, each while the target lives.
        QPointer<QWidget> target(editor->WrapBody() ? editor->WrapBody()->viewport() : editor->Body());
        const QPoint at = target->rect().center();
        QMimeData data;
        data.setText(QStringLiteral("ab"));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        if (target) QApplication::sendEvent(target, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        if (target) QApplication::sendEvent(target, &dropped);
        // The freed editor took the entry: no later test's drag may go to it.
        ForgetDragTarget();
      } else {
        QInputMethodEvent composing(QStringLiteral("ni"), {});
        QApplication::sendEvent(QApplication::focusWidget(), &composing);
      }
      QApplication::processEvents();
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      delete window.data();
    }
  }
}

// The same through every way a list cell's text changes: a letter, a commit, Ctrl+V, Backspace
// and Delete of the whole text in the editor, a letter on the grid and a choice from the cell's
// drop-down, in a pick list's cell and a lookup cell, limited to the list's values or not. The
// dataset's handler of the edit's start frees the window: nothing of the grid, its editor or its
// column is read afterwards; the handler is asked once.
TEST(WindowFreedByAKey, ChangingAListCellWhoseEditStartFreesTheGridTouchesNothingOfIt) {
  enum Way { kLetter, kCommit, kPaste, kBackspace, kDeleteAll, kLetterOnTheGrid, kChoice };
  const struct {
    const char* what;
    Way way;
  } ways[] = {{"a letter", kLetter},          {"a commit", kCommit},
              {"Ctrl+V", kPaste},             {"Backspace", kBackspace},
              {"Delete of the whole text", kDeleteAll}, {"a letter on the grid", kLetterOnTheGrid},
              {"a choice from the drop-down", kChoice}};
  const struct {
    const char* what;
    int column;
    bool pickList;
    bool limited;
  } cells[] = {{"pick list", 1, true, false},
               {"pick list limited to its values", 1, true, true},
               {"lookup", 3, false, true},
               {"lookup taking other text", 3, false, false}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& cell : cells) {
    for (const auto& w : ways) {
      SCOPED_TRACE(testing::Message() << cell.what << ", " << w.what);
      GridDb d(5);
      SqliteQueryDataSet kinds{d.db.Main()};
      d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER PRIMARY KEY, Title VARCHAR(40))"));
      d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, 'one'), (2, 'two'), (3, 'three')"));
      kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
      kinds.Open();
      QPointer<QWidget> window = new QWidget;
      auto* grid = new RecordingGrid;
      (new QVBoxLayout(window))->addWidget(grid);
      window->resize(500, 260);
      grid->SetOptions(grid->Options() | dgEditing);
      grid->SetDataSource(&d.source);
      d.items.Open();
      TColumnX* column = grid->GetColumn(cell.column);
      if (cell.pickList) {
        column->PickList() = QStringList{QStringLiteral("item 1"), QStringLiteral("two")};
      } else {
        ShowTitlesOf(column, "Qty", kinds);
      }
      column->SetLimitTextToListValues(cell.limited);
      ASSERT_TRUE(ShowActive(grid));
      grid->SetSelectedIndex(cell.column);
      if (w.way != kLetterOnTheGrid) {
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
      }
      if (w.way == kChoice) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QApplication::processEvents();
      }
      // The pasted text replaces the whole text: a limited pick list takes only an item's text.
      if (w.way == kDeleteAll || w.way == kPaste)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      if (w.way == kPaste) QGuiApplication::clipboard()->setText(QStringLiteral("two"));
      ASSERT_EQ(d.items.State(), dsBrowse);
      int asked = 0;
      const Subscription closing = d.items.BeforeEdit.Subscribe([&](DataSet&) {
        ++asked;
        delete window.data();
      });
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      if (w.way == kCommit) {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("tw"));
        QApplication::sendEvent(focus, &commit);
      } else {
        const Qt::Key key = w.way == kPaste       ? Qt::Key_V
                            : w.way == kBackspace ? Qt::Key_Backspace
                            : w.way == kDeleteAll ? Qt::Key_Delete
                            : w.way == kChoice    ? Qt::Key_Return
                                                  : Qt::Key_T;
        const Qt::KeyboardModifiers mods = w.way == kPaste ? Qt::ControlModifier : Qt::NoModifier;
        QPointer<QWidget> target(focus);
        QTest::keyPress(focus, key, mods);
        QWidget standIn;
        QTest::keyRelease(target ? target.data() : &standIn, key, mods);
      }
      QApplication::processEvents();
      // Backspace in a limited pick list moves the caret and starts nothing.
      const bool startsEdit = !(cell.limited && w.way == kBackspace);
      EXPECT_EQ(asked, startsEdit ? 1 : 0);
      EXPECT_EQ(window.isNull(), startsEdit);
      delete window.data();
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A check-box cell steps or empties without the editor: Space, Shift+Space, Delete, a click on
// the current cell and a double click where the column steps on it. Each starts the record's edit,
// and the dataset's handler for it frees the window: nothing of the grid or its column is read
// afterwards; the handler is asked once.
TEST(WindowFreedByAKey, SteppingACheckBoxWhoseEditStartFreesTheGridTouchesNothingOfIt) {
  enum Way { kSpace, kShiftSpace, kDelete, kClick, kDoubleClick };
  const struct {
    const char* what;
    Way way;
  } ways[] = {{"Space", kSpace},
              {"Shift+Space", kShiftSpace},
              {"Delete", kDelete},
              {"a click", kClick},
              {"a double click", kDoubleClick}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    GridDb d(5);
    QPointer<QWidget> window = new QWidget;
    QPointer<RecordingGrid> grid = new RecordingGrid;
    (new QVBoxLayout(window))->addWidget(grid);
    window->resize(500, 260);
    grid->SetOptions(grid->Options() | dgEditing);
    grid->SetDataSource(&d.source);
    d.items.Open();
    TColumnX* qty = grid->GetColumn(3);
    qty->SetCheckboxes(true);
    qty->SetDblClickNextVal(w.way == kDoubleClick);
    ASSERT_TRUE(ShowActive(grid));
    grid->SetSelectedIndex(3);
    const QPoint at = grid->CellRect(grid->IndicatorOffset() + 3, grid->TitleOffset()).center();
    if (w.way == kDoubleClick) QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(d.items.State(), dsBrowse);
    int asked = 0;
    const Subscription closing = d.items.BeforeEdit.Subscribe([&](DataSet&) {
      ++asked;
      delete window.data();
    });
    QWidget standIn;
    if (w.way == kClick || w.way == kDoubleClick) {
      if (w.way == kClick) {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
      } else {
        // The second press, as the platform delivers it.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &dbl);
      }
      QTest::mouseRelease(grid ? grid->viewport() : &standIn, Qt::LeftButton, {}, at);
    } else {
      const Qt::Key key = w.way == kDelete ? Qt::Key_Delete : Qt::Key_Space;
      const Qt::KeyboardModifiers mods = w.way == kShiftSpace ? Qt::ShiftModifier : Qt::NoModifier;
      QTest::keyPress(grid.data(), key, mods);
      QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, key, mods);
    }
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A check-box cell's step or emptying written through the column's write handler or a listener of
// the record's change, which frees the window; and a click on the cell in row panel mode, whose
// record's edit start frees it too. Nothing of the grid, its panel or its column is reached
// afterwards; the handler is asked once.
TEST(WindowFreedByAKey, SteppingACheckBoxWhoseWriteFreesTheGridTouchesNothingOfIt) {
  enum Way { kSpace, kShiftSpace, kDelete, kClick, kDoubleClick, kPanelClick };
  enum Strike { kEditStart, kWriteHandler, kChangeListener };
  const std::pair<Way, const char*> ways[] = {{kSpace, "Space"},         {kShiftSpace, "Shift+Space"},
                                              {kDelete, "Delete"},       {kClick, "a click"},
                                              {kDoubleClick, "a double click"}, {kPanelClick, "a click in the row panel"}};
  const std::pair<Strike, const char*> strikes[] = {
      {kEditStart, "the edit's start"}, {kWriteHandler, "the write handler"}, {kChangeListener, "a change listener"}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& [way, wayName] : ways) {
    for (const auto& [strike, strikeName] : strikes) {
      // The edit's start in the plain grid is the test above.
      if (strike == kEditStart && way != kPanelClick) continue;
      SCOPED_TRACE(testing::Message() << wayName << "; " << strikeName);
      GridDb d(5);
      QPointer<QWidget> window;
      QPointer<RecordingGrid> grid = GridInOwnWindow(window);
      if (way != kPanelClick) grid->SetOptions(grid->Options() | dgEditing);
      grid->SetDataSource(&d.source);
      d.items.Open();
      TColumnX* qty = grid->GetColumn(3);
      qty->SetCheckboxes(true);
      qty->SetDblClickNextVal(way == kDoubleClick);
      if (way == kPanelClick) {
        qty->SetInRowLinePos(1);
        grid->RowPanel().SetActive(true);
      }
      ASSERT_TRUE(ShowActive(grid));
      grid->SetSelectedIndex(3);
      QApplication::processEvents();
      const QPoint at = way == kPanelClick
                            ? grid->RowPanel().PanelOrigin(grid->TitleOffset()) + qty->InRow.DataRect().center()
                            : grid->CellRect(grid->IndicatorOffset() + 3, grid->TitleOffset()).center();
      if (way == kDoubleClick) QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
      ASSERT_EQ(d.items.State(), dsBrowse);
      int asked = 0;
      const auto strikeNow = [&] {
        if (asked++ == 0) delete window.data();
      };
      if (strike == kWriteHandler) qty->OnUpdateData = [&](TAxisBarX*, QString&, Variant&, bool&, bool&) { strikeNow(); };
      const Subscription changed = d.source.OnDataChange.Subscribe([&](DataSource&, Field* field) {
        if (strike == kChangeListener && field && field->FieldName() == QStringLiteral("Qty")) strikeNow();
      });
      const Subscription editing = d.items.BeforeEdit.Subscribe([&](DataSet&) {
        if (strike == kEditStart) strikeNow();
      });
      QWidget standIn;
      if (way == kClick || way == kDoubleClick || way == kPanelClick) {
        if (way == kDoubleClick) {
          // The second press, as the platform delivers it.
          QMouseEvent dbl(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(grid->viewport(), &dbl);
        } else {
          QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        }
        QTest::mouseRelease(grid ? grid->viewport() : &standIn, Qt::LeftButton, {}, at);
      } else {
        const Qt::Key key = way == kDelete ? Qt::Key_Delete : Qt::Key_Space;
        const Qt::KeyboardModifiers mods = way == kShiftSpace ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::keyPress(grid.data(), key, mods);
        QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, key, mods);
      }
      QApplication::processEvents();
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      delete window.data();
      if (d.items.State() != dsBrowse) d.items.Cancel();
    }
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The grid's own clipboard keys with no editor shown: a paste into the current cell and a cut of
// a selected column's cells start the record's edit, and the dataset's handler for it frees the
// window. Nothing of the grid or its columns is read afterwards; the handler is asked once.
TEST(WindowFreedByAKey, TheGridsPasteOrCutWhoseEditStartFreesTheGridTouchesNothingOfIt) {
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool columnSelected;
  } ways[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier, false},
              {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, false},
              {"Ctrl+X of a column", Qt::Key_X, Qt::ControlModifier, true},
              {"Shift+Delete of a column", Qt::Key_Delete, Qt::ShiftModifier, true}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    GridDb d(5);
    QPointer<QWidget> window = new QWidget;
    QPointer<RecordingGrid> grid = new RecordingGrid;
    (new QVBoxLayout(window))->addWidget(grid);
    window->resize(500, 260);
    grid->SetOptions(grid->Options() | dgEditing | dgMultiSelect);
    grid->SetEditActions(geaCutX | geaCopyX | geaPasteX | geaDeleteX | geaSelectAllX);
    grid->SetAllowedSelections(gstRecordBookmarks | gstRectangle | gstColumns | gstAll);
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    grid->SetSelectedIndex(1);
    if (w.columnSelected) SelectByTitle(*grid, grid->GetColumn(1));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    ASSERT_EQ(d.items.State(), dsBrowse);
    int asked = 0;
    const Subscription closing = d.items.BeforeEdit.Subscribe([&](DataSet&) {
      ++asked;
      delete window.data();
    });
    QTest::keyPress(grid.data(), w.key, w.mods);
    QWidget standIn;
    QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, w.key, w.mods);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The cell editor's menu, opened by a right click, the Menu key or Shift+F10 over a one-line or a
// word-wrapped text: its Paste chosen asks whether the cell may change, which starts the record's
// edit; the dataset's handler of that start frees the window. The paste ends there: nothing of the
// grid, its editor or the menu is read afterwards, no menu is left open, the handler is asked once.
TEST(WindowFreedByAKey, TheEditorsMenuWhoseEditStartFreesTheGridTouchesNothingOfIt) {
  // As the program does at its start.
  InstallKeyboardContextMenus(QCoreApplication::instance());
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  enum Way { RightClick, MenuKey, ShiftF10 };
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const bool wrapped : {false, true}) {
    for (const Way way : {RightClick, MenuKey, ShiftF10}) {
      SCOPED_TRACE(testing::Message() << (way == RightClick ? "right click" : way == MenuKey ? "Menu key" : "Shift+F10")
                                      << (wrapped ? ", word-wrapped" : ", one line"));
      GridDb d(5);
      QPointer<QWidget> window;
      RecordingGrid* grid = GridInOwnWindow(window);
      grid->SetOptions(grid->Options() | dgEditing);
      grid->SetDataSource(&d.source);
      d.items.Open();
      grid->GetColumn(1)->SetWordWrap(wrapped);
      grid->SetRowLines(wrapped ? 3 : 1);
      ASSERT_TRUE(ShowActive(grid));
      QTest::keyClick(grid, Qt::Key_Right);
      QTest::keyClick(grid, Qt::Key_F2);
      QApplication::processEvents();
      TInplaceEdit* editor = grid->InplaceEditor();
      ASSERT_TRUE(editor && editor->isVisible());
      ASSERT_EQ(editor->WrapBody() != nullptr, wrapped);
      ASSERT_EQ(d.items.State(), dsBrowse);
      int asked = 0;
      const Subscription closing = d.items.BeforeEdit.Subscribe([&](DataSet&) {
        ++asked;
        delete window.data();
      });
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QPointer<QWidget> target(focus);
      QWidget standIn;
      const auto alive = [&]() -> QWidget* { return target ? target.data() : &standIn; };
      if (way == RightClick) {
        QWidget* over = editor->WrapBody() ? editor->WrapBody()->viewport() : editor->Body();
        target = over;
        const QPoint at = over->rect().center();
        QTest::mousePress(over, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, over->mapToGlobal(at));
        QApplication::sendEvent(over, &request);
        QTest::mouseRelease(alive(), Qt::RightButton, {}, at);
      } else if (way == MenuKey) {
        PressMenuKey(focus);
      } else {
        QTest::keyPress(focus, Qt::Key_F10, Qt::ShiftModifier);
        QTest::keyRelease(alive(), Qt::Key_F10, Qt::ShiftModifier);
      }
      QMenu* menu = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
      EXPECT_EQ(asked, 0);
      QAction* paste = nullptr;
      for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste"))) paste = action;
      ASSERT_TRUE(paste && paste->isEnabled());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
      QApplication::processEvents();
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      if (QWidget* popup = QApplication::activePopupWidget()) {
        ADD_FAILURE() << "a menu was left open";
        popup->close();
      }
      delete window.data();
    }
  }
  SetErrorReporter(previous);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The cell editor's menu open over a one-line or a word-wrapped text when the window is freed by
// something else (a timer's handler): the menu goes with its editor; left open, its Paste chosen
// by its mnemonic would reach nothing of the freed grid.
TEST(WindowFreedByAKey, TheEditorsMenuOpenWhenItsWindowIsFreedGoesWithIt) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const bool wrapped : {false, true}) {
    {
      SCOPED_TRACE(wrapped ? "word-wrapped" : "one line");
      GridDb d(5);
      QPointer<QWidget> window;
      RecordingGrid* grid = GridInOwnWindow(window);
      grid->SetOptions(grid->Options() | dgEditing);
      grid->SetDataSource(&d.source);
      d.items.Open();
      grid->GetColumn(1)->SetWordWrap(wrapped);
      grid->SetRowLines(wrapped ? 3 : 1);
      ASSERT_TRUE(ShowActive(grid));
      QTest::keyClick(grid, Qt::Key_Right);
      QTest::keyClick(grid, Qt::Key_F2);
      QApplication::processEvents();
      ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
      PressMenuKey(QApplication::focusWidget());
      QMenu* shown = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
      const QPointer<QMenu> menu(shown);
      delete window.data();
      QApplication::processEvents();
      if (menu && menu->isVisible()) {
        ADD_FAILURE() << "the menu stayed open over the freed window";
        QTest::keyClick(menu, Qt::Key_P);
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }));
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
  }
  SetErrorReporter(previous);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A paste of more lines than records are left below the current one appends the rest as new
// records; the dataset's handler of the new record (its start, or the defaults it is given, or the
// post of the record before it) frees the window. The paste ends there: nothing of the grid or its
// columns is read afterwards, the handler is asked once.
TEST(WindowFreedByAKey, APasteThatAppendsRecordsWhoseHandlerFreesTheGridTouchesNothingOfIt) {
  enum When { kBeforeInsert, kNewRecord, kAfterPost };
  const struct {
    const char* what;
    When when;
  } ways[] = {{"the new record's start", kBeforeInsert},
              {"the new record's defaults", kNewRecord},
              {"the post of the record before it", kAfterPost}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    GridDb d(2);
    QPointer<QWidget> window;
    QPointer<RecordingGrid> grid = GridInOwnWindow(window);
    grid->SetOptions(grid->Options() | dgEditing);
    grid->SetEditActions(geaCutX | geaCopyX | geaPasteX | geaDeleteX | geaSelectAllX);
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    grid->SetSelectedIndex(1);
    d.items.Last();
    QGuiApplication::clipboard()->setText(QStringLiteral("last\nnew one\nnew two\n"));
    ASSERT_EQ(d.items.State(), dsBrowse);
    int asked = 0;
    const auto freeWindow = [&](DataSet&) {
      ++asked;
      delete window.data();
    };
    Event<DataSet&>& event = w.when == kBeforeInsert ? d.items.BeforeInsert
                             : w.when == kNewRecord  ? d.items.OnNewRecord
                                                     : d.items.AfterPost;
    const Subscription closing = event.Subscribe(freeWindow);
    QTest::keyPress(grid.data(), Qt::Key_V, Qt::ControlModifier);
    QWidget standIn;
    QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The same paste whose handler of the first appended record's post frees the window: the paste
// ends with that record written and starts no further record the freed grid would have asked for.
TEST(WindowFreedByAKey, APasteWhoseAppendedRecordsPostFreesTheGridStartsNoFurtherRecord) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  GridDb d(2);
  QPointer<QWidget> window;
  QPointer<RecordingGrid> grid = GridInOwnWindow(window);
  grid->SetOptions(grid->Options() | dgEditing);
  grid->SetEditActions(geaCutX | geaCopyX | geaPasteX | geaDeleteX | geaSelectAllX);
  grid->SetDataSource(&d.source);
  d.items.Open();
  ASSERT_TRUE(ShowActive(grid));
  grid->SetSelectedIndex(1);
  d.items.Last();
  QGuiApplication::clipboard()->setText(QStringLiteral("last\nnew one\nnew two\n"));
  ASSERT_EQ(d.items.State(), dsBrowse);
  int posts = 0;
  int starts = 0;
  const Subscription counting = d.items.BeforeInsert.Subscribe([&](DataSet&) { ++starts; });
  const Subscription closing = d.items.AfterPost.Subscribe([&](DataSet&) {
    // The first post is the current record's; the second the first appended one's.
    if (++posts == 2) delete window.data();
  });
  QTest::keyPress(grid.data(), Qt::Key_V, Qt::ControlModifier);
  QWidget standIn;
  QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, Qt::Key_V, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(d.items.RecordCount(), 3);
  delete window.data();
  SetErrorReporter(previous);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}


// A paste of three lines into a new record the user started with Insert, or appended after the
// last record, whose handler of a post frees the window (at the first post, or at the last
// line's): no record is started after that post, the dataset is left browsing.
TEST(WindowFreedByAKey, APasteOfNewRecordsWhosePostFreesTheGridStartsNoRecordAfterIt) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const bool inserted : {false, true}) {
    for (const bool lastLine : {false, true}) {
      SCOPED_TRACE(std::string(inserted ? "inserted" : "appended") + (lastLine ? ", last line" : ", first post"));
      GridDb d(2);
      QPointer<QWidget> window;
      QPointer<RecordingGrid> grid = GridInOwnWindow(window);
      grid->SetOptions(grid->Options() | dgEditing);
      grid->SetEditActions(geaCutX | geaCopyX | geaPasteX | geaDeleteX | geaSelectAllX);
      grid->SetDataSource(&d.source);
      d.items.Open();
      ASSERT_TRUE(ShowActive(grid));
      grid->SetSelectedIndex(1);
      if (inserted) {
        QTest::keyClick(grid.data(), Qt::Key_Insert);
        ASSERT_EQ(d.items.State(), dsInsert);
      } else {
        d.items.Last();
        ASSERT_EQ(d.items.State(), dsBrowse);
      }
      QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\nthree\n"));
      // Appended after the last record, its line is written there and posted first.
      const int postsInAll = 3;
      const int freeAt = lastLine ? postsInAll : 1;
      int posts = 0;
      int startsAfter = 0;
      const Subscription counting = d.items.BeforeInsert.Subscribe([&](DataSet&) {
        if (posts >= freeAt) ++startsAfter;
      });
      const Subscription closing = d.items.AfterPost.Subscribe([&](DataSet&) {
        if (++posts == freeAt) delete window.data();
      });
      QTest::keyPress(grid.data(), Qt::Key_V, Qt::ControlModifier);
      QWidget standIn;
      QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, Qt::Key_V, Qt::ControlModifier);
      QApplication::processEvents();
      EXPECT_TRUE(window.isNull());
      EXPECT_EQ(posts, freeAt);
      EXPECT_EQ(startsAfter, 0);
      EXPECT_EQ(d.items.State(), dsBrowse);
      delete window.data();
    }
  }
  SetErrorReporter(previous);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
// A cell editor's up-down button steps the cell's number; the press starts the record's edit and
// the dataset's handler for it frees the window. Nothing of the grid, its editor or the pressed
// button is read afterwards; the handler is asked once.
TEST(WindowFreedByAKey, AStepButtonWhoseEditStartFreesTheGridTouchesNothingOfIt) {
  const struct {
    const char* what;
    bool upper;
  } halves[] = {{"upper half", true}, {"lower half", false}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& half : halves) {
    SCOPED_TRACE(half.what);
    GridDb d(5);
    QPointer<QWidget> window;
    QPointer<RecordingGrid> grid = GridInOwnWindow(window);
    grid->SetOptions(grid->Options() | dgEditing | dgAlwaysShowEditor);
    grid->SetDataSource(&d.source);
    d.items.Open();
    grid->GetColumn(3)->SetButtonStyle(cbsUpDown);
    ASSERT_TRUE(ShowActive(grid));
    grid->SetSelectedIndex(3);
    QTest::keyClick(grid.data(), Qt::Key_F2);
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    TEditButtonControlX* button = nullptr;
    for (auto* control : grid->InplaceEditor()->findChildren<TEditButtonControlX*>())
      if (control->isVisible()) button = control;
    ASSERT_NE(button, nullptr);
    const QPoint at(button->width() / 2, half.upper ? button->height() / 4 : button->height() * 3 / 4);
    ASSERT_EQ(d.items.State(), dsBrowse);
    int asked = 0;
    const Subscription closing = d.items.BeforeEdit.Subscribe([&](DataSet&) {
      ++asked;
      delete window.data();
    });
    QPointer<TEditButtonControlX> target(button);
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    QWidget standIn;
    QTest::mouseRelease(target ? static_cast<QWidget*>(target.data()) : &standIn, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
  SetErrorReporter(previous);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A cut or delete of selected records (picked by Shift+Down, or all of them by Ctrl+A) whose
// dataset handler of the first record's delete frees the window; Ctrl+Delete also without the
// grid's delete action, when the selected rows delete their records themselves. The walk ends
// there: no further record is deleted, nothing of the grid or its selection is read afterwards,
// the handler is asked once.
TEST(WindowFreedByAKey, ACutOfSelectedRecordsWhoseDeleteFreesTheGridTouchesNothingOfIt) {
  const int clipboard = geaCutX | geaCopyX | geaPasteX | geaSelectAllX;
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool all;
    int actions;
  } ways[] = {{"Ctrl+X", Qt::Key_X, Qt::ControlModifier, false, clipboard | geaDeleteX},
              {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, false, clipboard | geaDeleteX},
              {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, false, clipboard | geaDeleteX},
              {"Ctrl+Delete without the delete action", Qt::Key_Delete, Qt::ControlModifier, false, clipboard},
              {"Ctrl+X of all records", Qt::Key_X, Qt::ControlModifier, true, clipboard | geaDeleteX}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    GridDb d(5);
    QPointer<QWidget> window;
    QPointer<RecordingGrid> grid = GridInOwnWindow(window);
    grid->SetOptions((grid->Options() | dgEditing | dgMultiSelect) & ~dgConfirmDelete);
    grid->SetEditActions(w.actions);
    grid->SetAllowedSelections(gstRecordBookmarks | gstAll);
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    if (w.all) {
      QTest::keyClick(grid.data(), Qt::Key_A, Qt::ControlModifier);
      ASSERT_EQ(grid->Selection().SelectionType(), gstAll);
    } else {
      QTest::keyClick(grid.data(), Qt::Key_Down, Qt::ShiftModifier);
      QTest::keyClick(grid.data(), Qt::Key_Down, Qt::ShiftModifier);
      ASSERT_EQ(grid->Selection().SelectionType(), gstRecordBookmarks);
      ASSERT_GE(grid->SelectedRowCount(), 2);
    }
    ASSERT_EQ(d.items.State(), dsBrowse);
    int asked = 0;
    const Subscription closing = d.items.BeforeDelete.Subscribe([&](DataSet&) {
      ++asked;
      delete window.data();
    });
    QTest::keyPress(grid.data(), w.key, w.mods);
    QWidget standIn;
    QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, w.key, w.mods);
    QApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(d.items.RecordCount(), 4);
    delete window.data();
  }
  SetErrorReporter(previous);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The same ways, with the window freed by the handler before or after a delete, at the first
// record the walk deletes or at its last one: the walk ends there, nothing of the grid or its
// selection is read afterwards, and the records before are gone.
TEST(WindowFreedByAKey, ACutOfSelectedRecordsFreedBeforeOrAfterTheFirstOrLastDeleteEndsThere) {
  const int clipboard = geaCutX | geaCopyX | geaPasteX | geaSelectAllX;
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool all;
    int actions;
  } ways[] = {{"Ctrl+X", Qt::Key_X, Qt::ControlModifier, false, clipboard | geaDeleteX},
              {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, false, clipboard | geaDeleteX},
              {"Ctrl+Delete without the delete action", Qt::Key_Delete, Qt::ControlModifier, false, clipboard},
              {"Ctrl+X of all records", Qt::Key_X, Qt::ControlModifier, true, clipboard | geaDeleteX},
              {"Ctrl+Delete of all records", Qt::Key_Delete, Qt::ControlModifier, true, clipboard | geaDeleteX}};
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const auto& w : ways) {
    for (const bool after : {false, true}) {
      for (const bool last : {false, true}) {
        SCOPED_TRACE(std::string(w.what) + (after ? ", after" : ", before") + (last ? " the last" : " the first"));
        GridDb d(5);
        QPointer<QWidget> window;
        QPointer<RecordingGrid> grid = GridInOwnWindow(window);
        grid->SetOptions((grid->Options() | dgEditing | dgMultiSelect) & ~dgConfirmDelete);
        grid->SetEditActions(w.actions);
        grid->SetAllowedSelections(gstRecordBookmarks | gstAll);
        grid->SetDataSource(&d.source);
        d.items.Open();
        ASSERT_TRUE(ShowActive(grid));
        int walk = 5;
        if (w.all) {
          QTest::keyClick(grid.data(), Qt::Key_A, Qt::ControlModifier);
          ASSERT_EQ(grid->Selection().SelectionType(), gstAll);
        } else {
          QTest::keyClick(grid.data(), Qt::Key_Down, Qt::ShiftModifier);
          QTest::keyClick(grid.data(), Qt::Key_Down, Qt::ShiftModifier);
          ASSERT_EQ(grid->Selection().SelectionType(), gstRecordBookmarks);
          walk = grid->SelectedRowCount();
          ASSERT_GE(walk, 2);
        }
        const int at = last ? walk : 1;
        int deletes = 0;
        const auto count = [&](DataSet&) {
          if (++deletes == at) delete window.data();
        };
        const Subscription closing =
            after ? d.items.AfterDelete.Subscribe(count) : d.items.BeforeDelete.Subscribe(count);
        QTest::keyPress(grid.data(), w.key, w.mods);
        QWidget standIn;
        QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, w.key, w.mods);
        QApplication::processEvents();
        EXPECT_EQ(deletes, at);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(d.items.RecordCount(), 5 - at);
        EXPECT_EQ(d.items.State(), dsBrowse);
        EXPECT_FALSE(d.items.ControlsDisabled());
        delete window.data();
      }
    }
  }
  SetErrorReporter(previous);
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}


// Ctrl+Delete without the grid's delete action, the selected rows deleting their records
// themselves, whose handler before the first delete deletes the selected records again: the
// window freed by the handler of the inner walk's delete ends both walks there, the outer one
// reading nothing of the freed list.
TEST(WindowFreedByAKey, SelectedRowsDeletedAgainByAHandlerWhoseInnerDeleteFreesTheGridEndBothWalks) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  GridDb d(5);
  QPointer<QWidget> window;
  QPointer<RecordingGrid> grid = GridInOwnWindow(window);
  grid->SetOptions((grid->Options() | dgEditing | dgMultiSelect) & ~dgConfirmDelete);
  grid->SetEditActions(geaCutX | geaCopyX | geaPasteX | geaSelectAllX);
  grid->SetAllowedSelections(gstRecordBookmarks | gstAll);
  grid->SetDataSource(&d.source);
  d.items.Open();
  ASSERT_TRUE(ShowActive(grid));
  QTest::keyClick(grid.data(), Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(grid.data(), Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_GE(grid->SelectedRowCount(), 2);
  int deletes = 0;
  const auto handler = [&](DataSet&) {
    ++deletes;
    if (deletes == 1) grid->SelectedRows().DeleteRecords();
    else if (deletes == 2) delete window.data();
  };
  const Subscription s = d.items.BeforeDelete.Subscribe(handler);
  QTest::keyPress(grid.data(), Qt::Key_Delete, Qt::ControlModifier);
  QWidget standIn;
  QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &standIn, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(deletes, 2);
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(d.items.ControlsDisabled());
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  delete window.data();
  SetErrorReporter(previous);
}
// The window closed and freed while the delete question of Ctrl+Delete is open, with the focus
// in the grid or in its cell editor: nothing is deleted through the freed grid, nothing of it is
// read afterwards.
TEST(WindowFreedByAKey, CtrlDeleteWhoseQuestionOutlivesTheWindow) {
  for (const bool inEditor : {false, true}) {
    SCOPED_TRACE(inEditor ? "in the editor" : "in the grid");
    GridDb d(5);
    QPointer<QWidget> window;
    RecordingGrid* grid = GridInOwnWindow(window);
    grid->SetOptions(grid->Options() | dgEditing | dgConfirmDelete);
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_TRUE(ShowActive(grid));
    if (inEditor) {
      QTest::keyClick(grid, Qt::Key_F2);
      ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    }
    int asked = 0;
    const TGridConfirmX previous = SetGridConfirm([&](QWidget*, const QString&) {
      ++asked;
      delete window.data();
      return true;
    });
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QPointer<QWidget> target(focus);
    QTest::keyPress(focus, Qt::Key_Delete, Qt::ControlModifier);
    QWidget standIn;
    QTest::keyRelease(target ? target.data() : &standIn, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    SetGridConfirm(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(d.items.RecordCount(), 5);
    delete window.data();
  }
}

}  // namespace
}  // namespace velmora::grid
