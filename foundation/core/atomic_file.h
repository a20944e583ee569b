// The one way a file is replaced whole: the bytes go to a temporary file beside the target, every
// write, the flush to disk and the close are checked, and only then is it renamed over the
// target. A failure (a full disk, a read-only target) leaves the old file exactly as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

enum class FileMode {
  KeepOrDefault,  // an existing target keeps its mode, a new one gets 0644
  Private,        // 0600: the file holds secrets
};

class AtomicFile {
 public:
  // Without sync the staged bytes are not flushed to disk before the rename: a crash of the
  // program still leaves the old file or the whole new one.
  explicit AtomicFile(const QString& path, FileMode mode = FileMode::KeepOrDefault, bool sync = true);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Removes the temporary file of a write that was never committed.
  ~AtomicFile();

  // Writes the bytes into the temporary file and flushes them to disk; false with the system's
  // reason. A target that exists read-only or is no plain file is refused before anything is
  // written. The target is not touched yet.
  bool Stage(const QByteArray& bytes, QString& reason);
  // Renames the staged file over the target.
  bool Commit(QString& reason);
  const QString& Path() const { return path_; }

 private:
  QString path_;
  FileMode mode_;
  bool sync_;
  QByteArray temp_;  // native name of the staged file, empty when none
};

// Stage and commit in one step; false with the system's reason.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& reason,
                         FileMode mode = FileMode::KeepOrDefault);
// Stage (without the flush to disk) and commit, for the many files of a run that can be fetched
// again (pictures): never half a file under the target's name, at a fraction of the cost; a
// power cut may lose what the system had not yet written.
bool WriteFileAtomicallyNoSync(const QString& path, const QByteArray& bytes, QString& reason);
// For a file under a name that nobody knows yet (a picture just named by the run): when no file
// has the name, the bytes are written straight under it, without the temporary file and its
// checks, and a failed write removes it again, so no half file stays; an existing file is
// replaced as WriteFileAtomicallyNoSync does. Not for a file another program may be reading.
bool WriteUnpublishedFile(const QString& path, const QByteArray& bytes, QString& reason);

}  // namespace velmora
