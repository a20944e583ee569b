// Hidden duplicates as the user scrolls and folds: the row that comes to the top of the data area
// shows its value on the screen (not only in a fresh grab), grouped or not, and a folded tree
// node or group compares the rows that are shown next to each other afterwards.
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QScrollBar>

namespace velmora::grid {
namespace {

class DuplicatesScrolled : public ::testing::Test {
 protected:
  // 40 records: ID 1.., Cat "a" for the first 20 and "b" for the rest, Tag always "same".
  DuplicatesScrolled() {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Tag", mfcString, ftWideString, 20}});
    for (int i = 1; i <= 40; ++i) memtable_test::AddRow(data_, {i, i <= 20 ? "a" : "b", "same"});
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    ShowGrid(grid_, source_, 420, 240);
    grid_.GetColumn(2)->SetHideDuplicates(true);
    QApplication::processEvents();
  }
  // Ink in the Tag cell of a grid row, on the given picture.
  int TagInk(const QImage& image, int row) {
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset() + 2, row);
    return InkIn(image, cell.adjusted(1, 1, -2, -2), grid_.Resolve(grid_.Color()).rgb());
  }

  ClassicLook classic_;
  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
};

// Scrolled down by the bar's arrow, by the wheel and by a page: the new top row shows "same" on
// the screen, the row under it stays empty.
TEST_F(DuplicatesScrolled, TheRowScrolledToTheTopShowsItsValue) {
  const int top = grid_.TitleOffset();
  QImage image = OnScreen(grid_.viewport());
  ASSERT_GT(TagInk(image, top), 3);
  ASSERT_EQ(TagInk(image, top + 1), 0);
  const struct {
    const char* how;
    std::function<void()> scroll;
  } ways[] = {
      {"arrow", [&] { grid_.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
      {"wheel", [&] {
         const QPoint at = grid_.CellRect(grid_.IndicatorOffset() + 1, top + 2).center();
         QWheelEvent wheel(at, grid_.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(grid_.viewport(), &wheel);
       }},
      {"page", [&] { grid_.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    const int before = grid_.TopRow();
    w.scroll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid_.TopRow() != before; }, 1000));
    image = OnScreen(grid_.viewport());
    EXPECT_GT(TagInk(image, grid_.TopRow()), 3);
    EXPECT_EQ(TagInk(image, grid_.TopRow() + 1), 0);
  }
  // And back up by the arrow: the row that was at the top now follows an equal one and hides.
  const int before = grid_.TopRow();
  grid_.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid_.TopRow() != before; }, 1000));
  image = OnScreen(grid_.viewport());
  EXPECT_GT(TagInk(image, grid_.TopRow()), 3);
  EXPECT_EQ(TagInk(image, grid_.TopRow() + 1), 0);
}

// Grouped by Cat and scrolled: the top row, a record in the middle of its group, shows its value;
// the first record after group b's row shows its value although group a ended with the same.
TEST_F(DuplicatesScrolled, GroupedTheTopRowAndTheFirstRecordOfAGroupShowTheirValue) {
  TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid_.GetColumn(1)));
  grouping.SetActive(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid_.GroupRowsShown());
  const TGridGroupDataTreeX& tree = grouping.GroupDataTree();
  // Row of the first record of group b.
  int firstOfB = -1;
  for (int i = 0; i < tree.FlatVisibleCount(); ++i)
    if (tree.GetFlatVisibleItem(i)->NodeType == gntRecord && tree.GetFlatVisibleItem(i)->RecIndex == 20) firstOfB = i;
  ASSERT_GT(firstOfB, 0);
  for (int step = 0; step < 60 && grid_.TopRow() + 3 < grid_.TitleOffset() + firstOfB; ++step) {
    grid_.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
  }
  const QImage image = OnScreen(grid_.viewport());
  // The top row is a record (group a's rows begin far above): it shows.
  ASSERT_EQ(tree.GetFlatVisibleItem(grid_.TopRow() - grid_.TitleOffset())->NodeType, gntRecord);
  EXPECT_GT(TagInk(image, grid_.TopRow()), 3);
  EXPECT_EQ(TagInk(image, grid_.TopRow() + 1), 0);
  EXPECT_GT(TagInk(image, grid_.TitleOffset() + firstOfB), 3);
  EXPECT_EQ(TagInk(image, grid_.TitleOffset() + firstOfB + 1), 0);
}

