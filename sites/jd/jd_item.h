// JD's item members: the item page, its SKU id, the prices from the price and promotion
// services, seller, title, main pictures, and the description with the shop's template areas.
// Category, condition, quantity, location and sold count are not on JD pages: their steps keep
// their defaults. Also the QQ contact-link removal of the Paipai description step.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class TMyThread;
struct SettingsState;
struct TDetailVar;

bool DownloadDetailPage_Jd(TDetailVar& record);
// The first "skuid:" number of the page: a page naming two ids is still one item.
bool GetItemId_Jd(TDetailVar& record);
bool GetPrice_Jd(TDetailVar& record);
bool GetPromoPrice_Jd(TDetailVar& record);
bool GetSellerNick_Jd(TDetailVar& record);
bool GetBabyTitle_Jd(TDetailVar& record);
bool GetItemDesc_Jd(TDetailVar& record);
bool UpdateProps_Jd(TDetailVar& record);
void UnwrapDesc_Jd(TDetailVar& record);
void AddCustomAreas_Jd(TDetailVar& record);
// The top and bottom areas of a shop template answer.
void WareTemplate_Jd(const QString& text, QString& top, QString& bottom);
// The class of the item page's thumbnail strip, as the marketplace's markup names it.
inline constexpr char kJdThumbnailStripClass[] = "spe" "c-items";

void GetMainImages_Jd(TMyThread& worker, const SettingsState& options, QStringList& list,
                      const QString& page);
void GetSaleImages_Jd(QStringList& list, const QString& source, QString& entries);

// Removes from the description every "_blank" anchor that links to the QQ contact service.
void RemoveQQContactLinks(QString& description, QStringList& workList);

}  // namespace velmora
