// Grouped rows painted on real images: a group row's level bands, expand sign and text with the
// parameter event, the line under an expanded group's sign, a record row's level bands, and the
// grand totals in the grid's own footer rows. The nodes come from a real grouped in-memory table.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_area_params.h"
#include "grid/base/tools/graphics.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QPainter>
#include <functional>

namespace velmora::grid {
namespace {

const TColor kFirst = TColor::Rgb(200, 40, 40);
const TColor kSecond = TColor::Rgb(40, 160, 40);
const TColor kLine = TColor::Rgb(0, 0, 255);

class GroupingPaintTest : public ::testing::Test {
 protected:
  GroupingPaintTest() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "x"}, {"a", "x"}, {"b", "y"}}, 1);
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    ShowGrid(grid_, source_, 500, 240);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2)));
    Grouping().SetActive(true);
    Grouping().GridLevel(0)->SetColor(kFirst);
    Grouping().GridLevel(1)->SetColor(kSecond);
    Grouping().SetBottomLine({kLine, 1});
    QApplication::processEvents();
  }

  TDBGridXDataGroupsX& Grouping() { return grid_.DataGrouping(); }
  TGroupDataTreeNodeX* Root() { return Grouping().GroupDataTree().GroupRoot(); }
  // Runs the body left to right, then right to left (its argument).
  void InBothDirections(const std::function<void(bool)>& body) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      const bool rtl = direction == Qt::RightToLeft;
      SCOPED_TRACE(rtl ? "right to left" : "left to right");
      grid_.setLayoutDirection(direction);
      QApplication::processEvents();
      body(rtl);
    }
  }
  QColor C(TColor color) { return ToQColor(color, &grid_.palette()); }
  // One group row painted across a 400 x 20 image.
  QImage PaintRow(TGroupDataTreeNodeX* node) {
    QImage image(400, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    grid_.PaintGroupRow(painter, node, QRect(0, 0, 400, 20), -100, 0);
    return image;
  }
  // Pixels of the font colour (dark) in a strip of the image, above the bottom line.
  int Inked(const QImage& image, int left, int right) {
    int inked = 0;
    for (int x = left; x < right; ++x)
      for (int y = 0; y < image.height() - 1; ++y) inked += qGray(image.pixel(x, y)) < 80;
    return inked;
  }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
};

TEST_F(GroupingPaintTest, AGroupRowHasItsLevelsBandsSignAndColours) {
  TGroupDataTreeNodeX* inner = Root()->GetDataItem(0)->GetDataItem(0);  // a / x, tree level 2
  ASSERT_EQ(inner->Level(), 2);
  const QImage image = PaintRow(inner);
  struct Case {
    int x;
    TColor color;
  } cases[] = {
      {1, kFirst},    // the enclosing level's band, 18 pixels
      {15, kFirst},
      {19, kSecond},  // the sign cell, in the row's level colour
      {35, kSecond},
      {60, kSecond},  // the text area right of the text
      {390, kSecond},
  };
  for (const Case& c : cases) EXPECT_EQ(image.pixelColor(c.x, 2), C(c.color)) << c.x;
  // The band's right edge carries a separator line once lines are drawn.
  EXPECT_EQ(image.pixelColor(17, 8), C(kLine));
  // An outer group has no band: its sign cell starts at the left.
  const QImage outer = PaintRow(Root()->GetDataItem(0));
  EXPECT_EQ(outer.pixelColor(1, 2), C(kFirst));
  EXPECT_EQ(outer.pixelColor(60, 2), C(kFirst));
}

TEST_F(GroupingPaintTest, AnExpandedGroupOpensIntoItsChildrenWithoutALineUnderItsSign) {
  TGroupDataTreeNodeX* group = Root()->GetDataItem(0);
  const int bottom = 19;
  struct Case {
    bool expanded;
    bool shift;
    TColor underSign;
  } cases[] = {{true, true, kFirst}, {false, true, kLine}, {true, false, kLine}};
  for (const Case& c : cases) {
    Grouping().SetShiftFolldataGroupRow(c.shift);
    group->SetExpanded(c.expanded);
    const QImage image = PaintRow(group);
    EXPECT_EQ(image.pixelColor(2, bottom), C(c.underSign)) << c.expanded << c.shift;
    // Under the text the line always runs.
    EXPECT_EQ(image.pixelColor(200, bottom), C(kLine)) << c.expanded << c.shift;
  }
}

