// The item list at its largest: opening 12,000 rows of a real SQLite file, sorting them by
// name, filtering them by a LIKE text and locating the last one.
#include "data/sqlite_query_dataset.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 12000;

struct ItemFile {
  ItemFile() {
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("bench.db")).toUtf8();
    sqlite3_open(path.constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 varchar(255), "
                 "商品价格 DECIMAL(14,2), 商品链接 text, FileName varchar(255), IsDL BIT DEFAULT 0);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO baby (商品名称, 商品价格, 商品链接, FileName) VALUES (?, ?, ?, 'f')",
                       -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const QByteArray name = QStringLiteral("商品 %1 款式 %2").arg((i * 7919) % kRows).arg(i % 13).toUtf8();
      const QByteArray link = QStringLiteral("https://www.example.com/dp/%1").arg(i).toUtf8();
      sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, (i % 1000) / 4.0);
      sqlite3_bind_text(st, 3, link.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  ~ItemFile() { sqlite3_close(db); }

  QTemporaryDir dir;
  sqlite3* db = nullptr;
};

ItemFile& File() {
  static ItemFile file;
  return file;
}

std::unique_ptr<SqliteQueryDataSet> GridQuery() {
  auto q = std::make_unique<SqliteQueryDataSet>(File().db);
  q->SetSql(QStringLiteral("SELECT ID, 商品名称, 商品价格, COALESCE(CAST(商品链接 AS TEXT), '') AS 商品链接1, "
                           "商品链接, IsDL FROM baby WHERE FileName = ?1 ORDER BY ID"));
  q->SetParameters({Variant("f")});
  return q;
}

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
    q->First();
    benchmark::DoNotOptimize(q->Locate(QStringLiteral("ID"), Variant(qint64(kRows)), 0));
  }
}
BENCHMARK(BM_LocateLast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
