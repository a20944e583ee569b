// Painting a grouped data grid over 100,000 records of an in-memory table grouped by two levels
// (30 x 34, about 1,000 groups) with one footer shown in the group rows: a page of 40 group rows
// across 1,280 pixels, and the grid's whole paint pass with the grouping panel. Goal: within the
// painting order's figure for a full paint, <= 8 ms.
#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/records_list.h"
#include "bench/grouped_records.h"

#include "data/data_source.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora::grid {
namespace {

constexpr int kRecords = 100000;
constexpr int kPageRows = 40;
constexpr int kRowHeight = 20;

struct GroupedGrid {
  GroupedGrid() : canvas(1280, 800, QImage::Format_ARGB32_Premultiplied) {
    FillGroupedRecords(data, kRecords);
    dataSet.Open();
    source.SetDataSet(&dataSet);
    grid.resize(1280, 800);
    grid.SetDataSource(&source);
    grid.show();
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(200);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    TGridDataGroupFooterX* footer = grouping.AddFooter();
    footer->SetVisible(true);
    footer->ColumnItem(3)->SetValueType(gfvSumX);
    footer->ColumnItem(4)->SetValueType(gfvAvgX);
    footer->ColumnItem(0)->SetValueType(gfvMaxX);
    grouping.GroupRowDefValues().SetFooterInGroupRow(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(2)));
    grouping.SetGroupPanelVisible(true);
    grouping.SetActive(true);
    grouping.ActiveGroupLevels(0)->ExpandAll();
    QApplication::processEvents();
  }
  TMemTableDataX data;
  MemTableDataSet dataSet{&data};
  DataSource source;
  TDBGridX grid;
  QImage canvas;
};

std::unique_ptr<GroupedGrid> bench;

GroupedGrid& Get() {
  if (!bench) bench = std::make_unique<GroupedGrid>();
  return *bench;
}

// A page of group rows (both levels, the first footer's values in each row).
void BM_GroupRowsPage(benchmark::State& state) {
  GroupedGrid& b = Get();
  TGridGroupDataTreeX& tree = b.grid.DataGrouping().GroupDataTree();
  std::vector<TGroupDataTreeNodeX*> rows;
  for (int i = 0; i < tree.FlatVisibleCount() && int(rows.size()) < kPageRows; ++i)
    if (tree.GetFlatVisibleItem(i)->NodeType == gntGroup) rows.push_back(tree.GetFlatVisibleItem(i));
  for (auto _ : state) {
    QPainter painter(&b.canvas);
    for (size_t i = 0; i < rows.size(); ++i)
      b.grid.PaintGroupRow(painter, rows[i], QRect(0, int(i) * kRowHeight, 1280, kRowHeight), -100, 0);
  }
  state.counters["rows"] = double(rows.size());
  state.counters["flat"] = tree.FlatVisibleCount();
}
BENCHMARK(BM_GroupRowsPage)->Unit(benchmark::kMillisecond);

// The whole paint pass of the grouped grid with its grouping panel.
void BM_GroupedGridFullPaint(benchmark::State& state) {
  GroupedGrid& b = Get();
  for (auto _ : state) {
    QPainter painter(&b.canvas);
    b.grid.PaintTo(painter, b.grid.viewport()->rect());
  }
  state.counters["rows"] = b.grid.RowCount();
}
BENCHMARK(BM_GroupedGridFullPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  velmora::grid::bench.reset();  // widgets go before the application object
  return 0;
}
