// Paipai's side of the list download: the layouts of its list pages as ListLines, page N, and
// the reading of list pages with the shop redirect and the paging link.
#pragma once

#include "sites/site_members.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class DownloadState;
class TMyThread;

// The layouts, each over a whole list page; every item one ListLine followed by CRLF.
QString ParseChannelList_Pp(const QString& page);
QString ParseSaleChannelList_Pp(const QString& page);
QString ParseCpsList_Pp(const QString& page);
QString ParseSearchList_Pp(const QString& page);
QString ParseOnlineShopList_Pp(const QString& page);
// The shop layout: the whole page in current-page-only mode, else the item area of kinds 41 and
// 42 (other kinds give nothing).
QString ParseShopList_Pp(const QString& page, int kind, bool currentPageOnly);
void ParseListPage_Pp(const ListPageRequest& request, QStringList& workList, QString& listLineText);
// Offsets count the run's PageItemStep, which only the first-page thread sets.
void PageUrl_Pp(DownloadState& run, int page, QString& url);

// Mode 1 logs the first page's state (3), any other mode a further page's (1). A search on the
// plain search host is read from the first numbered one.
bool FetchListPage_Pp(TMyThread& worker, QString& page, int mode);
bool FetchNextListPage_Pp(TMyThread& worker, QString& page);
bool ReadFirstListPage_Pp(TMyThread& worker, QStringList& workList, QString& page,
                          QString& prices);
bool ReadNextListPage_Pp(TMyThread& worker, QStringList& workList, QString& page,
                         QString& prices, bool& retry);
// A shop front (kind 0) is read from its list of all items, unless only its own page is wanted.
bool RedirectToList_Pp(TMyThread& worker, QStringList& workList, QString& page, QString& prices,
                       QString& redirectText, std::optional<QString>& parseText);
bool ShopToList_Pp(TMyThread& worker, QString& page, QStringList& workList);
bool GetOtherPageLinks_Pp(TMyThread& worker, const QString& firstPage, QStringList& workList);

}  // namespace velmora
