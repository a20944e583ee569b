// Staged writes for the settings store: a batch is written whole or not at all, or one file
// after the other up to the first that fails.
#include "foundation/settings/file_batch.h"

#include "foundation/core/atomic_file.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace velmora {

void FileBatch::Add(const QString& path, const QByteArray& bytes, bool privateMode) {
  for (Entry& e : entries_) {
    if (e.path == path) {  // a later write of the same file wins
      e.bytes = bytes;
      e.privateMode = e.privateMode || privateMode;
      return;
    }
  }
  entries_.push_back(Entry{path, bytes, privateMode});
}

bool FileBatch::Commit(QString* error) {
  auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  // Every file is staged before the first rename; a file that cannot be staged drops the
  // staged ones with it (their destructors remove them).
  std::vector<std::unique_ptr<AtomicFile>> staged;
  for (const Entry& e : entries_) {
    const QString folder = QFileInfo(e.path).absolutePath();
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("无法创建文件夹：") + folder);
    auto file = std::make_unique<AtomicFile>(e.path, e.privateMode ? FileMode::Private
                                                                    : FileMode::KeepOrDefault);
    QString reason;
    if (!file->Stage(e.bytes, reason)) return fail(QStringLiteral("无法写入文件：") + e.path);
    staged.push_back(std::move(file));
  }
  QString firstFailure;
  for (const auto& file : staged) {
    QString reason;
    if (!file->Commit(reason) && firstFailure.isEmpty()) firstFailure = file->Path();
  }
  if (!firstFailure.isEmpty()) return fail(QStringLiteral("无法写入文件：") + firstFailure);
  return true;
}

bool FileBatch::CommitInOrder(QString* error) {
  for (const Entry& e : entries_) {
    FileBatch one;
    one.entries_.push_back(e);
    if (!one.Commit(error)) return false;
  }
  return true;
}

}  // namespace velmora
