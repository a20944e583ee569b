// Selected records deleted by Ctrl+Delete and dragged by the indicator, worked as a user works
// them: on group and footer rows, under a filter that hides some of them, while a value is still
// being typed, and with the pointer held above the rows.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_selection.h"

#include <algorithm>

namespace velmora::grid {
namespace {

// Every confirmation answered OK, every grid error kept, for one test.
struct AnsweredAndKept {
  AnsweredAndKept()
      : confirm(SetGridConfirm([this](QWidget*, const QString& text) {
          asked << text;
          return true;
        })),
        report(SetErrorReporter([this](const QString& message) { errors << message; })) {}
  ~AnsweredAndKept() {
    SetGridConfirm(confirm);
    SetErrorReporter(report);
  }
  QStringList asked, errors;
  TGridConfirmX confirm;
  ErrorReporter report;
};

// Grouped rows "a #1 #2 #4 b #3" (or with footers "a #1 #2 #4 f b #3 f"): a group or footer row
// stands the dataset on a record it does not show, so Ctrl+Delete there deletes nothing.
class GroupedDeleteTest : public CatSubTableGrid {
 protected:
  GroupedDeleteTest() {
    grid_.SetOptions(grid_.Options() | dgConfirmDelete);
    ShowGrid(grid_, source_, 600, 320);
  }
};

TEST_F(GroupedDeleteTest, CtrlDeleteOnAGroupOrFooterRowDeletesNoRecord) {
  Group(1, true);
  ASSERT_TRUE(ShowActive(&grid_));
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  struct Case {
    const char* what;
    int flat;
  } cases[] = {{"group row a", 0}, {"footer of a", 4}, {"group row b", 5}, {"footer of b", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnsweredAndKept answers;
    GoToFlat(c.flat);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    EXPECT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
    EXPECT_TRUE(answers.asked.isEmpty());
  }
  // On a record row the record goes.
  AnsweredAndKept answers;
  GoToFlat(2);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(dataSet_.RecordCount(), 3);
  EXPECT_EQ(Rows(), "a #1 #3 f b #2 f");
}

class SelectedItemsTest : public ::testing::Test {
 protected:
  SelectedItemsTest() {
    d.items.Open();
    grid.SetOptions(grid.Options() | dgMultiSelect | dgConfirmDelete);
    ShowGrid(grid, d.source, 500, 240);
    grid.setFocus();
  }
  void CtrlClickIndicator(int dataRow) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid.CellRect(0, grid.TitleOffset() + dataRow).center());
    QApplication::processEvents();
  }
  QString StoredIds() {
    return SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM items ORDER BY ID)"));
  }
  // The records by the number in their names, in the dataset's order (copies get new keys).
  std::vector<int> Order() {
    std::vector<int> order;
    for (d.items.First(); !d.items.Eof(); d.items.Next()) order.push_back(d.F("Name")->AsString().mid(5).toInt());
    return order;
  }

  GridDb d{8};
  RecordingGrid grid;
};

// Records 2, 4 and 6 selected, then a filter hides record 4: Ctrl+Delete deletes what the list
// shows selected, never a record the user cannot see.
TEST_F(SelectedItemsTest, CtrlDeleteLeavesASelectedRecordAFilterHides) {
  for (int row : {1, 3, 5}) CtrlClickIndicator(row);
  ASSERT_EQ(grid.SelectedRows().Count(), 3);
  d.items.SetFilter(QStringLiteral("ID <> 4"));
  d.items.SetFiltered(true);
  QApplication::processEvents();
  AnsweredAndKept answers;
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(answers.asked, QStringList{QStringLiteral("Delete all selected records?")});
  EXPECT_EQ(StoredIds(), QStringLiteral("1,3,4,5,7,8"));
  EXPECT_TRUE(answers.errors.isEmpty()) << answers.errors.join('\n').toStdString();
  d.items.SetFiltered(false);
  QApplication::processEvents();
  EXPECT_EQ(d.items.RecordCount(), 6);
}