TEST_F(GroupingPaintTest, TheRowTextAndTheParameterEvent) {
  TGroupDataTreeNodeX* group = Root()->GetDataItem(0);
  EXPECT_EQ(grid_.GetGroupRowText(group), QStringLiteral("Cat: a (1)"));
  EXPECT_EQ(grid_.GetGroupRowText(group->GetDataItem(0)), QStringLiteral("Sub: x (3)"));
  const QImage plain = PaintRow(group);
  EXPECT_GT(Inked(plain, 20, 200), 30);
  QString seen;
  grid_.OnDataGroupGetRowParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX*, TGroupRowParamsX& params) {
    seen = params.GroupRowText;
    params.GroupRowText.clear();
    params.Color = TColor::Rgb(250, 250, 0);
  };
  const QImage changed = PaintRow(group);
  EXPECT_EQ(seen, QStringLiteral("Cat: a (1)"));
  EXPECT_EQ(Inked(changed, 20, 200), 0);
  EXPECT_EQ(changed.pixelColor(100, 5), QColor(250, 250, 0));
  // The bands and sign keep the level colour.
  EXPECT_EQ(changed.pixelColor(2, 2), C(kFirst));
}

TEST_F(GroupingPaintTest, RecordRowsCarryABandPerEnclosingLevel) {
  TGroupDataTreeNodeX* record = Root()->GetDataItem(0)->GetDataItem(0)->GetDataItem(0);
  ASSERT_EQ(record->NodeType, gntRecord);
  struct Case {
    bool shift;
    int width;
    std::vector<TColor> bands;
  } cases[] = {{true, 36, {kFirst, kSecond}}, {false, 18, {kFirst}}};
  for (const Case& c : cases) {
    Grouping().SetShiftFolldataGroupRow(c.shift);
    ASSERT_EQ(grid_.GroupIndent(), c.width);
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      grid_.DrawDataRowGroupIndent(painter, record, QRect(0, 0, c.width, 20), record->GroupParent()->GetDataItem(1));
    }
    for (size_t i = 0; i < c.bands.size(); ++i) EXPECT_EQ(image.pixelColor(int(i) * 18 + 2, 3), C(c.bands[i])) << c.shift << i;
    // The next row is in the same groups: no line under the bands; the separators stand.
    EXPECT_EQ(image.pixelColor(2, 19), C(c.bands[0])) << c.shift;
    EXPECT_EQ(image.pixelColor(17, 8), C(kLine)) << c.shift;
    EXPECT_EQ(image.pixelColor(c.width + 2, 3), QColor(Qt::white)) << c.shift;
  }
  // The last record of its groups: the lines close both bands.
  Grouping().SetShiftFolldataGroupRow(true);
  QImage image(40, 20, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    grid_.DrawDataRowGroupIndent(painter, record, QRect(0, 0, 36, 20), Root()->GetDataItem(1));
  }
  EXPECT_EQ(image.pixelColor(2, 19), C(kLine));
  EXPECT_EQ(image.pixelColor(20, 19), C(kLine));
}

