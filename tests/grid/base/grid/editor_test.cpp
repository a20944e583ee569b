// The in-place editor as the user meets it: F2 and Enter, the editor always shown, Right at the
// end and inside the text, a read-only cell refusing every change, the text handed back to its
// cell when the cell changes, the editor following its cell while the grid scrolls, typing on
// the grid, and a quick second click arriving as a double click.
#include "grid/base/tools/error_reporter.h"
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/grid/base/grid/input_grid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;
using velmora::grid::testing::CellCentre;
using velmora::grid::testing::ShownGrid;

namespace {

struct EditorGrid : ShownGrid {
  explicit EditorGrid(TGridOptionsX extra = 0, int editLimit = 0) : ShownGrid(kDefaultGridOptions | goEditing) {
    grid->editLimit = editLimit;
    grid->texts[{1, 1}] = QStringLiteral("abc");
    grid->texts[{1, 2}] = QStringLiteral("def");
    grid->SetOptions(grid->GridOptions() | extra);
  }
  QLineEdit* Line() const { return Editor()->LineBody(); }
};

TEST(GridEditor, F2ShowsTheEditorAndEnterHidesIt) {
  EditorGrid s;
  EXPECT_FALSE(s.EditorShown());
  s.Key(Qt::Key_F2);
  ASSERT_TRUE(s.EditorShown());
  EXPECT_EQ(s.Editor()->geometry(), s.grid->CalcCellDrawRect(1, 1));
  EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abc"));
  EXPECT_TRUE(s.Editor()->EditHasFocus());
  EXPECT_FALSE(s.Line()->hasSelectedText());
  EXPECT_EQ(s.Line()->cursorPosition(), 3);
  EXPECT_EQ(s.grid->InplaceCol(), 1);
  s.Key(Qt::Key_Return);
  EXPECT_FALSE(s.EditorShown());
  EXPECT_FALSE(s.grid->EditorMode());
  EXPECT_EQ(s.grid->InplaceCol(), -1);
  EXPECT_EQ(QApplication::focusWidget(), s.grid);
  ASSERT_FALSE(s.grid->handedOver.empty());
  EXPECT_EQ(s.grid->handedOver.back().first, GridCoordX(1, 1));
  EXPECT_EQ(s.grid->handedOver.back().second, QStringLiteral("abc"));
  // Enter on the grid brings it back, the whole text selected.
  s.Key(Qt::Key_Return);
  ASSERT_TRUE(s.EditorShown());
  EXPECT_EQ(s.Line()->selectedText(), QStringLiteral("abc"));
}

TEST(GridEditor, EnterWithTheEditorAlwaysShownTogglesTheSelection) {
  EditorGrid s(goAlwaysShowEditor);
  ASSERT_TRUE(s.EditorShown());
  s.Editor()->setFocus();
  EXPECT_EQ(s.Line()->selectedText(), QStringLiteral("abc"));
  s.Key(Qt::Key_Return);
  EXPECT_TRUE(s.EditorShown());
  EXPECT_FALSE(s.Line()->hasSelectedText());
  EXPECT_EQ(s.Line()->cursorPosition(), 3);
  s.Key(Qt::Key_Return);
  EXPECT_EQ(s.Line()->selectedText(), QStringLiteral("abc"));
}

TEST(GridEditor, RightMovesTheCaretUntilTheEndThenTheCell) {
  EditorGrid s(goAlwaysShowEditor);
  s.Editor()->setFocus();
  s.Editor()->SetCursorPosition(1);
  s.Key(Qt::Key_Right);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
  EXPECT_EQ(s.Line()->cursorPosition(), 2);
  s.Key(Qt::Key_Right);
  EXPECT_EQ(s.Line()->cursorPosition(), 3);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
  s.Key(Qt::Key_Right);
  EXPECT_EQ(s.grid->Current(), GridCoordX(2, 1));
  // The editor stays, now over the new cell, and Left with the caret at the start goes back.
  ASSERT_TRUE(s.EditorShown());
  EXPECT_EQ(s.grid->InplaceCol(), 2);
  s.Editor()->SetCursorPosition(0);
  s.Key(Qt::Key_Left);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
}

TEST(GridEditor, ReadOnlyCellRefusesEveryChange) {
  QApplication::clipboard()->setText(QStringLiteral("zz"));
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString editable;  // the text after the key in a cell that may change
  };
  // The text is "abc" with the caret after "a".
  const Case cases[] = {
      {"typing", Qt::Key_X, Qt::NoModifier, QStringLiteral("axbc")},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("bc")},
      {"Delete", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("ac")},
      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, QStringLiteral("azzbc")},
      {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, QStringLiteral("azzbc")},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, QStringLiteral("ac")},
  };
  for (const int limit : {0, -1}) {
    for (const Case& c : cases) {
      EditorGrid s(0, limit);
      s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown());
      EXPECT_EQ(s.grid->CanEditModify(), limit != -1);
      // Ctrl+X needs a selection: the "b".
      s.Editor()->SetSelection(1, c.key == Qt::Key_X && c.modifiers ? 1 : 0);
      s.Key(c.key, c.modifiers);
      EXPECT_EQ(s.Editor()->Text(), limit == -1 ? QStringLiteral("abc") : c.editable) << c.what << limit;
    }
  }
}

