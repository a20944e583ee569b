// What another program could lock in a file now: the kernel's answer for a byte range.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

// Asked through a descriptor opened before the program's SQLite connections and closed after the
// last: a descriptor of the file closed in between lets go of every lock they hold.
class OtherProgramsView {
 public:
  explicit OtherProgramsView(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
  ~OtherProgramsView() {
    if (fd_ >= 0) ::close(fd_);
  }
  OtherProgramsView(const OtherProgramsView&) = delete;
  OtherProgramsView& operator=(const OtherProgramsView&) = delete;
  bool Opened() const { return fd_ >= 0; }
  // Whether another program could take the range for itself.
  bool MayTake(off_t start, off_t length) const {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd_, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
  }
  // Whether another program could take a database file for itself, as SQLite's exclusive lock
  // does (its shared bytes): it then counts this program's connections out, and the close of its
  // last one deletes the log they write to.
  bool MayTakeTheDatabase() const { return MayTake(0x40000002, 510); }
  // Whether another program could rebuild a database's index file (-shm) as its first user.
  bool MayTakeTheIndex() const { return MayTake(128, 1); }

 private:
  int fd_;
};

}  // namespace velmora
