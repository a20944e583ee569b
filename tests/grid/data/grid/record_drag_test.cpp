// Records dragged by the indicator with real mouse presses, moves and releases: over a SQLite
// query the centre's default move writes copies at the target; over an in-memory table the
// table moves its own records. The move line follows the pointer and goes at the release.
#include "tests/grid/data/grid/record_drag_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/memtable/mem_table_dataset.h"

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

// The press, the moves and the release of one drag over the indicator, by data rows.
void DragByIndicator(RecordingGrid& grid, int fromRow, int toRow) {
  auto point = [&](int row) { return grid.CellRect(0, row + grid.TitleOffset()).center(); };
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(fromRow));
  QTest::mouseMove(grid.viewport(), point(toRow));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(toRow));
}

class RecordDragTest : public RecordDragFixture {
 protected:
  void Refill() {
    d.items.Close();
    d.db.Exec(QStringLiteral("DELETE FROM items"));
    d.Fill(5);
    d.items.Open();
  }
};

TEST_F(RecordDragTest, DraggedRecordsLandAfterATargetBelowAndBeforeOneAbove) {
  struct Case {
    int fromRow, toRow;
    std::vector<int> order;
  } cases[] = {
      {1, 3, {1, 3, 4, 2, 5}},
      {3, 1, {1, 4, 2, 3, 5}},
      {0, 4, {2, 3, 4, 5, 1}},  // onto the last row: after it
      {2, 2, {1, 2, 3, 4, 5}},  // dropped where it started: nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromRow) + " onto " + std::to_string(c.toRow));
    Refill();
    DragByIndicator(grid, c.fromRow, c.toRow);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    EXPECT_FALSE(grid.RecordMovingLineShown());
    EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items")), "5");
  }
}

// The drop is taken wherever the button comes up, also left of the grid or below it: the
// target is the last one the line showed.
TEST_F(RecordDragTest, AReleaseOutsideTheGridStillDrops) {
  auto point = [&](int row) { return grid.CellRect(0, row + grid.TitleOffset()).center(); };
  const QPoint outside[] = {QPoint(-12, point(3).y()), QPoint(grid.viewport()->width() + 12, point(3).y())};
  for (const QPoint& release : outside) {
    SCOPED_TRACE(release.x());
    Refill();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(1));
    QTest::mouseMove(grid.viewport(), point(3));
    QTest::mouseMove(grid.viewport(), release);
    ASSERT_EQ(grid.RecordMovingTargetRow(), 3);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, release);
    EXPECT_EQ(Order(), (std::vector<int>{1, 3, 4, 2, 5}));
    EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    EXPECT_FALSE(grid.RecordMovingLineShown());
  }
}

TEST_F(RecordDragTest, TheMoveLineMarksTheDropEdgeWhileTheDragRuns) {
  auto point = [&](int row) { return grid.CellRect(0, row + grid.TitleOffset()).center(); };
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(1));
  ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseMove(grid.viewport(), point(3));
  ASSERT_TRUE(grid.RecordMovingLineShown());
  EXPECT_EQ(grid.RecordMovingTargetRow(), 3);
  // The hot cell follows the pointer during the drag too.
  EXPECT_EQ(grid.HotCell(), GridCoordX(0, 3 + grid.TitleOffset()));
  // Below the start the records go after the target: the line lies on its lower edge.
  const QRect below = grid.CellRect(0, 3 + grid.TitleOffset());
  EXPECT_EQ(grid.RecordMovingLine().top(), BottomOf(below) - 1);
  const QImage shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(grid.width() / 2, grid.RecordMovingLine().top()), QColor(Qt::black));
  QTest::mouseMove(grid.viewport(), point(0));
  EXPECT_EQ(grid.RecordMovingLine().top(), grid.CellRect(0, grid.TitleOffset()).top() - 1);
  // Escape ends the drag without a move.
  QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
  EXPECT_FALSE(grid.RecordMovingLineShown());
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(0));
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(RecordDragTest, SelectedRecordsMoveTogetherAndStaySelected) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  for (qint64 id : {1, 3}) {
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), {}));
    grid.SelectedRows().SetCurrentRowSelected(true);
  }
  // A press on an unselected record selects, it does not drag.
  auto point = [&](int row) { return grid.CellRect(0, row + grid.TitleOffset()).center(); };
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, point(1));
  EXPECT_NE(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, point(1));
  grid.SelectedRows().SetCurrentRowSelected(false);
  ASSERT_EQ(grid.SelectedRows().Count(), 2);

  DragByIndicator(grid, 0, 4);
  EXPECT_EQ(Order(), (std::vector<int>{2, 4, 5, 1, 3}));
  QStringList names;
  for (int i = 0; i < grid.SelectedRows().Count(); ++i) {
    d.items.GotoBookmark(grid.SelectedRows().Items(i));
    names << d.F("Name")->AsString();
  }
  EXPECT_EQ(names, (QStringList{"item 1", "item 3"}));
}

