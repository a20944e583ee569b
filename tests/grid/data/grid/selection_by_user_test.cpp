// Selections a user makes with the mouse and keys at the grid's edges: column ranges across
// hidden and frozen columns and past the right edge, select-all on an empty list, a rectangle
// that reaches a group row, and a copy of a record selection.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_selection.h"
#include "tests/support/pointer.h"

#include <functional>

namespace velmora::grid {
namespace {

class ColumnRangeByTitles : public ::testing::Test {
 protected:
  ColumnRangeByTitles() {
    d.items.Open();
    grid.SetOptions((grid.Options() | dgMultiSelect) & ~dgRowSelect);
  }
  void Show(int width) {
    ShowGrid(grid, d.source, width, 200);
    grid.setFocus();
  }
  // The lowest pixels of a data column's title, where a press selects columns.
  QPoint Band(int dataCol) {
    const QRect title = grid.CellRect(dataCol + grid.IndicatorOffset(), 0);
    return {title.center().x(), title.bottom() - 2};
  }
  void Click(int dataCol, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint at = Band(dataCol);
    ASSERT_FALSE(grid.CellRect(dataCol + grid.IndicatorOffset(), 0).isEmpty()) << "column " << dataCol << " not shown";
    MovePointer(grid.viewport(), at);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, at);
    QApplication::processEvents();
  }
  QStringList Selected() {
    QStringList names;
    for (int i = 0; i < grid.Selection().Columns().Count(); ++i)
      names << grid.Selection().Columns().GetColumn(i)->FieldName();
    return names;
  }

  GridDb d{6};
  RecordingGrid grid;
};

// ID Name Price Qty with Price hidden: a growing range adds only the columns the user sees, one
// taking an unselected anchor's state drops a hidden selected column too, and shrinking gives
// each its own state back.
TEST_F(ColumnRangeByTitles, ARangeOverAHiddenColumnAddsOnlyShownColumns) {
  Show(600);
  grid.GetColumn(2)->SetVisible(false);
  QApplication::processEvents();

  Click(1);
  Click(3, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (QStringList{"Name", "Qty"}));
  Click(1, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (QStringList{"Name"}));

  // Price selected while shown, then hidden; the anchor Name unselected by Ctrl.
  grid.GetColumn(2)->SetVisible(true);
  QApplication::processEvents();
  Click(0);
  Click(3, Qt::ShiftModifier);
  ASSERT_EQ(Selected(), (QStringList{"ID", "Name", "Price", "Qty"}));
  grid.GetColumn(2)->SetVisible(false);
  QApplication::processEvents();
  Click(1, Qt::ControlModifier);
  ASSERT_EQ(Selected(), (QStringList{"ID", "Price", "Qty"}));
  Click(3, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (QStringList{"ID"}));
  Click(1, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (QStringList{"ID", "Price", "Qty"}));
}

// A frozen column starts a range that reaches a column scrolled into view, and back.
TEST_F(ColumnRangeByTitles, ARangeFromAFrozenColumnReachesScrolledColumns) {
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(120);
  Show(330);
  grid.SetFrozenCols(1);
  QApplication::processEvents();
  Click(0);
  // Qty shows once the view scrolls to it.
  QTest::keyClick(&grid, Qt::Key_Right, Qt::ControlModifier);
  QApplication::processEvents();
  Click(3, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (QStringList{"ID", "Name", "Price", "Qty"}));
  Click(0, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (QStringList{"ID"}));
}

// Dragging along the titles past the right edge scrolls the view and extends the range to the
// new edge column, whichever column is current.
TEST_F(ColumnRangeByTitles, ATitleDragPastTheRightEdgeExtendsTheRange) {
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(100);
  Show(260);
  ASSERT_EQ(grid.GetSelectedIndex(), 0);
  const QPoint from = Band(1);
  MovePointer(grid.viewport(), from);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_EQ(Selected(), (QStringList{"Name"}));
  const QPoint beyond(grid.viewport()->width() + 10, from.y());
  QTest::mouseMove(grid.viewport(), beyond);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Selected().contains(QStringLiteral("Qty")); }, 3000)) << Selected().join(',').toStdString();
  EXPECT_EQ(Selected(), (QStringList{"Name", "Price", "Qty"}));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, beyond);
}

