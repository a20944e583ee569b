// File and folder helpers: list files, text files, names and paths, times, sizes and free
// space. POSIX paths; names keep the Windows-illegal characters out, because packages and
// pictures are opened on Windows too.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velmora {

// List emptied, then filled with the lines of the code-page-936 file (UTF-8 when it opens with
// the byte-order mark); a missing file gives an empty list and true; false on a read error.
bool LoadLinesFromFile(const QString& fileName, QStringList& list);
// The file replaced by the lines, each followed by CRLF, in code page 936 (UTF-8 with the
// byte-order mark when a line does not fit it); nothing is written when the file is missing and
// the list is empty. False on a write error, which leaves the old file as it was.
bool SaveLinesToFile(const QString& fileName, const QStringList& list);
// A new file holding the bytes (an existing one replaced whole, never half written); nothing
// for empty bytes. False with "写入文件(" + fileName + ")失败，原因: " + the reason.
bool WriteTextToFile(const QByteArray& text, const QString& fileName, QString& error);
void DeleteFileIfExists(const QString& fileName);
// True when oldName does not exist; otherwise whether it could be renamed (never over an
// existing newName).
bool MoveFileIfExists(const QString& oldName, const QString& newName);
// True when the file cannot be opened for reading and writing, or another open file holds a
// write lock on it; a missing file counts as in use.
bool FileInUse(const QString& fileName);
// Creation (kind 0), last-access (1) or last-write (2) time as local time in two-second steps
// (years 1980-2107); invalid for a missing file, a folder or a time outside that range.
QDateTime FileTimeOf(const QString& fileName, int kind);
// Size in bytes; 0 when the file does not exist.
qint64 FileSizeViaStream(const QString& fileName);
// Bytes the user may still write on the file system that holds path (or its nearest existing
// parent); 0 for an empty path, -1 when no part of it exists.
qint64 DiskFreeOfPath(const QString& path);

// The extension with its dot when it has at most four characters with the dot, else "".
QString ShortFileExt(const QString& path);
// Path without the extension of its last component (folders are never cut).
QString StripFileExt(const QString& path);
// The file name without folder and extension.
QString BaseNameNoExt(const QString& path);
// Path without its extension, created as a folder with missing parents; that folder.
QString ForceFolderForFile(const QString& path);
// base + sub created as a folder with missing parents; true on success.
bool ForceSubFolder(const QString& base, const QString& sub, QString& folder);
// path + sep when path is not empty and does not end with "/".
QString IncludeTrailingSep(const QString& path, const QString& sep);

// True when name cannot be a file or folder name: a \ / * ? " : < > | character, an
// entity-like "&...;" stretch, or leading or trailing blanks or dots.
bool HasBadNameChars(const QString& name);
enum class NameRules { Posix, Windows };
// Name made legal as one piece of a path: no \ / * ? " : < > | % or control character, no
// character outside code page 936, no
// "&...;" stretch, no leading or trailing blank or dot (so never "." or ".."), at most 255 bytes
// (UTF-8; UTF-16 units under Windows rules) cut at a character boundary, and under Windows rules
// never a device name ("CON", "NUL", "COM1"... get a "_" in front). "" when nothing legal is
// left. Sanitising a sanitised name changes nothing.
QString SanitizeFileName(const QString& name, NameRules rules);
// The rules of the system the program runs on.
QString SanitizeFileName(const QString& name);
// True for an absolute folder path ("/" and more) whose components, the last excepted, are
// legal names.
bool IsValidFolderPath(const QString& path);
// The same, also accepting the root "/" alone.
bool IsValidDrivePath(const QString& path);
// The name a downloaded image is saved under: the Paipai picture key, else the text after the
// last "/". Never a path: a name holding a separator or made of dots is sanitised first.
QString ImageNameOfUrl(const QString& url);

}  // namespace velmora
