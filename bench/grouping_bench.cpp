// Data grouping over 100,000 records of an in-memory table, grouped by two levels (30 x 34,
// about 1,000 groups) with one footer of three aggregates (sum, average, maximum). Goals: full
// rebuild <= 600 ms; collapsing or expanding a level <= 50 ms; one edit that moves a record to
// another group, its footer pass included, <= 30 ms.
#include "data/field.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/records_list.h"
#include "bench/grouped_records.h"

#include <benchmark/benchmark.h>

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
  std::vector<IGroupColumnX*> GroupColumns() const override { return columns; }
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

}  // namespace

BENCHMARK_MAIN();
