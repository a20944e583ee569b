// Frozen columns stay fixed at the left yet take the current cell: by arrow keys, by a click, and
// the horizontal scroll passes under them. Turning fitting on scrolls back to the first column.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

#include <QScrollBar>

namespace velmora::grid {
namespace {

class FrozenEntry : public ::testing::Test {
 protected:
  FrozenEntry() {
    d.items.Open();
    ShowGrid(grid, d.source, 300, 200);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetWidth(120);
    QApplication::processEvents();
    grid.setFocus();
  }
  GridDb d{3};
  RecordingGrid grid;
};

TEST_F(FrozenEntry, ArrowsAndClicksEnterTheFrozenColumn) {
  grid.SetFrozenCols(1);
  QApplication::processEvents();
  EXPECT_EQ(grid.FixedCols(), 1 + grid.IndicatorOffset());
  const QRect frozen = grid.CellRect(grid.IndicatorOffset(), 1);
  grid.SetSelectedIndex(3);
  QApplication::processEvents();
  ASSERT_EQ(grid.GetSelectedIndex(), 3);
  // Scrolled right, the frozen ID column stays where it was.
  ASSERT_GT(grid.LeftCol(), grid.FixedCols());
  EXPECT_EQ(grid.CellRect(grid.IndicatorOffset(), 1), frozen);
  for (int expected : {2, 1, 0, 0}) {
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.GetSelectedIndex(), expected);
  }
  QTest::keyClick(&grid, Qt::Key_End);
  EXPECT_EQ(grid.GetSelectedIndex(), 3);
  const QRect id = grid.CellRect(grid.IndicatorOffset(), 2);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, id.center());
  EXPECT_EQ(grid.GetSelectedIndex(), 0);
  QTest::keyClick(&grid, Qt::Key_Right);
  EXPECT_EQ(grid.GetSelectedIndex(), 1);
}

TEST_F(FrozenEntry, TurningFittingOnScrollsBackToTheFirstColumn) {
  grid.SetSelectedIndex(3);
  QApplication::processEvents();
  ASSERT_GT(grid.LeftCol(), grid.FixedCols());
  grid.SetAutoFitColWidths(true);
  QApplication::processEvents();
  EXPECT_EQ(grid.LeftCol(), grid.FixedCols());
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
  EXPECT_EQ(grid.GetSelectedIndex(), 3);
}

// The frozen columns stay frozen and enterable through columns hidden, added and removed beside
// contra ones: the base grid's frozen count is the fixed columns but the indicator, the first
// frozen column stays in place while the last column is selected, and a click enters it.
TEST_F(FrozenEntry, FrozenColumnsStayThroughColumnChanges) {
  for (const char* field : {"ID", "Name", "Price", "Qty"}) {
    TColumnX* column = grid.DBColumns().AddColumn();
    column->SetFieldName(QString::fromLatin1(field));
    column->SetWidth(120);
  }
  ASSERT_EQ(grid.DBColumns().Count(), 4);
  grid.SetFrozenCols(2);
  grid.SetContraColCount(1);
  QApplication::processEvents();
  const struct {
    const char* what;
    std::function<void()> act;
    int firstFrozen;  // collection index of the first visible frozen column
  } cases[] = {
      {"nothing changed", [] {}, 0},
      {"the first frozen column hidden", [&] { grid.GetColumn(0)->SetVisible(false); }, 1},
      {"a column added",
       [&] {
         TColumnX* column = grid.DBColumns().AddColumn();
         column->SetFieldName(QStringLiteral("Qty"));
         column->SetWidth(120);
       },
       1},
      {"the hidden column shown again", [&] { grid.GetColumn(0)->SetVisible(true); }, 0},
      {"the last column removed", [&] { grid.Columns().Delete(grid.Columns().Count() - 1); }, 0},
      {"the first column removed", [&] { grid.Columns().Delete(0); }, 0},
      {"the indicator off", [&] { grid.SetOptions(grid.Options() & ~dgIndicator); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    QApplication::processEvents();
    const int frozenVisible = std::min(2, int(grid.VisibleColumnsList().Count()) - 1);
    EXPECT_GE(grid.FrozenColCount(), frozenVisible);
    EXPECT_EQ(grid.FrozenColCount(), grid.FixedCols() - grid.IndicatorOffset());
    const int raw = grid.IndicatorOffset() + c.firstFrozen;
    const QRect frozen = grid.CellRect(raw, 2);
    ASSERT_FALSE(frozen.isEmpty());
    grid.SetSelectedIndex(grid.DBColumns().Count() - 1);
    QApplication::processEvents();
    EXPECT_EQ(grid.CellRect(raw, 2), frozen);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, frozen.center());
    EXPECT_EQ(grid.GetSelectedIndex(), c.firstFrozen);
  }
}

}  // namespace
}  // namespace velmora::grid