// Ctrl+A on a list without records selects nothing: a record added afterwards is not shown
// selected, nor taken by a deletion of "the selection".
TEST(SelectAllByKey, AnEmptyListSelectsNothing) {
  GridDb d{0};
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 200);
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.SetEditActions(geaSelectAllX | geaDeleteX);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
  d.items.Append();
  d.F("Name")->SetAsString(QStringLiteral("new"));
  d.items.Post();
  QApplication::processEvents();
  EXPECT_FALSE(grid.Selection().DataCellSelected(1, d.items.GetBookmark()));
  // With records the same keys select everything.
  QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid.Selection().SelectionType(), gstAll);
}

// Rows "a #1 #2 #4 b #3": a rectangle extended by Shift+Down onto the group row b keeps its
// corner on #4, not on the record #3 that the group row reads.
class SelectionOverGroupRows : public GroupedByCatGrid {};

TEST_F(SelectionOverGroupRows, AGroupRowDoesNotExtendTheRectangle) {
  grid_.SetOptions((grid_.Options() | dgMultiSelect) & ~dgRowSelect);
  const Bookmark four = dataSet_.RecordBookmark(3);
  GoToFlat(2);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(CurrentFlat(), 3);
  ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(CurrentFlat(), 4);  // the group row b
  EXPECT_EQ(grid_.Selection().Rect().ShiftCell().Row, four) << "the group row's record became the corner";

  // The same sweep with the mouse.
  grid_.ClearSelection();
  GoToFlat(1);
  auto cell = [&](int flat) { return grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + flat).center(); };
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, cell(2));
  QTest::mouseMove(grid_.viewport(), cell(3));
  ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
  QTest::mouseMove(grid_.viewport(), cell(4));
  EXPECT_EQ(grid_.Selection().Rect().ShiftCell().Row, four) << "the drag marked the group row's record";
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, cell(4));
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x in an in-memory table: a copy of their selection keeps them,
// and assigning it to another grid over the table selects them there.
class CopiedTableSelection : public CatSubTableGrid {};

TEST_F(CopiedTableSelection, KeepsTheTablesRecords) {
  ShowGrid(grid_, source_, 400, 200);
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  ASSERT_NE(grid_.MemTableMode(), nullptr);
  for (int index : {1, 3}) {
    dataSet_.SetCurrentIndex(index);
    grid_.SelectedRows().SetCurrentRowSelected(true);
  }
  TDBGridXSelection copy(nullptr);
  copy.Assign(grid_.Selection());
  EXPECT_EQ(copy.SelectionType(), gstRecordBookmarks);
  ASSERT_EQ(copy.Rows().Count(), 2);
  RecordingGrid other;
  ShowGrid(other, source_, 400, 200);
  other.SetOptions(other.Options() | dgMultiSelect);
  other.Selection().Assign(copy);
  EXPECT_EQ(other.Selection().SelectionType(), gstRecordBookmarks);
  EXPECT_TRUE(other.Selection().DataCellSelected(0, dataSet_.RecordBookmark(1)));
  EXPECT_TRUE(other.Selection().DataCellSelected(0, dataSet_.RecordBookmark(3)));
  EXPECT_FALSE(other.Selection().DataCellSelected(0, dataSet_.RecordBookmark(2)));
}

// Rows "a #1 #2 #4 b #3" selected by rows: Ctrl+Shift+End walks the rows shown, so that from the
// last row nothing above it is taken and from the first record every record is, ending on the
// last row.
TEST_F(SelectionOverGroupRows, RowsToTheEndFollowTheShownRows) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect | dgRowSelect);
  struct Case {
    int start;
    std::vector<qint64> selected;
  } cases[] = {{5, {3}}, {1, {1, 2, 3, 4}}, {3, {3, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    grid_.ClearSelection();
    GoToFlat(c.start);
    Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    std::vector<qint64> ids;
    for (int i = 0; i < grid_.SelectedRows().Count(); ++i)
      ids.push_back(dataSet_.IndexOfBookmark(grid_.SelectedRows().GetItem(i)) + 1);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.selected);
    EXPECT_EQ(CurrentFlat(), 5);
  }
}