TEST_F(RecordDragTest, AGridHandlerTakesTheMoveOver) {
  std::vector<int> asked;
  grid.OnMoveRecords = [&](TCustomDBGridX*, const std::vector<Bookmark>& marks, int toRecNo, int level, bool check) {
    if (!check) asked = {int(marks.size()), int(marks.front().Key()), toRecNo, level};
    return true;
  };
  DragByIndicator(grid, 1, 3);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 4, -1}));
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(RecordDragTest, APointerBelowTheRowsScrollsAndTheDropFollows) {
  d.items.Close();
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.Fill(40);
  d.items.Open();
  auto point = [&](int row) { return grid.CellRect(0, row + grid.TitleOffset()).center(); };
  const int shown = grid.VisibleDataRowCount();
  ASSERT_LT(shown, 20);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(1));
  const int bottom = std::min(grid.CalcDrawInfo().Vert.ShownEnd, grid.viewport()->height());
  QTest::mouseMove(grid.viewport(), QPoint(point(0).x(), bottom + 11));
  // The timer scrolls on while the pointer stays below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(grid.IdAtRow(grid.TitleOffset()) >= 5); }, 20000));
  QTest::mouseMove(grid.viewport(), point(shown - 1));
  const int target = int(grid.IdAtRow(shown - 1 + grid.TitleOffset()));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(shown - 1));
  // Record 2 now follows the record the drop row showed.
  std::vector<int> all;
  for (d.items.First(); !d.items.Eof(); d.items.Next()) all.push_back(d.F("Name")->AsString().mid(5).toInt());
  const auto at = std::find(all.begin(), all.end(), 2);
  ASSERT_NE(at, all.end());
  ASSERT_NE(at, all.begin());
  EXPECT_EQ(*(at - 1), target);
  EXPECT_EQ(all.size(), 40u);
}

// The centre's move writes copies and deletes the originals: the rows in view and the current
// row stay where they were.
TEST_F(RecordDragTest, TheViewStaysWhereItWasAfterAMove) {
  d.items.Close();
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.Fill(40);
  d.items.Open();
  const int shown = grid.VisibleDataRowCount();
  ASSERT_LT(shown, 20);
  struct Case {
    int fromRow, toRow;
  } cases[] = {{1, 3}, {4, 0}, {0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromRow) + " onto " + std::to_string(c.toRow));
    // The window well inside the records, the current record on its third row.
    d.items.First();
    d.items.MoveBy(24);
    d.items.MoveBy(-(shown - 3));
    QApplication::processEvents();
    ASSERT_EQ(grid.DataLinkX().ActiveRecord(), 2);
    ASSERT_GT(grid.IdAtRow(grid.TitleOffset()), 10);
    const int recNo = d.items.RecNo();
    std::vector<int> before = Order();
    DragByIndicator(grid, c.fromRow, c.toRow);
    std::vector<int> after = Order();
    // The rows show the same places: the moved record is the only one that changed its row.
    const int moved = before[size_t(c.fromRow)];
    before.erase(before.begin() + c.fromRow);
    before.insert(before.begin() + c.toRow, moved);
    EXPECT_EQ(after, before);
    EXPECT_EQ(grid.DataLinkX().ActiveRecord(), 2);
    EXPECT_EQ(d.items.RecNo(), recNo);
  }
}

// An in-memory table of records ID 1..n, "item i", shown in a grid that lets records move.
class RecordDragMemTable : public ::testing::Test {
 protected:
  void Open(int records) {
    AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 20}});
    for (int i = 1; i <= records; ++i) AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
    grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
    ShowGrid(grid, source, 500, 240);
  }
  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

// An in-memory table moves its own records: they keep their identity.
TEST_F(RecordDragMemTable, TheTableMovesItsOwnRecords) {
  Open(5);
  ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), Variant(2), {}));
  const Bookmark second = ds.GetBookmark();
  DragByIndicator(grid, 1, 3);
  std::vector<qint64> ids;
  for (int row = 0; row < 5; ++row) ids.push_back(grid.IdAtRow(row + grid.TitleOffset()));
  EXPECT_EQ(ids, (std::vector<qint64>{1, 3, 4, 2, 5}));
  ASSERT_TRUE(ds.BookmarkValid(second));
  ds.GotoBookmark(second);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
}

// In the in-memory mode every record is a grid row: a pointer beyond an edge scrolls the grid's
// own rows one by one, the current record stays, and the drop goes where the pointer ends.
TEST_F(RecordDragMemTable, APointerBeyondTheEdgesScrollsTheGridsRows) {
  Open(40);
  ASSERT_TRUE(grid.IsMemTableScrollEnabled());
  auto point = [&](int row) { return grid.CellRect(0, row).center(); };
  const int first = grid.TitleOffset();
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(first + 1));
  ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  const qint64 current = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
  const int bottom = std::min(grid.CalcDrawInfo().Vert.ShownEnd, grid.viewport()->height());
  QTest::mouseMove(grid.viewport(), QPoint(point(first).x(), bottom + 11));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(grid.TopRow() >= first + 8); }, 20000));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), current);
  // The target is the last whole row in view.
  EXPECT_EQ(grid.RecordMovingTargetRow() + first, grid.CalcDrawInfo().Vert.LastFullCell);
  // Above the rows the grid scrolls back.
  const int top = grid.TopRow();
  QTest::mouseMove(grid.viewport(), QPoint(point(first).x(), grid.CellRect(0, first).top() - 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(grid.TopRow() <= top - 3); }, 20000));
  QTest::mouseMove(grid.viewport(), point(grid.TopRow() + 2));
  const int dropRow = grid.TopRow() + 2;
  const qint64 target = grid.IdAtRow(dropRow);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(dropRow));
  std::vector<qint64> ids;
  for (int row = first; row < grid.RowCount(); ++row) ids.push_back(grid.IdAtRow(row));
  ASSERT_EQ(ids.size(), 40u);
  // Record 2, dragged down, follows the record the drop row showed.
  const auto at = std::find(ids.begin(), ids.end(), 2);
  ASSERT_NE(at, ids.end());
  ASSERT_NE(at, ids.begin());
  EXPECT_EQ(*(at - 1), target);
}

}  // namespace
}  // namespace velmora::grid
