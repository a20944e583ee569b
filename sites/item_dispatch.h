// The item-side dispatchers and the item members every site shares. The field steps reach a
// site's member of a family through CallItemMember, so a step keeps its own name and options.
#pragma once

#include "sites/site_members.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class TMyThread;
struct SettingsState;
struct TDetailVar;

// The current site's member of an item family. Without one, the item page and the item id fail
// (no page, no item); every other field stays empty for its step's default (true).
bool CallItemMember(SiteMembers::ItemStep SiteMembers::*family, TDetailVar& record);
bool DownloadDetailPage(TDetailVar& record);
bool UpdateProps(TDetailVar& record);
void UnwrapDesc(TDetailVar& record);
// The current site's custom areas around the unwrapped description; nothing without a member.
void AddCustomAreas(TDetailVar& record);
// The current site's sale-price members in their order; their results do not matter.
void CallSalePriceMembers(TDetailVar& record);
// The current site's contact-link remover on description; false when the site has none.
bool RemoveContactLinks(QString& description, QStringList& workList);
// The model value of the current site, or nothing when it has no member.
std::optional<QString> ModelValue(const TDetailVar& record);
// Without a member the lists are emptied. options is the item's settings snapshot.
void GetMainImages(TMyThread& worker, const SettingsState& options, QStringList& list,
                   const QString& page);
void GetSaleImages(QStringList& list, const QString& source, QString& entries);

// Every site that reads its item page as text at the worker's address: "下载失败！" with the
// reason on failure.
bool FetchItemPage(TDetailVar& record);
// The item id step's failure: the page is not an item (gone, moved or read too fast).
bool FailMissingItem(TMyThread& worker);

// Every site: the seller pays the freight.
bool SetFreeShipping(TDetailVar& record);
// Every site, before any description member: the description work fields emptied.
void ClearDescWork(TDetailVar& record);
// The first step of every category-property member: WorkText and the worker's ErrorText.
void ClearPropWork(TDetailVar& record);

}  // namespace velmora