// The desktop's own ways to change a line edit: Ctrl+K and Ctrl+U delete, a middle-button
// release pastes the selection. They exist on X11 only; in a cell that may not change they
// change nothing and nothing reaches the cell.
TEST(GridEditor, TheDesktopsOwnEditingWaysLeaveACellThatMayNotChangeAlone) {
  if (!velmora::desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << velmora::desktop_editing::kNoDesktopEditingWays;
  ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
  QApplication::clipboard()->setText(QStringLiteral("zz"), QClipboard::Selection);
  for (const int limit : {0, -1}) {
    for (const auto& way : velmora::desktop_editing::DesktopEditingWays()) {
      SCOPED_TRACE(way.what);
      EditorGrid s(0, limit);
      s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown());
      s.Editor()->SetCursorPosition(1);
      way.use(s.Line());
      QApplication::processEvents();
      // The way exists: a cell that may change is changed by it.
      if (limit == 0) {
        EXPECT_NE(s.Editor()->Text(), QStringLiteral("abc")) << "not a binding here";
        continue;
      }
      EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abc"));
      s.Key(Qt::Key_Return);
      EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abc"));
    }
  }
}

// The platform's other keys for paste, cut and delete, beside Ctrl+V, Shift+Insert, Ctrl+X,
// Shift+Delete and Delete (on X11: Ctrl+Shift+Insert, F18, F20, Ctrl+D): in a cell that may not
// change they change nothing and nothing reaches the cell; in one that may, they do their work.
TEST(GridEditor, ThePlatformsOtherClipboardAndDeleteKeysLeaveACellThatMayNotChangeAlone) {
  const QList<QKeyCombination> usual = {
      QKeyCombination(Qt::ControlModifier, Qt::Key_V), QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert),
      QKeyCombination(Qt::ControlModifier, Qt::Key_X), QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete),
      QKeyCombination(Qt::Key_Delete)};
  QList<QKeyCombination> others;
  for (const auto binding : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Delete})
    for (const QKeySequence& sequence : QKeySequence::keyBindings(binding))
      if (sequence.count() == 1 && !usual.contains(sequence[0]) && !others.contains(sequence[0]))
        others << sequence[0];
  if (others.isEmpty()) GTEST_SKIP() << "the platform binds no other keys to paste, cut or delete";
  QApplication::clipboard()->setText(QStringLiteral("zz"));
  for (const int limit : {0, -1}) {
    for (const QKeyCombination key : others) {
      SCOPED_TRACE(QKeySequence(key).toString().toStdString() + (limit == -1 ? ", read-only" : ""));
      EditorGrid s(0, limit);
      s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown());
      s.Editor()->SetSelection(1, 1);
      s.Key(key.key(), key.keyboardModifiers());
      // The key is a binding: a cell that may change is changed by it.
      if (limit == 0) {
        EXPECT_NE(s.Editor()->Text(), QStringLiteral("abc")) << "not a binding here";
        continue;
      }
      EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abc"));
      s.Key(Qt::Key_Return);
      EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abc"));
    }
  }
}

