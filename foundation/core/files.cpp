// File helpers on Qt and POSIX calls. Writes go through the shared atomic writer, so a failed
// write never leaves a half-written or emptied list or category file behind.
#include "foundation/core/files.h"

#include "foundation/core/atomic_file.h"

#include "foundation/text/codec.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

const QString kWriteFailed = QStringLiteral("写入文件(%1)失败，原因: %2");

// The longest name piece a file system takes (bytes on POSIX, UTF-16 units on Windows).
constexpr qsizetype kMaxNameBytes = 255;

// Characters no Windows file name may hold.
constexpr char16_t kBadNameChars[] = u"\\/*?\":<>|";

bool IsPathDelimiter(QChar c) { return c == u'/' || c == u'\\'; }

// Index of the last "." inside the last path component, -1 when there is none.
qsizetype ExtensionDot(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    if (path.at(i) == u'.') return i;
    if (IsPathDelimiter(path.at(i))) return -1;
  }
  return -1;
}

bool DotsOnly(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c != u'.') return false;
  return true;
}

// The folder test shared by both path checks: components before the last "/" must be legal.
bool ComponentsLegal(const QString& path) {
  const QStringList parts = path.split(u'/');
  for (qsizetype i = 1; i + 1 < parts.size(); ++i)
    if (HasBadNameChars(parts.at(i))) return false;
  return true;
}

}  // namespace

bool LoadLinesFromFile(const QString& fileName, QStringList& list) {
  list.clear();
  if (!QFileInfo::exists(fileName)) return true;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  SetListText(list, GbkOrUtf8ToText(bytes));
  return true;
}

bool SaveLinesToFile(const QString& fileName, const QStringList& list) {
  if (list.isEmpty() && !QFileInfo::exists(fileName)) return true;
  QString reason;
  return WriteFileAtomically(fileName, TextToGbkOrUtf8(ListText(list)), reason);
}

bool WriteTextToFile(const QByteArray& text, const QString& fileName, QString& error) {
  error.clear();
  if (text.isEmpty()) return true;
  QString reason;
  if (!WriteFileAtomically(fileName, text, reason)) {
    error = kWriteFailed.arg(fileName, reason);
    return false;
  }
  return true;
}

void DeleteFileIfExists(const QString& fileName) {
  if (QFileInfo(fileName).isFile()) QFile::remove(fileName);
}

bool MoveFileIfExists(const QString& oldName, const QString& newName) {
  if (!QFileInfo::exists(oldName)) return true;
  return QFile::rename(oldName, newName);
}

bool FileInUse(const QString& fileName) {
  const QByteArray native = QFile::encodeName(fileName);
  const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  struct flock probe {};
  probe.l_type = F_RDLCK;  // conflicts only with somebody else's write lock
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;
  const bool locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

QDateTime FileTimeOf(const QString& fileName, int kind) {
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir()) return {};
  QDateTime time;
  switch (kind) {
    case 0:
      // Not every file system keeps a birth time; the last write is the closest stand-in.
      time = info.birthTime();
      if (!time.isValid()) time = info.lastModified();
      break;
    case 1: time = info.lastRead(); break;
    case 2: time = info.lastModified(); break;
    default: return {};
  }
  if (!time.isValid()) return {};
  time = time.toLocalTime();
  // The stored form keeps two-second steps within the years 1980 to 2107.
  if (time.date().year() < 1980 || time.date().year() > 2107) return {};
  const QTime t = time.time();
  return QDateTime(time.date(), QTime(t.hour(), t.minute(), t.second() / 2 * 2));
}

qint64 FileSizeViaStream(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.isFile() ? info.size() : 0;
}

qint64 DiskFreeOfPath(const QString& path) {
  if (path.isEmpty()) return 0;
  QString existing = QFileInfo(path).absoluteFilePath();
  while (!QFileInfo::exists(existing)) {
    const QString parent = QFileInfo(existing).absolutePath();
    if (parent == existing) return -1;
    existing = parent;
  }
  const QStorageInfo storage(existing);
  return storage.isValid() ? storage.bytesAvailable() : -1;
}

QString ShortFileExt(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    const QChar c = path.at(i);
    if (c == u'.') return path.size() - i <= 4 ? path.mid(i) : QString();
    if (IsPathDelimiter(c) || c == u':') return {};
  }
  return {};
}

QString StripFileExt(const QString& path) {
  const qsizetype dot = ExtensionDot(path);
  return dot < 0 ? path : path.left(dot);
}

QString BaseNameNoExt(const QString& path) {
  qsizetype start = path.size();
  while (start > 0 && !IsPathDelimiter(path.at(start - 1))) --start;
  return StripFileExt(path.mid(start));
}

QString ForceFolderForFile(const QString& path) {
  const QString folder = StripFileExt(path);
  QDir().mkpath(folder);
  return folder;
}

