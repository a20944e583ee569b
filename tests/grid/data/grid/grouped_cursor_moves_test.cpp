// A grouped grid over an in-memory table worked as a user works it: the current row following a
// record that other code moved to (also inside a collapsed group), Tab and Shift+Tab from group
// rows, Insert on a record row taking that record's groups, the row detail panel across a
// click on a group's expand sign, and the always-shown editor across grouping switched off and on.
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/row_detail_panel.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <functional>

namespace velmora::grid {
namespace {

// Pixels where the screen differs from a fresh paint of the grid.
int OffFreshPaint(TDBGridX& grid) {
  const QImage screen = OnScreen(&grid).convertToFormat(QImage::Format_RGB32);
  const QImage fresh = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (screen.size() != fresh.size()) return screen.width() * screen.height();
  int off = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) off += screen.pixel(x, y) != fresh.pixel(x, y);
  return off;
}

// Ten records in groups a, b, c of Cat and x, y of Sub, expanded, with the first column frozen
// and the row detail panel on: "a x #1 #3 #8 y #6 b x #5 y #2 #9 c x #7 #10 y #4".
class GroupedTwoLevelsFrozen : public InMemoryTableGrid {
 protected:
  GroupedTwoLevelsFrozen() {
    AddCatSubRecords(data_, {{"a", "x"}, {"b", "y"}, {"a", "x"}, {"c", "y"}, {"b", "x"},
                             {"a", "y"}, {"c", "x"}, {"a", "x"}, {"b", "y"}, {"c", "x"}}, 10);
    OpenTable();
    ShowGrid(grid_, source_, 500, 420);
    grid_.SetFrozenCols(1);
    grid_.RowDetailPanel().SetActive(true);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2)));
    Grouping().SetActive(true);
    grid_.setFocus();
    QApplication::processEvents();
  }
};

// Ctrl+Home drops a new record the application appended and nobody touched, and lands on the
// first record row. A click of any button, or a middle or right double click, on a group row
// further down then repaints the row left: it kept the current row's look beside the frozen
// column.
TEST_F(GroupedTwoLevelsFrozen, APressAfterADroppedNewRecordRepaintsTheRowShownCurrent) {
  ASSERT_EQ(Rows(), "a x #1 #3 #8 y #6 b x #5 y #2 #9 c x #7 #10 y #4");
  const struct {
    Qt::MouseButton button;
    bool twice;
  } cases[] = {{Qt::LeftButton, false},  {Qt::MiddleButton, false}, {Qt::MiddleButton, true},
               {Qt::RightButton, false}, {Qt::RightButton, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << int(c.button) << (c.twice ? ", double click" : ", click"));
    dataSet_.Append();
    QApplication::processEvents();
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(dataSet_.State(), dsBrowse);
    ASSERT_EQ(CurrentFlat(), 2);
    ASSERT_EQ(grid_.Row(), grid_.TitleOffset() + 2);
    ASSERT_EQ(CurrentId(), 1);
    ASSERT_EQ(OffFreshPaint(grid_), 0);
    // Group b's row of y, well below the first row.
    ASSERT_EQ(Flat(10)->NodeType, gntGroup);
    const QPoint at = grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + 10).center();
    if (c.twice) QTest::mouseDClick(grid_.viewport(), c.button, Qt::NoModifier, at);
    else QTest::mouseClick(grid_.viewport(), c.button, Qt::NoModifier, at);
    // A right press may raise the grid's menu.
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), 10);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 10);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// Ctrl+Home and Ctrl+End over a new record nobody touched drop it and land on the first or last
// record row, as they do without one: the row shown current is the cursor's, and the dataset
// stands on its record. However the record came: Down from the last row, Insert on a record row
// in the middle, Insert where only appending is allowed.
TEST_F(GroupedTwoLevelsFrozen, CtrlHomeAndEndDropAnUntouchedNewRecordAndLandOnTheEdgeRecordRow) {
  ASSERT_EQ(Rows(), "a x #1 #3 #8 y #6 b x #5 y #2 #9 c x #7 #10 y #4");
  const std::string rows = Rows();
  const struct {
    const char* what;
    int from;  // the row the new record is made from
    int key;
    bool appendOnly;
  } ways[] = {{"down from the last row", 18, Qt::Key_Down, false},
              {"insert on a record row", 4, Qt::Key_Insert, false},
              {"insert, append only", 4, Qt::Key_Insert, true}};
  const struct {
    int key;
    int flat;
    qint64 id;
  } ends[] = {{Qt::Key_Home, 2, 1}, {Qt::Key_End, 18, 4}};
  for (const auto& way : ways) {
    for (const auto& end : ends) {
      SCOPED_TRACE(testing::Message() << way.what << (end.key == Qt::Key_Home ? ", Ctrl+Home" : ", Ctrl+End"));
      grid_.SetAllowedOperations(way.appendOnly ? quint8(alopAppendX | alopUpdateX | alopDeleteX)
                                                : quint8(alopInsertX | alopAppendX | alopUpdateX | alopDeleteX));
      GoToFlat(way.from);
      Key(way.key);
      ASSERT_EQ(dataSet_.State(), dsInsert);
      Key(end.key, Qt::ControlModifier);
      EXPECT_EQ(dataSet_.State(), dsBrowse);
      EXPECT_EQ(dataSet_.RecordCount(), 10);
      EXPECT_EQ(Rows(), rows);
      ASSERT_NE(Current(), nullptr);
      EXPECT_EQ(CurrentFlat(), end.flat);
      EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + end.flat);
      EXPECT_EQ(CurrentId(), end.id);
    }
  }
}

