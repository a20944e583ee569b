// Description images. The shared image table decides who fetches an address; this unit only
// names, fetches, checks and rewrites. All replacing is ASCII case-insensitive, as in the rest of
// the description steps.
#include "engine/steps/desc_images.h"

#include "runtime/http/http_request.h"
#include "runtime/record/image_naming.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_files.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "foundation/core/files.h"
#include "foundation/image_files.h"
#include "foundation/image_process.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/format.h"
#include "foundation/text/html.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"
#include "foundation/text/url.h"
#include "sites/site_dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace velmora {

namespace {

// Needs a double-quoted src with at least one character, so src="" or a single-quoted or unquoted
// src does not count as an image address.
const QString kSrcPattern = QStringLiteral("src=\"[^\"]+\"");

bool HasSrc(const QString& tag) { return Regex(kSrcPattern).Matches(tag); }

// RegExtractJoinCrlf joins every match, shaped by templ, with CRLF. Splitting drops empty pieces,
// so text with no match gives an empty list rather than a list holding one empty string.
QStringList Matches(const QString& text, const QString& pattern, const QString& templ) {
  QStringList out;
  const QString joined = RegExtractJoinCrlf(text, pattern, templ);
  if (!joined.isEmpty()) out = joined.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  return out;
}


// Width and height go first, so FixDescImageSize then sees a tag without size attributes, and
// SizeAttrMatches treats them as absent. The description is touched only when the tag really
// changed; every occurrence of the old tag is then replaced.
void RewriteImageTag(QString& description, const QString& oldTag, QString newTag, bool widthHeight,
                     bool guard, const QString& localPath) {
  if (widthHeight) RemoveWidthHeight(newTag);
  if (guard) FixDescImageSize(newTag, localPath);
  if (oldTag.isEmpty() || oldTag == newTag) return;
  description = FastReplace(description, oldTag, newTag, false);
}

}  // namespace

// 0 delivered, 1 still missing after retries, 2 no retry allowed.
int RetryDescImageDownload(TMyThread& worker, const QString& address, QString& path, QString& link,
                           bool repairSuffix, int limit) {
  // n counts attempts from 1. With limit 0 the first pass returns 2 without any download. With
  // limit 3 and every attempt failing, n reaches 4 and 1 comes back. Each attempt sets ImageRetry
  // and reports it before downloading, and the last failure's text stays in ErrorText.
  for (int n = 1;; ++n) {
    if (n > limit) return n > 1 ? 1 : 2;
    worker.ImageRetry = n;
    ReportState(worker, StateCode::ImageRetry);
    QString error;
    if (DownloadDescImageFile(worker.Http(), address, path, repairSuffix, error, link)) return 0;
    worker.ErrorText = error;
  }
}

// The worker's list of failed description images, shown in the run summary: each item's
// images follow one line with the item's address, so the summary says whose image it was. A
// retried attempt adds no second line and no image twice.
void AddFailedDescImage(TMyThread& worker, const QString& address) {
  // The heading is built before the lock is taken; WorkerLock guards the lists shared by all
  // workers of the run.
  const QString heading = ItemWord() + QStringLiteral("链接：") + worker.CurrentUrl;
  DownloadState& run = worker.Run();
  std::lock_guard lock(run.WorkerLock);
  const int slot = worker.ThreadNo - 1;
  // A thread number outside the table of lists files nothing.
  if (slot < 0 || slot >= int(run.ThreadFailedDescImages.size())) return;
  QStringList& list = run.ThreadFailedDescImages[size_t(slot)];
  // A new heading goes in when this item has none yet or the list is empty.
  const bool headed = worker.FailedDescImageItem == worker.ItemSeqNo && !list.isEmpty();
  if (!headed) {
    list << heading;
    worker.FailedDescImageItem = worker.ItemSeqNo;
  }
  // The duplicate check looks only after the last occurrence of this item's heading. Example: with
  // list [h1, a, h2] and address a for the second item, from is 2 and a is not found from there,
  // so a is added again under h2.
  const qsizetype from = list.lastIndexOf(heading);
  if (list.indexOf(address, from < 0 ? 0 : from) < 0) list << address;
}

void RemoveEntry(QString& description, const QString& entry) {
  const QString e = entry.trimmed();
  if (!e.isEmpty()) description = FastReplace(description, e, QString(), false);
}

