// The main window under a run's load. Goals: 200,000 log lines spread over the main log and 20
// worker tabs appended in under 2 s; the item list requeries 100,000 rows with its count in
// under 200 ms and paints a page of them in under 16 ms, at the top and at the end alike; an
// item run's end whose summary lists 50,000 filtered addresses reaches the main log in under 1 s.
#include "bench/widget_bench.h"

#include "data/item_grid_query.h"
#include "engine/runs/run_controller.h"
#include "runtime/worker/log_lines.h"
#include "runtime/worker/run_view.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "ui/main/data_module.h"
#include "ui/main/download_items.h"
#include "ui/main/item_list.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

using namespace velmora::ui;

void BM_LogLines(benchmark::State& state) {
  TDm dm;
  for (auto _ : state) {
    TMainFrm window(dm);
    window.show();
    RunView& view = window.RunDisplay();
    view.OpenWorkerTabs(20);
    StateLogLines lines;
    for (int i = 0; i < 200000; ++i) {
      const int worker = i % 20 + 1;
      lines.main = QStringLiteral("12:00:00 : 线程 %1 正在下载第 %2 个商品...").arg(worker).arg(i);
      lines.tab = lines.main;
      view.AddLogLines(LogOrigin{worker, 5}, lines);
    }
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.LogMemo);
  }
}
BENCHMARK(BM_LogLines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RunEndSummary(benchmark::State& state) {
  TDm dm;
  RunResult result;
  result.kind = RunKind::Items;
  for (int i = 0; i < 50000; ++i)
    result.reasonLists[size_t(1 + i % (kReasonCount - 1))] << QStringLiteral("https://example.invalid/item/%1").arg(i);
  for (auto _ : state) {
    TMainFrm window(dm);
    window.show();
    velmora::ui::OnItemsFinished(window, result);
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.LogMemo);
  }
}
BENCHMARK(BM_RunEndSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

class ItemRows {
 public:
  ItemRows() {
    QString error;
    dm_.Open(dir_.filePath(QStringLiteral("DB9.db")), error);
    QStringList links;
    for (int i = 0; i < 100000; ++i) links << QStringLiteral("https://example.invalid/item/%1").arg(i);
    AddListRows(*dm_.Adc, QStringLiteral("一件很普通的商品名称"), save_, links, error);
    list_.resize(1200, 800);
    list_.SetQuery(dm_.Query.get());
    list_.show();
    dm_.Query->BuildGridQuery(0, save_, QString(), false);
    QApplication::processEvents();
  }
  ~ItemRows() { list_.SetQuery(nullptr); }
  ItemListView& List() { return list_; }
  // The same rows through a query no list shows: the store's share of a requery.
  ItemGridQuery& BareQuery() {
    if (!bare_.IsOpen()) {
      QString error;
      bare_.Open(dir_.filePath(QStringLiteral("DB9.db")), error);
      bare_.Query->BuildGridQuery(0, save_, QString(), false);
    }
    return *bare_.Query;
  }

 private:
  QTemporaryDir dir_;
  QString save_ = dir_.filePath(QStringLiteral("items.csv"));
  TDm dm_;
  TDm bare_;
  ItemListView list_;
};

// Kept between runs and released by main while the application still exists.
std::unique_ptr<ItemRows> rows;

ItemRows& Rows() {
  if (!rows) rows = std::make_unique<ItemRows>();
  return *rows;
}

void BM_ItemListRequery(benchmark::State& state) {
  ItemListView& list = Rows().List();
  for (auto _ : state) {
    list.Requery(0, false);
    benchmark::DoNotOptimize(list.FooterText());
  }
  state.counters["rows"] = list.RowCount();
}
BENCHMARK(BM_ItemListRequery)->Unit(benchmark::kMillisecond);

void BM_ItemQueryRequeryWithoutList(benchmark::State& state) {
  ItemGridQuery& query = Rows().BareQuery();
  for (auto _ : state) query.RequeryGrid(0, false);
}
BENCHMARK(BM_ItemQueryRequeryWithoutList)->Unit(benchmark::kMillisecond);

void BM_ItemListPaintPage(benchmark::State& state) {
  ItemListView& list = Rows().List();
  DataSet& rows = *list.DataLinkX().GetDataSet();
  if (state.range(0) == 0) rows.First();
  else rows.Last();
  QApplication::processEvents();
  for (auto _ : state) benchmark::DoNotOptimize(list.viewport()->grab());
}
BENCHMARK(BM_ItemListPaintPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { rows.reset(); }, velmora::BenchHomeX::Fresh);
}