// The platform's other undo and redo keys, beside Ctrl+Z and Ctrl+Shift+Z (on X11: F14): text typed
// while the cell could change, then the cell turned read-only with its editor still open; the key
// takes nothing back and nothing forth, as Ctrl+Z does not. While the cell may change, it does.
TEST(GridEditor, ThePlatformsOtherUndoKeysLeaveACellThatMayNoLongerChangeAlone) {
  const auto keys = velmora::desktop_editing::PlatformEditingKeys({QKeySequence::Undo, QKeySequence::Redo});
  if (keys.empty()) GTEST_SKIP() << "the platform binds no other keys to undo or redo";
  for (const auto& undo : keys) {
    for (const bool locked : {false, true}) {
      SCOPED_TRACE(undo.what + (locked ? ", read-only" : ""));
      EditorGrid s;
      s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown());
      s.Key(Qt::Key_X);
      ASSERT_EQ(s.Editor()->Text(), QStringLiteral("abcx"));
      // A redo needs an undo before it.
      const bool redo = undo.usual.keyboardModifiers() & Qt::ShiftModifier;
      if (redo) s.Key(Qt::Key_Z, Qt::ControlModifier);
      const QString before = s.Editor()->Text();
      if (locked) s.grid->SetCanEditModifyFlag(false);
      s.Key(undo.key.key(), undo.key.keyboardModifiers());
      if (!locked) {
        EXPECT_NE(s.Editor()->Text().toStdString(), before.toStdString()) << "not a binding here";
        continue;
      }
      EXPECT_EQ(s.Editor()->Text().toStdString(), before.toStdString());
    }
  }
}

// What an input method puts in place of the text before the caret takes the line edit's own
// delete and insert: in a cell that may not change it changes nothing.
TEST(GridEditor, AnInputMethodReplacementLeavesACellThatMayNotChangeAlone) {
  const struct {
    const char* what;
    QString commit;
    int from;
    int length;
    QString editable;  // the text after it in a cell that may change, caret after "a"
  } cases[] = {
      {"deletes the character before", QString(), -1, 1, QStringLiteral("bc")},
      {"replaces it", QStringLiteral("癨"), -1, 1, QStringLiteral("癨bc")},
  };
  for (const int limit : {0, -1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      EditorGrid s(0, limit);
      s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown());
      s.Editor()->SetCursorPosition(1);
      QInputMethodEvent event;
      event.setCommitString(c.commit, c.from, c.length);
      QApplication::sendEvent(s.Line(), &event);
      QApplication::processEvents();
      EXPECT_EQ(s.Editor()->Text(), limit == -1 ? QStringLiteral("abc") : c.editable) << limit;
      s.Key(Qt::Key_Return);
      EXPECT_EQ(s.grid->Text(1, 1), limit == -1 ? QStringLiteral("abc") : c.editable) << limit;
    }
  }
}

// The menu of a cell that may not change is made over an editor read-only for the moment: it
// offers no paste. After it the editor is as before, its input method too (off for a column
// that takes none).
TEST(GridEditor, TheMenuOfACellThatMayNotChangeLeavesTheEditorAsItWas) {
  QApplication::clipboard()->setText(QStringLiteral("zz"));
  for (const bool inputMethod : {false, true}) {
    EditorGrid s(0, -1);
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    ASSERT_FALSE(s.grid->CanEditModify());
    s.Line()->setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
    const QPoint at(5, s.Line()->height() / 2);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, s.Line()->mapToGlobal(at));
    QApplication::sendEvent(s.Line(), &request);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("edit-paste")), nullptr) << inputMethod;
    menu->close();
    EXPECT_FALSE(s.Line()->isReadOnly()) << inputMethod;
    EXPECT_EQ(s.Line()->testAttribute(Qt::WA_InputMethodEnabled), inputMethod);
  }
}

// The menu of a cell whose modify check fails: opening it asks nothing; its paste chosen asks,
// the failure is told once and counts as a refusal, and the text stays.
TEST(GridEditor, TheMenuOfACellWhoseModifyCheckFailsRefusesItsPaste) {
  QApplication::clipboard()->setText(QStringLiteral("zz"));
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { reports << m; });
  EditorGrid s;
  s.Key(Qt::Key_F2);
  ASSERT_TRUE(s.EditorShown());
  s.grid->modifyFails = true;
  const QPoint at(5, s.Line()->height() / 2);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, s.Line()->mapToGlobal(at));
  QApplication::sendEvent(s.Line(), &request);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
  EXPECT_TRUE(reports.isEmpty());
  QAction* paste = nullptr;
  for (QAction* action : menu->actions())
    if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste"))) paste = action;
  ASSERT_TRUE(paste && paste->isEnabled());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
  ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
  EXPECT_EQ(reports.size(), 1);
  EXPECT_FALSE(s.Line()->isReadOnly());
  EXPECT_EQ(s.Line()->text(), QStringLiteral("abc"));
  SetErrorReporter(previous);
}

