// Amazon's item members on crafted item pages of 64 KiB to 1 MiB: item ids without a value, a
// description element that never closes, colour data of nothing but opening braces, and
// thumbnail strips without their end. Each must grow linearly with the page.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "bench/item_worker.h"
#include "runtime/record/detail_var.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "foundation/settings/settings_store.h"
#include "sites/amazon/amazon_item.h"

#include <memory>

using namespace velmora;

namespace {

using velmora::ItemWorker;

// unit repeated after head until the page holds kib KiB of text.
QString Page(const QString& head, const QString& unit, qsizetype kib) {
  QString page = head;
  const qsizetype size = kib * 1024;
  page.reserve(size + unit.size());
  while (page.size() < size) page += unit;
  return page;
}

void RunItemStep(benchmark::State& state, const QString& page, bool (*step)(TDetailVar&)) {
  ItemWorker w;
  for (auto _ : state) {
    TDetailVar record(*w.worker, w.objects, Settings().Snapshot());
    record.PageText = page;
    benchmark::DoNotOptimize(step(record));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}

void RunMainImages(benchmark::State& state, const QString& page) {
  ItemWorker w;
  for (auto _ : state) {
    TDetailVar record(*w.worker, w.objects, Settings().Snapshot());
    QStringList list;
    GetMainImages_Ama(*w.worker, record.Options(), list, page);
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}

void BM_ItemIdAsinWithoutValue(benchmark::State& state) {
  RunItemStep(state, Page({}, QStringLiteral("name=\"ASIN\" "), state.range(0)), GetItemId_Ama);
}

void BM_DescUnclosedDiv(benchmark::State& state) {
  RunItemStep(state,
              Page(QStringLiteral("<div id=\"productDescription_feature_div\">"),
                   QStringLiteral("<div>"), state.range(0)),
              GetItemDesc_Ama);
}

void BM_MainImagesUnclosedBraces(benchmark::State& state) {
  RunMainImages(state, Page(QStringLiteral("'colorImages': "), QStringLiteral("{"), state.range(0)));
}

void BM_MainImagesThumbsWithoutEnd(benchmark::State& state) {
  RunMainImages(state, Page({}, QStringLiteral("id=\"imgThumbs\"><img src=\"n.jpg\"></spa>"), state.range(0)));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ItemIdAsinWithoutValue)->Apply(Sizes);
BENCHMARK(BM_DescUnclosedDiv)->Apply(Sizes);
BENCHMARK(BM_MainImagesUnclosedBraces)->Apply(Sizes);
BENCHMARK(BM_MainImagesThumbsWithoutEnd)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
