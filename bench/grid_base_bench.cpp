// Selecting every row of a 100,000-row view sorted on another column than the key: the
// selected-rows list collects the bookmarks and sorts them once (goal: under 100 ms).
#include "grid/base/tools/bookmark_list.h"

#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

class SelectedRows : public velmora::grid::TBMListX {
 public:
  explicit SelectedRows(DataSet* ds) : ds_(ds) {}

 protected:
  DataSet* GetDataSet() const override { return ds_; }

 private:
  DataSet* ds_;
};

void BM_SelectAllSortedView(benchmark::State& state) {
  QTemporaryDir dir;
  SqlConnection db(QDir(dir.path()).filePath(QStringLiteral("bench.db")), SqlConnection::OpenMode::CreateIfMissing);
  db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Price integer)"));
  db.Exec(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
      "INSERT INTO items SELECT i, (i * 7919) % 100003 FROM n"));
  SqliteQueryDataSet ds(&db);
  ds.SetSql(QStringLiteral("SELECT ID, Price FROM items"));
  ds.Open();
  ds.SetSort(QStringLiteral("Price DESC"));
  for (auto _ : state) {
    SelectedRows rows(&ds);
    rows.SetLinkActive(true);
    rows.SelectAll();
    benchmark::DoNotOptimize(rows.Count());
  }
  ds.Close();
}
BENCHMARK(BM_SelectAllSortedView)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