// Rows "a #1 #2 #4 b #3" with rectangles allowed: Ctrl+Shift+End ends on the last row shown, as
// the rows do, not on the record last in the table's order (#4, shown above #3); Ctrl+Shift+Home
// ends on the first record shown.
TEST_F(SelectionOverGroupRows, RectangleToTheEndFollowsTheShownRows) {
  grid_.SetOptions((grid_.Options() | dgMultiSelect) & ~dgRowSelect);
  const Bookmark one = dataSet_.RecordBookmark(0), three = dataSet_.RecordBookmark(2);
  struct Case {
    int start;
    Qt::Key key;
    int endFlat;
    Bookmark corner;
  } cases[] = {{5, Qt::Key_End, 5, three}, {1, Qt::Key_End, 5, three}, {3, Qt::Key_End, 5, three},
               {5, Qt::Key_Home, 1, one}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.key == Qt::Key_End ? " End" : " Home"));
    grid_.ClearSelection();
    GoToFlat(c.start);
    Key(c.key, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(CurrentFlat(), c.endFlat);
    if (c.start == c.endFlat) continue;
    ASSERT_EQ(grid_.Selection().SelectionType(), gstRectangle);
    EXPECT_EQ(grid_.Selection().Rect().ShiftCell().Row, c.corner);
  }
}

// A Shift-click from a group row starts the range on the first record the walk reaches, so the
// record right below the group row is selected too.
TEST_F(SelectionOverGroupRows, AShiftClickFromAGroupRowSelectsTheRecordsReached) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect | dgRowSelect);
  struct Case {
    int start, clicked;
    std::vector<qint64> selected;
  } cases[] = {{0, 1, {1}}, {0, 2, {1, 2}}, {4, 5, {3}}, {4, 2, {2, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.clicked);
    grid_.ClearSelection();
    GoToFlat(c.start);
    const QPoint at = grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + c.clicked).center();
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), c.clicked);
    std::vector<qint64> ids;
    for (int i = 0; i < grid_.SelectedRows().Count(); ++i)
      ids.push_back(dataSet_.IndexOfBookmark(grid_.SelectedRows().GetItem(i)) + 1);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.selected);
  }
}

// Rows "a #1 #2 #4 b #3" of an in-memory table, all in view: Ctrl+Down and Ctrl+PgDn go to the
// last row shown, Ctrl+Up to the first, Ctrl+Shift+Down selects the records on the way; Ctrl+End
// and Ctrl+Home go to the last and first record rows shown; ungrouped the same keys reach the
// table's last record.
TEST_F(SelectionOverGroupRows, WindowAndEndKeysFollowTheShownRows) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect | dgRowSelect);
  GoToFlat(1);
  Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(CurrentFlat(), 5);
  EXPECT_EQ(grid_.SelectedRows().Count(), 4);
  struct Case {
    const char* name;
    int start;
    Qt::Key key;
    int endFlat;
  } cases[] = {{"Ctrl+Down", 1, Qt::Key_Down, 5},     {"Ctrl+PgDn", 1, Qt::Key_PageDown, 5},
               {"Ctrl+Up", 5, Qt::Key_Up, 0},         {"Ctrl+PgUp", 3, Qt::Key_PageUp, 0},
               {"Ctrl+End", 1, Qt::Key_End, 5},       {"Ctrl+End from the last row", 5, Qt::Key_End, 5},
               {"Ctrl+Home", 5, Qt::Key_Home, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GoToFlat(c.start);
    Key(c.key, Qt::ControlModifier);
    EXPECT_EQ(CurrentFlat(), c.endFlat);
  }
  Grouping().SetActive(false);
  QApplication::processEvents();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown}) {
    dataSet_.SetCurrentIndex(0);
    QApplication::processEvents();
    Key(key, Qt::ControlModifier);
    EXPECT_EQ(dataSet_.CurrentIndex(), 3) << "ungrouped";
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(dataSet_.CurrentIndex(), 0) << "ungrouped";
  }
}

