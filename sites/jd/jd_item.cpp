// JD item pages and the services beside them: the price, the promotion price and the shop's
// description template are separate answers keyed by the SKU id.
#include "sites/jd/jd_item.h"

#include "sites/item_dispatch.h"
#include "sites/jd/jd_list.h"

#include "runtime/http/http_request.h"
#include "runtime/record/desc_text.h"
#include "runtime/record/detail_var.h"
#include "runtime/record/image_list.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/state_codes.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

namespace velmora {

namespace {

// Separates the reason from the failing link in the description error messages.
const QString kCrlf = QStringLiteral("\r\n");
// UDPrice values of 2 or more skip the list-price request altogether.
constexpr int kNoPriceChoice = 2;    // UDPrice "无"
// With this choice the promotion price is requested even when WorkText2 already holds a value.
constexpr int kSalePriceChoice = 1;  // UDPrice "特价"

// Every service base is plain http on the host configured for its role.
QString Service(HostRole role) { return QStringLiteral("http://") + HostOf(role); }

// Both helpers render the group of pattern through the "$1" template; First takes only the first
// match.
QString First(const QString& text, const QString& pattern) {
  return RegExtractFirst(text, pattern, QStringLiteral("$1"));
}
QString Joined(const QString& text, const QString& pattern) {
  return RegExtract(text, pattern, QStringLiteral("$1"));
}

// A service answer into text; false with the price step's message.
bool FetchPriceAnswer(TMyThread& worker, const QString& url, QString& text) {
  // Success needs both the request and a non-empty answer.
  QString error;
  if (HttpGetText(worker.Http(), url, text, error) && !text.isEmpty()) return true;
  // On failure text is emptied, so no partial answer reaches a parser. The reason in the message
  // may be empty.
  text.clear();
  worker.ErrorText = QStringLiteral("下载") + ItemWord() + QStringLiteral("价格失败！原因：") + error;
  return false;
}

}  // namespace

bool DownloadDetailPage_Jd(TDetailVar& record) { return FetchItemPage(record); }

bool GetItemId_Jd(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  // The id is the digits after "skuid:" up to a comma: "skuid: 100012," gives 100012. It keys
  // every later service request.
  worker.ItemId = First(record.PageText, QStringLiteral(R"~(skuid:\s*(\d+),)~"));
  // When no id is found, FailMissingItem sets the message and its false becomes the result.
  return !worker.ItemId.isEmpty() || FailMissingItem(worker);
}

bool GetPrice_Jd(TDetailVar& record) {
  if (record.Options().USERDEFINE.UDPrice >= kNoPriceChoice) return true;
  TMyThread& worker = record.OwnerWorker;
  ReportState(worker, StateCode::DownloadingPrice);
  if (!FetchPriceAnswer(worker,
                        Service(HostRole::JdPriceService) + QStringLiteral("/prices/get?skuid=J_") +
                            worker.ItemId,
                        record.WorkText))
    return false;
  // WorkText first holds the raw answer, which is then replaced by the price PriceFromJson_Jd
  // extracts for this id.
  record.WorkText = PriceFromJson_Jd(record.WorkText, worker.ItemId);
  ReportState(worker, StateCode::PriceDone);
  return true;
}

bool GetPromoPrice_Jd(TDetailVar& record) {
  const SettingsState& settings = record.Options();
  const bool wanted = settings.USERDEFINE.UDPrice == kSalePriceChoice ||
                      (record.WorkText2.isEmpty() && WantPromoPrice(settings, false));
  if (!wanted) return true;
  TMyThread& worker = record.OwnerWorker;
  ReportState(worker, StateCode::DownloadingPromoPrice);
  if (!FetchPriceAnswer(worker,
                        Service(HostRole::JdPromoService) + QStringLiteral("/promoinfo/get?id=") +
                            worker.ItemId,
                        record.WorkText3))
    return false;
  // WorkText3 keeps the raw answer; WorkText2 gets the "mpt" values, each ending before the next
  // comma.
  record.WorkText2 = Joined(record.WorkText3, QStringLiteral(R"~("mpt":"(.*?),)~"));
  ReportState(worker, StateCode::PromoPriceDone);
  return true;
}

bool GetSellerNick_Jd(TDetailVar& record) {
  // The seller area stays in WorkText. With a u-jd element the name is that element's text;
  // otherwise it is the area's title attributes.
  record.WorkText = First(record.PageText, QStringLiteral(R"~(class="seller-infor"(.*?)</div>)~"));
  const QString& area = record.WorkText;
  record.OwnerWorker.SellerNick =
      area.contains(QStringLiteral(R"~(class="u-jd")~"))
          ? Joined(area, QStringLiteral(R"~(class="u-jd">(.*?)<)~"))
          : Joined(area, QStringLiteral(R"~(title="(.*?)")~"));
  return true;
}

bool GetBabyTitle_Jd(TDetailVar& record) {
  // The title is the trimmed text between <h1> and </h1>.
  record.OwnerWorker.RowItemName = TrimText(Joined(record.PageText, QStringLiteral("<h1>(.*?)</h1>")));
  return true;
}

bool UpdateProps_Jd(TDetailVar& record) {
  // JD has no category-property step beyond clearing the work fields; it always succeeds.
  ClearPropWork(record);
  return true;
}

bool GetItemDesc_Jd(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  const QString item = ItemWord();
  QString error;
  // The description address is the single-quoted value after "desc:".
  record.DescUrl = Joined(record.PageText, QStringLiteral(R"~(desc:\s*'(.*?)')~"));
  if (!record.DescUrl.isEmpty() &&
      HttpGetText(worker.Http(), record.DescUrl, record.WorkText, error) &&
      !record.WorkText.isEmpty()) {
    UnescapeDescText(record.WorkText, false);
  } else {
    record.WorkText.clear();
    record.WorkList.clear();
    // "未找到" stands in only for the message; DescUrl is emptied again just after.
    if (record.DescUrl.isEmpty()) record.DescUrl = QStringLiteral("未找到");
    worker.ErrorText = QStringLiteral("下载") + item + QStringLiteral("描述失败: ") + error + kCrlf +
                       QStringLiteral(" 失败链接：") + record.DescUrl;
    record.DescUrl.clear();
    return false;
  }
  // Custom areas are fetched only when DescDefineModule is set. DescUrl is reused for the template
  // address, and the description already read stays in WorkText.
  if (!record.Options().DescOption.DescDefineModule) return true;
  record.DescUrl = Service(HostRole::JdTemplateService) +
                   QStringLiteral("/json/wareTemplate/queryWareTemplateContent.action?skuId=") +
                   worker.ItemId;
  ReportState(worker, StateCode::DownloadingCustomAreas);
  if (HttpGetText(worker.Http(), record.DescUrl, record.WorkText2, error) &&
      !record.WorkText2.isEmpty()) {
    UnescapeDescText(record.WorkText2, false);
    // The top area goes to WorkText3 and the bottom to WorkText4, for AddCustomAreas_Jd to wrap
    // around the description later.
    WareTemplate_Jd(record.WorkText2, record.WorkText3, record.WorkText4);
    ReportState(worker, StateCode::CustomAreasDone);
    return true;
  }
  // A template failure fails the whole step, although the main description read before it is kept
  // in WorkText.
  record.WorkText2.clear();
  record.WorkText3.clear();
  record.WorkText4.clear();
  record.WorkList.clear();
  worker.ErrorText = QStringLiteral("下载") + item + QStringLiteral("描述自定义内容区失败: ") + error +
                     kCrlf + QStringLiteral(" 失败链接：") + record.DescUrl;
  record.DescUrl.clear();
  return false;
}

void WareTemplate_Jd(const QString& text, QString& top, QString& bottom) {
  // Each value runs lazily to the first quote followed by a comma and quote, or by a closing
  // brace, so quotes inside the value that are followed by anything else are kept.
  top = Joined(text, QStringLiteral(R"~("wareTemplateContent":"(.*?)"(,"|\}))~"));
  bottom = Joined(text, QStringLiteral(R"~("wareTemplateBottomContent":"(.*?)"(,"|\}))~"));
}

