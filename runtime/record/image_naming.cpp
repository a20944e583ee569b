// Image and side-file naming. Paths use "/"; every name piece that comes from a page, an address
// or a replacement list goes through SanitizeFileName, so no name can climb out of its folder.
#include "runtime/record/image_naming.h"

#include "runtime/record/replace_by_lists.h"
#include "runtime/worker/run_files.h"
#include "foundation/core/files.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/codec.h"
#include "foundation/text/quoting.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <mutex>

namespace velmora {

namespace {

// A description image whose folder, name and extension joined are longer than this many characters
// gets a new unique id as its name instead.
constexpr int kMaxPicturePath = 258;
// SaveTextFileUnique makes kSaveRetries + 1 attempts: the plain name, then name_0, name_1 and
// name_2.
constexpr int kSaveRetries = 3;

// The folder words of the run, written only when a run starts; the save dialog's example reads
// them without writing.
struct FolderWords {
  // Guards all four words; FolderName and DescImageFolderWord hold it for their whole read or
  // write.
  std::mutex mutex;
  // desc and wap hold the folder word last recorded for desktop and mobile images. guid and stamp
  // persist between calls and are replaced only when a caller passes renew.
  QString desc, wap, guid, stamp;
};
// A function-local static, so it is built once, on first use, even when several threads call this
// at the same time.
FolderWords& Words() {
  static FolderWords words;
  return words;
}

// A name piece leaves room for the suffixes and extension the naming adds: a name of a file
// system holds at most 255 bytes, and "_" + a ten-character suffix + "_" + a counter + ".jpeg"
// stay below this reserve.
constexpr int kNameBytes = 255;
// Leaves 255 - 40 = 215 bytes of UTF-8 for the piece itself.
constexpr int kSuffixReserveBytes = 40;

// The legal name cut to whole characters of at most kNameBytes - kSuffixReserveBytes bytes.
QString CutName(const QString& name) {
  // Walks whole code points and adds up their UTF-8 bytes, stopping before the one that would pass
  // 215. For example, a title of three-byte CJK characters keeps 71 of them, which is 213 bytes,
  // because a 72nd would make 216.
  QString s = SanitizeFileName(name);
  if (s.toUtf8().size() <= kNameBytes - kSuffixReserveBytes) return s;
  qsizetype bytes = 0;
  qsizetype end = 0;
  while (end < s.size()) {
    // A high surrogate followed by another unit is measured together with it, so a pair is never
    // split. A high surrogate at the very end counts alone.
    const qsizetype width = s.at(end).isHighSurrogate() && end + 1 < s.size() ? 2 : 1;
    const qsizetype size = s.mid(end, width).toUtf8().size();
    if (bytes + size > kNameBytes - kSuffixReserveBytes) break;
    bytes += size;
    end += width;
  }
  return SanitizeFileName(s.left(end));
}

// The result is never empty: a name that sanitizes or cuts down to nothing becomes a new unique
// id.
QString SafeName(const QString& name) {
  const QString s = CutName(name);
  return s.isEmpty() ? NewUniqueId(0) : s;
}

QString Join(const QString& folder, const QString& name) { return folder + u'/' + name; }

// Code page 936 bytes of an HTML text; a character the code page cannot hold goes as a numeric
// character reference, so the links keep the names of the folders they point at.
QByteArray GbkWithReferences(const QString& text) {
  // Fast path for a text that fits the code page as a whole.
  if (FitsGbk(text)) return TextToGbk(text);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // ASCII passes unchanged, so tags and existing references stay as written.
    if (c.unicode() < 0x80) {
      out += c;
      continue;
    }
    QString one(c);
    char32_t code = c.unicode();
    // A surrogate pair is joined first, so an unencodable character outside the BMP becomes one
    // reference, such as &#128512;, rather than two halves.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      one += text.at(++i);
      code = QChar::surrogateToUcs4(c, text.at(i));
    }
    out += FitsGbk(one) ? one : QStringLiteral("&#%1;").arg(quint32(code));
  }
  return TextToGbk(out);
}

// position 0 gives "001_name"; any other value gives "name_001".
QString WithSuffix(const QString& name, const QString& suffix, const NamingOptions& o) {
  return o.position == 0 ? suffix + u'_' + name : name + u'_' + suffix;
}