// A move of no rows over a new record nobody touched (Ctrl+Page Down on the last row shown, where
// the new record stands) keeps the record and its row, as Down does there.
TEST_F(GroupedTwoLevelsFrozen, AMoveOfNoRowsKeepsTheNewRecordOnItsRow) {
  GoToFlat(18);
  Key(Qt::Key_Down);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  const int flat = CurrentFlat();
  ASSERT_EQ(flat, 19);
  for (const int key : {Qt::Key_PageDown, Qt::Key_Down}) {
    SCOPED_TRACE(key);
    Key(key, Qt::ControlModifier);
    EXPECT_EQ(dataSet_.State(), dsInsert);
    EXPECT_EQ(dataSet_.RecordCount(), 11);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(CurrentFlat(), flat);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + flat);
  }
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat, expanded.
class GroupedCursorMoves : public CatSubTableGrid {
 protected:
  GroupedCursorMoves() {
    ShowGrid(grid_, source_, 500, 300);
    Group(1);
  }
};

// The dataset moved by other code: the grid's current row follows the record, and a record in
// a collapsed group leaves the current row on that group's row without opening it.
TEST_F(GroupedCursorMoves, TheCurrentRowFollowsARecordOtherCodeMovesTo) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  dataSet_.SetRecNo(4);
  QApplication::processEvents();
  EXPECT_EQ(CurrentFlat(), 3);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 3);
  Flat(4)->SetExpanded(false);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b");
  dataSet_.SetRecNo(3);
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a #1 #2 #4 b");
  EXPECT_EQ(CurrentFlat(), 4);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 4);
  EXPECT_EQ(CurrentId(), 3);
}

// Tab on a group row goes to the next row and, on a record row, to the first column that takes
// input; Shift+Tab to the previous row and its last such column.
TEST_F(GroupedCursorMoves, TabAndShiftTabFromAGroupRowLandOnTheEdgeColumns) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  grid_.GetColumn(0)->SetReadOnly(true);
  GoToFlat(4);
  grid_.SetSelectedIndex(1);
  Key(Qt::Key_Tab);
  EXPECT_EQ(CurrentFlat(), 5);
  EXPECT_EQ(grid_.GetSelectedIndex(), 1);
  GoToFlat(4);
  grid_.SetSelectedIndex(1);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(CurrentFlat(), 3);
  EXPECT_EQ(grid_.GetSelectedIndex(), 2);
}

// Shift+Tab from a record row's first column that takes input goes up a row; on a group row
// the current column stays, as on any move onto it, so Down brings the user back to the cell
// left. Only a record or footer row reached takes the last such column.
TEST_F(GroupedCursorMoves, ShiftTabOntoAGroupRowKeepsTheColumn) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  grid_.GetColumn(0)->SetReadOnly(true);
  GoToFlat(5);
  grid_.SetSelectedIndex(1);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(CurrentFlat(), 4);
  EXPECT_EQ(grid_.GetSelectedIndex(), 1);
  Key(Qt::Key_Down);
  EXPECT_EQ(CurrentFlat(), 5);
  EXPECT_EQ(grid_.GetSelectedIndex(), 1);
  // A record row reached takes the last column that takes input.
  GoToFlat(2);
  grid_.SetSelectedIndex(1);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(CurrentFlat(), 1);
  EXPECT_EQ(grid_.GetSelectedIndex(), 2);
}

