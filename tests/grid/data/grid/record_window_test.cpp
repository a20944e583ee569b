// The record window: the row geometry rules as tables, whole rows only, one empty row without
// records, the current row following the dataset, scroll repaints, moving the current column,
// and positions kept across deletes and a requery after another connection deleted rows.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/record_window_math.h"
#include "grid/data/tools/st_grid_filter.h"
#include "tests/support/pointer.h"

#include <functional>

namespace velmora::grid {
namespace {

TEST(RecordWindowMath, BufferCountCountsWholeRowsOnly) {
  struct Case {
    int client, titleHeight, footers, dataRowHeight, line, expected;
  };
  const Case cases[] = {
      // Title 20 + 1, one footer 17 + 1 + 1, rows of 18: (200 - 21 - 19) div 18 = 8.
      {200, 20, 1, 17, 1, 8},
      {183, 20, 1, 17, 1, 7},  // 143 pixels: the eighth row would be cut, so it is no data row
      {30, 20, 1, 17, 1, 1},   // nothing fits: still one buffer
      {200, 20, 0, 17, 0, 10},
  };
  for (const Case& c : cases) {
    FixedRowsHeightX fixed;
    fixed.TitleRowHeight = c.titleHeight;
    fixed.FooterRows = c.footers;
    fixed.DataRowHeight = c.dataRowHeight;
    fixed.LineWidth = c.line;
    EXPECT_EQ(CalcBufferCountX(c.client, 0, CalcFixedRowsHeightX(fixed), c.dataRowHeight, c.line), c.expected)
        << c.client;
  }
}

TEST(RecordWindowMath, DataRowHeightFromTheRowSettings) {
  struct Case {
    int charHeight, leading, wg, rowHeight, rowLines, line;
    bool fit;
    int height, textLine, rowHeightAfter, rowLinesAfter;
  };
  const Case cases[] = {
      {13, 2, 16, 0, 2, 0, false, 30, 15, 0, 2},   // (2 + 13) x 2 lines
      {13, 2, 16, 25, 0, 0, true, 19, 15, 3, 1},   // 22 = 1 line + 6 (<= 8): one line of 16 + 3
      {13, 2, 16, 30, 0, 0, true, 35, 15, 3, 2},   // 27 = 1 line + 11 (> 8): two lines
      {13, 2, 16, 0, 0, 1, false, 20, 16, 0, 0},   // "Wg" + 3 + the row line
  };
  for (const Case& c : cases) {
    GridFontMetricsX m;
    m.CharHeight = c.charHeight;
    m.ExternalLeading = c.leading;
    m.WgHeight = c.wg;
    const DataRowMetricsX r = CalcDataRowMetricsX(m, c.rowHeight, c.rowLines, false, c.line, c.fit);
    EXPECT_EQ(r.DataRowHeight, c.height);
    EXPECT_EQ(r.TextLineHeight, c.textLine);
    EXPECT_EQ(r.RowHeight, c.rowHeightAfter);
    EXPECT_EQ(r.RowLines, c.rowLinesAfter);
  }
}

TEST(RecordWindowMath, RecordNumberWidthAndReferenceRow) {
  EXPECT_EQ(CalcRecNoColWidthX(12345, 7, true), 5 * 7 + 2);
  EXPECT_EQ(CalcRecNoColWidthX(12345, 7, false), 5 * 7 + 4);
  EXPECT_EQ(CalcRecNoColWidthX(3, 5, true), 11);  // never narrower than the indicator
  // The middle of the window; the upper middle for an even count.
  EXPECT_EQ(0 - ReferenceDistanceX(8, 0), 3);
  EXPECT_EQ(7 - ReferenceDistanceX(8, 7), 3);
  EXPECT_EQ(0 - ReferenceDistanceX(7, 0), 3);
  EXPECT_EQ(0 - ReferenceDistanceX(1, 0), 0);
}

TEST(RecordWindow, RowsAreTheRecordsThatFitWholly) {
  GridDb d(50);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source);
  d.items.Open();
  const int buffers = grid.DataLinkX().BufferCount();
  EXPECT_GT(buffers, 3);
  EXPECT_EQ(grid.RowCount(), buffers + 1);
  EXPECT_EQ(grid.ContraRowCount(), 1);
  // Every data row lies wholly above the footer row.
  const QRect last = grid.CellRect(1, grid.RowCount() - 1);
  const QRect footer = grid.CellRect(1, grid.RowCount());
  EXPECT_LE(last.bottom(), footer.top());
  EXPECT_EQ(grid.IdAtRow(1), 1);
  EXPECT_EQ(grid.IdAtRow(grid.RowCount() - 1), buffers);