// Group a folded by the keypad's minus on its row: group b's first record follows group b's row
// and shows; folding and unfolding leaves the second record of a hidden.
TEST_F(DuplicatesScrolled, FoldingAGroupKeepsTheComparisonWithinTheShownGroup) {
  TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid_.GetColumn(1)));
  grouping.SetActive(true);
  grid_.setFocus();
  QApplication::processEvents();
  const TGridGroupDataTreeX& tree = grouping.GroupDataTree();
  // The current row is on group a's row or its first record: go to the group row.
  QTest::keyClick(&grid_, Qt::Key_Home, Qt::ControlModifier);
  if (grid_.CurrentDataNode() != tree.GetFlatVisibleItem(0)) QTest::keyClick(&grid_, Qt::Key_Up);
  QApplication::processEvents();
  ASSERT_EQ(grid_.CurrentDataNode(), tree.GetFlatVisibleItem(0));
  QTest::keyClick(&grid_, Qt::Key_Minus, Qt::KeypadModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree.FlatVisibleCount() == 22; }, 1000));
  QImage image = OnScreen(grid_.viewport());
  const int t = grid_.TitleOffset();
  ASSERT_EQ(tree.GetFlatVisibleItem(2)->NodeType, gntRecord);
  EXPECT_GT(TagInk(image, t + 2), 3);
  EXPECT_EQ(TagInk(image, t + 3), 0);
  QTest::keyClick(&grid_, Qt::Key_Plus, Qt::KeypadModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree.FlatVisibleCount() == 42; }, 1000));
  image = OnScreen(grid_.viewport());
  EXPECT_GT(TagInk(image, t + 1), 3);
  EXPECT_EQ(TagInk(image, t + 2), 0);
}

// In the tree, folding a node by the keypad's minus changes which rows are neighbours on the
// screen: roots 1, 2; below 1: 3 and 4; below 3: 5. Tags 1 x, 3 x, 5 y, 4 y, 2 q. Open, 4 follows
// 5 and hides; with 3 folded, 4 follows 3 and shows; opened again it hides.
TEST(TreeRowsFolding, HiddenDuplicatesFollowTheFoldedNode) {
  ClassicLook classic;
  TagTreeGrid tree({"x", "q", "x", "y", "y"}, {0, 0, 1, 1, 3});
  RecordingGrid& grid = tree.grid;
  ASSERT_TRUE(grid.TreeShown());
  ASSERT_TRUE(tree.OpenFirstRootAndItsFirstNode(5));
  TColumnX* tag = grid.GetColumn(1);
  tag->SetHideDuplicates(true);
  const auto shown = [&](qint64 id) {
    const QImage image = OnScreen(grid.viewport());
    for (int r = grid.TitleOffset(); r < grid.TitleOffset() + grid.GetRecordRowCount(); ++r)
      if (grid.IdAtRow(r) == id) {
        const QRect cell = grid.CellRect(grid.IndicatorOffset() + tag->Index(), r);
        return InkIn(image, cell.adjusted(1, 1, -2, -2), grid.Resolve(grid.Color()).rgb()) > 3;
      }
    ADD_FAILURE() << "record " << id << " not shown";
    return false;
  };
  // Shown: 1 x, 3 x, 5 y, 4 y, 2 q.
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(3));
  EXPECT_TRUE(shown(5));
  EXPECT_FALSE(shown(4));
  // The current row is 3: fold it.
  QTest::keyClick(&grid, Qt::Key_Minus, Qt::KeypadModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.GetRecordRowCount() == 4; }));
  EXPECT_TRUE(shown(4));
  EXPECT_FALSE(shown(3));
  QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.GetRecordRowCount() == 5; }));
  EXPECT_FALSE(shown(4));
  EXPECT_TRUE(shown(5));
}

