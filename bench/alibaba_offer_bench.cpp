// Every member of one 1688 offer page padded with ordinary page markup to 100 KiB, and the
// feature resolution of its attribute table against a category feature file: the page readers,
// the prices in each choice, the SKU array and pictures, the attributes to features and the
// trade terms, as one item attempt runs them (the reads of the network excluded).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include "bench/amazon_padding.h"
#include "bench/item_worker.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/search.h"
#include "sites/alibaba/alibaba_offer.h"
#include "sites/alibaba/alibaba_props.h"

namespace velmora {
namespace {

QString Fixture(const char* name) {
  QFile file(QStringLiteral(VELMORA_BENCH_FIXTURES "/alibaba/offers/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

void BM_OfferPage(benchmark::State& state) {
  OverrideSiteCodeForTests(SiteAlibaba);
  const QString page = PaddedPage(Fixture("offer_tiers.html"), 100);
  const JsonValue file = JsonValue::Parse(Fixture("features_list.json"));
  ItemWorker w;
  auto options = std::make_shared<SettingsState>();
  options->USERDEFINE.UDPrice = 0;
  options->AddDEFINE.BabyPrice_Add = 1;  // both prices: every price path of the page
  TDetailVar record(*w.worker, w.objects, options);
  record.PageText = page;
  const QString itemUrl = QStringLiteral("http://detail.1688.com/offer/9001.html");
  for (auto _ : state) {
    GetItemId_Ali(record);
    GetSellerNick_Ali(record);
    GetCategoryId_Ali(record);
    GetBabyTitle_Ali(record);
    GetQuantity_Ali(record);
    GetPrice_Ali(record);
    GetLocation_Ali(record);
    GetSoldCount_Ali(record);
    QStringList images;
    GetMainImages_Ali(*w.worker, *options, images, page);
    // The feature resolution as the category step runs it.
    const QString skuNames = RegExtractLines(SkuModel_Ali(page), QStringLiteral(R"~("prop":"(.*?)")~"),
                                             QStringLiteral("$1"));
    const QString table = RegExtract(
        page, QStringLiteral(R"~(id="mod-detail-attributes".*?<tbody>(.*?)</tbody>)~"), QStringLiteral("$1"));
    const QStringList list = DecodeHtmlEntities(RegExtractLines(table, QStringLiteral("(<td.*?>.*?</td>)"),
                                                                QStringLiteral("$1")))
                                 .split(QStringLiteral("\r\n"));
    AliFeatureOut features;
    ResolveFeatures_Ali(*options, list, file, skuNames, itemUrl, features);
    AliTradeOut trade;
    TradeTerms_Ali(*options, file, page, features.aliText, itemUrl, trade);
    const QString skuArray = SkuArray_Ali(*options, page, features.skuData, itemUrl);
    const QString skuPics = SkuPics_Ali(page, features.skuData);
    QString column;
    GetSaleImages_Ali(images, skuPics, column);
    record.WorkText = QStringLiteral("var desc='<p>x</p>';\r\n");
    UnwrapDesc_Ali(record);
    benchmark::DoNotOptimize(skuArray);
    benchmark::DoNotOptimize(trade.pairs);
  }
  state.SetLabel(QString::number(page.size()).toStdString() + " units");
  ClearSiteCodeOverride();
}

BENCHMARK(BM_OfferPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
