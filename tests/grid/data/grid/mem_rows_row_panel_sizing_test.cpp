// Row panels over an in-memory table, where every record holds its own row: a cell's height
// sized with the mouse in the title makes every record's panel as tall as the new layout.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"

namespace velmora::grid {
namespace {

TEST(MemRowsRowPanelSizing, ACellSizedTallerInTheTitleMakesEveryRecordsPanelAsTall) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TMemTableDataX data;
    MemTableDataSet ds{&data};
    DataSource source;
    RecordingGrid grid;
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
    for (int i = 1; i <= 40; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
    for (const char* name : {"ID", "Name"}) {
      auto* column = grid.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(name));
      column->SetWidth(90);
    }
    grid.SetOptionsX(grid.OptionsX() | dghColumnResize);
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.RowPanel().SetActive(true);
    ShowGrid(grid, source, 420, 300);
    grid.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid.MemTableMode());
    const int before = grid.RowPanel().RowPanelHeight();
    const int rowBefore = grid.GetRowHeights(grid.TitleOffset());
    const int unit = grid.RowPanel().RowPanelLineHeight();
    // The bottom edge of ID's title, a line further down on release.
    const RowPanelCellX& cell = grid.GetFieldColumns(QStringLiteral("ID"))->InRow;
    const int width = grid.RowPanel().Layout().Width;
    const int x = rtl ? width - 1 - (cell.Left + cell.TitleWidth / 2) : cell.Left + cell.TitleWidth / 2;
    const QPoint edge = grid.RowPanel().PanelOrigin(0) + QPoint(x, cell.Top + cell.Height);
    ASSERT_EQ(grid.RowPanel().CalcRowPanelSizingState(edge.x(), edge.y()).Kind, RowPanelSizingKindX::Row);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(grid.viewport(), edge + QPoint(0, unit / 2 + 2));
    QTest::mouseMove(grid.viewport(), edge + QPoint(0, unit + 2));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(0, unit + 2));
    QApplication::processEvents();
    EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("ID"))->InRowLineHeight(), 2);
    const int after = grid.RowPanel().RowPanelHeight();
    ASSERT_GT(after, before);
    ASSERT_EQ(grid.RowCount() - grid.TitleOffset(), 40);
    // Every record's row as tall as the title's, grown by what the panel grew.
    const int rowAfter = grid.GetRowHeights(0);
    EXPECT_EQ(rowAfter - rowBefore, after - before);
    for (int row = grid.TitleOffset(); row < grid.RowCount(); ++row)
      ASSERT_EQ(grid.GetRowHeights(row), rowAfter) << "row " << row;
  }
}

// Ctrl+End in row panels over an in-memory table goes to the last record and shows it whole,
// the panel left scrolled sideways where it was.
TEST(MemRowsRowPanelSizing, CtrlEndShowsTheLastRecordsPanel) {
  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
  for (int i = 1; i <= 40; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i)});
  source.SetDataSet(&ds);
  ds.Open();
  for (const char* name : {"ID", "Name"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  grid.RowPanel().SetActive(true);
  for (int i = 0; i < 2; ++i) grid.GetColumn(i)->SetWidth(150);
  ShowGrid(grid, source, 220, 300);
  grid.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(grid.MemTableMode());
  grid.ScrollByPixels(40, 0);
  QApplication::processEvents();
  const int sideways = grid.GetLeftColOffset();
  ASSERT_GT(sideways, 0);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 40);
  const QRect last = grid.CellRect(grid.IndicatorOffset(), grid.RowCount() - 1);
  EXPECT_GT(last.height(), 0) << "top row " << grid.TopRow();
  EXPECT_LE(last.bottom(), grid.viewport()->height() - 1);
  EXPECT_EQ(grid.GetLeftColOffset(), sideways);
}

}  // namespace
}  // namespace velmora::grid
