// The save-file writer. Exclusive use of the file is an open file description lock (fcntl OFD
// write lock) over the whole file, which covers the bytes there at the start and every byte
// appended; it goes with the descriptor on every path. Batches are written under WorkerLock, so
// a failed write and the end of line taking are one step.
#include "engine/package/save_file_writer.h"

#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

const QString kRetryHint = QStringLiteral("请重新下载，仍有问题请联系软件开发商！");

QString OpenFailedText(int error) {
  return QStringLiteral("打开“保存文件”失败，错误号：") + QString::number(error) + u'！' + kRetryHint;
}
QString WriteFailedText() { return QStringLiteral("写入“保存文件”失败！") + kRetryHint; }
QString WriteShortText() { return QStringLiteral("写入“保存文件”大小不符！") + kRetryHint; }

class LockedSaveFile {
 public:
  enum class Result { Ok, Failed, Short };

  LockedSaveFile() = default;
  ~LockedSaveFile() { Close(); }
  LockedSaveFile(const LockedSaveFile&) = delete;
  LockedSaveFile& operator=(const LockedSaveFile&) = delete;

  // Opens the existing file for reading and writing and locks it against every other open;
  // false with the system's error number.
  bool Open(const QString& path, int& error) {
    const QByteArray native = QFile::encodeName(path);
    fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
      error = errno;
      return false;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;  // to the end, however far the file grows
    if (::fcntl(fd_, F_OFD_SETLK, &whole) != 0) {
      error = errno;
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    end_ = ::lseek(fd_, 0, SEEK_END);
    if (end_ < 0) {
      error = errno;
      Close();
      return false;
    }
    return true;
  }

  int Handle() const { return fd_; }

  // Appends the bytes at the end. A write that does not complete is taken back, so the file
  // never ends in half a line.
  Result Append(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done),
                                 end_ + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (::ftruncate(fd_, end_) != 0) {
          // The file keeps the partial bytes; the failure is reported all the same.
        }
        return n < 0 ? Result::Failed : Result::Short;
      }
      done += n;
    }
    end_ += done;
    return Result::Ok;
  }

  // Flushes, unlocks and closes; false when the data may not have reached the disk.
  bool Close() {
    if (fd_ < 0) return true;
    bool ok = ::fsync(fd_) == 0 || errno == EINVAL;  // EINVAL: a file that cannot be synced
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(fd_, F_OFD_SETLK, &whole);
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_ = -1;
  off_t end_ = 0;
};

}  // namespace

void SaveFileWriter(TMyThread& writer) {
  DownloadState& run = writer.Run();
  LockedSaveFile file;
  int error = 0;
  if (!file.Open(writer.TaskFile, error)) {
    run.WriterFailed(OpenFailedText(error));
    return;
  }

  std::unique_lock<std::mutex> lock(run.WorkerLock);
  run.SaveFileHandle = file.Handle();
  for (;;) {
    // The end is decided in the same section that finds the stream empty, so a line appended
    // before the last item worker ended is always written.
    const bool done = run.AllDetailsDone;
    if (run.SaveStream && !run.SaveStream->isEmpty()) {
      const LockedSaveFile::Result result = file.Append(*run.SaveStream);
      run.SaveStream->resize(0);
      if (result != LockedSaveFile::Result::Ok) {
        run.SaveFileHandle = -1;
        run.WriterFailedLocked(result == LockedSaveFile::Result::Short ? WriteShortText()
                                                                      : WriteFailedText());
        lock.unlock();
        file.Close();
        return;
      }
      // The stream held exactly the lines after the last saved one; their items may go now.
      run.ItemsSaved = run.ItemsWritten;
      // The workers waiting for their lines are woken with the lock free, or each would
      // block on it at once; the end is decided after the lock is taken again.
      lock.unlock();
      run.Control.Wake();
      lock.lock();
      continue;
    }
    if (done) break;
    run.WriterPoll(lock);
  }
  run.SaveStream.reset();
  run.SaveFileHandle = -1;
  lock.unlock();

  if (!file.Close()) run.WriterFailed(WriteFailedText());
}

}  // namespace velmora