TEST(GridEditor, LeavingTheCellHandsTheTextToIt) {
  EditorGrid s;
  s.Key(Qt::Key_F2);
  s.Key(Qt::Key_Z);
  EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abcz"));
  s.Key(Qt::Key_Down);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 2));
  EXPECT_FALSE(s.EditorShown());
  EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abcz"));
  EXPECT_EQ(s.grid->handedOver.back().first, GridCoordX(1, 1));
  EXPECT_EQ(s.grid->Text(1, 2), QStringLiteral("def"));
  // A press on the grid and the focus going elsewhere hand it over as well.
  s.Key(Qt::Key_F2);
  s.Key(Qt::Key_Y);
  s.Click(CellCentre(3, 3));
  EXPECT_FALSE(s.EditorShown());
  EXPECT_EQ(s.grid->Text(1, 2), QStringLiteral("defy"));
  s.Key(Qt::Key_F2);
  s.Key(Qt::Key_W);
  s.other->setFocus();
  EXPECT_FALSE(s.EditorShown());
  EXPECT_FALSE(s.grid->EditorMode());
  EXPECT_EQ(s.grid->Text(3, 3), QStringLiteral("w"));
}

TEST(GridEditor, ScrollingKeepsTheEditorOverItsCell) {
  EditorGrid s;
  s.grid->SetRowCount(20);
  s.grid->SetRow(3);
  s.Key(Qt::Key_F2);
  ASSERT_TRUE(s.EditorShown());
  const QRect before = s.Editor()->geometry();
  s.Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(s.grid->TopRow(), 2);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 3));
  ASSERT_TRUE(s.EditorShown());
  EXPECT_EQ(s.Editor()->geometry(), before.translated(0, -25));
  EXPECT_EQ(s.Editor()->geometry(), s.grid->CalcCellDrawRect(1, 3));
  // The wheel over the editor is the grid's: a notch up moves the cell up, which hides the
  // editor as every cell change does.
  const QPointF at(5, 5);
  QWheelEvent wheel(at, s.Line()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(s.Line(), &wheel);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 2));
  EXPECT_FALSE(s.EditorShown());
}

TEST(GridEditor, TypedLetterArrivesInTheShownEditor) {
  EditorGrid s;
  int keyDowns = 0;
  s.grid->OnKeyDown = [&](TCustomGridX*, int&, int) { ++keyDowns; };
  s.Key(Qt::Key_Q);
  ASSERT_TRUE(s.EditorShown());
  QApplication::processEvents();
  EXPECT_EQ(s.Editor()->Text(), QStringLiteral("q"));
  // The editor gets the character only; the key went down once, on the grid.
  EXPECT_EQ(keyDowns, 1);
  EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("q"));
  // A read-only cell takes no typing: the editor does not even open for it.
  EditorGrid ro(0, -1);
  ro.Key(Qt::Key_F2);
  ro.Key(Qt::Key_Return);
  ro.Key(Qt::Key_Q);
  QApplication::processEvents();
  EXPECT_FALSE(ro.EditorShown());
  EXPECT_EQ(ro.grid->Text(1, 1), QStringLiteral("abc"));
}

// The grid on the first page of two, shown and with the focus.
struct PagedGrid {
  QTabWidget tabs;
  velmora::grid::testing::TextGrid* grid = new velmora::grid::testing::TextGrid;
  explicit PagedGrid(TGridOptionsX extra) {
    grid->SetOptions(kDefaultGridOptions | goEditing | extra);
    grid->texts[{1, 1}] = QStringLiteral("abc");
    tabs.addTab(grid, QStringLiteral("grid"));
    tabs.addTab(new QLineEdit, QStringLiteral("other"));
    tabs.resize(400, 200);
    tabs.show();
    tabs.activateWindow();
    (void)QTest::qWaitForWindowActive(&tabs);
    grid->setFocus();
  }
  // The other page shown, then the grid's again; meanwhile runs while the grid is away.
  void SwitchAwayAndBack(const std::function<void()>& meanwhile = {}) {
    tabs.setCurrentIndex(1);
    QApplication::processEvents();
    if (meanwhile) meanwhile();
    tabs.setCurrentIndex(0);
    QApplication::processEvents();
  }
};

