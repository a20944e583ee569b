// The list-side and worker-side dispatchers: each asks SiteCode() at the call and forwards its
// arguments unchanged to that site's member. A site without a member gives the empty result:
// no item page, kind 28, no items, page numbers and page address untouched, no own image host;
// a worker-side family fails.
#pragma once

#include "sites/site_members.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velmora {

class DownloadState;
class TMyThread;

bool IsItemUrl(const QString& url);
// The ListKind code of url: 27 an item page, 28 not recognised, else the site's list kind.
std::uint8_t UrlKind(const QString& url);
void PageUrl(DownloadState& run, int page, QString& url);
void ListKindName(QString& name);
void ParseListPage(const ListPageRequest& request, QStringList& workList, QString& listLineText);
// A page parsed outside a run, with the page mode off. pageUrl is the address the page was read
// from; links on the page are taken relative to it.
void ParseListPage(const QString& page, const QString& pageUrl, const QString& prices,
                   QStringList& workList, QString& listLineText);
// The list run's parse in the run's page mode: the site's run-dependent layout when it has one.
void ParseListPage(const DownloadState& run, const QString& page, const QString& pageUrl,
                   const QString& prices, QStringList& workList, QString& listLineText);
void GetTruePage(DownloadState& run, const QString& page, const QString& listUrl,
                 const QString& redirectText, QStringList& workList);
// ownHost true: whether imageUrl lies on the site's own image hosts; false: whether it does not.
bool IsOwnImageHost(const QString& imageUrl, bool ownHost);
// The test of a site that has no own-image-host words (JD, Amazon): every image is foreign.
bool NoOwnImageHost(const QString& imageUrl, bool ownHost);

bool ReadFirstListPage(TMyThread& worker, QStringList& workList, QString& page, QString& prices);
// parseText set by the member: the list run parses it in place of the page, with prices.
bool RedirectToList(TMyThread& worker, QStringList& workList, QString& page, QString& prices,
                    QString& redirectText, std::optional<QString>& parseText);
bool RedirectToList(TMyThread& worker, QStringList& workList, QString& page,
                    QString& redirectText);
bool GetOtherPageLinks(TMyThread& worker, const QString& firstPage, QStringList& workList);
// retry is the list run's; a member may clear it to give the page up at once.
bool ReadNextListPage(TMyThread& worker, QStringList& workList, QString& page, QString& prices,
                      bool& retry);
bool ReadNextListPage(TMyThread& worker, QStringList& workList, QString& page, QString& prices);

}  // namespace velmora
