// Every Taobao/Tmall list layout on its test fixture page with ordinary page markup before and
// after it up to 100 KiB; the "per100KiB" counter is the time per 100 KiB of page.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include "bench/amazon_padding.h"
#include "sites/list_kind.h"
#include "sites/taobao/taobao_list_page.h"

namespace velmora {
namespace {

// Describes one run: the fixture file under the list folder, the value stored in ListKind before
// parsing, and the flag passed to ParseListPageText_Tb as its second argument.
struct Layout {
  const char* file;
  int kind;
  bool currentPageOnly;
};
// state.range(0) indexes this array and the registration below runs every index from 0 to its size
// minus one, so a new row here adds a run of its own.
constexpr Layout kLayouts[] = {
    {"m01.html", 25, false}, {"m01_lower.html", 25, false}, {"m02.html", 26, false},
    {"m03.html", 32, false}, {"m04.html", 10, false},       {"m05.html", 16, false},
    {"m06.json", 11, false}, {"m07.json", 12, false},       {"m08.json", 9, false},
    {"m09.html", 20, false}, {"m10.json", 21, false},       {"m11.html", 22, false},
    {"m12.html", 23, false}, {"m13.html", 24, false},       {"m14.html", 38, false},
    {"m15.html", 35, false}, {"m16.html", 35, false},       {"m17.html", 8, false},
    {"m18.html", 8, false},  {"m18_colfirst.html", 8, false}, {"m19.html", 8, false},
    {"m20.html", 8, false},  {"m21.html", 13, false},       {"m22.html", 14, false},
    {"m23.json", 15, false}, {"m24.html", 17, false},       {"m25.html", 18, false},
    {"m26.html", 18, false}, {"m27.html", 7, false},        {"m28.html", 29, false},
    {"m29.html", 1, true},   {"m30.html", 1, false},        {"m31.html", 1, false},
};

// A fixture that cannot be opened gives an empty string, so that run parses 100 KiB of padding
// alone.
QString ListFixture(const char* name) {
  QFile file(QStringLiteral(VELMORA_BENCH_FIXTURES "/taobao/list/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

void BM_ListLayout(benchmark::State& state) {
  const Layout& layout = kLayouts[state.range(0)];
  const QString fixture = ListFixture(layout.file);
  // Padding brings the page to 100 KiB of characters, half before and the rest after; a
  // 30,000-character fixture gets 72,400, split 36,200 and 36,200. Larger fixtures get none.
  const qsizetype extra = std::max<qsizetype>(0, 100 * 1024 - fixture.size());
  const QString page = PagePadding(extra / 2) + fixture + PagePadding(extra - extra / 2);
  // ListKind is shared state read by the parser, so it must be set before the timed loop for each
  // run.
  ListKind = std::uint8_t(layout.kind);
  for (auto _ : state) benchmark::DoNotOptimize(ParseListPageText_Tb(page, layout.currentPageOnly));
  state.SetLabel(layout.file);
  // kIsRate divides the count of 100 KiB units by the elapsed seconds and kInvert flips that,
  // giving seconds per 100 KiB.
  state.counters["per100KiB"] = benchmark::Counter(
      double(state.iterations()) * double(page.size()) / (100.0 * 1024.0),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ListLayout)->DenseRange(0, int(std::size(kLayouts)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
