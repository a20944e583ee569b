// The item list at its largest: opening 12,000 rows of a real SQLite file, sorting them by
// name, filtering them by a LIKE text and locating the last one.
#include "data/sqlite_query_dataset.h"

#include <QDir>
#include <QTemporaryDir>

#include "bench/item_file.h"
#include "foundation/store/sql_connection.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Every query below reads this one 12,000-row item file, and BM_LocateLast searches for the ID
// equal to this count.
constexpr int kRows = 12000;

// The function-local static builds the file once, on the first call, and every benchmark then
// shares that same object.
ItemFile& File() {
  static ItemFile file(kRows);
  return file;
}

// Each call returns a fresh query that the caller owns and must open itself; ?1 is bound to "f",
// so only rows whose FileName is "f" are selected.
std::unique_ptr<SqliteQueryDataSet> GridQuery() {
  auto q = std::make_unique<SqliteQueryDataSet>(&File().db);
  q->SetSql(QStringLiteral("SELECT ID, 商品名称, 商品价格, COALESCE(CAST(商品链接 AS TEXT), '') AS 商品链接1, "
                           "商品链接, IsDL FROM baby WHERE FileName = ?1 ORDER BY ID"));
  q->SetParameters({Variant("f")});
  return q;
}

// Creating and opening the query both sit inside the loop, so each iteration times a complete
// open.
void BM_OpenItemList(benchmark::State& state) {
  for (auto _ : state) {
    auto q = GridQuery();
    q->Open();
    benchmark::DoNotOptimize(q->RecordCount());
  }
}
BENCHMARK(BM_OpenItemList)->Unit(benchmark::kMillisecond);

void BM_SortByNameThenPrice(benchmark::State& state) {
  auto q = GridQuery();
  q->Open();
  // The flag alternates between the two orders, so each SetSort asks for an order different from
  // the one before.
  bool descending = false;
  for (auto _ : state) {
    q->SetSort(descending ? QStringLiteral("[商品名称] DESC, [商品价格]") : QStringLiteral("[商品名称], [商品价格] DESC"));
    descending = !descending;
  }
}
BENCHMARK(BM_SortByNameThenPrice)->Unit(benchmark::kMillisecond);

void BM_FilterLike(benchmark::State& state) {
  auto q = GridQuery();
  q->Open();
  // Filtering is switched on once, before the loop, so each iteration times only the change of
  // filter text between two patterns.
  q->SetFiltered(true);
  bool other = false;
  for (auto _ : state) {
    q->SetFilter(other ? QStringLiteral("[商品名称] Like '%款式 1%'") : QStringLiteral("[商品名称] Like '%款式 2%'"));
    other = !other;
  }
}
BENCHMARK(BM_FilterLike)->Unit(benchmark::kMillisecond);

void BM_LocateLast(benchmark::State& state) {
  auto q = GridQuery();
  q->Open();
  for (auto _ : state) {
    // Moving to the first record before each search makes every Locate start from the same place.
    q->First();
    benchmark::DoNotOptimize(q->Locate(QStringLiteral("ID"), Variant(qint64(kRows)), 0));
  }
}
BENCHMARK(BM_LocateLast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
