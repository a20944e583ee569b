// Mobile description pictures. They share the fetch, the picture processing and the size check
// with the description images, and the mobile image table decides who fetches an address, so a
// picture two items show is fetched once.
#include "engine/steps/wap_desc_images.h"

#include "runtime/record/image_naming.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_files.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "engine/steps/desc_images.h"
#include "foundation/core/files.h"
#include "foundation/image_files.h"
#include "foundation/image_process.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"
#include "sites/site_dispatch.h"

#include <QDir>

namespace velmora {

namespace {

// The exact element text; RemoveElement matches only this spelling, so an element with attributes
// or spaces inside its tags stays.
QString Element(const QString& address) {
  return QStringLiteral("<img>") + address + QStringLiteral("</img>");
}

// Removes every occurrence of the element, so one address shown twice goes twice.
void RemoveElement(QString& description, const QString& address) {
  description = FastReplace(description, Element(address), QString(), false);
}

// Replaces the list with the addresses of the description's elements in order; the non-greedy
// match keeps adjacent elements apart.
void CollectWapImages(const QString& description, QStringList& list) {
  SetListText(list, RegExtractJoinCrlf(description, QStringLiteral("<img>(.*?)</img>"),
                                       QStringLiteral("$1")));
}

// The delete rules: 0 any, 1 the test holds, 2 it does not; any other value never.
bool DeleteRuleHolds(int mode, bool holds) {
  switch (mode) {
    case 0: return true;
    case 1: return holds;
    case 2: return !holds;
    default: return false;
  }
}

}  // namespace

// On only when the switch is on, keyword mode 1 has a non-empty list, at least one file type is
// chosen, and src or background is on.
bool WapDeleteByRuleOn(const SettingsState& s) {
  const auto& r = s.DeleteImageRange_Wap;
  const auto& t = s.DeleteImageType_Wap;
  const auto& p = s.DeleteImageProperty_Wap;
  return r.DeleteImageOpen_Wap && (r.DelImageKeyWord_Wap != 1 || !s.ImageDeleteListWap.isEmpty()) &&
         TypeSet(t.jpg, t.jpeg, t.gif, t.bmp, t.png, t.none) != 0 && (p.src || p.background);
}

bool WapDeleteByCountOn(const SettingsState& s) {
  const auto& r = s.DeleteImageRange_Wap;
  const bool whole = r.DelImageBSelect_Wap == 0 && r.DelImageBNum_Wap == 1 &&
                     r.DelImageESelect_Wap == 1 && r.DelImageENum_Wap == 1;
  return r.DeleteImageNumOpen_Wap && !whole;
}

int WapRetryLimit(const SettingsState& s) {
  const auto& f = s.DESCIMAGEFAIL_Wap;
  if (f.FailDownLoad_Wap == 0) return f.RepeatTimes_Wap;
  if (f.FailDownLoad_Wap == 3) return f.TryRepeatTimes_Wap;
  return 0;
}

void ReplaceWapImageLink(QString& description, const QString& oldAddress, const QString& newAddress) {
  description = FastReplace(description, oldAddress, newAddress, false);
}

// Rule deletions run before count deletions, and the count rule gathers the list again, so
// positions count only the pictures left.
void DeleteWapDescImages(TMyThread& worker, const SettingsState& s, QString& description,
                         QStringList& list) {
  const auto& r = s.DeleteImageRange_Wap;
  bool removed = false;
  // The start state is reported once, before the first removal; the end state only if something
  // went.
  auto removeOne = [&](const QString& address) {
    if (!removed) ReportState(worker, StateCode::DeletingMobileImages);
    removed = true;
    RemoveElement(description, address);
  };
  if (WapDeleteByRuleOn(s)) {
    const auto& t = s.DeleteImageType_Wap;
    const quint32 types = TypeSet(t.jpg, t.jpeg, t.gif, t.bmp, t.png, t.none);
    CollectWapImages(description, list);
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
      const QString address = list.at(i).trimmed();
      // A picture goes only if its type is chosen, both rule tests hold, and it is not a
      // placeholder link.
      if (HasImageExt(types, LowerAscii(ShortFileExt(address))) &&
          DeleteRuleHolds(r.DelImageTaobao_Wap, IsOwnImageHost(address, true)) &&
          DeleteRuleHolds(r.DelImageKeyWord_Wap, TextContainsAnyOf(address, s.ImageDeleteListWap)) &&
          !IsPlaceholderLink(address))
        removeOne(address);
    }
  }
  if (WapDeleteByCountOn(s)) {
    CollectWapImages(description, list);
    // Placeholders are taken out before positions are counted, so they never take up a place in
    // the range.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
      if (IsPlaceholderLink(list.at(i).trimmed())) list.removeAt(i);
    // The pictures inside the range stay; the rest go.
    KeepByPosition(list, r.DelImageBSelect_Wap != 0, r.DelImageBNum_Wap, true, r.DelImageENum_Wap,
                   r.DelImageESelect_Wap != 0);
    // Each remaining address is removed from the description; the list itself is only a scratch
    // buffer.
    for (const QString& address : list) removeOne(address.trimmed());
  }
  // Emptied for the caller, which only lends the list.
  list.clear();
  if (removed) ReportState(worker, StateCode::MobileImagesDeleted);
}

