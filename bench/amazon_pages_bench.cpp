// Every Amazon list and item member on the fixture pages padded with ordinary page markup to
// 100 KiB, 300 KiB and 1 MiB; the "per100KiB" counter is the time per 100 KiB of page.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "bench/amazon_padding.h"
#include "bench/item_worker.h"
#include "runtime/record/detail_var.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "foundation/settings/settings_store.h"
#include "sites/amazon/amazon_item.h"
#include "sites/amazon/amazon_list.h"
#include "sites/list_kind.h"

#include <memory>

namespace velmora {
namespace {

// The counter is the number of 100 KiB units processed. kIsRate divides it by the elapsed time and
// kInvert flips the result, so it reads as time per 100 KiB; for example, 500 iterations of a
// 204800-unit page count as 1000 units.
void PerHundredKiB(benchmark::State& state, const QString& page) {
  state.counters["per100KiB"] = benchmark::Counter(
      double(state.iterations()) * double(page.size()) / (100.0 * 1024.0),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The padded page is built once, outside the timed loop. A new record is built in each iteration,
// so its construction is part of the measured time.
void ItemStep(benchmark::State& state, bool (*step)(TDetailVar&)) {
  const QString page = PaddedPage(BenchFixture("item_full.html"), state.range(0));
  ItemWorker w;
  const auto options = Settings().Snapshot();
  for (auto _ : state) {
    // Each record starts from the same settings snapshot, taken before the loop.
    TDetailVar record(*w.worker, w.objects, options);
    record.PageText = page;
    benchmark::DoNotOptimize(step(record));
  }
  PerHundredKiB(state, page);
}

void BM_ItemId(benchmark::State& s) { ItemStep(s, GetItemId_Ama); }
void BM_SellerNick(benchmark::State& s) { ItemStep(s, GetSellerNick_Ama); }
void BM_Title(benchmark::State& s) { ItemStep(s, GetBabyTitle_Ama); }
void BM_Props(benchmark::State& s) { ItemStep(s, UpdateProps_Ama); }
void BM_Price(benchmark::State& s) { ItemStep(s, GetPrice_Ama); }
void BM_PromoPrice(benchmark::State& s) { ItemStep(s, GetPromoPrice_Ama); }
void BM_Desc(benchmark::State& s) { ItemStep(s, GetItemDesc_Ama); }

// The page is passed to the member directly, and the record is used only for its Options().
void BM_MainImages(benchmark::State& state) {
  const QString page = PaddedPage(BenchFixture("item_full.html"), state.range(0));
  ItemWorker w;
  const auto options = Settings().Snapshot();
  for (auto _ : state) {
    TDetailVar record(*w.worker, w.objects, options);
    QStringList list;
    GetMainImages_Ama(*w.worker, record.Options(), list, page);
    benchmark::DoNotOptimize(list);
  }
  PerHundredKiB(state, page);
}

// No worker, record or settings are created here; only the list, the page and the entries text are
// passed.
void BM_SaleImages(benchmark::State& state) {
  const QString page = PaddedPage(BenchFixture("item_full.html"), state.range(0));
  for (auto _ : state) {
    QStringList list;
    QString entries;
    GetSaleImages_Ama(list, page, entries);
    benchmark::DoNotOptimize(entries);
  }
  PerHundredKiB(state, page);
}

void BM_ListPage(benchmark::State& state) {
  const QString page = PaddedPage(BenchFixture("results_atf.html"), state.range(0));
  // The global list kind must be set before ParseListPage_Ama runs, and it stays set for the rest
  // of the process.
  ListKind = kAmaKindSearch;
  for (auto _ : state) {
    QStringList work;
    QString lines;
    ParseListPage_Ama(page, QStringLiteral("http://www.amazon.cn/s?page=1"), {}, work, lines);
    benchmark::DoNotOptimize(lines);
  }
  PerHundredKiB(state, page);
}

void BM_ListTruePage(benchmark::State& state) {
  const QString page = PaddedPage(BenchFixture("results_atf.html"), state.range(0));
  ListKind = kAmaKindSearch;
  ItemWorker w;
  for (auto _ : state) {
    QStringList work;
    // The member's results land on the run state, not in a return value, so nothing here is passed
    // to DoNotOptimize.
    GetTruePage_Ama(*w.run, page, {}, {}, work);
  }
  PerHundredKiB(state, page);
}

// One run for each page size: 100 KiB, 300 KiB and 1024 KiB, reported in microseconds.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(300)->Arg(1024)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ItemId)->Apply(Sizes);
BENCHMARK(BM_SellerNick)->Apply(Sizes);
BENCHMARK(BM_Title)->Apply(Sizes);
BENCHMARK(BM_Props)->Apply(Sizes);
BENCHMARK(BM_Price)->Apply(Sizes);
BENCHMARK(BM_PromoPrice)->Apply(Sizes);
BENCHMARK(BM_Desc)->Apply(Sizes);
BENCHMARK(BM_MainImages)->Apply(Sizes);
BENCHMARK(BM_SaleImages)->Apply(Sizes);
BENCHMARK(BM_ListPage)->Apply(Sizes);
BENCHMARK(BM_ListTruePage)->Apply(Sizes);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
