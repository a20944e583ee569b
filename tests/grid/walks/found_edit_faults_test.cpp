// Faults of editing in the grid that the grid walks found, and one of their paint, each as a
// plain test of the behaviour expected: a real grid over a real SQLite file, worked with real
// keys and mouse, pixels judged against a fresh paint.
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmora::grid::found_edit_faults {

// items (ID, Name, Price, Qty) over SQLite, a shown grid that always shows its editor, a column
// for each field, Price's read-only, the focus in the grid on the first record.
class FoundEditFaults : public ItemsGridOfFour {
 protected:
  FoundEditFaults() : ItemsGridOfFour([](RecordingGrid& g) {
    g.GetColumn(1)->SetReadOnly(true);
    g.SetOptions(g.Options() | dgEditing | dgAlwaysShowEditor);
  }) {}
};

// Other code has the record in edit; the keys that cut, clear or paste the editor's selection
// (and on X11 the desktop's own Ctrl+K, Ctrl+U and middle-button paste) leave a read-only
// column's cell as it was: the editor's text, the record and the stored value.
// A writable cell of the same record still takes them.
TEST_F(FoundEditFaults, AReadOnlyColumnsCellKeepsItsTextUnderCutClearAndPaste) {
  struct Way {
    const char* what;
    std::function<void(TInplaceEdit*)> use;
  };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers) {
    return [k, modifiers](TInplaceEdit*) { QTest::keyClick(QApplication::focusWidget(), k, modifiers); };
  };
  std::vector<Way> ways = {{"Ctrl+X", key(Qt::Key_X, Qt::ControlModifier)},    {"Shift+Delete", key(Qt::Key_Delete, Qt::ShiftModifier)},
                           {"Delete", key(Qt::Key_Delete, Qt::NoModifier)},    {"Backspace", key(Qt::Key_Backspace, Qt::NoModifier)},
                           {"Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},    {"Shift+Insert", key(Qt::Key_Insert, Qt::ShiftModifier)}};
  if (desktop_editing::HasDesktopEditingWays()) {
    for (const auto& way : desktop_editing::DesktopEditingWays())
      ways.push_back({way.what, [use = way.use](TInplaceEdit* editor) { use(editor->LineBody()); }});
  }
  QApplication::clipboard()->setText(QStringLiteral("42"));
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    d.items.First();
    d.items.Edit();
    grid.SetSelectedIndex(1);
    QApplication::processEvents();
    TInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    ASSERT_EQ(editor->Text().toStdString(), "1.5");
    editor->SelectAll();
    if (QApplication::clipboard()->supportsSelection()) QApplication::clipboard()->setText(QStringLiteral("42"), QClipboard::Selection);
    way.use(editor);
    QApplication::processEvents();
    EXPECT_EQ(editor->Text().toStdString(), "1.5");
    EXPECT_EQ(d.F("Price")->AsString().toStdString(), "1.5");
    // Moving to the next record posts.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(Stored("Price", 1).toStdString(), "1.5");
  }
  // The Name cell takes the cut.
  d.items.First();
  grid.SetSelectedIndex(0);
  QApplication::processEvents();
  grid.InplaceEditor()->SelectAll();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_NE(Stored("Name", 1).toStdString(), "item 1");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "item 1");
}

