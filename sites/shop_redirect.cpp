// The end that every site's shop-to-list redirect shares.
#include "sites/shop_redirect.h"

#include "runtime/worker/my_thread.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"

namespace velmora {

// The shorter form passes the shared shop failure text, so a site without its own wording gets the
// common message.
bool EndShopRedirect(TMyThread& worker, QString& page, QStringList& workList) {
  return EndShopRedirect(
      worker, page, workList,
      QStringLiteral("将“店铺地址”跳转到“所有商品”页面失败，可能当前地址的页面没有“所有商品”的链接，"
                     "请手动打开“所有商品”的页面，输入地址再下载。"));
}

bool EndShopRedirect(TMyThread& worker, QString& page, QStringList& workList,
                     const QString& failureText) {
  // Both outputs are cleared before the check, so a failed redirect also leaves them empty.
  // Success depends only on whether CurrentUrl holds an address.
  page.clear();
  workList.clear();
  if (!worker.CurrentUrl.isEmpty()) {
    SyncSetAddress(worker);
    ReportState(worker, StateCode::ShopRedirected);
    return true;
  }
  worker.ErrorText = failureText;
  return false;
}

}  // namespace velmora
