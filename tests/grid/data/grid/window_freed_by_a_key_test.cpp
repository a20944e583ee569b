// A data grid whose key handlers close and free its window: Esc, Enter, Tab, Down, F2 and a
// typed letter in the cell editor and a key the grid itself holds while the editor is shown;
// the character's handler on Enter, Space on a check box and typing in the editor, also of text
// an input method commits; typing whose start of the record's edit frees it; and the window freed
// while Ctrl+Delete's question is open. Nothing of the grid or its editor is read afterwards (run
// under AddressSanitizer too), and the handler is asked once.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_selection.h"
#include "tests/support/active_window.h"

#include <QInputMethodEvent>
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