// Enter as Tab from the open editor over grouped rows moves as Tab does: Shift+Enter from a
// record's first column that takes input onto a group row keeps the column and closes the
// editor; Shift+Enter onto a record row takes its last such column, Enter from there the next
// row's first one. Ctrl+Enter and Alt+Enter move nowhere.
TEST_F(GroupedCursorMoves, EnterAsTabFromTheEditorMovesOverGroupRowsAsTabDoes) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  grid_.SetOptions(grid_.Options() | dgEditing);
  grid_.SetOptionsX(grid_.OptionsX() | dghEnterAsTab);
  grid_.GetColumn(0)->SetReadOnly(true);
  const struct {
    const char* what;
    int fromFlat;
    int fromColumn;
    Qt::KeyboardModifiers mods;
    int flat;
    int column;
  } steps[] = {
      {"Shift+Enter onto a group row", 5, 1, Qt::ShiftModifier, 4, 1},
      {"Shift+Enter onto a record row", 2, 1, Qt::ShiftModifier, 1, 2},
      {"Enter onto the next record row", 1, 2, Qt::NoModifier, 2, 1},
      {"Enter onto a group row", 3, 2, Qt::NoModifier, 4, 1},
      {"Ctrl+Enter", 2, 1, Qt::ControlModifier, 2, 1},
      {"Alt+Enter", 2, 1, Qt::AltModifier, 2, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    GoToFlat(s.fromFlat);
    grid_.SetSelectedIndex(s.fromColumn);
    grid_.setFocus();
    QApplication::processEvents();
    KeyToFocus(grid_, Qt::Key_F2);
    ASSERT_TRUE(grid_.IsEditorVisible());
    KeyToFocus(grid_, Qt::Key_Return, s.mods);
    EXPECT_EQ(CurrentFlat(), s.flat);
    EXPECT_EQ(grid_.GetSelectedIndex(), s.column);
    if (Flat(s.flat)->NodeType == gntGroup) {
      EXPECT_FALSE(grid_.IsEditorVisible());
    }
    KeyToFocus(grid_, Qt::Key_Escape);
  }
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
}

// Insert on a record row: the new record stands before the current one, in its group, and
// keeps that group when posted.
TEST_F(GroupedCursorMoves, InsertOnARecordRowFilesTheNewRecordInThatRecordsGroup) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  GoToFlat(5);  // record 3, group b
  Key(Qt::Key_Insert);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("b"));
  EXPECT_EQ(Current()->GroupParent(), Flat(4));
  dataSet_.FieldByName(QStringLiteral("ID"))->SetValue(5);
  dataSet_.Post();
  QApplication::processEvents();
  EXPECT_EQ(Flat(4)->DataCount(), 2);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 5);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("b"));
  EXPECT_EQ(Current()->GroupParent(), Flat(4));
}

// A click on another group's sign keeps the current row: an open detail panel closes for the
// click and opens again; a click that moves the current row leaves it closed.
TEST_F(GroupedCursorMoves, TheDetailPanelReopensWhenASignClickKeepsTheCurrentRow) {
  grid_.RowDetailPanel().SetActive(true);
  GoToFlat(1);  // record 1
  ASSERT_TRUE(grid_.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const int collapsedRowY = SignPoint(4).y() - grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() + 4).top();
  // Group b's sign lies below the open panel.
  const QRect bRow = grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() + 4);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(bRow.left() + 9, bRow.top() + collapsedRowY));
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b");
  EXPECT_EQ(CurrentFlat(), 1);
  EXPECT_TRUE(grid_.RowDetailPanel().Visible());
  // Collapsing the current record's own group moves the current row to the group: closed.
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, SignPoint(0));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a b");
  EXPECT_EQ(CurrentFlat(), 0);
  EXPECT_FALSE(grid_.RowDetailPanel().Visible());
}

// Text committed by an input method on a group row or a group footer row changes no record and
// starts no edit; on a record row it goes into that record's cell.
TEST_F(GroupedCursorMoves, InputMethodTextOnAGroupOrFooterRowChangesNoRecord) {
  grid_.SetOptions(grid_.Options() | dgEditing);
  Grouping().AddFooter()->SetVisible(true);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  grid_.SetSelectedIndex(2);
  const auto commit = [](const QString& text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
  };
  for (const int flat : {0, 4}) {
    SCOPED_TRACE(flat);
    GoToFlat(flat);
    grid_.setFocus();
    commit(QStringLiteral("中"));
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_FALSE(grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible());
  }
  for (int rec = 1; rec <= 4; ++rec) {
    dataSet_.SetRecNo(rec);
    EXPECT_NE(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("中")) << rec;
  }
  GoToFlat(1);  // record 1
  grid_.setFocus();
  commit(QStringLiteral("中"));
  EXPECT_EQ(dataSet_.State(), dsEdit);
  ASSERT_TRUE(grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible());
  EXPECT_EQ(grid_.InplaceEditor()->Text(), QStringLiteral("中"));
  dataSet_.Cancel();
}

