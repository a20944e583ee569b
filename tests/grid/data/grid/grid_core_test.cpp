// The grid as a whole: its defaults, the options and their synchronisation with the base grid,
// the indicator width with record numbers, row settings, a row sized with the mouse, and the
// values older forms stored.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/grid_startup.h"
#include "grid/data/grid/record_window_math.h"

#include "grid/base/tools/form_data.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

namespace velmora::grid {
namespace {

// With no data source, a new grid holds one fixed title row over one empty data row, and one fixed
// indicator column kIndicatorWidth wide beside one other column; only the horizontal scroll bar is
// on.
TEST(GridCore, ANewGridShowsTitlesIndicatorAndOneEmptyRow) {
  RecordingGrid grid;
  grid.resize(300, 200);
  grid.show();
  QApplication::processEvents();
  EXPECT_EQ(grid.Options(), dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                                dgConfirmDelete | dgCancelOnExit);
  EXPECT_EQ(grid.OptionsX(), dghFixed3D | dghHighlightFocus | dghClearSelection | dghDialogFind | dghColumnResize |
                                 dghColumnMove | dghExtendVertLines);
  EXPECT_EQ(grid.IndicatorOptions(), gioShowRowIndicatorX);
  EXPECT_EQ(grid.AllowedSelections(), kAllSelections);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.ColCount(), 2);
  EXPECT_EQ(grid.GetColWidths(0), kIndicatorWidth);
  // The base grid's sizing and moving flags mirror dgColumnResize and dghColumnMove, as the next
  // tests exercise.
  EXPECT_TRUE(grid.GridOptions() & goColSizing);
  EXPECT_TRUE(grid.GridOptions() & goColMoving);
  EXPECT_EQ(grid.ScrollBars(), ssHorizontal);
  // The child windows of later parts are there, hidden and empty, under their names.
  for (const char* name : {"RowDetailData", "HorzScrollBarPanelControl", "VertScrollBarPanelControl",
                           "CornerScrollBarPanelControl", "FSearchPanelControl"}) {
    // findChild searches by object name through all descendants; the ASSERT stops the test at the
    // first missing child, naming it.
    const QWidget* child = grid.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(child, nullptr) << name;
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(child->geometry().isEmpty());
  }
}

// dgRowSelect wins over editing even when both are set in one call: dgEditing and
// dgAlwaysShowEditor are dropped, and the base grid gets goRowSelect without goEditing.
TEST(GridCore, RowSelectDropsEditing) {
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgRowSelect | dgAlwaysShowEditor);
  EXPECT_FALSE(grid.Options() & dgEditing);
  EXPECT_FALSE(grid.Options() & dgAlwaysShowEditor);
  EXPECT_TRUE(grid.GridOptions() & goRowSelect);
  EXPECT_FALSE(grid.GridOptions() & goEditing);
}

TEST(GridCore, ColumnSizingOptionsStayInStep) {
  struct Step {
    bool viaOptionsX;
    bool on;
    TDBGridXOptions bits;  // OptionsX bits to set or clear (OptionsX steps)
    bool resize;           // dgColumnResize afterwards
    bool sizeX, moveX;     // dghColumnResize, dghColumnMove afterwards
    bool baseSizing, baseMoving;
  };
  // The steps run in order on one grid, each starting from the state the last left. Step 1 clears
  // dgColumnResize, and both OptionsX bits and both base flags go. Step 2 brings all back. Step 3
  // clears only dghColumnMove, so resizing stays and only goColMoving goes. Step 4 restores it.
  const Step steps[] = {
      {false, false, 0, false, false, false, false, false},  // dgColumnResize off: both go
      {false, true, 0, true, true, true, true, true},        // on: both come
      {true, false, dghColumnMove, false, true, false, true, false},
      {true, true, dghColumnMove, true, true, true, true, true},
  };
  RecordingGrid grid;
  for (const Step& s : steps) {
    if (s.viaOptionsX) {
      // bits is read only by OptionsX steps; Options steps always toggle dgColumnResize.
      grid.SetOptionsX(s.on ? grid.OptionsX() | s.bits : grid.OptionsX() & ~s.bits);
    } else {
      grid.SetOptions(s.on ? grid.Options() | dgColumnResize : grid.Options() & ~dgColumnResize);
    }
    EXPECT_EQ(bool(grid.Options() & dgColumnResize), s.resize);
    EXPECT_EQ(bool(grid.OptionsX() & dghColumnResize), s.sizeX);
    EXPECT_EQ(bool(grid.OptionsX() & dghColumnMove), s.moveX);
    EXPECT_EQ(bool(grid.GridOptions() & goColSizing), s.baseSizing);
    EXPECT_EQ(bool(grid.GridOptions() & goColMoving), s.baseMoving);
  }
}