// DeleteDescImages runs its type rule only when this set is not zero.
quint32 TypeSet(bool jpg, bool jpeg, bool gif, bool bmp, bool png, bool none) {
  quint32 set = 0;
  if (none) set |= 1u;
  if (jpg) set |= 1u << ImageJpeg;
  if (jpeg) set |= 1u << ImageJpegLong;
  if (gif) set |= 1u << ImageGif;
  if (bmp) set |= 1u << ImageBmp;
  if (png) set |= 1u << ImagePng;
  return set;
}

// Modes 1 and 2 hand true or false to IsOwnImageHost; any other mode accepts every address.
bool HostHolds(int mode, const QString& address) {
  if (mode == 1) return IsOwnImageHost(address, true);
  if (mode == 2) return IsOwnImageHost(address, false);
  return true;
}

// Mode 1 needs at least one word of list in the address, mode 2 needs none; any other mode accepts
// every address.
bool KeywordHolds(int mode, const QString& address, const QStringList& list) {
  if (mode == 1) return TextContainsAnyOf(address, list);
  if (mode == 2) return !TextContainsAnyOf(address, list);
  return true;
}

void CollectDescImageUrls(QStringList& list, const QString& d, qsizetype start, bool linkedImages,
                          bool imgTags, bool backgrounds, StepCheck check) {
  list.clear();
  static const QString kCss = QStringLiteral("background(-image)?:\\s*url");
  const Regex css(kCss);
  const Regex cssValue(QStringLiteral("background(-image)?:\\s*url\\(['\"]?(.+?)['\"]?\\)"));
  const Regex bgAttr(QStringLiteral("background=\".+?\""));
  // Each kind's next start, searched again only once the scan has passed it, and never again
  // once a kind has none left: one pass over the text whatever it holds.
  constexpr qsizetype kUnknown = -2;
  // Each slot holds kUnknown before its kind's first search, -1 once that kind has no occurrence
  // left, or else the position of its next occurrence.
  qsizetype found[] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
  auto search = [&](int kind, qsizetype from) -> qsizetype {
    switch (kind) {
      case 0: return d.indexOf(QLatin1String("<a "), from);
      case 1: return d.indexOf(QLatin1String("<img "), from);
      case 2: return d.indexOf(QLatin1String("<IMG "), from);
      case 3: return d.indexOf(QLatin1String("background=\""), from);
      default: {
        RegexMatch m;
        return css.Find(d, from, m) ? m.Start() : -1;
      }
    }
  };
  // start is 1-based, so start 1 scans from index 0; zero or negative starts also begin at 0.
  qsizetype pos = std::max<qsizetype>(start - 1, 0);
  while (pos < d.size()) {
    check();
    qsizetype best = -1;
    int kind = 0;
    for (int k = 0; k < 5; ++k) {
      // A position behind pos is stale, for example an img tag inside an a element already taken
      // whole, and is searched again from pos. A slot at -1 is never searched again.
      if (found[k] == kUnknown || (found[k] >= 0 && found[k] < pos)) found[k] = search(k, pos);
      // The earliest occurrence among the five kinds decides what is parsed next.
      if (found[k] >= 0 && (best < 0 || found[k] < best)) best = found[k], kind = k;
    }
    if (best < 0) break;
    if (kind == 0) {
      // The a element runs to its first closing </a>; without one the scan stops and nothing after
      // it is collected.
      const qsizetype end = d.indexOf(QLatin1String("</a>"), best);
      if (end < 0) break;
      const QString element = d.mid(best, end + 4 - best);
      // With more than one img in the element, each img with a src is listed on its own. With
      // exactly one, the whole element is listed, so its href is rewritten together with the img.
      // With none, nothing is listed.
      if (linkedImages) {
        const QStringList imgs = Matches(element, QStringLiteral("(<(img|IMG)\\s.*?>)"), QStringLiteral("$1"));
        if (imgs.size() > 1) {
          for (const QString& img : imgs)
            if (HasSrc(img)) list << img;
        } else if (imgs.size() == 1 && HasSrc(element)) {
          list << element;
        }
      }
      // Jumping past </a> keeps the element's img tags from being taken again as plain img tags.
      pos = end + 4;
    } else if (kind == 1 || kind == 2) {
      const qsizetype end = d.indexOf(u'>', best);
      if (end < 0) break;
      const QString tag = d.mid(best, end + 1 - best);
      if (imgTags && HasSrc(tag)) list << tag;
      pos = end + 1;
    } else if (kind == 3) {
      // 12 is the length of background=", so the closing quote is looked for only after the
      // opening one.
      const qsizetype end = d.indexOf(u'"', best + 12);
      if (end < 0) break;
      const QString attr = d.mid(best, end + 1 - best);
      // The element is passed over even when its kind is not wanted, so the scan moves on the same
      // way whatever the flags.
      if (backgrounds && bgAttr.Matches(attr)) list << attr;
      pos = end + 1;
    } else {
      // The entry runs from background to the first ')', so it holds the whole url(...) text.
      const qsizetype end = d.indexOf(u')', best);
      if (end < 0) break;
      const QString value = d.mid(best, end + 1 - best);
      if (backgrounds && cssValue.Matches(value)) list << value;
      pos = end + 1;
    }
  }
}

