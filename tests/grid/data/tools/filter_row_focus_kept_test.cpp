// The filter row's editor holds the focus for the grid: a navigator button pressed while the
// user types a filter moves the record and leaves the editor with its text and the focus.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/tools/navigator_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include <memory>

namespace velmora::grid {
namespace {

class FilterRowFocusKept : public FilterRowGrid {};

TEST_F(FilterRowFocusKept, ANavigatorButtonLeavesTheFilterEditorTyping) {
  TDBGridXNavigatorPanel nav(&grid);
  nav.resize(10, 20);
  nav.UpdateWidth();
  nav.show();
  ASSERT_TRUE(ShowActive(&grid));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Qty").center());
  ASSERT_TRUE(grid.STFilter().FilterEdit() && grid.STFilter().FilterEdit()->isVisible());
  QTest::keyClicks(EditBody(), QStringLiteral(">=5"));
  ASSERT_EQ(QApplication::focusWidget(), EditBody());
  const qint64 before = d.F("ID")->AsLargeInt();
  QTest::mouseClick(&nav, Qt::LeftButton, {}, nav.ButtonRect(nbNextX).center());
  QApplication::processEvents();
  EXPECT_EQ(d.F("ID")->AsLargeInt(), before + 1);
  ASSERT_TRUE(grid.STFilter().FilterEdit() && grid.STFilter().FilterEdit()->isVisible());
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text(), QStringLiteral(">=5"));
  EXPECT_EQ(QApplication::focusWidget(), EditBody());
  EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace velmora::grid