// The editor shown when the page is switched away and back: an editor hidden while the grid
// was hidden stays hidden, one still shown has its cell, and what the user then types where
// the cell is reaches the cell.
TEST(GridEditor, AnEditorHiddenWithItsPageDoesNotComeBackWithoutItsCell) {
  for (const TGridOptionsX extra : {TGridOptionsX(0), TGridOptionsX(goAlwaysShowEditor)}) {
    SCOPED_TRACE(extra);
    PagedGrid s(extra);
    velmora::grid::testing::TextGrid* grid = s.grid;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    TInplaceEdit* editor = grid->InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    s.SwitchAwayAndBack();
    EXPECT_FALSE(editor->isVisible() && grid->InplaceCol() == -1) << "an editor shown for no cell";
    // The user clicks what lies over the cell, puts the caret after the text and types.
    QWidget* under = grid->viewport()->childAt(CellCentre(1, 1));
    if (!under) under = grid->viewport();
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(grid->viewport(), CellCentre(1, 1)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grid->Text(1, 1), QStringLiteral("abcz"));
  }
}

// The grid scrolled by the program while its page is away: the editor always shown comes back
// over its cell, not over the place the cell had.
TEST(GridEditor, AnAlwaysShownEditorFollowsItsCellScrolledWhileItsPageIsAway) {
  PagedGrid s(goAlwaysShowEditor);
  s.grid->SetRowCount(20);
  s.grid->SetRow(3);
  TInplaceEdit* editor = s.grid->InplaceEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  s.SwitchAwayAndBack([&] { s.grid->SetTopRow(2); });
  ASSERT_EQ(s.grid->TopRow(), 2);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->geometry(), s.grid->CalcCellDrawRect(1, 3));
}

TEST(GridEditor, QuickSecondClickArrivesAsADoubleClick) {
  for (const int delay : {100, 1000}) {
    EditorGrid s;
    int doubleClicks = 0;
    s.grid->OnDblClick = [&](TCustomGridX*) { ++doubleClicks; };
    // A press on the current cell opens the editor.
    s.Press(CellCentre(1, 1));
    s.Release(CellCentre(1, 1));
    ASSERT_TRUE(s.EditorShown());
    const quint64 opened = s.Editor()->LastClickTime();
    ASSERT_NE(opened, 0u);
    const QPoint at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, s.Line()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(opened + quint64(delay));
    QApplication::sendEvent(s.Line(), &press);
    EXPECT_EQ(doubleClicks, delay < QApplication::doubleClickInterval() ? 1 : 0) << delay;
    EXPECT_EQ(s.Editor()->LastClickTime(), 0u);
  }
}

}  // namespace

// A key the editor hands to the grid is the grid's even when the grid fails on it: the failure
// is reported once and the key is not handled a second time.
TEST(GridEditor, KeyTheGridFailsOnIsHandledOnce) {
  EditorGrid s;
  s.grid->SetRowCount(10);
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& m) { reports << m; });
  int keyDowns = 0;
  s.grid->OnKeyDown = [&](TCustomGridX*, int& key, int) {
    if (key != Qt::Key_Down && key != Qt::Key_PageDown) return;
    ++keyDowns;
    throw std::runtime_error("the row cannot be left");
  };
  s.Key(Qt::Key_F2);
  ASSERT_TRUE(s.EditorShown());
  for (int key : {Qt::Key_Down, Qt::Key_PageDown}) {
    SCOPED_TRACE(key);
    keyDowns = 0;
    reports.clear();
    s.Key(key);
    EXPECT_EQ(keyDowns, 1);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
  }
  // Without the failure the key moves one row, once.
  s.grid->OnKeyDown = nullptr;
  s.Key(Qt::Key_Down);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 2));
  SetErrorReporter(previous);
}

