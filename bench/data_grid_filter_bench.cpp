// The grid's column filters and search panel over 100,000 records of six columns, each measured
// from the user's action to the repainted grid. Goals: the search filter <= 300 ms; a column's
// distinct-value list <= 200 ms; a local column filter applied <= 150 ms.
//
// The search filter and the column filter run on a real SQLite query; the distinct values come
// from an in-memory table, the dataset whose values the grid lists for its own columns.
#include "bench/widget_bench.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid.h"
#include "grid/data/memtable/mem_table_data.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/records_list.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/st_grid_filter.h"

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

struct QueryBench : BenchDatabase {
  QueryBench()
      : query(&db) {
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Price REAL, Qty INTEGER, "
                           "Code VARCHAR(10), Note VARCHAR(20))"));
    // One name in fifty holds "abc"; codes repeat every 997 records.
    db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO items SELECT i, "
                           "CASE WHEN i % 50 = 0 THEN 'xabcx ' ELSE 'item ' END || ((i * 7919) % 100003), "
                           "((i * 104729) % 100003) * 0.25, i % 7, 'C' || (i % 997), 'note ' || (i % 31) FROM n"),
            {kRecords});
    query.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, Code, Note FROM items"));
    source.SetDataSet(&query);
    grid.resize(800, 600);
    grid.SetDataSource(&source);
    grid.show();
    query.Open();
    QApplication::processEvents();
  }
  void Repaint() {
    grid.repaint();
    QApplication::processEvents();
  }
  SqliteQueryDataSet query;
  DataSource source;
  TDBGridX grid;
};

struct TableBench {
  TableBench() {
    TMTDataStructX& s = data.DataStruct();
    {
      ScopedStructUpdate update(s);
      const struct {
        const char* name;
        TMTFieldClassX cls;
        FieldType type;
      } fields[] = {{"ID", mfcNumeric, ftInteger},  {"Name", mfcString, ftString}, {"Price", mfcNumeric, ftFloat},
                    {"Qty", mfcNumeric, ftInteger}, {"Code", mfcString, ftString}, {"Note", mfcString, ftString}};
      for (const auto& f : fields) {
        TMTDataFieldX* field = s.CreateField(f.cls);
        field->AssignDataType(f.type);
        field->SetFieldName(QString::fromLatin1(f.name));
        if (f.cls == mfcString) field->SetSize(40);
      }
    }
    TRecordsListX& list = data.RecordsList();
    // The scrambling products pass 2^31 (i * 104729 from i = 20,506): they are taken in 64 bits.
    for (int i = 1; i <= kRecords; ++i) {
      TMemoryRecordX* r = list.NewRecord();
      r->SetDataValue(0, dvvValueX, Variant(i));
      r->SetDataValue(1, dvvValueX, Variant(QStringLiteral("item %1").arg((qint64(i) * 7919) % 100003)));
      r->SetDataValue(2, dvvValueX, Variant((qint64(i) * 104729) % 100003 * 0.25));
      r->SetDataValue(3, dvvValueX, Variant(i % 7));
      r->SetDataValue(4, dvvValueX, Variant(QStringLiteral("C%1").arg(i % 997)));
      r->SetDataValue(5, dvvValueX, Variant(QStringLiteral("note %1").arg(i % 31)));
      list.AddRecord(r);
    }
    ds.SetData(&data);
    source.SetDataSet(&ds);
    grid.resize(800, 600);
    grid.SetDataSource(&source);
    grid.show();
    ds.Open();
    QApplication::processEvents();
  }
  TMemTableDataX data;
  MemTableDataSet ds;
  DataSource source;
  TDBGridX grid;
};

// Kept between runs and released by main while the application still exists.
std::unique_ptr<QueryBench> queryBench;
std::unique_ptr<TableBench> tableBench;

QueryBench& Query() {
  if (!queryBench) queryBench = std::make_unique<QueryBench>();
  return *queryBench;
}

// Applied, then cancelled outside the timing, so every iteration filters all records.
void BM_SearchFilter(benchmark::State& state) {
  QueryBench& b = Query();
  TDBGridSearchPanelX& panel = b.grid.SearchPanel();
  for (auto _ : state) {
    panel.ApplySearchFilter(QStringLiteral("xabcx"));
    b.Repaint();
    state.PauseTiming();
    state.counters["records"] = b.query.RecordCount();
    panel.CancelSearchFilter();
    b.Repaint();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SearchFilter)->Unit(benchmark::kMillisecond);

void BM_LocalColumnFilterApplied(benchmark::State& state) {
  QueryBench& b = Query();
  b.grid.STFilter().SetLocal(true);
  TColumnX* name = b.grid.GetFieldColumns(QStringLiteral("Name"));
  for (auto _ : state) {
    name->STFilter().SetExpressionText(QStringLiteral("~%abc%"));
    b.grid.STFilter().ApplyFilterNow();
    b.Repaint();
    state.PauseTiming();
    state.counters["records"] = b.query.RecordCount();
    b.grid.STFilter().ClearFilter();
    b.grid.STFilter().ApplyFilterNow();
    b.Repaint();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LocalColumnFilterApplied)->Unit(benchmark::kMillisecond);

// The list a title button drops down: special rows and the column's distinct values.
void BM_DistinctValueList(benchmark::State& state) {
  if (!tableBench) tableBench = std::make_unique<TableBench>();
  TableBench& b = *tableBench;
  TColumnX* code = b.grid.GetFieldColumns(QStringLiteral("Code"));
  size_t rows = 0;
  for (auto _ : state) rows = b.grid.STFilter().BuildFilterListItems(code).size();
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_DistinctValueList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] {
    velmora::grid::queryBench.reset();
    velmora::grid::tableBench.reset();
  });
}
