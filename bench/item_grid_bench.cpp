// The main window's item list on the data grid with 100,000 rows of a real SQLite file, each
// measured from the user's action to the repainted list. Goals, from the data grid's own
// figures: opening the list (query, count footer, first paint) <= 200 ms, the list's requery
// figure; Ctrl+End and the scroll bar dragged to its end each <= 10 ms (a full paint's 8 ms and
// the layout's 2 ms); a price title click <= 80 ms (a local sort by a numeric column); select
// all <= 150 ms. A list run that inserts 12,000 rows while the list follows it never holds the
// GUI thread for 50 ms or more (counter "longestStallMs"; "rowsAtLongest" is the list's size at
// that stall and "gapsOver20ms" how many refreshes held it for 20 ms or more).
#include "bench/widget_bench.h"

#include "data/item_grid_query.h"
#include "engine/runs/run_controller.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/settings/settings_store.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "ui/main/data_module.h"
#include "ui/main/item_list.h"
#include "ui/main/main_form.h"

#include "grid/data/grid/db_grid_bookmark_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace velmora;
using namespace velmora::ui;

namespace {

constexpr int kRows = 100000;

// The window over 100,000 rows of its save file, prices varied so that a sort has work to do.
class Window {
 public:
  Window() {
    QString error;
    dm_.Open(dir_.filePath(QStringLiteral("DB9.db")), error);
    QStringList links;
    for (int i = 0; i < kRows; ++i) links << QStringLiteral("https://example.invalid/item/%1").arg(i);
    AddListRows(*dm_.Adc, QStringLiteral("一件很普通的商品名称"), save_, links, error);
    dm_.Adc->Exec(QStringLiteral("UPDATE baby SET 商品价格 = (ID * 7919) % 100000 / 100.0"));
    window_ = std::make_unique<TMainFrm>(dm_);
    window_->SetSaveFile(save_);
    window_->resize(1280, 800);
    window_->Items().SetQuery(dm_.Query.get());
    window_->show();
    QApplication::processEvents();
  }
  ~Window() {
    window_->Items().SetQuery(nullptr);
    window_.reset();
  }
  void Open() {
    dm_.Query->BuildGridQuery(0, save_, QString(), false);
    Paint();
  }
  void Paint() { List().viewport()->repaint(); }
  ItemListView& List() { return window_->Items(); }
  ItemGridQuery& Query() { return *dm_.Query; }

 private:
  QTemporaryDir dir_;
  QString save_ = dir_.filePath(QStringLiteral("items.csv"));
  TDm dm_;
  std::unique_ptr<TMainFrm> window_;
};

std::unique_ptr<Window> window;

Window& TheWindow() {
  if (!window) {
    window = std::make_unique<Window>();
    window->Open();
  }
  return *window;
}

void BM_OpenTheList(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) w.Open();
  state.counters["rows"] = w.List().RowCount();
}
BENCHMARK(BM_OpenTheList)->Unit(benchmark::kMillisecond);

void BM_CtrlEndToTheLastRow(benchmark::State& state) {
  Window& w = TheWindow();
  w.List().setFocus();
  for (auto _ : state) {
    state.PauseTiming();
    w.Query().Query().First();
    w.Paint();
    state.ResumeTiming();
    QTest::keyClick(&w.List(), Qt::Key_End, Qt::ControlModifier);
    w.Paint();
  }
  if (!w.Query().Query().Eof()) state.SkipWithError("not at the last row");
}
BENCHMARK(BM_CtrlEndToTheLastRow)->Unit(benchmark::kMillisecond);

void BM_ScrollBarToTheEnd(benchmark::State& state) {
  Window& w = TheWindow();
  QScrollBar* bar = w.List().verticalScrollBar();
  for (auto _ : state) {
    state.PauseTiming();
    w.Query().Query().First();
    w.Paint();
    state.ResumeTiming();
    // The thumb dragged to the bottom and let go.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    w.Paint();
  }
  state.counters["lastRowShown"] = w.Query().Query().RecNo() == w.List().RowCount() ? 1 : 0;
}
BENCHMARK(BM_ScrollBarToTheEnd)->Unit(benchmark::kMillisecond);

void BM_SortByPriceTitleClick(benchmark::State& state) {
  Window& w = TheWindow();
  ItemListView& list = w.List();
  const QRect title = list.CellRect(list.IndicatorOffset() + 1, 0);
  const QPoint at(title.center().x(), title.top() + 4);
  for (auto _ : state) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    w.Paint();
  }
}
BENCHMARK(BM_SortByPriceTitleClick)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    state.PauseTiming();
    w.List().SelectedRows().Clear();
    state.ResumeTiming();
    w.List().SelectAll();
    w.Paint();
  }
  state.counters["selected"] = w.List().SelectedRowCount();
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

// A list run whose one worker inserts 12,000 rows, 40 a page, asking for the list's refresh after
// every page as a page worker does; a 1 ms timer in the GUI thread records the longest gap.
void BM_ListRunStall(benchmark::State& state) {
  window.reset();  // the big list's window goes first: its rows are not this run's
  for (auto _ : state) {
    QTemporaryDir dir;
    qputenv("VELMORA_HOME", dir.path().toLocal8Bit());
    TDm dm;
    QString error;
    dm.Open(dir.filePath(QStringLiteral("DB9.db")), error);
    SettingsState settings = *Settings().Snapshot();
    settings.UPDATAINFO.RealTimeDisplay = true;
    Settings().Publish(settings);
    TMainFrm frame(dm);
    const QString save = dir.filePath(QStringLiteral("list.csv"));
    frame.SetSaveFile(save);
    frame.resize(1280, 800);
    frame.Items().SetQuery(dm.Query.get());
    dm.Query->BuildGridQuery(0, save, QString(), false);
    frame.show();
    QApplication::processEvents();

    WorkerProcedures procedures;
    procedures.DownFirstPage = [save](TMyThread& worker) {
      QString fault;
      for (int page = 0; page < 300; ++page) {
        for (int i = 0; i < 40; ++i) {
          const int n = page * 40 + i;
          worker.Run().Store()->AddListRow(worker, QStringLiteral("列表商品 %1").arg(n), QStringLiteral("9.9"),
                                           QStringLiteral("https://example.invalid/item/%1").arg(n), save, fault);
        }
        SyncRefreshGrid(worker);
        worker.Run().Control.PollBoundary(std::chrono::milliseconds(0));
      }
    };
    qint64 longest = 0;
    QElapsedTimer gap;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    int rowsAtLongest = 0;
    int slowGaps = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const qint64 g = gap.restart();
      if (g >= 20) ++slowGaps;
      if (g > longest) {
        longest = g;
        rowsAtLongest = frame.Items().RowCount();
      }
    });
    QEventLoop loop;
    QObject::connect(&frame.Runs(), &RunController::Finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (!frame.Runs().StartListRunWith(procedures, QStringLiteral("http://127.0.0.1/list"), save)) {
      state.SkipWithError("the run did not start");
      return;
    }
    frame.SetUiState(1);
    gap.start();
    ticker.start();
    loop.exec();
    ticker.stop();
    QApplication::processEvents();
    state.counters["rows"] = frame.Items().RowCount();
    state.counters["longestStallMs"] = double(longest);
    state.counters["rowsAtLongest"] = rowsAtLongest;
    state.counters["gapsOver20ms"] = slowGaps;
    frame.Items().SetQuery(nullptr);
  }
}
BENCHMARK(BM_ListRunStall)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return velmora::RunWidgetBenchmarks(argc, argv, [] { window.reset(); }, velmora::BenchHomeX::Fresh);
}