// Records 2, 4 and 6 selected and the dataset refusing record 4, by every key that deletes them:
// record 6 goes, the refusal is told once, records 2 and 4 stay selected and nothing else is.
TEST(SelectedRecordsDeleteRefused, ARefusalHalfwayKeepsTheRestSelectedAndIsToldOnce) {
  const int clipboard = geaCutX | geaCopyX | geaPasteX | geaSelectAllX;
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int actions;
  } ways[] = {{"Ctrl+X", Qt::Key_X, Qt::ControlModifier, clipboard | geaDeleteX},
              {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, clipboard | geaDeleteX},
              {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, clipboard | geaDeleteX},
              {"Ctrl+Delete without the delete action", Qt::Key_Delete, Qt::ControlModifier, clipboard}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    GridDb db(8);
    RecordingGrid g;
    db.items.Open();
    g.SetOptions(g.Options() | dgMultiSelect | dgConfirmDelete);
    g.SetEditActions(w.actions);
    ShowGrid(g, db.source, 500, 240);
    g.setFocus();
    for (int row : {1, 3, 5}) {
      QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier,
                        g.CellRect(0, g.TitleOffset() + row).center());
    }
    QApplication::processEvents();
    ASSERT_EQ(g.SelectedRows().Count(), 3);
    const Subscription refuse = db.items.BeforeDelete.Subscribe([&db](DataSet&) {
      if (db.F("ID")->AsInteger() == 4) throw DataSetError(QStringLiteral("kept"));
    });
    AnsweredAndKept answers;
    QTest::keyClick(&g, w.key, w.mods);
    QApplication::processEvents();
    EXPECT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.errors, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(SqliteTestDb::Text(db.db.Main(), QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM items ORDER BY ID)")),
              QStringLiteral("1,2,3,4,5,7,8"));
    EXPECT_FALSE(db.items.ControlsDisabled());
    std::vector<qint64> selected;
    for (int i = 0; i < g.SelectedRows().Count(); ++i) {
      ASSERT_TRUE(db.items.BookmarkValid(g.SelectedRows().Items(i)));
      db.items.GotoBookmark(g.SelectedRows().Items(i));
      selected.push_back(db.F("ID")->AsLargeInt());
    }
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<qint64>{2, 4}));
  }
}
// A Name typed into record 5 and not yet stored when record 2 is dragged past record 4, or typed
// into record 2 itself: the typed name is kept, in the copy where the record moved.
TEST_F(SelectedItemsTest, ADragStoresTheNameBeingTyped) {
  grid.SetOptions(grid.Options() & ~dgMultiSelect);
  grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
  struct Case {
    const char* what;
    int typedRow;
    std::vector<int> order;
  } cases[] = {{"another record", 4, {1, 3, 4, 2, 5, 6, 7, 8}}, {"the dragged record", 1, {1, 3, 4, 2, 5, 6, 7, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.items.Close();
    d.db.Exec(QStringLiteral("DELETE FROM items"));
    d.Fill(8);
    d.items.Open();
    QApplication::processEvents();
    const int nameCol = grid.IndicatorOffset() + grid.GetFieldColumns(QStringLiteral("Name"))->Index();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.CellRect(nameCol, grid.TitleOffset() + c.typedRow).center());
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    const auto point = [&](int row) { return grid.CellRect(0, grid.TitleOffset() + row).center(); };
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(1));
    ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
    QTest::mouseMove(grid.viewport(), point(3));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(3));
    QApplication::processEvents();
    std::vector<int> expected = c.order;
    for (int& n : expected)
      if (n == c.typedRow + 1) n *= 10;
    EXPECT_EQ(Order(), expected);
    EXPECT_EQ(d.items.State(), dsBrowse);
  }
}

// A record held above the rows scrolls the list up; dropped on the first row it lands before the
// record that row shows.
TEST_F(SelectedItemsTest, APointerAboveTheRowsScrollsUpAndTheDropFollows) {
  grid.SetOptions(grid.Options() & ~dgMultiSelect);
  grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
  d.items.Close();
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.Fill(40);
  d.items.Open();
  d.items.Last();
  QApplication::processEvents();
  const auto point = [&](int row) { return grid.CellRect(0, row + grid.TitleOffset()).center(); };
  const int first = int(grid.IdAtRow(grid.TitleOffset()));
  ASSERT_GT(first, 20);
  const int dragged = int(grid.IdAtRow(grid.TitleOffset() + 2));
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(2));
  ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseMove(grid.viewport(), QPoint(point(0).x(), 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return int(grid.IdAtRow(grid.TitleOffset())) <= first - 4; }, 20000));
  QTest::mouseMove(grid.viewport(), point(0));
  const int target = int(grid.IdAtRow(grid.TitleOffset()));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(0));
  QApplication::processEvents();
  const std::vector<int> all = Order();
  const auto at = std::find(all.begin(), all.end(), dragged);
  ASSERT_NE(at, all.end());
  ASSERT_NE(at + 1, all.end());
  EXPECT_EQ(*(at + 1), target);
  EXPECT_EQ(all.size(), 40u);
}

