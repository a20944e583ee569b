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