TEST_F(GroupingPaintTest, TheGridsFooterRowsLeadWithTheGrandTotals) {
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->SetVisible(true);
  const int qty = footer->IndexOfColumn(Grouping().GroupColumnOf(grid_.GetColumn(3)));
  ASSERT_GE(qty, 0);
  footer->ColumnItem(qty)->SetValueType(gfvSumX);
  grid_.SetFooterRowCount(1);
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetTotalFooterRowCount(), 2);
  QString shown;
  grid_.OnDataGroupGetFooterParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX* node,
                                         TGridDataGroupFooterColumnItemX*, TGroupFooterParamsX& params) {
    if (node != Root()) return;
    shown = params.DisplayText;
    params.Color = TColor::Rgb(0, 200, 200);
    params.DisplayText = QStringLiteral("ignored");
  };
  const QImage image = grid_.grab().toImage();
  EXPECT_EQ(shown, QStringLiteral("10"));
  // The first footer row is the grand-total row, recoloured by the event.
  const QRect cell = grid_.CellRect(3 + grid_.IndicatorOffset(), grid_.RowCount());
  ASSERT_FALSE(cell.isEmpty());
  EXPECT_EQ(image.pixelColor(cell.left() + 3, cell.top() + 3), QColor(0, 200, 200));
  const QRect own = grid_.CellRect(3 + grid_.IndicatorOffset(), grid_.RowCount() + 1);
  EXPECT_NE(image.pixelColor(own.left() + 3, own.top() + 3), QColor(0, 200, 200));
}

// Below the grand totals the footer handler hears the footer area's own row; a selected
// column's grand total wears the selection colours as its own footer does.
TEST_F(GroupingPaintTest, GrandTotalsAndTheFootersBelowThemSeeTheAreaRowAndTheSelection) {
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->SetVisible(true);
  footer->ColumnItem(footer->IndexOfColumn(Grouping().GroupColumnOf(grid_.GetColumn(3))))->SetValueType(gfvSumX);
  grid_.SetFooterRowCount(1);
  QApplication::processEvents();
  ASSERT_EQ(grid_.GetTotalFooterRowCount(), 2);
  std::vector<int> rows;
  grid_.OnDrawFooterCell = [&](TCustomDBGridX*, int dataCol, int row, TColumnX*, const QRect&, TGridDrawState) {
    if (dataCol == 3) rows.push_back(row);
  };
  const QRect total = grid_.CellRect(3 + grid_.IndicatorOffset(), grid_.RowCount());
  const QRect own = grid_.CellRect(3 + grid_.IndicatorOffset(), grid_.RowCount() + 1);
  const QPoint totalGround(total.left() + 3, total.top() + 3), ownGround(own.left() + 3, own.top() + 3);
  const QImage before = grid_.viewport()->grab().toImage();
  EXPECT_EQ(rows, std::vector<int>{1});
  grid_.Selection().Columns().Select(grid_.GetColumn(3), false);
  ASSERT_EQ(grid_.Selection().SelectionType(), gstColumns);
  const QImage after = grid_.viewport()->grab().toImage();
  ASSERT_NE(after.pixelColor(ownGround), before.pixelColor(ownGround));
  EXPECT_EQ(after.pixelColor(totalGround), after.pixelColor(ownGround));
  // The neighbour column stays as it was.
  const QRect other = grid_.CellRect(2 + grid_.IndicatorOffset(), grid_.RowCount());
  EXPECT_EQ(after.pixelColor(other.left() + 3, other.top() + 3), before.pixelColor(other.left() + 3, other.top() + 3));
  // A grand total given a colour of its own keeps the look the grid's footer colour decides.
  grid_.OnDataGroupGetFooterParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX*, TGridDataGroupFooterColumnItemX*,
                                         TGroupFooterParamsX& params) { params.Color = TColor::Rgb(0, 200, 200); };
  for (const bool fixedFooters : {true, false}) {
    SCOPED_TRACE(fixedFooters ? "footers in the fixed colour" : "footers in another colour");
    grid_.FooterParams().SetColor(fixedFooters ? grid_.FixedColor() : TColor::Rgb(255, 128, 0));
    QApplication::processEvents();
    const QImage recoloured = grid_.viewport()->grab().toImage();
    EXPECT_EQ(recoloured.pixelColor(totalGround) == recoloured.pixelColor(ownGround), fixedFooters);
  }
}