// Records 2 and 4 selected and dragged past record 5 while the user stands on record 1; a scroll
// handler refuses the arrival at record 4 as the move gathers the records: nothing moves, and the
// record the user stood on stays current, with the selection as it was.
TEST_F(SelectedItemsTest, AMoveRefusedWhileGatheringStaysOnTheUsersRecord) {
  grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
  for (int row : {1, 3}) CtrlClickIndicator(row);
  ASSERT_EQ(grid.SelectedRows().Count(), 2);
  d.items.First();
  QApplication::processEvents();
  AnsweredAndKept answers;
  bool armed = false;
  Subscription refuse = d.items.AfterScroll.Subscribe([&](DataSet&) {
    if (armed && d.F("ID")->AsLargeInt() == 4) throw std::runtime_error("refused");
  });
  const auto point = [&](int row) { return grid.CellRect(0, grid.TitleOffset() + row).center(); };
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(1));
  ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseMove(grid.viewport(), point(4));
  armed = true;
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(4));
  QApplication::processEvents();
  armed = false;
  EXPECT_FALSE(answers.errors.isEmpty());
  EXPECT_EQ(StoredIds(), QStringLiteral("1,2,3,4,5,6,7,8"));
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
  EXPECT_EQ(grid.SelectedRows().Count(), 2);
  EXPECT_FALSE(d.items.ControlsDisabled());
  EXPECT_EQ(d.items.State(), dsBrowse);
}

// The item list's rows: a Shift range whose records were deleted, by Ctrl+Delete or by the list's
// own deletion of its records, starts afresh from the record that is current afterwards, whether
// Shift+Down or a Shift-click on the indicator extends it.
TEST_F(SelectedItemsTest, AShiftRangeAfterItsRecordsWereDeletedStartsAfresh) {
  grid.SetOptions(grid.Options() | dgRowSelect);
  struct Case {
    const char* what;
    bool byKey;    // Ctrl+Delete, else the selected rows' own deletion
    bool byMouse;  // a Shift-click two rows down, else Shift+Down
    int reached;   // records the new range holds
  } cases[] = {{"Ctrl+Delete, Shift+Down", true, false, 2},
               {"Ctrl+Delete, Shift-click", true, true, 3},
               {"list deletion, Shift+Down", false, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.items.Close();
    d.db.Exec(QStringLiteral("DELETE FROM items"));
    d.Fill(8);
    d.items.Open();
    d.items.First();
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i) QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(grid.SelectedRows().Count(), 3);
    AnsweredAndKept answers;
    if (c.byKey) QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    else grid.SelectedRows().DeleteRecords();
    QApplication::processEvents();
    ASSERT_EQ(StoredIds(), QStringLiteral("4,5,6,7,8"));
    ASSERT_EQ(grid.SelectedRows().Count(), 0);
    const qint64 current = d.F("ID")->AsLargeInt();
    if (c.byMouse) {
      const int row = grid.CurrentRecordRow() + 2;
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                        grid.CellRect(0, grid.TitleOffset() + row).center());
    } else {
      QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    }
    QApplication::processEvents();
    std::vector<qint64> ids, expected;
    for (int i = 0; i < grid.SelectedRows().Count(); ++i) ids.push_back(grid.SelectedRows().GetItem(i).Key());
    for (int i = 0; i < c.reached; ++i) expected.push_back(current + i);
    EXPECT_EQ(ids, expected);
    grid.ClearSelection();
  }
}

// A handler that refuses record 4 as a target: the pointer over its row keeps the line on the row
// before, and the release there drops on that row.
TEST_F(SelectedItemsTest, ATargetTheHandlerRefusesKeepsTheLastAllowedOne) {
  grid.SetOptions(grid.Options() & ~dgMultiSelect);
  grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
  std::vector<int> moved;
  grid.OnMoveRecords = [&](TCustomDBGridX*, const std::vector<Bookmark>& marks, int toRecNo, int, bool check) {
    if (toRecNo == 4) return false;
    if (!check) moved = {int(marks.front().Key()), toRecNo};
    return true;
  };
  const auto point = [&](int row) { return grid.CellRect(0, grid.TitleOffset() + row).center(); };
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(1));
  QTest::mouseMove(grid.viewport(), point(2));
  ASSERT_EQ(grid.RecordMovingTargetRow(), 2);
  const QRect line = grid.RecordMovingLine();
  QTest::mouseMove(grid.viewport(), point(3));
  EXPECT_EQ(grid.RecordMovingTargetRow(), 2);
  EXPECT_EQ(grid.RecordMovingLine(), line);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(3));
  QApplication::processEvents();
  EXPECT_EQ(moved, (std::vector<int>{2, 3}));
  grid.OnMoveRecords = nullptr;
}

}  // namespace
}  // namespace velmora::grid