// The width is clamped to 1..10, and sale pictures get one extra place. For example, width 3 gives
// 4 for sale pictures.
int SuffixWidth(const NamingOptions& o) {
  const int w = std::clamp(o.width, 1, 10);
  return o.sale ? w + 1 : w;
}

// suffixKind 1 pads with upper-case letters, 2 with lower-case letters, and anything else with
// digits.
QString PadChar(const NamingOptions& o) {
  return o.suffixKind == 1 ? QStringLiteral("A") : o.suffixKind == 2 ? QStringLiteral("a") : QStringLiteral("0");
}

// Modes 0 and 1 reuse the stored GUID or time stamp until renew replaces it. Mode 2 uses saveName,
// mode 3 uses saveName with a desktop or mobile tag, and mode 4 uses the custom name. Any other
// mode adds no subfolder. With record false, neither the desc nor the wap word changes.
QString FolderName(const QString& base, int mode, const QString& saveName, const QString& customName,
                   bool renew, bool mobile, bool record = true) {
  const QString root = StripTrailingBackslashes(base);
  FolderWords& w = Words();
  std::lock_guard lock(w.mutex);
  QString word;
  switch (mode) {
    case 0:
      // Id128 gives the 32 hex digits without braces or hyphens.
      if (renew) w.guid = QUuid::createUuid().toString(QUuid::Id128).toUpper();
      word = CutName(w.guid.trimmed());
      break;
    case 1:
      if (renew) w.stamp = TimeStampWord();
      word = CutName(w.stamp.trimmed());
      break;
    case 2:
      word = CutName(saveName);
      break;
    case 3:
      word = CutName(saveName + (mobile ? QStringLiteral("_手机端详情图片")
                                        : QStringLiteral("_描述图片")));
      break;
    case 4:
      word = CutName(customName.trimmed());
      break;
    default:
      break;
  }
  // Even an empty word is recorded, so DescImageFolderWord then reports that no folder word was
  // used.
  if (record) (mobile ? w.wap : w.desc) = word;
  // An empty word means the images go straight into the base folder.
  return word.isEmpty() ? root : Join(root, word);
}

}  // namespace

// The initializers follow the field order of NamingOptions. Only Sale sets sale, and only Desc and
// Wap carry a replace type; Main and Sale get 0.
NamingOptions NamingOptionsOf(const SettingsState& s, PictureSet set) {
  NamingOptions o;
  switch (set) {
    case PictureSet::Main: {
      const auto& r = s.RENAMETBI;
      o = {r.TbiNominate1, r.TbicharReplace1, r.tbichar1_DXX, r.tbichar1_QBJ, r.tbichar1_KG,
           s.Tbichar1List, s.Tbichar2List, r.tbiMulSeparate1, r.tbiMulPosition1, r.tbiMulCount1,
           r.tbiFirstOrgin1, false, 0};
      break;
    }
    case PictureSet::Sale: {
      const auto& r = s.RENAMETBI;
      o = {r.TbiNominate2, r.TbicharReplace2, r.tbichar2_DXX, r.tbichar2_QBJ, r.tbichar2_KG,
           s.Tbichar3List, s.Tbichar4List, r.tbiMulSeparate2, r.tbiMulPosition2, r.tbiMulCount2,
           r.tbiFirstOrgin2, true, 0};
      break;
    }
    case PictureSet::Desc: {
      const auto& r = s.RENAMEIMAGE;
      o = {r.ImageNominate, r.ImagecharReplace, r.Imagechar_DXX, r.Imagechar_QBJ, r.Imagechar_KG,
           s.Imagechar1List, s.Imagechar2List, r.ImageMulSeparate, r.ImageMulPosition,
           r.ImageMulCount, r.ImageFirstOrgin, false, s.ReplaceOption.ReplaceType};
      break;
    }
    case PictureSet::Wap: {
      const auto& r = s.RENAMEIMAGE_Wap;
      o = {r.ImageNominate_Wap, r.ImagecharReplace_Wap, r.Imagechar_Wap_DXX, r.Imagechar_Wap_QBJ,
           r.Imagechar_Wap_KG, s.Imagechar1ListWap, s.Imagechar2ListWap, r.ImageMulSeparate_Wap,
           r.ImageMulPosition_Wap, r.ImageMulCount_Wap, r.ImageFirstOrgin_Wap, false,
           s.ReplaceOption_Wap.ReplaceType_Wap};
      break;
    }
  }
  return o;
}

