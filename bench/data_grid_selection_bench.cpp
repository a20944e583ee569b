// Selecting over many records of a real SQLite query: every record into the selected rows
// (Ctrl+A), extending the row selection from the first record to the end (Ctrl+Shift+End),
// and a full paint while 50,000 rows are selected. Goals: select all of 100,000 records
// <= 150 ms; Ctrl+Shift+End over 100,000 records <= 300 ms; the paint within the full
// paint's figure (8 ms).
#include "bench/widget_bench.h"

#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_selection.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora::grid {
namespace {

constexpr int kRecords = 100000;

// 100,000 records of four columns, shown by a grid with multi-select, row select and always-shown
// selection, so selected rows are painted as such.
struct SelectionBench : BenchDatabase {
  SelectionBench()
      : query(&db),
        canvas(1280, 800, QImage::Format_ARGB32_Premultiplied) {
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name TEXT, Price REAL, Qty INTEGER)"));
    db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                           "INSERT INTO items SELECT i, '无线蓝牙耳机 降噪款 ' || i, i * 0.25, i % 7 FROM n"),
            {kRecords});
    query.SetSql(QStringLiteral("SELECT * FROM items ORDER BY ID"));
    source.SetDataSet(&query);
    grid.resize(1280, 800);
    grid.SetDataSource(&source);
    grid.SetOptions(grid.Options() | dgMultiSelect | dgRowSelect | dgAlwaysShowSelection);
    grid.show();
    query.Open();
    // Four columns of 200 pixels fit within the 1280-pixel view.
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(200);
    QApplication::processEvents();
  }
  // Sends only the key press, synchronously to the grid; no release follows.
  void Key(int key, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&grid, &press);
  }
  SqliteQueryDataSet query;
  DataSource source;
  TDBGridX grid;
  QImage canvas;
};

// Built once on first use and shared by all three benchmarks; main releases it through the cleanup
// callback.
std::unique_ptr<SelectionBench> bench;

SelectionBench& Get() {
  if (!bench) bench = std::make_unique<SelectionBench>();
  return *bench;
}

void BM_SelectAllRecords(benchmark::State& state) {
  SelectionBench& b = Get();
  for (auto _ : state) {
    state.PauseTiming();
    // Cleared outside the timing, so every Ctrl+A starts from an empty selection.
    b.grid.ClearSelection();
    state.ResumeTiming();
    b.Key(Qt::Key_A, Qt::ControlModifier);
  }
  state.counters["selected"] = b.grid.SelectedRowCount();
}
BENCHMARK(BM_SelectAllRecords)->Unit(benchmark::kMillisecond);

void BM_ExtendToTheEnd(benchmark::State& state) {
  SelectionBench& b = Get();
  for (auto _ : state) {
    state.PauseTiming();
    b.grid.ClearSelection();
    // Ctrl+Shift+End must extend from the first record, or the selected count would vary between
    // iterations.
    b.query.First();
    state.ResumeTiming();
    b.Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  }
  state.counters["selected"] = b.grid.SelectedRowCount();
}
BENCHMARK(BM_ExtendToTheEnd)->Unit(benchmark::kMillisecond);

void BM_PaintWithHalfSelected(benchmark::State& state) {
  SelectionBench& b = Get();
  b.grid.ClearSelection();
  b.query.First();
  // Lands on the 50,000th record; Ctrl+Shift+Home then selects from there back to the first
  // record, 50,000 rows.
  b.query.MoveBy(kRecords / 2 - 1);
  b.Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  // The current record moves 20 records past the last selected one.
  b.query.MoveBy(20);
  QApplication::processEvents();
  for (auto _ : state) {
    QPainter painter(&b.canvas);
    b.grid.PaintTo(painter, b.grid.viewport()->rect());
  }
  state.counters["selected"] = b.grid.SelectedRowCount();
}
BENCHMARK(BM_PaintWithHalfSelected)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::grid

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { velmora::grid::bench.reset(); });
}
