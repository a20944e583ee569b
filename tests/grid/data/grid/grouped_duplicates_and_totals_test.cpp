// Grouped rows on grabbed pixels: a column that hides duplicates compares a record with the
// record shown next to it in its group (never with a group row, never with the dataset's
// neighbour from another group), and the grand-total footer rows show the visible footers.
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/graphics.h"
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
    AddCatSubRecords(data_, {{"a", "v"}, {"b", "w"}, {"a", "v"}, {"b", "w"}, {"c", "w"}}, 1);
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
TEST_F(GroupedRowsPainting, HiddenDuplicatesCompareTheNeighbourInTheGroup) {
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

// A footer item without a format of its own writes its value in the grid column's format.
TEST_F(GroupedRowsPainting, FooterTextsTakeTheColumnsDisplayFormat) {
  TDBGridGroupColumnX* qty = Grouping().GroupColumnOf(grid_.GetColumn(3));
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  TGridDataGroupFooterColumnItemX* item = footer->ColumnItem(footer->IndexOfColumn(qty));
  item->SetValueType(gfvSumX);
  footer->SetVisible(true);
  grid_.GetColumn(3)->SetDisplayFormat(QStringLiteral("0.00"));
  grid_.GetColumn(3)->SetWidth(120);
  QApplication::processEvents();
  const struct {
    const char* itemFormat;
    const char* text;
  } cases[] = {{"", "15.00"}, {"0.0", "15.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itemFormat);
    item->SetDisplayFormat(QString::fromLatin1(c.itemFormat));
    std::vector<QString> texts;
    grid_.OnDataGroupGetFooterParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX* node,
                                           TGridDataGroupFooterColumnItemX* shown, TGroupFooterParamsX& params) {
      if (node == Root() && shown == item) texts.push_back(params.DisplayText);
    };
    grid_.viewport()->grab();
    ASSERT_FALSE(texts.empty());
    for (const QString& t : texts) EXPECT_EQ(t, QString::fromLatin1(c.text));
  }
}

// The grand total is written in the footer item's alignment, in the font colour the footer event
// gives it.
TEST_F(GroupedRowsPainting, TheGrandTotalTakesTheItemsAlignmentAndTheEventsFont) {
  TDBGridGroupColumnX* qty = Grouping().GroupColumnOf(grid_.GetColumn(3));
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  TGridDataGroupFooterColumnItemX* item = footer->ColumnItem(footer->IndexOfColumn(qty));
  item->SetValueType(gfvSumX);
  footer->SetVisible(true);
  grid_.GetColumn(1)->SetWidth(60);
  grid_.GetColumn(2)->SetWidth(60);
  grid_.GetColumn(3)->SetWidth(120);
  QApplication::processEvents();
  grid_.OnDataGroupGetFooterParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX* node, TGridDataGroupFooterColumnItemX*,
                                         TGroupFooterParamsX& params) {
    if (node == Root()) params.Font.Color = TColor::Rgb(230, 0, 0);
  };
  const struct {
    Qt::Alignment alignment;
    bool left;
  } cases[] = {{Qt::AlignLeft, true}, {Qt::AlignRight, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left ? "left" : "right");
    item->SetAlignment(c.alignment);
    QApplication::processEvents();
    const QImage image = grid_.viewport()->grab().toImage();
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset() + 3, grid_.RowCount());
    ASSERT_GT(cell.width(), 100);
    int leftRed = 0, rightRed = 0;
    for (int y = cell.top() + 1; y < BottomOf(cell) - 1; ++y)
      for (int x = cell.left() + 1; x < RightOf(cell) - 1; ++x) {
        const QColor p = image.pixelColor(x, y);
        if (p.red() > 150 && p.green() < 120 && p.blue() < 120) (x < cell.center().x() ? leftRed : rightRed)++;
      }
    EXPECT_GT(c.left ? leftRed : rightRed, 3);
    EXPECT_EQ(c.left ? rightRed : leftRed, 0);
  }
}

// In the tree the neighbour is the record shown next to it in the tree, not the dataset's:
// roots 1, 2, 3; below 1: 4 and 5; below 4: 6 show as 1, 4, 6, 5, 2, 3.
TEST(TreeRowsPainting, HiddenDuplicatesCompareTheRowShownAbove) {
  ClassicLook classic;
  TagTreeGrid tree({"x", "y", "y", "x", "z", "z"}, {0, 0, 0, 1, 1, 4});
  RecordingGrid& grid = tree.grid;
  ASSERT_TRUE(grid.TreeShown());
  // The keypad's + opens node 1, then node 4 below it.
  ASSERT_TRUE(tree.OpenFirstRootAndItsFirstNode(6));
  TColumnX* tag = grid.GetColumn(1);
  tag->SetHideDuplicates(true);
  QApplication::processEvents();
  const QImage image = grid.viewport()->grab().toImage();
  const QRgb ground = grid.Resolve(grid.Color()).rgb();
  // Shown order and whether the tag shows: 1 x, 4 x (hidden), 6 z, 5 z (hidden), 2 y, 3 y (hidden).
  const struct {
    qint64 id;
    bool shown;
  } rows[] = {{1, true}, {4, false}, {6, true}, {5, false}, {2, true}, {3, false}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(rows[i].id);
    const int row = i + grid.TitleOffset();
    ASSERT_EQ(grid.IdAtRow(row), rows[i].id);
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + tag->Index(), row);
    const int ink = InkIn(image, cell.adjusted(1, 1, -2, -2), ground);
    if (rows[i].shown) EXPECT_GT(ink, 3);
    else EXPECT_EQ(ink, 0);
  }
}

}  // namespace
}  // namespace velmora::grid
