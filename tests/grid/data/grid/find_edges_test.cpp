// Finding text: the view after a miss, the find form's Ctrl reversal and
// restart, and incremental search fed by an input method's committed text.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/find_dialog.h"
#include "grid/data/grid/grid_startup.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

namespace velmora::grid {
namespace {

class FindEdges : public ::testing::Test {
 protected:
  FindEdges() {
    DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
    d.items.Open();
    grid.SetOptions(grid.Options() & ~dgEditing);
    ShowGrid(grid, d.source, 500, 220);
    grid.setFocus();
    QApplication::processEvents();
  }
  ~FindEdges() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }
  void GoTo(int id) {
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), {}));
    QApplication::processEvents();
  }

  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
  GridDb d{60};
  RecordingGrid grid;
};

// "Not found: the view returns to the remembered top record and row offset"; "A failed search
// leaves the current record and the view as before".
TEST_F(FindEdges, AMissLeavesTheRecordAndTheViewAsTheyWere) {
  grid.SetSelectedIndex(1);
  GoTo(40);
  // The current record in the middle of the view, not at an edge.
  grid.SetTopRow(std::max(grid.FixedRows(), grid.Row() - 3));
  QApplication::processEvents();
  const int top = grid.TopRow(), row = grid.Row();
  std::string before;
  for (int r = grid.FixedRows(); r < grid.FixedRows() + 8; ++r) before += std::to_string(grid.IdAtRow(r)) + " ";
  for (auto direction : {ldDown, ldUp, ldAll}) {
    SCOPED_TRACE(int(direction));
    EXPECT_FALSE(grid.LocateText(QString(), QStringLiteral("no such text"), lfIgnoreCase | lfAllColumns, direction,
                                 lmAnyPart, ltrAllNodes, 0));
    QApplication::processEvents();
    EXPECT_EQ(Id(), 40);
    EXPECT_EQ(grid.Row(), row);
    std::string after;
    for (int r = grid.FixedRows(); r < grid.FixedRows() + 8; ++r) after += std::to_string(grid.IdAtRow(r)) + " ";
    EXPECT_EQ(after, before) << "rows top..: top " << top << "->" << grid.TopRow();
  }
}

// Holding Ctrl while clicking "Find next" with "Down" searches upwards; after a match "All"
// goes on downwards; a new text starts over from the first record.
TEST_F(FindEdges, FindFormCtrlClickAndRestart) {
  TDBGridXFindDlg dialog;
  grid.SetSelectedIndex(1);
  GoTo(6);
  dialog.Execute(&grid, QString());
  QApplication::processEvents();
  dialog.FindInBox()->setCurrentIndex(1);   // Name
  dialog.MatchingBox()->setCurrentIndex(0); // any part
  dialog.DirectionBox()->setCurrentIndex(1);  // Down
  dialog.TextBox()->setEditText(QStringLiteral("item 1"));
  QTest::mouseClick(dialog.FindButton(), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Id(), 1) << "Ctrl+click with Down searches upwards from 6";
  QTest::mouseClick(dialog.FindButton(), Qt::LeftButton);
  EXPECT_EQ(Id(), 10) << "a plain click with Down searches downwards";

  dialog.DirectionBox()->setCurrentIndex(2);  // All: restarts
  GoTo(30);
  QTest::mouseClick(dialog.FindButton(), Qt::LeftButton);
  EXPECT_EQ(Id(), 1) << "All after a restart starts at the first record";
  QTest::mouseClick(dialog.FindButton(), Qt::LeftButton);
  EXPECT_EQ(Id(), 10) << "All after a match goes on downwards";
}

// Typing while the grid has the focus extends the prefix: text an input method commits is typing.
TEST_F(FindEdges, IncrementalSearchTakesInputMethodCommits) {
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  grid.SetSelectedIndex(1);
  GoTo(1);
  // The grid takes input methods (else a Chinese input method is switched off over it).
  EXPECT_TRUE(grid.testAttribute(Qt::WA_InputMethodEnabled));
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("item 3"));
  QApplication::sendEvent(&grid, &commit);
  QApplication::processEvents();
  EXPECT_EQ(Id(), 3);
  EXPECT_TRUE(grid.IncrementalSearchActive());
  EXPECT_EQ(grid.IncrementalSearchText(), QStringLiteral("item 3"));
}

