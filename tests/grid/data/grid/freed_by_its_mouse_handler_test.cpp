// A handler a click runs may free the grid (its window closed on the click): the rest of the
// release touches nothing of it. Run under AddressSanitizer too, where a read of
// the freed grid fails.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

#include <QPointer>

#include <functional>

namespace velmora::grid {
namespace {

QPoint CentreOf(const QRect& r) { return QPoint((r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2); }

// A point near the top of a data column's title: a press on the title's lower band selects the
// column instead.
QPoint TitlePoint(RecordingGrid& grid, int dataCol) {
  const QRect title = grid.CellRect(dataCol + grid.IndicatorOffset(), 0);
  return QPoint(CentreOf(title).x(), title.top() + 4);
}

// Lets the left button go at a point of the grid, or of a stand-in once the grid is gone, so the
// button is up again for what follows.
void ReleaseAt(const QPointer<RecordingGrid>& grid, const QPoint& at) {
  QWidget standIn;
  QTest::mouseRelease(grid ? grid->viewport() : &standIn, Qt::LeftButton, {}, at);
}

struct FreeingCase {
  const char* name;
  // Sets the handler that frees the grid through `free`.
  std::function<void(RecordingGrid&, const std::function<void()>& free)> arm;
  // The user's press, moves and release.
  std::function<void(QPointer<RecordingGrid>&)> act;
};

TEST(GridFreedByItsMouseHandler, TheReleaseTouchesNothingOfItAfterwards) {
  const std::vector<FreeingCase> cases = {
      {"a data cell's click",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.OnCellClick = [free](TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         const QPoint at = CentreOf(grid->CellRect(1 + grid->IndicatorOffset(), 2 + grid->TitleOffset()));
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
         ReleaseAt(grid, at);
       }},
      {"a title's click",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         // A title that is a button: a plain title's press starts a column move instead.
         grid.ColumnDefValues().Title().TitleButton = true;
         grid.OnTitleClick = [free](TColumnX*) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         const QPoint at = TitlePoint(*grid, 1);
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
         ReleaseAt(grid, at);
       }},
      {"a title dragged past another column",
       [](RecordingGrid& grid, const std::function<void()>& free) {
         grid.OnColumnMoved = [free](TCustomDBGridX*, int, int) { free(); };
       },
       [](QPointer<RecordingGrid>& grid) {
         for (int i = 0; i < 4; ++i) grid->GetColumn(i)->SetWidth(90);
         QApplication::processEvents();
         const QPoint from = CentreOf(grid->CellRect(1 + grid->IndicatorOffset(), 0));
         QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
         QTest::mouseMove(grid->viewport(), from + QPoint(10, 0));
         ASSERT_EQ(grid->GridState(), TGridStateX::ColMoving);
         const QPoint past(grid->CellRect(3 + grid->IndicatorOffset(), 0).right() - 2, from.y());
         QTest::mouseMove(grid->viewport(), past);
         ASSERT_TRUE(QTest::qWaitFor([&] { return grid->MovePos() == 3 + grid->IndicatorOffset(); }));
         ReleaseAt(grid, past);
       }},
  };
  for (const FreeingCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(20);
    d.items.Open();
    QPointer<RecordingGrid> grid = new RecordingGrid;
    ShowGrid(*grid, d.source, 500, 260);
    int freed = 0;
    c.arm(*grid, [&] {
      ++freed;
      delete grid.data();
    });
    c.act(grid);
    QApplication::processEvents();
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(grid.isNull());
    if (grid) ReleaseAt(grid, QPoint(1, 1));
    delete grid.data();
  }
}

}  // namespace
}  // namespace velmora::grid
