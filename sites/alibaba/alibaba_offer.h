// 1688's item members: the offer page and its fields, the retail and wholesale prices (the
// wholesale one from the price table or the tiers of the page's detail data), the pictures, the
// description in its three addresses, and the SKU array and SKU pictures of the 1688 package.
// 1688 has no condition and no promotion member: those steps keep their defaults.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class JsonValue;
class TMyThread;
struct SettingsState;
struct TDetailVar;

bool DownloadDetailPage_Ali(TDetailVar& record);
// The first offer id of the page: a page naming two offers is still one offer.
bool GetItemId_Ali(TDetailVar& record);
bool GetSellerNick_Ali(TDetailVar& record);
bool GetCategoryId_Ali(TDetailVar& record);
bool GetBabyTitle_Ali(TDetailVar& record);
bool GetQuantity_Ali(TDetailVar& record);
bool GetPrice_Ali(TDetailVar& record);
bool GetLocation_Ali(TDetailVar& record);
bool GetSoldCount_Ali(TDetailVar& record);
bool GetItemDesc_Ali(TDetailVar& record);
void UnwrapDesc_Ali(TDetailVar& record);
void GetMainImages_Ali(TMyThread& worker, const SettingsState& options, QStringList& list,
                       const QString& page);
// The pictures of the skuPics object; column is the object's text.
void GetSaleImages_Ali(QStringList& list, const QString& skuPics, QString& column);

// The amount the page offers for booking; empty when it names none.
QString BookableAmount_Ali(const QString& page);
// The page's reference price, "100" when it has none.
QString RefPrice_Ali(const QString& page);
// The first number of a price text, or of a range its upper bound when the highest price is
// chosen.
QString PriceFromRange_Ali(const SettingsState& options, const QString& text);
// The lowest (or, by the price choice, highest) price of a JSON array of [quantity, price]
// pairs; empty when no pair is usable.
QString PriceRangeExtreme_Ali(const SettingsState& options, const QString& tiers);
// The price-table row's entries as such an array; empty without entries.
QString PriceTableJson_Ali(const QString& row);
QString RegionDetailPrice_Ali(const QString& page, bool oldPrice);
// The page's skuProps array text.
QString SkuModel_Ali(const QString& page);

// The SKU price edit: a range has its lower bound edited; retail says which kind of price it
// is, for the choice of the prices the edit touches.
QString EditSkuPrice_Ali(const SettingsState& options, const QString& price,
                         const QString& itemUrl, bool retail);
// The SKU amount edit: the fixed amount, then the amount operation.
int EditSkuAmount_Ali(const SettingsState& options, int amount, const QString& itemUrl);

// The first key of the feature map, not yet used (ignoring case), whose texts hold text; "-1".
QString FeatureIdOfValue_Ali(const JsonValue& map, const QString& text, const QStringList& used);
// Above this many value combinations a SKU array stays as the page gave it.
inline constexpr long long kMaxSkuCombinations = 10000;
// The combinations of the page's property values that the array lacks, appended.
void CompleteSkuArray_Ali(const SettingsState& options, JsonValue& array, const JsonValue& map,
                          const QString& page, const QString& itemUrl);
QString SkuArray_Ali(const SettingsState& options, const QString& page, const QString& skuData,
                     const QString& itemUrl);
QString SkuPics_Ali(const QString& page, const QString& skuData);

}  // namespace velmora