// Typing b then x where no value starts with bx keeps the search text b (here: "item 2" then "z").
TEST_F(FindEdges, IncrementalMissKeepsTextAndRecord) {
  // Without the find form Ctrl+F belongs to incremental search alone.
  grid.SetOptionsX((grid.OptionsX() | dghIncSearch) & ~dghDialogFind);
  grid.SetSelectedIndex(1);
  GoTo(1);
  QTest::keyClicks(&grid, QStringLiteral("item 2"));
  EXPECT_EQ(Id(), 2);
  QTest::keyClicks(&grid, QStringLiteral("z"));
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(grid.IncrementalSearchText(), QStringLiteral("item 2"));
  // Ctrl+F while active (no find form) searches the current text again from the first record.
  ASSERT_TRUE(grid.IncrementalSearchActive());
  QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);  // next: "item 20"
  ASSERT_EQ(Id(), 20);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Id(), 2);
}

// Ctrl+Enter in a grid taking edits finds the next match of a running search and, with no search
// running, does nothing: it opens no editor either way.
TEST_F(FindEdges, CtrlEnterFindsTheNextMatchAndOpensNoEditor) {
  grid.SetOptions(grid.Options() | dgEditing);
  grid.SetOptionsX((grid.OptionsX() | dghIncSearch | dghPreferIncSearch) & ~dghDialogFind);
  grid.SetSelectedIndex(1);
  GoTo(1);
  QTest::keyClicks(&grid, QStringLiteral("item 2"));
  ASSERT_EQ(Id(), 2);
  ASSERT_TRUE(grid.IncrementalSearchActive());
  QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Id(), 20);
  EXPECT_FALSE(grid.EditorMode());
  EXPECT_FALSE(grid.IsEditorVisible());
  EXPECT_TRUE(grid.IncrementalSearchActive());
  grid.StopIncrementalSearch();
  QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(grid.EditorMode());
}

// With Enter as Tab a running search keeps Ctrl+Enter and Ctrl+Shift+Enter, keypad ones too, for
// its next and previous match: the column stays and no editor opens. Enter ends the search and
// then moves on as Tab does.
TEST_F(FindEdges, EnterAsTabLeavesTheSearchItsCtrlEnterAndEndsItOnEnter) {
  grid.SetOptions(grid.Options() | dgEditing);
  grid.SetOptionsX((grid.OptionsX() | dghIncSearch | dghPreferIncSearch | dghEnterAsTab) & ~dghDialogFind);
  grid.SetSelectedIndex(1);
  GoTo(1);
  QTest::keyClicks(&grid, QStringLiteral("item 2"));
  ASSERT_EQ(Id(), 2);
  ASSERT_TRUE(grid.IncrementalSearchActive());
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int reached;
  } steps[] = {
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 20},
      {"keypad Ctrl+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 21},
      {"Ctrl+Shift+Enter", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, 20},
      {"keypad Ctrl+Shift+Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, 2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    QTest::keyClick(&grid, s.key, s.mods);
    EXPECT_EQ(Id(), s.reached);
    EXPECT_EQ(grid.GetSelectedIndex(), 1);
    EXPECT_TRUE(grid.IncrementalSearchActive());
    EXPECT_FALSE(grid.IsEditorVisible());
  }
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_FALSE(grid.IncrementalSearchActive());
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(grid.GetSelectedIndex(), 2);
  EXPECT_FALSE(grid.IsEditorVisible());
}

// Ctrl+Enter in the open editor is no Enter either: the typed text stays in the open editor and
// nothing is written back to the record.
TEST_F(FindEdges, CtrlEnterInTheOpenEditorWritesNothingBackAndKeepsItOpen) {
  grid.SetOptions(grid.Options() | dgEditing);
  grid.SetSelectedIndex(1);
  GoTo(2);
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_TRUE(grid.IsEditorVisible());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
  ASSERT_EQ(d.items.State(), dsEdit);
  const QString stored = d.F("Name")->Text();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(grid.EditorMode());
  EXPECT_TRUE(grid.IsEditorVisible());
  EXPECT_EQ(grid.InplaceEditor()->Text(), QStringLiteral("item 2x"));
  EXPECT_EQ(d.F("Name")->Text(), stored);
  EXPECT_EQ(d.items.State(), dsEdit);
  d.items.Cancel();
}

}  // namespace
}  // namespace velmora::grid