// Grouped, with row lines: the line between two equal records of a group is covered in the
// column's colour; the lines around a group row stay the grid's own, also right after a group.
TEST_F(DuplicatesScrolled, GroupedCoveredLinesStopAtTheGroupRows) {
  const TColor own = TColor::Rgb(250, 230, 40);
  grid_.GetColumn(2)->SetColor(own);
  grid_.SetOptions(grid_.Options() | dgRowLines);
  grid_.resize(420, 1200);
  TDBGridXDataGroupsX& grouping = grid_.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid_.GetColumn(1)));
  grouping.SetActive(true);
  QApplication::processEvents();
  const TGridGroupDataTreeX& tree = grouping.GroupDataTree();
  int groupB = -1;
  for (int i = 1; i < tree.FlatVisibleCount(); ++i)
    if (tree.GetFlatVisibleItem(i)->NodeType != gntRecord) groupB = i;
  ASSERT_EQ(groupB, 21);
  const QImage image = OnScreen(grid_.viewport());
  const QColor colour = grid_.Resolve(own);
  const int t = grid_.TitleOffset();
  const auto lineAbove = [&](int flat) {
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset() + 2, t + flat);
    return image.pixelColor(cell.center().x(), cell.top() - 1);
  };
  ASSERT_GT(grid_.CellRect(grid_.IndicatorOffset() + 2, t + groupB + 2).bottom(), 0);
  EXPECT_EQ(lineAbove(2), colour);          // between the first two records of a
  EXPECT_EQ(lineAbove(20), colour);         // between the last two records of a
  EXPECT_NE(lineAbove(1), colour);          // under group a's row
  EXPECT_NE(lineAbove(groupB), colour);     // above group b's row
  EXPECT_NE(lineAbove(groupB + 1), colour); // under group b's row
  EXPECT_EQ(lineAbove(groupB + 2), colour);
}

// Over a query (the record window moves, not the rows): the record that comes to the top when the
// window moves down by a line, by the Down key at the last row, the bar's arrow or the wheel,
// shows its value on the screen, and the one under it stays empty.
TEST(QueryRowsScrolled, TheRecordAtTheTopShowsItsValue) {
  ClassicLook classic;
  GridDb d(40);
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'same'"));
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 420, 240);
  TColumnX* name = grid.GetColumn(1);
  name->SetHideDuplicates(true);
  grid.setFocus();
  QApplication::processEvents();
  const int top = grid.TitleOffset();
  const auto ink = [&](const QImage& image, int row) {
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + name->Index(), row);
    return InkIn(image, cell.adjusted(1, 1, -2, -2), grid.Resolve(grid.Color()).rgb());
  };
  const struct {
    const char* how;
    std::function<void()> scroll;
  } ways[] = {
      {"down key", [&] {
         QTest::keyClick(&grid, Qt::Key_PageDown);
         QTest::keyClick(&grid, Qt::Key_Down);
       }},
      {"arrow", [&] { grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
      {"wheel", [&] {
         const QPoint at = grid.CellRect(grid.IndicatorOffset() + 1, top + 2).center();
         QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(grid.viewport(), &wheel);
       }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    const qint64 before = grid.IdAtRow(top);
    w.scroll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.IdAtRow(top) != before; }, 1000));
    const QImage image = OnScreen(grid.viewport());
    EXPECT_GT(ink(image, top), 3) << "record " << grid.IdAtRow(top);
    EXPECT_EQ(ink(image, top + 1), 0);
  }
}

}  // namespace
}  // namespace velmora::grid
