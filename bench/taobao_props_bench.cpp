// A 40-row attribute table resolved against a category of 5,000 values: the category's index,
// the product-name split and every row's lookup, as one item's property step does after its
// category is loaded. Goal: under 20 ms per item.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "foundation/text/json.h"
#include "sites/taobao/taobao_props.h"

namespace velmora {
namespace {

constexpr int kProperties = 50;
constexpr int kValuesPerProperty = 100;  // 5,000 values
constexpr int kRows = 40;

QString CategoryJson(bool values) {
  QString json = QStringLiteral("[");
  for (int p = 0; p < kProperties; ++p) {
    if (!values) {
      json += QStringLiteral("{\"pid\":\"%1\",\"name\":\"属性%2\",\"parent_pid\":0,\"parent_vid\":0,"
                             "\"is_sale_prop\":false,\"is_enum_prop\":%3,\"multi\":%4,\"child_template\":\"\"},")
                  .arg(1000 + p)
                  .arg(p)
                  .arg(p % 5 ? QStringLiteral("true") : QStringLiteral("false"))
                  .arg(p % 7 ? QStringLiteral("false") : QStringLiteral("true"));
      continue;
    }
    for (int v = 0; v < kValuesPerProperty; ++v)
      json += QStringLiteral("{\"pid\":\"%1\",\"vid\":\"%2\",\"name\":\"值%3-%4\",\"name_alias\":\"\","
                             "\"prop_name\":\"属性%3\"},")
                  .arg(1000 + p)
                  .arg(100000 + p * kValuesPerProperty + v)
                  .arg(p)
                  .arg(v);
  }
  json.chop(1);
  return json + u']';
}

void BM_ResolveAttributeTable(benchmark::State& state) {
  const JsonValue properties = JsonValue::Parse(CategoryJson(false));
  const JsonValue values = JsonValue::Parse(CategoryJson(true));
  QStringList rows;
  // Rows spread over the properties; every third value is one the category does not list.
  for (int r = 0; r < kRows; ++r)
    rows << QStringLiteral("属性%1:值%1-%2").arg(r).arg(r % 3 ? (r * 37) % kValuesPerProperty : 999);
  QString props;
  for (auto _ : state) {
    QStringList list = rows;
    QString error, inputValues, inputPids;
    const CategoryIndex index(properties, values);
    ProductNameProps(list, index, error);
    ItemAttrsToProps_Tb(list, index, props, error, inputValues, inputPids, QString(), QString(), 0);
    benchmark::DoNotOptimize(props);
  }
  // Pairs written per item, so a run that resolves nothing shows.
  state.counters["pairs"] = double(props.count(u';'));
}

BENCHMARK(BM_ResolveAttributeTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
