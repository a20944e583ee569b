// The per-site families as one row of members per site: the dispatchers take the row of
// SiteCode() at every call and forward to its member. A site's adapter plugs in by filling its
// row; a null member means the site has none and the dispatcher gives the family's empty result.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace velmora {

class DownloadState;
class TMyThread;
struct SettingsState;
struct TDetailVar;

// A list page handed to a site's parser: its text, the address it was read from (for the links
// given without host), the price answer the JD readers fetch beside it, and the page mode of the
// run that read it (BEFOREINFO.DownLoadMode as the run took it at its start).
struct ListPageRequest {
  QString Page{};
  QString PageUrl{};
  QString Prices{};
  bool CurrentPageOnly = false;
};

struct SiteMembers {
  // ---- list side: text only, no I/O, never fail ----
  bool (*IsItemUrl)(const QString& url) = nullptr;
  std::uint8_t (*UrlKind)(const QString& url) = nullptr;
  // Page N of the current list from ListKind and the run's page data; out untouched when the
  // kind cannot be paged.
  void (*PageUrl)(DownloadState& run, int page, QString& url) = nullptr;
  void (*ListKindName)(QString& name) = nullptr;
  // The page's items as ListLineText (one ListLine and CRLF per item).
  void (*ParseListPage)(const ListPageRequest& request, QStringList& workList,
                        QString& listLineText) = nullptr;
  // The same for a site whose layout depends on the run (1688's asynchronous offer list); the
  // list run takes it before ParseListPage.
  void (*ParseRunListPage)(const DownloadState& run, const ListPageRequest& request,
                           QStringList& workList, QString& listLineText) = nullptr;
  // CurrentListPage and LastListPage of the run from the first list page; redirectText is what
  // a 1688 or JD redirect returned.
  void (*GetTruePage)(DownloadState& run, const QString& page, const QString& listUrl,
                      const QString& redirectText, QStringList& workList) = nullptr;
  bool (*IsOwnImageHost)(const QString& imageUrl, bool ownHost) = nullptr;

  // ---- worker side: false fails the list attempt with the worker's ErrorText ----
  bool (*ReadFirstListPage)(TMyThread& worker, QStringList& workList, QString& page,
                            QString& prices) = nullptr;
  // parseText, when a member sets it, is what the list run parses in place of the page it
  // read (1688's asynchronous offer list, JD's search list); prices are the list's price
  // answer, which a member that reads another list replaces with that list's.
  bool (*RedirectToList)(TMyThread& worker, QStringList& workList, QString& page,
                         QString& prices, QString& redirectText,
                         std::optional<QString>& parseText) = nullptr;
  bool (*GetOtherPageLinks)(TMyThread& worker, const QString& firstPage,
                            QStringList& workList) = nullptr;
  // retry is the list run's: a member that clears it asks for no further attempt of the page.
  bool (*ReadNextListPage)(TMyThread& worker, QStringList& workList, QString& page,
                           QString& prices, bool& retry) = nullptr;

  // ---- item side: false fails the item attempt with the worker's ErrorText ----
  using ItemStep = bool (*)(TDetailVar& record);
  ItemStep DownloadDetailPage = nullptr;
  ItemStep GetItemId = nullptr;
  ItemStep GetSellerNick = nullptr;
  // The SKU lines (with UPDATAINFO.IsSalePros) and the subtitle (with USERDEFINE.UDSubTitle 0)
  // of the shared field chain; a site without them skips the step.
  ItemStep GetSkuLines = nullptr;
  ItemStep GetSubtitle = nullptr;
  ItemStep GetBabyTitle = nullptr;
  ItemStep GetCategoryId = nullptr;
  ItemStep GetStuffStatus = nullptr;
  ItemStep GetQuantity = nullptr;
  ItemStep GetPrice = nullptr;
  // The sale-price members, called in this order while a promotion price is wanted; each may
  // fill WorkText2 and their results do not matter. Unused places stay null.
  static constexpr int kSalePriceMembers = 5;
  std::array<ItemStep, kSalePriceMembers> SalePrices{};
  ItemStep GetLocation = nullptr;
  ItemStep GetSoldCount = nullptr;
  ItemStep UpdateProps = nullptr;
  ItemStep GetItemDesc = nullptr;
  void (*UnwrapDesc)(TDetailVar& record) = nullptr;
  // Joins the shop's custom areas (WorkText3, WorkText4) around the unwrapped description.
  void (*AddCustomAreas)(TDetailVar& record) = nullptr;
  // The contact links the description option removes; without one, Taobao and 1688 remove
  // their IM status links and the other sites nothing.
  void (*RemoveContactLinks)(QString& description, QStringList& workList) = nullptr;
  // The model number among the item's properties (outer-id choice 2); without one the outer
  // id stays as the earlier steps set it.
  QString (*ModelValue)(const TDetailVar& record) = nullptr;
  // One picture address per line into list; options is the item's settings snapshot.
  void (*GetMainImages)(TMyThread& worker, const SettingsState& options, QStringList& list,
                        const QString& page) = nullptr;
  // The sale-property pictures of source (the page, or 1688's skuPics) into list, and their
  // entries text.
  void (*GetSaleImages)(QStringList& list, const QString& source, QString& entries) = nullptr;
};

// The row of a site code (0 to 4); an empty row for any other code.
const SiteMembers& SiteMembersOf(int siteCode);
// Tests: row stands in for the row of siteCode until cleared (nullptr). The row must outlive
// its use; set it while no worker runs.
void OverrideSiteMembersForTests(int siteCode, const SiteMembers* row);
// The row of SiteCode(), asked at the call.
const SiteMembers& CurrentSiteMembers();

}  // namespace velmora