bool ForceSubFolder(const QString& base, const QString& sub, QString& folder) {
  folder = base + sub;
  return QDir().mkpath(folder);
}

QString IncludeTrailingSep(const QString& path, const QString& sep) {
  if (path.isEmpty() || path.endsWith(u'/')) return path;
  return path + sep;
}

bool HasBadNameChars(const QString& name) {
  for (QChar c : name)
    if (std::u16string_view(kBadNameChars).find(c.unicode()) != std::u16string_view::npos) return true;
  return RegMatchesNoCase(name, QStringLiteral("&.*?;")) || RegMatchesNoCase(name, QStringLiteral("^[\\s\\.]+")) ||
         RegMatchesNoCase(name, QStringLiteral("[\\s\\.]+$"));
}

namespace {
// Leading and trailing blanks, dots and control characters: a name may neither start nor end
// with them, and stripping them leaves no "." or "..".
bool EdgeJunk(QChar c) { return c == u'.' || c.unicode() <= u' '; }

QString StripEdges(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && EdgeJunk(s.at(begin))) ++begin;
  while (end > begin && EdgeJunk(s.at(end - 1))) --end;
  return s.mid(begin, end - begin);
}

// Bytes the name takes on disk: UTF-8 on POSIX (a lone surrogate is written as U+FFFD, three
// bytes), UTF-16 units on Windows.
qsizetype NameUnits(QChar c, bool pair, NameRules rules) {
  if (rules == NameRules::Windows) return pair ? 2 : 1;
  if (pair) return 4;
  return c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
}

// The longest head of s within the file system's 255 limit that ends at a character boundary.
QString CutToNameLimit(const QString& s, NameRules rules) {
  qsizetype used = 0;
  for (qsizetype i = 0; i < s.size();) {
    const bool pair = s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
    used += NameUnits(s.at(i), pair, rules);
    if (used > kMaxNameBytes) return s.left(i);
    i += pair ? 2 : 1;
  }
  return s;
}

// "CON", "PRN", "AUX", "NUL", "COM1".."COM9" and "LPT1".."LPT9" name devices on Windows, with
// any extension.
bool IsReservedDeviceName(const QString& name) {
  const QString stem = LowerAscii(name.section(u'.', 0, 0)).trimmed();
  static const QStringList kDevices{QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                    QStringLiteral("nul")};
  if (kDevices.contains(stem)) return true;
  return stem.size() == 4 && (stem.startsWith(QLatin1String("com")) || stem.startsWith(QLatin1String("lpt"))) &&
         stem.at(3) >= u'1' && stem.at(3) <= u'9';
}
}  // namespace

QString SanitizeFileName(const QString& name, NameRules rules) {
  QString s = name;
  for (char16_t c : std::u16string_view(kBadNameChars)) s.remove(QChar(c));
  s.remove(u'%');
  // The package's readers work in code page 936: a name they cannot hold they cannot open.
  s = DropNonGbk(s);
  // Control characters are no part of a name anywhere (NUL would even end it early).
  s.removeIf([](QChar c) { return c.unicode() < u' ' || c.unicode() == 0x7F; });
  static const Regex kEntity(QStringLiteral("&.*?;"));
  s = kEntity.Replace(s, QString(), false);
  s = StripEdges(s);
  // Cutting can expose a blank or dot at the end, and a device name may only show after it.
  while (true) {
    QString next = StripEdges(CutToNameLimit(s, rules));
    if (rules == NameRules::Windows && IsReservedDeviceName(next)) next.prepend(u'_');
    if (next == s) return s;
    s = next;
  }
}

QString SanitizeFileName(const QString& name) {
#ifdef Q_OS_WIN
  return SanitizeFileName(name, NameRules::Windows);
#else
  return SanitizeFileName(name, NameRules::Posix);
#endif
}

bool IsValidFolderPath(const QString& path) {
  if (path.size() <= 1 || !path.startsWith(u'/')) return false;
  return ComponentsLegal(path);
}

bool IsValidDrivePath(const QString& path) {
  if (path.isEmpty() || !path.startsWith(u'/')) return false;
  return ComponentsLegal(path);
}

QString ImageNameOfUrl(const QString& url) {
  QString name;
  if (RegMatchesNoCase(url, QStringLiteral("paipai/.*?/2000"))) {
    name = RegExtract(url, QStringLiteral("paipai/(.*?)/2000"), QStringLiteral("$1"));
  } else {
    const qsizetype slash = url.lastIndexOf(u'/');
    name = slash < 0 ? QString() : url.mid(slash + 1);
  }
  // A name from a page must never reach outside its folder.
  if (name.contains(u'/') || name.contains(u'\\') || DotsOnly(name) || name.contains(QChar(u'\0')))
    name = SanitizeFileName(name);
  return name;
}

}  // namespace velmora
