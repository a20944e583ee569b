// Hot paths of page cleaning: replace-all and regex extraction over a page-sized text.
#include <benchmark/benchmark.h>

#include <QString>

#include "foundation/text/search.h"

using namespace velmora;

namespace {
// Every one of the 4,000 items holds one "&amp;" and one href, so both benchmarks find 4,000
// matches.
QString SamplePage() {
  QString page;
  for (int i = 0; i < 4000; ++i)
    page += QStringLiteral("<li class=\"item\"><a href=\"/dp/B%1\">商品 %1 &amp; more</a>"
                           "<span>￥%1.50</span></li>\r\n").arg(i);
  return page;
}

void BM_FastReplaceNoCase(benchmark::State& state) {
  const QString page = SamplePage();
  // The page only has "&amp;", so every match here depends on the comparison ignoring case.
  for (auto _ : state) benchmark::DoNotOptimize(FastReplace(page, QStringLiteral("&AMP;"), QStringLiteral("&"), false));
  // Two bytes per character, as QString holds UTF-16.
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_FastReplaceNoCase);

void BM_RegExtractLazyGroups(benchmark::State& state) {
  const QString page = SamplePage();
  for (auto _ : state)
    benchmark::DoNotOptimize(RegExtractJoinCrlf(page, QStringLiteral("href=\"(.*?)\""), QStringLiteral("$1")));
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_RegExtractLazyGroups);
}  // namespace

BENCHMARK_MAIN();