void UnwrapDesc_Jd(TDetailVar& record) {
  // The JSON answer in WorkText is replaced by its "content" value, using the same end rule as the
  // template fields.
  record.WorkText = Joined(record.WorkText, QStringLiteral(R"~("content":"(.*?)"(,"|\}))~"));
}

void AddCustomAreas_Jd(TDetailVar& record) {
  // Puts the top area first, then the description, then the bottom area. The area fields are
  // cleared so later steps see only the combined text.
  record.WorkText = record.WorkText3 + record.WorkText + record.WorkText4;
  record.WorkText2.clear();
  record.WorkText3.clear();
  record.WorkText4.clear();
}

void GetMainImages_Jd(TMyThread&, const SettingsState& options, QStringList& list,
                      const QString& page) {
  // The thumbnail strip is the markup after the element with that class up to its first </div>.
  // Image addresses are its single-quoted src values, then trimmed by the download-image mode.
  const QString area =
      RegExtractLines(page, QStringLiteral("class=\"%1\"(.*?)</div>").arg(QLatin1String(kJdThumbnailStripClass)),
                      QStringLiteral("$1"));
  SetListText(list, RegExtractLines(area, QStringLiteral("src='(.*?)'"), QStringLiteral("$1")));
  TrimImageListByType(list, options.UPDATAINFO.DownLoadImageMode);
}

// JD supplies no sale images: the list is emptied and the other arguments are ignored.
void GetSaleImages_Jd(QStringList& list, const QString&, QString&) { list.clear(); }

void RemoveQQContactLinks(QString& description, QStringList& workList) {
  // workList is used as scratch for every anchor with target="_blank". Only those that PosNoCase
  // finds the QQ contact address ("/msgrd" on that host) in are removed from the description.
  SetListText(workList, RegExtractLines(description, QStringLiteral(R"~((<a target="_blank".*?</a>))~"),
                                        QStringLiteral("$1")));
  const QString contact = HostOf(HostRole::QqContactHost) + QStringLiteral("/msgrd");
  for (const QString& anchor : workList) {
    if (PosNoCase(contact, anchor) > 0)
      description = FastReplace(description, anchor, QString(), false);
  }
  // Emptied so the caller gets back no leftover anchors.
  workList.clear();
}

}  // namespace velmora
