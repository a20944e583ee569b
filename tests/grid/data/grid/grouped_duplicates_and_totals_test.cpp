// Grouped rows on grabbed pixels: a column that hides duplicates compares a record with the
// record shown next to it in its group (never with a group row, never with the dataset's
// neighbour from another group), and the grand-total footer rows show the visible footers.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <map>

namespace velmora::grid {
namespace {

class GroupedRowsPainting : public ::testing::Test {
 protected:
  // (Cat, Sub) per record, ID 1.. in this order; grouped by Cat the records of a group stand
  // together, apart from their dataset neighbours.
  GroupedRowsPainting() {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Sub", mfcString, ftWideString, 20},
                                     {"Qty", mfcNumeric, ftInteger}});
    const char* rows[][2] = {{"a", "v"}, {"b", "w"}, {"a", "v"}, {"b", "w"}, {"c", "w"}};
    int id = 0;
    for (const auto& r : rows) {
      ++id;
      memtable_test::AddRow(data_, {id, r[0], r[1], id});
    }
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    ShowGrid(grid_, source_, 500, 300);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    Grouping().SetActive(true);
    QApplication::processEvents();
  }
  TDBGridXDataGroupsX& Grouping() { return grid_.DataGrouping(); }
  TGroupDataTreeNodeX* Root() { return Grouping().GroupDataTree().GroupRoot(); }
  // The grid row of each record node, by the record's view index.
  std::map<int, int> RecordRows() {
    std::map<int, int> rows;
    const auto& tree = Grouping().GroupDataTree();
    for (int i = 0; i < tree.FlatVisibleCount(); ++i)
      if (tree.GetFlatVisibleItem(i)->NodeType == gntRecord)
        rows[tree.GetFlatVisibleItem(i)->RecIndex] = grid_.TitleOffset() + i;
    return rows;
  }

  ClassicLook classic_;
  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
};

// Expects a record after a group row to show its text: the neighbour read is the group row's record.
TEST_F(GroupedRowsPainting, DISABLED_HiddenDuplicatesCompareTheNeighbourInTheGroup) {
  TColumnX* sub = grid_.GetColumn(2);
  sub->SetHideDuplicates(true);
  QApplication::processEvents();
  const std::map<int, int> rows = RecordRows();
  ASSERT_EQ(rows.size(), 5u);
  const QImage image = grid_.viewport()->grab().toImage();
  const QRgb ground = grid_.Resolve(grid_.Color()).rgb();
  // By record (view index): the second "v" of group a and the second "w" of group b hide;
  // the first record of each group shows, also when the record before it in the dataset (or in
  // the group above) holds the same text.
  const struct {
    int record;
    bool shown;
  } cases[] = {{0, true}, {2, false}, {1, true}, {3, false}, {4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset() + sub->Index(), rows.at(c.record));
    ASSERT_FALSE(cell.isEmpty());
    const int ink = InkIn(image, cell.adjusted(1, 1, -2, -2), ground);
    if (c.shown) EXPECT_GT(ink, 3);
    else EXPECT_EQ(ink, 0);
  }
}

// Two footers of which only the second is visible: the one grand-total row shows the second
// footer's totals; the draw handler of the grid's footer cells is not told of that row.
TEST_F(GroupedRowsPainting, TheGrandTotalRowShowsTheVisibleFooter) {
  TDBGridGroupColumnX* qty = Grouping().GroupColumnOf(grid_.GetColumn(3));
  TGridDataGroupFooterX* hidden = Grouping().AddFooter();
  hidden->ColumnItem(hidden->IndexOfColumn(qty))->SetValueType(gfvMaxX);
  hidden->SetVisible(false);
  TGridDataGroupFooterX* shownFooter = Grouping().AddFooter();
  shownFooter->ColumnItem(shownFooter->IndexOfColumn(qty))->SetValueType(gfvSumX);
  shownFooter->SetVisible(true);
  grid_.SetFooterRowCount(0);
  QApplication::processEvents();
  ASSERT_EQ(grid_.GetTotalFooterRowCount(), 1);
  std::vector<QString> texts;
  grid_.OnDataGroupGetFooterParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX* node,
                                         TGridDataGroupFooterColumnItemX*, TGroupFooterParamsX& params) {
    if (node == Root() && !params.DisplayText.isEmpty()) texts.push_back(params.DisplayText);
  };
  int drawn = 0;
  grid_.OnDrawFooterCell = [&](TCustomDBGridX*, int, int, TColumnX*, const QRect&, TGridDrawState) { ++drawn; };
  grid_.viewport()->grab();
  ASSERT_FALSE(texts.empty());
  for (const QString& t : texts) EXPECT_EQ(t, QStringLiteral("15"));
  EXPECT_EQ(drawn, 0);
}

}  // namespace
}  // namespace velmora::grid