  // A taller grid takes more records; a smaller one fewer.
  grid.resize(400, 400);
  QApplication::processEvents();
  EXPECT_GT(grid.DataLinkX().BufferCount(), buffers);
  EXPECT_EQ(grid.RowCount(), grid.DataLinkX().BufferCount() + 1);
}

TEST(RecordWindow, FewRecordsEmptyAndInactiveDatasets) {
  GridDb d(3);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  EXPECT_EQ(grid.RowCount(), 2);  // inactive: titles and one empty row
  d.items.Open();
  EXPECT_GE(grid.DataLinkX().BufferCount(), 8);
  EXPECT_EQ(grid.DataLinkX().RecordCount(), 3);
  EXPECT_EQ(grid.RowCount(), 4);
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  d.items.Requery();
  EXPECT_EQ(grid.RowCount(), 2);  // empty: one empty row
  d.items.Close();
  EXPECT_EQ(grid.RowCount(), 2);
}

TEST(RecordWindow, TheCurrentRowFollowsTheRecord) {
  GridDb d(40);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  const int rows = grid.RowCount() - 1;
  for (const int recNo : {1, 3, rows, rows + 5, 40, 2}) {
    d.items.SetRecNo(recNo);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), recNo) << recNo;
    EXPECT_EQ(grid.Row() - grid.TitleOffset(), grid.DataLinkX().ActiveRecord());
  }
}

TEST(RecordWindow, OneRecordScrollRepaintsTheNewRowOnly) {
  GridDb d(40);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source);
  d.items.Open();
  const int rows = grid.RowCount() - 1;
  d.items.MoveBy(rows - 1);  // to the bottom row
  ASSERT_EQ(grid.Row(), grid.RowCount() - 1);
  grid.ClearLog();
  d.items.Next();
  ASSERT_EQ(grid.scrolled.size(), 1u);
  const int step = grid.DataRowHeight() + grid.RowLineWidth();
  EXPECT_EQ(grid.scrolled[0].first, -step);
  EXPECT_EQ(grid.fullRepaints, 0);
  // Only the uncovered bottom row (the current one, with its indicator) and the footer.
  const QRect bottom = grid.RowRect(grid.RowCount() - 1);
  const QRect footer = grid.RowRect(grid.RowCount());
  for (const QRect& r : grid.invalidated) {
    EXPECT_TRUE(bottom.contains(r) || footer.contains(r)) << r.y() << " " << r.height();
  }
  EXPECT_EQ(grid.IdAtRow(grid.RowCount() - 1), rows + 1);

  // A jump further than the visible rows repaints everything and scrolls nothing.
  grid.ClearLog();
  d.items.SetRecNo(35);
  EXPECT_TRUE(grid.scrolled.empty());
  EXPECT_GE(grid.fullRepaints, 1);
}

