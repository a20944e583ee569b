// The lookup drop-down over 100,000 list records: one opening as the cell editor makes it
// (bind the list, key and list fields, rows, the key value, show and paint the rows with the
// chosen one) and its closing. Goal: <= 50 ms per opening, a key near the end of the list
// included.
#include "bench/widget_bench.h"

#include "grid/data/lookup/popup_data_grid.h"

#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora::grid {
namespace {

constexpr int kRecords = 100000;

struct Bench : BenchDatabase {
  Bench()
      : query(&db) {
    db.Exec(QStringLiteral("CREATE TABLE cats (ID INTEGER PRIMARY KEY, Title TEXT, Code INTEGER)"));
    db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO cats SELECT i, 'category ' || i, i % 97 FROM n"),
            {kRecords});
    query.SetSql(QStringLiteral("SELECT ID, Title, Code FROM cats ORDER BY ID"));
    query.Open();
  }
  SqliteQueryDataSet query;
  TPopupDataGridX list;
};

std::unique_ptr<Bench> bench;

void BM_DropDownAndShowChosenKey(benchmark::State& state) {
  if (!bench) bench = std::make_unique<Bench>();
  Bench& b = *bench;
  int key = kRecords - int(state.range(0));
  for (auto _ : state) {
    b.list.SetSpecRow(b.list.SpecRow());
    b.list.SetRowCount(7);
    b.list.SetShowTitles(true);
    b.list.SetKeyFieldNames(QStringLiteral("ID"));
    b.list.SetListFieldIndex(0);
    b.list.SetListFieldNames(QStringLiteral("Title;Code"));
    b.list.SetListDataSet(&b.query);
    b.list.resize(260, b.list.height());
    b.list.SetKeyValue(Variant(key));
    b.list.show();
    b.list.viewport()->repaint();
    if (b.list.ChosenWindowIndex() < 0) state.SkipWithError("the chosen key is not shown");
    b.list.hide();
    b.list.SetListDataSet(nullptr);
    key = key > 1 ? key - 1 : kRecords;
  }
  state.counters["records"] = kRecords;
}
// From a key near the end (10 before it) and one at the start of the list.
BENCHMARK(BM_DropDownAndShowChosenKey)->Arg(10)->Arg(kRecords - 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { velmora::grid::bench.reset(); });
}
