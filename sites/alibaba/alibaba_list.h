// 1688's side of the list download: offer and list addresses with their kinds, the shop's
// redirect to its offer list, the asynchronous offer list of search pages (one marketplace page
// read as three list pages), page N, the paging link and the list layouts. Every host is a role
// of hosts.ini [ali].
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velmora {

class DownloadState;
class TMyThread;

inline constexpr std::uint8_t kAliKindShopOfferList = 1;
inline constexpr std::uint8_t kAliKindShop = 5;
inline constexpr std::uint8_t kAliKindSearch = 8;
inline constexpr std::uint8_t kAliKindCategory = 10;
inline constexpr std::uint8_t kAliKindSourcing = 71;
inline constexpr std::uint8_t kAliKindPurchasing = 72;
inline constexpr std::uint8_t kAliKindIndustryBelt = 73;
inline constexpr std::uint8_t kAliKindSample = 74;
inline constexpr std::uint8_t kAliKindFactory = 75;

bool IsItemUrl_Ali(const QString& url);
// 28 for what is not a web address; any other address no rule knows is a shop address.
std::uint8_t UrlKind_Ali(const QString& url);
void PageKindName_Ali(QString& name);

// The value of "beginPage=", "1" when the address has none.
QString BeginPage_Ali(const QString& url);
// The entries of the page's delayed-load lists into workList; the first whose container is not
// the main list names the asynchronous offer list (kept in the run once found). Unless keep,
// the address becomes that list and the run's referer the address it was.
bool GetShopOfferListUrl_Ali(DownloadState& run, const QString& page, QStringList& workList,
                             QString& url, bool keep);
bool PrepareAsyncListUrl_Ali(TMyThread& worker, QString& page, const QString& beginPage);
bool ShopToOfferList_Ali(TMyThread& worker, QString& page, QStringList& workList);
// Mode 1: the first page (its state logged); 2: the asynchronous part.
bool FetchListPage_Ali(TMyThread& worker, QString& page, int mode);
bool ReadFirstListPage_Ali(TMyThread& worker, QStringList& workList, QString& page,
                           QString& prices);
bool ReadNextListPage_Ali(TMyThread& worker, QStringList& workList, QString& page,
                          QString& prices, bool& retry);
// Search pages with an asynchronous list hand over its part as parseText and their begin page
// as redirectText.
bool RedirectToList_Ali(TMyThread& worker, QStringList& workList, QString& page, QString& prices,
                        QString& redirectText, std::optional<QString>& parseText);
// Escaped line breaks, then every backslash, then the numeric CR/LF entities, removed.
void UnescapeListJson_Ali(QString& text);
bool GetOtherPageLinks_Ali(TMyThread& worker, const QString& firstPage, QStringList& workList);
void PageUrl_Ali(DownloadState& run, int page, QString& url);

// The offers of a page as ListLineText, by kind and list mode.
QString ParseListText_Ali(const QString& page, std::uint8_t kind, bool asyncListMode);
// The site member: the kind and list mode of the run.
void ParseListPage_Ali(const DownloadState& run, const QString& page, const QString& pageUrl,
                       const QString& prices, QStringList& workList, QString& listLineText);
// The site member of the page numbers: GetTruePage_Ali in the run's list mode.
void ListPageNumbers_Ali(DownloadState& run, const QString& page, const QString& listUrl,
                         const QString& redirectText, QStringList& workList);

}  // namespace velmora