TEST(GridCore, IndicatorFollowsOptionsAndRecordNumbers) {
  GridDb d;
  // The recursive query appends records 1 to 12345; five digits, matching the five zero widths in
  // the widths expected below.
  d.db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12345) "
                           "INSERT INTO items SELECT i, 'x', i, i FROM n"));
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  EXPECT_TRUE(grid.IndicatorOptions() & gioShowRecNoX);
  // Record numbers are measured in a font one point smaller than the grid's, so their width comes
  // from that font's zero.
  const int zero = MeasureGridFontX(SmallerByOnePointX(grid.font())).ZeroWidth;
  // Row indicator and numbers together: the indicator width plus five zeros plus 2, e.g.
  // kIndicatorWidth + 37 for a 7-pixel zero.
  EXPECT_EQ(grid.GetColWidths(0), kIndicatorWidth + 5 * zero + 2);
  grid.SetIndicatorOptions(gioShowRecNoX);  // the row indicator off, numbers on
  EXPECT_FALSE(grid.Options() & dgIndicator);
  // Numbers alone take five zeros plus 4, but never less than the plain indicator width.
  EXPECT_EQ(grid.GetColWidths(0), std::max(5 * zero + 4, kIndicatorWidth));
  // Nothing to show removes the indicator column: no fixed columns, and ColCount 4 is just the
  // four item fields.
  grid.SetIndicatorOptions(0);
  EXPECT_EQ(grid.IndicatorOffset(), 0);
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.ColCount(), 4);
}

// The row of a record the user appends by Down on the last record is not the current record's
// row until it is posted; in the ordinary and the in-memory mode alike.
TEST(GridCore, ARecordBeingAppendedIsNotTheCurrentRecordsRow) {
  GridDb db(3);
  db.items.Open();
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 20}});
  for (int id = 1; id <= 3; ++id) memtable_test::AddRow(data, {id, "n"});
  MemTableDataSet table{&data};
  table.Open();
  DataSource tableSource;
  tableSource.SetDataSet(&table);
  // The same check runs on the query dataset and on an in-memory table of three rows, each behind
  // its own source, with a fresh grid per mode.
  const std::pair<const char*, DataSource*> modes[] = {{"ordinary", &db.source}, {"in-memory", &tableSource}};
  for (const auto& [mode, source] : modes) {
    SCOPED_TRACE(mode);
    RecordingGrid grid;
    ShowGrid(grid, *source);
    grid.setFocus();
    DataSet* ds = source->GetDataSet();
    ds->Last();
    QApplication::processEvents();
    EXPECT_TRUE(grid.IsCurrentRecordRow(grid.CurrentRecordRow()));
    // Down on the last record appends one, which the dsInsert check confirms before the row is
    // tested.
    QTest::keyClick(&grid, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(ds->State(), dsInsert);
    EXPECT_FALSE(grid.IsCurrentRecordRow(grid.CurrentRecordRow()));
    // Escape cancels the append, returning to dsBrowse, and the current record's row is recognised
    // again.
    QTest::keyClick(&grid, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(ds->State(), dsBrowse);
    EXPECT_TRUE(grid.IsCurrentRecordRow(grid.CurrentRecordRow()));
  }
}

TEST(GridCore, RowSettings) {
  GridDb d(30);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  // A negative row height is kept as 0.
  grid.SetRowHeight(-5);
  EXPECT_EQ(grid.RowHeight(), 0);
  grid.SetRowLines(2);
  const GridFontMetricsX m = MeasureGridFontX(grid.font());
  // Two lines per row: (external leading + char height) * 2, and each data row adds the row line
  // width on top.
  EXPECT_EQ(grid.DataRowHeight(), (m.ExternalLeading + m.CharHeight) * 2);
  EXPECT_EQ(grid.GetRowHeights(1), grid.DataRowHeight() + grid.RowLineWidth());
  // Taller rows: fewer records in the window.
  EXPECT_EQ(grid.RowCount() - 1, grid.DataLinkX().BufferCount());
  // A negative footer count is kept as 0; footer rows are counted as contra rows.
  grid.SetFooterRowCount(-1);
  EXPECT_EQ(grid.FooterRowCount(), 0);
  grid.SetFooterRowCount(2);
  EXPECT_EQ(grid.ContraRowCount(), 2);
}

TEST(GridCore, OneRowSizedWithTheMouseSizesAll) {
  GridDb d(30);
  RecordingGrid grid;
  grid.SetRowSizingAllowed(true);
  ShowGrid(grid, d.source);
  d.items.Open();
  const int before = grid.DataRowHeight();
  // Drag the border under the first data row down in the indicator column.
  const QRect cell = grid.CellRect(0, 1);
  const QPoint from(cell.center().x(), cell.bottom() + 1);
  QWidget* view = grid.viewport();
  QTest::mousePress(view, Qt::LeftButton, {}, from);
  QTest::mouseMove(view, from + QPoint(0, 12));
  QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(0, 12));
  QApplication::processEvents();
  // After a mouse sizing the height is no longer counted in lines: RowLines reads 0 while the
  // pixel height grows.
  EXPECT_EQ(grid.RowLines(), 0);
  EXPECT_GT(grid.DataRowHeight(), before);
  // Every data row takes the new height, not only the one dragged.
  for (int row = 1; row < grid.RowCount(); ++row) {
    EXPECT_EQ(grid.GetRowHeights(row), grid.DataRowHeight() + grid.RowLineWidth()) << row;
  }
}

