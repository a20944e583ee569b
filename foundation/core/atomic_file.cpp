// Whole-file replacement on plain POSIX calls, so that no buffered layer can swallow the error
// of a last write or flush: every byte is written by write(2) and checked, then fsync and close.
#include "foundation/core/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {
QString Reason(int code) { return qt_error_string(code); }

bool WriteAll(int fd, const QByteArray& bytes, int& code) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      code = errno;
      return false;
    }
    data += n;
    left -= n;
  }
  return true;
}
}  // namespace

AtomicFile::AtomicFile(const QString& path, FileMode mode, bool sync)
    : path_(path), mode_(mode), sync_(sync) {}

AtomicFile::~AtomicFile() {
  if (!temp_.isEmpty()) ::unlink(temp_.constData());
}

bool AtomicFile::Stage(const QByteArray& bytes, QString& reason) {
  reason.clear();
  if (!temp_.isEmpty()) {
    ::unlink(temp_.constData());
    temp_.clear();
  }
  const QByteArray target = QFile::encodeName(path_);
  mode_t mode = mode_ == FileMode::Private ? 0600 : 0644;
  struct stat st {};
  if (::stat(target.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      reason = Reason(EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      reason = Reason(EINVAL);
      return false;
    }
    // A file marked read-only is the user's "do not change": a rename would replace it anyway,
    // so refuse as an in-place write would (root included, who passes every access test).
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.constData(), W_OK) != 0) {
      reason = Reason(EACCES);
      return false;
    }
    if (mode_ == FileMode::KeepOrDefault) mode = st.st_mode & 07777;
  }
  // A short name of our own, so a target name at the 255-byte limit still gets its temporary.
  QByteArray name = QFile::encodeName(QFileInfo(path_).absolutePath()) + "/.velmora-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = Reason(errno);
    return false;
  }
  temp_ = name;
  int code = 0;
  if (WriteAll(fd, bytes, code) && (::fchmod(fd, mode) != 0 || (sync_ && ::fsync(fd) != 0))) code = errno;
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code != 0) {
    reason = Reason(code);
    ::unlink(temp_.constData());
    temp_.clear();
    return false;
  }
  return true;
}

bool AtomicFile::Commit(QString& reason) {
  reason.clear();
  if (temp_.isEmpty()) {
    reason = Reason(ENOENT);
    return false;
  }
  if (::rename(temp_.constData(), QFile::encodeName(path_).constData()) != 0) {
    reason = Reason(errno);
    return false;
  }
  temp_.clear();
  return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& reason,
                         FileMode mode) {
  AtomicFile file(path, mode);
  return file.Stage(bytes, reason) && file.Commit(reason);
}

bool WriteFileAtomicallyNoSync(const QString& path, const QByteArray& bytes, QString& reason) {
  AtomicFile file(path, FileMode::KeepOrDefault, false);
  return file.Stage(bytes, reason) && file.Commit(reason);
}

bool WriteUnpublishedFile(const QString& path, const QByteArray& bytes, QString& reason) {
  reason.clear();
  const QByteArray target = QFile::encodeName(path);
  const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return WriteFileAtomicallyNoSync(path, bytes, reason);
    reason = Reason(errno);
    return false;
  }
  int code = 0;
  // The mode a staged new file gets, whatever the umask.
  if (WriteAll(fd, bytes, code) && ::fchmod(fd, 0644) != 0) code = errno;
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code != 0) {
    reason = Reason(code);
    ::unlink(target.constData());
    return false;
  }
  return true;
}

}  // namespace velmora
