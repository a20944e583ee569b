// The fixed choices of the item field override dialog: the regions with their places, the price
// kinds of each site and the validity periods of each package kind.
#pragma once

#include <QStringList>

namespace velmora::ui {

// "源数据" and the 35 regions, in the dialog's order.
QStringList RegionItems();
// The places a region offers: "源数据" for "源数据" or an empty text, none for a text that
// is no region.
QStringList PlaceItems(const QString& region);
// The price kinds the site's pages give, "无" last.
QStringList PriceKindItems(int siteCode);
// The validity periods of a package kind.
QStringList ValidityItems(int packageKind);

}  // namespace velmora::ui