// Name, ID (hidden), Price and Qty 90 wide with Name again as a contra column and a footer row,
// in a grid where Qty runs under the contra column. After a sideways scroll the footer beside
// the contra column shows what a fresh paint shows (it kept the column line of the columns' old
// end).
TEST(FoundEditFaultsFooter, TheFooterBesideAContraColumnIsShownAsPaintedAfterASidewaysScroll) {
  GridDb d(6);
  RecordingGrid grid;
  for (const char* name : {"Name", "ID", "Price", "Qty", "Name"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  for (int i = 0; i < 5; ++i) grid.GetColumn(i)->SetWidth(90);
  grid.SetFooterRowCount(1);
  grid.SumList().SetActive(true);
  grid.SetContraColCountSetting(1);
  ShowGrid(grid, d.source, 376, 164);
  d.items.Open();
  grid.GetColumn(1)->SetVisible(false);
  grid.setFocus();
  QApplication::processEvents();
  ASSERT_EQ(OffFreshPaint(grid), 0);
  const int qty = grid.IndicatorOffset() + 3;
  const int qtyEnd = RightOf(grid.CellRect(qty, 1));
  // A click on the contra column's cell of the current record makes Qty, which runs under the
  // contra column, current and scrolls it into view: the columns then end short of the contra
  // column.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(qty + 1, grid.Row()).center());
  QApplication::processEvents();
  ASSERT_EQ(grid.Row(), grid.TitleOffset());
  ASSERT_LT(RightOf(grid.CellRect(qty, 1)), qtyEnd);
  EXPECT_EQ(OffFreshPaint(grid), 0);
}

// items over SQLite in a shown grid with a column for each field 90 wide, Name frozen, the focus
// in the grid on the first record, the editor shown only when typing starts.
class FoundEditUndo : public ::testing::Test {
 protected:
  FoundEditUndo() {
    d.items.Open();
    for (const char* name : {"Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    for (int i = 0; i < 3; ++i) grid.GetColumn(i)->SetWidth(90);
    grid.SetOptions(grid.Options() | dgEditing | dgColumnResize);
    // Name stays in view when the grid scrolls sideways.
    grid.SetFrozenCols(1);
    ShowGrid(grid, d.source, 420, 240);
    FocusTheGrid();
  }
  void FocusTheGrid() {
    grid.activateWindow();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
  }
  // An input method commits the text into the current cell (the editor opens on it).
  static void Commit(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QApplication::processEvents();
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
  }
  // A click on the sizing border at the end of Name's title: the press writes the editor's text
  // into the field and hides the editor; the record stays in edit.
  void ClickNamesSizingBorder() {
    const QRect title = grid.CellRect(grid.IndicatorOffset(), 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right(), title.center().y()));
    QApplication::processEvents();
  }
  // What a user pressing Enter expects: the text the editor shows then is the field's after it;
  // with no editor shown, the field keeps what was written.
  void EnterKeepsWhatTheEditorShows(const QString& written) {
    TInplaceEdit* editor = grid.InplaceEditor();
    const QString shown = editor && editor->isVisible() ? editor->Text() : written;
    Key(Qt::Key_Return);
    EXPECT_EQ(d.F("Name")->AsString().toStdString(), shown.toStdString());
  }

  GridDb d{4};
  RecordingGrid grid;
};

// The ways a user takes back or redoes typing in the editor.
struct UndoWay {
  const char* what;
  std::function<void(TInplaceEdit*)> use;
};
std::vector<UndoWay> UndoWays() {
  const auto keys = [](std::vector<QKeyCombination> combos) {
    return [combos](TInplaceEdit*) {
      for (const QKeyCombination combo : combos) {
        QTest::keyClick(QApplication::focusWidget(), combo.key(), combo.keyboardModifiers());
        QApplication::processEvents();
      }
    };
  };
  const auto menu = [](TInplaceEdit* editor) {
    QLineEdit* line = editor->LineBody();
    const QPoint at(5, line->height() / 2);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, line->mapToGlobal(at));
    QApplication::sendEvent(line, &request);
    QMenu* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    if (QAction* undo = shown->findChild<QAction*>(QStringLiteral("edit-undo")); undo && undo->isEnabled()) undo->trigger();
    shown->close();
    // The closed menu hands the focus back to the editor.
    if (!QTest::qWaitFor([line] { return !QApplication::activePopupWidget() && QApplication::focusWidget() == line; }, 1000))
      line->setFocus(Qt::PopupFocusReason);
  };
  const QKeyCombination undo(Qt::ControlModifier, Qt::Key_Z);
  const QKeyCombination redo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
  return {{"Ctrl+Z", keys({undo})}, {"Ctrl+Z, Ctrl+Shift+Z, Ctrl+Z", keys({undo, redo, undo})}, {"the menu's Undo", menu}};
}

// Typed text is written by a click on a column's sizing border, the record staying in edit;
// then the grid moves under the hidden editor. An undo there, and Enter after it, leave what
// the editor shows in the field (the editor came back over its cell with the text and undo
// history from before the write, and its changes reached no cell).
TEST_F(FoundEditUndo, EnterAfterAnUndoKeepsTheTextTheEditorShows) {
  struct Move {
    const char* what;
    int width;
    std::function<void(RecordingGrid&)> make;
  };
  const std::vector<Move> moves = {
      {"the window resized", 420, [](RecordingGrid& g) { g.window()->resize(560, 380); }},
      {"the grid scrolled sideways", 220,
       [](RecordingGrid& g) { g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
      {"a column resized", 420, [](RecordingGrid& g) { g.GetColumn(1)->SetWidth(40); }},
      {"a column moved", 420, [](RecordingGrid& g) { g.GetColumn(2)->SetIndex(1); }}};
  for (const Move& move : moves)
    for (const UndoWay& undo : UndoWays()) {
      SCOPED_TRACE(std::string(move.what) + ", " + undo.what);
      d.items.Cancel();
      grid.window()->resize(move.width, 240);
      for (int i = 0; i < 3; ++i) grid.GetColumn(i)->SetWidth(90);
      grid.SetSelectedIndex(0);
      FocusTheGrid();
      Commit(QStringLiteral("瞺™"));
      ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
      ClickNamesSizingBorder();
      ASSERT_EQ(d.F("Name")->AsString(), QStringLiteral("瞺™"));
      ASSERT_EQ(d.items.State(), dsEdit);
      move.make(grid);
      QApplication::processEvents();
      grid.SetSelectedIndex(0);
      QApplication::processEvents();
      if (grid.InplaceEditor()->isVisible()) undo.use(grid.InplaceEditor());
      EnterKeepsWhatTheEditorShows(QStringLiteral("瞺™"));
    }
}

// Text typed into Name, then other code makes the cell one that may not change while its editor
// stays: undo and redo are changes like typing, and the editor keeps its text.
TEST_F(FoundEditUndo, ACellThatMayNoLongerChangeTakesNoUndo) {
  struct Lock {
    const char* what;
    std::function<void(RecordingGrid&, GridDb&, bool)> set;
  };
  const std::vector<Lock> locks = {{"the grid read-only", [](RecordingGrid& g, GridDb&, bool on) { g.SetReadOnly(on); }},
                                   {"the field read-only", [](RecordingGrid&, GridDb& data, bool on) { data.F("Name")->SetReadOnly(on); }}};
  for (const Lock& lock : locks)
    for (const UndoWay& undo : UndoWays()) {
      SCOPED_TRACE(std::string(lock.what) + ", " + undo.what);
      FocusTheGrid();
      Commit(QStringLiteral("瞺™"));
      TInplaceEdit* editor = grid.InplaceEditor();
      ASSERT_TRUE(editor && editor->isVisible());
      lock.set(grid, d, true);
      QApplication::processEvents();
      ASSERT_TRUE(editor->isVisible());
      const QString typed = editor->Text();
      ASSERT_TRUE(typed.endsWith(QStringLiteral("瞺™")));
      undo.use(editor);
      EXPECT_EQ(editor->Text().toStdString(), typed.toStdString());
      lock.set(grid, d, false);
      d.items.Cancel();
      QApplication::processEvents();
    }
}

}  // namespace velmora::grid::found_edit_faults