bool IsPlaceholderLink(const QString& address) {
  // PosNoCase gives a 1-based position and 0 when absent, so > 0 means found anywhere in the
  // address. The host list is comma-separated; blanks and surrounding spaces are ignored.
  if (PosNoCase(QStringLiteral("{{d.pic}}"), address) > 0) return true;
  if (PosNoCase(QStringLiteral("about:blank"), address) > 0) return true;
  const QStringList hosts = HostOf(HostRole::TaobaoImStatusHosts).split(u',', Qt::SkipEmptyParts);
  for (const QString& host : hosts)
    if (!host.trimmed().isEmpty() && PosNoCase(host.trimmed(), address) > 0) return true;
  return false;
}

void KeepByPosition(QStringList& list, bool beginFromEnd, int beginNum, bool deleteRange,
                    int endNum, bool endFromEnd) {
  const int count = int(list.size());
  // Converts a position number to an index. From the end, n counts back from the last entry. From
  // the front, n is 1-based. Both are clamped into the list. Example with 10 entries: 1 from the
  // end gives 9, 3 from the front gives 2, 0 or 1 from the front give 0, and 25 from the front
  // gives 9.
  auto index = [count](int n, bool fromEnd) {
    if (fromEnd) return std::max(count - n, 0);
    const int m = std::min(count, n);
    return m < 2 ? 0 : m - 1;
  };
  const int begin = index(beginNum, beginFromEnd);
  const int end = index(endNum, endFromEnd);
  if (deleteRange) {
    if (end < begin) return;
    // Removing from the back keeps the lower indices valid; with an empty list the loop starts at
    // -1 and does nothing.
    for (int i = std::min(end, count - 1); i >= begin; --i) list.removeAt(i);
    return;
  }
  // An inverted range keeps nothing, while the delete form above removes nothing for the same
  // range.
  if (end < begin) {
    list.clear();
    return;
  }
  QStringList kept;
  for (int i = begin; i <= end && i < count; ++i) kept << list.at(i);
  list = kept;
}

