// Every Taobao item field member (id, category, condition, stock, seller, location, title,
// subtitle, price, the five sale-price members, main and colour pictures, SKU lines and the
// description address) over one item page padded with ordinary page markup to 100 KiB, split
// in two around it. None of them asks a service on these pages. The goal: under 2 ms a page.
#include <benchmark/benchmark.h>

#include "bench/amazon_padding.h"
#include "bench/item_worker.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "sites/taobao/taobao_item.h"
#include "sites/taobao/taobao_sku.h"

#include <QFile>

namespace velmora {
namespace {

constexpr const char* kPages[] = {"classic.html", "mall.html"};

QString ItemPage(const char* name) {
  QFile file(QStringLiteral(VELMORA_BENCH_FIXTURES "/taobao/item/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

void BM_ItemFields(benchmark::State& state) {
  OverrideSiteCodeForTests(0);
  const char* name = kPages[state.range(0)];
  const QString fixture = ItemPage(name);
  const qsizetype extra = std::max<qsizetype>(0, 100 * 1024 - fixture.size());
  ItemWorker item;
  auto options = std::make_shared<SettingsState>();
  options->USERDEFINE.UDPrice = 0;
  TDetailVar record(*item.worker, item.objects, options);
  record.PageText = PagePadding(extra / 2) + fixture + PagePadding(extra - extra / 2);
  using Member = bool (*)(TDetailVar&);
  static constexpr Member kMembers[] = {
      GetItemId_Tb,       GetCategoryId_Tb,     GetStuffStatus_Tb, GetQuantity_Tb,
      GetSellerNick_Tb,   GetLocation_Tb,       GetBabyTitle_Tb,   GetSubtitle_Tb,
      GetPrice_Tb,        GetLimitPromPrice_Tb, GetSkuMapPrice_Tb, GetVipPrice_Tb,
      GetShopVipPrice_Tb, GetSubtitlePrice_Tb,  GetSkuLines_Tb};
  QStringList list;
  QString entries;
  for (auto _ : state) {
    for (Member member : kMembers) benchmark::DoNotOptimize(member(record));
    GetMainImages_Tb(*item.worker, *options, list, record.PageText);
    SaleImages_Tb(list, record.PageText, entries, 0);
    benchmark::DoNotOptimize(DescUrl_Tb(record.PageText));
  }
  state.SetLabel(name);
}

BENCHMARK(BM_ItemFields)->DenseRange(0, int(std::size(kPages)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
