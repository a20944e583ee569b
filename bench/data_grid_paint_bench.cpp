// Painting the data grid over a real SQLite query: a full paint of a 1280 x 800 grid of about
// 40 rows and 12 columns, and the repaint of the one row a scroll uncovers. Goals: full paint
// <= 8 ms at 100,000 records; the uncovered row <= 2 ms; the full paint over 100 and over
// 100,000 records within 10 % of each other.
#include "bench/widget_bench.h"

#include "grid/data/grid/db_grid.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace velmora::grid {
namespace {

struct PaintBench : BenchDatabase {
  explicit PaintBench(int records)
      : query(&db),
        canvas(1280, 800, QImage::Format_ARGB32_Premultiplied) {
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name TEXT, Brand TEXT, Price REAL, Qty INTEGER, "
                           "Sku TEXT, Color TEXT, Size TEXT, Weight REAL, Stock INTEGER, Shop TEXT, Note TEXT)"));
    db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO items SELECT i, '无线蓝牙耳机 降噪款 ' || i, '品牌' || (i % 13), i * 0.25, i % 7, "
                           "'SKU-' || i, '黑色', 'M', i * 0.1, i % 50, '旗舰店', '备注 ' || i FROM n"),
            {records});
    query.SetSql(QStringLiteral("SELECT * FROM items ORDER BY ID"));
    source.SetDataSet(&query);
    grid.resize(1280, 800);
    grid.SetFooterRowCount(1);
    grid.SetDataSource(&source);
    grid.show();
    query.Open();
    grid.GetColumn(0)->Footer().SetValueType(fvtCount);
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(100);
    QApplication::processEvents();
  }
  void PaintAll() {
    QPainter painter(&canvas);
    grid.PaintTo(painter, grid.viewport()->rect());
  }
  SqliteQueryDataSet query;
  DataSource source;
  TDBGridX grid;
  QImage canvas;
};

// Kept between runs and released by main while the application still exists.
std::map<int, std::unique_ptr<PaintBench>> benches;

PaintBench& Get(int records) {
  auto& b = benches[records];
  if (!b) b = std::make_unique<PaintBench>(records);
  return *b;
}

void BM_FullPaint(benchmark::State& state) {
  PaintBench& b = Get(int(state.range(0)));
  for (auto _ : state) b.PaintAll();
  state.counters["rows"] = b.grid.RowCount();
  state.counters["cols"] = b.grid.ColCount();
}
BENCHMARK(BM_FullPaint)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

// The record window moves by one row; the row it uncovers at the bottom is painted.
void BM_RowScrollRepaint(benchmark::State& state) {
  PaintBench& b = Get(100000);
  b.query.First();
  QApplication::processEvents();
  const int lastRow = b.grid.RowCount() - 1;
  b.query.MoveBy(lastRow - b.grid.TitleOffset());
  for (auto _ : state) {
    // One record past the window's bottom: the window scrolls by one row.
    if (b.query.RecNo() >= b.query.RecordCount()) {
      state.PauseTiming();
      b.query.First();
      b.query.MoveBy(lastRow - b.grid.TitleOffset());
      QApplication::processEvents();
      state.ResumeTiming();
    }
    b.query.MoveBy(1);
    QPainter painter(&b.canvas);
    b.grid.PaintTo(painter, b.grid.RowRect(lastRow));
  }
}
BENCHMARK(BM_RowScrollRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { velmora::grid::benches.clear(); });
}
