// The site operations that read the configured hosts or the settings values: site addresses,
// the address hint, the package-kind radio's way back and the option predicates read at the
// call.
#include "foundation/site.h"

#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"

namespace velmora {

namespace {
const QString kCrlf = QStringLiteral("\r\n");

// Plain http prefix on the configured host; SecurityQueryPageUrl picks its scheme itself instead
// of using this.
QString Http(HostRole role) { return QStringLiteral("http://") + HostOf(role); }

// The host of each site's sample item address.
HostRole ItemHostRole() {
  static constexpr HostRole kItemHosts[kSiteCount] = {
      HostRole::TaobaoItem, HostRole::PaipaiAuction1, HostRole::AlibabaOfferDetail,
      HostRole::JdItem, HostRole::AmazonMarketplace};
  const int site = SiteCode();
  // A site code outside the table falls back to the Taobao item host, so the hint always names a
  // host.
  return kItemHosts[(site >= 0 && site < kSiteCount) ? site : SiteTaobao];
}
}  // namespace

void ItemUrlPrefix(QString& result) {
  switch (SiteCode()) {
    case SiteTaobao: result = Http(HostRole::TaobaoItem) + u'/'; break;
    case SiteAlibaba: result = Http(HostRole::AlibabaOfferDetail) + QStringLiteral("/offer/"); break;
    case SiteJd: result = Http(HostRole::JdItem) + u'/'; break;
    case SiteAmazon: result = Http(HostRole::AmazonMarketplace) + u'/'; break;
    // Paipai has two item prefixes of its own, built by PaipaiItemUrlPrefix1 and
    // PaipaiItemUrlPrefix2, so it falls through here.
    default: break;
  }
}

void PaipaiItemUrlPrefix1(QString& result) {
  if (SiteCode() == SitePaipai) result = Http(HostRole::PaipaiAuction1) + u'/';
}

void PaipaiItemUrlPrefix2(QString& result) {
  if (SiteCode() == SitePaipai) result = Http(HostRole::PaipaiAuction2) + u'/';
}

void SearchHostUrl(QString& result) {
  if (SiteCode() == SiteTaobao) result = Http(HostRole::TaobaoSearch);
  else if (SiteCode() == SiteAlibaba) result = Http(HostRole::AlibabaSearch);
}

void CheckCodePageUrl(bool tmall, QString& result) {
  const QString path = QStringLiteral("/checkcodev3.php");
  if (SiteCode() == SiteTaobao)
    result = Http(tmall ? HostRole::TmallSecurity : HostRole::TaobaoSecurity) + path;
  else if (SiteCode() == SiteAlibaba)
    result = Http(HostRole::AlibabaSecurity) + path;
}

void SecurityQueryPageUrl(QString& result) {
  const QString tail = HostOf(HostRole::TaobaoSecurityQuery) + QStringLiteral("/query.htm");
  // Both sites use the same TaobaoSecurityQuery host; only the scheme differs, http for Taobao and
  // https for 1688.
  if (SiteCode() == SiteTaobao) result = QStringLiteral("http://") + tail;
  else if (SiteCode() == SiteAlibaba) result = QStringLiteral("https://") + tail;
}

QString AddressFormatHint() {
  const QString w = ItemWord();
  return QStringLiteral("请输入正确的") + w +
         QStringLiteral("地址，一行一个地址，注意前后不带空格，详细") + w +
         QStringLiteral("地址格式可参见使用说明，常见前缀格式为：") + kCrlf +
         QStringLiteral("http://") + HostOf(ItemHostRole()) + QStringLiteral("/...");
}

QString HelpBaseAddress() { return HostOf(HostRole::HelpBase); }

void RadioToPackageKind(int index, SettingsState& settings) {
  if (index < 0 || index > 3) return;
  // Searches for the kind whose radio position equals index by asking PackageKindToRadio for each
  // of the four kinds; if none maps there, nothing changes.
  for (int kind = 0; kind < 4; ++kind) {
    if (PackageKindToRadio(kind) != index) continue;
    const int old = settings.OtherINFO.SaveDataType;
    // The reset happens only when the move enters or leaves kind 3, e.g. 1 to 3 or 3 to 0 clears
    // UDValiDate, while 1 to 2 keeps it.
    if ((old == 3) != (kind == 3)) settings.USERDEFINE.UDValiDate = 0;
    settings.OtherINFO.SaveDataType = quint8(kind);
    return;
  }
}

bool BabyPriceColumnOn(const SettingsState& s) { return s.AddDEFINE.BabyPrice_Add == 1; }
bool SellOutColumnOn(const SettingsState& s) { return s.AddDEFINE.SellOut_Add == 1; }
bool NeedSellOutCount(const SettingsState& s) {
  return s.FilterINFO.SellOutFilterSelect > 0 || SellOutColumnOn(s);
}

bool UsePromoPrice(const SettingsState& s) {
  const int p = s.USERDEFINE.UDPrice;
  switch (SiteCode()) {
    // Each site reads UDPrice in its own range: Taobao 1 to 6, Paipai 2 to 11, 1688 always uses
    // the promo price, other sites only value 1.
    case SiteTaobao: return p >= 1 && p <= 6;
    case SitePaipai: return p >= 2 && p <= 11;
    case SiteAlibaba: return true;
    default: return p == 1;
  }
}

// On 1688 the steps ask FixedPriceOn1688 and PromoPriceOn1688 instead of these two.
bool NeedPromoPrice(const SettingsState& s) { return UsePromoPrice(s) || BabyPriceColumnOn(s); }

bool WantPromoPrice(const SettingsState& s, bool flag) {
  const int p = s.USERDEFINE.UDPrice;
  switch (SiteCode()) {
    // On Taobao with flag set, the UDPrice choice is ignored and only the baby price column
    // decides.
    case SiteTaobao: return flag ? BabyPriceColumnOn(s) : (p == 1 || BabyPriceColumnOn(s));
    case SitePaipai: return p == 2 || BabyPriceColumnOn(s);
    default: return p == 1 || BabyPriceColumnOn(s);
  }
}

bool UseFixedPrice(const SettingsState& s) {
  // Unlike FixedPriceOn1688, off 1688 this is true only when UDPrice is 0; FixedPriceOn1688 is
  // true for every UDPrice off 1688.
  return SiteCode() == SiteAlibaba || s.USERDEFINE.UDPrice == 0;
}
bool FixedPriceOn1688(const SettingsState& s) {
  return SiteCode() != SiteAlibaba || s.USERDEFINE.UDPrice == 0;
}
bool PromoPriceOn1688(const SettingsState& s) {
  return SiteCode() != SiteAlibaba || s.USERDEFINE.UDPrice == 1;
}
bool NeedFixedPriceOn1688(const SettingsState& s) {
  return FixedPriceOn1688(s) || BabyPriceColumnOn(s);
}

namespace {
// True when the values hold every number from 1 to n.
bool IsPermutation(std::initializer_list<int> values) {
  const int n = int(values.size());
  unsigned seen = 0;
  // Bit v is set for each value in 1..n; values outside that range set nothing.
  for (int v : values)
    if (v >= 1 && v <= n) seen |= 1u << v;
  // The full mask has bits 1 to n set, e.g. n = 3 gives (1 << 4) - 2 = 14 (binary 1110); a
  // duplicate such as {1, 1, 3} leaves bit 2 clear (1010) and fails.
  return seen == ((1u << (n + 1)) - 2);
}
}  // namespace

bool LogoOrderFixComplete(const SettingsState& s) {
  const auto& o = s.LOGOORDEROPTION;
  // The six logo order slots must hold 1 to 6, each exactly once.
  return IsPermutation({o.LogoOrderFixOne, o.LogoOrderFixTwo, o.LogoOrderFixThree,
                        o.LogoOrderFixFour, o.LogoOrderFixFive, o.LogoOrderFixSix});
}

bool SupplyOrderComplete(const SettingsState& s) {
  const auto& o = s.SupplySaleImage;
  return IsPermutation({o.SupplyOrderOne, o.SupplyOrderTwo, o.SupplyOrderThree});
}

}  // namespace velmora
