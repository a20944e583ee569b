// The row detail panel over an in-memory table, where the grid scrolls its own rows: the open
// panel hides while its row is scrolled out of sight and comes back with it; and the row panel
// layout switched on makes the first data column current.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/row_detail_panel.h"

#include <QWheelEvent>

namespace velmora::grid {
namespace {

class RowDetailPanelRows : public ::testing::Test {
 protected:
  RowDetailPanelRows() {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40},
                                    {"Qty", mfcNumeric, ftInteger}});
    for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i), i});
    source.SetDataSet(&ds);
    ds.Open();
    ShowGrid(grid, source, 500, 300);
    grid.setFocus();
    QApplication::processEvents();
  }
  void Wheel(int notches) {
    const QPoint at = grid.viewport()->rect().center();
    for (int i = 0; i < std::abs(notches); ++i) {
      QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(grid.viewport(), &event);
      QApplication::processEvents();
    }
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

TEST_F(RowDetailPanelRows, TheOpenPanelHidesWhileItsRowIsScrolledAwayAndReturnsWithIt) {
  ASSERT_TRUE(grid.IsMemTableScrollEnabled());
  TRowDetailPanelX& panel = grid.RowDetailPanel();
  panel.SetActive(true);
  panel.SetHeight(60);
  ASSERT_TRUE(panel.SetVisible(true));
  ASSERT_TRUE(panel.Control()->isVisible());
  const int row = grid.Row();
  const int top = panel.Control()->y();
  Wheel(-20);  // rows scroll down, the record stays
  ASSERT_GT(grid.TopRow(), row);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
  EXPECT_TRUE(panel.Visible());
  EXPECT_FALSE(panel.Control()->isVisible());
  Wheel(20);
  ASSERT_EQ(grid.TopRow(), grid.FixedRows());
  EXPECT_TRUE(panel.Control()->isVisible());
  EXPECT_EQ(panel.Control()->y(), top);
}

TEST_F(RowDetailPanelRows, TheRowPanelLayoutMakesTheFirstDataColumnCurrent) {
  grid.SetSelectedIndex(2);
  ASSERT_EQ(grid.GetSelectedIndex(), 2);
  grid.RowPanel().SetActive(true);
  QApplication::processEvents();
  EXPECT_EQ(grid.Col(), grid.IndicatorOffset());
}

// On the last record the opening scrolls the rows up to show the panel; closing it leaves no
// empty space under the last row: the rows scroll back down.
TEST_F(RowDetailPanelRows, ClosingOnTheLastRecordLeavesNoEmptySpaceBelow) {
  TRowDetailPanelX& panel = grid.RowDetailPanel();
  panel.SetActive(true);
  panel.SetHeight(100);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  const int top = grid.TopRow();
  ASSERT_EQ(grid.CalcDrawInfo().Vert.LastFullCell, grid.RowCount() - 1);
  ASSERT_TRUE(panel.SetVisible(true));
  QApplication::processEvents();
  EXPECT_GT(grid.TopRow(), top);
  EXPECT_LE(panel.Control()->y() + panel.Control()->height(), grid.ClientSize().height());
  EXPECT_EQ(panel.Control()->height(), 100);
  ASSERT_TRUE(panel.SetVisible(false));
  QApplication::processEvents();
  EXPECT_EQ(grid.TopRow(), top);
  EXPECT_EQ(grid.CalcDrawInfo().Vert.LastFullCell, grid.RowCount() - 1);
}

}  // namespace
}  // namespace velmora::grid
