// Data grouping over 100,000 records of an in-memory table, grouped by two levels (30 x 34,
// about 1,000 groups) with one footer of three aggregates (sum, average, maximum). Goals: full
// rebuild <= 600 ms; collapsing or expanding a level <= 50 ms; one edit that moves a record to
// another group, its footer pass included, <= 30 ms. Beside the full rebuild, a change of the
// first level's column over as many groups as records (its old nodes all go): it must stay near
// the rebuild, not grow with the square of the groups.
#include "data/field.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/records_list.h"
#include "bench/grouped_records.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace velmora;
using namespace velmora::grid;

constexpr int kRecords = 100000;

class FieldColumn : public IGroupColumnX {
 public:
  FieldColumn(DataSet& dataSet, const char* name) : dataSet_(dataSet), name_(QString::fromLatin1(name)) {}
  Field* GroupField() const override { return dataSet_.FindField(name_); }
  QString GroupTitleCaption() const override { return name_; }
  QString GroupDisplayText() const override { return GroupField()->DisplayText(); }

 private:
  DataSet& dataSet_;
  QString name_;
};

class Host : public IGroupingHostX {
 public:
  std::vector<IGroupColumnX*> columns;
  // Set, a change of the levels builds the tree anew at once, as the grid does.
  TGridDataGroupsX* rebuildOnChange = nullptr;
  std::vector<IGroupColumnX*> GroupColumns() const override { return columns; }
  void ActiveGroupingStructChanged() override {
    if (rebuildOnChange && rebuildOnChange->IsGroupingWorks()) rebuildOnChange->GroupDataTree().Rebuild();
  }
};

class Forwarder : public IMemTableX::RecordViewListener {
 public:
  explicit Forwarder(TGridDataGroupsX& settings) : settings_(settings) {}
  void RecordViewChanged(int index, RecordViewChange kind) override { settings_.RecordViewChanged(index, kind); }

 private:
  TGridDataGroupsX& settings_;
};

// Region (30 values) and Shop (34 values) group; Price and Qty are added up.
struct Grouped {
  Grouped() {
    FillGroupedRecords(data, kRecords);
    dataSet.Open();
    for (const char* name : {"ID", "Region", "Shop", "Price", "Qty"}) columns.push_back(std::make_unique<FieldColumn>(dataSet, name));
    for (const auto& c : columns) host.columns.push_back(c.get());
    settings.SetDataSet(&dataSet);
    dataSet.MemTable()->RegisterListener(&forwarder);
    TGridDataGroupFooterX* footer = settings.AddFooter();
    footer->SetVisible(true);
    footer->ColumnItem(3)->SetValueType(gfvSumX);
    footer->ColumnItem(4)->SetValueType(gfvAvgX);
    footer->ColumnItem(0)->SetValueType(gfvMaxX);
    settings.AddGroupLevel(columns[1].get());
    settings.AddGroupLevel(columns[2].get());
    settings.SetDefaultStateExpanded(true);
    settings.SetActive(true);
    settings.GroupDataTree().Rebuild();
  }
  ~Grouped() { dataSet.MemTable()->UnregisterListener(&forwarder); }

  TMemTableDataX data;
  MemTableDataSet dataSet{&data};
  Host host;
  TGridDataGroupsX settings{&host};
  std::vector<std::unique_ptr<FieldColumn>> columns;
  Forwarder forwarder{settings};
};

void BM_FullRebuild(benchmark::State& state) {
  Grouped g;
  for (auto _ : state) g.settings.GroupDataTree().Rebuild();
  state.counters["groups"] = g.settings.GroupDataTree().GroupRoot()->DataCount();
  state.counters["rows"] = g.settings.GroupDataTree().FlatVisibleCount();
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond);

void BM_CollapseAndExpandLevel(benchmark::State& state) {
  Grouped g;
  TGridDataGroupLevelX* level = g.settings.ActiveGroupLevels(1);
  for (auto _ : state) {
    level->CollapseAll();
    level->ExpandAll();
  }
}
BENCHMARK(BM_CollapseAndExpandLevel)->Unit(benchmark::kMillisecond);

// Each iteration moves one record to the next shop and posts: the tree moves the record, the
// footers of both groups and the totals are recomputed and the shown rows rebuilt.
void BM_EditMovesARecord(benchmark::State& state) {
  Grouped g;
  g.dataSet.SetRecNo(kRecords / 2);
  Field* shop = g.dataSet.FieldByName(QStringLiteral("Shop"));
  int next = 0;
  for (auto _ : state) {
    g.dataSet.Edit();
    shop->SetValue(Variant(next++ % 34));
    g.dataSet.Post();
  }
}
BENCHMARK(BM_EditMovesARecord)->Unit(benchmark::kMillisecond);

// The first level moves between the ID column (one group per record) and Region, and back: each
// change drops the level's nodes and builds the tree anew. "overRebuild" is the time of one
// change over that of one full rebuild of the same tree.
void BM_LevelColumnChange(benchmark::State& state) {
  Grouped g;
  g.host.rebuildOnChange = &g.settings;
  TGridGroupDataTreeX& tree = g.settings.GroupDataTree();
  g.settings.GroupLevel(0)->SetColumn(g.columns[0].get());
  benchmark::DoNotOptimize(tree.GroupRoot()->DataCount());
  double changeNs = 0;
  int changes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    g.settings.GroupLevel(0)->SetColumn(g.columns[1].get());
    g.settings.GroupLevel(0)->SetColumn(g.columns[0].get());
    changeNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    changes += 2;
  }
  const auto start = std::chrono::steady_clock::now();
  tree.Rebuild();
  const double rebuildNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.counters["groups"] = tree.GroupRoot()->DataCount();
  state.counters["overRebuild"] = rebuildNs > 0 && changes > 0 ? changeNs / changes / rebuildNs : 0;
}
BENCHMARK(BM_LevelColumnChange)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
