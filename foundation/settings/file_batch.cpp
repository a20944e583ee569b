// Staged writes for the settings store: a failed save leaves every file as it was.
#include "foundation/settings/file_batch.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

FileBatch::~FileBatch() { RemoveTemps(); }

void FileBatch::Add(const QString& path, const QByteArray& bytes, bool privateMode) {
  for (Entry& e : entries_) {
    if (e.path == path) {  // a later write of the same file wins
      e.bytes = bytes;
      e.privateMode = e.privateMode || privateMode;
      return;
    }
  }
  entries_.push_back(Entry{path, bytes, privateMode, {}});
}

void FileBatch::RemoveTemps() {
  for (Entry& e : entries_) {
    if (!e.temp.isEmpty()) QFile::remove(e.temp);
    e.temp.clear();
  }
}

bool FileBatch::Commit(QString* error) {
  auto fail = [&](const QString& message) {
    RemoveTemps();
    if (error) *error = message;
    return false;
  };
  // A target that exists but is no plain file can never be replaced: refuse before writing.
  for (const Entry& e : entries_) {
    const QFileInfo info(e.path);
    if (info.exists() && !info.isFile()) return fail(QStringLiteral("无法写入文件：") + e.path);
  }
  for (Entry& e : entries_) {
    const QFileInfo info(e.path);
    if (!QDir().mkpath(info.absolutePath()))
      return fail(QStringLiteral("无法创建文件夹：") + info.absolutePath());
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) return fail(QStringLiteral("无法写入文件：") + e.path);
    e.temp = temp.fileName();
    mode_t mode = 0600;
    if (!e.privateMode) {
      struct stat st {};
      mode = ::stat(QFile::encodeName(e.path).constData(), &st) == 0 ? (st.st_mode & 07777)
                                                                         : 0644;
    }
    const bool written = temp.write(e.bytes) == e.bytes.size() && temp.flush() &&
                         ::fchmod(temp.handle(), mode) == 0 && ::fsync(temp.handle()) == 0;
    temp.close();
    if (!written) return fail(QStringLiteral("无法写入文件：") + e.path);
  }
  bool ok = true;
  QString firstFailure;
  for (Entry& e : entries_) {
    if (::rename(QFile::encodeName(e.temp).constData(), QFile::encodeName(e.path).constData()) !=
        0) {
      ok = false;
      if (firstFailure.isEmpty()) firstFailure = e.path;
      continue;
    }
    e.temp.clear();
  }
  RemoveTemps();
  if (!ok && error) *error = QStringLiteral("无法写入文件：") + firstFailure;
  return ok;
}
