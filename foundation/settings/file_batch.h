// Files that are written together or not at all: each file is first staged beside its target
// through the shared atomic writer, and only when every one is staged are they renamed into place.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace velmora {

class FileBatch {
 public:
  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;

  // privateMode writes the file with mode 0600; otherwise an existing file keeps its mode and
  // a new one gets 0644. The target's folder is created when missing.
  void Add(const QString& path, const QByteArray& bytes, bool privateMode);
  bool IsEmpty() const { return entries_.empty(); }
  // False with a message when any file cannot be written (a read-only target among them); then
  // no target has changed.
  bool Commit(QString* error);
  // One file after the other in the order they were added, each written whole; the first that
  // cannot be written ends it with its message, and the files before it stay written.
  bool CommitInOrder(QString* error);

 private:
  struct Entry {
    QString path;
    QByteArray bytes;
    bool privateMode = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace velmora
