// Readers of the open platform's item answer: the SKU names as aliases, the typed sale values
// and the food-safety block.
#include "sites/taobao/taobao_open_api.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Both SKUs carry the same colour pair 1627207:3232483 but differ in the 20509 size value. The
// second SKU's list also has a line break after a semicolon.
const QString kAnswer = QStringLiteral(
    "<item><properties>1627207:3232483;20509:28314</properties>"
    "<skus><sku><properties_name>1627207:3232483:颜色分类:天蓝;20509:28314:尺码:S</properties_name></sku>"
    "<sku><properties_name>1627207:3232483:颜色分类:天蓝;\n20509:28315:尺码:M</properties_name></sku></skus></item>");

TEST(TaobaoOpenApi, SkuNamesBecomeAliasesOnce) {
  // Each pid:vid pair is kept once, in the order it is first seen, with its alias text. So the
  // colour shared by both SKUs gives one entry, and the line break does not split a pair. An
  // answer with no SKUs gives an empty string.
  EXPECT_EQ(ApiPropNames_Tb(kAnswer), QStringLiteral("1627207:3232483:天蓝;20509:28314:S;20509:28315:M;"));
  EXPECT_EQ(ApiPropNames_Tb(QStringLiteral("<item></item>")), QString());
}

TEST(TaobaoOpenApi, TypedSaleValuesKeepOnlyTheirAliases) {
  struct Case {
    const char* name;
    QString pids, values;
    QString alias, pidsAfter, valuesAfter;
  } cases[] = {
      {"typed colour moves out of the input lists", QStringLiteral("1627207,13021751"),
       QStringLiteral("天蓝;x;深蓝,K9"), QStringLiteral("1627207:3232483:天蓝;"), QStringLiteral("13021751"),
       QStringLiteral("K9")},
      {"unequal input lists change nothing", QStringLiteral("1627207,13021751"), QStringLiteral("天蓝"),
       QStringLiteral("1627207:3232483:天蓝;20509:28314:S;20509:28315:M;"), QStringLiteral("1627207,13021751"),
       QStringLiteral("天蓝")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString alias = ApiPropNames_Tb(kAnswer), pids = c.pids, values = c.values;
    ApiSalePropAliases_Tb(kAnswer, alias, pids, values);
    EXPECT_EQ(alias, c.alias);
    EXPECT_EQ(pids, c.pidsAfter);
    EXPECT_EQ(values, c.valuesAfter);
  }
}

TEST(TaobaoOpenApi, FoodSafetyBlock) {
  // Empty XML gives an empty string rather than a list of empty keys.
  EXPECT_EQ(FoodSafetyFromApiXml(QString()), QString());
  // Every key is written in alphabetical order, with an empty value where the XML lacks it and no
  // trailing semicolon.
  EXPECT_EQ(FoodSafetyFromApiXml(QStringLiteral("<factory>甲厂</factory><period>365</period>")),
            QStringLiteral("contact:;design_code:;factory:甲厂;factory_site:;food_additive:;mix:;period:365;"
                           "plan_storage:;prd_license_no:;product_date_end:;product_date_start:;"
                           "stock_date_end:;stock_date_start:;supplier:"));
}

}  // namespace
}  // namespace velmora