// Filters the gathered addresses, keeps the chosen range, fetches each one not reused from the
// mobile image table, processes it, and rewrites its link when ReplaceImage_Wap is on.
void DownloadWapDescImages(TMyThread& worker, const SettingsState& s, QString& description,
                           QString& folder, QStringList& list, AttemptFiles* files) {
  if (!s.UPDATAINFO.DownLoadImage_Wap) return;
  const auto& r = s.DownLoadImageRange_Wap;
  const auto& t = s.DownLoadImageType_Wap;
  const auto& o = s.DESCIMAGEOPTION_Wap;
  const auto& f = s.DESCIMAGEFAIL_Wap;
  const bool replace = s.UPDATAINFO.ReplaceImage_Wap;
  const quint32 types = TypeSet(t.jpg, t.jpeg, t.gif, t.bmp, t.png, t.none);
  CollectWapImages(description, list);
  // Walked from the back, so that removeAt never shifts an entry not yet visited.
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    const QString address = list.at(i).trimmed();
    worker.CurrentImageUrl = address;
    const bool keep = HasImageExt(types, LowerAscii(ShortFileExt(address))) &&
                      KeywordHolds(r.DLImageKeyWord_Wap, address, s.ImageFilterListWap) &&
                      HostHolds(r.DLImageTaobao_Wap, address) && !IsPlaceholderLink(address);
    if (!keep) list.removeAt(i);
  }
  KeepByPosition(list, r.DLImageBSelect_Wap != 0, r.DLImageBNum_Wap, false, r.DLImageENum_Wap,
                 r.DLImageESelect_Wap != 0);
  // Duplicates go after the range is chosen, so one address is fetched once per item.
  RemoveDuplicateLines(list);
  worker.ImageTotal = int(list.size());
  if (list.isEmpty()) return;

  // Without a run folder there is no place for the files; the root is never taken for one.
  DownloadState& run = worker.Run();
  // Returns before the folder is chosen, so the caller's folder stays as it was.
  if (run.WapDescImageRunFolder.isEmpty()) return;
  QString prefix;
  folder = WapItemImageFolder(s, run.WapDescImageRunFolder, run.WapDescImageFolderWord,
                              worker.RowItemName, worker.ItemId, prefix);
  QDir().mkpath(folder);
  const NamingOptions naming = NamingOptionsOf(s, PictureSet::Wap);
  const ImageFitOptions fit{o.UDImageSize_Wap,   o.UDDelOutSize_Wap,  o.UDMinWidth_Wap,
                            o.UDMaxWidth_Wap,    o.UDMinHeight_Wap,   o.UDMaxHeight_Wap,
                            o.IsImageScale_Wap,  o.ImageScale_Wap,    o.IsImageQuality_Wap,
                            o.ImageQuality_Wap};

  for (qsizetype k = 0; k < list.size(); ++k) {
    const QString address = list.at(k).trimmed();
    worker.ImageIndex = int(k + 1);
    worker.CurrentImageUrl = address;
    ReportState(worker, StateCode::DownloadingMobileImage);
    const QString sourceName = SanitizeFileName(ImageNameOfUrl(address));
    QString ext = ShortFileExt(sourceName);
    if (ext.isEmpty()) ext = QStringLiteral(".jpg");
    QString path, link;
    // Gives the local path and the link that replaces the address in the description.
    DescImageBaseName(path, link, folder, worker.ItemId, worker.RowItemName, ext, sourceName,
                      prefix, naming, true, files);
    QString knownPath = path, knownLink = link;
    bool deleteWH = false;
    // A result of 0 with NoRepeatImage_Wap on is taken as a known address; an empty knownPath then
    // means the known fetch failed.
    const std::uint8_t lookup = SyncImageLookup(worker, address, knownPath, true, o.NoRepeatImage_Wap, deleteWH, knownLink);
    // Another worker may fetch the address once this item has let it go.
    auto failed = [&](StateCode state) {
      AddFailedDescImage(worker, address);
      SyncImageReset(worker, address, true);
      ReportState(worker, state);
    };
    bool reuse = lookup == 0 && o.NoRepeatImage_Wap;
    // Reuse is dropped when the known path is this item's own new path, or when files is given and
    // Hold refuses the known path; the picture is then fetched.
    if (reuse && !knownPath.isEmpty() && files && (knownPath == path || !files->Hold(knownPath)))
      reuse = false;
    if (reuse) {
      if (files) files->Drop(path);  // the name made for a download that does not happen
      if (!knownPath.isEmpty()) {
        if (replace) ReplaceWapImageLink(description, address, knownLink);
        ReportState(worker, StateCode::ImageExists);
      } else {
        // A known failed address drops its element under the same mode and flag pairs as a fresh
        // failure.
        if ((f.FailDownLoad_Wap == 2 && f.DeleteHtml_Wap) ||
            (f.FailDownLoad_Wap == 3 && f.TryDeleteHtml_Wap))
          RemoveElement(description, address);
        AddFailedDescImage(worker, address);
        worker.ErrorText.clear();
        ReportState(worker, StateCode::ImageUnreachable);
      }
      continue;
    }
    // Failure modes other than 0, 2 and 3 leave the element, as mode 1 does.
    const int mode = f.FailDownLoad_Wap;
    const ImageFetch fetch =
        FetchDescImage(worker, address, path, link, o.RepairSuffix_Wap,
                       {mode == 0 || mode == 2 || mode == 3 ? mode : 1, WapRetryLimit(s),
                        f.DeleteHtml_Wap, f.TryDeleteHtml_Wap});
    if (!fetch.delivered) {
      if (fetch.dropElement) RemoveElement(description, address);
      failed(fetch.failState);
      continue;
    }
    const bool retried = fetch.retried;
    QString error;
    if (files) files->Add(path);
    bool resized = false;
    // A picture that fails processing or the size limits is deleted, its element removed, and the
    // address filed as failed and reset.
    if (!ProcessDownloadedImage(path, fit, error, resized) ||
        !CheckImageFileSize(path, o.IsLimitSize_Wap, error, o.LimitMaxSize_Wap, o.LimitMinSize_Wap)) {
      worker.ErrorText = error;
      ReportState(worker, StateCode::ImageFailed);
      DeleteFileIfExists(path);
      RemoveElement(description, address);
      failed(StateCode::ImageUnfit);
      continue;
    }
    // Only a delivered, processed picture is stored in the mobile image table, which lets other
    // items reuse it.
    SyncImageStore(worker, address, path, true, resized && s.DESCIMAGEOPTION.UDDelImgWidthHeight, link);
    if (replace) ReplaceWapImageLink(description, address, link);
    ReportState(worker, retried ? StateCode::RetrySucceeded : StateCode::ImageSucceeded);
  }
  // Reported once every chosen picture was handled, even if all of them failed.
  ReportState(worker, StateCode::MobileImagesDone);
}

}  // namespace velmora
