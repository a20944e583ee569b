// The chains of the package kinds: after the shared field chain each kind fills the columns its
// layout needs, in a fixed order, with the description and picture steps between them, and its
// SKU step (SKU lines of the Taobao kinds, the Paipai stock file, the 1688 SKU array).
#pragma once

class QString;

namespace velmora {
class TDetailVar;

// The chain of the record's package kind: kinds 0 and 1 Taobao, 2 Paipai, 3 1688; any other
// kind runs no chain (true). Each chain stops at the first step that fails.
bool RunPackageKindChain(TDetailVar& record);

bool SetFormatData_Tb(TDetailVar& record);
bool SetFormatData_Pp(TDetailVar& record);
bool SetFormatData_Ali(TDetailVar& record);

// Kinds 0 and 1: the SKU lines of skuProps, the per-SKU barcodes, the item price from the SKUs
// and the price placeholder of the description. Always true.
bool SkuStep(TDetailVar& record);
// Kind 2: the stock JSON edited and saved as the item's stock file; false when it cannot be
// saved. A stock JSON that does not parse raises its parser message.
bool StockXmlStep_Pp(TDetailVar& record);
// Kind 3: SKU array and SKU pictures (1688 pages only). Always true.
bool SkuArrayStep_Ali(TDetailVar& record);

// The value count times joined by ";"; empty for a count below 1 or an empty value.
void JoinPerSku(QString& text, int count, const QString& value);

// The Paipai stock JSON edits: every readable "price" (fen) edited as an amount of money, and
// every whole "num" edited as a quantity. The JSON is written back compact.
void EditStockJson_Pp(QString& json, int operation, int rounding, bool truncate, float operand);
void EditStockNum_Pp(QString& json, int operation, int rounding, int operand);
// Every "num" becomes value.
void SetStockNum_Pp(QString& json, int value);
// The stock file text: XML declaration, CRLF, one Stock element.
QString MakeStockXml_Pp(const QString& stockJson, const QString& salePictures);

}  // namespace velmora
