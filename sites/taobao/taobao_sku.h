// Taobao SKU lines ("price:quantity:outer id:pid:vid;pid:vid;...") read from the item page or
// the open-platform answer, the sale-property pairs of the page, and the small editors that the
// SKU step applies one after the other to the list of lines. Money in a line is always written
// with "." (the format profile), never the locale's separator. Each editor is one pass over the
// lines that looks at the run (check) as it goes, however many lines a page holds.
#pragma once

#include "runtime/worker/step_check.h"
#include "foundation/text/currency.h"

#include <QString>
#include <QStringList>

namespace velmora {

class THashMap;
class TSaleMap;
struct SettingsState;
struct TDetailVar;

// The SKU text of an item page: the "initApi" form with stock, else the "valItemInfo",
// "skuInfo:{" and "Hub.config" forms with quantity 0.
QString SkuLinesFromPage_Tb(const QString& page);
// The SKU member: skuProps from the page. Always true.
bool GetSkuLines_Tb(TDetailVar& record);
// outerIdOption 0 keeps the answer's outer ids unless they look like property pairs.
QString SkuLinesFromApiXml(const QString& answer, QStringList& workList, int outerIdOption);
// The distinct pairs of skuText when the page marks sale properties; else empty.
QString SalePropPairsFromPage(const QString& page, const QString& skuText);

void DropDuplicateSkus(QStringList& lines, StepCheck check = StepCheck());
// Keeps the lines of the first keepColours colours of the item's property string.
void LimitSkuColours(QStringList& lines, const QString& cateProps, int keepColours,
                     StepCheck check = StepCheck());
void LimitSkuCount(QStringList& lines, int keepLines);
QString OrderSkuProps(const QString& line);
void OrderSkuLinesProps(QStringList& lines, StepCheck check = StepCheck());
void SetSkuQuantitiesByMap(QStringList& lines, const THashMap& map, StepCheck check = StepCheck());
void SetSkuFixedQuantity(QStringList& lines, const SettingsState& s, StepCheck check = StepCheck());
void SetSkuPricesBySaleMap(QStringList& lines, const TSaleMap& map, StepCheck check = StepCheck());
void EditSkuPrices(QStringList& lines, int operation, int rounding, float amount,
                   StepCheck check = StepCheck());
void EditSkuQuantities(QStringList& lines, int operation, int rounding, int amount,
                       StepCheck check = StepCheck());
void DropZeroQuantitySkus(QStringList& lines, StepCheck check = StepCheck());
// highest: SaleOption.SelectSalePriceBySale 2.
void SetAllSkuPrices(QStringList& lines, bool highest, StepCheck check = StepCheck());
QString StripSkuGroup35422004(const QString& skuText);

// 0 when no line qualifies.
Currency SkuPriceExtreme(const QStringList& lines, bool highest, bool inStockOnly);
Currency SkuExtremePrice(const QStringList& lines, bool highest);
// lines hold "price:quantity" of each SKU; price becomes the chosen extreme.
void SetItemPriceFromSkus(const QStringList& lines, bool highest, Currency& price);

}  // namespace velmora