// A scroll by one moves the painted rows, but two rows change look beyond the new bottom row:
// the top row shows a value its column hides as a duplicate further down, and the row under the
// mouse shows another record, the hot look having moved up with the old one.
TEST(RecordWindow, AOneRecordScrollRepaintsTheTopRowAndTheRowUnderTheMouse) {
  GridDb d(40);
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'same' WHERE ID <= 20"));
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  const int rows = grid.RowCount() - 1;
  d.items.MoveBy(rows - 1);  // to the bottom row
  const auto covered = [&](int row) {
    const QRect r = grid.RowRect(row);
    for (const QRect& i : grid.invalidated)
      if (i.contains(QRect(grid.CellRect(2, row).left(), r.top(), grid.CellRect(2, row).width(), r.height())))
        return true;
    return false;
  };
  const int top = grid.TitleOffset();
  grid.ClearLog();
  d.items.Next();
  ASSERT_EQ(grid.scrolled.size(), 1u);
  EXPECT_FALSE(covered(top));  // nothing hides duplicates yet

  grid.GetFieldColumns(QStringLiteral("Name"))->SetHideDuplicates(true);
  QApplication::processEvents();
  grid.ClearLog();
  d.items.Next();
  ASSERT_EQ(grid.scrolled.size(), 1u);
  EXPECT_TRUE(covered(top));

  grid.GetFieldColumns(QStringLiteral("Name"))->SetHideDuplicates(false);
  grid.SetOptionsX(grid.OptionsX() | dghHotTrack | dghRowHighlight);
  QApplication::processEvents();
  HoverTo(grid.viewport(), grid.CellRect(2, top + 2).center());
  ASSERT_EQ(grid.HotCell().Y, top + 2);
  grid.ClearLog();
  d.items.Next();
  ASSERT_EQ(grid.scrolled.size(), 1u);
  EXPECT_TRUE(covered(top + 2));
  EXPECT_TRUE(covered(top + 1));
}

TEST(RecordWindow, MoveColSkipsHiddenColumnsAndStopsAtTheEnd) {
  GridDb d(3);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  ASSERT_EQ(grid.Columns().Count(), 4);
  grid.GetColumn(3)->SetVisible(false);
  grid.MoveCol(2, 0, false);
  ASSERT_EQ(grid.GetSelectedIndex(), 2);
  grid.MoveCol(3, 1, false);  // onto the hidden last column
  EXPECT_EQ(grid.GetSelectedIndex(), 2);
  grid.GetColumn(1)->SetVisible(false);
  grid.MoveCol(1, -1, false);  // past the hidden one to the left
  EXPECT_EQ(grid.GetSelectedIndex(), 0);
  int exits = 0;
  int enters = 0;
  grid.OnColExit = [&](TCustomDBGridX*) { ++exits; };
  grid.OnColEnter = [&](TCustomDBGridX*) { ++enters; };
  grid.MoveCol(2, 0, false);
  EXPECT_EQ(grid.GetSelectedIndex(), 2);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(enters, 1);
}

// Settings that add or remove fixed rows or columns rebuild the grid's rows and columns; the
// record and the column the user was on stay current, and no column exit or entry is reported.
TEST(RecordWindow, ARelayoutKeepsTheCurrentCell) {
  struct Case {
    const char* what;
    std::function<void(RecordingGrid&)> change;
  };
  const Case cases[] = {
      {"filter row shown", [](RecordingGrid& g) { g.STFilter().SetVisible(true); }},
      {"filter row into the titles",
       [](RecordingGrid& g) {
         g.STFilter().SetVisible(true);
         g.STFilter().SetLocation(stflInTitleFilterX);
       }},
      {"titles off", [](RecordingGrid& g) { g.SetOptions(g.Options() & ~dgTitles); }},
      {"indicator off", [](RecordingGrid& g) { g.SetOptions(g.Options() & ~dgIndicator); }},
      {"one frozen column", [](RecordingGrid& g) { g.SetFrozenCols(1); }},
      {"a footer row", [](RecordingGrid& g) { g.SetFooterRowCount(1); }},
  };
  for (const Case& c : cases) {
    GridDb d(20);
    RecordingGrid grid;
    ShowGrid(grid, d.source);
    d.items.Open();
    grid.setFocus();
    grid.MoveCol(2, 0, false);
    d.items.SetRecNo(4);
    ASSERT_EQ(grid.GetSelectedIndex(), 2);
    int moves = 0;
    grid.OnColExit = [&](TCustomDBGridX*) { ++moves; };
    grid.OnColEnter = [&](TCustomDBGridX*) { ++moves; };
    c.change(grid);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetSelectedIndex(), 2) << c.what;
    EXPECT_EQ(grid.GetSelectedField(), d.F("Price")) << c.what;
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 4) << c.what;
    EXPECT_EQ(moves, 0) << c.what;
    // The next key goes on from there.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetSelectedIndex(), 3) << c.what;
  }
}