void DeleteDescImages(TMyThread& worker, const SettingsState& s, QString& description,
                      QStringList& list) {
  const auto& r = s.DeleteImageRange;
  StepCheck check(worker.Run().Control);
  bool removed = false;
  // DeletingDescImages is reported only before the first removal. RemoveEntry takes every
  // occurrence of the entry's text, so repeated tags go at once.
  auto removeOne = [&](const QString& entry) {
    if (!removed) ReportState(worker, StateCode::DeletingDescImages);
    removed = true;
    RemoveEntry(description, entry);
  };
  const auto& p = s.DeleteImageProperty;
  const auto& t = s.DeleteImageType;
  const quint32 types = TypeSet(t.jpg, t.jpeg, t.gif, t.bmp, t.png, t.none);
  // The rule runs only when it is open, when keyword mode 1 has words to look for, when src or
  // background is chosen and when at least one type is set. DelImageLink 2 leaves out linked
  // images; 1 leaves out img tags and backgrounds.
  if (r.DeleteImageOpen && (r.DelImageKeyWord != 1 || !s.ImageDeleteList.isEmpty()) &&
      (p.src || p.background) && types != 0) {
    CollectDescImageUrls(list, description, 1, p.src && r.DelImageLink != 2,
                         p.src && r.DelImageLink != 1, p.background && r.DelImageLink != 1, check);
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
      check();
      const QString address = ImageUrlOfTag(list.at(i).trimmed());
      // Each test only skips an entry, so an entry is removed only when it passes all four.
      if (IsPlaceholderLink(address)) continue;
      if (!HasImageExt(types, LowerAscii(ShortFileExt(address)))) continue;
      if (!HostHolds(r.DelImageTaobao, address)) continue;
      if (!KeywordHolds(r.DelImageKeyWord, address, s.ImageDeleteList)) continue;
      removeOne(list.at(i));
    }
  }
  // Beginning at 1 from the front and ending at 1 from the end spans every image. The delete call
  // below would then empty the list and delete nothing, so the position rule is skipped.
  const bool whole = r.DelImageBSelect == 0 && r.DelImageBNum == 1 && r.DelImageESelect == 1 &&
                     r.DelImageENum == 1;
  if (r.DeleteImageNumOpen && !whole) {
    // Every kind is collected regardless of DeleteImageProperty, and placeholders are dropped
    // first, so they take no position.
    CollectDescImageUrls(list, description, 1, true, true, true, check);
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
      check();
      if (IsPlaceholderLink(ImageUrlOfTag(list.at(i).trimmed()))) list.removeAt(i);
    }
    // The range leaves the list, so the entries outside it are the ones deleted: the chosen range
    // is what stays in the description. Example: with 5 images, beginning at 2 from the front and
    // ending at 1 from the end, indices 1 to 4 leave the list, and only the first image is
    // deleted.
    KeepByPosition(list, r.DelImageBSelect != 0, r.DelImageBNum, true, r.DelImageENum,
                   r.DelImageESelect != 0);
    for (const QString& entry : list) {
      check();
      removeOne(entry);
    }
  }
  if (removed) ReportState(worker, StateCode::DescImagesDeleted);
}

ImageFetch FetchDescImage(TMyThread& worker, const QString& address, QString& path,
                          QString& link, bool repairSuffix, const ImageFailRule& rule) {
  ImageFetch fetch;
  QString error;
  if (DownloadDescImageFile(worker.Http(), address, path, repairSuffix, error, link)) {
    fetch.delivered = true;
    return fetch;
  }
  worker.ErrorText = error;
  // Mode 1 logs the failure and leaves the element and path as they are; failState keeps its
  // default ImageUnreachable.
  if (rule.mode == 1) {
    ReportState(worker, StateCode::ImageFailed);
    return fetch;
  }
  // Mode 2 never retries; the element is dropped only with deleteHtml.
  if (rule.mode == 2) {
    ReportState(worker, StateCode::ImageFailed);
    DeleteFileIfExists(path);
    fetch.dropElement = rule.deleteHtml;
  } else {
    const int retry = RetryDescImageDownload(worker, address, path, link, repairSuffix, rule.retryLimit);
    if (retry == 0) {
      fetch.delivered = fetch.retried = true;
      return fetch;
    }
    // 1 means retries ran and all failed; 2 means the limit allowed none.
    ReportState(worker, retry == 1 ? StateCode::ImageStillFailed : StateCode::ImageFailed);
    DeleteFileIfExists(path);
    // Retry modes other than 3 always keep the element.
    fetch.dropElement = rule.mode == 3 && rule.tryDeleteHtml;
  }
  fetch.failState = fetch.dropElement ? StateCode::ImageLinkDropped : StateCode::ImageUnreachable;
  return fetch;
}

bool DownloadDescImageFile(HttpClient& client, const QString& address, QString& path,
                           bool repairSuffix, QString& errorText, QString& link) {
  QString url = address;
  if (url.startsWith(QLatin1String("https://"))) url.replace(0, 8, QStringLiteral("http://"));
  QByteArray head;
  // The first bytes are asked for only when the suffix must be repaired.
  if (!DownloadFileEncodedUrl(url, path, client, errorText, -1, repairSuffix ? &head : nullptr)) return false;
  if (!repairSuffix) return true;
  // The bytes just written tell the kind; the file is not read back for them.
  return CheckImageHeadAndFixExt(head, path, link, errorText);
}