// Year down to milliseconds with no separators: 17 digits.
QString TimeStampWord() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

// The lists apply only when replaceOn is set. SafeName then guarantees a legal, non-empty piece.
QString ImageNameCharReplace(const QString& name, const NamingOptions& o) {
  QString text = name;
  if (o.replaceOn)
    ReplaceByLists(text, o.findList, o.replaceList, o.ignoreCase, o.ignoreWidth, o.ignoreSpaces);
  return SafeName(text);
}

// Digit suffixes start at 1 and sale suffixes at 10, padded on the left. Width 3 gives "001", a
// sale gives "0010", and upper-case letters give "AAA" or "AAAA".
QString NameSuffixFirst(const NamingOptions& o) {
  const int w = SuffixWidth(o);
  const QString pad = PadChar(o);
  if (o.sale) {
    const QString start = o.suffixKind == 0 ? QStringLiteral("10") : pad + pad;
    return pad.repeated(std::max(w - 2, 0)) + start;
  }
  const QString start = o.suffixKind == 0 ? QStringLiteral("1") : pad;
  return pad.repeated(std::max(w - 1, 0)) + start;
}

// A digit suffix is read as a number, so "009" becomes 10 before PadLeftWith brings it back to the
// suffix width.
QString NameSuffixNext(const QString& suffix, const NamingOptions& o) {
  QString next;
  if (o.suffixKind == 0)
    next = QString::number(suffix.toLongLong() + 1);
  else
    next = NextLetterCode(suffix, o.suffixKind == 2);
  return PadLeftWith(next, PadChar(o), SuffixWidth(o));
}

// Returns only the base name, without folder or extension. With firstKeepsName the bare name is
// tried first; after one collision, suffixes run from NameSuffixFirst upward. Only existing files
// count here, so two workers can still pick the same name.
QString UniqueImagePath(const QString& name, const NamingOptions& o, const QString& folder,
                        const QString& ext) {
  QString suffix = NameSuffixFirst(o);
  bool collided = false;
  auto candidate = [&] {
    return (o.firstKeepsName && !collided) ? name : WithSuffix(name, suffix, o);
  };
  while (QFileInfo::exists(Join(folder, candidate() + ext))) {
    if (o.firstKeepsName && !collided)
      collided = true;
    else
      suffix = NameSuffixNext(suffix, o);
  }
  return candidate();
}

// Modes 1 and 2 are checked against files already in the folder. The unique-id and time-stamp
// modes are not. Any other mode takes the file name from the address, or the part after the last
// backslash of a local path, with its extension stripped.
QString ImageBaseName(const QString& folder, const QString& pictureUrl, const QString& title,
                      const QString& itemId, const NamingOptions& o, const QString& ext) {
  switch (o.mode) {
    case 1:
      return UniqueImagePath(ImageNameCharReplace(SanitizeFileName(title), o), o, folder, ext);
    case 2:
      return UniqueImagePath(ImageNameCharReplace(itemId, o), o, folder, ext);
    case 3:
      return ImageNameCharReplace(NewUniqueId(0), o);
    case 4:
      return ImageNameCharReplace(TimeStampWord(), o);
    default: {
      const QString file = pictureUrl.contains(u'\\')
                               ? pictureUrl.mid(pictureUrl.lastIndexOf(u'\\') + 1)
                               : ImageNameOfUrl(pictureUrl);
      return ImageNameCharReplace(StripFileExt(file), o);
    }
  }
}

