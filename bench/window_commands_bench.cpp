// The list commands on large selections. Goals: copying the names of 100,000 selected rows to
// the clipboard in under 1 s; deleting 50,000 selected rows with the requery in under 1 s.
#include "bench/widget_bench.h"

#include "data/item_grid_query.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "ui/main/data_module.h"
#include "ui/main/item_list.h"
#include "ui/main/main_form.h"
#include "ui/main/window_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;
using namespace velmora::ui;

class Window {
 public:
  Window() {
    QString error;
    dm_.Open(dir_.filePath(QStringLiteral("DB9.db")), error);
    window_ = std::make_unique<TMainFrm>(dm_);
    window_->SetSaveFile(save_);
    window_->Items().SetQuery(dm_.Query.get());
    window_->show();
  }
  ~Window() {
    window_->Items().SetQuery(nullptr);
    window_.reset();
  }
  // count rows of the save file, all selected.
  void Fill(int count) {
    QString error;
    DeleteAllRows(*dm_.Adc, error);
    QStringList links;
    for (int i = 0; i < count; ++i) links << QStringLiteral("https://example.invalid/item/%1").arg(i);
    AddListRows(*dm_.Adc, QStringLiteral("一件很普通的商品名称"), save_, links, error);
    dm_.Query->BuildGridQuery(0, save_, QString(), false);
    window_->Items().SelectAll();
    QApplication::processEvents();
  }
  TMainFrm& Frm() { return *window_; }

 private:
  QTemporaryDir dir_;
  QString save_ = dir_.filePath(QStringLiteral("items.csv"));
  TDm dm_;
  std::unique_ptr<TMainFrm> window_;
};

// Made on first use and freed before the application goes (a window outliving it aborts).
std::unique_ptr<Window> theWindow;

Window& TheWindow() {
  if (!theWindow) theWindow = std::make_unique<Window>();
  return *theWindow;
}

void BM_CopyNamesOfSelectedRows(benchmark::State& state) {
  Window& w = TheWindow();
  w.Fill(100000);
  for (auto _ : state) {
    w.Frm().Commands().CopySelectedRows(0);
    benchmark::DoNotOptimize(QApplication::clipboard()->text().size());
  }
}
BENCHMARK(BM_CopyNamesOfSelectedRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteSelectedRowsWithRequery(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    state.PauseTiming();
    w.Fill(50000);
    state.ResumeTiming();
    w.Frm().Commands().DeleteSelectedRows();
    benchmark::DoNotOptimize(w.Frm().Items().RowCount());
  }
}
BENCHMARK(BM_DeleteSelectedRowsWithRequery)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { theWindow.reset(); }, velmora::BenchHomeX::Fresh);
}
