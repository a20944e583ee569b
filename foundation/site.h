// What differs by site and also needs the configured hosts or the settings values: the site
// addresses, the address hint, the package-kind radio's way back and the option predicates.
// Everything that needs the site code alone is in site_code.h, which this header brings along.
#pragma once

#include "foundation/core/site_code.h"

#include <QString>

namespace velmora {

struct SettingsState;

// Site addresses; an operation a site does not have leaves `result` as the caller set it.
void ItemUrlPrefix(QString& result);
void PaipaiItemUrlPrefix1(QString& result);
void PaipaiItemUrlPrefix2(QString& result);
void SearchHostUrl(QString& result);
void CheckCodePageUrl(bool tmall, QString& result);
void SecurityQueryPageUrl(QString& result);

QString AddressFormatHint();
QString HelpBaseAddress();

// The package-kind radio group: kind to item index and back; an index outside 0-3 changes
// nothing, and crossing kind 3 resets USERDEFINE.UDValiDate.
void RadioToPackageKind(int index, SettingsState& settings);

// Predicates over the price and column options, read at the call.
bool BabyPriceColumnOn(const SettingsState& s);
bool SellOutColumnOn(const SettingsState& s);
bool NeedSellOutCount(const SettingsState& s);
bool UsePromoPrice(const SettingsState& s);
bool NeedPromoPrice(const SettingsState& s);
bool WantPromoPrice(const SettingsState& s, bool flag);
bool UseFixedPrice(const SettingsState& s);
bool FixedPriceOn1688(const SettingsState& s);
bool PromoPriceOn1688(const SettingsState& s);
bool NeedFixedPriceOn1688(const SettingsState& s);
bool LogoOrderFixComplete(const SettingsState& s);
bool SupplyOrderComplete(const SettingsState& s);

}  // namespace velmora
