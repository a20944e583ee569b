// Taobao/Tmall list pages: the items of every list layout as ListLine text, the address of page
// N of the current list, and the sale-property pictures an item page lists the same way.
#pragma once

#include "sites/site_members.h"

#include <QString>
#include <QStringList>

namespace velmora {

class DownloadState;

// The items of a page of the current ListKind. currentPageOnly is BEFOREINFO.DownLoadMode,
// which picks the shop layouts.
QString ParseListPageText_Tb(const QString& page, bool currentPageOnly);
// The list member, in the request's page mode.
void ParseListPage_Tb(const ListPageRequest& request, QStringList& workList, QString& listLineText);

// Page N (from 1) of a template for the current ListKind; step is the offset per page.
QString PageUrlFor_Tb(const QString& templ, int page, int step);
// The list member: the run's PageUrlTemplate and PageItemStep.
void PageUrl_Tb(DownloadState& run, int page, QString& url);

// The sale-property picture entries of source, one per block of blockPattern rendered by
// blockTemplate; packageKind 0 writes the kind digit 2, any other 1.
QString SaleImagesFromPage(const QString& source, const QString& blockPattern,
                           const QString& blockTemplate, int packageKind);

}  // namespace velmora
