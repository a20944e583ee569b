// Amazon's item members: the item page, its ASIN, seller, title, prices, description and main
// pictures. Category id, condition, quantity, location and sold count are not read from Amazon
// pages: their steps apply their defaults.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class TMyThread;
struct SettingsState;
struct TDetailVar;

bool DownloadDetailPage_Ama(TDetailVar& record);
bool GetItemId_Ama(TDetailVar& record);
bool GetSellerNick_Ama(TDetailVar& record);
bool GetBabyTitle_Ama(TDetailVar& record);
bool UpdateProps_Ama(TDetailVar& record);
// USERDEFINE.UDPrice: 0 "价格", 1 "特价", 2 "无".
bool GetPrice_Ama(TDetailVar& record);
bool GetPromoPrice_Ama(TDetailVar& record);
// Stops between its scans of the page when the run stops (RunStopped).
bool GetItemDesc_Ama(TDetailVar& record);
void UnwrapDesc_Ama(TDetailVar& record);
// The list cut by the item's own options (UPDATAINFO.DownLoadImageMode); stops between its scans
// of the page when the run stops (RunStopped).
void GetMainImages_Ama(TMyThread& worker, const SettingsState& options, QStringList& list,
                       const QString& page);
void GetSaleImages_Ama(QStringList& list, const QString& source, QString& entries);

}  // namespace velmora
