// Grid contents out and back over a real SQLite query, measured from the call to the finished
// bytes. Goals: separated values and text of 100,000 rows x 6 columns <= 1.5 s each; RTF of them
// <= 3 s; the sheet of 60,000 rows <= 1.5 s; copying 10,000 selected rows in all five clipboard
// formats <= 1.5 s; pasting 10,000 lines into an empty grid <= 2 s.
#include "bench/widget_bench.h"

#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/db_grid_export_rtf.h"
#include "grid/data/export/db_grid_export_text.h"
#include "grid/data/export/db_grid_import.h"
#include "grid/data/export/grid_clipboard.h"

#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/db_grid_selection.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/codec.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora::grid {
namespace {

// Rows generated into goods; each full-grid export writes all of them.
constexpr int kRecords = 100000;
// IDs start at 1, so the filter "ID <= 60000" leaves exactly this many rows for the sheet export.
constexpr int kSheetRecords = 60000;
// Both the number of rows selected for copying and the number of lines pasted.
constexpr int kSelected = 10000;

// One database holds the filled goods table and an empty pasted table, each behind its own query,
// data source and grid; both grids allow multi-select and carry one footer row.
struct Bench : BenchDatabase {
  Bench()
      : query(&db),
        target(&db) {
    db.Exec(QStringLiteral("CREATE TABLE goods (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Price REAL, "
                           "Qty INTEGER, Note VARCHAR(60), Code VARCHAR(20))"));
    // The same six columns as goods, so each pasted line of six tab-separated fields fills one row
    // in column order.
    db.Exec(QStringLiteral("CREATE TABLE pasted (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Price REAL, "
                           "Qty INTEGER, Note VARCHAR(60), Code VARCHAR(20))"));
    // Names hold double quotes, notes a backslash and braces, and every ninth Qty is NULL, so the
    // exports meet text that needs quoting or escaping; for i = 2 the code is 'C-' || (2 * 7919 %
    // 100003) = 'C-15838'.
    db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO goods SELECT i, '商品 ' || i || ' \"特价\"', (i % 1000) * 0.25, "
                           "CASE WHEN i % 9 = 0 THEN NULL ELSE i % 97 END, 'note\\' || i || ' {x}', "
                           "'C-' || ((i * 7919) % 100003) FROM n"),
            {kRecords});
    query.SetSql(QStringLiteral("SELECT * FROM goods"));
    source.SetDataSet(&query);
    target.SetSql(QStringLiteral("SELECT * FROM pasted"));
    targetSource.SetDataSet(&target);
    for (auto* g : {&grid, &targetGrid}) {
      g->resize(800, 600);
      g->SetOptions(g->Options() | dgMultiSelect);
      g->SetFooterRowCount(1);
    }
    grid.SetDataSource(&source);
    targetGrid.SetDataSource(&targetSource);
    // Only the source grid is shown; the paste target stays hidden.
    grid.show();
    query.Open();
    target.Open();
    // Gives the footer row a sum of Price and a count of ID.
    grid.GetFieldColumns(QStringLiteral("Price"))->Footer().SetValueType(fvtSum);
    grid.GetFieldColumns(QStringLiteral("ID"))->Footer().SetValueType(fvtCount);
    // Lets the shown grid handle its pending events before any benchmark runs.
    QApplication::processEvents();
  }
  SqliteQueryDataSet query;
  SqliteQueryDataSet target;
  DataSource source;
  DataSource targetSource;
  TDBGridX grid;
  TDBGridX targetGrid;
};

// Created on first use and shared by every benchmark; main's callback destroys it.
std::unique_ptr<Bench> bench;

Bench& Get() {
  if (!bench) bench = std::make_unique<Bench>();
  return *bench;
}

void ExportAll(benchmark::State& state, TDBGridXExportClass kind) {
  Bench& b = Get();
  qsizetype bytes = 0;
  // Only the size of the last export is kept, reported as the "bytes" counter.
  for (auto _ : state) bytes = GridExportBytes(kind, b.grid, true).size();
  state.counters["bytes"] = double(bytes);
}

