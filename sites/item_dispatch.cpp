// Item-side dispatch over the current site's row, and the item members all sites share.
#include "sites/item_dispatch.h"

#include "runtime/record/detail_var.h"
#include "runtime/http/http_request.h"
#include "runtime/worker/my_thread.h"

namespace velmora {

// family points to a member of SiteMembers, so one function serves every item step. For example,
// &SiteMembers::UpdateProps reads that field of the current site's row and calls it when it is
// set.
bool CallItemMember(SiteMembers::ItemStep SiteMembers::*family, TDetailVar& record) {
  const SiteMembers::ItemStep member = CurrentSiteMembers().*family;
  if (member) return member(record);
  // No page or no item id: there is no item to fill.
  return family != &SiteMembers::DownloadDetailPage && family != &SiteMembers::GetItemId;
}

bool DownloadDetailPage(TDetailVar& record) {
  return CallItemMember(&SiteMembers::DownloadDetailPage, record);
}

bool UpdateProps(TDetailVar& record) { return CallItemMember(&SiteMembers::UpdateProps, record); }

void UnwrapDesc(TDetailVar& record) {
  const SiteMembers& m = CurrentSiteMembers();
  if (m.UnwrapDesc) m.UnwrapDesc(record);
}

void AddCustomAreas(TDetailVar& record) {
  const SiteMembers& m = CurrentSiteMembers();
  if (m.AddCustomAreas) m.AddCustomAreas(record);
}

void CallSalePriceMembers(TDetailVar& record) {
  // Unset slots in SalePrices are skipped, and each member's bool result is discarded.
  for (SiteMembers::ItemStep member : CurrentSiteMembers().SalePrices)
    if (member) member(record);
}

bool RemoveContactLinks(QString& description, QStringList& workList) {
  const SiteMembers& m = CurrentSiteMembers();
  // False tells the caller that description and workList were left untouched.
  if (!m.RemoveContactLinks) return false;
  m.RemoveContactLinks(description, workList);
  return true;
}

std::optional<QString> ModelValue(const TDetailVar& record) {
  const SiteMembers& m = CurrentSiteMembers();
  // nullopt tells "no member" apart from a member that returned an empty string.
  if (!m.ModelValue) return std::nullopt;
  return m.ModelValue(record);
}

void GetMainImages(TMyThread& worker, const SettingsState& options, QStringList& list,
                   const QString& page) {
  const SiteMembers& m = CurrentSiteMembers();
  // Without a member the list is cleared rather than left as it was, so it never keeps images from
  // earlier content.
  if (m.GetMainImages)
    m.GetMainImages(worker, options, list, page);
  else
    list.clear();
}

void GetSaleImages(QStringList& list, const QString& source, QString& entries) {
  const SiteMembers& m = CurrentSiteMembers();
  if (m.GetSaleImages)
    m.GetSaleImages(list, source, entries);
  else
    list.clear();
}

bool FetchItemPage(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  QString error;
  // Success needs both the request and a non-empty page. An empty page with no error text counts
  // as failure and gives the bare message.
  if (HttpGetWideText(worker.Http(), worker.CurrentUrl, record.PageText, error) &&
      !record.PageText.isEmpty())
    return true;
  // An empty error gives "下载失败！"; an error "timeout" gives "下载失败！原因：timeout".
  worker.ErrorText = error.isEmpty() ? QStringLiteral("下载失败！")
                                     : QStringLiteral("下载失败！原因：") + error;
  return false;
}

bool FailMissingItem(TMyThread& worker) {
  worker.ErrorText = QStringLiteral(
      "很抱歉，当前下载的商品不存在，可能下载速度太快无法打开、已下架或者被转移！");
  return false;
}

bool SetFreeShipping(TDetailVar& record) {
  record.FreeShipping = true;
  return true;
}

void ClearDescWork(TDetailVar& record) {
  record.DescImageFolder.clear();
  record.WorkText2.clear();
  record.WorkText3.clear();
  record.WorkText4.clear();
  // Clears both flags along with the work texts, so no description member sees state from an
  // earlier item.
  record.DescImageFlag = false;
  record.HasFirstImagePlaceholder = false;
}

void ClearPropWork(TDetailVar& record) {
  record.WorkText.clear();
  // Also clears the owning worker's ErrorText, so a property step never starts with an earlier
  // step's message.
  record.OwnerWorker.ErrorText.clear();
}

}  // namespace velmora
