// The item list at its largest: opening 12,000 rows of a real SQLite file, sorting them by
// name, filtering them by a LIKE text and locating the last one.
#include "data/sqlite_query_dataset.h"

#include <QDir>
#include <QTemporaryDir>

#include "foundation/store/sql_connection.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

constexpr int kRows = 12000;

struct ItemFile {
  ItemFile() : db(QDir(dir.path()).filePath(QStringLiteral("bench.db")), SqlConnection::OpenMode::CreateIfMissing) {
    db.Exec(QStringLiteral(
        "CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 varchar(255), "
        "商品价格 DECIMAL(14,2), 商品链接 text, FileName varchar(255), IsDL BIT DEFAULT 0)"));
    SqlTransaction transaction(db);
    SqlStatement st = db.Prepare(QStringLiteral("INSERT INTO baby (商品名称, 商品价格, 商品链接, FileName) VALUES (?, ?, ?, 'f')"));
    for (int i = 0; i < kRows; ++i) {
      st.Bind(1, QStringLiteral("商品 %1 款式 %2").arg((i * 7919) % kRows).arg(i % 13));
      st.Bind(2, (i % 1000) / 4.0);
      st.Bind(3, QStringLiteral("https://www.example.com/dp/%1").arg(i));
      st.Run();
      st.Reset();
    }
    transaction.Commit();
  }

  QTemporaryDir dir;
  SqlConnection db;
};

ItemFile& File() {
  static ItemFile file;
  return file;
}

std::unique_ptr<SqliteQueryDataSet> GridQuery() {
  auto q = std::make_unique<SqliteQueryDataSet>(&File().db);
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
