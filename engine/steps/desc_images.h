// The images inside an item's description: finding their tags, deleting the ones the delete
// rules select, downloading the ones the download rules select into the item's folder (shared
// with the run's other workers through the image table), checking each file and rewriting its
// tag and address to the new link, or removing the HTML of an image that cannot be had.
#pragma once

#include "runtime/worker/state_codes.h"
#include "runtime/worker/step_check.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace velmora {

class AttemptFiles;
class HttpClient;
class TMyThread;
struct SettingsState;

// The tag entries of description, scanning from the 1-based position start: linked images (an a
// element holding one img, else its img tags one by one), img tags, background attributes and
// CSS background urls, each only when its kind is wanted. The list is cleared first. One pass
// over the text; check is passed once per entry.
void CollectDescImageUrls(QStringList& list, const QString& description, qsizetype start,
                          bool linkedImages, bool imgTags, bool backgrounds,
                          StepCheck check = StepCheck());
// The worker's failed description images of the run summary: one heading with the item's
// address, then each image once.
void AddFailedDescImage(TMyThread& worker, const QString& address);
// Every occurrence of the trimmed entry removed (ASCII case-insensitive).
void RemoveEntry(QString& description, const QString& entry);
// The image types chosen in a type set: bit 0 for "none", else bit ImageKind.
quint32 TypeSet(bool jpg, bool jpeg, bool gif, bool bmp, bool png, bool none);
// Host rule 1 own host, 2 other hosts, else any; keyword rule 1 contains one, 2 contains none.
bool HostHolds(int mode, const QString& address);
bool KeywordHolds(int mode, const QString& address, const QStringList& list);
// Addresses that are never deleted nor fetched: the IM service, "{{d.pic}}", "about:blank".
bool IsPlaceholderLink(const QString& address);
// Keeps (or, with deleteRange, removes) the entries from the begin to the end position; a number
// counts from the front or from the end.
void KeepByPosition(QStringList& list, bool beginFromEnd, int beginNum, bool deleteRange,
                    int endNum, bool endFromEnd);

// The delete rules of DeleteImageRange on the description.
void DeleteDescImages(TMyThread& worker, const SettingsState& s, QString& description,
                      QStringList& list);
// The download rules of DownLoadImageRange: each selected image fetched into the item's
// description-image folder (made on first use, kept in itemFolder), checked and its link put
// into the description. Image failures never fail the item; they are logged, filed and reset in
// the image table. pathList receives the saved paths when SupplySaleImage.SupplyDescImage is on.
// files, when given, gets every file the attempt makes or reuses.
void DownloadDescImages(TMyThread& worker, const SettingsState& s, QString& description,
                        QString& itemFolder, QStringList& list, QStringList& pathList,
                        bool& imageFlag, AttemptFiles* files = nullptr);

// One description image into path; with repairSuffix the file must be an image and path and
// link get the extension of its content.
bool DownloadDescImageFile(HttpClient& client, const QString& address, QString& path,
                           bool repairSuffix, QString& errorText, QString& link);
// Tries the download again while the retry count is at most limit, logging each retry: 0
// delivered, 1 still missing after retries, 2 no retry allowed.
int RetryDescImageDownload(TMyThread& worker, const QString& address, QString& path, QString& link,
                           bool repairSuffix, int limit);
// The failure rule of an option set: mode 1 leave the element, 2 delete (the element too with
// deleteHtml), anything else retry up to retryLimit (the element going in mode 3 with
// tryDeleteHtml).
struct ImageFailRule {
  int mode = 1;
  int retryLimit = 0;
  bool deleteHtml = false;
  bool tryDeleteHtml = false;
};
// What became of a fetch: delivered (perhaps by a retry), or failed with the element to drop and
// the state to log once the failure is filed.
struct ImageFetch {
  bool delivered = false;
  bool retried = false;
  bool dropElement = false;
  StateCode failState = StateCode::ImageUnreachable;
};
// One picture fetched into path by the rule, logging the failure and its retries; a failed
// download's file is deleted.
ImageFetch FetchDescImage(TMyThread& worker, const QString& address, QString& path,
                          QString& link, bool repairSuffix, const ImageFailRule& rule);
// False with "该图片文件大小不足" / "该图片文件大小超过" + the limit + "KB" when on and outside
// the limits (kilobytes of 1024 bytes).
bool CheckImageFileSize(const QString& path, bool on, QString& errorText, float greatestKb,
                        float leastKb);
// Every width= and height= attribute (numbers, percentages, quoted or not) removed.
void RemoveWidthHeight(QString& tag);
// The address in the entry's place replaced by link; with widthHeight the tag loses its width
// and height, with guard a wide picture is drawn as a table cell's background (FixDescImageSize).
void ReplaceDescImageLink(QString& description, const QString& entry, const QString& address,
                          const QString& link, bool widthHeight, bool guard = false,
                          const QString& localPath = {});
// True when the tag's width or height (attribute = "attr", style form attr + ":") is absent,
// 100% or number.
bool SizeAttrMatches(const QString& tag, const QString& attr, int number, bool styleForm);
// An img tag at least 300 pixels wide whose size attributes fit the local picture becomes a
// table whose cell shows the picture as its background; other tags stay.
void FixDescImageSize(QString& tag, const QString& localPath);

// The marketplace picture links of the description sent through the image-jump address.
bool RewriteImageLinksForJump(const SettingsState& s, QString& description, QStringList& list,
                              QString& errorText);
QString ImageJumpAddress(const SettingsState& s);
// The older picture-host prefix and CDN word replaced by the current ones.
bool NormalizeCdnHost(QString& description, QString& errorText);

}  // namespace velmora