// The base comes from the mode, as in ImageBaseName, or else from sourceName. The number loop
// below then makes the name free both on disk and among the run's claims.
void DescImageBaseName(QString& fullPath, QString& link, const QString& folder,
                       const QString& itemId, const QString& title, const QString& ext,
                       const QString& sourceName, const QString& linkPrefix,
                       const NamingOptions& o, bool mobile, AttemptFiles* files) {
  // Percent escapes are decoded before the name is made legal, so an escaped "/" or ".." in an
  // address never reaches the path.
  auto replaced = [&](const QString& name) {
    return ImageNameCharReplace(DecodeAsciiPercent(name), o);
  };
  QString base;
  switch (o.mode) {
    case 1:
      base = UniqueImagePath(replaced(SanitizeFileName(title)), o, folder, ext);
      break;
    case 2:
      base = UniqueImagePath(replaced(itemId), o, folder, ext);
      break;
    case 3:
      base = replaced(NewUniqueId(0));
      break;
    case 4:
      base = replaced(TimeStampWord());
      break;
    default:
      base = SafeName(DecodeAsciiPercent(StripFileExt(sourceName)));
      break;
  }
  // The replacement id skips the mode's character replacement and suffixes.
  if (Join(folder, base + ext).size() > kMaxPicturePath) base = NewUniqueId(0);
  QString finalName = base;
  // A name another worker of the run has taken but not yet written is taken all the same.
  for (int n = 1; QFileInfo::exists(Join(folder, finalName + ext)) ||
                  (files && !files->TryClaim(Join(folder, finalName + ext)));
       ++n)
    finalName = base + u'_' + QString::number(n);
  // The base gets _1, _2 and so on while the path exists or another claim holds it. For example,
  // "a" becomes "a_1" and then "a_2".
  fullPath = Join(folder, finalName + ext);
  if (o.replaceType == 1)
    link = linkPrefix + u'/' + finalName + ext;
  else if (mobile)
    link = fullPath;
  else
    link = QStringLiteral("file://") + (fullPath.startsWith(u'/') ? QString() : QStringLiteral("/")) +
           fullPath;
  link = DecodeAsciiPercent(link);
}

QString DescImageFolderName(const QString& base, int mode, const QString& saveName,
                            const QString& customName, bool renew) {
  return FolderName(base, mode, saveName, customName, renew, false);
}

QString WapDescImageFolderName(const QString& base, int mode, const QString& saveName,
                               const QString& customName, bool renew) {
  return FolderName(base, mode, saveName, customName, renew, true);
}

// With renew and record both off, the save dialog sees the current GUID or stamp and changes no
// stored word. In mode 0 or 1, if no run has set a word yet, it returns the bare base folder.
QString DescImageFolderExample(const QString& base, int mode, const QString& saveName,
                               const QString& customName) {
  return FolderName(base, mode, saveName, customName, false, false, false);
}

QString DescImageFolderWord(bool mobile) {
  FolderWords& w = Words();
  std::lock_guard lock(w.mutex);
  return mobile ? w.wap : w.desc;
}

// The folder word and name are appended straight after replaceAddr, so any separator must end
// replaceAddr. For example, "pics/" with word "d" and name "abc" gives "pics/d/abc". With neither
// name nor word, a trailing slash is dropped, so "pics/" gives "pics".
QString ImageLinkPrefix(const QString& name, const QString& replaceAddr, const QString& folderWord) {
  if (!name.trimmed().isEmpty())
    return folderWord.isEmpty() ? replaceAddr + name : replaceAddr + folderWord + u'/' + name;
  if (!folderWord.isEmpty()) return replaceAddr + folderWord;
  if (replaceAddr.endsWith(u'/')) return replaceAddr.chopped(1);
  return replaceAddr;
}

