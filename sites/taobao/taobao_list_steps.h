// The Taobao/Tmall list steps of the list run: reading the first and the further list pages
// with their address fixes and login, check-code and restriction checks, following a shop
// address to its item list, and making the page-N address template.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class TMyThread;

// An empty q parameter dropped, a Chinese q value sent as percent-encoded UTF-8.
void NormalizeQueryParam_Tb(QString& url);

// log: State 3 (first-page reader) or 1 (further pages) logged first.
bool FetchListPage_Tb(TMyThread& worker, QString& page, bool log);
bool FetchNextListPage_Tb(TMyThread& worker, QString& page, bool log);

bool ReadFirstListPage_Tb(TMyThread& worker, QStringList& workList, QString& page,
                          QString& prices);
bool ShopAllItemsUrl_Tb(TMyThread& worker, QString& page, QStringList& workList);
bool ShopNickToListUrl_Tb(TMyThread& worker, QString& page);
bool RedirectToList_Tb(TMyThread& worker, QStringList& workList, QString& page,
                       QString& prices, QString& redirectText, std::optional<QString>& parseText);
bool GetOtherPageLinks_Tb(TMyThread& worker, const QString& firstPage, QStringList& workList);
bool ReadNextListPage_Tb(TMyThread& worker, QStringList& workList, QString& page,
                         QString& prices, bool& retry);

}  // namespace velmora
