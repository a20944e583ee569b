// The picture step of an item: the main and sale-property pictures the site finds, put in the
// user's order, fetched size after size with retries, named into the main-picture folder, copied
// into the item's description-image folder when asked, and written into the package columns.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class QRandomGenerator;

namespace velmora {

class AttemptFiles;
class TDetailVar;
class TMyThread;
struct SettingsState;

// The step: false fails the item attempt with the worker's ErrorText.
bool DownloadItemPictures(TDetailVar& record);

// What one pass over the main or the sale-property pictures reads and leaves.
struct PicturePass {
  bool isSale = false;
  int packageKind = 0;
  bool wantsFirstImage = false;
  QString mainFolder;      // where the picture files go
  QString column;          // in/out: the picture column or the sale-picture entries
  QString skuPics;         // in/out: 1688's SKU picture text
  QString itemFolder;      // in/out: the item's description-image folder, made on first use
  QString firstCopyPath;   // the first main picture's copy in itemFolder
  QString firstImage;      // the value for the first-picture placeholder
  bool tried = false;      // at least one download was tried
  bool failed = false;     // the pass fails the item (ErrorText says why)
  AttemptFiles* files = nullptr;  // the attempt's files: every picture and copy it makes
};
void DownloadMainImages(TMyThread& worker, const SettingsState& s, QStringList& list,
                        const QString& page, PicturePass& pass);

// 0 downloaded, 1 still missing, 2 method not selected. method: 0 as found, 1 to 5 the fixed
// sizes, 6 the custom size.
std::uint8_t DownloadOneImage(TMyThread& worker, bool selected, int retries, int method,
                              const QString& address, const QString& path, bool& firstTry,
                              bool& tried, int quality, int customFirst, int customSecond);

// The main pictures in the user's order (LOGOORDEROPTION); rng draws the random order (the
// process's own generator when null).
void ReorderMainImages(QStringList& list, const SettingsState& s, QRandomGenerator* rng = nullptr);
// The picture address without the site's size suffix.
QString StripImageSizeSuffix(const QString& address);
// The address of the picture in the size numbered number ("" keeps the address).
QString SizedImageUrl(const QString& address, const QString& number);
// The JPEG quality of the re-encode; below 0 none.
int MainImageQuality(const SettingsState& s, bool isSale);
// True when target exists or source was copied there (its folder made); never overwrites.
bool CopyFileEnsureDir(const QString& source, const QString& target);
// The base name and full path of a picture in folder (set 1 main, 2 sale-property). With files
// the path is claimed for the attempt, a counter added when a picture of the run has the name;
// a file already at the path (left from before the run) is deleted.
void PicturePath(const SettingsState& s, const QString& folder, const QString& address,
                 const QString& title, const QString& itemId, int pictureSet, int packageKind,
                 QString& baseName, QString& fullPath, AttemptFiles* files = nullptr);

}  // namespace velmora