namespace {

// The second-level folder of the desktop or the mobile description images.
struct SubfolderRule {
  // 0 uses the title, 1 the item id, 2 a unique id and 3 a time stamp; any other value adds no
  // subfolder. The two lists are references, so a rule must not outlive its settings.
  int mode;
  bool replaceOn;
  const QStringList& findList;
  const QStringList& replaceList;
  bool ignoreCase, ignoreWidth, ignoreSpaces;
  QString replaceAddr;
  QString folderWord;
};

// A title that is empty after replacement and cutting falls back to the item id. In the default
// case the run folder is returned unchanged, with a link prefix that has no name.
QString ItemSubfolder(const SubfolderRule& r, const QString& runFolder, const QString& title,
                      const QString& itemId, QString& linkPrefix) {
  QString name;
  switch (r.mode) {
    case 0: {
      name = SanitizeFileName(title);
      if (r.replaceOn)
        ReplaceByLists(name, r.findList, r.replaceList, r.ignoreCase, r.ignoreWidth, r.ignoreSpaces);
      name = CutName(name);
      if (name.isEmpty()) name = SafeName(itemId);
      break;
    }
    case 1:
      name = SafeName(itemId);
      break;
    case 2:
      name = NewUniqueId(0);
      break;
    case 3:
      name = TimeStampWord();
      break;
    default:
      linkPrefix = ImageLinkPrefix(QString(), r.replaceAddr, r.folderWord);
      return runFolder;
  }
  linkPrefix = ImageLinkPrefix(name, r.replaceAddr, r.folderWord);
  return Join(runFolder, name);
}

}  // namespace

// The folder word is the one DescImageFolderName last recorded for desktop images. The prefix
// therefore carries it only if that call came first.
QString ItemImageFolder(const SettingsState& s, const QString& runFolder, const QString& title,
                        const QString& itemId, QString& linkPrefix) {
  const auto& t = s.RENAMETITLE;
  const SubfolderRule rule{s.SAVEIMAGE.ImageSubfolder, t.TitlecharReplace, s.Titlechar1List,
                           s.Titlechar2List, t.Titlechar_DXX, t.Titlechar_QBJ, t.Titlechar_KG,
                           s.ReplaceOption.ReplaceAddr, DescImageFolderWord(false)};
  return ItemSubfolder(rule, runFolder, title, itemId, linkPrefix);
}

// The mobile folder word comes from the caller, but the case, width and space switches are read
// from RENAMETITLE.
QString WapItemImageFolder(const SettingsState& s, const QString& runFolder,
                           const QString& folderWord, const QString& title, const QString& itemId,
                           QString& linkPrefix) {
  const auto& t = s.RENAMETITLE;
  const SubfolderRule rule{s.SAVEIMAGE_Wap.ImageSubfolder_Wap, s.RENAMETITLE_Wap.TitlecharReplace_Wap,
                           s.Titlechar1ListWap, s.Titlechar2ListWap, t.Titlechar_Wap_DXX,
                           t.Titlechar_Wap_QBJ, t.Titlechar_Wap_KG,
                           s.ReplaceOption_Wap.ReplaceAddr_Wap, folderWord};
  return ItemSubfolder(rule, runFolder, title, itemId, linkPrefix);
}

// Returns the file name without its folder, or an empty string with errorText set.
QString SaveTextFileUnique(const QString& text, const QString& folder, const QString& ext,
                           bool asUtf8, QString& errorText) {
  errorText.clear();
  if (folder.isEmpty()) {
    errorText = QStringLiteral("no folder for the file");
    return {};
  }
  // With asUtf8 off, characters the code page cannot hold are written as numeric references.
  const QByteArray bytes = asUtf8 ? text.toUtf8() : GbkWithReferences(text);
  QString name = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  if (name.isEmpty()) name = TimeStampWord();
  for (int attempt = 0; attempt <= kSaveRetries; ++attempt) {
    const QString stem = attempt == 0 ? name : name + u'_' + QString::number(attempt - 1);
    QString candidate = stem;
    // Counters append rather than replace: "X" becomes "X0", then "X01", then "X012".
    for (int counter = 0; QFileInfo::exists(Join(folder, candidate + ext)); ++counter)
      candidate += QString::number(counter);
    QFile file(Join(folder, candidate + ext));
    // NewOnly: a file another worker made in between is never replaced.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size() &&
        file.flush()) {
      file.close();
      return candidate + ext;
    }
    errorText = file.errorString();
    // A file that was opened but not fully written or flushed is deleted, so no partial file stays
    // behind.
    if (file.isOpen()) {
      file.close();
      file.remove();
    }
  }
  return {};
}

// Every trailing separator of either kind goes, so "a/b\\/" becomes "a/b".
QString StripTrailingBackslashes(const QString& path) {
  QString p = path;
  while (p.endsWith(u'/') || p.endsWith(u'\\')) p.chop(1);
  return p;
}

}  // namespace velmora