void BM_CsvExport100k(benchmark::State& state) { ExportAll(state, &CreateGridExport<TDBGridXExportAsCSV>); }
BENCHMARK(BM_CsvExport100k)->Unit(benchmark::kMillisecond);

void BM_TextExport100k(benchmark::State& state) { ExportAll(state, &CreateGridExport<TDBGridXExportAsText>); }
BENCHMARK(BM_TextExport100k)->Unit(benchmark::kMillisecond);

void BM_UnicodeTextExport100k(benchmark::State& state) {
  ExportAll(state, &CreateGridExport<TDBGridXExportAsUnicodeText>);
}
BENCHMARK(BM_UnicodeTextExport100k)->Unit(benchmark::kMillisecond);

void BM_RtfExport100k(benchmark::State& state) { ExportAll(state, &CreateGridExport<TDBGridXExportAsRTF>); }
BENCHMARK(BM_RtfExport100k)->Unit(benchmark::kMillisecond);

void BM_XlsExport60k(benchmark::State& state) {
  Bench& b = Get();
  b.query.SetFilter(QStringLiteral("ID <= %1").arg(kSheetRecords));
  b.query.SetFiltered(true);
  ExportAll(state, &CreateGridExport<TDBGridXExportAsXLS>);
  // Turning filtering off again gives the benchmarks that run later all 100,000 rows.
  b.query.SetFiltered(false);
}
BENCHMARK(BM_XlsExport60k)->Unit(benchmark::kMillisecond);

// Marks every seventh record from the first: 10,000 rows, the last at record 1 + 9,999 × 7 =
// 69,994, which lies within the 100,000 rows.
void SelectRows(Bench& b) {
  b.grid.Selection().Clear();
  b.query.First();
  TBookmarkListX& rows = b.grid.Selection().Rows();
  for (int i = 0; i < kSelected; ++i) {
    rows.SetCurrentRowSelected(true);
    b.query.MoveBy(7);
  }
  b.query.First();
}

void BM_CopySelectedRows10k(benchmark::State& state) {
  Bench& b = Get();
  SelectRows(b);
  for (auto _ : state) {
    // Each iteration builds new clipboard data, which the unique_ptr frees before the next
    // iteration.
    const std::unique_ptr<QMimeData> data = GridClipboardData(b.grid, false);
    benchmark::DoNotOptimize(data->formats().size());
  }
  // Clears the selection so that benchmarks run later start with no rows selected.
  b.grid.Selection().Clear();
}
BENCHMARK(BM_CopySelectedRows10k)->Unit(benchmark::kMillisecond);

void BM_PasteLines10k(benchmark::State& state) {
  Bench& b = Get();
  QString text;
  // For i = 3 the line is "3\t粘贴 3\t1.5\t3\t备注 3\tP-3\r\n"; the chop below removes the last CRLF,
  // so the text does not end in an empty line.
  for (int i = 1; i <= kSelected; ++i) {
    text += QStringLiteral("%1\t粘贴 %1\t%2\t%3\t备注 %1\tP-%1\r\n").arg(i).arg(i * 0.5).arg(i % 50);
  }
  text.chop(2);
  QByteArray units;
  // The text is passed as UTF-16LE bytes, the form the Unicode text importer is given below.
  AppendUtf16Le(units, text);
  for (auto _ : state) {
    // Emptying the table and requerying happen outside the timing, so every timed paste starts
    // from an empty grid.
    state.PauseTiming();
    b.db.Exec(QStringLiteral("DELETE FROM pasted"));
    b.target.Requery();
    state.ResumeTiming();
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsUnicodeText>, b.targetGrid, units, false);
  }
  // Counts the rows the last paste left in the target query.
  state.counters["records"] = double(b.target.RecordCount());
}
BENCHMARK(BM_PasteLines10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { velmora::grid::bench.reset(); });
}