TEST(RecordWindow, AutoScrollStepsMoveToTheRecordsBeyondTheWindow) {
  GridDb d(40);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  const int rows = grid.RowCount() - 1;
  d.items.MoveBy(2);
  grid.TimedScroll(8);  // down: the record just below the last row
  EXPECT_EQ(d.F("ID")->AsInteger(), rows + 1);
  EXPECT_EQ(grid.Row(), grid.RowCount() - 1);
  grid.TimedScroll(4);  // up: the record just above the first row
  EXPECT_EQ(d.F("ID")->AsInteger(), 1);
  EXPECT_EQ(grid.Row(), 1);
}

TEST(RecordWindow, PositionSurvivesDeletingOtherRecords) {
  GridDb d(40);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  d.items.SetRecNo(20);
  const int screenRow = grid.Row();
  grid.SaveCurrentPosition();
  for (const int id : {2, 5, 30}) {
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), 0));
    d.items.Delete();
  }
  grid.RestoreCurrentPosition();
  EXPECT_EQ(d.F("ID")->AsInteger(), 20);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 20);
  EXPECT_LE(std::abs(grid.Row() - screenRow), 1);

  // By key: the same record is found by its value.
  grid.SaveCurrentRecordKey(QStringLiteral("ID"));
  d.items.First();
  grid.RestoreCurrentRecordByKey(QStringLiteral("ID"));
  EXPECT_EQ(d.F("ID")->AsInteger(), 20);
}

TEST(RecordWindow, RequeryAfterAnotherConnectionDeletedRows) {
  GridDb d(40);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  d.items.SetRecNo(12);
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items WHERE ID IN (3, 4, 11, 13)"));
  d.items.Requery();
  EXPECT_EQ(d.F("ID")->AsInteger(), 12);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 12);
  // The current record itself gone: the row shows whatever the dataset made current.
  SqliteTestDb::Exec(d.db.Other(), QStringLiteral("DELETE FROM items WHERE ID = 12"));
  d.items.Requery();
  EXPECT_NE(d.F("ID")->AsInteger(), 12);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), d.F("ID")->AsInteger());
}

TEST(RecordWindow, FreeingTheDatasetUnderAShownGridIsHarmless) {
  GridDb d(10);
  RecordingGrid grid;
  // Wide enough for every column: no horizontal bar takes a row's room; tall enough for the
  // title and every record in the font's row height.
  ShowGrid(grid, d.source, 900, 220);
  grid.resize(900, 13 * grid.DefaultRowHeight());
  {
    SqliteQueryDataSet other(d.db.Main());
    other.SetSql(QStringLiteral("SELECT ID, Name FROM items"));
    d.source.SetDataSet(&other);
    other.Open();
    grid.SumList().SetActive(true);
    EXPECT_EQ(grid.RowCount(), 11);
  }
  QApplication::processEvents();
  EXPECT_FALSE(grid.DataLinkX().Active());
  EXPECT_EQ(grid.RowCount(), 2);
  grid.repaint();
  d.source.SetDataSet(&d.items);
  d.items.Open();
  EXPECT_EQ(grid.RowCount(), 11);
}

}  // namespace
}  // namespace velmora::grid
