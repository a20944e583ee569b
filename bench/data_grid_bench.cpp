// Hot paths of the data grid over a real SQLite query: the layout pass with the row-count
// update, a full footer recalculation with a count and two sums, and the sum list's share of
// one posted edit. Goals: layout and row count <= 2 ms and the same at 1,000 and 100,000
// records; full recalculation of 100,000 records <= 40 ms; one posted edit <= 50 us.
#include "bench/widget_bench.h"

#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/grid_sum_list.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace velmora::grid {
namespace {

struct Bench : BenchDatabase {
  explicit Bench(int records)
      : query(&db) {
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name TEXT, Price REAL, Qty INTEGER)"));
    db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO items SELECT i, 'item ' || i, i * 0.25, i % 7 FROM n"),
            {records});
    query.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID"));
    source.SetDataSet(&query);
    grid.resize(800, 600);
    grid.SetFooterRowCount(1);
    grid.SetDataSource(&source);
    grid.show();
    query.Open();
    grid.GetColumn(0)->Footer().SetValueType(fvtCount);
    grid.GetColumn(2)->Footer().SetValueType(fvtSum);
    grid.GetColumn(3)->Footer().SetValueType(fvtSum);
    QApplication::processEvents();
  }
  SqliteQueryDataSet query;
  DataSource source;
  TDBGridX grid;
};

// Kept between runs and released by main while the application still exists.
std::map<int, std::unique_ptr<Bench>> benches;

Bench& Get(int records) {
  auto& b = benches[records];
  if (!b) b = std::make_unique<Bench>(records);
  return *b;
}

void BM_LayoutAndRowCount(benchmark::State& state) {
  Bench& b = Get(int(state.range(0)));
  const int before = b.grid.LayoutRuns();
  for (auto _ : state) {
    b.grid.LayoutChanged();
    b.grid.UpdateRowCount();
  }
  // Every iteration laid the grid out in full.
  state.counters["layouts"] = double(b.grid.LayoutRuns() - before) / double(state.iterations());
  state.counters["rows"] = b.grid.RowCount();
}
BENCHMARK(BM_LayoutAndRowCount)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FullSumRecalc(benchmark::State& state) {
  Bench& b = Get(int(state.range(0)));
  b.grid.SumList().SetActive(true);
  for (auto _ : state) b.grid.SumList().RecalcAll();
  b.grid.SumList().SetActive(false);
}
BENCHMARK(BM_FullSumRecalc)->Arg(100000)->Unit(benchmark::kMillisecond);

// The sum list's handlers of one edit and its post (the dataset's two events, which only the
// sum list takes here), without the store's write.
void BM_SumListShareOfOnePost(benchmark::State& state) {
  Bench& b = Get(100000);
  b.grid.SumList().SetActive(true);
  TDBSumListProducer& list = b.grid.SumList();
  DataSet& ds = b.query;
  ds.SetRecNo(500);
  for (auto _ : state) {
    ds.AfterEdit.Fire(ds);
    ds.AfterPost.Fire(ds);
  }
  benchmark::DoNotOptimize(list.SumCollection().At(0)->SumValue);
  b.grid.SumList().SetActive(false);
}
BENCHMARK(BM_SumListShareOfOnePost)->Unit(benchmark::kMicrosecond);

// A whole posted edit through the grid and the store, for comparison.
void BM_OnePostedEdit(benchmark::State& state) {
  Bench& b = Get(100000);
  b.grid.SumList().SetActive(true);
  double price = 1;
  for (auto _ : state) {
    b.query.Edit();
    b.query.FieldByName(QStringLiteral("Price"))->SetAsFloat(price += 0.25);
    b.query.Post();
  }
  b.grid.SumList().SetActive(false);
}
BENCHMARK(BM_OnePostedEdit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { velmora::grid::benches.clear(); });
}
