// The grouping panel worked with the mouse under right-to-left alignment, where every pixel
// column of the panel is mirrored: titles dropped at either end, level boxes pressed, clicked and
// dragged where they are painted; and a title drag that enters the area above the titles through
// the search panel.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/grid/drag_windows.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/search_panel.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

namespace velmora::grid {
namespace {

class MirroredGroupingPanel : public GroupingPanelGrid {
 protected:
  MirroredGroupingPanel() {
    grid_.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
  }
  ~MirroredGroupingPanel() override {
    if (GridMoveLineX()->GetVisible()) GridMoveLineX()->HideLine();
  }

  QPoint TitlePoint(TColumnX* column) {
    const QRect r = grid_.CellRect(column->Index() + grid_.IndicatorOffset(), grid_.TitleOffset() - 1);
    return QPoint(r.center().x(), r.top() + 4);
  }
  // Presses a title, moves it past the drag threshold, then to `over` and drops it there.
  void DragTitleTo(TColumnX* column, QPoint over) {
    const QPoint start = TitlePoint(column);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(View(), start + QPoint(-6, 0));
    ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
    QTest::mouseMove(View(), over);
    EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, over);
    QApplication::processEvents();
  }
  int PanelY() { return grid_.GroupingPanelRect().top() + 4; }
};

// Right to left the first box stands at the right end: a title dropped there comes first, one
// dropped at the left end comes last.
TEST_F(MirroredGroupingPanel, TitlesDroppedAtTheRightEndComeFirstAndAtTheLeftEndLast) {
  const int width = grid_.ClientSize().width();
  DragTitleTo(Column("Sub"), QPoint(width - 3, PanelY()));
  ASSERT_EQ(LevelNames(), QStringList{"Sub"});
  DragTitleTo(Column("Cat"), QPoint(width - 3, PanelY()));
  EXPECT_EQ(LevelNames(), (QStringList{"Cat", "Sub"}));
  DragTitleTo(Column("Qty"), QPoint(3, PanelY()));
  EXPECT_EQ(LevelNames(), (QStringList{"Cat", "Sub", "Qty"}));
  EXPECT_TRUE(errors_.isEmpty());
  // The boxes run from the right edge leftwards, each one lower.
  for (int i = 1; i < 3; ++i) {
    EXPECT_LT(grid_.GroupingPanelBoxRect(i).right(), grid_.GroupingPanelBoxRect(i - 1).right()) << i;
    EXPECT_GT(grid_.GroupingPanelBoxRect(i).top(), grid_.GroupingPanelBoxRect(i - 1).top()) << i;
  }
  EXPECT_GE(grid_.GroupingPanelBoxRect(0).right(), width - 30);
}

// The drop marker stands where the drop lands: left of the last box on screen while the mouse is
// beyond that box's middle.
TEST_F(MirroredGroupingPanel, TheDropMarkerStandsInTheGapTheDropTakes) {
  Group("Cat");
  Group("Sub");
  const QRect last = grid_.GroupingPanelBoxRect(1);
  const QPoint start = TitlePoint(Column("Qty"));
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(View(), start + QPoint(-6, 0));
  ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
  const QPoint over(last.left() + 2, PanelY());
  QTest::mouseMove(View(), over);
  ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  ASSERT_TRUE(GridMoveLineX()->GetVisible());
  const QPoint marker = View()->mapFromGlobal(GridMoveLineX()->geometry().center());
  EXPECT_LT(marker.x(), last.left()) << "marker at " << marker.x() << ", last box from " << last.left();
  EXPECT_GT(marker.x(), last.left() - QFontMetrics(grid_.font()).horizontalAdvance(QLatin1Char('o')) - 4);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, over);
  QApplication::processEvents();
  EXPECT_EQ(LevelNames(), (QStringList{"Cat", "Sub", "Qty"}));
}

