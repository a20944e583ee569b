// The description step. Text stays UTF-16; every replace is ASCII case-insensitive unless a
// pattern says otherwise. Regular-expression failures of user templates fail the item with
// their message instead of escaping the step.
#include "engine/steps/description.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "engine/steps/desc_images.h"
#include "engine/steps/wap_desc_images.h"
#include "runtime/record/detail_var.h"
#include "runtime/record/edits.h"
#include "runtime/record/image_naming.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/state_codes.h"
#include "foundation/desc_rules.h"
#include "foundation/settings/desc_templates.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/hosts.h"
#include "foundation/site.h"
#include "foundation/text/html.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"
#include "sites/item_dispatch.h"
#include "sites/site_members.h"

#include <stdexcept>

namespace velmora {

namespace {

// Placeholder for the first description image. BuildDescription and GetItemDesc record whether the
// final text holds it, and SaveDescFile later replaces it with FirstDescImage.
const QString kFirstImage = QStringLiteral("【第一张图片】");

// The body of the step; RegexError and runtime errors are turned into the item's failure by
// the caller.
bool BuildDescription(TDetailVar& record, const SettingsState& s, QString& text) {
  // The owning worker carries the item's title, URLs, HTTP client and ErrorText, which every stage
  // below reads or writes.
  TMyThread& worker = record.OwnerWorker;
  ReportState(worker, StateCode::DownloadingDescription);
  // The site member fills the record's work texts from the page; a false return fails the step at
  // once.
  if (!CallItemMember(&SiteMembers::GetItemDesc, record)) return false;
  // With all three work texts empty, the title becomes the description and every cleanup stage is
  // skipped. The placeholder check at the end still runs.
  if (record.WorkText.isEmpty() && record.WorkText3.isEmpty() && record.WorkText4.isEmpty()) {
    text = worker.RowItemName;
  } else {
    // UnwrapDesc and AddCustomAreas change the record before WorkText is copied, so their edits
    // reach the text; swapping this order would lose them.
    UnwrapDesc(record);
    AddCustomAreas(record);
    text = record.WorkText;
    CleanImageUrls(text);
    const auto& o = s.DescOption;
    if (o.DeleteTableTag && !text.isEmpty()) RemoveTables(text, StepCheck(worker.Run().Control));
    // Drops each href attribute. The lazy match ends each attribute at its first closing quote, so
    // neighbouring attributes are not swallowed.
    if (o.DeleteImageLink) text = Regex(QStringLiteral("(href=\".*?\")")).Replace(text, QString(), false);
    if (o.DeleteFlashLink) {
      // The lazy match removes each embed element on its own instead of one span from the first
      // opening tag to the last closing tag.
      text = Regex(QStringLiteral("(<embed.*?>.*?</embed>)")).Replace(text, QString(), false);
    } else {
      // The regex is (\")?valFlashUrl(\")?:\"(.*?)\" with optional quotes around the key. A page
      // holding "valFlashUrl":"v.swf" gives v.swf, which is then prepended as a centred EMBED
      // paragraph.
      record.WorkText2 = RegExtractFirst(
          record.PageText, QStringLiteral("(\\\")?valFlashUrl(\\\")?:\\\"(.*?)\\\""), QStringLiteral("$3"));
      if (!record.WorkText2.isEmpty())
        text = QStringLiteral("<P align=center><EMBED type=application/x-shockwave-flash src=") +
               record.WorkText2 +
               QStringLiteral(" allowscriptaccess=\"always\" allowfullscreen=\"true\"> </P>") + text;
    }
    // Short-circuit: the WangWang removal runs only when RemoveContactLinks returns false, and
    // only on the Taobao or Alibaba site.
    if (o.DeleteWangLink && !RemoveContactLinks(text, record.WorkList) &&
        (SiteCode() == SiteTaobao || SiteCode() == SiteAlibaba))
      RemoveWangWangLinks(text, record.WorkList);
    // Every later stage is guarded by a non-empty check, because an earlier stage may leave the
    // text empty.
    if (!text.isEmpty()) DeleteDescImages(worker, s, text, record.WorkList);
    if (!text.isEmpty()) {
      // The item page is sent as referer for the image downloads. The ClearReferer guard's
      // destructor resets it to empty on every exit from this block, including an exception.
      worker.Http().SetReference(worker.CurrentUrl);
      struct ClearReferer {
        TMyThread& w;
        ~ClearReferer() { w.Http().SetReference(QString()); }
      } clear{worker};
      // Downloaded files are added to record.Files, so they are tracked with the item's other
      // outputs.
      DownloadDescImages(worker, s, text, record.DescImageFolder, record.WorkList, record.WorkList2,
                         record.DescImageFlag, &record.Files);
    }
    if (!text.isEmpty()) ApplyDescTemplates(worker, s, text);
    QString error;
    // A failed rewrite becomes a runtime_error; GetItemDesc catches it and puts its text into
    // ErrorText.
    if (!text.isEmpty() && o.ImageLinkJump && !RewriteImageLinksForJump(s, text, record.WorkList, error))
      throw std::runtime_error(error.toStdString());
    if (!text.isEmpty() && o.ImageLinkReplace && !NormalizeCdnHost(text, error))
      throw std::runtime_error(error.toStdString());
    if (!text.isEmpty()) StripAreaLinks(text);
    if (!text.isEmpty() && o.ImageChangeWidth)
      EditImgWidth(text, o.ImageChangeWidth_Source, o.ImageChangeWidth_Dest);
  }
  // Checked on the final text, so a placeholder added by a template counts, and so does one in the
  // title fallback.
  record.HasFirstImagePlaceholder = text.contains(kFirstImage);
  ReportState(worker, StateCode::DescriptionDone);
  return true;
}

}  // namespace

// Tokens are replaced one after another in a copy, and the input text is left untouched.
QString ExpandDescTokens(const TMyThread& worker, const SettingsState& s, const QString& text) {
  QString out = text;
  auto put = [&out](const QString& token, const QString& value) {
    out = FastReplace(out, token, value, false);
  };
  put(QStringLiteral("【标题】"), worker.RowItemName);
  // The link token takes the current URL when BabyLink_Add is nonzero, otherwise the first item
  // URL.
  put(QStringLiteral("【链接】"), s.AddDEFINE.BabyLink_Add != 0 ? worker.CurrentUrl : worker.FirstItemUrl);
  put(QStringLiteral("【编号】"), worker.ItemId);
  // The contact token is bracketed only when the word is non-empty; an empty word would otherwise
  // replace the bare brackets.
  const QString contact = ContactToolWord(true);
  if (!contact.isEmpty()) put(QStringLiteral("【") + contact + QStringLiteral("】"), worker.SellerNick);
  // The ShopId and userid tokens are removed (replaced with empty text).
  put(QStringLiteral("【ShopId】"), QString());
  put(QStringLiteral("【userid】"), QString());
  return out;
}

void ApplyDescTemplates(TMyThread& worker, const SettingsState& s, QString& description) {
  // Without templates it returns at once: no state is reported and line breaks stay.
  if (s.DescEditTemplates.empty()) return;
  ReportState(worker, StateCode::EditingDescription);
  // The expander captures worker and s by reference and fills the tokens of each template text as
  // the rules use it.
  ApplyDescEditRules(description, s.DescEditTemplates,
                     [&](const QString& t) { return ExpandDescTokens(worker, s, t); });
  // CR and LF are removed only after all templates have run, so multi-line template content ends
  // up on a single line.
  description.remove(u'\r');
  description.remove(u'\n');
  ReportState(worker, StateCode::DescriptionEdited);
}

bool GetItemDesc(TDetailVar& record) {
  const SettingsState& s = record.Options();
  TMyThread& worker = record.OwnerWorker;
  // Work fields are reset before either branch, so nothing from an earlier item leaks into this
  // one.
  ClearDescWork(record);
  QString text;
  const int detail = s.USERDEFINE.UserDetail;
  // The page description is skipped when UserDetail is nonzero or the templates call for it.
  // Detail 0 applies the templates to empty text, detail 2 uses the first item URL, and any other
  // value leaves the text empty.
  if (detail != 0 || AllTemplatesUseNewContent(s.DescEditTemplates)) {
    try {
      if (detail == 0) {
        ApplyDescTemplates(worker, s, text);
        // Set here because BuildDescription, which normally sets this flag, does not run on this
        // branch.
        record.HasFirstImagePlaceholder = text.contains(kFirstImage);
      } else if (detail == 2) {
        text = worker.FirstItemUrl;
      }
    } catch (const RegexError& e) {
      worker.ErrorText = e.Message();
      return false;
    }
  } else {
    try {
      if (!BuildDescription(record, s, text)) return false;
    } catch (const RegexError& e) {
      worker.ErrorText = e.Message();
      return false;
    } catch (const std::runtime_error& e) {
      worker.ErrorText = QString::fromUtf8(e.what());
      return false;
    }
  }
  // Package kind 2 keeps the text as it is. Other kinds double each quote, so a"b becomes a""b;
  // replace also changes text itself.
  if (record.PackageKind() == 2) {
    record.description = text;
  } else {
    record.description = text.replace(u'"', QStringLiteral("\"\""));
    record.WorkText.clear();
  }
  return true;
}

bool SaveDescFile(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  // The placeholder is filled only when it was found and a first image is known; otherwise it
  // stays in the text.
  if (record.HasFirstImagePlaceholder && !record.FirstDescImage.isEmpty())
    record.description = FastReplace(record.description, kFirstImage, record.FirstDescImage, false);
  record.description = FastReplace(record.description, QStringLiteral("【价格】"), record.Price.ToText(), false);
  // Cleared after use so it cannot fill the next item's description.
  record.FirstDescImage.clear();
  QString error;
  // An empty returned name signals failure and leaves the reason in error.
  const QString name =
      SaveTextFileUnique(record.description, worker.ImageFolder, QStringLiteral(".htm"), false, error);
  if (name.isEmpty()) {
    worker.ErrorText = QStringLiteral("保存商品描述失败: ") + error + QStringLiteral("\r\n 失败链接：") +
                       (record.DescUrl.isEmpty() ? QStringLiteral("未找到") : record.DescUrl);
    return false;
  }
  // Files keeps the full path, while the column keeps only the file name.
  record.Files.Add(worker.ImageFolder + u'/' + name);
  record.description = name;
  return true;
}

bool GetWapItemDesc(TDetailVar& record) {
  const SettingsState& s = record.Options();
  // Returns success without doing anything on other sites or when UserWireless is 1.
  if (SiteCode() != SiteTaobao || s.USERDEFINE.UserWireless == 1) return true;
  TMyThread& worker = record.OwnerWorker;
  ReportState(worker, StateCode::DownloadingMobileDetail);
  record.WorkText.clear();
  QString error;
  QString answer;
  QString host = HostOf(HostRole::TaobaoMobileDescHost);
  if (!host.contains(QLatin1String("://"))) host.prepend(QStringLiteral("http://"));
  // The data parameter is a percent-encoded JSON object holding the URL-encoded item id.
  record.DescUrl = host + QStringLiteral("/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22") +
                   UrlEncode(worker.ItemId, false) + QStringLiteral("%22%7D");
  bool ok = HttpGetWideText(worker.Http(), record.DescUrl, answer, error);
  // A successful but empty answer is turned into a failure with its own message.
  if (ok && answer.isEmpty()) {
    ok = false;
    error = QStringLiteral("文件内容为空！");
  }
  // On failure, the work text and list are cleared, and DescUrl is cleared once it has been put
  // into the message.
  if (!ok) {
    record.WorkText.clear();
    record.WorkList.clear();
    worker.ErrorText = QStringLiteral("下载手机端") + ItemWord() + QStringLiteral("详情失败: ") + error +
                       QStringLiteral("\r\n 失败链接：") +
                       (record.DescUrl.isEmpty() ? QStringLiteral("未找到") : record.DescUrl);
    record.DescUrl.clear();
    return false;
  }
  auto first = [&answer](const QString& pattern) {
    return RegExtractFirst(answer, pattern, QStringLiteral("$1"));
  };
  // Builds a wapDesc document. Each section is added only when its key appears in the answer.
  QString wap = QStringLiteral("<wapDesc>");
  if (answer.contains(QLatin1String("\"voices\"")))
    wap += QStringLiteral("<voice>") + first(QStringLiteral("\"voices\":\\[\"(.*?)\"\\]")) + QStringLiteral("</voice>");
  if (answer.contains(QLatin1String("\"summary\"")))
    wap += QStringLiteral("<shortDesc>") + first(QStringLiteral("\"summary\":\"(.*?)\"")) + QStringLiteral("</shortDesc>");
  if (answer.contains(QLatin1String("\"pages\""))) {
    const QString pages = first(QStringLiteral("\"pages\":\\[\"(.*?)\"\\]"));
    QString copy = pages;
    copy.remove(QStringLiteral("</txt>"));
    copy.remove(QStringLiteral("<txt>"));
    // The answer's JSON escapes quotes as \", so backslashes are removed to turn src=\"x\" into
    // src="x" before the search.
    copy.remove(u'\\');
    if (copy.contains(QLatin1String("src=\"")))
      wap += RegExtract(copy, QStringLiteral("src=\"(.*?)\""), QStringLiteral("<img>$1</img>"));
    else
      wap += pages;
  }
  wap += QStringLiteral("</wapDesc>");
  DeleteWapDescImages(worker, s, wap, record.WorkList);
  if (!wap.isEmpty()) {
    QString folder;
    // RefererScope sends the item page as referer while the mobile images download; the folder
    // passed is empty.
    RefererScope referer(worker.Http(), worker.CurrentUrl);
    DownloadWapDescImages(worker, s, wap, folder, record.WorkList, &record.Files);
  }
  // Quotes are doubled in the same way as in the description column.
  record.wireless_desc = wap.replace(u'"', QStringLiteral("\"\""));
  ReportState(worker, StateCode::MobileDetailDone);
  return true;
}

}  // namespace velmora