bool CheckImageFileSize(const QString& path, bool on, QString& errorText, float greatestKb,
                        float leastKb) {
  // When off, the file is not even read.
  if (!on) return true;
  const qint64 size = FileSizeViaStream(path);
  // A size equal to a limit passes. For example, leastKb 10 allows 10240 bytes and refuses 10239.
  // The lower limit is checked first.
  if (double(size) < double(leastKb) * 1024.0) {
    errorText = QStringLiteral("该图片文件大小不足") + FloatToText(leastKb) + QStringLiteral("KB");
    return false;
  }
  if (double(size) > double(greatestKb) * 1024.0) {
    errorText = QStringLiteral("该图片文件大小超过") + FloatToText(greatestKb) + QStringLiteral("KB");
    return false;
  }
  return true;
}

void RemoveWidthHeight(QString& tag) {
  // Only the = form is matched; a style's width: 100px stays.
  static const QString w = QStringLiteral("width=(\")?\\d+(%)?(\")?");
  static const QString h = QStringLiteral("height=(\")?\\d+(%)?(\")?");
  tag = Regex(w).Replace(tag, QString(), false);
  tag = Regex(h).Replace(tag, QString(), false);
}

void ReplaceDescImageLink(QString& description, const QString& entry, const QString& address,
                          const QString& link, bool widthHeight, bool guard,
                          const QString& localPath) {
  // For an a element, the address is replaced inside a copy of the entry, and the changed element
  // replaces every occurrence of the old one. FixDescImageSize acts only on tags beginning with
  // img, so guard leaves such an element as it is.
  if (Regex(QStringLiteral("<a\\s.*?>.*?</a>")).Matches(entry)) {
    RewriteImageTag(description, entry, FastReplace(entry, address, link, false), widthHeight,
                    guard, localPath);
    return;
  }
  // The tag is rewritten first, while it still holds the old address and can be found in the
  // description.
  if (widthHeight || guard) RewriteImageTag(description, entry, entry, widthHeight, guard, localPath);
  // The address is replaced only where a quote or ')' follows it, so a longer address beginning
  // with the same text, such as a.jpg_400.jpg next to a.jpg, is left alone.
  for (const QChar end : {QChar(u'\''), QChar(u'"'), QChar(u')')})
    description = FastReplace(description, address + end, link + end, false);
}

