// The one table of outside hosts: role, hosts.ini section and key, public default. The file is
// small and read again only when the system reports a change to it (or, while its folder cannot
// be watched, when its size or time stamp changes), so workers may ask for a host at every
// request.
#include "foundation/settings/hosts.h"

#include "foundation/settings/ini_file.h"
#include "foundation/core/site_code.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <mutex>

#include <sys/inotify.h>
#include <unistd.h>

namespace velmora {

namespace {
// One row of the host table: the role it serves, where hosts.ini keeps its value, and the text
// used when the file gives none.
struct HostDef {
  HostRole role;
  const char* section;
  const char* key;
  // Comma-separated lists (search hosts, image-host words, description hosts) are kept as one
  // string here and returned whole, for callers to split. An empty fallback, as for the assistant
  // login id, makes HostOf return empty text.
  const char* fallback;
};

// Lookups search by role, not by position, so the row order is free. When a role appears twice,
// the first row wins. Sections repeat across rows because each site's hosts share one ini section.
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
    {HostRole::TaobaoDomain, "tb", "Domain", "taobao"},
    {HostRole::TmallDomain, "tb", "TmallDomain", "tmall"},
    {HostRole::PharmacyDomain, "tb", "PharmacyDomain", "yao.95095"},
    {HostRole::TaobaoMainEnding, "tb", "MainEnding", ".com"},
    {HostRole::TaobaoHkEnding, "tb", "HkEnding", ".hk"},
    {HostRole::TaobaoPackageHost, "tb", "PackageHost", "package.taobao.com"},
    {HostRole::TaobaoTestLevel, "tb", "TestLevel", "daily"},
    {HostRole::TaobaoLandingLevel, "tb", "LandingLevel", "lp"},
    {HostRole::TmallItemHost, "tb", "TmallItemHost", "detail.tmall"},
    {HostRole::TmallDetailHost, "tb", "TmallDetailHost", "item.tmall"},
    {HostRole::PharmacyDetailHost, "tb", "PharmacyDetailHost", "detail.yao.95095"},
    {HostRole::TaobaoOverseasWord, "tb", "OverseasWord", "world"},
    {HostRole::TaobaoGroupBuyHost, "tb", "GroupBuyHost", "ju.taobao.com"},
    {HostRole::TaobaoGroupBuyDetailPrefix, "tb", "GroupBuyDetailPrefix", "detail."},
    {HostRole::TaobaoPhoneContractHost, "tb", "PhoneContractHost", "wt.taobao.com"},
    {HostRole::TmallProductUnitHost, "tb", "TmallProductUnitHost", "spu.tmall.com"},
    {HostRole::TaobaoTradeHost, "tb", "TradeHost", "trade.taobao.com"},
    {HostRole::TaobaoTradeArchiveHost, "tb", "TradeArchiveHost", "tradearchive.taobao.com"},
    {HostRole::TmallElectronicsHost, "tb", "TmallElectronicsHost", "3c.tmall"},
    {HostRole::TmallSupermarketHost, "tb", "TmallSupermarketHost", "chaoshi.tmall"},
    {HostRole::TaobaoAdClickHost, "tb", "AdClickHost", "click.simba.taobao.com"},
    {HostRole::TaobaoShortClickHost, "tb", "ShortClickHost", "s.click.taobao.com"},
    {HostRole::TaobaoHotSaleHost, "tb", "HotSaleHost", "re.taobao.com"},
    {HostRole::TaobaoAuctionDetailHost, "tb", "AuctionDetailHost", "paimai.taobao.com"},
    {HostRole::TaobaoForwardingHost, "tb", "ForwardingHost", "a.m.taobao.com"},
    {HostRole::TaobaoSecondHandHost, "tb", "SecondHandHost", "2.taobao.com"},
    {HostRole::TaobaoSearchHosts, "tb", "SearchHosts", "s.taobao.com,s8.taobao.com,search1.taobao.com,search8.taobao.com,mini.s.taobao.com"},
    {HostRole::TaobaoAffiliateSearchHost, "tb", "AffiliateSearchHost", "s8.taobao.com"},
    {HostRole::TaobaoLegacySearchHost, "tb", "LegacySearchHost", "search1.taobao.com"},
    {HostRole::TmallListHost, "tb", "TmallListHost", "list.tmall"},
    {HostRole::TaobaoMallListHost, "tb", "MallListHost", "mall.taobao"},
    {HostRole::TaobaoLandingListHost, "tb", "LandingListHost", "lp.taobao.com"},
    {HostRole::TaobaoElectronicsDetailHost, "tb", "ElectronicsDetailHost", "3c.taobao.com"},
    {HostRole::TaobaoMobileDetailHost, "tb", "MobileDetailHost", "mobile.taobao.com"},
    {HostRole::TaobaoListHost, "tb", "ListHost", "list.taobao.com"},
    {HostRole::TaobaoWeddingHost, "tb", "WeddingHost", "wedding.taobao.com"},
    {HostRole::TaobaoPetHosts, "tb", "PetHosts", "pet.taobao.com,chongwu.taobao.com"},
    {HostRole::TaobaoBrandHost, "tb", "BrandHost", "brand.taobao.com"},
    {HostRole::TaobaoReviewHost, "tb", "ReviewHost", "dianping.taobao.com"},
    {HostRole::TaobaoHomeHost, "tb", "HomeHost", "www.taobao.com"},
    {HostRole::TaobaoUnderwearHost, "tb", "UnderwearHost", "neiyi.taobao.com"},
    {HostRole::TaobaoLoveHost, "tb", "LoveHost", "love.taobao.com"},
    {HostRole::TaobaoBargainHost, "tb", "BargainHost", "tejia.taobao.com"},
    {HostRole::TaobaoProductUnitHost, "tb", "ProductUnitHost", "spu.taobao.com"},
    {HostRole::TaobaoStoreHost, "tb", "StoreHost", "store.taobao.com"},
    {HostRole::TaobaoImageHostWords, "tb", "ImageHostWords", "taobaocdn,tbcdn,alicdn,aliimg,1688"},
    {HostRole::TaobaoLoginHost, "tb", "LoginHost", "login.taobao.com"},
    {HostRole::TmallLoginHost, "tb", "TmallLoginHost", "login.tmall.com"},
    {HostRole::PaipaiAuction1, "pp", "AuctionHost1", "auction1.paipai.com"},
    {HostRole::PaipaiAuction2, "pp", "AuctionHost2", "auction2.paipai.com"},
    {HostRole::PaipaiSiteWord, "pp", "SiteWord", "paipai"},
    {HostRole::PaipaiSecondItemHost, "pp", "SecondItemHost", "item.wanggou.com"},
    {HostRole::PaipaiClickHosts, "pp", "ClickHosts", "te.paipai.com,cps.paipai.com"},
    {HostRole::PaipaiShopHost, "pp", "ShopHost", "shop.paipai.com"},
    {HostRole::PaipaiNumberedShopHost, "pp", "NumberedShopHost", "shop1.paipai.com"},
    {HostRole::PaipaiListHost, "pp", "ListHost", "list1.paipai.com"},
    {HostRole::PaipaiSearchHost, "pp", "SearchHost", "sse.paipai.com"},
    {HostRole::PaipaiNumberedSearchHost, "pp", "NumberedSearchHost", "sse1.paipai.com"},
    {HostRole::PaipaiOnlineSearchHost, "pp", "OnlineSearchHost", "search.wanggou.com"},
    {HostRole::PaipaiSaleChannelHost, "pp", "SaleChannelHost", "tejia.paipai.com"},
    {HostRole::PaipaiCpsSearchHost, "pp", "CpsSearchHost", "etg.paipai.com"},
    {HostRole::PaipaiChannelWomen, "pp", "ChannelWomen", "nvzhuang.paipai.com"},
    {HostRole::PaipaiChannelMen, "pp", "ChannelMen", "nanzhuang.paipai.com"},
    {HostRole::PaipaiChannelDigital, "pp", "ChannelDigital", "digital.paipai.com"},
    {HostRole::PaipaiChannelSports, "pp", "ChannelSports", "sports.paipai.com"},
    {HostRole::PaipaiChannelBeauty, "pp", "ChannelBeauty", "beauty.paipai.com"},
    {HostRole::PaipaiChannelHome, "pp", "ChannelHome", "home.paipai.com"},
    {HostRole::PaipaiChannelFood, "pp", "ChannelFood", "food.paipai.com"},
    {HostRole::PaipaiChannelBaby, "pp", "ChannelBaby", "baby.paipai.com"},
    {HostRole::PaipaiChannelBags, "pp", "ChannelBags", "bags.paipai.com"},
    {HostRole::PaipaiChannelWatches, "pp", "ChannelWatches", "watch.paipai.com"},
    {HostRole::PaipaiChannelJewelry, "pp", "ChannelJewelry", "jewelry.paipai.com"},
    {HostRole::PaipaiChannelBooks, "pp", "ChannelBooks", "book.paipai.com"},
    {HostRole::PaipaiItemApiHost, "pp", "ItemApiHost", "api.paipai.com"},
    {HostRole::AlibabaOfferDetail, "ali", "OfferDetailHost", "detail.1688.com"},
    {HostRole::AlibabaSearch, "ali", "SearchHost", "s.1688.com"},
    {HostRole::AlibabaSecurity, "ali", "SecurityHost", "sec.1688.com"},
    {HostRole::AlibabaDomain, "ali", "Domain", "1688.com"},
    {HostRole::AlibabaOtherDomain, "ali", "OtherDomain", "alibaba.com"},
    {HostRole::AlibabaClickWord, "ali", "ClickWord", "click"},
    {HostRole::AlibabaLegacySearch, "ali", "LegacySearchHost", "search.china.alibaba.com"},
    {HostRole::AlibabaSourcing, "ali", "SourcingHost", "huo.1688.com"},
    {HostRole::AlibabaIndustryBelt, "ali", "IndustryBeltHost", "cy.1688.com"},
    {HostRole::AlibabaSample1, "ali", "SampleHost1", "sample.1688.com"},
    {HostRole::AlibabaSample2, "ali", "SampleHost2", "yp.1688.com"},
    {HostRole::AlibabaMobileShop, "ali", "MobileShopHost", "m.1688.com"},
    {HostRole::AlibabaOffer, "ali", "OfferHost", "offer.1688.com"},
    {HostRole::AlibabaProductUnit, "ali", "ProductUnitHost", "spu.1688.com"},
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
    {HostRole::TaobaoPictureSearchHost, "tb", "PictureSearchHost", "tu.taobao.com"},
    {HostRole::TaobaoWeddingSearchHost, "tb", "WeddingSearchHost", "hunqing.taobao.com"},
    {HostRole::TaobaoRecommendHost, "tb", "RecommendHost", "tui.taobao.com"},
    {HostRole::TaobaoNewYorkItemHost, "tb", "NewYorkItemHost", "item.taobao.com"},
    {HostRole::TaobaoDescHosts, "tb", "DescHosts", "dsc.taobaocdn.com,desc.alicdn.com"},
    {HostRole::TaobaoCustomAreaHost, "tb", "CustomAreaHost", "hdc1.alicdn.com"},
    {HostRole::TaobaoApiToolsHost, "tb", "ApiToolsHost", "open.taobao.com"},
    {HostRole::TaobaoGatewayHost, "tb", "GatewayHost", "eco.taobao.com"},
    {HostRole::TaobaoKeyTestItemId, "tb", "KeyTestItemId", "520000000000"},
    {HostRole::JdItem, "jd", "ItemHost", "item.jd.com"},
    {HostRole::JdShortAdHost, "jd", "ShortAdHost", "c.jd.com"},
    {HostRole::JdLongAdHost, "jd", "LongAdHost", "ccc.jd.com"},
    {HostRole::JdShopHost, "jd", "ShopHost", "mall.jd.com"},
    {HostRole::JdDomain, "jd", "Domain", "jd.com"},
    {HostRole::JdListHost, "jd", "ListHost", "list.jd.com"},
    {HostRole::JdSearchHost, "jd", "SearchHost", "search.jd.com"},
    {HostRole::JdFrontHost, "jd", "FrontHost", "www.jd.com"},
    {HostRole::JdPriceService, "jd", "PriceService", "p.3.cn"},
    {HostRole::JdPromoService, "jd", "PromoService", "pi.3.cn"},
    {HostRole::JdTemplateService, "jd", "TemplateService", "cd.jd.com"},
    {HostRole::QqContactHost, "pp", "QqContactHost", "wpa.qq.com"},
    {HostRole::AmazonMarketplace, "ama", "Marketplace", "www.amazon.cn"},
    {HostRole::HelpBase, "common", "HelpBase", "http://www.velmora.cn/"},
    {HostRole::ProgramSite, "common", "ProgramSite", "www.velmora.cn"},
    {HostRole::ImageJumpService, "common", "ImageJumpService", "www.velmora.cn"},
    {HostRole::ConnectionTest, "common", "ConnectionTest", "http://www.velmora.cn/"},
    {HostRole::PropertyMirror1, "common", "PropertyMirror1", "cat1.velmora.cn"},
    {HostRole::PropertyMirror2, "common", "PropertyMirror2", "cat2.velmora.cn"},
};

// Linear search over about 130 rows. The search runs on every HostOf call, while the cache lock is
// held.
const HostDef& DefOf(HostRole role) {
  for (const HostDef& d : kHosts)
    if (d.role == role) return d;
  // A role with no row falls back to the first row, so its section, key and default are those of
  // TaobaoItem.
  return kHosts[0];
}

// Must stay equal to the file name HostsIniPath appends: WatchReportsChange only counts folder
// events whose entry name matches this text.
constexpr char kHostsName[] = "hosts.ini";

// Process-wide state shared by every thread that asks for a host. Every field is read and written
// only under mutex, which HostOf holds for the whole check-load-lookup sequence.
struct HostsCache {
  std::mutex mutex;
  // The path as last built, and the home it was built from.
  QByteArray home;
  // Tells "built from an empty VELMORA_HOME" apart from "never built", since both leave home
  // empty.
  bool homeKnown = false;
  QString builtPath;
  // The loaded file.
  QString path;
  bool loaded = false;
  // A copy of the last parsed file. After one load, lookups read only this copy and never touch
  // the disk.
  IniDocument doc{IniDocument::Encoding::Utf8};
  // The watch on the file's folder; without one, the size and time stamp of the load.
  int notify = -1;
  // The inotify watch descriptor on the file's folder, or -1 when there is none. With -1, Changed
  // falls back to comparing size and stamp.
  int watch = -1;
  // -1 stands both for "file missing at load" and "not recorded", so a file that appears later
  // differs from it.
  qint64 size = -1;
  QDateTime stamp;
};

// A function-local static, built on first use, so callers never depend on the order in which
// static objects are initialized.
HostsCache& Cache() {
  static HostsCache cache;
  return cache;
}

// The path is built again only when the home it is made of may have changed: another home in the
// environment, or a relative one, or the working folder while no application exists.
QString CurrentPath(HostsCache& cache) {
  // The cached path is reused only when the inputs of HostsIniPath are taken to be fixed. That
  // holds for an absolute VELMORA_HOME, or for an unset one once a QCoreApplication exists. For
  // example, "/srv/v" builds the path once and rebuilds it only when the variable changes, while
  // "rel/dir" calls HostsIniPath on every request.
  const QByteArray home = qgetenv("VELMORA_HOME");
  const bool stable = home.isEmpty() ? QCoreApplication::instance() != nullptr : home.startsWith('/');
  if (!stable) return HostsIniPath();
  // A change of the variable rebuilds the path; a different path then makes Changed force a
  // reload.
  if (!cache.homeKnown || cache.home != home) {
    cache.builtPath = HostsIniPath();
    cache.home = home;
    cache.homeKnown = true;
  }
  return cache.builtPath;
}

// Whether an event since the last look touched the file or the watch itself; drains the queue.
bool WatchReportsChange(HostsCache& cache) {
  // The buffer is aligned for inotify_event because the loop below reads events from it in place.
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  for (;;) {
    // The descriptor is non-blocking, so an empty queue returns -1 and ends the loop instead of
    // waiting. Draining fully means events from before this check never count twice.
    const ssize_t n = ::read(cache.notify, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // A lost-event overflow, a removed watch, or the folder itself deleted, moved or unmounted
      // all count as changes. After any of these, events about the file can no longer be trusted
      // to arrive.
      if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
        changed = true;
      else if (event->len > 0 && std::strcmp(event->name, kHostsName) == 0)
        changed = true;
      // Each record is the fixed header plus len bytes of name padding, so this steps to the next
      // record. For example, a 16-byte header with len 16 advances 32 bytes.
      at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
    }
  }
  return changed;
}

// Watches the file's folder from before the read, so a change made during it is seen next time.
void Watch(HostsCache& cache, const QString& path) {
  // The inotify instance is created once and kept for the process. Only the folder watch on it is
  // replaced when the path changes.
  if (cache.notify < 0) cache.notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (cache.notify < 0) return;
  // Only one folder is watched at a time. The previous watch is dropped before the new path's
  // folder is added.
  if (cache.watch >= 0) ::inotify_rm_watch(cache.notify, cache.watch);
  // The whole folder is watched rather than the file, so a file that is created, renamed into
  // place or deleted is still seen. IN_ONLYDIR makes the call fail, leaving watch at -1, when the
  // path's parent is not a folder.
  cache.watch = ::inotify_add_watch(
      cache.notify, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
      IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
          IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
  // Discards events already queued, such as the one removing the old watch posts, so that the load
  // about to happen is not at once reported as stale.
  WatchReportsChange(cache);
}

void Load(HostsCache& cache, const QString& path) {
  Watch(cache, path);
  // Size and stamp are taken only without a watch, and before the read. A write that lands during
  // the read then differs from them on the next check.
  if (cache.watch < 0) {
    const QFileInfo info(path);
    cache.size = info.exists() ? info.size() : -1;
    cache.stamp = info.exists() ? info.lastModified() : QDateTime();
  }
  IniFile file(IniDocument::Encoding::Utf8);
  // The document is replaced even when loading fails. A missing or unreadable file therefore
  // yields an empty document, and every role falls back to its default.
  file.Load(path, nullptr);  // an unreadable file serves the defaults, as a missing one
  cache.doc = file.Doc();
  cache.path = path;
  cache.loaded = true;
}

bool Changed(HostsCache& cache, const QString& path) {
  // The first request, or a request after the path moved, always loads.
  if (!cache.loaded || cache.path != path) return true;
  if (cache.watch >= 0) return WatchReportsChange(cache);
  const QFileInfo info(path);
  // A missing file compares as size -1 with a null time, so the file appearing or vanishing counts
  // as a change, as does any write that alters its size or modification time.
  return (info.exists() ? info.size() : -1) != cache.size ||
         (info.exists() ? info.lastModified() : QDateTime()) != cache.stamp;
}

}  // namespace

QString HostsIniPath() { return SettingsFolder(false) + QStringLiteral("/hosts.ini"); }

// fromLatin1 is enough because every section, key and default in the table is plain ASCII.
QString HostSection(HostRole role) { return QString::fromLatin1(DefOf(role).section); }
QString HostKey(HostRole role) { return QString::fromLatin1(DefOf(role).key); }
QString DefaultHostOf(HostRole role) { return QString::fromLatin1(DefOf(role).fallback); }

QString HostOf(HostRole role) {
  HostsCache& cache = Cache();
  // The lock covers the path check, a possible reload and the lookup together. Two workers
  // therefore never load at once or read a document that is half replaced.
  std::lock_guard<std::mutex> lock(cache.mutex);
  const QString path = CurrentPath(cache);
  if (Changed(cache, path)) Load(cache, path);
  const std::optional<QString> value = cache.doc.Value(HostSection(role), HostKey(role));
  // Surrounding blanks are dropped. For example, "  s.taobao.com " gives "s.taobao.com", while a
  // value of only blanks is treated as missing and gives the role's default.
  if (!value || value->trimmed().isEmpty()) return DefaultHostOf(role);
  return value->trimmed();
}

}  // namespace velmora
