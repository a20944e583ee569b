// Names of every file an item run writes beside the save file: main and sale-property pictures,
// description images with the links that replace their addresses, the run's and the item's
// image folders, and the Paipai side files. Every name is sanitised so that it stays inside its
// folder; existing files are never overwritten by a new name.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class AttemptFiles;
class DownloadState;
struct SettingsState;

// The four option sets of the naming rules.
enum class PictureSet { Main = 1, Sale = 2, Desc = 3, Wap = 4 };

// One option set read from the settings.
struct NamingOptions {
  int mode = 0;          // 0 source name, 1 title, 2 item id, 3 random code, 4 time stamp
  bool replaceOn = false;
  bool ignoreCase = false, ignoreWidth = false, ignoreSpaces = false;
  QStringList findList, replaceList;
  int suffixKind = 0;    // 0 digits, 1 upper-case letters, 2 lower-case letters
  int position = 1;      // 0 before the name, else after it
  int width = 1;         // the set's suffix width (1 to 10)
  bool firstKeepsName = true;
  bool sale = false;     // picture set 2: suffixes start at 10 / AA
  int replaceType = 0;   // description sets: 0 local address, 1 web folder
};
NamingOptions NamingOptionsOf(const SettingsState& state, PictureSet set);

// "YYYYMMDDHHmmsszzz" of now.
QString TimeStampWord();

// The set's replacement lists when on; the result made a legal file name, and an empty result a
// random code.
QString ImageNameCharReplace(const QString& name, const NamingOptions& options);
QString NameSuffixFirst(const NamingOptions& options);
QString NameSuffixNext(const QString& suffix, const NamingOptions& options);
// name, or name with the multi-picture suffix, so that folder/result+ext does not exist.
QString UniqueImagePath(const QString& name, const NamingOptions& options, const QString& folder,
                        const QString& ext);
// The base name of a main (set 1) or sale-property (set 2) picture.
QString ImageBaseName(const QString& folder, const QString& pictureUrl, const QString& title,
                      const QString& itemId, const NamingOptions& options, const QString& ext);

// A description image's full path in folder and the link that replaces its address. mobile
// selects the mobile set's link form. With files the path is claimed for the attempt, so no
// other worker of the run names a file the same.
void DescImageBaseName(QString& fullPath, QString& link, const QString& folder,
                       const QString& itemId, const QString& title, const QString& ext,
                       const QString& sourceName, const QString& linkPrefix,
                       const NamingOptions& options, bool mobile, AttemptFiles* files = nullptr);

// The first-level folder of a run's description images (mode 0 random code, 1 time stamp,
// 2 save name, 3 save name + "_描述图片" / "_手机端详情图片", 4 custom, 5 none); also sets the
// folder word. renew makes a new random code or time stamp; without it the last one is reused.
QString DescImageFolderName(const QString& base, int mode, const QString& saveName,
                            const QString& customName, bool renew);
QString WapDescImageFolderName(const QString& base, int mode, const QString& saveName,
                               const QString& customName, bool renew);
// The desktop folder as the last run start made it (or would make it for the other modes),
// without renewing or recording anything: a running item run keeps its folder word.
QString DescImageFolderExample(const QString& base, int mode, const QString& saveName,
                               const QString& customName);
// The last folder word of the desktop or mobile first-level folder ("" when none is used).
QString DescImageFolderWord(bool mobile);

// A link prefix: replaceAddr + folderWord + "/" + name (the pieces that are empty left out).
QString ImageLinkPrefix(const QString& name, const QString& replaceAddr, const QString& folderWord);
// The item's second-level folder by SAVEIMAGE.ImageSubfolder, inside the run folder, and its
// link prefix.
QString ItemImageFolder(const SettingsState& state, const QString& runFolder, const QString& title,
                        const QString& itemId, QString& linkPrefix);
// The same for the mobile description images, by SAVEIMAGE_Wap.ImageSubfolder_Wap, with the
// run's mobile folder word.
QString WapItemImageFolder(const SettingsState& state, const QString& runFolder,
                           const QString& folderWord, const QString& title, const QString& itemId,
                           QString& linkPrefix);

// Saves text (code page 936, or UTF-8 when asUtf8) as a new file with a GUID name in folder;
// the file name without folder, or "" with errorText. Never replaces an existing file. In code
// page 936 a character it cannot hold is written as a numeric character reference ("&#8482;").
QString SaveTextFileUnique(const QString& text, const QString& folder, const QString& ext,
                           bool asUtf8, QString& errorText);

// Every trailing separator removed.
QString StripTrailingBackslashes(const QString& path);

}  // namespace velmora
