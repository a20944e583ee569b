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
  TaobaoDomain,  // [tb] Domain: the Taobao domain without its ending
  TmallDomain,  // [tb] TmallDomain: the Tmall domain without its ending
  PharmacyDomain,  // [tb] PharmacyDomain: the pharmacy domain without its ending
  TaobaoMainEnding,  // [tb] MainEnding: the domains' main ending
  TaobaoHkEnding,  // [tb] HkEnding: the domains' other country ending
  TaobaoPackageHost,  // [tb] PackageHost: item pages of packages
  TaobaoTestLevel,  // [tb] TestLevel: the optional test level after a host's first word
  TaobaoLandingLevel,  // [tb] LandingLevel: the optional landing-page level after it
  TmallItemHost,  // [tb] TmallItemHost: without its ending
  TmallDetailHost,  // [tb] TmallDetailHost: without its ending
  PharmacyDetailHost,  // [tb] PharmacyDetailHost: without its ending
  TaobaoOverseasWord,  // [tb] OverseasWord: the overseas edition's first word before either domain
  TaobaoGroupBuyHost,  // [tb] GroupBuyHost: may be preceded by its detail prefix
  TaobaoGroupBuyDetailPrefix,  // [tb] GroupBuyDetailPrefix
  TaobaoPhoneContractHost,  // [tb] PhoneContractHost
  TmallProductUnitHost,  // [tb] TmallProductUnitHost
  TaobaoTradeHost,  // [tb] TradeHost
  TaobaoTradeArchiveHost,  // [tb] TradeArchiveHost
  TmallElectronicsHost,  // [tb] TmallElectronicsHost: without its ending
  TmallSupermarketHost,  // [tb] TmallSupermarketHost: without its ending
  TaobaoAdClickHost,  // [tb] AdClickHost
  TaobaoShortClickHost,  // [tb] ShortClickHost
  TaobaoHotSaleHost,  // [tb] HotSaleHost
  TaobaoAuctionDetailHost,  // [tb] AuctionDetailHost
  TaobaoForwardingHost,  // [tb] ForwardingHost
  TaobaoSecondHandHost,  // [tb] SecondHandHost
  TaobaoSearchHosts,  // [tb] SearchHosts: comma-separated
  TaobaoAffiliateSearchHost,  // [tb] AffiliateSearchHost: one of the search hosts, told apart by name
  TaobaoLegacySearchHost,  // [tb] LegacySearchHost: one of the search hosts, told apart by name
  TmallListHost,  // [tb] TmallListHost: without its ending
  TaobaoMallListHost,  // [tb] MallListHost: without its ending
  TaobaoLandingListHost,  // [tb] LandingListHost
  TaobaoElectronicsDetailHost,  // [tb] ElectronicsDetailHost
  TaobaoMobileDetailHost,  // [tb] MobileDetailHost
  TaobaoListHost,  // [tb] ListHost: may carry the test level
  TaobaoWeddingHost,  // [tb] WeddingHost
  TaobaoPetHosts,  // [tb] PetHosts: comma-separated
  TaobaoBrandHost,  // [tb] BrandHost
  TaobaoReviewHost,  // [tb] ReviewHost
  TaobaoHomeHost,  // [tb] HomeHost
  TaobaoUnderwearHost,  // [tb] UnderwearHost
  TaobaoLoveHost,  // [tb] LoveHost
  TaobaoBargainHost,  // [tb] BargainHost
  TaobaoProductUnitHost,  // [tb] ProductUnitHost
  TaobaoStoreHost,  // [tb] StoreHost
  TaobaoImageHostWords,  // [tb] ImageHostWords: comma-separated: the five image-host words
  TaobaoLoginHost,  // [tb] LoginHost: addressed with HTTPS
  TmallLoginHost,  // [tb] TmallLoginHost: addressed with HTTP
  PaipaiAuction1,       // [pp] AuctionHost1
  PaipaiAuction2,       // [pp] AuctionHost2
  // Paipai hosts that come in numbered families (auction1, list1, sse1, ...) are configured by
  // their first member: its digits stand for any one digit when an address is tested.
  PaipaiSiteWord,       // [pp] SiteWord: the marketplace's name in its hosts and image hosts
  PaipaiSecondItemHost,  // [pp] SecondItemHost: the item host of the second domain
  PaipaiClickHosts,     // [pp] ClickHosts: comma-separated advertising click hosts
  PaipaiShopHost,       // [pp] ShopHost: shop fronts by shop number
  PaipaiNumberedShopHost,  // [pp] NumberedShopHost: the first numbered shop host
  PaipaiListHost,       // [pp] ListHost: the first numbered category-list host
  PaipaiSearchHost,     // [pp] SearchHost: the plain search host
  PaipaiNumberedSearchHost,  // [pp] NumberedSearchHost: the first numbered search host
  PaipaiOnlineSearchHost,  // [pp] OnlineSearchHost: the online-shopping search host
  PaipaiSaleChannelHost,  // [pp] SaleChannelHost
  PaipaiCpsSearchHost,  // [pp] CpsSearchHost
  PaipaiChannelWomen,   // [pp] ChannelWomen: the channel hosts, one per channel
  PaipaiChannelMen,     // [pp] ChannelMen
  PaipaiChannelDigital,  // [pp] ChannelDigital
  PaipaiChannelSports,  // [pp] ChannelSports
  PaipaiChannelBeauty,  // [pp] ChannelBeauty
  PaipaiChannelHome,    // [pp] ChannelHome
  PaipaiChannelFood,    // [pp] ChannelFood
  PaipaiChannelBaby,    // [pp] ChannelBaby
  PaipaiChannelBags,    // [pp] ChannelBags
  PaipaiChannelWatches,  // [pp] ChannelWatches
  PaipaiChannelJewelry,  // [pp] ChannelJewelry
  PaipaiChannelBooks,   // [pp] ChannelBooks
  PaipaiItemApiHost,    // [pp] ItemApiHost: the item interface
  AlibabaOfferDetail,   // [ali] OfferDetailHost
  AlibabaSearch,        // [ali] SearchHost
  AlibabaSecurity,      // [ali] SecurityHost
  AlibabaDomain,        // [ali] Domain: the marketplace's own domain
  AlibabaOtherDomain,   // [ali] OtherDomain: its second domain, where promotion links also point
  AlibabaClickWord,     // [ali] ClickWord: the promotion click host's first word on either domain
  AlibabaLegacySearch,  // [ali] LegacySearchHost
  AlibabaSourcing,      // [ali] SourcingHost
  AlibabaIndustryBelt,  // [ali] IndustryBeltHost: may be preceded by any sub-domain
  AlibabaSample1,       // [ali] SampleHost1
  AlibabaSample2,       // [ali] SampleHost2
  AlibabaMobileShop,    // [ali] MobileShopHost: every shop page links its mobile pages there
  AlibabaOffer,         // [ali] OfferHost: the offer form that names a category's features
  AlibabaProductUnit,   // [ali] ProductUnitHost: the child features of a feature value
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
  TaobaoPictureSearchHost,  // [tb] PictureSearchHost: the outside picture-search list service
  TaobaoWeddingSearchHost,  // [tb] WeddingSearchHost: the wedding search service
  TaobaoRecommendHost,     // [tb] RecommendHost: the recommendation service (category fallback)
  TaobaoNewYorkItemHost,   // [tb] NewYorkItemHost: where a forwarding item page sends the reader
  TaobaoDescHosts,         // [tb] DescHosts: the description hosts, comma-separated; each may
                           // carry a number after its first word
  TaobaoCustomAreaHost,    // [tb] CustomAreaHost: the shop's custom description areas
  TaobaoApiToolsHost,      // [tb] ApiToolsHost: the marketplace's category-property query
  TaobaoGatewayHost,       // [tb] GatewayHost: the open platform's gateway (TLS)
  TaobaoKeyTestItemId,     // [tb] KeyTestItemId: the item the key test asks the platform for
  JdItem,               // [jd] ItemHost
  JdShortAdHost,        // [jd] ShortAdHost: advertising links to item pages, short form
  JdLongAdHost,         // [jd] LongAdHost: advertising links to item pages, long form
  JdShopHost,           // [jd] ShopHost: shop fronts and shop searches
  JdDomain,             // [jd] Domain: any host under it
  JdListHost,           // [jd] ListHost: category lists
  JdSearchHost,         // [jd] SearchHost
  JdFrontHost,          // [jd] FrontHost: the front site, brand pages
  JdPriceService,       // [jd] PriceService
  JdPromoService,       // [jd] PromoService
  JdTemplateService,    // [jd] TemplateService: the shops' description templates
  QqContactHost,        // [pp] QqContactHost: the QQ chat service's contact links
  AmazonMarketplace,    // [ama] Marketplace
  HelpBase,             // [common] HelpBase: the help web site's base address
  ProgramSite,          // [common] ProgramSite: the program's own web site
  ImageJumpService,     // [common] ImageJumpService: the built-in image-jump service
  ConnectionTest,       // [common] ConnectionTest: the page the proxy dialog's test opens
  PropertyMirror1,      // [common] PropertyMirror1: the category-property service's first mirror
  PropertyMirror2,      // [common] PropertyMirror2: its second mirror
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