// A cell whose text cannot be read when the editor comes to it: the failure is reported, the
// text typed in the cell before stays with that cell only, and the editor, shown again, holds the
// cell's own text and hands back nothing of the earlier one.
TEST(GridEditor, ACellThatFailsToLoadGetsNoTextOfAnotherCell) {
  for (const bool alwaysShown : {false, true}) {
    SCOPED_TRACE(alwaysShown ? "editor always shown" : "editor opened by F2");
    EditorGrid s(alwaysShown ? goAlwaysShowEditor : 0);
    s.grid->SetRowCount(10);
    s.grid->texts[{1, 3}] = QStringLiteral("ghi");
    QStringList reports;
    const ErrorReporter previous = SetErrorReporter([&](const QString& m) { reports << m; });
    s.grid->failsToLoadCell = GridCoordX(1, 2);
    s.grid->failsToLoad = 1;
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    s.Key(Qt::Key_Z);
    ASSERT_EQ(s.Editor()->Text(), QStringLiteral("abcz"));
    if (!alwaysShown) {
      // Enter hides the editor; F2 on the next cell opens it there.
      s.Key(Qt::Key_Return);
      s.Key(Qt::Key_Down);
      s.Key(Qt::Key_F2);
    } else {
      s.Key(Qt::Key_Down);
    }
    EXPECT_EQ(s.grid->Current(), GridCoordX(1, 2));
    EXPECT_EQ(reports, QStringList{QStringLiteral("the cell cannot be read")});
    EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abcz"));
    EXPECT_FALSE(s.EditorShown() && s.Editor()->Text() == QStringLiteral("abcz"));
    // Leaving the cell, and coming back to it, hand the earlier text to no cell.
    s.Key(Qt::Key_Down);
    EXPECT_EQ(s.grid->Text(1, 2), QStringLiteral("def"));
    EXPECT_EQ(s.grid->Text(1, 3), QStringLiteral("ghi"));
    s.Key(Qt::Key_Up);
    if (!s.EditorShown()) s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    EXPECT_EQ(s.Editor()->Text(), QStringLiteral("def"));
    s.Key(Qt::Key_Down);
    EXPECT_EQ(s.grid->Text(1, 2), QStringLiteral("def"));
    EXPECT_EQ(reports.size(), 1);
    for (const auto& [cell, text] : s.grid->handedOver)
      EXPECT_FALSE(text == QStringLiteral("abcz") && !(cell == GridCoordX(1, 1))) << cell.X << "," << cell.Y;
    SetErrorReporter(previous);
  }
}

// Text committed by an input method goes the way of typed characters: on the grid it opens the
// editor and arrives there whole (a surrogate pair too); in the shown editor it is inserted; a
// read-only cell takes none of it, nor a drop, and hands nothing to its cell.
TEST(GridEditor, InputMethodTextGoesTheWayOfTypedCharacters) {
  const QString text = QStringLiteral("中文😀");
  auto commit = [](QWidget* target, const QString& committed) {
    QInputMethodEvent event;
    event.setCommitString(committed);
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
  };
  EditorGrid s;
  EXPECT_TRUE(s.grid->testAttribute(Qt::WA_InputMethodEnabled));
  commit(QApplication::focusWidget(), text);
  ASSERT_TRUE(s.EditorShown());
  EXPECT_EQ(s.Editor()->Text(), text);
  EXPECT_EQ(s.grid->Text(1, 1), text);
  commit(QApplication::focusWidget(), QStringLiteral("™"));
  EXPECT_EQ(s.Editor()->Text(), text + QStringLiteral("™"));

  // A read-only cell the editor has met: the commit does not open it.
  EditorGrid ro(0, -1);
  ro.Key(Qt::Key_F2);
  ro.Key(Qt::Key_Return);
  commit(QApplication::focusWidget(), text);
  EXPECT_FALSE(ro.EditorShown());
  ro.Key(Qt::Key_F2);
  ASSERT_TRUE(ro.EditorShown());
  commit(QApplication::focusWidget(), text);
  EXPECT_EQ(ro.Editor()->Text(), QStringLiteral("abc"));
  // Dropped text is refused as well.
  QMimeData dropped;
  dropped.setText(QStringLiteral("丢"));
  const QPoint at = ro.Line()->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ro.Line(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ro.Line(), &drop);
  EXPECT_EQ(ro.Editor()->Text(), QStringLiteral("abc"));
  ro.Key(Qt::Key_Return);
  EXPECT_EQ(ro.grid->Text(1, 1), QStringLiteral("abc"));
}

