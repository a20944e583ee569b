// Record drags the user starts with a modifier held or breaks off with Esc, over five records of
// a SQLite query in a grid that selects rows.
#include "tests/grid/data/grid/record_drag_fixture.h"

#include "grid/data/grid/db_grid_bookmark_list.h"

namespace velmora::grid {
namespace {

class RecordDragGestures : public RecordDragFixture {
 protected:
  QPoint Indicator(int row) { return grid.CellRect(0, row + grid.TitleOffset()).center(); }
};

// Records 2 and 3 selected: a press on 3's indicator with Shift, Ctrl or Alt held selects, it does
// not drag; a plain press drags, and Esc while dragging drops nothing.
TEST_F(RecordDragGestures, ModifiersAndEscLeaveTheOrder) {
  grid.SetOptions(grid.Options() | dgMultiSelect | dgRowSelect);
  grid.setFocus();
  for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    SCOPED_TRACE(int(held));
    grid.ClearSelection();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, Indicator(2));
    ASSERT_EQ(grid.SelectedRows().Count(), 2);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, held, Indicator(2));
    EXPECT_NE(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
    QTest::mouseMove(grid.viewport(), Indicator(4));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, held, Indicator(4));
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
  }
  grid.ClearSelection();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(1));
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(1));
  ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseMove(grid.viewport(), Indicator(3));
  QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_FALSE(grid.RecordMovingLineShown());
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(3));
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
}

// Without several rows to select any record drags, the current one or another.
TEST_F(RecordDragGestures, WithoutMultiSelectAnyRecordDrags) {
  grid.SetOptions(grid.Options() & ~dgMultiSelect);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(3));
  ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseMove(grid.viewport(), Indicator(0));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Indicator(0));
  EXPECT_EQ(Order(), (std::vector<int>{4, 1, 2, 3, 5}));
}

}  // namespace
}  // namespace velmora::grid
