// The table of per-site members and the list-side and worker-side dispatchers over it. Only the
// rows of the adapters in this build are filled; another site's row plugs in here.
#include "sites/site_dispatch.h"

#include "sites/amazon/amazon_item.h"
#include "sites/alibaba/alibaba_list.h"
#include "sites/alibaba/alibaba_offer.h"
#include "sites/alibaba/alibaba_props.h"
#include "sites/amazon/amazon_list.h"
#include "sites/jd/jd_item.h"
#include "sites/jd/jd_list.h"
#include "sites/list_kind.h"
#include "sites/paipai/paipai_address.h"
#include "sites/paipai/paipai_item.h"
#include "sites/paipai/paipai_list.h"
#include "sites/page_numbers.h"
#include "sites/site_members.h"
#include "sites/taobao/taobao_address.h"
#include "sites/taobao/taobao_item.h"
#include "sites/taobao/taobao_list_page.h"
#include "sites/taobao/taobao_list_steps.h"
#include "sites/taobao/taobao_props.h"
#include "sites/taobao/taobao_sku.h"

#include "foundation/site.h"
#include "runtime/worker/run_state.h"

#include <atomic>

namespace velmora {

namespace {

// Designated initializers must follow the declaration order of SiteMembers, or the row does not
// compile. Every member left out keeps its nullptr default, so its dispatcher gives the family's
// empty result. Amazon's parser takes loose arguments, so a capture-free lambda unpacks the
// request; such a lambda converts to the plain function pointer the member needs.
constexpr SiteMembers kAmazonRow{
    .IsItemUrl = IsItemUrl_Ama,
    .UrlKind = UrlKind_Ama,
    .PageUrl = PageUrl_Ama,
    .ListKindName = ListKindName_Ama,
    .ParseListPage =
        [](const ListPageRequest& r, QStringList& work, QString& lines) {
          // Only the text, the address and the prices reach Amazon. The request's CurrentPageOnly
          // is dropped, so Amazon parses the same way in either page mode.
          ParseListPage_Ama(r.Page, r.PageUrl, r.Prices, work, lines);
        },
    .GetTruePage = GetTruePage_Ama,
    .IsOwnImageHost = NoOwnImageHost,
    .ReadFirstListPage = ReadFirstListPage_Ama,
    .RedirectToList = RedirectToList_Ama,
    .GetOtherPageLinks = GetOtherPageLinks_Ama,
    .ReadNextListPage = ReadNextListPage_Ama,
    .DownloadDetailPage = DownloadDetailPage_Ama,
    .GetItemId = GetItemId_Ama,
    .GetSellerNick = GetSellerNick_Ama,
    .GetBabyTitle = GetBabyTitle_Ama,
    // category id, condition, quantity, location, sold count: not read from Amazon pages
    .GetPrice = GetPrice_Ama,
    .SalePrices = {{GetPromoPrice_Ama}},
    .UpdateProps = UpdateProps_Ama,
    .GetItemDesc = GetItemDesc_Ama,
    .UnwrapDesc = UnwrapDesc_Ama,
    .GetMainImages = GetMainImages_Ama,
    .GetSaleImages = GetSaleImages_Ama,
};

// Taobao fills all five sale-price places. The braces fill the std::array from its first place, so
// the order written here is the order the sale-price steps run in. Its kind name comes from
// PageKindName_Tb, which reads the global ListKind.
constexpr SiteMembers kTaobaoRow{
    .IsItemUrl = IsItemUrl_Tb,
    .UrlKind = UrlKind_Tb,
    .PageUrl = PageUrl_Tb,
    .ListKindName = PageKindName_Tb,
    .ParseListPage = ParseListPage_Tb,
    .GetTruePage = GetTruePage_Tb,
    .IsOwnImageHost = IsOwnImageHost_Tb,
    .ReadFirstListPage = ReadFirstListPage_Tb,
    .RedirectToList = RedirectToList_Tb,
    .GetOtherPageLinks = GetOtherPageLinks_Tb,
    .ReadNextListPage = ReadNextListPage_Tb,
    .DownloadDetailPage = DownloadDetailPage_Tb,
    .GetItemId = GetItemId_Tb,
    .GetSellerNick = GetSellerNick_Tb,
    .GetSkuLines = GetSkuLines_Tb,
    .GetSubtitle = GetSubtitle_Tb,
    .GetBabyTitle = GetBabyTitle_Tb,
    .GetCategoryId = GetCategoryId_Tb,
    .GetStuffStatus = GetStuffStatus_Tb,
    .GetQuantity = GetQuantity_Tb,
    .GetPrice = GetPrice_Tb,
    .SalePrices = {{GetLimitPromPrice_Tb, GetSkuMapPrice_Tb, GetVipPrice_Tb, GetShopVipPrice_Tb,
                    GetSubtitlePrice_Tb}},
    .GetLocation = GetLocation_Tb,
    .UpdateProps = UpdateProps_Tb,
    .GetItemDesc = GetItemDesc_Tb,
    .UnwrapDesc = UnwrapDesc_Tb,
    .AddCustomAreas = AddCustomAreas_Tb,
    .ModelValue = ModelValueOfRecord_Tb,
    .GetMainImages = GetMainImages_Tb,
    .GetSaleImages = GetSaleImages_Tb,
};

// 1688 shares the image hosts of the marketplace group; it has no condition and no promotion
// member, so those steps keep their defaults.
constexpr SiteMembers kAlibabaRow{
    .IsItemUrl = IsItemUrl_Ali,
    .UrlKind = UrlKind_Ali,
    .PageUrl = PageUrl_Ali,
    .ListKindName = PageKindName_Ali,
    .ParseRunListPage =
        [](const DownloadState& run, const ListPageRequest& r, QStringList& work, QString& lines) {
          // 1688 fills ParseRunListPage and leaves ParseListPage null, so only the run form of the
          // dispatcher parses its pages. The two forms without a run clear the lines and leave
          // workList as it was. CurrentPageOnly is not passed on.
          ParseListPage_Ali(run, r.Page, r.PageUrl, r.Prices, work, lines);
        },
    .GetTruePage = ListPageNumbers_Ali,
    .IsOwnImageHost = IsOwnImageHost_Tb,
    .ReadFirstListPage = ReadFirstListPage_Ali,
    .RedirectToList = RedirectToList_Ali,
    .GetOtherPageLinks = GetOtherPageLinks_Ali,
    .ReadNextListPage = ReadNextListPage_Ali,
    .DownloadDetailPage = DownloadDetailPage_Ali,
    .GetItemId = GetItemId_Ali,
    .GetSellerNick = GetSellerNick_Ali,
    .GetBabyTitle = GetBabyTitle_Ali,
    .GetCategoryId = GetCategoryId_Ali,
    .GetQuantity = GetQuantity_Ali,
    .GetPrice = GetPrice_Ali,
    .GetLocation = GetLocation_Ali,
    .GetSoldCount = GetSoldCount_Ali,
    .UpdateProps = UpdateProps_Ali,
    .GetItemDesc = GetItemDesc_Ali,
    .UnwrapDesc = UnwrapDesc_Ali,
    .GetMainImages = GetMainImages_Ali,
    .GetSaleImages = GetSaleImages_Ali,
};

// Paipai's row is the only one here with RemoveContactLinks. Its four sale-price members fill the
// first four places and the fifth stays null. Its list members match the member signatures, so no
// lambda is needed.
constexpr SiteMembers kPaipaiRow{
    .IsItemUrl = IsItemUrl_Pp,
    .UrlKind = UrlKind_Pp,
    .PageUrl = PageUrl_Pp,
    .ListKindName = PageKindName_Pp,
    .ParseListPage = ParseListPage_Pp,
    .GetTruePage = GetTruePage_Pp,
    .IsOwnImageHost = IsOwnImageHost_Pp,
    .ReadFirstListPage = ReadFirstListPage_Pp,
    .RedirectToList = RedirectToList_Pp,
    .GetOtherPageLinks = GetOtherPageLinks_Pp,
    .ReadNextListPage = ReadNextListPage_Pp,
    .DownloadDetailPage = DownloadDetailPage_Pp,
    .GetItemId = GetItemId_Pp,
    .GetSellerNick = GetSellerNick_Pp,
    .GetBabyTitle = GetBabyTitle_Pp,
    .GetCategoryId = GetCategoryId_Pp,
    .GetStuffStatus = GetStuffStatus_Pp,
    .GetQuantity = GetQuantity_Pp,
    .GetPrice = GetPrice_Pp,
    .SalePrices = {{GetLimitPromPrice_Pp, GetPromotePrice_Pp, GetBuyerVipPrice_Pp, GetShopVipPrice_Pp}},
    .GetLocation = GetLocation_Pp,
    .GetSoldCount = GetSoldCount_Pp,
    .UpdateProps = UpdateProps_Pp,
    .GetItemDesc = GetItemDesc_Pp,
    .RemoveContactLinks = RemoveQQContactLinks,
    .GetMainImages = GetMainImages_Pp,
    .GetSaleImages = GetSaleImages_Pp,
};

// JD reuses NoOwnImageHost: with ownHost true no image is ever its own, and with false every image
// is foreign.
constexpr SiteMembers kJdRow{
    .IsItemUrl = IsItemUrl_Jd,
    .UrlKind = UrlKind_Jd,
    .PageUrl = PageUrl_Jd,
    .ListKindName = ListKindName_Jd,
    .ParseListPage = ParseListPage_Jd,
    .GetTruePage = GetTruePage_Jd,
    .IsOwnImageHost = NoOwnImageHost,
    .ReadFirstListPage = ReadFirstListPage_Jd,
    .RedirectToList = RedirectToList_Jd,
    .GetOtherPageLinks = GetOtherPageLinks_Jd,
    .ReadNextListPage = ReadNextListPage_Jd,
    .DownloadDetailPage = DownloadDetailPage_Jd,
    .GetItemId = GetItemId_Jd,
    .GetSellerNick = GetSellerNick_Jd,
    .GetBabyTitle = GetBabyTitle_Jd,
    // category id, condition, quantity, location, sold count: not on JD pages
    .GetPrice = GetPrice_Jd,
    .SalePrices = {{GetPromoPrice_Jd}},
    .UpdateProps = UpdateProps_Jd,
    .GetItemDesc = GetItemDesc_Jd,
    .UnwrapDesc = UnwrapDesc_Jd,
    .AddCustomAreas = AddCustomAreas_Jd,
    .GetMainImages = GetMainImages_Jd,
    .GetSaleImages = GetSaleImages_Jd,
};

// All members are null. This row is handed out for a code outside the table, so each dispatcher
// takes its empty branch instead of indexing past the array.
constexpr SiteMembers kNoMembers{};

// By site code: Taobao/Tmall, Paipai, 1688, JD, Amazon.
constexpr const SiteMembers* kSiteRows[kSiteCount] = {
    &kTaobaoRow,
    &kPaipaiRow,
    &kAlibabaRow,
    &kJdRow,
    &kAmazonRow,
};

// One override slot per site, all null at start; a set slot wins over the built-in row. Loads and
// stores are atomic, and the row pointed to is not owned here.
std::atomic<const SiteMembers*> testRows[kSiteCount]{};

}  // namespace

const SiteMembers& SiteMembersOf(int siteCode) {
  // Codes such as -1 or kSiteCount never reach either array.
  if (siteCode < 0 || siteCode >= kSiteCount) return kNoMembers;
  // The slot is loaded at every call, so an override set or cleared between two dispatches takes
  // effect on the next one.
  if (const SiteMembers* row = testRows[siteCode].load()) return *row;
  return *kSiteRows[siteCode];
}

void OverrideSiteMembersForTests(int siteCode, const SiteMembers* row) {
  // A code outside the range is ignored without notice. Passing nullptr clears the slot and brings
  // back the built-in row.
  if (siteCode >= 0 && siteCode < kSiteCount) testRows[siteCode] = row;
}

// No row is cached, so a change of SiteCode() between two calls switches the site at once.
const SiteMembers& CurrentSiteMembers() { return SiteMembersOf(SiteCode()); }

// The address is never looked at: ownHost true gives false and false gives true, so every image
// counts as foreign whatever its host.
bool NoOwnImageHost(const QString&, bool ownHost) { return !ownHost; }

bool IsItemUrl(const QString& url) {
  const SiteMembers& m = CurrentSiteMembers();
  // A site without the member treats no address as an item page.
  return m.IsItemUrl ? m.IsItemUrl(url) : false;
}

std::uint8_t UrlKind(const QString& url) {
  const SiteMembers& m = CurrentSiteMembers();
  // A site without the member gets kKindUnrecognised, the same code UrlKind_Tb gives an address
  // its rules do not know.
  return m.UrlKind ? m.UrlKind(url) : kKindUnrecognised;
}

void PageUrl(DownloadState& run, int page, QString& url) {
  const SiteMembers& m = CurrentSiteMembers();
  // Without a member, url keeps whatever the caller put in it.
  if (m.PageUrl) m.PageUrl(run, page, url);
}

void ListKindName(QString& name) {
  const SiteMembers& m = CurrentSiteMembers();
  // name keeps its value when the site has no member.
  if (m.ListKindName) m.ListKindName(name);
}

void ParseListPage(const ListPageRequest& request, QStringList& workList, QString& listLineText) {
  // Without a member the lines are cleared, but workList is not touched.
  const SiteMembers& m = CurrentSiteMembers();
  if (m.ParseListPage)
    m.ParseListPage(request, workList, listLineText);
  else
    listLineText.clear();
}

void ParseListPage(const QString& page, const QString& pageUrl, const QString& prices,
                   QStringList& workList, QString& listLineText) {
  // The page mode is off. This goes through the request form, so ParseRunListPage is never used
  // and a 1688 page gives no lines here.
  ParseListPage(ListPageRequest{page, pageUrl, prices, false}, workList, listLineText);
}

void ParseListPage(const DownloadState& run, const QString& page, const QString& pageUrl,
                   const QString& prices, QStringList& workList, QString& listLineText) {
  // The page mode is read from the run's settings at this call, not stored in the row.
  const ListPageRequest request{page, pageUrl, prices, run.Settings().CurrentPageOnly};
  const SiteMembers& m = CurrentSiteMembers();
  // The run-dependent layout comes first. A site without one falls back to the request form and
  // its empty result.
  if (m.ParseRunListPage)
    m.ParseRunListPage(run, request, workList, listLineText);
  else
    ParseListPage(request, workList, listLineText);
}

void GetTruePage(DownloadState& run, const QString& page, const QString& listUrl,
                 const QString& redirectText, QStringList& workList) {
  const SiteMembers& m = CurrentSiteMembers();
  // Without a member, the run's CurrentListPage and LastListPage stay as they were.
  if (m.GetTruePage) m.GetTruePage(run, page, listUrl, redirectText, workList);
}

bool IsOwnImageHost(const QString& imageUrl, bool ownHost) {
  const SiteMembers& m = CurrentSiteMembers();
  // A site without the member gets NoOwnImageHost's answer, so every image is foreign.
  return m.IsOwnImageHost ? m.IsOwnImageHost(imageUrl, ownHost) : NoOwnImageHost(imageUrl, ownHost);
}

bool ReadFirstListPage(TMyThread& worker, QStringList& workList, QString& page, QString& prices) {
  const SiteMembers& m = CurrentSiteMembers();
  // Without a member the attempt fails, and nothing here writes worker.ErrorText.
  return m.ReadFirstListPage ? m.ReadFirstListPage(worker, workList, page, prices) : false;
}

bool RedirectToList(TMyThread& worker, QStringList& workList, QString& page, QString& prices,
                    QString& redirectText, std::optional<QString>& parseText) {
  const SiteMembers& m = CurrentSiteMembers();
  // parseText is passed through untouched; only the member may set it.
  return m.RedirectToList
             ? m.RedirectToList(worker, workList, page, prices, redirectText, parseText)
             : false;
}

bool RedirectToList(TMyThread& worker, QStringList& workList, QString& page,
                    QString& redirectText) {
  // In the short form, parseText and prices start empty and are dropped on return, so a member's
  // replacement text and prices never reach this caller.
  std::optional<QString> parseText;
  QString prices;
  return RedirectToList(worker, workList, page, prices, redirectText, parseText);
}

bool GetOtherPageLinks(TMyThread& worker, const QString& firstPage, QStringList& workList) {
  const SiteMembers& m = CurrentSiteMembers();
  return m.GetOtherPageLinks ? m.GetOtherPageLinks(worker, firstPage, workList) : false;
}

bool ReadNextListPage(TMyThread& worker, QStringList& workList, QString& page, QString& prices,
                      bool& retry) {
  const SiteMembers& m = CurrentSiteMembers();
  // retry goes to the member by reference, so a cleared flag reaches the list run.
  return m.ReadNextListPage ? m.ReadNextListPage(worker, workList, page, prices, retry) : false;
}

bool ReadNextListPage(TMyThread& worker, QStringList& workList, QString& page, QString& prices) {
  // retry starts true. A member that clears it is not heard, since the flag ends with this call.
  bool retry = true;
  return ReadNextListPage(worker, workList, page, prices, retry);
}

}  // namespace velmora