void DownloadDescImages(TMyThread& worker, const SettingsState& s, QString& description,
                        QString& itemFolder, QStringList& list, QStringList& pathList,
                        bool& imageFlag, AttemptFiles* files) {
  if (!s.UPDATAINFO.DownLoadImage) return;
  const auto& r = s.DownLoadImageRange;
  const auto& p = s.DownLoadImageProperty;
  const auto& t = s.DownLoadImageType;
  const auto& o = s.DESCIMAGEOPTION;
  const auto& f = s.DESCIMAGEFAIL;
  StepCheck check(worker.Run().Control);
  CollectDescImageUrls(list, description, 1, p.src && r.DLImageLink != 2,
                       p.src && r.DLImageLink != 1, p.background && r.DLImageLink != 1, check);
  const quint32 types = TypeSet(t.jpg, t.jpeg, t.gif, t.bmp, t.png, t.none);
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    check();
    const QString address = ImageUrlOfTag(list.at(i).trimmed());
    // The && chain stops at the first test that fails.
    const bool keep = HasImageExt(types, LowerAscii(ShortFileExt(address))) &&
                      KeywordHolds(r.DLImageKeyWord, address, s.ImageFilterList) &&
                      HostHolds(r.DLImageTaobao, address) && !IsPlaceholderLink(address);
    if (!keep) list.removeAt(i);
  }
  // Here the range is kept. Positions count after filtering, and duplicates are removed only
  // afterwards, so a repeated address can take two positions.
  KeepByPosition(list, r.DLImageBSelect != 0, r.DLImageBNum, false, r.DLImageENum,
                 r.DLImageESelect != 0);
  RemoveDuplicateLines(list);
  // ImageTotal is set even when nothing is selected, and is then 0.
  worker.ImageTotal = int(list.size());
  if (list.isEmpty()) return;

  // Without a run folder there is no place for the files; the root of the file system is
  // never taken for one.
  const QString runFolder = worker.Run().DescImageRunFolder;
  // imageFlag stays unchanged on this return.
  if (runFolder.isEmpty()) return;
  QString prefix;
  if (itemFolder.isEmpty()) {
    itemFolder = ItemImageFolder(s, runFolder, worker.RowItemName, worker.ItemId, prefix);
  } else {
    // The folder made earlier for this item (by the picture step or an earlier pass) keeps its
    // name, so the links point where the files are.
    const QString name = itemFolder == runFolder ? QString() : QFileInfo(itemFolder).fileName();
    prefix = ImageLinkPrefix(name, s.ReplaceOption.ReplaceAddr, worker.Run().DescImageFolderWord);
  }
  QDir().mkpath(itemFolder);
  // imageFlag is set once the folder is made, even if every download later fails.
  imageFlag = true;
  const NamingOptions naming = NamingOptionsOf(s, PictureSet::Desc);
  const ImageFitOptions fit{o.UDImageSize,   o.UDDelOutSize, o.UDMinWidth,    o.UDMaxWidth,
                            o.UDMinHeight,   o.UDMaxHeight,  o.IsImageScale,  o.ImageScale,
                            o.IsImageQuality, o.ImageQuality};

  for (qsizetype k = 0; k < list.size(); ++k) {
    const QString entry = list.at(k).trimmed();
    const QString address = ImageUrlOfTag(entry);
    worker.ImageIndex = int(k + 1);
    worker.CurrentImageUrl = address;
    ReportState(worker, StateCode::DownloadingDescImage);
    const QString sourceName = SanitizeFileName(ImageNameOfUrl(address));
    QString ext = ShortFileExt(sourceName);
    // An address without an extension is named as .jpg.
    if (ext.isEmpty()) ext = QStringLiteral(".jpg");
    QString path, link;
    DescImageBaseName(path, link, itemFolder, worker.ItemId, worker.RowItemName, ext, sourceName,
                      prefix, naming, false, files);
    // Copies, so the lookup can fill them without losing the fresh name and link.
    QString knownPath = path, knownLink = link;
    bool deleteWH = false;
    const std::uint8_t lookup = SyncImageLookup(worker, address, knownPath, false, o.NoRepeatImage, deleteWH, knownLink);
    // A failure is filed for the summary, the address is reset in the image table, and the given
    // state is logged.
    auto failed = [&](StateCode state) {
      AddFailedDescImage(worker, address);
      SyncImageReset(worker, address, false);
      ReportState(worker, state);
    };
    // Only lookup result 0 with NoRepeatImage on takes the table's file instead of downloading.
    bool reuse = lookup == 0 && o.NoRepeatImage;
    // A known file another attempt gave back in between is fetched anew (its name may even be
    // the one just made for this download).
    if (reuse && !knownPath.isEmpty() && files && (knownPath == path || !files->Hold(knownPath)))
      reuse = false;
    if (reuse) {
      if (files) files->Drop(path);  // the name made for a download that does not happen
      // An empty known path is handled as a failed image. The element goes only under mode 2 with
      // DeleteHtml or mode 3 with TryDeleteHtml.
      if (!knownPath.isEmpty()) {
        if (s.UPDATAINFO.ReplaceImage)
          ReplaceDescImageLink(description, entry, address, knownLink, deleteWH, o.UDGuardImage,
                               knownPath);
        ReportState(worker, StateCode::ImageExists);
      } else {
        if ((f.FailDownLoad == 2 && f.DeleteHtml) || (f.FailDownLoad == 3 && f.TryDeleteHtml))
          RemoveEntry(description, entry);
        AddFailedDescImage(worker, address);
        worker.ErrorText.clear();
        ReportState(worker, StateCode::ImageUnreachable);
      }
      continue;
    }
    QString error;
    const ImageFetch fetch =
        FetchDescImage(worker, address, path, link, o.RepairSuffix,
                       {f.FailDownLoad, f.FailDownLoad == 0 ? f.RepeatTimes : f.TryRepeatTimes,
                        f.DeleteHtml, f.TryDeleteHtml});
    if (!fetch.delivered) {
      if (fetch.dropElement) RemoveEntry(description, entry);
      failed(fetch.failState);
      continue;
    }
    const bool retried = fetch.retried;
    // The content's extension may have renamed the file.
    if (files) files->Add(path);
    // A processing or size failure deletes the file and always removes the element, whatever the
    // fail rule says.
    bool resized = false;
    if (!ProcessDownloadedImage(path, fit, error, resized) ||
        !CheckImageFileSize(path, o.IsLimitSize, error, o.LimitMaxSize, o.LimitMinSize)) {
      worker.ErrorText = error;
      ReportState(worker, StateCode::ImageFailed);
      DeleteFileIfExists(path);
      RemoveEntry(description, entry);
      failed(StateCode::ImageUnfit);
      continue;
    }
    // Width and height are dropped only when the picture was resized and UDDelImgWidthHeight is
    // on.
    const bool widthHeight = resized && o.UDDelImgWidthHeight;
    SyncImageStore(worker, address, path, false, widthHeight, link);
    if (s.UPDATAINFO.ReplaceImage)
      ReplaceDescImageLink(description, entry, address, link, widthHeight, o.UDGuardImage, path);
    if (s.SupplySaleImage.SupplyDescImage) pathList << path;
    ReportState(worker, retried ? StateCode::RetrySucceeded : StateCode::ImageSucceeded);
  }
  // Reported after the loop even when every image failed.
  ReportState(worker, StateCode::DescImagesDone);
}

