// Paipai's item members: the item page and its fields, the sale prices with the VIP levels,
// the pictures, the description, and the properties, stock and terms from the marketplace's
// item interface.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class TMyThread;
struct SettingsState;
struct TDetailVar;

bool DownloadDetailPage_Pp(TDetailVar& record);
// The first "commodityId": a page naming two ids is still one item.
bool GetItemId_Pp(TDetailVar& record);
bool GetSellerNick_Pp(TDetailVar& record);
bool GetBabyTitle_Pp(TDetailVar& record);
bool GetCategoryId_Pp(TDetailVar& record);
bool GetStuffStatus_Pp(TDetailVar& record);
bool GetQuantity_Pp(TDetailVar& record);
bool GetPrice_Pp(TDetailVar& record);
bool GetLocation_Pp(TDetailVar& record);
bool GetSoldCount_Pp(TDetailVar& record);
// The sale-price members, in the order the price step calls them.
bool GetLimitPromPrice_Pp(TDetailVar& record);
bool GetPromotePrice_Pp(TDetailVar& record);
bool GetBuyerVipPrice_Pp(TDetailVar& record);
bool GetShopVipPrice_Pp(TDetailVar& record);
bool GetItemDesc_Pp(TDetailVar& record);
void GetMainImages_Pp(TMyThread& worker, const SettingsState& options, QStringList& list,
                      const QString& page);
void GetSaleImages_Pp(QStringList& list, const QString& page, QString& entries);

// The category-property step: with the interface option on, the item interface's properties.
bool UpdateProps_Pp(TDetailVar& record);
// The item interface's answer for itemId into the record; its property text is the result.
// Failures leave "更新商品属性失败: " and the reason in the worker's ErrorText; an error code
// of the interface only sets the worker's ApiErrorCode and ApiMessage.
QString CallItemGetApi_Pp(TDetailVar& record, const QString& itemId);

}  // namespace velmora