// A box is pressed, clicked and dragged where it is painted: the mirrored rectangle.
TEST_F(MirroredGroupingPanel, BoxesAreClickedAndDraggedWhereTheyArePainted) {
  // Dragged past the second box (to its left on screen): the levels change places.
  const QRect sub = PressTheCatBoxBeforeSub();
  ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  const QPoint past(sub.left() - 4, sub.top() + 2);
  QTest::mouseMove(View(), past);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, past);
  QApplication::processEvents();
  EXPECT_EQ(LevelNames(), (QStringList{"Sub", "Cat"}));
  // With title buttons a click on the box flips its level's order.
  grid_.ColumnDefValues().Title().TitleButton = true;
  Column("Sub")->Title().SetTitleButton(true);
  QApplication::processEvents();
  TGroupDataTreeNodeX* root = Grouping().GroupDataTree().GroupRoot();
  ASSERT_GT(root->DataCount(), 1);
  const QString firstBefore = root->GetDataItem(0)->Text();
  const QPoint box = grid_.GroupingPanelBoxRect(0).center();
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
  EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelButtonDown);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, box);
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
  EXPECT_NE(root->GetDataItem(0)->Text(), firstBefore);
  // A press where the box would stand left to right hits nothing.
  const QRect mirrored = grid_.GroupingPanelBoxRect(0);
  const QPoint unmirrored(grid_.ClientSize().width() - 1 - mirrored.center().x(), mirrored.center().y());
  if (grid_.GroupingPanelBoxAt(unmirrored.x(), unmirrored.y()) < 0) {
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, unmirrored);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, unmirrored);
    EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
  }
}

// A title dragged up into the search panel (which occupies the top of the area) switches to the
// panel drag just as over the grouping panel, and a drop there groups by it.
TEST_F(MirroredGroupingPanel, ATitleDraggedIntoTheSearchPanelAreaDragsIntoTheGroupingPanel) {
  for (const bool rtl : {true, false}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid_.SearchPanel().SetEnabled(true);
    grid_.SearchPanel().SetShown(true);
    QApplication::processEvents();
    const int search = grid_.SearchPanel().GetTopPanelHeight();
    ASSERT_GT(search, 4);
    ASSERT_EQ(Grouping().PanelTop, search);
    const QPoint start = TitlePoint(Column("Sub"));
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(View(), start + QPoint(6, 0));
    ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
    const QPoint inSearch(start.x(), search / 2);
    QTest::mouseMove(View(), inSearch);
    EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
    EXPECT_TRUE(GridMoveLineX()->GetVisible());
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, inSearch);
    QApplication::processEvents();
    EXPECT_EQ(LevelNames(), QStringList{"Sub"});
    EXPECT_FALSE(GridMoveLineX()->GetVisible());
    // Back to no levels for the other direction.
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Column("Sub")->SetVisible(true);
    QApplication::processEvents();
  }
}

// Every drop that changes the levels closes an open row detail panel first: a title dropped in,
// a box moved to another place, a box dragged out into the cells.
TEST_F(MirroredGroupingPanel, DropsThatChangeTheLevelsCloseAnOpenDetailPanel) {
  grid_.setLayoutDirection(Qt::LeftToRight);
  Group("Cat");
  grid_.RowDetailPanel().SetActive(true);
  QApplication::processEvents();
  const auto openPanel = [&] {
    // Onto a record row of the first group, then the panel opened there.
    QTest::keyClick(&grid_, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&grid_, Qt::Key_Down);
    return grid_.RowDetailPanel().SetVisible(true);
  };
  ASSERT_TRUE(openPanel());
  DragTitleTo(Column("Sub"), QPoint(grid_.ClientSize().width() - 3, PanelY()));
  ASSERT_EQ(LevelNames(), (QStringList{"Cat", "Sub"}));
  EXPECT_FALSE(grid_.RowDetailPanel().Visible()) << "title dropped in";
  ASSERT_TRUE(openPanel());
  const QPoint cat = grid_.GroupingPanelBoxRect(0).center();
  const QRect sub = grid_.GroupingPanelBoxRect(1);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, cat);
  const QPoint after(sub.right() + 4, sub.top() + 2);
  QTest::mouseMove(View(), after);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, after);
  QApplication::processEvents();
  ASSERT_EQ(LevelNames(), (QStringList{"Sub", "Cat"}));
  EXPECT_FALSE(grid_.RowDetailPanel().Visible()) << "box moved";
  ASSERT_TRUE(openPanel());
  const QPoint box = grid_.GroupingPanelBoxRect(1).center();
  const QPoint cells = grid_.CellRect(2, grid_.TitleOffset()).center();
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
  QTest::mouseMove(View(), QPoint(box.x(), grid_.OutBoundaryData().TopIndent() + 2));
  QTest::mouseMove(View(), cells);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, cells);
  QApplication::processEvents();
  ASSERT_EQ(LevelNames(), QStringList{"Sub"});
  EXPECT_FALSE(grid_.RowDetailPanel().Visible()) << "box dragged out";
  EXPECT_TRUE(errors_.isEmpty());
}

}  // namespace
}  // namespace velmora::grid
