// The SQLite query dataset at 1,000 and 100,000 rows beside the lean sqlite3_step loop a
// programmer would write (numbers as they come, text kept as the engine's UTF-8): open time and
// bytes held per row (counters "bytesPerRow"), both as ratios measured in one run with the rows a
// second of each beside them, and one scroll step of a 30-row record window that reads every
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
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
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

// A cell as a lean step loop keeps it: numbers as they come, text as the engine's UTF-8.
using LeanValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// The same rows read the way a programmer writes it with nothing but the engine's step loop.
std::vector<std::vector<LeanValue>> PlainLoop(int rows) {
  std::vector<std::vector<LeanValue>> out;
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(File(rows).Path()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = kSelect.toUtf8();
  sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
  sqlite3_bind_text(st, 1, "f", 1, SQLITE_STATIC);
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<LeanValue> row(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: row[size_t(c)] = std::int64_t(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: row[size_t(c)] = sqlite3_column_double(st, c); break;
        case SQLITE_TEXT:
          row[size_t(c)].emplace<std::string>(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                              size_t(sqlite3_column_bytes(st, c)));
          break;
        default: break;
      }
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Large blocks (a vector of 100,000 rows) come from mmap, outside the arena: both count.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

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
// "openRatio" is the dataset's open time over the loop's (goal <= 1.5; "openCpuRatio" the same
// in CPU time), "heapRatio" its bytes held per row over the loop's (goal <= 1.3).
void BM_OpenAgainstStepLoop(benchmark::State& state) {
  const int rows = int(state.range(0));
  File(rows);
  // Wall time and this thread's CPU time, in ms; the CPU time holds on a busy machine.
  std::vector<double> open, loop, openCpu, loopCpu;
  const auto timed = [](std::vector<double>& wall, std::vector<double>& cpu, auto&& body) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    body();
    cpu.push_back(ThreadCpuMs() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  };
  for (auto _ : state) {
    timed(loop, loopCpu, [&] { benchmark::DoNotOptimize(PlainLoop(rows)); });
    timed(open, openCpu, [&] {
      auto q = Query(rows);
      q->Open();
      benchmark::DoNotOptimize(q->RecordCount());
    });
  }
  const double openMs = Median(open), loopMs = Median(loop);
  state.counters["openMs"] = openMs;
  state.counters["loopMs"] = loopMs;
  state.counters["openRatio"] = openMs / loopMs;
  state.counters["openCpuMs"] = Median(openCpu);
  state.counters["loopCpuMs"] = Median(loopCpu);
  state.counters["openCpuRatio"] = Median(openCpu) / Median(loopCpu);
  // The absolute rates beside the ratio: rows a second each.
  state.counters["openRowsPerSec"] = rows / (openMs / 1e3);
  state.counters["loopRowsPerSec"] = rows / (loopMs / 1e3);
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
