// Edition code to site code, and the per-site title of the program.
#include "foundation/site.h"

#include <atomic>

namespace {
// The build's edition, stored as text as it always was; a text that is not a number reads as 1.
constexpr const char* kEditionText = "9";
std::atomic<int> g_siteOverride{-1};
}  // namespace

int EditionCode() {
  bool ok = false;
  const int code = QString::fromLatin1(kEditionText).toInt(&ok);
  return ok ? code : 1;
}

int SiteCode() {
  const int forced = g_siteOverride.load(std::memory_order_relaxed);
  if (forced >= 0) return forced;
  switch (EditionCode()) {
    case 3: return SitePaipai;
    case 6: return SiteAlibaba;
    case 8: return SiteJd;
    case 9: return SiteAmazon;
    default: return SiteTaobao;
  }
}

void OverrideSiteCodeForTests(int siteCode) { g_siteOverride.store(siteCode); }
void ClearSiteCodeOverride() { g_siteOverride.store(-1); }

QString ProductTitle() {
  switch (SiteCode()) {
    case SitePaipai: return QStringLiteral("Velmora拍拍商品搬家");
    case SiteAlibaba: return QStringLiteral("Velmora阿里巴巴产品搬家");
    case SiteJd: return QStringLiteral("Velmora京东商品搬家");
    case SiteAmazon: return QStringLiteral("Velmora亚马逊商品搬家");
    default: return QStringLiteral("Velmora淘宝宝贝搬家");
  }
}

QString VersionText() { return QStringLiteral("1.02.1"); }