// Forty records of an in-memory table scrolled down two pages: Ctrl+Up and Ctrl+Down move to
// the first and last rows shown without scrolling, and a second Ctrl+Down stays.
TEST_F(InMemoryTableGrid, WindowEdgesOfAScrolledTable) {
  memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger}});
  for (int id = 1; id <= 40; ++id) memtable_test::AddRow(data_, {id});
  OpenTable();
  ShowGrid(grid_, source_, 300, 200);
  grid_.setFocus();
  KeyToFocus(grid_, Qt::Key_PageDown);
  KeyToFocus(grid_, Qt::Key_PageDown);
  const int top = grid_.TopRow();
  ASSERT_GT(top, grid_.TitleOffset());
  KeyToFocus(grid_, Qt::Key_Up, Qt::ControlModifier);
  const int first = dataSet_.CurrentIndex();
  EXPECT_EQ(grid_.TopRow(), top);
  EXPECT_EQ(first, top - grid_.TitleOffset());
  KeyToFocus(grid_, Qt::Key_Down, Qt::ControlModifier);
  const int last = dataSet_.CurrentIndex();
  EXPECT_EQ(grid_.TopRow(), top);
  EXPECT_GT(last, first + 1);
  KeyToFocus(grid_, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(dataSet_.CurrentIndex(), last);
  EXPECT_EQ(grid_.TopRow(), top);
}

// Forty records of an in-memory table above one or two footer rows: Ctrl+Down from the top
// reaches the last record row shown whole above the footers, without scrolling, and so does
// Ctrl+PgDn; the next Down scrolls.
TEST_F(InMemoryTableGrid, WindowEdgesStopAboveTheFooters) {
  memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger}});
  for (int id = 1; id <= 40; ++id) memtable_test::AddRow(data_, {id});
  OpenTable();
  ShowGrid(grid_, source_, 300, 200);
  grid_.setFocus();
  for (const int footers : {1, 2}) {
    SCOPED_TRACE(footers);
    grid_.SetFooterRowCount(footers);
    QApplication::processEvents();
    KeyToFocus(grid_, Qt::Key_Home, Qt::ControlModifier);
    const int top = grid_.TopRow();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown}) {
      KeyToFocus(grid_, Qt::Key_Home, Qt::ControlModifier);
      KeyToFocus(grid_, key, Qt::ControlModifier);
      EXPECT_EQ(grid_.TopRow(), top);
      // The last row shown whole: one more row down scrolls.
      const int last = dataSet_.CurrentIndex();
      EXPECT_GT(last, 3);
      KeyToFocus(grid_, Qt::Key_Down);
      EXPECT_EQ(dataSet_.CurrentIndex(), last + 1);
      EXPECT_GT(grid_.TopRow(), top);
    }
  }
}

// A query's record window: Ctrl+Down reaches its last record, Ctrl+Up its first, and
// Ctrl+Shift+Down selects the records between.
TEST(WindowEdgesByKey, QueryGridReachesItsWindowsEdges) {
  GridDb d{30};
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 200);
  grid.SetOptions(grid.Options() | dgMultiSelect | dgRowSelect);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier);
  QApplication::processEvents();
  const qint64 last = d.F("ID")->AsLargeInt();
  EXPECT_GT(last, 3);
  EXPECT_LT(last, 30);
  QTest::keyClick(&grid, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
  QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(d.F("ID")->AsLargeInt(), last);
  EXPECT_EQ(grid.SelectedRows().Count(), last);
}

