// Paint faults of whole cells and rows the grid walks found, each as a plain test: what the
// screen shows of the grid after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include <functional>

namespace velmora::grid {
namespace cell_paint_faults {

// Twelve items in a multi-select grid with columns 80 wide, shown and focused on the first cell.
class FoundCellPaintFaults : public ::testing::Test {
 protected:
  FoundCellPaintFaults() : d(12) {
    grid_.SetOptions(grid_.Options() | dgMultiSelect | dgAlwaysShowSelection);
    grid_.SetOptionsX(grid_.OptionsX() | dghHotTrack);
    ShowGrid(grid_, d.source, 500, 260);
    d.items.Open();
    for (int i = 0; i < grid_.Columns().Count(); ++i) grid_.GetColumn(i)->SetWidth(80);
    grid_.setFocus();
    QApplication::processEvents();
  }
  void ClickCell(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect cell = grid_.CellRect(col + grid_.IndicatorOffset(), row + grid_.TitleOffset());
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, cell.center());
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&grid_, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }

  GridDb d;
  RecordingGrid grid_;
};

// Within one record, a single selected cell grown into a rectangle (or a rectangle shrunk back to
// one cell) repaints the whole row: the row's cells between were left as they were (the old
// cell's row was taken for the old rectangle, and only what the two did not share repainted).
TEST_F(FoundCellPaintFaults, RectangleInOneRecordGrownFromOneCellRepaintsItsRow) {
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"Shift and a click three cells on", [&] { ClickCell(3, 0, Qt::ShiftModifier); }},
      {"Shift and a click back on the first cell", [&] { ClickCell(0, 0, Qt::ShiftModifier); }},
      {"Shift+Right", [&] { Key(Qt::Key_Right, Qt::ShiftModifier); }},
      {"Shift+Left", [&] { Key(Qt::Key_Left, Qt::ShiftModifier); }},
  };
  ASSERT_EQ(OffFreshPaint(grid_), 0) << "shown";
  for (const auto& s : steps) {
    s.step();
    EXPECT_EQ(OffFreshPaint(grid_), 0) << s.what;
  }
}

}  // namespace cell_paint_faults
}  // namespace velmora::grid