// The first column's title spans its group indent too: each leaf of a band steps as wide as its
// column's cell, and the band's caption stands in the middle of the columns it covers.
TEST_F(GroupingPaintTest, ABandOverTheFirstColumnCoversItsGroupIndent) {
  ASSERT_GT(grid_.GroupIndent(), 0);
  grid_.TitleParams().SetMultiTitle(true);
  grid_.GetColumn(0)->Title().SetCaption(QStringLiteral("分组|编号"));
  grid_.GetColumn(1)->Title().SetCaption(QStringLiteral("分组|类别"));
  grid_.LayoutChanged();
  QApplication::processEvents();
  ASSERT_EQ(grid_.HeadTree().Children.front()->NodeText, QStringLiteral("分组"));
  const THeadTreeNode& band = *grid_.HeadTree().Children.front();
  ASSERT_EQ(band.Children.size(), 2u);
  const QRect first = grid_.CellRect(grid_.IndicatorOffset(), 0);
  const QRect second = grid_.CellRect(grid_.IndicatorOffset() + 1, 0);
  EXPECT_EQ(band.Children[0]->NodeWidth + band.Children[0]->LineWidth, first.width());
  EXPECT_EQ(band.Children[1]->NodeWidth + band.Children[1]->LineWidth, second.width());
  const QImage image = grid_.viewport()->grab().toImage();
  qint64 sum = 0, n = 0;
  for (int y = first.top() + 1; y < first.top() + band.NodeHeight - 2; ++y)
    for (int x = first.left() + 1; x < RightOf(second) - 1; ++x)
      if (image.pixelColor(x, y).lightness() < 110) {
        sum += x;
        ++n;
      }
  ASSERT_GT(n, 10);
  EXPECT_NEAR(double(sum) / n, (first.left() + RightOf(second)) / 2.0, 6.0);
}

// The footer rows go on past the last column in the footer colour, on either side the columns
// end (left of the last column right to left).
TEST_F(GroupingPaintTest, TheFooterRowsFillThePlacePastTheLastColumn) {
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->SetVisible(true);
  footer->ColumnItem(footer->IndexOfColumn(Grouping().GroupColumnOf(grid_.GetColumn(3))))->SetValueType(gfvSumX);
  grid_.FooterParams().SetColor(TColor::Rgb(255, 128, 0));
  for (int i = 0; i < grid_.Columns().Count(); ++i) grid_.GetColumn(i)->SetWidth(60);
  grid_.resize(500, grid_.height());
  InBothDirections([&](bool rtl) {
    const QImage image = grid_.viewport()->grab().toImage();
    const QRect last = grid_.CellRect(grid_.IndicatorOffset() + grid_.Columns().Count() - 1, grid_.RowCount());
    ASSERT_FALSE(last.isEmpty());
    const int x = rtl ? last.left() - 10 : RightOf(last) + 10;
    ASSERT_GT(x, 0);
    ASSERT_LT(x, grid_.viewport()->width());
    EXPECT_EQ(image.pixelColor(x, last.center().y()), QColor(255, 128, 0));
  });
}

