// Taobao/Tmall item members: the item page with its failure reasons, the id, category,
// condition, stock, seller, location, title and subtitle, the price and the five sale-price
// members, the main and colour pictures, and the description with the shop's custom areas.
// Every pattern is tried in its fixed order; the first one that finds text wins.
#pragma once

#include "foundation/text/currency.h"

#include <QString>
#include <QStringList>

namespace velmora {

class THashMap;
class TMyThread;
struct SettingsState;
struct TDetailVar;

bool DownloadDetailPage_Tb(TDetailVar& record);
bool GetItemId_Tb(TDetailVar& record);
bool GetCategoryId_Tb(TDetailVar& record);
bool GetStuffStatus_Tb(TDetailVar& record);
bool GetQuantity_Tb(TDetailVar& record);
bool GetSellerNick_Tb(TDetailVar& record);
bool GetLocation_Tb(TDetailVar& record);
bool GetBabyTitle_Tb(TDetailVar& record);
bool GetSubtitle_Tb(TDetailVar& record);
bool GetPrice_Tb(TDetailVar& record);
bool GetLimitPromPrice_Tb(TDetailVar& record);
bool GetSkuMapPrice_Tb(TDetailVar& record);
bool GetVipPrice_Tb(TDetailVar& record);
bool GetShopVipPrice_Tb(TDetailVar& record);
bool GetSubtitlePrice_Tb(TDetailVar& record);
void GetMainImages_Tb(TMyThread& worker, const SettingsState& options, QStringList& list,
                      const QString& page);
// The entries' kind digit follows the published package kind.
void GetSaleImages_Tb(QStringList& list, const QString& page, QString& entries);
void SaleImages_Tb(QStringList& list, const QString& page, QString& entries, int packageKind);
bool GetItemDesc_Tb(TDetailVar& record);
void UnwrapDesc_Tb(TDetailVar& record);
void AddCustomAreas_Tb(TDetailVar& record);

// found is true with an id, or for an order snapshot, which carries none.
bool ItemId_Tb(const QString& page, QString& id);
QString ItemCategoryIdFromPage(const QString& page);
QString Subtitle_Tb(const QString& page);
QString DescUrl_Tb(const QString& page);
void ShopCustomContent_Tb(const QString& answer, QString& top, QString& bottom);
// The lowest non-zero value of the map in general format; empty when there is none.
QString LowestMapPrice(const THashMap& map);
// The low number of a price text, or of a range "low - high".
QString PriceOfText_Tb(const QString& text);

}  // namespace velmora