// Without the right to edit, Insert on the group row and Down from the last record row add no
// record; with it both do.
TEST_F(GroupedCursorMoves, InsertAndDownAddNoRecordWithoutTheRightToEdit) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  const struct {
    const char* what;
    std::function<void()> set;
    bool adds;
  } cases[] = {
      {"read-only grid", [&] { grid_.SetReadOnly(true); }, false},
      {"editing off", [&] { grid_.SetOptions(grid_.Options() & ~dgEditing); }, false},
      {"may edit", [] {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid_.SetReadOnly(false);
    grid_.SetOptions(grid_.Options() | dgEditing);
    c.set();
    GoToFlat(4);  // group b
    Key(Qt::Key_Insert);
    EXPECT_EQ(dataSet_.State() == dsInsert, c.adds);
    if (dataSet_.State() == dsInsert) Key(Qt::Key_Escape);
    GoToFlat(5);  // record 3, the last row
    Key(Qt::Key_Down);
    EXPECT_EQ(dataSet_.State() == dsInsert, c.adds);
    if (dataSet_.State() == dsInsert) Key(Qt::Key_Escape);
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  }
}

// Expects: with append only allowed, Insert on a record row appends and stays inserting; Esc drops it.
TEST_F(GroupedCursorMoves, InsertWithAppendOnlyAppendsAndEscReturns) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  grid_.SetAllowedOperations(quint8(alopAppendX | alopUpdateX | alopDeleteX));
  GoToFlat(2);  // record 2
  Key(Qt::Key_Insert);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->NodeType, gntRecord);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
  Key(Qt::Key_Escape);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(dataSet_.RecordCount(), 4);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
}

// Expects: an insert or append made by the application's code stays inserting and is saved on post.
TEST_F(GroupedCursorMoves, TheApplicationsInsertAndAppendStayInInsertState) {
  const struct {
    const char* what;
    bool append;
  } cases[] = {{"insert", false}, {"append", true}};
  int id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GoToFlat(2);  // record 2
    if (c.append) dataSet_.Append();
    else dataSet_.Insert();
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.State(), dsInsert);
    dataSet_.FieldByName(QStringLiteral("ID"))->SetValue(++id);
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(QStringLiteral("a"));
    dataSet_.Post();
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), id);
  }
  EXPECT_EQ(dataSet_.RecordCount(), 6);
  EXPECT_EQ(Flat(0)->DataCount(), 5);
}

// Expects: a record located inside a collapsed group stays current; the grid moves no record.
TEST_F(GroupedCursorMoves, ARecordLocatedInsideACollapsedGroupStaysCurrent) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  Flat(0)->SetExpanded(false);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a b #3");
  GoToFlat(2);  // record 3
  ASSERT_TRUE(dataSet_.Locate(QStringLiteral("ID"), Variant(4), 0));
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_EQ(CurrentFlat(), 0);
  EXPECT_FALSE(Flat(0)->Expanded());
  dataSet_.Edit();
  dataSet_.FieldByName(QStringLiteral("Sub"))->SetValue(QStringLiteral("edited"));
  dataSet_.Post();
  dataSet_.SetRecNo(1);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("x"));
}

// With the detail panel on, the numeric pad still opens and closes a group on a group row, and
// opens and closes the panel on a record row.
TEST_F(GroupedCursorMoves, PadKeysWorkTheGroupOnAGroupRowAndThePanelOnARecordRow) {
  grid_.RowDetailPanel().SetActive(true);
  const auto pad = [this](int key) {
    grid_.setFocus();
    QTest::keyClick(&grid_, Qt::Key(key), Qt::KeypadModifier);
    QApplication::processEvents();
  };
  GoToFlat(0);  // group a
  pad(Qt::Key_Minus);
  EXPECT_EQ(Rows(), "a b #3");
  EXPECT_FALSE(grid_.RowDetailPanel().Visible());
  pad(Qt::Key_Plus);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  EXPECT_FALSE(grid_.RowDetailPanel().Visible());
  GoToFlat(2);  // record 2
  pad(Qt::Key_Plus);
  EXPECT_TRUE(grid_.RowDetailPanel().Visible());
  EXPECT_EQ(CurrentId(), 2);
  pad(Qt::Key_Minus);
  EXPECT_FALSE(grid_.RowDetailPanel().Visible());
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
}


