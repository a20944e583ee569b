// Group rows of a shown grid over an in-memory table: an empty table keeps one empty data row
// and takes its first record into a group; groups that do not shift their fold take no indent
// for the innermost level and still open and close by their sign.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

namespace velmora::grid {
namespace {

class GroupRowsLayout : public InMemoryTableGrid {
 protected:
  void Open(int records) {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
    for (int i = 1; i <= records; ++i) memtable_test::AddRow(data_, {i, i % 2 ? "a" : "b"});
    OpenTable();
    ShowGrid(grid_, source_, 500, 300);
    Grouping().SetDefaultStateExpanded(true);
    grid_.setFocus();
  }
  void GroupByCat() {
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("Cat"))));
    Grouping().SetActive(true);
    QApplication::processEvents();
  }
};

TEST_F(GroupRowsLayout, AnEmptyTableKeepsOneEmptyRowAndGroupsItsFirstRecord) {
  Open(0);
  GroupByCat();
  ASSERT_TRUE(Grouping().IsGroupingActive());
  EXPECT_EQ(Tree().FlatVisibleCount(), 0);
  EXPECT_EQ(grid_.RowCount(), grid_.TitleOffset() + 1);
  for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Left}) {
    QTest::keyClick(&grid_, Qt::Key(key));
    QApplication::processEvents();
  }
  EXPECT_EQ(grid_.RowCount(), grid_.TitleOffset() + 1);
  dataSet_.Append();
  dataSet_.FieldByName(QStringLiteral("ID"))->SetValue(1);
  dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(QStringLiteral("z"));
  dataSet_.Post();
  QApplication::processEvents();
  ASSERT_EQ(Tree().FlatVisibleCount(), 2);
  EXPECT_EQ(grid_.RowCount(), grid_.TitleOffset() + 2);
  EXPECT_EQ(Tree().GetFlatVisibleItem(0)->NodeType, gntGroup);
  EXPECT_EQ(grid_.CurrentDataNode(), Tree().GetFlatVisibleItem(1));
}

TEST_F(GroupRowsLayout, WithoutTheShiftedFoldOneLevelTakesNoIndentAndItsSignStillWorks) {
  Open(4);
  const int width = grid_.GetColWidths(grid_.IndicatorOffset());
  Grouping().SetShiftFolldataGroupRow(false);
  GroupByCat();
  EXPECT_EQ(grid_.GroupIndent(), 0);
  EXPECT_EQ(grid_.GetColWidths(grid_.IndicatorOffset()), width);
  ASSERT_EQ(Tree().FlatVisibleCount(), 6);  // a #1 #3 b #2 #4
  const QRect first = grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset());
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(first.left() + 9, first.center().y()));
  QApplication::processEvents();
  EXPECT_FALSE(Tree().GetFlatVisibleItem(0)->Expanded());
  EXPECT_EQ(Tree().FlatVisibleCount(), 4);
  EXPECT_EQ(grid_.RowCount(), grid_.TitleOffset() + 4);
}

}  // namespace
}  // namespace velmora::grid