TEST_F(GroupingPaintTest, AGroupedGridPaintsEachRowByItsKind) {
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->SetVisible(true);
  footer->ColumnItem(footer->IndexOfColumn(Grouping().GroupColumnOf(grid_.GetColumn(3))))->SetValueType(gfvSumX);
  Grouping().SetGroupPanelVisible(true);
  for (int i = 0; i < grid_.Columns().Count(); ++i) grid_.GetColumn(i)->SetWidth(80);
  grid_.setFocus();
  QApplication::processEvents();
  const QImage image = grid_.viewport()->grab().toImage();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/grouped_grid.png"));
  TGridGroupDataTreeX& tree = Grouping().GroupDataTree();
  // a, a/x, three records, the footer of a/x, the footer of a, b, b/y, ...
  ASSERT_GE(tree.FlatVisibleCount(), 8);
  const int first = grid_.IndicatorOffset();
  auto left = [&](int dataRow) { return grid_.CellRect(first, dataRow + grid_.TitleOffset()); };
  struct Case {
    int dataRow;
    TGroupDataTreeNodeTypeX kind;
    int x;
    TColor color;
  } cases[] = {
      {0, gntGroup, 2, kFirst},     // the outer group's sign cell
      {1, gntGroup, 2, kFirst},     // the inner group's band
      {1, gntGroup, 20, kSecond},   // and its sign cell
      {2, gntRecord, 2, kFirst},    // a record's bands
      {2, gntRecord, 20, kSecond},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(tree.GetFlatVisibleItem(c.dataRow)->NodeType, c.kind) << c.dataRow;
    const QRect cell = left(c.dataRow);
    EXPECT_EQ(image.pixelColor(cell.left() + c.x, cell.top() + 3), C(c.color)) << c.dataRow << " " << c.x;
  }
  // The inner group's footer row shows the sum of its three records under Qty.
  ASSERT_EQ(tree.GetFlatVisibleItem(5)->NodeType, gntFooter);
  const QRect sum = grid_.CellRect(first + 3, 5 + grid_.TitleOffset());
  int inked = 0;
  for (int x = sum.left(); x < sum.right(); ++x)
    for (int y = sum.top(); y < sum.bottom(); ++y) inked += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(inked, 5);
  // The panel above the titles shows the two level boxes.
  EXPECT_GT(grid_.OutBoundaryData().TopIndent(), 0);
  EXPECT_FALSE(grid_.GroupingPanelBoxRect(1).isEmpty());
}

TEST_F(GroupingPaintTest, TheFirstFooterSitsInTheGroupRowInsteadOfARowOfItsOwn) {
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->SetVisible(true);
  footer->ColumnItem(footer->IndexOfColumn(Grouping().GroupColumnOf(grid_.GetColumn(3))))->SetValueType(gfvSumX);
  Grouping().GroupRowDefValues().SetFooterInGroupRow(true);
  for (int i = 0; i < grid_.Columns().Count(); ++i) grid_.GetColumn(i)->SetWidth(80);
  QApplication::processEvents();
  TGridGroupDataTreeX& tree = Grouping().GroupDataTree();
  for (int i = 0; i < tree.FlatVisibleCount(); ++i) EXPECT_NE(tree.GetFlatVisibleItem(i)->NodeType, gntFooter) << i;
  InBothDirections([&](bool rtl) {
    const QImage image = grid_.viewport()->grab().toImage();
    const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
    if (!folder.isEmpty() && rtl) grid_.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/footer_in_group_row_rtl.png"));
    // The inner group a/x (data row 1): its sum 6 stands in the Qty cell, in the footer item's
    // colour; the group's own colour fills the row before it (right of it right to left).
    const QRect qty = grid_.CellRect(grid_.IndicatorOffset() + 3, 1 + grid_.TitleOffset());
    int inked = 0;
    for (int x = qty.left(); x < qty.right(); ++x)
      for (int y = qty.top(); y < qty.bottom() - 1; ++y) inked += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(inked, 5);
    EXPECT_EQ(image.pixelColor(rtl ? qty.right() - 2 : qty.left() + 2, qty.top() + 2), C(grid_.Color()));
    const QRect sub = grid_.CellRect(grid_.IndicatorOffset() + 2, 1 + grid_.TitleOffset());
    EXPECT_EQ(image.pixelColor(rtl ? sub.left() + 2 : sub.right() - 2, sub.top() + 2), C(kSecond));
  });
}