// The item list's way: rows selected over a query, with a footer. The window and end keys walk
// the query's records with and without Shift: a page is the rows the window holds, Ctrl+PgUp and
// Ctrl+PgDn stay in the window, Ctrl+Home and Ctrl+End reach the ends, and a Shift range walked
// back leaves the rows it passes again.
TEST(WindowEdgesByKey, QueryRowListKeysWithAndWithoutShift) {
  constexpr int kRecords = 60;
  GridDb d{kRecords};
  d.items.Open();
  RecordingGrid grid;
  grid.SetReadOnly(true);
  grid.SetOptions((grid.Options() & ~(dgEditing | dgConfirmDelete)) | dgRowSelect | dgMultiSelect |
                  dgAlwaysShowSelection);
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 400, 240);
  grid.setFocus();
  auto id = [&] { return d.F("ID")->AsLargeInt(); };
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(&grid, k, m);
    QApplication::processEvents();
  };
  auto selectedIds = [&] {
    std::vector<qint64> ids;
    for (int i = 0; i < grid.SelectedRows().Count(); ++i) ids.push_back(grid.SelectedRows().GetItem(i).Key());
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  auto range = [](qint64 from, qint64 to) {
    std::vector<qint64> ids;
    for (qint64 i = from; i <= to; ++i) ids.push_back(i);
    return ids;
  };
  // From the first record, fresh: Ctrl+Down gives the window's size.
  key(Qt::Key_Home, Qt::ControlModifier);
  key(Qt::Key_Down, Qt::ControlModifier);
  const qint64 window = id();
  ASSERT_GT(window, 3);
  ASSERT_LT(window, kRecords / 2);
  const int top = grid.TopRow();

  struct Case {
    const char* name;
    int startId;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    qint64 endId;
    std::vector<qint64> selected;
  } cases[] = {
      {"PgDn", 1, {{Qt::Key_PageDown, Qt::NoModifier}}, 1 + window, {}},
      {"PgDn, PgUp", 1, {{Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_PageUp, Qt::NoModifier}}, 1, {}},
      {"Shift+PgDn", 1, {{Qt::Key_PageDown, Qt::ShiftModifier}}, 1 + window, range(1, 1 + window)},
      {"Shift+PgDn, Shift+PgUp", 1,
       {{Qt::Key_PageDown, Qt::ShiftModifier}, {Qt::Key_PageUp, Qt::ShiftModifier}}, 1, {1}},
      {"Shift+PgUp from the end", kRecords, {{Qt::Key_PageUp, Qt::ShiftModifier}}, kRecords - window,
       range(kRecords - window, kRecords)},
      {"Ctrl+PgDn", 1, {{Qt::Key_PageDown, Qt::ControlModifier}}, window, {}},
      {"Ctrl+Shift+PgDn", 2, {{Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier}}, window,
       range(2, window)},
      {"Ctrl+Up from the window's foot", 1,
       {{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Up, Qt::ControlModifier}}, 1, {}},
      {"Ctrl+End", 3, {{Qt::Key_End, Qt::ControlModifier}}, kRecords, {}},
      {"Ctrl+Home", kRecords, {{Qt::Key_Home, Qt::ControlModifier}}, 1, {}},
      {"Ctrl+Shift+End", 3, {{Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}}, kRecords, range(3, kRecords)},
      {"Ctrl+Shift+End, Ctrl+Shift+Home", 3,
       {{Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier}},
       1, range(1, 3)},
      {"Shift+End", 3, {{Qt::Key_End, Qt::ShiftModifier}}, kRecords, range(3, kRecords)},
      {"Shift+End, Home", 3, {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Home, Qt::NoModifier}}, 1, {}},
      {"Ctrl+Shift+Home", kRecords, {{Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier}}, 1, range(1, kRecords)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key(Qt::Key_Escape);
    key(c.startId > kRecords / 2 ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
    while (id() < c.startId) key(Qt::Key_Down);
    ASSERT_EQ(id(), c.startId);
    ASSERT_TRUE(selectedIds().empty());
    for (const auto& [k, m] : c.keys) key(k, m);
    EXPECT_EQ(id(), c.endId);
    EXPECT_EQ(selectedIds(), c.selected);
  }
  // The window keys do not scroll: from the top the window stays where it was.
  key(Qt::Key_Home, Qt::ControlModifier);
  key(Qt::Key_PageDown, Qt::ControlModifier);
  key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(grid.TopRow(), top);
  EXPECT_EQ(id(), 1);
}

// A grid that takes another's selection tells its listeners, kind by kind.
TEST_F(CopiedTableSelection, TheGridTakingACopyHearsOfIt) {
  ShowGrid(grid_, source_, 400, 200);
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  RecordingGrid other;
  ShowGrid(other, source_, 400, 200);
  other.SetOptions((other.Options() | dgMultiSelect) & ~dgRowSelect);
  int changes = 0;
  other.OnSelectionChanged = [&](TCustomDBGridX*) { ++changes; };
  const std::function<void()> selections[] = {
      [&] { grid_.Selection().SelectAll(); },
      [&] { grid_.Selection().Columns().Select(grid_.GetColumn(1), false); },
      [&] { grid_.Selection().Rect().Select(0, dataSet_.RecordBookmark(0), false);
            grid_.Selection().Rect().Select(1, dataSet_.RecordBookmark(2), true); },
  };
  for (const auto& select : selections) {
    grid_.ClearSelection();
    other.ClearSelection();
    select();
    changes = 0;
    other.Selection().Assign(grid_.Selection());
    SCOPED_TRACE(int(grid_.Selection().SelectionType()));
    EXPECT_EQ(other.Selection().SelectionType(), grid_.Selection().SelectionType());
    EXPECT_GT(changes, 0);
  }
}

// Right to left the arrows follow the screen: Shift+Left grows a rectangle to the next column,
// Shift+Right to the previous one.
TEST(RectangleBySweep, RightToLeftArrowsFollowTheScreen) {
  GridDb d{6};
  d.items.Open();
  RecordingGrid grid;
  grid.setLayoutDirection(Qt::RightToLeft);
  ShowGrid(grid, d.source, 600, 240);
  grid.SetOptions((grid.Options() | dgMultiSelect) & ~dgRowSelect);
  grid.setFocus();
  grid.SetSelectedIndex(1);
  QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
  EXPECT_EQ(grid.Selection().Rect().LeftCol(), 1);
  EXPECT_EQ(grid.Selection().Rect().RightCol(), 2);
  QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(grid.Selection().Rect().LeftCol(), 0);
  EXPECT_EQ(grid.Selection().Rect().RightCol(), 1);
}

// A mouse sweep from the pressed cell keeps that cell as the rectangle's corner, whether the
// pointer first goes along the row or straight to a cell of another row and column, in both
// directions of writing.
TEST(RectangleBySweep, ThePressedCellStaysTheCorner) {
  struct Step {
    int col, row;
  };
  struct Case {
    const char* name;
    std::vector<Step> path;
    int left, right;
    qint64 topId, bottomId;
  } cases[] = {{"along the row", {{1, 0}, {2, 0}}, 0, 2, 1, 1},
               {"along the row, then down", {{2, 0}, {2, 2}}, 0, 2, 1, 3},
               {"straight across", {{2, 2}}, 0, 2, 1, 3},
               {"across and back", {{2, 2}, {1, 1}}, 0, 1, 1, 2}};
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (direction == Qt::RightToLeft ? ", right to left" : ""));
      GridDb d{6};
      d.items.Open();
      RecordingGrid grid;
      grid.setLayoutDirection(direction);
      ShowGrid(grid, d.source, 600, 240);
      grid.SetOptions((grid.Options() | dgMultiSelect) & ~dgRowSelect);
      grid.setFocus();
      auto cell = [&](int dataCol, int row) {
        return grid.CellRect(grid.IndicatorOffset() + dataCol, grid.TitleOffset() + row).center();
      };
      QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell(0, 0));
      for (const Step& s : c.path) QTest::mouseMove(grid.viewport(), cell(s.col, s.row));
      QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell(c.path.back().col, c.path.back().row));
      ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
      EXPECT_EQ(grid.Selection().Rect().LeftCol(), c.left);
      EXPECT_EQ(grid.Selection().Rect().RightCol(), c.right);
      EXPECT_EQ(grid.Selection().Rect().TopRow(), Bookmark(c.topId));
      EXPECT_EQ(grid.Selection().Rect().BottomRow(), Bookmark(c.bottomId));
    }
  }
}

