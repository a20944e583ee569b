// Every Amazon list and item member on the fixture pages padded with ordinary page markup to
// 100 KiB, 300 KiB and 1 MiB; the "per100KiB" counter is the time per 100 KiB of page.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "bench/item_worker.h"
#include "engine/item/detail_var.h"
#include "engine/worker/gui_bridge.h"
#include "engine/worker/my_thread.h"
#include "engine/worker/run_state.h"
#include "foundation/settings/settings_store.h"
#include "sites/amazon/amazon_item.h"
#include "sites/amazon/amazon_list.h"
#include "sites/list_kind.h"

#include <memory>

namespace velmora {
namespace {

QString Fixture(const char* name) {
  QFile file(QStringLiteral(VELMORA_BENCH_FIXTURES "/amazon/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Markup of the kind that fills a real page around the parts the members look for: product
// tiles with links, pictures, prices and entities, and the page's small scripts.
QString Padding(qsizetype units) {
  QString out;
  out.reserve(units + 1024);
  for (int i = 0; out.size() < units; ++i) {
    out += QStringLiteral(
               "<div class=\"a-row a-spacing-small\" data-p13n=\"%1\"><span class=\"a-size-base "
               "a-color-secondary\">配送至 北京 &amp; 周边</span><a class=\"a-link-normal\" "
               "href=\"/gp/product/B07X%1/ref=pd_sim_1?ie=UTF8&amp;psc=1\" title=\"相似商品 %1\">"
               "相似商品 %1 配件&nbsp;套装</a><img alt=\"\" src=\"https://images.example/I/41a%1._AC_SR160,"
               "160_.jpg\" width=\"160\" height=\"160\"><span class=\"a-price\"><span "
               "class=\"a-offscreen\">￥%1.00</span></span></div>\n<script type=\"text/javascript\">"
               "window.ue_ihb = (window.ue_ihb || window.ueinit || 0) + 1; if (window.ue_ihb === 1) "
               "{ var ue_csm = window; ue_csm.ue_hob = +new Date(); }</script>\n")
               .arg(i);
  }
  return out;
}

// The page with half the padding after its body opens and half before it closes.
QString Padded(const QString& page, qsizetype kib) {
  const qsizetype extra = std::max<qsizetype>(0, kib * 1024 - page.size());
  QString out = page;
  const qsizetype open = out.indexOf(QStringLiteral("<body>")) + 6;
  out.insert(open, Padding(extra / 2));
  out.insert(out.lastIndexOf(QStringLiteral("</body>")), Padding(extra - extra / 2));
  return out;
}

void PerHundredKiB(benchmark::State& state, const QString& page) {
  state.counters["per100KiB"] = benchmark::Counter(
      double(state.iterations()) * double(page.size()) / (100.0 * 1024.0),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ItemStep(benchmark::State& state, bool (*step)(TDetailVar&)) {
  const QString page = Padded(Fixture("item_full.html"), state.range(0));
  ItemWorker w;
  const auto options = Settings().Snapshot();
  for (auto _ : state) {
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

void BM_MainImages(benchmark::State& state) {
  const QString page = Padded(Fixture("item_full.html"), state.range(0));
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

void BM_SaleImages(benchmark::State& state) {
  const QString page = Padded(Fixture("item_full.html"), state.range(0));
  for (auto _ : state) {
    QStringList list;
    QString entries;
    GetSaleImages_Ama(list, page, entries);
    benchmark::DoNotOptimize(entries);
  }
  PerHundredKiB(state, page);
}

void BM_ListPage(benchmark::State& state) {
  const QString page = Padded(Fixture("results_atf.html"), state.range(0));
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
  const QString page = Padded(Fixture("results_atf.html"), state.range(0));
  ListKind = kAmaKindSearch;
  ItemWorker w;
  for (auto _ : state) {
    QStringList work;
    GetTruePage_Ama(*w.run, page, {}, {}, work);
  }
  PerHundredKiB(state, page);
}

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
