// The column-select cursor over the titles' lower band: only where a press would select columns.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_title_params.h"
#include "tests/support/pointer.h"

namespace velmora::grid {
namespace {

TEST(ColumnSelectCursor, ShowsOnlyWhereAPressSelectsColumns) {
  struct Case {
    const char* what;
    bool rowSelect;
    bool columnsAllowed;
    int titleHeight;  // 0: the default
    bool nearTop;     // the point two pixels below the title's top, else two above its bottom
    bool expected;
  } cases[] = {
      {"lower band", false, true, 0, false, true},
      {"top of a tall title", false, true, 0, true, false},
      {"row select", true, true, 0, false, false},
      {"columns not allowed", false, false, 0, false, false},
      // A title lower than seven pixels is band all over.
      {"low title, top", false, true, 3, true, true},
  };
  for (const Case& c : cases) {
    GridDb d{3};
    d.items.Open();
    RecordingGrid grid;
    ShowGrid(grid, d.source, 500, 200);
    auto o = grid.Options() | dgMultiSelect;
    grid.SetOptions(c.rowSelect ? (o | dgRowSelect) : (o & ~dgRowSelect));
    grid.SetAllowedSelections(c.columnsAllowed ? kAllSelections : (kAllSelections & ~gstColumns));
    if (c.titleHeight) grid.TitleParams().SetRowHeight(c.titleHeight);
    QApplication::processEvents();
    const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0);
    if (c.titleHeight) {
      ASSERT_LT(title.height(), 7) << c.what;
    }
    const QPoint at(title.center().x(), c.nearTop ? title.top() + 1 : title.bottom() - 2);
    // Under X11 the move reaches the grid when the window system reports it: waited for.
    MovePointer(grid.viewport(), at + QPoint(5, 0));
    MovePointer(grid.viewport(), at);
    const bool shown = grid.viewport()->cursor().shape() == Qt::BitmapCursor &&
                       grid.viewport()->cursor().bitmap().toImage() == ColumnSelectCursorX().bitmap().toImage();
    EXPECT_EQ(shown, c.expected) << c.what;
    // The press agrees with the cursor.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(grid.Selection().SelectionType() == gstColumns, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace velmora::grid