// The grid's lines on grouped rows, on a grab: a group row keeps only the line where its text
// ends and the one after the last column (its fill covers the rest); a group footer row takes the
// footer's line colours; a record row above a footer takes the footer's horizontal line, and under
// the level bands of a record or footer the grid draws no line while its group goes on.
TEST_F(GroupingPaintTest, GroupedRowsTakeTheirOwnGridLines) {
  const TColor vert = TColor::Rgb(250, 0, 250), horz = TColor::Rgb(0, 200, 200);
  const TColor footVert = TColor::Rgb(250, 130, 0), footHorz = TColor::Rgb(120, 60, 0);
  grid_.GridLineParams().SetDataVertColor(vert);
  grid_.GridLineParams().SetDataHorzColor(horz);
  grid_.FooterParams().SetVertLineColor(footVert);
  grid_.FooterParams().SetHorzLineColor(footHorz);
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->SetVisible(true);
  footer->ColumnItem(footer->IndexOfColumn(Grouping().GroupColumnOf(grid_.GetColumn(3))))->SetValueType(gfvSumX);
  for (int i = 0; i < grid_.Columns().Count(); ++i) grid_.GetColumn(i)->SetWidth(80);
  QApplication::processEvents();
  TGridGroupDataTreeX& tree = Grouping().GroupDataTree();
  // a, a/x, records 1 2 3, the footers of a/x and of a, b, ...
  ASSERT_EQ(tree.GetFlatVisibleItem(1)->NodeType, gntGroup);
  ASSERT_EQ(tree.GetFlatVisibleItem(4)->NodeType, gntRecord);
  ASSERT_EQ(tree.GetFlatVisibleItem(5)->NodeType, gntFooter);
  const int first = grid_.IndicatorOffset();
  const auto cell = [&](int column, int dataRow) { return grid_.CellRect(first + column, dataRow + grid_.TitleOffset()); };
  // The pixel of a cell's right line (its last pixel column), half way down, and of its bottom
  // line (its last pixel row), x pixels in.
  const auto right = [&](const QImage& image, int column, int dataRow) {
    const QRect r = cell(column, dataRow);
    return image.pixelColor(RightOf(r) - 1, r.center().y());
  };
  const auto below = [&](const QImage& image, int column, int dataRow, int x) {
    const QRect r = cell(column, dataRow);
    return image.pixelColor(r.left() + x, BottomOf(r) - 1);
  };
  QImage image = grid_.viewport()->grab().toImage();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/grouped_lines.png"));
  struct Case {
    const char* what;
    QColor got;
    TColor want;
  } cases[] = {
      {"group row: no line inside its text", right(image, 1, 1), kSecond},
      {"group row: the line after the last column", right(image, 3, 1), vert},
      {"record row: the data lines", right(image, 1, 2), vert},
      {"record row: the line under it", below(image, 1, 2, 10), horz},
      {"first column: no line under a band whose group goes on", below(image, 0, 2, 2), kFirst},
      {"first column: the line under the record's own part", below(image, 0, 2, 50), horz},
      {"record row above a footer: the footer's horizontal line", below(image, 1, 4, 10), footHorz},
      {"group footer row: the footer's vertical line", right(image, 1, 5), footVert},
      {"group footer row: the footer's horizontal line", below(image, 2, 5, 10), footHorz},
      {"group footer's first column: the line right of its band", below(image, 0, 5, 60), footHorz},
      {"... none under the band of the group that goes on", below(image, 0, 5, 2), kFirst},
      {"... its content reaches the line", image.pixelColor(cell(0, 5).left() + 60, BottomOf(cell(0, 5)) - 2),
       grid_.Color()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, C(c.want)) << c.what;

  // With the first footer inside the group rows the text ends before the Qty column: the line
  // closes it there; the columns inside the text still have none.
  Grouping().GroupRowDefValues().SetFooterInGroupRow(true);
  QApplication::processEvents();
  ASSERT_EQ(tree.GetFlatVisibleItem(1)->NodeType, gntGroup);
  image = grid_.viewport()->grab().toImage();
  EXPECT_EQ(right(image, 2, 1), C(vert));
  EXPECT_EQ(right(image, 1, 1), C(kSecond));
  EXPECT_EQ(right(image, 3, 1), C(vert));
  // Without data lines the text's end is closed only with the grid's boundaries.
  grid_.GridLineParams().SetDataVertLines(false);
  QApplication::processEvents();
  image = grid_.viewport()->grab().toImage();
  EXPECT_NE(right(image, 2, 1), C(vert));
  grid_.GridLineParams().SetGridBoundaries(true);
  QApplication::processEvents();
  image = grid_.viewport()->grab().toImage();
  EXPECT_EQ(right(image, 2, 1), C(vert));
}

}  // namespace
}  // namespace velmora::grid