// A sweep that leaves the rows below and beside the last column scrolls on by the timer; the
// rectangle keeps the pressed cell as its corner and reaches the last column and record.
TEST(RectangleBySweep, PastTheCornerOfTheRowsKeepsThePressedCorner) {
  GridDb d{6};
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 600, 240);
  grid.SetOptions((grid.Options() | dgMultiSelect) & ~dgRowSelect);
  grid.setFocus();
  const int lastCol = grid.DBColumns().Count() - 1;
  const QRect first = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset());
  const QRect corner = grid.CellRect(grid.IndicatorOffset() + lastCol, grid.TitleOffset() + 5);
  ASSERT_FALSE(corner.isEmpty());
  const QPoint beyond(std::min(corner.right() + 10, grid.viewport()->width() - 1), corner.bottom() + 10);
  ASSERT_LT(beyond.y(), grid.viewport()->height());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  QTest::mouseMove(grid.viewport(), beyond);
  EXPECT_TRUE(QTest::qWaitFor([&] { return d.F("ID")->AsLargeInt() == 6 && grid.GetSelectedIndex() == lastCol; }, 5000));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, beyond);
  ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
  EXPECT_EQ(grid.Selection().Rect().LeftCol(), 0);
  EXPECT_EQ(grid.Selection().Rect().RightCol(), lastCol);
  EXPECT_EQ(grid.Selection().Rect().TopRow(), Bookmark(1));
  EXPECT_EQ(grid.Selection().Rect().BottomRow(), Bookmark(6));
}

}  // namespace
}  // namespace velmora::grid
