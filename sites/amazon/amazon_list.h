// Amazon's side of the list download: item and list addresses and their kinds, the items of a
// search-results page, page numbers and page N, and the reading of list pages, a shop address
// first turned into the search-by-seller list of its seller. The marketplace host is
// configuration (hosts.ini [ama] Marketplace).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velmora {

class DownloadState;
class TMyThread;

// Amazon's list kinds besides 27 and 28.
inline constexpr std::uint8_t kAmaKindShop = 0;
inline constexpr std::uint8_t kAmaKindSearch = 3;

bool IsItemUrl_Ama(const QString& url);
std::uint8_t UrlKind_Ama(const QString& url);
void ListKindName_Ama(QString& name);
void ParseListPage_Ama(const QString& page, const QString& pageUrl, const QString& prices,
                       QStringList& workList, QString& listLineText);
// One ListLine per match of blockPattern in source, the block being the match rendered by
// blockTemplate. A link without host is taken relative to pageUrl, the page's own address.
void ParseResults_Ama(const QString& source, const QString& pageUrl, const QString& blockPattern,
                      const QString& blockTemplate, QString& listLineText);
void PageUrl_Ama(DownloadState& run, int page, QString& url);
void GetTruePage_Ama(DownloadState& run, const QString& page, const QString& listUrl,
                     const QString& redirectText, QStringList& workList);

// Mode 1 reads the first page (state 3), mode 2 page N (state 1).
bool FetchListPage_Ama(TMyThread& worker, QString& page, int mode);
bool ReadFirstListPage_Ama(TMyThread& worker, QStringList& workList, QString& page,
                           QString& prices);
bool ReadNextListPage_Ama(TMyThread& worker, QStringList& workList, QString& page,
                          QString& prices, bool& retry);
// The first page is parsed as read: parseText stays unset.
bool RedirectToList_Ama(TMyThread& worker, QStringList& workList, QString& page,
                        QString& prices, QString& redirectText,
                        std::optional<QString>& parseText);
bool ShopToSellerSearch_Ama(TMyThread& worker, QString& page, QStringList& workList);
bool GetOtherPageLinks_Ama(TMyThread& worker, const QString& firstPage, QStringList& workList);

}  // namespace velmora