bool SizeAttrMatches(const QString& tag, const QString& attr, int number, bool styleForm) {
  // The style form takes width: 750; the attribute form takes width=750 with or without a quote.
  const QString pattern = styleForm ? attr + QStringLiteral("\\s*:\\s*(\\d+)(%)?")
                                    : attr + QStringLiteral("=\"?(\\d+)(%)?");
  RegexMatch m;
  // The attribute form must not take the style form's "width:" or a "max-width=" for its own.
  const Regex re(QStringLiteral("(?i)(?<![\\w-])") + pattern);
  // Only the first occurrence counts; no attribute of that form counts as a match.
  if (!re.Find(tag, 0, m)) return true;
  const QString value = m.Text(tag, 1);
  // Example for a picture 750 wide: width="750" and width="100%" match, width="50%" and
  // width="600" do not.
  if (m.Has(2)) return value == QLatin1String("100");
  return value.toInt() == number;
}

void FixDescImageSize(QString& tag, const QString& localPath) {
  if (!Regex(QStringLiteral("^<(img|IMG)\\s")).Matches(tag)) return;
  int w = 0, h = 0;
  QString error;
  // An unreadable picture or one narrower than 300 pixels leaves the tag unchanged.
  if (!ImageDimensions(localPath, w, h, error) || w < 300) return;
  // Any one of the four checks failing keeps the tag as it is.
  if (!SizeAttrMatches(tag, QStringLiteral("width"), w, true) ||
      !SizeAttrMatches(tag, QStringLiteral("height"), h, true) ||
      !SizeAttrMatches(tag, QStringLiteral("width"), w, false) ||
      !SizeAttrMatches(tag, QStringLiteral("height"), h, false))
    return;
  const QString src = RegExtractFirst(tag, QStringLiteral("src=\"(.*?)\""), QStringLiteral("$1"));
  const QString ws = QString::number(w), hs = QString::number(h);
  // Example: a 750×400 picture becomes a table with height="400" and width="750", the picture as
  // its cell's background and a spacer img of the same 750×400 size.
  tag = QStringLiteral("<table height=\"") + hs + QStringLiteral("\" width=\"") + ws +
        QStringLiteral("\" align=\"center\"><tbody><tr><td style=\"BACKGROUND-REPEAT: no-repeat\" background=\"") +
        src + QStringLiteral("\"><img src=\"http://") + HostOf(HostRole::TaobaoStaticFileHost) +
        QStringLiteral("/kissy/1.0.0/build/imglazyload/spaceball.gif\" width=\"") + ws +
        QStringLiteral("\" height=\"") + hs + QStringLiteral("\"></td></tr></tbody></table>");
}

QString ImageJumpAddress(const SettingsState& s) {
  const auto& j = s.IMAGEJUMPOPTION;
  if (j.ImageJump_UseDefault)
    return QStringLiteral("http://") + HostOf(HostRole::ImageJumpService) + QStringLiteral("/repic.aspx");
  QString site = j.ImageJumpSite;
  if (PosNoCase(QStringLiteral("http://"), site) == 0) site.prepend(QStringLiteral("http://"));
  return site + u'/' + j.ImageJumpFile;
}

