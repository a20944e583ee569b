// Marketplace hosts and the other outside addresses, read from settings/hosts.ini (UTF-8) beside
// the program: one section per site (tb, pp, ali, jd, ama) plus common, one key per host role.
// A missing file, key or empty value gives the public default of the role.
#pragma once

#include <QString>

namespace velmora {

enum class HostRole {
  TaobaoItem,           // [tb] ItemHost
  TaobaoSearch,         // [tb] SearchHost
  TaobaoSecurity,       // [tb] SecurityHost
  TmallSecurity,        // [tb] TmallSecurityHost
  TaobaoSecurityQuery,  // [tb] SecurityQueryHost
  TaobaoAffiliateJump,  // [tb] AffiliateJumpHost: redirects through it carry the item address
  TaobaoMainDomain,     // [tb] MainDomain: the domain of the item addresses the Taobao adapter reads
  TaobaoImStatusHosts,  // [tb] ImStatusHosts: the IM status service, comma-separated hosts
  PaipaiAuction1,       // [pp] AuctionHost1
  PaipaiAuction2,       // [pp] AuctionHost2
  AlibabaOfferDetail,   // [ali] OfferDetailHost
  AlibabaSearch,        // [ali] SearchHost
  AlibabaSecurity,      // [ali] SecurityHost
  AlibabaAssistantLoginId,  // [ali] AssistantLoginId: the 1688 assistant login id of the
                            // package header (a configured text, not a host; empty by default)
  TaobaoPictureCdn1,    // [tb] PictureCdn1: the older picture CDN domain
  TaobaoPictureCdn1Word,  // [tb] PictureCdn1Word: its bare domain word
  TaobaoPictureCdn2,    // [tb] PictureCdn2: the current picture CDN domain
  TaobaoPictureCdn2Word,  // [tb] PictureCdn2Word: its bare domain word
  TaobaoOldPicturePrefix,  // [tb] OldPicturePrefix: the older picture-host prefix
  TaobaoPicturePrefix,     // [tb] PicturePrefix: its current replacement
  TaobaoStaticFileHost,    // [tb] StaticFileHost: the static-file host (transparent placeholder)
  TaobaoMobileDescHost,    // [tb] MobileDescHost: the mobile-description service
  TaobaoAuction,           // [tb] AuctionHost: its auction module marks an auction item page
  JdItem,               // [jd] ItemHost
  AmazonMarketplace,    // [ama] Marketplace
  HelpBase,             // [common] HelpBase: the help web site's base address
  ProgramSite,          // [common] ProgramSite: the program's own web site
  ImageJumpService,     // [common] ImageJumpService: the built-in image-jump service
  ConnectionTest,       // [common] ConnectionTest: the page the proxy dialog's test opens
};

// The configured value of a role. The file is read again when it changes on disk.
QString HostOf(HostRole role);
// The role's section and key, and its built-in default.
QString HostSection(HostRole role);
QString HostKey(HostRole role);
QString DefaultHostOf(HostRole role);
// Path of hosts.ini.
QString HostsIniPath();

}  // namespace velmora
