// Paipai's list layouts on pages of about 100 K characters made of the fixture pages' item blocks
// repeated, as a long list page is; "per100KiB" is the time per 100 K characters, counted as the
// other list benchmarks count it.
#include "bench/list_layout.h"

#include <QStringList>

#include "sites/list_kind.h"
#include "sites/paipai/paipai_address.h"
#include "sites/paipai/paipai_list.h"

namespace velmora {
namespace {

QString Fixture(const char* name) { return ListFixture("paipai", name); }

void Layout(benchmark::State& state, std::uint8_t kind, const QString& page, bool pageOnly = false) {
  ListKind = kind;
  for (auto _ : state) {
    QStringList work;
    QString lines;
    ParseListPage_Pp({.Page = page, .CurrentPageOnly = pageOnly}, work, lines);
    benchmark::DoNotOptimize(lines);
  }
  CountPer100KiB(state, page.size());
}

void BM_Search(benchmark::State& s) {
  Layout(s, kPpKindSearch, Grown(Fixture("list_search.html"), QStringLiteral("<li>"), QStringLiteral("</li>"), 100));
}
void BM_Category(benchmark::State& s) {
  Layout(s, kPpKindCategory,
         Grown(Fixture("list_category.html"), QStringLiteral("<div class=\"props\">"),
               QStringLiteral("收藏</p></div>"), 100));
}
void BM_SaleChannel(benchmark::State& s) {
  Layout(s, kPpKindSaleChannel,
         Grown(Fixture("sale_channel.json"), QStringLiteral("{\"cmdtyId\""), QStringLiteral("\"},"), 100));
}
void BM_Cps(benchmark::State& s) {
  Layout(s, kPpKindCps, Grown(Fixture("cps.html"), QStringLiteral("<li>"), QStringLiteral("</li>"), 100));
}
void BM_OnlineShop(benchmark::State& s) {
  // The first two items (both with links) repeated: the walk reads every one of them.
  const QString page = Fixture("online_shop.html");
  const QString first = QStringLiteral("<li class=\"hproduct\">");
  const qsizetype third = page.indexOf(first, page.indexOf(first, page.indexOf(first) + 1) + 1);
  Layout(s, kPpKindOnlineSearch, Grown(page.left(third) + page.mid(page.indexOf(QStringLiteral("</ul>\n<div id=\"btmPager\""))),
                                       first, QStringLiteral("</span></li>"), 100));
}
void BM_Channel(benchmark::State& s) {
  Layout(s, kPpKindFirstChannel + 1,
         Grown(Fixture("channel.json"), QStringLiteral("{\"title\""), QStringLiteral("\"},"), 100));
}
void BM_Shop(benchmark::State& s) {
  Layout(s, kPpKindShopList, Grown(Fixture("shop_list.html"), QStringLiteral("<li>"), QStringLiteral("</li>"), 100));
}
void BM_ShopFrontPageOnly(benchmark::State& s) {
  Layout(s, kPpKindShop,
         Grown(Fixture("shop_front.html"), QStringLiteral("<h4"), QStringLiteral("</span></p>"), 100), true);
}

BENCHMARK(BM_Search)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Category)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaleChannel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnlineShop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Channel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Shop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopFrontPageOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
