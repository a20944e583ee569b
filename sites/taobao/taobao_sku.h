// Taobao SKU lines ("price:quantity:outer id:pid:vid;pid:vid;...") read from the item page or
// the open-platform answer, the sale-property pairs of the page, and the small editors that the
// SKU step applies one after the other to the list of lines. Money in a line is always written
// with "." (the format profile), never the locale's separator. Each editor is one pass over the
// lines that looks at the run (check) as it goes, however many lines a page holds.
#pragma once

#include "runtime/worker/step_check.h"
#include "foundation/text/currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace velmora {

class THashMap;
class TSaleMap;
struct SettingsState;
struct TDetailVar;

// Where one SKU line stands in a text: its price from start to priceEnd (the colon after it), the
// quantity up to quantityEnd (the next colon), and the outer id and the run of pairs up to end
// (after the last ";").
struct SkuLineSpan {
  qsizetype start = 0;
  qsizetype priceEnd = 0;
  qsizetype quantityEnd = 0;
  qsizetype end = 0;
};
// The SKU lines of text from the left, one after the other, exactly as the pattern
// "\d+(\.\d+)?:\d+:.*?:(\d+:\d+;)+" finds them, in one pass over the text: a page of line heads
// without a run of pairs anywhere after them costs no more than one with.
QList<SkuLineSpan> FindSkuLines(QStringView text);
// The first of them; false when text holds none.
bool FirstSkuLine(QStringView text, SkuLineSpan& span);
// The lines of text as the list the SKU step edits (a line broken by CRLF counts as its parts).
QStringList SkuLineList(const QString& text);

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
