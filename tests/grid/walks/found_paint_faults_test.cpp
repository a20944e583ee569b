// Paint faults the grid walks found, each as a plain test: what the screen shows of the grid
// after the steps equals a fresh paint of the same grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/export/grid_clipboard.h"

#include <QMimeData>

namespace velmora::grid {
namespace {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x (ID, Cat, Sub) with Qty = ID * 10, shown with a column
// for each.
class FoundPaintFaults : public InMemoryTableGrid {
 protected:
  FoundPaintFaults() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}}, 10);
    OpenTable();
    ShowGrid(grid_, source_, 640, 260);
    grid_.setFocus();
  }
  void GroupBy(int levels) {
    Grouping().SetDefaultStateExpanded(true);
    for (int i = 0; i < levels; ++i) Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1 + i)));
    Grouping().SetActive(true);
    QApplication::processEvents();
    ASSERT_TRUE(grid_.GroupRowsShown());
  }
};

// The grouping panel shows the levels also while grouping is off: a level added or taken
// away then is shown at once (only a change of the working grouping laid the panel out again).
TEST_F(FoundPaintFaults, GroupingPanelShowsLevelsChangedWhileGroupingIsOff) {
  Grouping().SetGroupPanelVisible(true);
  QApplication::processEvents();
  ASSERT_FALSE(Grouping().Active());
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "a level added";
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2)));
  Grouping().DeleteGroupLevel(0);
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "a level added, one taken away";
  Grouping().DeleteGroupLevel(0);
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "the last level taken away";
}

// The current row on a group row, code writes a field of the record the dataset stands on: that
// record's row shows the new value (the change repainted the current row, the group's).
TEST_F(FoundPaintFaults, RecordWrittenWhileTheCurrentRowIsAGroupRowShowsTheNewValue) {
  for (const int levels : {1, 2}) {
    SCOPED_TRACE(testing::Message() << levels << " levels");
    GroupBy(levels);
    GoToFlat(levels - 1);
    ASSERT_EQ(Current()->NodeType, gntGroup);
    dataSet_.Edit();
    dataSet_.FieldByName(QStringLiteral("Qty"))->SetValue(Variant(987));
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "the first write";
    dataSet_.FieldByName(QStringLiteral("Qty"))->SetValue(Variant(654));
    QApplication::processEvents();
    EXPECT_EQ(OffFreshPaint(grid_), 0) << "a second write";
    dataSet_.Cancel();
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
  }
}

// A footer showing a field of the current record follows a click onto a record of another
// group (moves through the grouping cursor repainted the two rows only).
TEST_F(FoundPaintFaults, FieldValueFooterFollowsAClickIntoAnotherGroup) {
  grid_.SetFooterRowCount(1);
  TColumnFooterX& footer = grid_.GetColumn(2)->Footer();
  footer.SetValueType(fvtFieldValue);
  footer.SetFieldName(QStringLiteral("Sub"));
  grid_.SumList().SetActive(true);
  GroupBy(1);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  for (const int flat : {5, 2, 1}) {
    SCOPED_TRACE(testing::Message() << "row " << flat);
    const QRect cell = grid_.CellRect(3, grid_.TitleOffset() + flat);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    ASSERT_EQ(CurrentFlat(), flat);
    EXPECT_EQ(OffFreshPaint(grid_), 0);
  }
}

// A change of a column standing at the right edge (a contra column) is shown at once: its repaint
// request looked for its cell among the columns before the edge. A footer's static text shows it
// (no sums' pass repaints the footer after).
TEST_F(FoundPaintFaults, ChangeOfAContraColumnIsShown) {
  grid_.SetFooterRowCount(1);
  grid_.SetContraColCountSetting(1);
  QApplication::processEvents();
  TColumnFooterX& footer = grid_.GetColumn(grid_.DBColumns().Count() - 1)->Footer();
  footer.SetValueType(fvtStaticText);
  footer.SetValue(QStringLiteral("瞺™ 合计"));
  QApplication::processEvents();
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "a text";
  footer.SetValue(QStringLiteral("鏱"));
  QApplication::processEvents();
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "another text";
}

// A rectangle of cells selected with the keys and widened by a column: the cells it takes in
// are painted selected up to their first pixel (the repaint skipped what the old rectangle's
// right line reached, a pixel into the next column).
TEST_F(FoundPaintFaults, RectangleWidenedByAColumnPaintsTheNewCellsWhole) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "two cells";
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "widened";
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(OffFreshPaint(grid_), 0) << "narrowed again";
}

// The same records grouped by Cat under the grouping panel while the grid was never shown yet,
// with a group footer averaging the Sub texts, which grouping refuses as it starts; then shown.
class GroupedBeforeShown : public InMemoryTableGrid {
 protected:
  GroupedBeforeShown() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}}, 10);
    OpenTable();
    grid_.SetDataSource(&source_);
    Grouping().SetGroupPanelVisible(true);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    TGridDataGroupFooterX* footer = Grouping().AddFooter();
    footer->SetVisible(true);
    footer->ColumnItem(2)->SetValueType(gfvAvgX);
    EXPECT_THROW(Grouping().SetActive(true), GridLibraryError);
    grid_.resize(640, 160);
    EXPECT_TRUE(ShowActive(&grid_));
    QApplication::processEvents();
  }
};

// Group rows measured before the grid had a window kept no height once it was shown (the refused
// start left no layout pass after the measure): the rows vanished, and the arrow of a current
// group row was drawn over the titles, where a partial repaint left it.
TEST_F(GroupedBeforeShown, GroupRowsGetTheirHeightOnceTheGridIsShown) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  const int text = QFontMetrics(grid_.font()).height();
  for (const int flat : {0, 5}) EXPECT_GE(grid_.GetRowHeights(grid_.TitleOffset() + flat), text) << "row " << flat;
  GoToFlat(1);
  Key(Qt::Key_Up);
  ASSERT_EQ(CurrentFlat(), 0);
  QTest::keyClick(&grid_, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(OffFreshPaint(grid_), 0);
}

// Text read into a grid over a query whose post is refused while a record is edited: the read
// is refused at its first move, and the grid still follows the dataset after (the refusal left
// the dataset's controls disabled, so a cancel left the edited text and the edit mark shown).
TEST(FoundPaintFaultsOverAQuery, TextReadInWhileAPostIsRefusedLeavesTheGridFollowingTheDataSet) {
  GridDb d(12);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 220);
  d.items.Open();
  Subscription refusal = d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetAbort(); });
  d.items.Edit();
  d.F("Name")->SetAsString(QStringLiteral("typed"));
  QApplication::processEvents();
  QMimeData pasted;
  pasted.setText(QStringLiteral("癨 pasted\t2.5"));
  EXPECT_THROW(PasteGridMimeData(grid, pasted, false), DataSetAbort);
  d.items.Cancel();
  QApplication::processEvents();
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
  EXPECT_EQ(OffFreshPaint(grid), 0);
}

}  // namespace
}  // namespace velmora::grid
