// Edges of the indicator and footer painting read on grabbed pixels: the row-select box between
// the record numbers and the glyph, grand totals written where the column's own footer writes,
// and a fitted column that measures a wrapping footer by the same rule the painting wraps it by.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/tools/graphics.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QFontMetrics>
#include <QImage>


namespace velmora::grid {
namespace {

// A grouped grid's grand total and the column's own footer below it: with 3-D footers as
// without, the totals are written at the same distance from the cell's left edge.
class GrandTotalsBesideFooters : public ::testing::Test {
 protected:
  GrandTotalsBesideFooters() {
    AddCatSubRecords(data_, {{"a", "v"}, {"b", "w"}, {"a", "v"}, {"b", "w"}, {"c", "w"}}, 1);
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
  }
  ClassicLook classic_;
  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
};

TEST_F(GrandTotalsBesideFooters, AreWrittenAtTheFootersDistanceFromTheEdge) {
  for (const bool threeD : {false, true}) {
    SCOPED_TRACE(threeD ? "3-D footers" : "plain footers");
    RecordingGrid grid;
    if (threeD) grid.SetOptionsX(grid.OptionsX() | dghFooter3D);
    grid.SetFooterRowCount(1);
    ShowGrid(grid, source_, 640, 300);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    TColumnX* qty = grid.GetColumn(3);
    TGridDataGroupFooterX* footer = grouping.AddFooter();
    TGridDataGroupFooterColumnItemX* item = footer->ColumnItem(footer->IndexOfColumn(grouping.GroupColumnOf(qty)));
    item->SetValueType(gfvSumX);
    footer->SetVisible(true);
    grouping.SetActive(true);
    item->SetAlignment(Qt::AlignLeft);
    // The column's footer writes the same total, left aligned.
    qty->Footer().SetValueType(fvtStaticText);
    qty->Footer().SetValue(QStringLiteral("15"));
    qty->Footer().SetAlignment(taLeftJustify);
    qty->SetWidth(80);
    QApplication::processEvents();
    ASSERT_EQ(grid.GetTotalFooterRowCount(), 2);
    const QImage image = grid.viewport()->grab().toImage();
    const int col = grid.IndicatorOffset() + qty->Index();
    const auto textLeft = [&](int row) {
      const QRect cell = grid.CellRect(col, row);
      const QRect inner = cell.adjusted(0, 3, -4, -3);
      const QColor ground = GroundOf(image, inner);
      // The first pixel column, from the left, darker than the ground: the text's first stroke.
      for (int x = inner.left() + 1; x <= inner.right(); ++x)
        if (InkToward(image, QRect(x, inner.top(), 1, inner.height()), ground, Qt::black) > 0.5) return x - cell.left();
      return -1;
    };
    const int grandTotal = textLeft(grid.RowCount()), ownFooter = textLeft(grid.RowCount() + 1);
    ASSERT_GT(ownFooter, 0);
    EXPECT_EQ(grandTotal, ownFooter);
  }
}

// Fitting a column to its contents measures a wrapping footer wrapped exactly when the painting
// wraps it: when the rows are taller than one line of the grid font with its leading and the
// cell margin. In rows of one line the footer is measured on one line and widens the column.
TEST(FittedFooter, IsMeasuredWrappedWhenTheRowsHoldMoreThanOneLine) {
  ClassicLook classic;
  GridDb d(4);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  grid.SetOptionsX(grid.OptionsX() | dghDblClickOptimizeColWidth);
  ShowGrid(grid, d.source, 600, 300);
  d.items.Open();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  const QString text = QStringLiteral("一二三四五六 一二三四五六 一二三四五六 一二三四五六");
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(text);
  name->Footer().SetWordWrap(true);
  const int oneLineWidth = QFontMetrics(name->Footer().Font().Font).horizontalAdvance(text);
  const GridFontMetricsX m = MeasureGridFontX(grid.font());
  const int oneLine = m.ExternalLeading + m.CharHeight + m.InternalLeading + grid.CellTextMargin();
  const struct {
    int rowHeight;
    bool wraps;
  } cases[] = {{oneLine, false}, {oneLine + 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowHeight);
    grid.SetRowHeight(c.rowHeight);
    name->SetWidth(120);
    QApplication::processEvents();
    const QRect title = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right() + 1, title.center().y()));
    QApplication::processEvents();
    EXPECT_EQ(name->GetWidth() > oneLineWidth, !c.wraps) << name->GetWidth() << " for a line of " << oneLineWidth;
  }
}

}  // namespace
}  // namespace velmora::grid
