// Taobao's SKU editors and property pairs and 1688's attribute table on crafted pages of 64 KiB
// to 1 MiB built from their own markers: distinct SKU lines, distinct colours, a cascade map of
// distinct properties and distinct "<td>p：v</td>" rows. Each must grow linearly with the page,
// so a crafted page never holds a worker. Goal: under 50 ms per MiB.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "bench/item_worker.h"
#include "engine/steps/kind_chains.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/text/hash_map.h"
#include "foundation/text/json.h"
#include "sites/alibaba/alibaba_props.h"
#include "sites/taobao/taobao_props.h"
#include "sites/taobao/taobao_sku.h"

#include <memory>

namespace velmora {
namespace {

// Units made by unit(i) for i = 0, 1, ... until they hold kib KiB of text.
template <typename Unit>
QStringList Units(qsizetype kib, Unit unit) {
  QStringList units;
  qsizetype size = 0;
  for (int i = 0; size < kib * 1024; ++i) {
    units << unit(i);
    size += units.last().size();
  }
  return units;
}

QStringList SkuLines(qsizetype kib) {
  return Units(kib, [](int i) { return QStringLiteral("12.50:%1::1627207:%2;20509:%3;").arg(i % 7).arg(i).arg(i + 1); });
}

QString Colours(qsizetype kib) {
  return Units(kib, [](int i) { return QStringLiteral("1627207:%1;").arg(i); }).join(QString());
}

void BytesOfPage(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 1024 * 2);
}

void BM_DropDuplicateSkus(benchmark::State& state) {
  const QStringList lines = SkuLines(state.range(0));
  for (auto _ : state) {
    QStringList list = lines;
    DropDuplicateSkus(list);
    benchmark::DoNotOptimize(list);
  }
  BytesOfPage(state);
}

void BM_LimitSkuColours(benchmark::State& state) {
  const QStringList lines = SkuLines(state.range(0));
  const QString colours = Colours(state.range(0));
  for (auto _ : state) {
    QStringList list = lines;
    LimitSkuColours(list, colours, 1);
    benchmark::DoNotOptimize(list);
  }
  BytesOfPage(state);
}

// The whole SKU step with every editor on: duplicates, colours, order, quantities, both price
// edits, zero quantities and one price for all.
void BM_SkuStepChain(benchmark::State& state) {
  ItemWorker w;
  auto options = std::make_shared<SettingsState>(*Settings().Snapshot());
  options->UPDATAINFO.IsSalePros = true;
  options->SaleOption.UDIsKeepColorSale = true;
  options->SaleOption.UDKeepColorSale = 1;
  options->SaleOption.DeleteSaleNumZero = true;
  options->SaleOption.SelectSalePriceBySale = 2;
  options->USERDEFINE.UDSaleNumberSel = 0;
  options->SALENUMBER.SaleNumberOperate = 1;
  options->SALENUMBER.SaleNumber = 2;
  const QString skuText = SkuLines(state.range(0)).join(QString());
  const QString colours = Colours(state.range(0));
  for (auto _ : state) {
    TDetailVar record(*w.worker, w.objects, options);
    record.skuProps = skuText;
    record.cateProps = colours;
    benchmark::DoNotOptimize(SkuStep(record));
  }
  BytesOfPage(state);
}

void BM_ItemAttrsToPropsCascade(benchmark::State& state) {
  const JsonValue properties = JsonValue::Parse(QStringLiteral(
      R"([{"pid":"20000","name":"品牌","parent_pid":0,"is_enum_prop":true,"child_template":""}])"));
  const JsonValue values = JsonValue::Parse(QStringLiteral(R"([{"pid":"20000","vid":"1","name":"诺亚"}])"));
  const CategoryIndex index(properties, values);
  const QString page = QStringLiteral("\"skuCascadeMapString\"") +
                       Units(state.range(0), [](int i) { return QStringLiteral("{\"property\":\"%1:%2\"},").arg(1000 + i % 97).arg(i); })
                           .join(QString()) +
                       QStringLiteral("\"skuCascadeNamesList\"");
  QString props;
  for (auto _ : state) {
    QStringList list{QStringLiteral("品牌:诺亚")};
    QString error, inputValues, inputPids;
    ItemAttrsToProps_Tb(list, index, props, error, inputValues, inputPids, QString(), page, 0);
    benchmark::DoNotOptimize(props);
  }
  BytesOfPage(state);
}

QStringList AttributeRows(qsizetype kib) {
  return Units(kib, [](int i) { return QStringLiteral("<td>属性%1：值%1</td>").arg(i); });
}

void BM_ReadPageAttributes_Ali(benchmark::State& state) {
  const QStringList rows = AttributeRows(state.range(0));
  const SettingsState options;
  for (auto _ : state) {
    THashMap map(false);
    QString aliText;
    ReadPageAttributes_Ali(options, rows, map, QString(), aliText);
    benchmark::DoNotOptimize(map);
  }
  BytesOfPage(state);
}

void BM_ResolveFeatures_Ali(benchmark::State& state) {
  QFile fixture(QStringLiteral(VELMORA_BENCH_FIXTURES "/alibaba/offers/features_list.json"));
  if (!fixture.open(QIODevice::ReadOnly)) {
    state.SkipWithError("no feature file");
    return;
  }
  const JsonValue file = JsonValue::Parse(QString::fromUtf8(fixture.readAll()));
  const QStringList rows = AttributeRows(state.range(0));
  // Every attribute a SKU feature too, where the file has it.
  const QString skuNames = QStringLiteral("颜色\r\n尺码");
  const SettingsState options;
  for (auto _ : state) {
    AliFeatureOut out;
    ResolveFeatures_Ali(options, rows, file, skuNames, QString(), out);
    benchmark::DoNotOptimize(out.inputPids);
  }
  BytesOfPage(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DropDuplicateSkus)->Apply(Sizes);
BENCHMARK(BM_LimitSkuColours)->Apply(Sizes);
BENCHMARK(BM_SkuStepChain)->Apply(Sizes);
BENCHMARK(BM_ItemAttrsToPropsCascade)->Apply(Sizes);
BENCHMARK(BM_ReadPageAttributes_Ali)->Apply(Sizes);
BENCHMARK(BM_ResolveFeatures_Ali)->Apply(Sizes);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
