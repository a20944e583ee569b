// The address knowledge of the Taobao/Tmall site: which addresses are item pages, the list kind
// of an address and its display name, the Tmall item parameter, the marketplace group's image
// hosts, the access-restriction page and the small address operations of the list and login
// steps. Every host is a role of hosts.ini [tb]; the rules keep only its place in the address.
#pragma once

#include <QString>

#include <cstdint>

namespace velmora {

class DownloadState;
class TMyThread;

// The list kinds of this site (ListKind); the shop kinds are 1 to 6.
inline constexpr std::uint8_t kTbKindShopCategory = 1;
inline constexpr std::uint8_t kTbKindTmallShopCategory = 2;
inline constexpr std::uint8_t kTbKindShopSearch = 3;
inline constexpr std::uint8_t kTbKindTmallShopSearch = 4;
inline constexpr std::uint8_t kTbKindShop = 5;
inline constexpr std::uint8_t kTbKindTmallShop = 6;
inline constexpr std::uint8_t kTbKindLegacySearch = 7;
inline constexpr std::uint8_t kTbKindSearch = 8;
inline constexpr std::uint8_t kTbKindOverseasSearch = 9;
inline constexpr std::uint8_t kTbKindCategoryList = 10;
inline constexpr std::uint8_t kTbKindJsonCategoryList = 11;  // its HTML answer makes it 10
inline constexpr std::uint8_t kTbKindMarketAuction = 12;
inline constexpr std::uint8_t kTbKindFashionMarket = 13;
inline constexpr std::uint8_t kTbKindSleepwearMarket = 14;
inline constexpr std::uint8_t kTbKindLoveTag = 15;
inline constexpr std::uint8_t kTbKindReviewList = 16;
inline constexpr std::uint8_t kTbKindPetMarket = 17;
inline constexpr std::uint8_t kTbKindOverseasBrand = 18;
inline constexpr std::uint8_t kTbKindDigitalMarket = 19;
inline constexpr std::uint8_t kTbKindPictureList = 20;
inline constexpr std::uint8_t kTbKindWedding = 21;
inline constexpr std::uint8_t kTbKindSportList = 22;
inline constexpr std::uint8_t kTbKindShopRecommend = 23;
inline constexpr std::uint8_t kTbKindPhoneContract = 24;
inline constexpr std::uint8_t kTbKindTmallSearch = 25;
inline constexpr std::uint8_t kTbKindTmallSupermarket = 26;  // a kind-25 page titled "超市"
inline constexpr std::uint8_t kTbKindElectronicsList = 29;
inline constexpr std::uint8_t kTbKindElectronicsSearch = 30;
inline constexpr std::uint8_t kTbKindLandingSearch = 32;
inline constexpr std::uint8_t kTbKindAffiliateSearch = 35;
inline constexpr std::uint8_t kTbKindLegacyMarketSearch = 36;
inline constexpr std::uint8_t kTbKindHotSale = 37;
inline constexpr std::uint8_t kTbKindBargain = 38;

bool IsItemUrl_Tb(const QString& url);
// The ListKind code of url (27 item page, 28 not recognised).
std::uint8_t UrlKind_Tb(const QString& url);
// The display name of the current ListKind.
void PageKindName_Tb(QString& name);
// The display name of a kind; "普通店铺地址" for every kind without a name of its own.
QString KindName_Tb(int kind);

// The Tmall item parameter: "?tbpm=3", or "&tbpm=3" after a query.
QString TmallItemUrl(const QString& url);
// A Tmall item page read with plain HTTP.
bool IsTmallItemUrl(const QString& url);
// TmallItemUrl on the Taobao/Tmall site for a Tmall item page; url unchanged otherwise.
QString TmallItemUrlForSite(const QString& url);

// ownHost true: whether url names one of the group's image hosts; false: whether it names none.
bool IsOwnImageHost_Tb(const QString& url, bool ownHost);

// False for the marketplace's restriction page, with its message in error. The worker's form
// also reports the IP limit to the main window once per armed period.
bool CheckAccessLimitedText(const QString& page, QString& error);
bool CheckAccessLimited(TMyThread& worker, const QString& page, QString& error);

// The paths after ".com" or ".cn" up to the first "&" or "?", joined, without doubled slashes.
QString UrlPath(const QString& url);
// UrlPath of the decoded return address: after "http_referer=" in the referer form, else after
// "smReturn=". False with error "Invalid hex digit in URL" for a bad or cut percent escape.
bool UrlFromReturnParam(const QString& url, bool refererForm, QString& result, QString& error);
// The run's PageUrlTemplate from a shop's search or front page to its category page.
void ShopUrlToCategoryUrl(DownloadState& run);

}  // namespace velmora
