// JD's list layouts on pages of about 100 K characters made of the fixture pages' item blocks
// repeated, as a long list page is; "per100KiB" is the time per 100 K characters, counted as the
// Amazon page benchmark counts.
#include "bench/list_layout.h"

#include <QStringList>

#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "sites/jd/jd_list.h"
#include "sites/list_kind.h"

namespace velmora {
namespace {

QString Fixture(const char* name) { return ListFixture("jd", name); }

// Every call sets the global ListKind and publishes a settings copy whose DownLoadMode is
// pageOnly, so no benchmark depends on what the one before it left behind.
void Layout(benchmark::State& state, std::uint8_t kind, const QString& page, bool pageOnly = false) {
  ListKind = kind;
  SettingsState options = *Settings().Snapshot();
  options.BEFOREINFO.DownLoadMode = pageOnly;
  Settings().Publish(options);
  const QString prices = Fixture("prices_array.json");
  // Fresh work and lines each round keep one round's output from adding to the next.
  for (auto _ : state) {
    QStringList work;
    QString lines;
    ParseListPage_Jd({.Page = page, .Prices = prices}, work, lines);
    benchmark::DoNotOptimize(lines);
  }
  // The count uses the grown page's full length, head and tail included, not just the repeated
  // items.
  CountPer100KiB(state, page.size());
}

// Grown repeats the text from the first gl-item opening to the last closing li until that part
// reaches at least 100 × 1024 characters.
void BM_Category(benchmark::State& s) {
  Layout(s, kJdKindCategory,
         Grown(Fixture("list_category_p1.html"), QStringLiteral("<li class=\"gl-item\">"),
               QStringLiteral("</li>"), 100));
}
void BM_Search(benchmark::State& s) {
  Layout(s, kJdKindSearch,
         Grown(Fixture("list_search_php.html"), QStringLiteral("<li class=\"gl-item\">"),
               QStringLiteral("</li>"), 100));
}
void BM_ShopSearch(benchmark::State& s) {
  Layout(s, kJdKindShopSearch,
         Grown(Fixture("shop_advance_search.html"), QStringLiteral("<li>"), QStringLiteral("</li>"), 100));
}
void BM_ShopCategory(benchmark::State& s) {
  Layout(s, kJdKindShopCategory,
         Grown(Fixture("list_shop_category.html"), QStringLiteral("<li>"), QStringLiteral("</li>"), 100));
}
// The only layout timed with pageOnly set to true.
void BM_ShopFrontPageOnly(benchmark::State& s) {
  Layout(s, kJdKindShop,
         Grown(Fixture("shop_front.html"), QStringLiteral("<div class=\"jItem\">"),
               QStringLiteral("</p></div>"), 100),
         true);
}
// Times only the SKU id extraction from the same grown category page, with no ListKind or settings
// change and no prices.
void BM_SkuIds(benchmark::State& state) {
  const QString page = Grown(Fixture("list_category_p1.html"), QStringLiteral("<li class=\"gl-item\">"),
                             QStringLiteral("</li>"), 100);
  for (auto _ : state) benchmark::DoNotOptimize(SkuIdsOfItems_Jd(page));
  CountPer100KiB(state, page.size());
}

// Each benchmark reports in microseconds.
BENCHMARK(BM_Category)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopCategory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopFrontPageOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkuIds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

// Supplies main, which runs every registered benchmark above.
BENCHMARK_MAIN();
