// Sorting, filtering and finding over 100,000 records of a real SQLite query, each measured from
// the user's action to the repainted grid. Goals: a local sort by a text column <= 150 ms, by a
// numeric column <= 80 ms; a local "%abc%" filter on one column <= 100 ms; a text search over
// every column that finds nothing <= 400 ms.
//
// The filter goes through the centre's text filter, which writes the same dataset filter a
// column's "like" filter would ("[Name] like '*abc*'").
#include "bench/widget_bench.h"

#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/locate_grid_text.h"

#include "data/data_source.h"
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
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name TEXT, Price REAL, Qty INTEGER)"));
    // Names and prices in an order unrelated to the key; one name in fifty holds "abc".
    db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO items SELECT i, "
                           "CASE WHEN i % 50 = 0 THEN 'xabcx ' ELSE 'item ' END || ((i * 7919) % 100003), "
                           "((i * 104729) % 100003) * 0.25, i % 7 FROM n"),
            {kRecords});
    query.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items"));
    source.SetDataSet(&query);
    grid.resize(800, 600);
    grid.SetDataSource(&source);
    grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
    grid.SortLocal = true;
    grid.show();
    query.Open();
    QApplication::processEvents();
  }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); }
  void Repaint() {
    grid.repaint();
    QApplication::processEvents();
  }
  SqliteQueryDataSet query;
  DataSource source;
  TDBGridX grid;
};

// Kept between runs and released by main while the application still exists.
std::unique_ptr<Bench> bench;

Bench& Get() {
  if (!bench) bench = std::make_unique<Bench>();
  return *bench;
}

// Clears the sort and the filter another benchmark left behind.
void Reset(Bench& b) {
  for (int i = 0; i < b.grid.DBColumns().Count(); ++i) b.grid.GetColumn(i)->Title().SetSortMarker(smNoneX);
  b.query.SetSort(QString());
  b.query.SetFilter(QString());
  b.query.SetFiltered(false);
  b.query.First();
  b.Repaint();
}

// Each click turns the direction over, so every iteration sorts all records again.
void SortByClicks(benchmark::State& state, const char* column) {
  Bench& b = Get();
  Reset(b);
  TColumnX* col = b.Col(column);
  for (auto _ : state) {
    b.grid.TitleSortClick(col, false);
    b.Repaint();
  }
  state.counters["records"] = b.query.RecordCount();
  Reset(b);
}

void BM_LocalSortByTextColumn(benchmark::State& state) { SortByClicks(state, "Name"); }
BENCHMARK(BM_LocalSortByTextColumn)->Unit(benchmark::kMillisecond);

void BM_LocalSortByNumericColumn(benchmark::State& state) { SortByClicks(state, "Price"); }
BENCHMARK(BM_LocalSortByNumericColumn)->Unit(benchmark::kMillisecond);

// Filter on, then off again outside the timing, so each iteration filters all records.
void BM_LocalColumnFilterAnyPart(benchmark::State& state) {
  Bench& b = Get();
  Reset(b);
  TDBGridXCenter& center = GridCenter(&b.grid);
  for (auto _ : state) {
    center.ApplyTextFilter(&b.grid, QStringLiteral("Name"), QStringLiteral("abc"), true);
    b.Repaint();
    state.PauseTiming();
    state.counters["records"] = b.query.RecordCount();
    center.ApplyTextFilter(&b.grid, QString(), QString(), true);
    b.Repaint();
    state.ResumeTiming();
  }
  Reset(b);
}
BENCHMARK(BM_LocalColumnFilterAnyPart)->Unit(benchmark::kMillisecond);

void BM_LocateTextAllColumnsNoMatch(benchmark::State& state) {
  Bench& b = Get();
  Reset(b);
  bool found = false;
  for (auto _ : state) {
    found = LocateGridText(&b.grid, QString(), QStringLiteral("no such text"), lfAllColumns | lfIgnoreCase,
                           ldAll, lmAnyPart, 0);
    b.Repaint();
  }
  state.counters["found"] = found;
  Reset(b);
}
BENCHMARK(BM_LocateTextAllColumnsNoMatch)->Unit(benchmark::kMillisecond);

// The same walk as a typed search runs it: through the grid (wait cursor) and looking for
// Escape every 100 ms.
void BM_LocateTextEscapeStopsNoMatch(benchmark::State& state) {
  Bench& b = Get();
  Reset(b);
  bool found = false;
  for (auto _ : state) {
    found = b.grid.LocateText(QString(), QStringLiteral("no such text"), lfAllColumns | lfIgnoreCase | lfEscapeStops,
                              ldAll, lmAnyPart, ltrAllNodes, 0);
    b.Repaint();
  }
  state.counters["found"] = found;
  Reset(b);
}
BENCHMARK(BM_LocateTextEscapeStopsNoMatch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { velmora::grid::bench.reset(); });
}