TEST(GridCore, LegacyFormValues) {
  RecordingGrid grid;
  FormData data;
  data.Write(QStringLiteral("TitleHeight"), 30);
  data.Write(QStringLiteral("TitleLines"), 0);
  data.Write(QStringLiteral("UseMultiTitle"), true);
  data.Write(QStringLiteral("VTitleMargin"), 6);
  data.Write(QStringLiteral("FooterColor"), 0x00FF00);
  // Legacy values are read between SetLoading(true) and Loaded(), the bracket a form load uses.
  grid.SetLoading(true);
  grid.ReadLegacyProperties(data);
  grid.Loaded();
  EXPECT_EQ(grid.TitleParams().RowHeight(), 30);
  EXPECT_TRUE(grid.TitleParams().MultiTitle());
  EXPECT_EQ(grid.TitleParams().VTitleMargin(), 6);
  EXPECT_EQ(grid.FooterParams().Color(), TColor(0x00FF00));
  EXPECT_EQ(grid.TitleRowHeight(), 31);  // the set height, plus the row line
}

TEST(GridCore, CheckButtonOutsideTheColumnsIsNotEnabled) {
  GridDb d(2);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  int asked = 0;
  // The handler counts its calls and always disables, so any call shows in asked.
  grid.OnCheckButton = [&](TCustomDBGridX*, int, TColumnX*, bool& enabled) {
    ++asked;
    enabled = false;
  };
  // Columns -1, 4 and 99 lie outside the four item columns (0 to 3): the answer is disabled
  // without asking the handler.
  for (const int col : {-1, 4, 99}) {
    bool enabled = true;
    grid.CheckButton(col, enabled);
    EXPECT_FALSE(enabled) << col;
  }
  EXPECT_EQ(asked, 0);
  bool enabled = true;
  // A real column asks the handler once and keeps its false.
  grid.CheckButton(1, enabled);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(enabled);
}

TEST(GridCore, ProcessWideShortcuts) {
  // These values are process-wide, read from DBGridGlobals rather than from any grid; shortcuts
  // are compared after conversion to Qt key combinations.
  const DBGridGlobalsX& g = DBGridGlobals();
  EXPECT_EQ(ShortCutToKeyCombinationX(g.FindDialogShortCut), QKeyCombination(Qt::ControlModifier, Qt::Key_F));
  EXPECT_EQ(ShortCutToKeyCombinationX(g.TitleFilterDropDownShortCut), QKeyCombination(Qt::ControlModifier, Qt::Key_T));
  EXPECT_EQ(ShortCutToKeyCombinationX(g.IncSearchPriorShortCut),
            QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Return));
  EXPECT_EQ(g.IncSearchTimeoutMs, 1500);
}

}  // namespace
}  // namespace velmora::grid