bool RewriteImageLinksForJump(const SettingsState& s, QString& d, QStringList& list, QString& errorText) {
  try {
    list.clear();
    // Addresses come from src, quoted and unquoted background attributes, CSS url values and href
    // attributes alike.
    const std::pair<const char*, const char*> sources[] = {
        {"src=\"(.*?)\"", "$1"},
        {"background=\"(.*?)\"", "$1"},
        {"background=(.*?)[>\\s]", "$1"},
        {"background(-image)?:\\s*url\\(['\"]?(.*?)['\"]?\\)", "$2"},
        {"href=\"(.*?)\"", "$1"}};
    for (const auto& [pattern, templ] : sources) {
      const QString joined = RegExtractJoinCrlf(d, QString::fromLatin1(pattern), QString::fromLatin1(templ));
      if (!joined.isEmpty()) list += joined.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Duplicates are removed so each address is normalized once.
    RemoveDuplicateLines(list);
    const QString cdn1 = HostOf(HostRole::TaobaoPictureCdn1);
    const QString cdn2 = HostOf(HostRole::TaobaoPictureCdn2);
    const QString word1 = HostOf(HostRole::TaobaoPictureCdn1Word);
    const QString word2 = HostOf(HostRole::TaobaoPictureCdn2Word);
    for (const QString& address : list) {
      // An address counts as a CDN address when it holds either word; an empty word is ignored.
      const bool cdn = (!word1.isEmpty() && PosNoCase(word1, address) > 0) ||
                       (!word2.isEmpty() && PosNoCase(word2, address) > 0);
      if (!cdn || address.contains(QLatin1String("k="))) continue;
      // ASCII percent escapes are decoded, then percent-encoding is applied if multibyte text
      // remains; an address that comes back unchanged is skipped.
      const QString normal = PercentEncodeIfMbcs(DecodeAsciiPercent(address));
      if (normal == address) continue;
      // The address is replaced only where a quote, ')', space or '>' follows it.
      for (const QChar end : {QChar(u'"'), QChar(u')'), QChar(u' '), QChar(u'>')})
        d = FastReplace(d, address + end, normal + end, false);
    }
    // Collapses a full image address that follows the imgextra path of the first CDN into that
    // address alone.
    d = FastReplace(d, QStringLiteral("https://img.") + cdn1 + QStringLiteral("/imgextra/https://img"),
                    QStringLiteral("https://img"), false);
    const QString jump = ImageJumpAddress(s);
    // The jump address is put in as it stands, never read as a template.
    auto rewrite = [&](const QString& domain, const QString& tail) {
      const Regex re(QStringLiteral("https?://(.{0,20}?).") + domain);
      QString out;
      qsizetype last = 0;
      // The output is built piece by piece, so characters such as $ in the jump address never act
      // as a replacement template.
      for (const RegexMatch& m : re.FindAll(d)) {
        out += d.mid(last, m.Start() - last);
        out += jump + QStringLiteral("?u=https://") + m.Text(d, 1) + tail;
        last = m.End();
      }
      out += d.mid(last);
      d = out;
    };
    // A role with no host configured leaves its links unchanged.
    if (!cdn1.isEmpty()) rewrite(cdn1, QStringLiteral(".ty1"));
    if (!cdn2.isEmpty()) rewrite(cdn2, QStringLiteral(".ty2"));
    return true;
  } catch (const RegexError& e) {
    errorText = e.Message();
    return false;
  }
}

bool NormalizeCdnHost(QString& d, QString& errorText) {
  errorText.clear();
  const QString oldPrefix = HostOf(HostRole::TaobaoOldPicturePrefix);
  const QString prefix = HostOf(HostRole::TaobaoPicturePrefix);
  if (!oldPrefix.isEmpty()) {
    // Both schemes of the old prefix end up as https with the current prefix.
    d = FastReplace(d, QStringLiteral("http://") + oldPrefix, QStringLiteral("https://") + prefix, false);
    d = FastReplace(d, QStringLiteral("https://") + oldPrefix, QStringLiteral("https://") + prefix, false);
  }
  const QString word1 = HostOf(HostRole::TaobaoPictureCdn1Word);
  // Every occurrence of the first CDN word is replaced by the second, in links and text alike.
  if (!word1.isEmpty()) d = FastReplace(d, word1, HostOf(HostRole::TaobaoPictureCdn2Word), false);
  return true;
}

}  // namespace velmora