namespace {

// An input method commits text and starts the next composition in one event. The committed
// characters still go the way of typed ones: a character the cell does not take is refused
// there as when typed, and the composition goes on after what was taken.
TEST(GridEditor, TextCommittedWithANewCompositionKeepsTheCellsCharacterRule) {
  EditorGrid s;
  s.grid->refusedKeys = QStringLiteral("1");
  s.Key(Qt::Key_F2);
  ASSERT_TRUE(s.EditorShown());
  QInputMethodEvent event(QStringLiteral("x"), {});
  event.setCommitString(QStringLiteral("1癨"));
  QApplication::sendEvent(s.Line(), &event);
  QApplication::processEvents();
  EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abc癨"));
  QInputMethodEvent done;
  QApplication::sendEvent(s.Line(), &done);
  s.Key(Qt::Key_Return);
  EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abc癨"));
}

// Ctrl+Enter in the open editor brings a line feed, as it does on the closed cell: the grid's key
// press sees that once, and it is not the Enter that hides the editor or turns its selection.
TEST(GridEditor, CtrlEnterInTheOpenEditorIsALineFeedThatKeepsItOpen) {
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
              {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier},
              {"keypad Ctrl+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}};
  for (const TGridOptionsX extra : {TGridOptionsX(0), TGridOptionsX(goAlwaysShowEditor)}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(::testing::Message() << k.what << (extra ? ", always shown" : ", opened by F2"));
      EditorGrid s(extra);
      QString pressed;
      s.grid->OnKeyPress = [&pressed](TCustomGridX*, QChar& key) { pressed += key; };
      if (extra) s.Editor()->setFocus();
      else s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown());
      const QString selected = s.Line()->selectedText();
      s.Key(k.key, k.modifiers);
      EXPECT_EQ(pressed, QString(QChar(10)));
      EXPECT_TRUE(s.EditorShown());
      EXPECT_TRUE(s.grid->EditorMode());
      EXPECT_TRUE(s.Editor()->EditHasFocus());
      EXPECT_EQ(s.Line()->selectedText(), selected);
      EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abc"));
      // Enter alone still does what it did.
      pressed.clear();
      s.Key(Qt::Key_Return);
      EXPECT_EQ(pressed, QString(QChar(13)));
      EXPECT_EQ(s.EditorShown(), extra != 0);
    }
  }
}

// Alt+Enter is a system key and brings no character: not the Enter that hides the open editor,
// hands its text over or turns its selection.
TEST(GridEditor, AltEnterInTheOpenEditorBringsNoEnter) {
  for (const TGridOptionsX extra : {TGridOptionsX(0), TGridOptionsX(goAlwaysShowEditor)}) {
    for (const auto& [key, modifiers] : {std::pair<Qt::Key, Qt::KeyboardModifiers>{Qt::Key_Return, Qt::AltModifier},
                                         std::pair<Qt::Key, Qt::KeyboardModifiers>{Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier}}) {
      SCOPED_TRACE(::testing::Message() << (key == Qt::Key_Enter ? "keypad " : "") << "Alt+Enter"
                                        << (extra ? ", always shown" : ", opened by F2"));
      EditorGrid s(extra);
      QString pressed;
      s.grid->OnKeyPress = [&pressed](TCustomGridX*, QChar& k) { pressed += k; };
      if (extra) s.Editor()->setFocus();
      else s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown());
      const QString selected = s.Line()->selectedText();
      const size_t handed = s.grid->handedOver.size();
      s.Key(key, modifiers);
      EXPECT_TRUE(pressed.isEmpty()) << int(pressed.isEmpty() ? 0 : pressed.at(0).unicode());
      EXPECT_TRUE(s.EditorShown());
      EXPECT_TRUE(s.grid->EditorMode());
      EXPECT_EQ(s.Line()->selectedText(), selected);
      EXPECT_EQ(s.grid->handedOver.size(), handed);
    }
  }
}

}  // namespace
