// The filter row's open editor while the user sizes the columns: it stays over its own filter
// cell when a column before it is dragged wider or narrower, fitted to the client or not.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QLineEdit>

namespace velmora::grid {
namespace {

class FilterEditorSizedColumns : public FilterRowGrid {
 protected:
  QRect EditorPlace() { return grid.STFilter().FilterEdit()->geometry(); }
};

TEST_F(FilterEditorSizedColumns, TheEditorFollowsItsCellWhenABorderBeforeItIsDragged) {
  for (const bool fitted : {false, true}) {
    SCOPED_TRACE(fitted ? "fitted" : "not fitted");
    grid.SetAutoFitColWidths(fitted);
    QApplication::processEvents();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Qty").center());
    QApplication::processEvents();
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    const QRect before = EditorPlace();
    const QRect price = grid.CellRect(Col("Price")->Index() + grid.IndicatorOffset(), 0);
    const QPoint border(price.right() + 1, price.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(grid.viewport(), border + QPoint(40, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
    QApplication::processEvents();
    ASSERT_NE(FilterCell("Qty").left(), before.left() - 1) << "the drag sized nothing";
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    EXPECT_EQ(EditorPlace().left(), FilterCell("Qty").left() + 1);
    EXPECT_EQ(EditorPlace().width(), FilterCell("Qty").width());
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid
