// Records dragged by the indicator with real mouse presses over a SQLite query: the drop line
// follows the mouse between the rows, the records land after a target below them and before a
// target above them, only selected records move where rows can be selected, and Esc drops
// nothing.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/dataset_features.h"

#include "grid/base/grid/drag_windows.h"

namespace velmora::grid {
namespace {

class RecordDragTest : public ::testing::Test {
 protected:
  RecordDragTest() {
    ResetDatasetFeaturesRegistry();
    d.items.Open();
    grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
    ShowGrid(grid, d.source, 500, 240);
    grid.setFocus();
  }
  ~RecordDragTest() override { ResetDatasetFeaturesRegistry(); }
  QPoint Indicator(int dataRow) { return grid.CellRect(0, dataRow + grid.TitleOffset()).center(); }
  // The records in view, by the number in their name (moved records are new records).
  std::vector<int> Order() {
    std::vector<int> order;
    for (int row = 0; row < grid.DataLinkX().RecordCount(); ++row) {
      ScopedRowReadX read(grid, row);
      order.push_back(d.F("Name")->AsString().mid(5).toInt());
    }
    return order;
  }
  void Drag(int fromRow, int toRow, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(grid.viewport(), Qt::LeftButton, mods, Indicator(fromRow));
    QTest::mouseMove(grid.viewport(), Indicator(toRow) + QPoint(30, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, mods, Indicator(toRow) + QPoint(30, 0));
  }
  void Refill() {
    d.items.Close();
    d.db.Exec(QStringLiteral("DELETE FROM items"));
    d.Fill(5);
    d.items.Open();
  }

  GridDb d{5};
  RecordingGrid grid;
};

TEST_F(RecordDragTest, DroppedRecordsLandAfterATargetBelowAndBeforeOneAbove) {
  struct Case {
    int from, to;
    std::vector<int> order;
  } cases[] = {
      {1, 3, {1, 3, 4, 2, 5}},
      {3, 1, {1, 4, 2, 3, 5}},
      {0, 4, {2, 3, 4, 5, 1}},  // onto the last row: after it
  };
  for (const Case& c : cases) {
    Refill();
    Drag(c.from, c.to);
    EXPECT_EQ(Order(), c.order) << c.from << "->" << c.to;
    EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    EXPECT_FALSE(GridMoveLineX()->isVisible());
  }
}

TEST_F(RecordDragTest, TheDropLineFollowsTheMouseAndEscDropsNothing) {
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(1));
  ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseMove(grid.viewport(), Indicator(3));
  EXPECT_EQ(grid.RecordMovingTargetRow(), 3 + grid.TitleOffset());
  TGridMoveLineX* line = GridMoveLineX();
  ASSERT_TRUE(line->isVisible());
  EXPECT_EQ(line->CapturedBy(), &grid);
  // Below the start the line lies under the target row.
  const QRect target = grid.CellRect(0, 3 + grid.TitleOffset());
  const QPoint lineCentre = line->mapTo(line->window(), line->rect().center());
  const QPoint rowBottom = grid.viewport()->mapTo(grid.window(), QPoint(0, target.bottom() + 1));
  EXPECT_NEAR(lineCentre.y(), rowBottom.y(), 4);
  QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
  EXPECT_FALSE(line->isVisible());
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(3));
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(RecordDragTest, WithRowSelectionOnlySelectedRecordsMoveAndStaySelected) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  // An unselected row's indicator selects it instead of starting a move.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(2));
  EXPECT_NE(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(2));
  grid.SelectedRows().Clear();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, Indicator(0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, Indicator(2));
  ASSERT_EQ(grid.SelectedRowCount(), 2);
  Drag(2, 4);
  EXPECT_EQ(Order(), (std::vector<int>{2, 4, 5, 1, 3}));
  ASSERT_EQ(grid.SelectedRowCount(), 2);
  std::vector<int> selected;
  for (int row = 0; row < grid.DataLinkX().RecordCount(); ++row) {
    ScopedRowReadX read(grid, row);
    if (grid.SelectedRows().GetCurrentRowSelected()) selected.push_back(d.F("Name")->AsString().mid(5).toInt());
  }
  EXPECT_EQ(selected, (std::vector<int>{1, 3}));
}

TEST_F(RecordDragTest, TheMoveEventTakesTheDropWithTheTargetRecordNumber) {
  std::vector<std::pair<int, bool>> calls;
  grid.OnMoveRecords = [&](TCustomDBGridX*, const std::vector<Bookmark>& marks, int toRecNo, int, bool checkOnly) {
    EXPECT_EQ(marks.size(), 1u);
    calls.emplace_back(toRecNo, checkOnly);
    return true;
  };
  Drag(0, 2);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), std::make_pair(3, false));
  EXPECT_EQ(calls.front(), std::make_pair(3, true));
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace velmora::grid
