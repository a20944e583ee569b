// Description clean-up on hostile pages of about 1 MiB: tables that never close and tens of
// thousands of image tags. Each must stay linear, so a crafted page never holds a worker.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "engine/steps/desc_images.h"
#include "runtime/record/edits.h"

using namespace velmora;

namespace {

constexpr int kPageChars = 1 << 20;

// "<table>" over and over, never closed.
QString UnclosedTables() {
  QString page;
  page.reserve(kPageChars);
  while (page.size() + 7 <= kPageChars) page += QStringLiteral("<table>");
  return page;
}

// 80,000 image tags and nothing else.
QString ManyImages() {
  QString page;
  for (int i = 0; i < 80000; ++i) page += QStringLiteral("<img src=\"i.jpg\">");
  return page;
}

void BM_RemoveTablesUnclosed(benchmark::State& state) {
  const QString page = UnclosedTables();
  for (auto _ : state) {
    QString text = page;
    RemoveTables(text);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_RemoveTablesUnclosed)->Unit(benchmark::kMillisecond);

void BM_CollectDescImageUrls80k(benchmark::State& state) {
  const QString page = ManyImages();
  QStringList list;
  for (auto _ : state) {
    CollectDescImageUrls(list, page, 1, true, true, true);
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_CollectDescImageUrls80k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