// Where the grid always shows its editor, a new layout of the grid (grouping switched off or on,
// the flat look changed) keeps the editor on a record's row, in its cell, and none on a group row
// (the layout hid it and nothing brought it back).
TEST_F(GroupedCursorMoves, TheAlwaysShownEditorOutlivesALayoutOnARecordRow) {
  grid_.SetOptions(grid_.Options() | dgEditing | dgAlwaysShowEditor);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  const auto expectEditorOnTheCurrentCell = [&] {
    ASSERT_TRUE(grid_.IsEditorVisible());
    EXPECT_TRUE(grid_.CellRect(grid_.Col(), grid_.Row()).contains(grid_.InplaceEditor()->geometry().center()));
    EXPECT_EQ(grid_.InplaceEditor()->Text(), QStringLiteral("1"));
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    bool onGroupRow;
  };
  const Step steps[] = {
      {"on record 1", [&] { GoToFlat(1); }, false},
      {"grouping off", [&] { Grouping().SetActive(false); }, false},
      {"grouping on", [&] { Grouping().SetActive(true); }, false},
      {"the flat look changed", [&] { grid_.SetFlat(!grid_.Flat()); }, false},
      {"onto the group row", [&] { GoToFlat(0); }, true},
      {"the flat look changed back", [&] { grid_.SetFlat(!grid_.Flat()); }, true},
      {"grouping off from the group row", [&] { Grouping().SetActive(false); }, false},
      {"grouping on again", [&] { Grouping().SetActive(true); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    QApplication::processEvents();
    ASSERT_EQ(CurrentId(), 1);
    if (step.onGroupRow) EXPECT_FALSE(grid_.IsEditorVisible());
    else ASSERT_NO_FATAL_FAILURE(expectEditorOnTheCurrentCell());
  }
}

// A click on the sign of a group above the record edited collapses or expands that group: the
// always-shown editor goes up or down with the record's row, keeping the text typed.
TEST_F(GroupedCursorMoves, TheAlwaysShownEditorFollowsItsRecordAcrossAGroupAbove) {
  grid_.SetOptions(grid_.Options() | dgEditing | dgAlwaysShowEditor);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  GoToFlat(5);  // record 3
  grid_.SetSelectedIndex(2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("w"));
  QApplication::processEvents();
  ASSERT_TRUE(grid_.IsEditorVisible());
  const QString text = grid_.InplaceEditor()->Text();
  for (const char* rows : {"a b #3", "a #1 #2 #4 b #3"}) {
    SCOPED_TRACE(rows);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, SignPoint(0));
    QApplication::processEvents();
    ASSERT_EQ(Rows(), rows);
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
    ASSERT_TRUE(grid_.IsEditorVisible());
    EXPECT_EQ(grid_.InplaceEditor()->Text(), text);
    EXPECT_TRUE(grid_.CellRect(grid_.Col(), grid_.Row()).contains(grid_.InplaceEditor()->geometry().center()));
  }
}

// A paste with nothing selected starts at the current row's record: on a group row that is a
// record the row does not show (the group's first), so the grid offers no paste there, from a
// menu or from code, as Ctrl+V does nothing; a record's row still takes it.
TEST_F(GroupedCursorMoves, APasteWithNothingSelectedChangesNoRecordFromAGroupRow) {
  grid_.SetEditActions(grid_.EditActions() | geaPasteX);
  QGuiApplication::clipboard()->setText(QStringLiteral("癨™"));
  const int sub = grid_.GetFieldColumns(QStringLiteral("Sub"))->Index();
  GoToFlat(0);
  grid_.SetSelectedIndex(sub);
  EXPECT_FALSE(grid_.CanRunEditAction(TGridEditActionRoleX::Paste));
  EXPECT_FALSE(grid_.RunEditAction(TGridEditActionRoleX::Paste));
  QApplication::processEvents();
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(memtable_test::Column(data_, 2),
            (std::vector<Variant>{Variant("x"), Variant("y"), Variant("x"), Variant("x")}));
  GoToFlat(1);
  grid_.SetSelectedIndex(sub);
  EXPECT_TRUE(grid_.RunEditAction(TGridEditActionRoleX::Paste));
  QApplication::processEvents();
  if (dataSet_.State() != dsBrowse) dataSet_.Post();
  EXPECT_EQ(memtable_test::Column(data_, 2)[0].ToString(), QStringLiteral("癨™"));
}
}  // namespace
}  // namespace velmora::grid
