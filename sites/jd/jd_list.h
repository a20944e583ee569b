// JD's side of the list download: item and list addresses and their kinds, the list layouts
// with their prices from the price service, page N, and the reading of list pages with the shop
// and search redirects. Every host is a role of hosts.ini [jd].
#pragma once

#include "sites/site_members.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velmora {

class DownloadState;
class TMyThread;

inline constexpr std::uint8_t kJdKindShop = 0;
inline constexpr std::uint8_t kJdKindSearch = 3;
inline constexpr std::uint8_t kJdKindCategory = 10;
inline constexpr std::uint8_t kJdKindShopCategory = 45;
inline constexpr std::uint8_t kJdKindShopSearch = 46;

bool IsItemUrl_Jd(const QString& url);
std::uint8_t UrlKind_Jd(const QString& url);
void ListKindName_Jd(QString& name);

// The SKU ids of a category page: the data-sku of each "j-sku-item" div tag, one per line.
QString SkuIdsOfItems_Jd(const QString& page);
// Drops the escaped line breaks and tabs, the backslashes and the numeric CR/LF entities.
void UnescapeLiterals(QString& text);
// The "p" of the price answer's element "J_" + id; "0" unless the answer is an array holding it.
QString PriceFromJson_Jd(const QString& priceJson, const QString& skuId);
// The shop layouts other than 45 and 46 give lines only in the request's current-page-only mode.
void ParseListPage_Jd(const ListPageRequest& request, QStringList& workList, QString& listLineText);
void PageUrl_Jd(DownloadState& run, int page, QString& url);

// Mode 1 logs the first page's state, 2 a further page's, 0 nothing. The prices are read when
// the page names SKU ids.
bool FetchListPage_Jd(TMyThread& worker, QString& page, QString& prices, int mode);
bool ReadFirstListPage_Jd(TMyThread& worker, QStringList& workList, QString& page,
                          QString& prices);
bool ReadNextListPage_Jd(TMyThread& worker, QStringList& workList, QString& page,
                         QString& prices, bool& retry);
// A search is parsed from its "/s.php?" form read again, handed over as parseText.
// A shop front's advance search comes with its own prices.
bool RedirectToList_Jd(TMyThread& worker, QStringList& workList, QString& page, QString& prices,
                       QString& redirectText, std::optional<QString>& parseText);
bool ShopToAdvanceSearch_Jd(TMyThread& worker, QString& page, QStringList& workList);
bool SearchToPhpSearch_Jd(TMyThread& worker, QString& page, bool& changed);
bool GetOtherPageLinks_Jd(TMyThread& worker, const QString& firstPage, QStringList& workList);

}  // namespace velmora
