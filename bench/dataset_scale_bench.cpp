// The SQLite query dataset at 1,000 and 100,000 rows beside a plain sqlite3_step loop into a
// vector of the same values: open time, bytes held per row (counters "bytesPerRow"), both as
// ratios measured in one run, and one scroll step of a 30-row record window that reads every
// field of the window's rows.
#include "data/data_link.h"
#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "bench/item_file.h"
#include "foundation/store/sql_connection.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace velmora {
namespace {

const QString kSelect = QStringLiteral(
    "SELECT ID, 商品名称, 商品价格, COALESCE(CAST(商品链接 AS TEXT), '') AS 商品链接1, 商品链接, IsDL "
    "FROM baby WHERE FileName = ?1 ORDER BY ID");

ItemFile& File(int rows) {
  static std::map<int, std::unique_ptr<ItemFile>> files;
  auto& file = files[rows];
  if (!file) file = std::make_unique<ItemFile>(rows);
  return *file;
}

std::unique_ptr<SqliteQueryDataSet> Query(int rows) {
  auto q = std::make_unique<SqliteQueryDataSet>(&File(rows).db);
  q->SetSql(kSelect);
  q->SetParameters({Variant("f")});
  return q;
}

// The same rows read with nothing but the engine's step loop, into the same value type.
std::vector<std::vector<Variant>> PlainLoop(int rows) {
  std::vector<std::vector<Variant>> out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(File(rows).Path()).constData(),
                  &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare16_v2(db, kSelect.utf16(), int(kSelect.size() * 2), &st, nullptr);
  sqlite3_bind_text(st, 1, "f", 1, SQLITE_STATIC);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const int n = sqlite3_column_count(st);
    std::vector<Variant> row(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: row[size_t(c)] = Variant(qint64(sqlite3_column_int64(st, c))); break;
        case SQLITE_FLOAT: row[size_t(c)] = Variant(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT:
          row[size_t(c)] = Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                     sqlite3_column_bytes(st, c)));
          break;
        default: row[size_t(c)] = Variant::Null(); break;
      }
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

template <class Make>
void BytesPerRow(benchmark::State& state, int rows, Make make) {
  const size_t before = HeapInUse();
  auto held = make();
  const size_t after = HeapInUse();
  state.counters["bytesPerRow"] = double(after - before) / rows;
}

void BM_OpenDataset(benchmark::State& state) {
  const int rows = int(state.range(0));
  File(rows);
  for (auto _ : state) {
    auto q = Query(rows);
    q->Open();
    benchmark::DoNotOptimize(q->RecordCount());
  }
  BytesPerRow(state, rows, [&] {
    auto q = Query(rows);
    q->Open();
    return q;
  });
}

void BM_PlainStepLoop(benchmark::State& state) {
  const int rows = int(state.range(0));
  File(rows);
  for (auto _ : state) benchmark::DoNotOptimize(PlainLoop(rows));
  BytesPerRow(state, rows, [&] { return PlainLoop(rows); });
}

// The two side by side in one run, alternating, so that a busy machine slows both alike:
// "openRatio" is the dataset's open time over the loop's (goal <= 1.5), "heapRatio" its bytes
// held per row over the loop's (goal <= 1.3).
void BM_OpenAgainstStepLoop(benchmark::State& state) {
  const int rows = int(state.range(0));
  File(rows);
  std::vector<double> open, loop;
  const auto seconds = [](auto&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    loop.push_back(seconds([&] { benchmark::DoNotOptimize(PlainLoop(rows)); }));
    open.push_back(seconds([&] {
      auto q = Query(rows);
      q->Open();
      benchmark::DoNotOptimize(q->RecordCount());
    }));
  }
  std::sort(open.begin(), open.end());
  std::sort(loop.begin(), loop.end());
  const double openMs = open[open.size() / 2] * 1e3, loopMs = loop[loop.size() / 2] * 1e3;
  state.counters["openMs"] = openMs;
  state.counters["loopMs"] = loopMs;
  state.counters["openRatio"] = openMs / loopMs;
  BytesPerRow(state, rows, [&] {
    auto q = Query(rows);
    q->Open();
    return q;
  });
  const double dataSetBytes = state.counters["bytesPerRow"];
  BytesPerRow(state, rows, [&] { return PlainLoop(rows); });
  state.counters["loopBytesPerRow"] = state.counters["bytesPerRow"];
  state.counters["bytesPerRow"] = dataSetBytes;
  state.counters["heapRatio"] = dataSetBytes / state.counters["loopBytesPerRow"];
}

// A grid's record window: each scroll reads every field of every row it shows.
void BM_ScrollStep(benchmark::State& state) {
  const int rows = int(state.range(0));
  auto q = Query(rows);
  q->Open();
  DataSource source(q.get());
  DataLink link;
  link.SetBufferCount(30);
  link.SetDataSource(&source);
  q->SetRecNo(rows / 2);
  int direction = 1;
  for (auto _ : state) {
    if (q->MoveBy(direction) == 0) direction = -direction;
    for (int r = 0; r < link.RecordCount(); ++r) {
      ScopedActiveRecord active(link, r);
      for (int f = 0; f < q->FieldCount(); ++f) benchmark::DoNotOptimize(q->Fields(f)->DisplayText());
    }
  }
}

void Rows(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond); }

BENCHMARK(BM_OpenDataset)->Apply(Rows);
BENCHMARK(BM_PlainStepLoop)->Apply(Rows);
BENCHMARK(BM_ScrollStep)->Apply(Rows);
BENCHMARK(BM_OpenAgainstStepLoop)->Arg(100000)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
