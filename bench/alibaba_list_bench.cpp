// Every 1688 list layout on its test fixture page with ordinary page markup before and after it
// up to 100 KiB; the "per100KiB" counter is the time per 100 KiB of page.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include "bench/amazon_padding.h"
#include "sites/alibaba/alibaba_list.h"

namespace velmora {
namespace {

// One fixture file, the list kind handed to the parser as a byte, and whether the file is an
// asynchronous part rather than a whole page.
struct Layout {
  const char* file;
  int kind;
  bool async;
};
constexpr Layout kLayouts[] = {
    {"search_page.html", kAliKindSearch, false}, {"async_part.txt", kAliKindSearch, true},
    {"purchasing.html", kAliKindPurchasing, false}, {"sourcing.html", kAliKindSourcing, false},
    {"industry.html", kAliKindIndustryBelt, false}, {"sample.html", kAliKindSample, false},
    {"factory.html", kAliKindFactory, false},      {"shop_offerlist.html", kAliKindShop, false},
};

// Returns an empty string when the file cannot be opened, so the page is then nothing but padding.
// A .txt file is passed through UnescapeListJson_Ali before it is used.
QString Fixture(const char* name) {
  QFile file(QStringLiteral(VELMORA_BENCH_FIXTURES "/alibaba/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  if (QLatin1String(name).endsWith(QLatin1String(".txt"))) UnescapeListJson_Ali(text);
  return text;
}

void BM_ListLayout(benchmark::State& state) {
  const Layout& layout = kLayouts[state.range(0)];
  const QString fixture = Fixture(layout.file);
  // Padding needed to reach 102400 units. A 30000-unit fixture gets 72400, with 36200 placed
  // before it and 36200 after it. A fixture of 100 KiB or more gets none.
  const qsizetype extra = std::max<qsizetype>(0, 100 * 1024 - fixture.size());
  const QString page = PagePadding(extra / 2) + fixture + PagePadding(extra - extra / 2);
  for (auto _ : state)
    benchmark::DoNotOptimize(ParseListText_Ali(page, std::uint8_t(layout.kind), layout.async));
  state.SetLabel(layout.file);
  // kIsRate divides this count of 100 KiB units by the elapsed time, and kInvert turns that rate
  // into time per 100 KiB.
  state.counters["per100KiB"] = benchmark::Counter(
      double(state.iterations()) * double(page.size()) / (100.0 * 1024.0),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// DenseRange registers one run for each kLayouts entry, and the entry's index comes back as
// state.range(0).
BENCHMARK(BM_ListLayout)->DenseRange(0, int(std::size(kLayouts)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
