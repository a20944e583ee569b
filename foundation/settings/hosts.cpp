// The one table of outside hosts: role, hosts.ini section and key, public default. The file is
// small and read again only when its path, size or time stamp changes, so workers may ask for a
// host at every request.
#include "foundation/settings/hosts.h"

#include "foundation/settings/ini_file.h"
#include "foundation/core/site_code.h"

#include <QDateTime>
#include <QFileInfo>

#include <mutex>

namespace velmora {

namespace {
struct HostDef {
  HostRole role;
  const char* section;
  const char* key;
  const char* fallback;
};

constexpr HostDef kHosts[] = {
    {HostRole::TaobaoItem, "tb", "ItemHost", "item.taobao.com"},
    {HostRole::TaobaoSearch, "tb", "SearchHost", "s.taobao.com"},
    {HostRole::TaobaoSecurity, "tb", "SecurityHost", "sec.taobao.com"},
    {HostRole::TmallSecurity, "tb", "TmallSecurityHost", "sec.tmall.com"},
    {HostRole::TaobaoSecurityQuery, "tb", "SecurityQueryHost", "110.taobao.com"},
    {HostRole::TaobaoAffiliateJump, "tb", "AffiliateJumpHost", "s.click.taobao.com"},
    {HostRole::TaobaoMainDomain, "tb", "MainDomain", "taobao.com"},
    {HostRole::TaobaoImStatusHosts, "tb", "ImStatusHosts",
     "amos.im.alisoft.com,amos1.taobao.com,amos.alicdn.com,www.taobao.com/webww"},
    {HostRole::PaipaiAuction1, "pp", "AuctionHost1", "auction1.paipai.com"},
    {HostRole::PaipaiAuction2, "pp", "AuctionHost2", "auction2.paipai.com"},
    {HostRole::AlibabaOfferDetail, "ali", "OfferDetailHost", "detail.1688.com"},
    {HostRole::AlibabaSearch, "ali", "SearchHost", "s.1688.com"},
    {HostRole::AlibabaSecurity, "ali", "SecurityHost", "sec.1688.com"},
    {HostRole::AlibabaAssistantLoginId, "ali", "AssistantLoginId", ""},
    {HostRole::TaobaoPictureCdn1, "tb", "PictureCdn1", "taobaocdn.com"},
    {HostRole::TaobaoPictureCdn1Word, "tb", "PictureCdn1Word", "taobaocdn"},
    {HostRole::TaobaoPictureCdn2, "tb", "PictureCdn2", "alicdn.com"},
    {HostRole::TaobaoPictureCdn2Word, "tb", "PictureCdn2Word", "alicdn"},
    {HostRole::TaobaoOldPicturePrefix, "tb", "OldPicturePrefix", "img01.taobaocdn.com/bao/uploaded"},
    {HostRole::TaobaoPicturePrefix, "tb", "PicturePrefix", "img.alicdn.com/imgextra"},
    {HostRole::TaobaoStaticFileHost, "tb", "StaticFileHost", "a.tbcdn.cn"},
    {HostRole::TaobaoMobileDescHost, "tb", "MobileDescHost", "hws.m.taobao.com"},
    {HostRole::TaobaoAuction, "tb", "AuctionHost", "auction1.taobao.com"},
    {HostRole::JdItem, "jd", "ItemHost", "item.jd.com"},
    {HostRole::AmazonMarketplace, "ama", "Marketplace", "www.amazon.cn"},
    {HostRole::HelpBase, "common", "HelpBase", "http://www.velmora.cn/"},
    {HostRole::ProgramSite, "common", "ProgramSite", "www.velmora.cn"},
    {HostRole::ImageJumpService, "common", "ImageJumpService", "www.velmora.cn"},
    {HostRole::ConnectionTest, "common", "ConnectionTest", "http://www.velmora.cn/"},
};

const HostDef& DefOf(HostRole role) {
  for (const HostDef& d : kHosts)
    if (d.role == role) return d;
  return kHosts[0];
}

struct HostsCache {
  std::mutex mutex;
  QString path;
  qint64 size = -1;
  QDateTime stamp;
  bool loaded = false;
  IniDocument doc{IniDocument::Encoding::Utf8};
};

HostsCache& Cache() {
  static HostsCache cache;
  return cache;
}
}  // namespace

QString HostsIniPath() { return SettingsFolder(false) + QStringLiteral("/hosts.ini"); }

QString HostSection(HostRole role) { return QString::fromLatin1(DefOf(role).section); }
QString HostKey(HostRole role) { return QString::fromLatin1(DefOf(role).key); }
QString DefaultHostOf(HostRole role) { return QString::fromLatin1(DefOf(role).fallback); }

QString HostOf(HostRole role) {
  const QString path = HostsIniPath();
  const QFileInfo info(path);
  const qint64 size = info.exists() ? info.size() : -1;
  const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
  HostsCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (!cache.loaded || cache.path != path || cache.size != size || cache.stamp != stamp) {
    IniFile file(IniDocument::Encoding::Utf8);
    file.Load(path, nullptr);  // an unreadable file serves the defaults, as a missing one
    cache.doc = file.Doc();
    cache.path = path;
    cache.size = size;
    cache.stamp = stamp;
    cache.loaded = true;
  }
  const std::optional<QString> value = cache.doc.Value(HostSection(role), HostKey(role));
  if (!value || value->trimmed().isEmpty()) return DefaultHostOf(role);
  return value->trimmed();
}

}  // namespace velmora
